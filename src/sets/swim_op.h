// "Make SWIM": the record of one SWIM design, and of a SWIM set's last member.
#pragma once

#include <string>

#include "core/words.h"

namespace sets {

struct SwimOp {
  // The ends as read (the fields, or the cursors), in the units of the mode.
  bool fromCursors = false;
  double end1 = 0.0, end2 = 0.0;
  double coeffA = 0.0, coeffB = 0.0;  // the calibration the ends were placed with
  bool mzMode = false;
  long long startBin = 0, endBin = 0;  // the range's first and past-last bin
  double minAmplitudePercent = 0.0, maxAmplitudePercent = 0.0;
  unsigned nodes = 0;
  int shape = 0;  // 1 sine, 2 absolute sine, 3 square, 4 sine square, 5 sin(1/x)
};

std::string Describe(const SwimOp& op);
void WriteWords(const SwimOp& op, core::WordWriter& out);

// A SWIM set ran: the spectrum holds its last member, made as its members are made (spectrum
// cleared, the member's SWIM, smoothed with 3 bins when `smooth`).
struct SwimSetOp {
  SwimOp lastMember;
  bool smooth = false;
};

std::string Describe(const SwimSetOp& op);
void WriteWords(const SwimSetOp& op, core::WordWriter& out);

}  // namespace sets
