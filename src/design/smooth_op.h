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

// The dialog's field for the window: the panel file builds it from this, and the command line
// checks a window against it.
inline constexpr core::FieldRange kSmoothWindowField{"Window Size (bins)", 3, 1001, true};

std::string Describe(const SmoothOp& op);

// "--smooth N": the window in bins, a whole number.
long long ParseSmoothWords(const std::string& value);
void WriteWords(const SmoothOp& op, core::WordWriter& out);

// Smooths the spectrum of the design in force with the window (odd, 1 to the bin count); the
// first and last (window - 1) / 2 bins keep their values. Refused, with the spectrum unchanged,
// outside a design, for an even window, one below 1 or above the bin count, or without memory.
core::OperationResult Apply(const SmoothOp& op, Workspace& w);

}  // namespace design
