/*
 * Writes the switch between frequency and m/z mode as a freq or mz word, reads it back and applies
 * it.
 */
#include "design/mode_switch_op.h"

#include "core/workspace.h"

namespace design {

std::string Describe(const ModeSwitchOp& op) { return op.mzMode ? "Mode: m/z" : "Mode: frequency"; }

ModeSwitchOp ParseModeSwitchWords(const std::string& value) {
  if (value != "freq" && value != "mz")
    throw core::WordError("--switch-mode takes freq or mz, not \"" + value + "\"");
  return ModeSwitchOp{value == "mz"};
}

void WriteWords(const ModeSwitchOp& op, core::WordWriter& out) {
  out.Add({"--switch-mode", op.mzMode ? "mz" : "freq"});
}

core::OperationResult Apply(const ModeSwitchOp& op, Workspace& w) {
  // Both flags are set together because they must stay opposite; the spectrum and calibration are
  // not touched.
  w.mzMode = op.mzMode ? 1 : 0;
  w.freqMode = op.mzMode ? 0 : 1;
  return core::OperationResult::Done();
}

}  // namespace design
