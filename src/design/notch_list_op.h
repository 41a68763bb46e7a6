// "Insert Notches - frequency": the record of the lines of a notch list file that were applied.
#pragma once

#include <string>
#include <vector>

#include "core/words.h"

namespace design {

struct NotchListOp {
  // One applied line, in kHz as the frequency notch dialog's fields took it.
  struct Line {
    double lowKHz = 0.0, highKHz = 0.0, amplitudePercent = 0.0;
  };
  std::string file;
  std::string fileSha256;
  std::vector<Line> lines;
  bool mzMode = false;
};

std::string Describe(const NotchListOp& op);
void WriteWords(const NotchListOp& op, core::WordWriter& out);

}  // namespace design
