// "Smooth": the record of a smoothing of the spectrum.
#pragma once

#include <string>

#include "core/operation_result.h"
#include "core/words.h"

struct Workspace;

namespace design {

struct SmoothOp {
  int windowBins = 0;
};

std::string Describe(const SmoothOp& op);

// "--smooth N": the window in bins, a whole number.
long long ParseSmoothWords(const std::string& value);
void WriteWords(const SmoothOp& op, core::WordWriter& out);

// Smooths the spectrum of the design in force with the window (odd, 1 to the bin count); the
// first and last (window - 1) / 2 bins keep their values. Refused, with the spectrum unchanged,
// outside a design, for an even window, one below 1 or above the bin count, or without memory.
core::OperationResult Apply(const SmoothOp& op, Workspace& w);

}  // namespace design
