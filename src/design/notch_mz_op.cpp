#include "design/notch_mz_op.h"

#include "core/words.h"
#include "design/setup_op.h"

namespace design {

using core::ExactNumber;

std::string Describe(const NotchMzOp& op) {
  return "Notch " + ExactNumber(op.end1) + " m/z to " + ExactNumber(op.end2) + " m/z" +
         (op.fromCursors ? " (cursors)" : "") + " at " + ExactNumber(op.amplitudePercent) + " % (" +
         CalibrationText(op.coeffA, op.coeffB) + ")";
}

void WriteWords(const NotchMzOp& op, core::WordWriter& out) {
  out.Calibration(op.coeffA, op.coeffB);
  if (!op.mzMode) out.KeptOpen("notch-mz");
  out.Ends(op.fromCursors, op.end1, op.end2, "--notch-mz", ":" + ExactNumber(op.amplitudePercent));
}

}  // namespace design
