// The batch notch series: one waveform file per m/z centre of a series, each an ejection
// waveform that excites the neighbours of its centre and not the centre itself, written into
// the directory chosen on the "Batch Create SWIFT Files" panel.
//
// The members are made, synthesized and written by the series runner (synth/series_runner.h),
// off the user-interface thread. Between files the "File Progress" slide and the progress display
// move, and Cancel is looked at (headless, pending events are let through there once, as a
// one-member-at-a-time loop would let them): Cancel stops the batch before its next file and every
// file already written stays.
#pragma once

#include "synth/series_runner.h"

// Runs one batch with the settings of the given batch panel and returns the cancel request as
// it stood when the batch stopped: 1 cancelled, 0 ran to its end (or made no member). The
// workspace ends as after the last member made: its spectrum and waveform, numPoints at the
// sample count, the batch's generator and bandwidth.
int BatchSWIFT(int panel);

// BatchSWIFT with the synthesis threads chosen (<= 0: all cores; 1: every member made on this
// thread), filling *outcome when given (its wallS the whole batch's). The files are the same
// bytes for every thread count.
int BatchSWIFTWithThreads(int panel, int threads, synth::SeriesOutcome* outcome = nullptr);

// Handler of BATCH_OK and BATCH_CANCEL.
int Batch_callback(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
// Panel handler of the batch window: its close box cancels as BATCH_CANCEL does.
int BatchPanel_Callback(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Handler of BATCH_LOAD: the directory dialog.
int BatchLoad_callback(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);

void RegisterBatchHandlers();
