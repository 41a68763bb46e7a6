#include "design/notch_freq_op.h"

#include "core/words.h"

namespace design {

using core::ExactNumber;

namespace {

std::string EndsText(bool fromCursors, double end1, double end2, const char* unit) {
  return ExactNumber(end1) + " " + unit + " to " + ExactNumber(end2) + " " + unit +
         (fromCursors ? " (cursors)" : "");
}

}  // namespace

std::string Describe(const NotchFreqOp& op) {
  return "Notch " + EndsText(op.fromCursors, op.end1, op.end2, op.mzMode ? "m/z" : "kHz") + " at " +
         ExactNumber(op.amplitudePercent) + " %" +
         (op.mzMode ? " (" + ExactNumber(op.lowKHz) + " to " + ExactNumber(op.highKHz) + " kHz)"
                    : "");
}

void WriteWords(const NotchFreqOp& op, core::WordWriter& out) {
  out.Calibration(op.coeffA, op.coeffB);
  if (op.mzMode) out.KeptOpen("notch-freq");
  out.Ends(op.fromCursors, op.end1, op.end2, "--notch-freq",
           ":" + ExactNumber(op.amplitudePercent));
}

}  // namespace design
