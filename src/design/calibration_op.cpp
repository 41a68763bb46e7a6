/*
 * Reads, writes and applies the calibration dialog's OK. ParseCalibrateWords and WriteWords are
 * two ends of one format, so the order A, B, trap voltage, cutoff must match in both.
 */
#include "design/calibration_op.h"

#include <vector>

#include "core/calibration.h"
#include "core/workspace.h"
#include "design/setup_op.h"

namespace design {

using core::ExactNumber;

std::string Describe(const CalibrationOp& op) {
  return "Mass Calibration: " + CalibrationText(op.coeffA, op.coeffB) + ", trap voltage " +
         ExactNumber(op.trapVoltageV) + " V, cutoff " + ExactNumber(op.cutoffMz) + " m/z";
}

CalibrateWords ParseCalibrateWords(const std::string& value) {
  const auto f = core::SplitWord("--calibrate", value, ',', 2, 4);
  std::vector<double> numbers;
  for (const std::string& word : f) numbers.push_back(core::ParseNumber("--calibrate", word));
  if (f.size() == 3) throw core::WordError("--calibrate takes A,B or A,B,TRAPV,CUTOFF");
  CalibrateWords words;
  words.confirmed = f.size() == 4;
  words.values.coeffA = numbers[0];
  words.values.coeffB = numbers[1];
  if (words.confirmed) {
    words.values.trapVoltageV = numbers[2];
    words.values.cutoffMz = numbers[3];
  }
  return words;
}

void WriteWords(const CalibrationOp& op, core::WordWriter& out) {
  out.Add({"--calibrate", ExactNumber(op.coeffA) + "," + ExactNumber(op.coeffB) + "," +
                              ExactNumber(op.trapVoltageV) + "," + ExactNumber(op.cutoffMz)});
  // The writer now holds these coefficients, so a next operation that read the same ones adds no
  // --calibrate of its own.
  out.ConfirmedCalibration(op.coeffA, op.coeffB);
}

core::OperationResult Apply(const CalibrationOp& op, Workspace& w) {
  w.coeffA = op.coeffA;
  w.coeffB = op.coeffB;
  w.trapVoltage = op.trapVoltageV;
  w.highMassCutoff = op.cutoffMz;
  BandLimits();
  // Clearing comes first, so a cutoff below the band does not become its top: with mzLow 100, a
  // cutoff of 50 turns into -1 and leaves mzHigh alone, while 1500 sets mzHigh to 1500.
  if (w.mzLow > w.highMassCutoff) w.highMassCutoff = -1.0;
  if (w.highMassCutoff > 0) w.mzHigh = w.highMassCutoff;
  return core::OperationResult::Done();
}

}  // namespace design
