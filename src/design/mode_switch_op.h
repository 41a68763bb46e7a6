// The Set/Reset panel's switch of mode during a design.
#pragma once

#include <string>

#include "core/words.h"

namespace design {

struct ModeSwitchOp {
  bool mzMode = false;  // the mode switched to
};

std::string Describe(const ModeSwitchOp& op);
void WriteWords(const ModeSwitchOp& op, core::WordWriter& out);

}  // namespace design
