#include "design/calibration_op.h"

#include "core/calibration.h"
#include "core/workspace.h"
#include "design/setup_op.h"

namespace design {

using core::ExactNumber;

std::string Describe(const CalibrationOp& op) {
  return "Mass Calibration: " + CalibrationText(op.coeffA, op.coeffB) + ", trap voltage " +
         ExactNumber(op.trapVoltageV) + " V, cutoff " + ExactNumber(op.cutoffMz) + " m/z";
}

void WriteWords(const CalibrationOp& op, core::WordWriter& out) {
  out.Add({"--calibrate", ExactNumber(op.coeffA) + "," + ExactNumber(op.coeffB) + "," +
                              ExactNumber(op.trapVoltageV) + "," + ExactNumber(op.cutoffMz)});
  out.ConfirmedCalibration(op.coeffA, op.coeffB);
}

core::OperationResult Apply(const CalibrationOp& op, Workspace& w) {
  w.coeffA = op.coeffA;
  w.coeffB = op.coeffB;
  w.trapVoltage = op.trapVoltageV;
  w.highMassCutoff = op.cutoffMz;
  BandLimits();
  if (w.mzLow > w.highMassCutoff) w.highMassCutoff = -1.0;
  if (w.highMassCutoff > 0) w.mzHigh = w.highMassCutoff;
  return core::OperationResult::Done();
}

}  // namespace design
