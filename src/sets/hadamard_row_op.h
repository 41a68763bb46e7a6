// "Make Hadamard": the record of one Hadamard row, and of a Hadamard set's last member.
#pragma once

#include <string>
#include <vector>

#include "core/words.h"

namespace sets {

struct HadamardRowOp {
  std::vector<float> frequenciesKHz;  // the list as its list box holds it
  double widthHz = 0.0;
  int row = 0;
};

std::string Describe(const HadamardRowOp& op);
void WriteWords(const HadamardRowOp& op, core::WordWriter& out);

// A Hadamard set ran: the spectrum holds its last member (cleared, the row, smoothed with 3
// bins).
struct HadamardSetOp {
  HadamardRowOp lastMember;
  bool smooth = true;
};

std::string Describe(const HadamardSetOp& op);
void WriteWords(const HadamardSetOp& op, core::WordWriter& out);

}  // namespace sets
