// Smoothing: a centred moving average over an odd window of bins, run from the "Smooth" dialog
// and by the batch series on each member, to soften notch walls and modulation steps before
// synthesis.
#pragma once

#include "design/design_kernels.h"

// What a smoothing did: the kernel's status as an int, or kSmoothNotInDesign. Anything but
// kSmoothDone left the spectrum unchanged.
inline constexpr int kSmoothDone = static_cast<int>(design::SmoothStatus::kDone);
inline constexpr int kSmoothWindowEven = static_cast<int>(design::SmoothStatus::kWindowEven);
inline constexpr int kSmoothWindowBelowOne =
    static_cast<int>(design::SmoothStatus::kWindowBelowOne);
inline constexpr int kSmoothWindowTooLarge =
    static_cast<int>(design::SmoothStatus::kWindowTooLarge);
inline constexpr int kSmoothNoMemory = static_cast<int>(design::SmoothStatus::kNoMemory);
inline constexpr int kSmoothNotInDesign = -1;  // numPoints is not the spectrum's length

// Smooths the whole spectrum in place with the window (odd, 1 to numPoints); the first and last
// (window - 1) / 2 bins keep their values. Does not redraw and shows nothing: the batch series
// read the value, the dialog tells the operator. Returns one of the kSmooth values.
int SmoothData(int windowSize);

int Smooth_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);

void RegisterSmoothingHandlers();
