#include "design/design_kernels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>

#include "core/calibration.h"
#include "core/parallel.h"

namespace design {

std::optional<long long> BinOfFrequencyChecked(double kHz, double bandwidthKHz, int numBins) {
  const double product = kHz / bandwidthKHz * numBins;
  if (!std::isfinite(product)) return std::nullopt;
  // Converting a double outside the target range is undefined; -2^63 itself is representable.
  if (product >= 0x1p63) return LLONG_MAX;
  if (product < -0x1p63) return LLONG_MIN;
  return static_cast<long long>(product);
}

int BinOfFrequency(double kHz, double bandwidthKHz, int numBins) {
  const double product = kHz / bandwidthKHz * numBins;
  if (std::isnan(product)) return 0;
  if (product >= 2147483648.0) return INT_MAX;
  if (product <= -2147483649.0) return INT_MIN;
  return static_cast<int>(product);
}

void FillBins(std::span<double> spectrum, long long start, long long end, double amplitude) {
  const long long size = static_cast<long long>(spectrum.size());
  const long long first = start < 0 ? 0 : start;
  const long long last = end > size ? size : end;
  if (last <= first) return;
  // A notch over the whole band of 32M bins writes 256 MiB: on all threads.
  const std::span<double> bins =
      spectrum.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
  core::ParallelChunks(bins.size(), 0, std::size_t{1} << 16, [&](std::size_t from, std::size_t to) {
    std::fill(bins.begin() + static_cast<std::ptrdiff_t>(from),
              bins.begin() + static_cast<std::ptrdiff_t>(to), amplitude);
  });
}

std::optional<BinRange> FrequencyNotchBins(double lowKHz, double highKHz, double bandwidthKHz,
                                           int numBins) {
  const std::optional<long long> start = BinOfFrequencyChecked(lowKHz, bandwidthKHz, numBins);
  const std::optional<long long> end = BinOfFrequencyChecked(highKHz, bandwidthKHz, numBins);
  if (!start || !end) return std::nullopt;
  return BinRange{*start, *end};
}

std::optional<BinRange> MzNotchBins(double lowMz, double highMz, double coeffA, double coeffB,
                                    double bandwidthKHz, int numBins) {
  return FrequencyNotchBins(core::KHzOfMzPoint(coeffA, coeffB, highMz),
                            core::KHzOfMzPoint(coeffA, coeffB, lowMz), bandwidthKHz, numBins);
}

SmoothStatus SmoothWindowStatus(int window, std::size_t bins) {
  if (window < 1) return SmoothStatus::kWindowBelowOne;
  if (window % 2 == 0) return SmoothStatus::kWindowEven;
  if (static_cast<std::size_t>(window) > bins) return SmoothStatus::kWindowTooLarge;
  return SmoothStatus::kDone;
}

std::string SmoothWindowRefusal(int window, std::size_t bins) {
  const std::string size = "The smoothing window " + std::to_string(window);
  switch (SmoothWindowStatus(window, bins)) {
    case SmoothStatus::kWindowBelowOne:
      return size + " is below 1.";
    case SmoothStatus::kWindowEven:
      return size + " is even; smoothing needs an odd window, centred on its bin.";
    case SmoothStatus::kWindowTooLarge:
      return size + " is larger than the spectrum's " + std::to_string(bins) + " bins.";
    default:
      return {};
  }
}

SmoothStatus SmoothSpectrum(std::span<double> spectrum, int window) {
  const std::size_t n = spectrum.size();
  if (const SmoothStatus refused = SmoothWindowStatus(window, n); refused != SmoothStatus::kDone)
    return refused;
  const std::size_t w = static_cast<std::size_t>(window);

  // Each mean is written back as soon as it is final, so the original of a bin is kept only
  // while it is still to leave the window: h + 1 values in a ring instead of a second array of
  // the spectrum's size. The arithmetic is that of a full temporary array, bit for bit.
  const std::size_t h = (w - 1) / 2;
  const std::size_t ringSize = h + 1;
  std::unique_ptr<double[]> ring(new (std::nothrow) double[ringSize]);
  if (!ring) return SmoothStatus::kNoMemory;

  const double divisor = static_cast<double>(window);
  double* s = spectrum.data();
  double sum = 0.0;  // the window sum centred on bin h, then on each next bin
  for (std::size_t i = 0; i < w; ++i) sum += s[i];
  std::size_t saveSlot = 0;  // ring slot of bin i - 1; bin i - h - 1 sits in the next slot
  for (std::size_t i = h + 1; i < n - h; ++i) {
    ring[saveSlot] = s[i - 1];
    saveSlot = saveSlot + 1 == ringSize ? 0 : saveSlot + 1;
    const std::size_t leavingBin = i - h - 1;
    // Bins below h are never rewritten, so they are read in place.
    const double leaving = leavingBin >= h ? ring[saveSlot] : s[leavingBin];
    const double next = (sum + s[i + h]) - leaving;
    s[i - 1] = sum / divisor;
    sum = next;
  }
  s[n - h - 1] = sum / divisor;
  return SmoothStatus::kDone;
}

}  // namespace design
