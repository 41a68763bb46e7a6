/*
 * Turns a notch series into work that a runner can do member by member. The count comes first, and
 * its problem text stands in for a series that cannot be made. A member's index gives its centre,
 * and the centre gives both its file name and its spectrum, so members share no state and can be
 * made in any order. The job at the end bundles these steps as callbacks, while the name check is
 * a separate pass over neighbouring members.
 */
#include "synth/batch_notch_kernels.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>

namespace synth {
namespace {

// Fixed-point with four decimals, locale-free; to_chars rounds the exact binary value as printf
// does. 400 characters hold the digits of any finite double.
std::string FourDecimals(double value) {
  char text[400];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  return std::string(text, end.ptr);
}

}  // namespace

SeriesCount CountMembers(const NotchSeries& series) {
  const double quotient = std::fabs((series.finalMz - series.initMz) / series.stepMz);
  SeriesCount result;
  if (!std::isfinite(quotient)) {
    result.problem = series.stepMz == 0.0
                         ? "The step size is 0, so the series has no members."
                         : "The initial notch, final notch and step size give no number of "
                           "members.";
    return result;
  }
  // The final notch itself is left out when the steps reach it exactly: 200 to 2000 by 0.25 gives
  // 7200 members, the last at 1999.75. An uneven distance rounds up: 200 to 201 by 0.3 gives 3.33,
  // so 4 members ending at 200.9.
  const double members = std::ceil(quotient);
  // Compared as a double, before the cast, because converting a value beyond int's range is
  // undefined.
  if (members > static_cast<double>(INT_MAX)) {
    result.problem = "The series would have more than " + std::to_string(INT_MAX) +
                     " members; choose a larger step size.";
    return result;
  }
  result.count = static_cast<int>(members);
  if (result.count == 0) {
    result.problem = "The final notch equals the initial notch, so the series has no members.";
  }
  return result;
}

double MemberCentre(const NotchSeries& series, int i) { return series.initMz + i * series.stepMz; }

std::string MemberFileName(double centreMz, double widthMz) {
  return "Mass " + FourDecimals(centreMz) + " Width" + FourDecimals(widthMz) + ".swf";
}

std::string FirstNameClash(const NotchSeries& series, int count) {
  // A step of 0.001 is ten units of the last decimal kept, so neighbours' names differ. With a
  // step of 0.00004 from 200, the second centre still prints as 200.0000 and clashes with the
  // first.
  if (!(std::fabs(series.stepMz) < 0.001)) return {};
  std::string before = MemberFileName(MemberCentre(series, 0), series.widthMz);
  for (int i = 1; i < count; ++i) {
    std::string name = MemberFileName(MemberCentre(series, i), series.widthMz);
    if (name == before)
      return "Members " + std::to_string(i) + " and " + std::to_string(i + 1) +
             " would both be written as \"" + name +
             "\": file names keep four decimals of the m/z.";
    before.swap(name);
  }
  return {};
}

design::SmoothStatus MakeMemberSpectrum(const NotchSeries& series, const MemberDesign& d,
                                        double centreMz, std::span<double> spectrum) {
  const double notchLow = centreMz - series.widthMz / 2;
  const double notchHigh = centreMz + series.widthMz / 2;
  const double ejectLow = centreMz - series.ejectMz / 2;
  const double ejectHigh = centreMz + series.ejectMz / 2;
  // Only the two side bands are written below, so the notch and everything outside the eject
  // window keep this 0.
  std::fill(spectrum.begin(), spectrum.end(), 0.0);
  const double bounds[2][2] = {{ejectLow, notchLow}, {notchHigh, ejectHigh}};
  for (const auto& [low, high] : bounds) {
    const std::optional<design::BinRange> range =
        design::MzNotchBins(low, high, d.coeffA, d.coeffB, d.bandwidthKHz, d.bins);
    if (range) design::FillBins(spectrum, range->start, range->end, 100.0);
  }
  return d.smooth ? design::SmoothSpectrum(spectrum, d.smoothWindow) : design::SmoothStatus::kDone;
}

SeriesJob NotchSeriesJob(const NotchSeries& series, const MemberDesign& design, int count,
                         const std::string& directory) {
  SeriesJob job;
  job.count = count;
  job.bins = static_cast<std::size_t>(std::max(design.bins, 0));
  // Captured by value, so the job stays usable after the caller's series and design are gone.
  job.spectrum = [series, design](int i, std::span<double> spectrum) {
    MakeMemberSpectrum(series, design, MemberCentre(series, i), spectrum);
    return true;
  };
  job.path = [series, directory](int i) {
    return (std::filesystem::path(directory) /
            MemberFileName(MemberCentre(series, i), series.widthMz))
        .string();
  };
  job.bandwidthKHz = design.bandwidthKHz;
  return job;
}

}  // namespace synth
