/*
 * Describes, writes, parses and applies the records of a Hadamard row and of a Hadamard set. A
 * row's words join the row, the width and the frequencies with the separators its parser splits
 * at, so the two sides must change together. Applying a row checks the design, the band and the
 * list before the spectrum is built, and a set hands its last member to the helpers for set
 * members.
 */
#include "sets/hadamard_row_op.h"

#include <algorithm>

#include "core/workspace.h"
#include "sets/fasthadamard.h"
#include "sets/sets_kernels.h"

#include "sets/set_member_op.h"

namespace sets {

using core::ExactNumber;

std::string Describe(const HadamardRowOp& op) {
  std::string list;
  for (float f : op.frequenciesKHz) list += (list.empty() ? "" : ", ") + ExactNumber(f);
  return "Hadamard row " + std::to_string(op.row) + ", width " + ExactNumber(op.widthHz) +
         " Hz, frequencies " + list + " kHz";
}

std::vector<double> ParseFrequencyListWords(const std::string& option, const std::string& value) {
  std::vector<double> values;
  // Every item goes through the number parser under the caller's option name, so a row's list and
  // a set's list share this code.
  for (const std::string& word : core::SplitWord(option, value, ',', 1, 1u << 20))
    values.push_back(core::ParseNumber(option, word));
  return values;
}

HadamardWords ParseHadamardWords(const std::string& value) {
  // The three fields are indexed below without a size test, so the split has to yield exactly
  // three.
  const auto f = core::SplitWord("--hadamard", value, ':', 3, 3);
  HadamardWords words;
  words.row = core::ParseWholeNumber("--hadamard", f[0]);
  words.widthHz = core::ParseNumber("--hadamard", f[1]);
  words.frequenciesKHz = ParseFrequencyListWords("--hadamard", f[2]);
  return words;
}

void WriteWords(const HadamardRowOp& op, core::WordWriter& out) {
  out.Add({"--hadamard", std::to_string(op.row) + ":" + ExactNumber(op.widthHz) + ":" +
                             FrequencyListWord(op.frequenciesKHz)});
}

// Writes no blank after the comma, unlike the list in Describe, because the result has to stay one
// word of the command line.
std::string FrequencyListWord(const std::vector<float>& frequenciesKHz) {
  std::string list;
  for (float f : frequenciesKHz) {
    if (!list.empty()) list += ',';
    list += ExactNumber(f);
  }
  return list;
}

core::OperationResult EmptyFrequencyList() {
  return core::OperationResult::Refused(
      "Frequency List Empty",
      "The frequency list is empty: add a frequency or read a peak list first. Nothing was "
      "changed.");
}

// One item gives 2 rows, three give 4 and four give 8: an exact power of two also moves up, so
// there are always enough rows besides row 0. From 2^30 items on, the exponent is 31 and Exp_2_N
// returns 0.
int HadamardRows(int items) { return Exp_2_N(Log_2_N(items) + 1); }

core::OperationResult CheckBand(const std::vector<float>& frequenciesKHz, double bandwidthKHz) {
  // The condition is negated as a whole so that a NaN, for which both comparisons are false, is
  // refused too.
  for (float value : frequenciesKHz)
    if (!(value >= 0.0f && value <= bandwidthKHz))
      return core::OperationResult::Refused(
          "Warning", "Frequency " + core::FixedNumber(value) + " kHz is outside 0 … " +
                         core::FixedNumber(bandwidthKHz) +
                         " kHz, the band of the set-up. Remove it from the list, or choose a "
                         "wider band in Set/Reset.");
  return core::OperationResult::Done();
}

core::OperationResult Apply(const HadamardRowOp& op, Workspace& w) {
  constexpr const char* kTitle = "Hadamard Transformation";
  if (!SpectrumInDesign()) return core::NotInDesign(kTitle);
  // An empty list passes this check, having no value to refuse, and is caught by its own test
  // further down.
  if (core::OperationResult band = CheckBand(op.frequenciesKHz, w.bandwidthKHz); !band.done)
    return band;
  w.hadamardWidthHz = op.widthHz;
  if (op.frequenciesKHz.empty()) return EmptyFrequencyList();
  if (!HadamardRowSpectrum(op.frequenciesKHz, op.row, w.hadamardWidthHz, w.bandwidthKHz,
                           w.spectrum))
    return core::OperationResult::Refused(
        "Hadamard Row Not Made",
        "Row " + std::to_string(op.row) +
            " of the Hadamard matrix could not be made: it is outside the matrix, or there is "
            "not enough memory. Nothing was changed.");
  // Reached only when the row was made, so a refusal does not announce a changed spectrum.
  NoteSpectrumChanged();
  return core::OperationResult::Done();
}

std::string Describe(const HadamardSetOp& op) {
  return "Hadamard set, last member: row " + std::to_string(op.lastMember.row) +
         (op.smooth ? ", smoothed over 3 bins" : "");
}

void WriteWords(const HadamardSetOp& op, core::WordWriter& out) {
  WriteSetMemberWords(op.lastMember, op.smooth, out);
}

core::OperationResult Apply(const HadamardSetOp& op, Workspace& w) {
  // Only the last member is replayed, since the spectrum a set leaves behind is that member's
  // alone.
  return ApplySetMember(op.lastMember, op.smooth, w);
}

}  // namespace sets
