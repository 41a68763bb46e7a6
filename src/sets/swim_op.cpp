#include "sets/swim_op.h"

namespace sets {

using core::ExactNumber;

namespace {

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

void WriteWords(const SwimOp& op, core::WordWriter& out) {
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

std::string Describe(const SwimSetOp& op) {
  return "SWIM set, last member: " + std::to_string(op.lastMember.nodes) + " nodes" +
         (op.smooth ? ", smoothed over 3 bins" : "");
}

void WriteWords(const SwimSetOp& op, core::WordWriter& out) {
  WriteWords(op.lastMember, out);
  if (op.smooth) out.Add({"--smooth", "3"});
}

}  // namespace sets
