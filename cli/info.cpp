#include <cmath>
#include <cstdio>

#include "commands.h"
#include "synth/profile_kernels.h"
#include "synth/profile_report.h"
#include "synth/swf_file.h"

namespace cli {

namespace {

// Decodes one code to the +-1 scale of the waveform.
double Decode(uint16_t code, bool tektronix) {
  if (tektronix) return static_cast<double>(code) / 4095.0 * 2.0 - 1.0;
  return static_cast<double>(static_cast<int16_t>(code)) / 32767.0;
}

}  // namespace

void RunInfo(const Arguments& a) {
  if (a.positional.size() != 1) throw UsageError("info takes one file: info FILE.swf");
  const std::string path = a.positional[0];
  const synth::ReadResult r = synth::ReadSwf(path);
  if (!r.ok) throw OperationError(path + ": " + r.errorText);
  const synth::SwfContents& c = r.contents;

  // The file does not name its generator: Tektronix codes never leave 0..4095,
  // National Instruments codes of a full-scale waveform always do.
  bool tektronix = true;
  for (uint16_t code : c.codes) tektronix = tektronix && code <= 4095;
  std::string source = "from the codes";
  if (auto g = a.Get("--generator")) {
    if (*g != "ni" && *g != "tek") throw UsageError("--generator takes ni or tek");
    tektronix = *g == "tek";
    source = "as given";
  }

  long lo = 0, hi = 0;
  double peak = 0.0, sumSquares = 0.0;
  for (size_t i = 0; i < c.codes.size(); ++i) {
    const long code = tektronix ? c.codes[i] : static_cast<int16_t>(c.codes[i]);
    if (i == 0 || code < lo) lo = code;
    if (i == 0 || code > hi) hi = code;
    const double x = Decode(c.codes[i], tektronix);
    peak = std::max(peak, std::fabs(x));
    sumSquares += x * x;
  }
  const double rms = c.codes.empty() ? 0.0 : std::sqrt(sumSquares / c.codes.size());
  std::printf("file: %s\n", path.c_str());
  std::printf("header: %zu bytes\n", c.headerBytes);
  std::printf("data points: %d\n", c.numPoints);
  std::printf("bandwidth: %.6f Hz (%.6f kHz)\n", c.bandwidthHz, c.bandwidthHz / 1000.0);
  std::printf("generator: %s (%s)\n", tektronix ? "tek" : "ni", source.c_str());
  std::printf("codes: %ld to %ld\n", lo, hi);
  std::printf("peak: %.6f\n", peak);
  std::printf("rms: %.6f\n", rms);
  if (rms > 0)
    std::printf("crest factor: %.4f\n", peak / rms);
  else
    std::printf("crest factor: none (silent waveform)\n");

  if (!a.Has("--profile") && !a.Has("--csv")) {
    if (a.Has("--design-notch")) throw UsageError("--design-notch goes with --profile or --csv");
    return;
  }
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
  request.generator =
      tektronix ? synth::Generator::kTektronix : synth::Generator::kNationalInstruments;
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
    const synth::CsvResult written = synth::WriteProfileCsv(*csv, profile);
    if (!written.ok) throw OperationError(*csv + ": " + written.errorText);
  }
}

}  // namespace cli
