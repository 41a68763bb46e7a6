// The mass calibration ties ion cyclotron frequency to m/z:
//   m/z = A / f + B / f^2     (f in Hz)
// The operation orders below are fixed so that every caller gets the same bits.
#pragma once

namespace core {

// Tesla per unit of coeffA.
inline constexpr double fieldStrengthFactor = 6.512114795548e-8;

// m/z of a frequency in Hz.
double MzOfFrequency(double a, double b, double frequencyHz);

// Frequency in kHz of an m/z: the larger root of m f^2 - A f - B = 0,
// (A + sqrt(A*A + 4*m*B)) / (2*m) / 1000. Not finite for m == 0 or when the
// radicand is negative, and negative for m < 0; callers must not place bins
// from such values.
double FrequencyOfMz(double a, double b, double mz);

struct BandLimitsResult {
  double mzLow;   // m/z of the top frequency, B term divided by the trap voltage
  double mzHigh;  // m/z of bin 1, B term multiplied by the trap voltage
};
BandLimitsResult BandLimits(double a, double b, double trapVoltage, double bandwidthKHz, int bins);

}  // namespace core

// Workspace forms: they use coeffA, coeffB (and for BandLimits trapVoltage,
// bandwidthKHz and numPoints as the bin count) as they stand.
double MzOfFrequency(double frequencyHz);
double FrequencyOfMz(double mz);
void BandLimits();  // sets gWorkspace.mzLow and mzHigh
