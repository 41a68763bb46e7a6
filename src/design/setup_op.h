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

// The Tektronix clock: a 25 MHz sample clock (period 4e-8 s) divided by a whole g plays
// 25 MHz / g, a bandwidth of 12500 / g kHz. Products are taken left to right as written.
double TekBandwidthKHz(int divider);
// floor(12500 / kHz) as the clock's products give it: the divider a typed bandwidth falls on.
double TekQuotient(double kHz);

// Whether a Tektronix bandwidth typed in kHz has a whole clock divider g >= 2 (12500 / g kHz) that
// fits an int: above 0 and at most 6250 kHz. The field puts its last valid value back for any
// other.
bool TekBandwidthHasDivider(double kHz);

// The Tektronix bandwidth a typed value becomes: 12500 / g kHz for the clock divider g the value
// falls on; NaN when it has none.
double QuantizedTekBandwidthKHz(double typedKHz);

// "A 1.2e8, B -3e6": a calibration as the history prints it.
std::string CalibrationText(double coeffA, double coeffB);

}  // namespace design
