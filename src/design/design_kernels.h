// The arithmetic of the spectrum design operations, over explicit arrays: which bin a
// frequency falls in, filling a notch, and the centred moving average. The commands that apply
// them to the workspace (notches, the notch list, smoothing, the batch series) call these, so
// every path shares one bin rule and one clamp to the spectrum.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace design {

// The bin of a frequency: trunc(kHz / bandwidthKHz * numBins), division first, in double,
// truncated toward zero. A product outside the range of int saturates at INT_MIN / INT_MAX and
// a NaN gives 0, so the conversion is always defined; callers that can meet bounds without a
// finite bin (an m/z of 0, a zero bandwidth) use BinOfFrequencyChecked instead.
int BinOfFrequency(double kHz, double bandwidthKHz, int numBins);

// The same bin without the int range: nullopt when the product is not finite (the bound has no
// bin and the operation should change nothing); a finite product beyond the range of long long
// saturates at its limits, which every fill clamps to the spectrum anyway.
std::optional<long long> BinOfFrequencyChecked(double kHz, double bandwidthKHz, int numBins);

// Sets spectrum[i] = amplitude for start <= i < end. A start below 0 counts as 0 and an end
// beyond the spectrum as its size, so a range reaching past the band fills only the bins inside
// it; start >= end changes nothing.
void FillBins(std::span<double> spectrum, long long start, long long end, double amplitude);

// The bins a notch fills: start <= i < end, before the clamp of FillBins.
struct BinRange {
  long long start;
  long long end;
};

// The bins of a frequency range in kHz; nullopt when either bound has no finite bin.
std::optional<BinRange> FrequencyNotchBins(double lowKHz, double highKHz, double bandwidthKHz,
                                           int numBins);

// The bins of an m/z notch, each bound by core::KHzOfMzPoint (no bin for an m/z at or below 0
// or without a real root): the larger m/z is the lower frequency, so start = bin of f(highMz)
// and end = bin of f(lowMz). The m/z notch places its bins with this, and so does the batch notch
// series for members made away from the workspace.
std::optional<BinRange> MzNotchBins(double lowMz, double highMz, double coeffA, double coeffB,
                                    double bandwidthKHz, int numBins);

enum class SmoothStatus {
  kDone,
  kWindowEven,      // no bin is the centre of an even window
  kWindowBelowOne,  // window < 1
  kWindowTooLarge,  // window larger than the number of bins
  kNoMemory,        // the working memory could not be allocated
};

// Whether a window can smooth `bins` bins: it needs a centre bin (odd, at least 1) and room in
// the spectrum. kDone when it can, else the window status SmoothSpectrum refuses it with. The
// dialog, the batch series and the kernel all ask here, so they refuse the same windows.
SmoothStatus SmoothWindowStatus(int window, std::size_t bins);

// Why SmoothWindowStatus refuses the window, in one sentence for the operator ("The smoothing
// window 4 is even; ..."); empty when the window can smooth the bins.
std::string SmoothWindowRefusal(int window, std::size_t bins);

// Centred moving average of an odd window, in place, in one pass of a running sum. With
// h = (window - 1) / 2, bins h .. size - h - 1 become the mean of their window as it was before
// the call, and the first and last h bins keep their values. The order of adding, subtracting
// and dividing is fixed so results agree to the last bit with the designs already made:
// t[h] is summed from 0.0 in index order, each next sum is (previous + entering) - leaving, and
// a sum is divided by the window only after the next one was formed from it. The only extra
// memory is (window + 1) / 2 doubles, whatever the spectrum's size.
// A window the spectrum cannot hold or that has no centre leaves the spectrum unchanged and
// says why, as does a failed allocation of the working memory: the caller decides whether to
// tell the operator.
SmoothStatus SmoothSpectrum(std::span<double> spectrum, int window);

}  // namespace design
