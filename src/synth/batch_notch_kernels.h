// The members of a batch notch series as pure work: how many there are, where each is centred,
// what its file is called and its spectrum, for the series runner (synth/series_runner.h).
// Nothing here touches the workspace or the user interface, so the runner's workers may make
// spectra while the user-interface thread lets events through between files.
//
// Bit-exactness: a member's spectrum is made by the arithmetic the m/z notch and smoothing records
// use (design::MzNotchBins, FillBins, SmoothSpectrum), the same bits whichever thread makes it.
#pragma once

#include <span>
#include <string>

#include "design/design_kernels.h"
#include "synth/series_runner.h"

namespace synth {

// A series of notched ejection waveforms, all in m/z: the centres are init, init + step, ...;
// each member is 100 % over its eject window except its narrower notch window.
struct NotchSeries {
  double initMz = 200.0;
  double finalMz = 2000.0;
  double stepMz = 0.25;
  double widthMz = 0.5;   // notch window, centred on the member's m/z
  double ejectMz = 10.0;  // eject window, centred on the member's m/z
};

struct SeriesCount {
  int count = 0;        // members to make
  std::string problem;  // why there is none; empty when count > 0
};

// ceil(|(final - init) / step|), converted to int by truncation. A quotient that is not finite
// (a step of 0, a NaN) or beyond the range of int makes no member rather than an undefined
// conversion; so does a distance of 0. The problem text says which.
SeriesCount CountMembers(const NotchSeries& series);

// init + i * step: the sign of the step decides the direction, final only the count.
double MemberCentre(const NotchSeries& series, int i);

// "Mass %.4f Width%.4f.swf" of the centre and the notch width, with a '.' whatever the locale.
std::string MemberFileName(double centreMz, double widthMz);

// Names keep four decimals, so members closer than 0.0001 m/z can share one. The first such pair
// of the series' count members ("Members 1 and 2 would both be written as \"...\""), or "" when
// every name is its own. Centres move one way, so only neighbours can coincide; steps of 0.001
// and more are not looked at member by member.
std::string FirstNameClash(const NotchSeries& series, int count);

// How a member's spectrum is placed: the set-up's bin count and band, the calibration the
// notches convert m/z with, and the optional smoothing.
struct MemberDesign {
  int bins = 0;
  double bandwidthKHz = 0.0;
  double coeffA = 0.0;
  double coeffB = 0.0;
  bool smooth = false;
  int smoothWindow = 3;
};

// The member's spectrum (design.bins values): cleared, 100.0 from ejectLow to notchLow and from
// notchHigh to ejectHigh as the m/z notch places them (a bound without a finite bin fills nothing),
// then smoothed when asked. Returns the smoothing's status (kDone without smoothing); a refused
// window leaves the spectrum unsmoothed, as smoothing does.
design::SmoothStatus MakeMemberSpectrum(const NotchSeries& series, const MemberDesign& design,
                                        double centreMz, std::span<double> spectrum);

// The runner's job of the series: member i centred at MemberCentre(series, i), its spectrum by
// MakeMemberSpectrum, its file MemberFileName of that centre in `directory`.
SeriesJob NotchSeriesJob(const NotchSeries& series, const MemberDesign& design, int count,
                         const std::string& directory);

}  // namespace synth
