// What the "Batch Create SWIFT Files" panel says about the series before OK is pressed, and its
// typed directory. The centres run from the initial notch in steps and never reach the final
// notch, which only fixes the count: the panel says how many files OK writes and which centres
// they have, each time one of the three fields changes.
#pragma once

#include <string>

#include "synth/batch_notch_kernels.h"

// "OK writes 3 files, centred on 200.0000 to 200.5000 m/z;\nthe final notch 200.7500 m/z is not
// one of them.", or why OK writes none.
std::string BatchSeriesText(const synth::NotchSeries& series);

// Handler of BATCH_INITMZ, BATCH_FINALMZ and BATCH_STEP: the series text again.
int BatchSeries_callback(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
// Handler of BATCH_DIRECTORY: a typed directory offers OK as a chosen one does; an empty one
// dims it.
int BatchDirectory_callback(int panel, int control, int event, void* callbackData, int eventData1,
                            int eventData2);

void RegisterBatchDialogHandlers();
