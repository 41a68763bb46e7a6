#include "core/calibration.h"

#include <cmath>
#include <limits>

#include "core/workspace.h"

namespace core {

double MzOfFrequency(double a, double b, double frequencyHz) {
  return a / frequencyHz + b / (frequencyHz * frequencyHz);
}

double MzOfKHz(double a, double b, double kHz) {
  return a / kHz / 1000.0 + b / kHz / kHz / 1000000.0;
}

double MzOfBin(double i, double n, double a, double b, double bandwidthKHz) {
  const double q = n / (i * bandwidthKHz * 1000.0);
  return a * n / (i * bandwidthKHz * 1000.0) + b * q * q;
}

double MzOfBinOne(double a, double b, double bandwidthKHz, double n) {
  const double bw = bandwidthKHz;
  return a / bw * n / 1000.0 + b / bw * n / bw * n / 1000000.0;
}

double FrequencyOfMz(double a, double b, double mz) {
  const double radicand = a * a + 4.0 * mz * b;
  return (a + std::sqrt(radicand)) / (2.0 * mz) / 1000.0;
}

double KHzOfMzPoint(double a, double b, double mz) {
  return mz > 0.0 ? FrequencyOfMz(a, b, mz) : std::numeric_limits<double>::quiet_NaN();
}

double KHzOfMzEnd(double a, double b, double mz, double bandwidthKHz) {
  if (mz > 0.0) return FrequencyOfMz(a, b, mz);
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

double MzOfFrequency(double frequencyHz) {
  return core::MzOfFrequency(gWorkspace.coeffA, gWorkspace.coeffB, frequencyHz);
}

double FrequencyOfMz(double mz) {
  return core::FrequencyOfMz(gWorkspace.coeffA, gWorkspace.coeffB, mz);
}

void BandLimits() {
  Workspace& w = gWorkspace;
  const core::BandLimitsResult r =
      core::BandLimits(w.coeffA, w.coeffB, w.trapVoltage, w.bandwidthKHz, w.numPoints);
  w.mzLow = r.mzLow;
  w.mzHigh = r.mzHigh;
}
