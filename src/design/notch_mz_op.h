// "Make Notch m/z": the record of an m/z notch.
#pragma once

#include <string>

#include "core/words.h"

namespace design {

struct NotchMzOp {
  // The ends as the dialog read them: m/z from its fields, or the graph cursors as they stood
  // (kHz in frequency mode, taken as the m/z of their frequencies).
  bool fromCursors = false;
  double end1 = 0.0, end2 = 0.0;
  double amplitudePercent = 0.0;
  double coeffA = 0.0, coeffB = 0.0;  // the calibration the bins were placed with
  bool mzMode = false;
  double lowMz = 0.0, highMz = 0.0;  // the bounds the bins were placed from, lower first
};

std::string Describe(const NotchMzOp& op);
void WriteWords(const NotchMzOp& op, core::WordWriter& out);

}  // namespace design
