#include "design/smooth_op.h"

namespace design {

std::string Describe(const SmoothOp& op) {
  return "Smooth, window " + std::to_string(op.windowBins) + " bins";
}

void WriteWords(const SmoothOp& op, core::WordWriter& out) {
  out.Add({"--smooth", std::to_string(op.windowBins)});
}

}  // namespace design
