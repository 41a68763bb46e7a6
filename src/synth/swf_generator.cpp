#include "synth/swf_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace synth {

namespace {

constexpr uint16_t kTektronixZeroCode = 2047;

bool WholeQuotient(double numerator, double denominator) {
  const double q = numerator / denominator;
  return q >= 1.0 && q == std::floor(q);
}

}  // namespace

// The file does not name its generator. National Instruments codes of a full-scale waveform
// always leave 0..4095 (its peak is +-32767); Tektronix codes never do, and a full-scale
// Tektronix waveform reaches code 0 or 4095, an all-zero one is 2047 throughout. Codes inside
// 0..4095 that are all another value (0: the all-zero National Instruments waveform) or reach
// neither end do not tell: then the header does
// (unless --generator decides): more than 1M data points, or a bandwidth on only one generator's
// grid (National Instruments: its six ring values or 40000 / n kHz; Tektronix: 25000 / n kHz).
// When the header does not tell either, National Instruments is taken and the line says so.
SwfGeneratorGuess GuessSwfGenerator(const SwfContents& c) {
  uint16_t lo = 0xFFFF, hi = 0;
  for (uint16_t code : c.codes) {
    lo = std::min(lo, code);
    hi = std::max(hi, code);
  }
  if (hi > 4095) return {core::Generator::kNationalInstruments, "from the codes"};
  if (lo < hi && (lo == 0 || hi == 4095)) return {core::Generator::kTektronix, "from the codes"};
  // Every code 2047, the Tektronix code of 0: the all-zero Tektronix waveform. National
  // Instruments codes of a waveform the program writes are either all 0 or reach +-32767.
  if (lo == hi && lo == kTektronixZeroCode)
    return {core::Generator::kTektronix,
            "from the codes: every code is 2047, the Tektronix code of 0"};
  const double kHz = c.bandwidthHz / 1000.0;
  bool niFits = WholeQuotient(40000.0, kHz);
  for (double ring : {50000.0, 25000.0, 10000.0, 5000.0, 2500.0, 1000.0})
    niFits = niFits || kHz == ring;
  const bool tekFits = c.numPoints <= 1048576 && WholeQuotient(25000.0, kHz);
  if (tekFits != niFits)
    return {tekFits ? core::Generator::kTektronix : core::Generator::kNationalInstruments,
            "from the header; the codes do not tell, give --generator to choose"};
  return {core::Generator::kNationalInstruments,
          "taken as ni: neither the codes nor the header tell, give --generator to choose"};
}

}  // namespace synth
