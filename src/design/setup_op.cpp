#include "design/setup_op.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/words.h"

namespace design {

using core::ExactNumber;

double TekBandwidthKHz(int divider) { return 1.0 / (divider * 4e-8 * 1000.0 * 2.0); }

double TekQuotient(double kHz) { return std::floor(1.0 / (kHz * 2.0 * 1000.0 * 4e-8)); }

bool TekBandwidthHasDivider(double kHz) {
  const double quotient = TekQuotient(kHz);
  return quotient >= 2.0 && quotient < static_cast<double>(INT_MAX);
}

double QuantizedTekBandwidthKHz(double typedKHz) {
  if (!TekBandwidthHasDivider(typedKHz)) return std::nan("");
  return TekBandwidthKHz(static_cast<int>(TekQuotient(typedKHz)));
}

std::string CalibrationText(double coeffA, double coeffB) {
  return "A " + ExactNumber(coeffA) + ", B " + ExactNumber(coeffB);
}

std::string Describe(const SetUpOp& s) {
  return std::string("Set/Reset: ") + core::GeneratorName(s.generator) + ", " +
         std::to_string(s.samples) + " points, " + ExactNumber(s.bandwidthKHz) + " kHz, " +
         (s.mzMode ? "m/z mode" : "frequency mode") + ", " + CalibrationText(s.coeffA, s.coeffB) +
         ", trap voltage " + ExactNumber(s.trapVoltageV) + " V, cutoff " + ExactNumber(s.cutoffMz) +
         " m/z";
}

std::string TekBandwidthText(double bandwidthKHz) {
  // A divider's values reach down towards the next one's; the middle of that stretch is the
  // value farthest from both ends, and the bandwidth itself the one an operator reads.
  const double divider = std::round(12500.0 / bandwidthKHz);
  const double middle = 12500.0 / (divider + 0.5);
  for (int decimals = 0; decimals <= 15; ++decimals) {
    for (double candidate : {bandwidthKHz, middle}) {
      char text[40];
      std::snprintf(text, sizeof text, "%.*f", decimals, candidate);
      if (QuantizedTekBandwidthKHz(std::strtod(text, nullptr)) == bandwidthKHz) return text;
    }
  }
  // Off the clock grid (never quantized): the field will move it, and verify will say so.
  return ExactNumber(bandwidthKHz);
}

std::vector<std::string> SetUpWords(const SetUpOp& s, bool withMode) {
  const bool tek = s.generator == core::Generator::kTektronix;
  std::vector<std::string> words = {
      "--generator", core::GeneratorWord(s.generator),
      "--points",    std::to_string(s.samples),
      "--bandwidth", tek ? TekBandwidthText(s.bandwidthKHz) : ExactNumber(s.bandwidthKHz)};
  if (s.mzMode && withMode) words.insert(words.end(), {"--mode", "mz"});
  words.insert(words.end(),
               {"--calib", ExactNumber(s.coeffA) + "," + ExactNumber(s.coeffB), "--trap-voltage",
                ExactNumber(s.trapVoltageV), "--cutoff", ExactNumber(s.cutoffMz)});
  return words;
}

}  // namespace design
