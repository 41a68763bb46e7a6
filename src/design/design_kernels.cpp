#include "design/design_kernels.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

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
  for (long long i = first; i < last; ++i) spectrum[static_cast<std::size_t>(i)] = amplitude;
}

SmoothStatus SmoothSpectrum(std::span<double> spectrum, int window) {
  if (window < 1) return SmoothStatus::kWindowBelowOne;
  if (window % 2 == 0) return SmoothStatus::kWindowEven;
  const std::size_t n = spectrum.size();
  const std::size_t w = static_cast<std::size_t>(window);
  if (w > n) return SmoothStatus::kWindowTooLarge;

  std::unique_ptr<double[]> t(new (std::nothrow) double[n]);
  if (!t) return SmoothStatus::kNoMemory;

  const std::size_t h = (w - 1) / 2;
  const double divisor = static_cast<double>(window);
  const double* s = spectrum.data();
  for (std::size_t i = 0; i < h; ++i) t[i] = s[i];
  double sum = 0.0;
  for (std::size_t i = 0; i < w; ++i) sum += s[i];
  t[h] = sum;
  for (std::size_t i = h + 1; i < n - h; ++i) {
    t[i] = (t[i - 1] + s[i + h]) - s[i - h - 1];
    t[i - 1] /= divisor;
  }
  t[n - h - 1] /= divisor;
  for (std::size_t j = h; j < n - h; ++j) spectrum[j] = t[j];
  return SmoothStatus::kDone;
}

}  // namespace design
