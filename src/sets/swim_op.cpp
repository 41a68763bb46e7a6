/*
 * Carries a SWIM request from typed words to bins of the spectrum, and back to words and a
 * one-line description. PlaceRange turns a record's two ends into an ordered kHz range and clamped
 * bins; Apply then writes the modulation from those stored bins without working them out again, so
 * PlaceRange has to succeed on the record first. Describe and WriteWords only read the record. The
 * set versions pass the last member and its smoothing flag on to the set-member functions.
 */
#include "sets/swim_op.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <locale>
#include <optional>
#include <sstream>
#include <span>
#include <utility>

#include "core/calibration.h"
#include "core/workspace.h"
#include "design/design_kernels.h"
#include "sets/sets_kernels.h"

#include "sets/set_member_op.h"

namespace sets {

using core::ExactNumber;

namespace {

// Codes start at 1 and the table at 0, so code 3 reads names[2], "Square". The range test is
// needed because a record's default shape is 0, which would index before the table.
const char* ShapeName(int code) {
  static const char* const names[] = {"Sinusoidal", "Absolute Sine", "Square", "Sine Square",
                                      "Sin(1/x)"};
  return code >= 1 && code <= 5 ? names[code - 1] : "no shape";
}

}  // namespace

std::string Describe(const SwimOp& op) {
  const char* unit = op.mzMode ? "m/z" : "kHz";
  return std::string("SWIM ") + ShapeName(op.shape) + ", " + std::to_string(op.nodes) + " nodes, " +
         ExactNumber(op.minAmplitudePercent) + " to " + ExactNumber(op.maxAmplitudePercent) +
         " %, " + ExactNumber(op.end1) + " " + unit + " to " + ExactNumber(op.end2) + " " + unit +
         (op.fromCursors ? " (cursors)" : "") + " (bins " + std::to_string(op.startBin) + " to " +
         std::to_string(op.endBin) + ")";
}

int ParseShapeWord(const std::string& word) {
  static const char* const names[] = {"sine", "abs-sine", "square", "sine-square", "inverse"};
  // The digit is accepted beside the word, so "square" and "3" both give 3; WriteWords writes the
  // digit form.
  for (int code = 1; code <= 5; ++code)
    if (word == names[code - 1] || word == std::to_string(code)) return code;
  throw core::WordError(
      "SHAPE takes sine, abs-sine, square, sine-square, inverse or 1 to 5, not \"" + word + "\"");
}

SwimWords ParseSwimWords(const std::string& value) {
  const auto f = core::SplitWord("--swim", value, ':', 5, 6);
  SwimWords words;
  words.fromCursors = f[0] == "cursors";
  // Typed ends make 6 fields and cursors make 5. Five fields without the word cursors, or six with
  // it, are refused here, which keeps the indexes from `first` on matched to MIN, MAX, NODES and
  // SHAPE.
  if ((f.size() == 5) != words.fromCursors)
    throw core::WordError("--swim takes LO:HI:MIN:MAX:NODES:SHAPE or cursors:MIN:MAX:NODES:SHAPE");
  const std::size_t first = words.fromCursors ? 1 : 2;
  if (!words.fromCursors) {
    words.end1 = core::ParseNumber("--swim", f[0]);
    words.end2 = core::ParseNumber("--swim", f[1]);
  }
  words.minAmplitudePercent = core::ParseNumber("--swim", f[first]);
  words.maxAmplitudePercent = core::ParseNumber("--swim", f[first + 1]);
  words.nodes = core::ParseWholeNumber("--swim", f[first + 2]);
  words.shape = ParseShapeWord(f[first + 3]);
  return words;
}

void WriteWords(const SwimOp& op, core::WordWriter& out) {
  // The ends go out as they were read, not as lowKHz and highKHz, so the calibration they were
  // placed with is written too.
  out.Calibration(op.coeffA, op.coeffB);
  std::string rest;
  for (const std::string& field :
       {ExactNumber(op.minAmplitudePercent), ExactNumber(op.maxAmplitudePercent),
        std::to_string(op.nodes), std::to_string(op.shape)}) {
    rest += ':';
    rest += field;
  }
  out.Ends(op.fromCursors, op.end1, op.end2, "--swim", rest);
}

namespace {

// An m/z end as a frequency in kHz (an end at or below 0 is the top of the band, where the range
// is clamped like any end above the band); nullopt when the calibration has no frequency for it.
std::optional<double> MzEndInKHz(double mz, double coeffA, double coeffB, double bandwidthKHz) {
  const double kHz = core::KHzOfMzEnd(coeffA, coeffB, mz, bandwidthKHz);
  if (!std::isfinite(kHz)) return std::nullopt;
  return kHz;
}

// A number as the refusals print it: six significant digits.
std::string NumberText(double value) {
  std::ostringstream text;
  // Keeps the decimal mark a point and the digits ungrouped whatever the global locale is.
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

// A refusal titled by what it says.
core::OperationResult Refusal(const std::string& title, const std::string& why) {
  return core::OperationResult::Refused(title, why + " Nothing was changed.");
}

}  // namespace

core::OperationResult PlaceRange(SwimOp& op, const Workspace& w) {
  double end1 = op.end1, end2 = op.end2;
  double low = 0.0, high = 0.0;
  if (!op.mzMode) {
    // Only the local copies are swapped; the record keeps the ends in the order read, which
    // Describe and WriteWords print.
    if (end1 > end2) std::swap(end1, end2);
    low = end1;
    high = end2;
  } else {
    // Ends of 200 and 500 become 500 and 200, so `low` comes from the larger m/z. Both are checked
    // before either optional is dereferenced below.
    if (end1 < end2) std::swap(end1, end2);
    for (double mz : {end1, end2})
      if (!MzEndInKHz(mz, op.coeffA, op.coeffB, w.bandwidthKHz))
        return Refusal("SWIM End Without a Frequency",
                       "The m/z end " + NumberText(mz) +
                           " has no frequency under the mass calibration (A*A + 4*B*m/z is "
                           "negative).");
    low = *MzEndInKHz(end1, op.coeffA, op.coeffB, w.bandwidthKHz);
    high = *MzEndInKHz(end2, op.coeffA, op.coeffB, w.bandwidthKHz);
  }
  const std::optional<design::BinRange> bins =
      design::FrequencyNotchBins(low, high, w.bandwidthKHz, w.numPoints);
  if (!bins)
    return Refusal("SWIM Range Without Bins",
                   "The range has no bins in a band of " + NumberText(w.bandwidthKHz) + " kHz.");
  const long long top = w.numPoints;
  op.lowKHz = low;
  op.highKHz = high;
  // Clamped as long long before the cast, so the value fits an int. With 1000 bins, 900 to 1200
  // becomes 900 to 1000.
  op.startBin = static_cast<int>(std::clamp(bins->start, 0LL, top));
  op.endBin = static_cast<int>(std::clamp(bins->end, 0LL, top));
  return core::OperationResult::Done();
}

core::OperationResult Apply(const SwimOp& op, Workspace& w) {
  // Tested before the first write, so a refusal leaves the workspace untouched.
  if (!SpectrumInDesign()) return core::NotInDesign("Make SWIM");
  w.coeffA = op.coeffA;
  w.coeffB = op.coeffB;
  w.cursor1X = op.lowKHz;
  w.cursor2X = op.highKHz;
  // first() needs a count no larger than the array, so the smaller size wins; a negative numPoints
  // is raised to 0 first, as it would turn into a huge size_t.
  const std::size_t bins =
      std::min(w.spectrum.size(), static_cast<std::size_t>(std::max(w.numPoints, 0)));
  SwimShape(std::span<double>(w.spectrum).first(bins), static_cast<int>(op.startBin),
            static_cast<int>(op.endBin), op.minAmplitudePercent, op.maxAmplitudePercent,
            static_cast<std::uint32_t>(op.nodes), op.shape);
  NoteSpectrumChanged();
  return core::OperationResult::Done();
}

std::string Describe(const SwimSetOp& op) {
  return "SWIM set, last member: " + std::to_string(op.lastMember.nodes) + " nodes" +
         (op.smooth ? ", smoothed over 3 bins" : "");
}

void WriteWords(const SwimSetOp& op, core::WordWriter& out) {
  WriteSetMemberWords(op.lastMember, op.smooth, out);
}

core::OperationResult Apply(const SwimSetOp& op, Workspace& w) {
  return ApplySetMember(op.lastMember, op.smooth, w);
}

}  // namespace sets
