// The mass calibration ties ion cyclotron frequency to m/z:
//   m/z = A / f + B / f^2     (f in Hz)
// Every conversion between m/z and frequency lives here, with its edge rules (an m/z at or
// below 0, an m/z with no real root, the top of the band). Each form keeps the operation order
// its callers have always used, so that axes, remembered views, notches and the files made from
// them keep their last bits; the forms may differ from each other in the last bit.
#pragma once

namespace core {

// Tesla per unit of coeffA.
inline constexpr double fieldStrengthFactor = 6.512114795548e-8;

// m/z of a frequency in Hz.
double MzOfHz(double a, double b, double frequencyHz);

// m/z of a frequency in kHz, as the remembered view converts it:
// A / kHz / 1000 + B / kHz / kHz / 1000000.
double MzOfKHz(double a, double b, double kHz);

// m/z of bin i of n over bandwidthKHz, as the graph's m/z axis draws it: with
// q = n / (i * bw * 1000), A * n / (i * bw * 1000) + B * q * q. Bin 0 (0 Hz) has
// no m/z; the axis gives it the m/z of bin 1.
double MzOfBin(double i, double n, double a, double b, double bandwidthKHz);

// The first bin of n from which the m/z axis falls with every bin and stays above 0: with a
// negative B the relation rises with frequency up to f = -2B/A and only falls beyond it, so at
// large bin counts (bin 1 below a few Hz) the lowest bins lie on the rising branch, where an m/z
// names two frequencies or none. 1 when bin 1 already lies on the falling branch; n when no bin
// does. Those bins have no place on an m/z axis.
double FirstMzBin(double n, double a, double b, double bandwidthKHz);

// The highest m/z of the axis: that of FirstMzBin (of bin 1 at every usual size).
double MzAxisTop(double n, double a, double b, double bandwidthKHz);

// m/z of bin 1 of n, standing in for 0 kHz in the remembered view:
// A / bw * n / 1000 + B / bw * n / bw * n / 1000000.
double MzOfBinOne(double a, double b, double bandwidthKHz, double n);

// Frequency in kHz of an m/z: the larger root of m f^2 - A f - B = 0,
// (A + sqrt(A*A + 4*m*B)) / (2*m) / 1000. Not finite for m == 0 or when the
// radicand is negative, and negative for m < 0; callers must not place bins
// from such values.
double KHzOfMz(double a, double b, double mz);

// The frequency in kHz of an m/z that names a point of the band (a notch bound): NaN when it
// has none. An m/z at or below 0 has no frequency: the relation needs m > 0, and a negative
// m/z would give a negative frequency that clamping would quietly turn into bin 0. An m/z with
// a negative radicand has no real root.
double KHzOfMzPoint(double a, double b, double mz);

// The frequency in kHz of an m/z that ends a range (a view, a SWIM range). The frequency grows
// without bound as m/z falls to 0, so an end at or below 0 lies beyond every frequency of the
// band and stands for its top, bandwidthKHz. NaN when the m/z has no real root, or is NaN.
double KHzOfMzEnd(double a, double b, double mz, double bandwidthKHz);

struct BandLimitsResult {
  double mzLow;   // m/z of the top frequency, B term divided by the trap voltage
  double mzHigh;  // m/z of bin 1, B term multiplied by the trap voltage
};
BandLimitsResult BandLimits(double a, double b, double trapVoltage, double bandwidthKHz, int bins);

}  // namespace core

// Workspace forms: they use coeffA, coeffB (and for BandLimits trapVoltage,
// bandwidthKHz and numPoints as the bin count) as they stand.
double MzOfHz(double frequencyHz);
double KHzOfMz(double mz);
void BandLimits();  // sets gWorkspace.mzLow and mzHigh
