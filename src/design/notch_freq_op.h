// "Make Notch - frequency": the record of a frequency notch.
#pragma once

#include <string>

#include "core/words.h"

namespace design {

struct NotchFreqOp {
  // The ends as the dialog read them, from its fields or from the graph cursors: kHz, or m/z
  // when the design is in m/z mode.
  bool fromCursors = false;
  double end1 = 0.0, end2 = 0.0;
  double amplitudePercent = 0.0;
  double coeffA = 0.0, coeffB = 0.0;  // the calibration dialog's fields at the OK
  bool mzMode = false;
  double lowKHz = 0.0, highKHz = 0.0;  // the bounds the bins were placed from, lower first
};

std::string Describe(const NotchFreqOp& op);
void WriteWords(const NotchFreqOp& op, core::WordWriter& out);

}  // namespace design
