/*
 * Prints what a .swf file holds and, on request, the spectrum its codes give. The codes are read
 * once; FiguresOfCodes measures their range, peak and RMS, and ProfileOfCodes runs on the same
 * codes and generator when --profile or --csv is given. Both ways out of the command end in
 * FinishReport, which eject calls too, because buffered output may fail as late as the flush.
 */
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
  // The flush brings out a failure on text still buffered; ferror catches one from an earlier
  // write, which a later flush need not report again.
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw OperationError(std::string("the report could not be written: ") + std::strerror(errno));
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
  // The crest factor is peak over RMS, which has no value when the RMS is 0.
  if (figures.rms > 0)
    std::printf("crest factor: %.4f\n", figures.crestFactor);
  else
    std::printf("crest factor: none (silent waveform)\n");

  // --design-notch alone does not ask for a profile: the command ends here without reading its
  // values.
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
  // --csv without --profile still computes the profile, but leaves it out of the printed report.
  if (auto csv = a.Get("--csv")) {
    const core::Outcome written = synth::WriteProfileCsv(*csv, profile);
    if (!written) throw OperationError(*csv + ": " + written.why());
  }
  FinishReport();
}

}  // namespace cli
