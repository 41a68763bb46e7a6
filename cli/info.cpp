#include <cmath>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "synth/profile_kernels.h"
#include "synth/profile_report.h"
#include "synth/swf_file.h"

namespace cli {

void FinishReport() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw OperationError(std::string("the report could not be written: ") + std::strerror(errno));
}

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
GeneratorGuess GuessGenerator(const synth::SwfContents& c) {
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

void RunInfo(const Arguments& a) {
  RequirePositional(a, 1, "info takes one file: info FILE.swf");
  CheckInfoWords(a);
  const std::string path = a.positional[0];
  const core::Result<synth::SwfContents> r = synth::ReadSwf(path);
  if (!r) throw OperationError(path + ": " + r.why());
  const synth::SwfContents& c = *r;

  GeneratorGuess guess = GuessGenerator(c);
  if (auto g = a.Get("--generator")) guess = {*core::GeneratorOfWord(*g), "as given"};
  const core::Generator generator = guess.generator;
  const std::string& source = guess.source;

  const synth::CodeFigures figures = synth::FiguresOfCodes(c.codes, generator, 0);
  std::printf("file: %s\n", path.c_str());
  std::printf("header: %zu bytes\n", c.headerBytes);
  std::printf("data points: %d\n", c.numPoints);
  std::printf("bandwidth: %.6f Hz (%.6f kHz)\n", c.bandwidthHz, c.bandwidthHz / 1000.0);
  std::printf("generator: %s (%s)\n", core::GeneratorWord(generator), source.c_str());
  std::printf("codes: %d to %d\n", figures.lowestCode, figures.highestCode);
  std::printf("peak: %.6f\n", figures.peak);
  std::printf("rms: %.6f\n", figures.rms);
  if (figures.rms > 0)
    std::printf("crest factor: %.4f\n", figures.crestFactor);
  else
    std::printf("crest factor: none (silent waveform)\n");

  if (!a.Has("--profile") && !a.Has("--csv")) return FinishReport();
  // What the generator will play: the spectrum of the coded samples. The file
  // holds no design, so notches are found in the measured spectrum unless the
  // operator names them.
  std::vector<synth::KHzRange> named;
  for (const Option& o : a.options) {
    if (o.name != "--design-notch") continue;
    const auto ends = SplitFields(o.name, o.value, ':', 2, 2);
    named.push_back({ParseDouble(o.name, ends[0]), ParseDouble(o.name, ends[1])});
  }
  synth::ProfileRequest request;
  request.codes = c.codes;
  request.generator = generator;
  request.bandwidthKHz = c.bandwidthHz / 1000.0;
  request.namedNotches = named;
  request.threads = 0;
  const synth::ExcitationProfile profile = synth::ProfileOfCodes(request);
  if (!profile.ok()) throw OperationError(path + ": " + profile.error);
  if (a.Has("--profile")) {
    std::printf("\n");
    for (const std::string& line : synth::FormatProfileLines(profile))
      std::printf("%s\n", line.c_str());
  }
  if (auto csv = a.Get("--csv")) {
    const core::Outcome written = synth::WriteProfileCsv(*csv, profile);
    if (!written) throw OperationError(*csv + ": " + written.why());
  }
  FinishReport();
}

}  // namespace cli
