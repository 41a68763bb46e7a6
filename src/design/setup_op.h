// Set/Reset: the record of the set-up a design starts from.
#pragma once

#include <string>
#include <vector>

#include "core/generator.h"

namespace design {

// What the Set/Reset OK used. bandwidthKHz is the band it set (a Tektronix bandwidth after its
// quantization to the clock); samples the data points before halving into bins.
struct SetUpOp {
  core::Generator generator = core::Generator::kNationalInstruments;
  int samples = 0;
  double bandwidthKHz = 0.0;
  bool mzMode = false;
  // The calibration dialog's fields: A in Hz·(m/z), B in Hz²·(m/z).
  double coeffA = 0.0, coeffB = 0.0;
  double trapVoltageV = 0.0, cutoffMz = 0.0;
};

// "Set/Reset: National Instruments, 1048576 points, 5000 kHz, frequency mode, A …, B …, …".
std::string Describe(const SetUpOp& op);

// The set-up options (generator, points, bandwidth, mode, calibration); withMode false leaves the
// mode out, for the sets whose members do not depend on it.
std::vector<std::string> SetUpWords(const SetUpOp& op, bool withMode = true);

// The bandwidth text that the Tektronix field turns into exactly bandwidthKHz: the shortest
// decimal that falls on the same clock divider.
std::string TekBandwidthText(double bandwidthKHz);

// "A 1.2e8, B -3e6": a calibration as the history prints it.
std::string CalibrationText(double coeffA, double coeffB);

}  // namespace design
