#include "core/calibration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/workspace.h"

namespace core {

double MzOfHz(double a, double b, double frequencyHz) {
  return a / frequencyHz + b / (frequencyHz * frequencyHz);
}

double MzOfKHz(double a, double b, double kHz) {
  return a / kHz / 1000.0 + b / kHz / kHz / 1000000.0;
}

double MzOfBin(double i, double n, double a, double b, double bandwidthKHz) {
  const double q = n / (i * bandwidthKHz * 1000.0);
  return a * n / (i * bandwidthKHz * 1000.0) + b * q * q;
}

double FirstMzBin(double n, double a, double b, double bandwidthKHz) {
  const auto mz = [&](double i) { return MzOfBin(i, n, a, b, bandwidthKHz); };
  // Bin i lies on the falling branch when it is above 0 and above its upper neighbour.
  const auto falls = [&](double i) { return mz(i) > 0.0 && (i + 1.0 >= n || mz(i) > mz(i + 1.0)); };
  double first = 1.0;
  if (b < 0.0 && a > 0.0) {
    // The peak's bin, then a few steps to where the rounded values agree.
    const double peakHz = -2.0 * b / a;
    first = std::max(1.0, std::ceil(peakHz * n / (bandwidthKHz * 1000.0)));
    if (!std::isfinite(first)) return n;
    while (first > 1.0 && falls(first - 1.0)) first -= 1.0;
  }
  while (first < n && !falls(first)) first += 1.0;
  return first;
}

double MzAxisTop(double n, double a, double b, double bandwidthKHz) {
  return MzOfBin(FirstMzBin(n, a, b, bandwidthKHz), n, a, b, bandwidthKHz);
}

double MzOfBinOne(double a, double b, double bandwidthKHz, double n) {
  const double bw = bandwidthKHz;
  return a / bw * n / 1000.0 + b / bw * n / bw * n / 1000000.0;
}

double KHzOfMz(double a, double b, double mz) {
  const double radicand = a * a + 4.0 * mz * b;
  return (a + std::sqrt(radicand)) / (2.0 * mz) / 1000.0;
}

double KHzOfMzPoint(double a, double b, double mz) {
  return mz > 0.0 ? KHzOfMz(a, b, mz) : std::numeric_limits<double>::quiet_NaN();
}

double KHzOfMzEnd(double a, double b, double mz, double bandwidthKHz) {
  if (mz > 0.0) return KHzOfMz(a, b, mz);
  return std::isnan(mz) ? mz : bandwidthKHz;
}

BandLimitsResult BandLimits(double a, double b, double trapVoltage, double bandwidthKHz, int bins) {
  const double w = bandwidthKHz;
  const double n = bins;
  BandLimitsResult r;
  r.mzLow = a / (w * 1000.0) + b / (w * w * trapVoltage * 1000000.0);
  r.mzHigh = a * n / (w * 1000.0) + b * trapVoltage * (n * n) / (w * w * 1000000.0);
  return r;
}

}  // namespace core

double MzOfHz(double frequencyHz) {
  return core::MzOfHz(gWorkspace.coeffA, gWorkspace.coeffB, frequencyHz);
}

double KHzOfMz(double mz) { return core::KHzOfMz(gWorkspace.coeffA, gWorkspace.coeffB, mz); }

void BandLimits() {
  Workspace& w = gWorkspace;
  // The bins of the band: numPoints during a design; after a synthesis it counts samples, and the
  // spectrum keeps the bins.
  const int bins =
      w.spectrumAllocated && 2 * w.spectrum.size() == static_cast<std::size_t>(w.numPoints)
          ? static_cast<int>(w.spectrum.size())
          : w.numPoints;
  const core::BandLimitsResult r =
      core::BandLimits(w.coeffA, w.coeffB, w.trapVoltage, w.bandwidthKHz, bins);
  w.mzLow = r.mzLow;
  w.mzHigh = r.mzHigh;
  // At large bin counts bin 1 lies off the m/z axis (its m/z may be below the band's lowest): the
  // band's highest m/z is then the axis's top.
  const double n = bins;
  if (core::FirstMzBin(n, w.coeffA, w.coeffB, w.bandwidthKHz) > 1.0)
    w.mzHigh = core::MzAxisTop(n, w.coeffA, w.coeffB, w.bandwidthKHz);
}
