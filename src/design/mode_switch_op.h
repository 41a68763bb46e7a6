// The Set/Reset panel's switch of mode during a design.
#pragma once

#include <string>

#include "core/operation_result.h"
#include "core/words.h"

struct Workspace;

namespace design {

struct ModeSwitchOp {
  bool mzMode = false;  // the mode switched to
};

std::string Describe(const ModeSwitchOp& op);

// "--switch-mode freq|mz".
ModeSwitchOp ParseModeSwitchWords(const std::string& value);
void WriteWords(const ModeSwitchOp& op, core::WordWriter& out);

// The workspace's mode; the graph carries its view and cursors into the new unit itself.
core::OperationResult Apply(const ModeSwitchOp& op, Workspace& w);

}  // namespace design
