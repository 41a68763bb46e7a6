// "Make SWIM": the record of one SWIM design, and of a SWIM set's last member.
#pragma once

#include <string>

#include "core/operation_result.h"
#include "core/words.h"

struct Workspace;

namespace sets {

struct SwimOp {
  // The ends as read (the fields, or the cursors), in the units of the mode.
  bool fromCursors = false;
  double end1 = 0.0, end2 = 0.0;
  double coeffA = 0.0, coeffB = 0.0;  // the calibration the ends were placed with
  bool mzMode = false;
  double lowKHz = 0.0, highKHz = 0.0;  // the range placed from the ends, lower first
  long long startBin = 0, endBin = 0;  // the range's first and past-last bin
  double minAmplitudePercent = 0.0, maxAmplitudePercent = 0.0;
  unsigned nodes = 0;
  int shape = 0;  // 1 sine, 2 absolute sine, 3 square, 4 sine square, 5 sin(1/x)
};

std::string Describe(const SwimOp& op);

// The modulation shape of a word: sine, abs-sine, square, sine-square, inverse, or 1 to 5.
int ParseShapeWord(const std::string& word);

// "--swim LO:HI:MIN:MAX:NODES:SHAPE" or "cursors:MIN:MAX:NODES:SHAPE": the numbers as typed.
struct SwimWords {
  bool fromCursors = false;
  double end1 = 0.0, end2 = 0.0;
  double minAmplitudePercent = 0.0, maxAmplitudePercent = 0.0;
  long long nodes = 0;
  int shape = 0;
};
SwimWords ParseSwimWords(const std::string& value);
void WriteWords(const SwimOp& op, core::WordWriter& out);

// The range from the ends, in kHz lower first (in m/z the larger m/z is the lower frequency; equal
// ends stay as they are), and its bins, each end truncated and then clamped to 0 .. the bin count,
// the way the Hadamard windows are cut to the spectrum: typed ends go up to 10000 kHz whatever the
// band and cursors can lie outside it, and clamping the ends (rather than cutting a wider
// modulation) keeps every node of the count asked for inside the band. Refused, with the record
// unchanged, for an m/z end without a frequency or a range without bins.
core::OperationResult PlaceRange(SwimOp& op, const Workspace& w);

// Takes the record's calibration into the workspace, leaves the range in the cursor fields and
// writes the modulation into the placed bins; no other bin is touched. Refused outside a design.
core::OperationResult Apply(const SwimOp& op, Workspace& w);

// A SWIM set ran: the spectrum holds its last member, made as its members are made (spectrum
// cleared, the member's SWIM, smoothed with 3 bins when `smooth`).
struct SwimSetOp {
  SwimOp lastMember;
  bool smooth = false;
};

std::string Describe(const SwimSetOp& op);
void WriteWords(const SwimSetOp& op, core::WordWriter& out);

// The spectrum cleared, the last member's SWIM, then smoothed over 3 bins when `smooth`.
core::OperationResult Apply(const SwimSetOp& op, Workspace& w);

}  // namespace sets
