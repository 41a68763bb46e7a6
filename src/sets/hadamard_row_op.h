// "Make Hadamard": the record of one Hadamard row, and of a Hadamard set's last member.
#pragma once

#include <string>
#include <vector>

#include "core/operation_result.h"
#include "core/words.h"

struct Workspace;

namespace sets {

// The number of rows N of the matrix for a list of items >= 1 frequencies: 2^(Log_2_N(items) + 1),
// the smallest power of two above it. A set has a member for every row but row 0.
int HadamardRows(int items);

struct HadamardRowOp {
  std::vector<float> frequenciesKHz;  // the list as its list box holds it
  double widthHz = 0.0;
  int row = 0;
};

std::string Describe(const HadamardRowOp& op);

// "--hadamard ROW:WIDTH:F1,F2,...": the row, the width in Hz and the frequencies in kHz as typed.
struct HadamardWords {
  long long row = 0;
  double widthHz = 0.0;
  std::vector<double> frequenciesKHz;
};
HadamardWords ParseHadamardWords(const std::string& value);

// "F1,F2,...": frequencies in kHz, for the list of a row or a set.
std::vector<double> ParseFrequencyListWords(const std::string& option, const std::string& value);
void WriteWords(const HadamardRowOp& op, core::WordWriter& out);

// The frequencies as one word of the command line, "F1,F2,...", each the shortest text that reads
// back as the same float.
std::string FrequencyListWord(const std::vector<float>& frequenciesKHz);

// The refusal of an empty frequency list.
core::OperationResult EmptyFrequencyList();

// The refusal of a list with a frequency outside the band of the set-up (the first such is
// named); done when every value v has 0 <= v <= bandwidthKHz (an empty list passes).
core::OperationResult CheckBand(const std::vector<float>& frequenciesKHz, double bandwidthKHz);

// Takes the record's width into the workspace and sets the window of every item that is on in
// the row to 100 %, leaving every other bin as it was. Refused, with the spectrum unchanged,
// outside a design, for a frequency outside the band (the width not taken then), an empty list,
// a row outside the matrix or without memory.
core::OperationResult Apply(const HadamardRowOp& op, Workspace& w);

// A Hadamard set ran: the spectrum holds its last member (cleared, the row, smoothed with 3
// bins).
struct HadamardSetOp {
  HadamardRowOp lastMember;
  bool smooth = true;
};

std::string Describe(const HadamardSetOp& op);
void WriteWords(const HadamardSetOp& op, core::WordWriter& out);

// The spectrum cleared, the last member's row, then smoothed over 3 bins when `smooth`.
core::OperationResult Apply(const HadamardSetOp& op, Workspace& w);

}  // namespace sets
