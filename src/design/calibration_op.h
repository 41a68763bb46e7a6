// The calibration dialog's OK during a design.
#pragma once

#include <string>

#include "core/words.h"

namespace design {

struct CalibrationOp {
  double coeffA = 0.0, coeffB = 0.0;  // A in Hz·(m/z), B in Hz²·(m/z)
  double trapVoltageV = 0.0;
  double cutoffMz = 0.0;
};

std::string Describe(const CalibrationOp& op);
void WriteWords(const CalibrationOp& op, core::WordWriter& out);

}  // namespace design
