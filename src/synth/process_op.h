// "Process": the record of the synthesis that ends a design.
#pragma once

#include <string>

#include "core/words.h"

namespace synth {

struct ProcessOp {
  int direction = -1;  // the sweep: -1 down, 1 up
  bool flatTop = false;
  float flatTopPercent = 0.0f;
  bool displayOutput = false;
};

std::string Describe(const ProcessOp& op);
// The synthesis options that close the command.
void WriteWords(const ProcessOp& op, core::WordWriter& out);

}  // namespace synth
