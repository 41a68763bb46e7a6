// Smoothing: a centred moving average over an odd window of bins, run from the "Smooth" dialog
// and by the batch series on each member, to soften notch walls and modulation steps before
// synthesis.
#pragma once

#include "design/design_kernels.h"

// Smooths the whole spectrum in place with the window (odd, 1 to numPoints); the first and last
// (window - 1) / 2 bins keep their values. Does not redraw and shows nothing: the batch series
// read the value, the dialog tells the operator. Anything but kDone left the spectrum unchanged.
design::SmoothStatus SmoothData(int windowSize);

int Smooth_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);

void RegisterSmoothingHandlers();
