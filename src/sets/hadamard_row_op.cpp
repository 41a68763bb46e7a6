#include "sets/hadamard_row_op.h"

namespace sets {

using core::ExactNumber;

std::string Describe(const HadamardRowOp& op) {
  std::string list;
  for (float f : op.frequenciesKHz) list += (list.empty() ? "" : ", ") + ExactNumber(f);
  return "Hadamard row " + std::to_string(op.row) + ", width " + ExactNumber(op.widthHz) +
         " Hz, frequencies " + list + " kHz";
}

void WriteWords(const HadamardRowOp& op, core::WordWriter& out) {
  std::string list;
  for (float f : op.frequenciesKHz) {
    if (!list.empty()) list += ',';
    list += ExactNumber(f);
  }
  out.Add({"--hadamard", std::to_string(op.row) + ":" + ExactNumber(op.widthHz) + ":" + list});
}

std::string Describe(const HadamardSetOp& op) {
  return "Hadamard set, last member: row " + std::to_string(op.lastMember.row) +
         (op.smooth ? ", smoothed over 3 bins" : "");
}

void WriteWords(const HadamardSetOp& op, core::WordWriter& out) {
  WriteWords(op.lastMember, out);
  if (op.smooth) out.Add({"--smooth", "3"});
}

}  // namespace sets
