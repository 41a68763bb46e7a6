/*
 * Puts the options of a synthesis into a readable line and into command words; only direction 1
 * gives "up", every other value gives "down".
 */
#include "synth/process_op.h"

namespace synth {

using core::ExactNumber;

std::string Describe(const ProcessOp& op) {
  return std::string("Process: sweep ") + (op.direction == 1 ? "up" : "down") +
         (op.flatTop ? ", flat top " + ExactNumber(op.flatTopPercent) + " %" : ", no flat top");
}

void WriteWords(const ProcessOp& op, core::WordWriter& out) {
  out.Add({"--direction", op.direction == 1 ? "up" : "down"});
  if (op.flatTop) out.Add({"--flat-top", ExactNumber(op.flatTopPercent)});
  if (op.displayOutput) out.Add({"--display-output"});
}

}  // namespace synth
