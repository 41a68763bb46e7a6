#include "core/calibration.h"

#include <cmath>

#include "core/workspace.h"

namespace core {

double MzOfFrequency(double a, double b, double frequencyHz) {
  return a / frequencyHz + b / (frequencyHz * frequencyHz);
}

double FrequencyOfMz(double a, double b, double mz) {
  const double radicand = a * a + 4.0 * mz * b;
  return (a + std::sqrt(radicand)) / (2.0 * mz) / 1000.0;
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
