// "Smooth": the record of a smoothing of the spectrum.
#pragma once

#include <string>

#include "core/words.h"

namespace design {

struct SmoothOp {
  int windowBins = 0;
};

std::string Describe(const SmoothOp& op);
void WriteWords(const SmoothOp& op, core::WordWriter& out);

}  // namespace design
