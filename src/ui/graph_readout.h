// What the main window's status bar says about the graph: where the two cursors stand and
// where the mouse pointer is, each in the unit of the x axis and in the other one (kHz and
// m/z, when the calibration gives an m/z), with the spectrum bin and the designed amplitude
// there, and the distance between the cursors.
#pragma once

#include <string>

// One position on the x axis, read in the workspace's terms.
struct GraphPosition {
  double kHz = 0.0;      // NaN when an m/z position has no frequency
  double mz = 0.0;       // NaN when the calibration gives none (0 kHz, no coefficients)
  long long bin = -1;    // -1 outside the band or without a spectrum
  double amplitude = 0;  // the spectrum at bin, in percent; NaN without one
};
GraphPosition ReadPosition(double x);

// "1: 1500.000 kHz (m/z 96.197), bin 39321, 100.00 %  2: ...  Δ 200.000 kHz (m/z 11.318),
// 5243 bins": the x axis' unit first. Empty before the first set-up (no band).
std::string CursorsReadout(double cursor1X, double cursor2X);
std::string PointerReadout(double x);

// The status bar's cursor and pointer fields from the graph's cursors and pointer.
void UpdateGraphReadout();
