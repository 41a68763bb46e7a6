#include "design/mode_switch_op.h"

namespace design {

std::string Describe(const ModeSwitchOp& op) { return op.mzMode ? "Mode: m/z" : "Mode: frequency"; }

void WriteWords(const ModeSwitchOp& op, core::WordWriter& out) {
  out.Add({"--switch-mode", op.mzMode ? "mz" : "freq"});
}

}  // namespace design
