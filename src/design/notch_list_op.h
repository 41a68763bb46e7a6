// "Insert Notches - frequency": the record of the lines of a notch list file that were applied.
#pragma once

#include <string>
#include <vector>

#include "core/operation_result.h"
#include "core/words.h"

struct Workspace;

namespace design {

struct NotchListOp {
  // One applied line, in kHz as the frequency notch dialog's fields took it, lower first.
  struct Line {
    double lowKHz = 0.0, highKHz = 0.0, amplitudePercent = 0.0;
  };
  std::string file;
  std::string fileSha256;
  std::vector<Line> lines;
  bool mzMode = false;
  double coeffA = 0.0, coeffB = 0.0;  // the calibration dialog's fields when the list was applied
};

std::string Describe(const NotchListOp& op);

// "--notch-list LO:HI:AMP,...": the lines as given, in kHz and percent.
std::vector<NotchListOp::Line> ParseNotchListWords(const std::string& value);
void WriteWords(const NotchListOp& op, core::WordWriter& out);

// Whether the frequency notch dialog's fields hold a line as it is written: frequencies from 0 to
// topKHz (the fields' maximum: the band, at least 10000 kHz), the amplitude from 0 to 100 %. A
// line they cannot hold would give another notch than the line says.
bool FieldsHoldLine(const NotchListOp::Line& line, double topKHz);

// Each line as a frequency notch typed into the dialog (lower frequency first), all in file order
// in one pass; the cursor fields are left on the last line's bounds and the record's calibration
// is taken. Refused outside a design or when a line's bound has no finite bin.
core::OperationResult Apply(const NotchListOp& op, Workspace& w);

}  // namespace design
