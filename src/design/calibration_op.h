// The calibration dialog's OK during a design.
#pragma once

#include <string>

#include "core/operation_result.h"
#include "core/words.h"

struct Workspace;

namespace design {

struct CalibrationOp {
  double coeffA = 0.0, coeffB = 0.0;  // A in Hz·(m/z), B in Hz²·(m/z)
  double trapVoltageV = 0.0;
  double cutoffMz = 0.0;
};

std::string Describe(const CalibrationOp& op);

// "--calibrate A,B" (the calibration dialog's A and B, not confirmed) or "A,B,TRAPV,CUTOFF" (all
// four, confirmed with OK): `confirmed` tells which.
struct CalibrateWords {
  CalibrationOp values;
  bool confirmed = false;
};
CalibrateWords ParseCalibrateWords(const std::string& value);
void WriteWords(const CalibrationOp& op, core::WordWriter& out);

// The calibration into the workspace and the band's m/z limits with it: a cutoff below the band's
// lowest m/z leaves none (-1), one above 0 is the band's top.
core::OperationResult Apply(const CalibrationOp& op, Workspace& w);

}  // namespace design
