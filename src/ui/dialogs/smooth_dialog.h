// The "Smooth Spectrum" dialog: its OK reads the window into a smoothing record and applies it.
#pragma once

#include "core/operation_result.h"
#include "design/smooth_op.h"

// Applies the record to the design in force off the window's thread and, when it is done, shows
// it: the output plot goes, the spectrum is redrawn, the dialog hidden, the operation logged and
// the status bar says it. A refusal changes nothing and is returned, not shown: the dialog shows
// it in a message box, the command line ends with it.
core::OperationResult PerformSmooth(const design::SmoothOp& op);

int Smooth_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);

void RegisterSmoothDialog();
