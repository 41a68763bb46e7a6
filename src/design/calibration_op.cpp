#include "design/calibration_op.h"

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

}  // namespace design
