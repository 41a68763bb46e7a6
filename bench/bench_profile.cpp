// The excitation profile against the synthesis of the same size, in the same
// run: 2^19, 2^23 and 2^26 samples, on one thread and on all hardware threads.
// The goal is a profile cheaper than the synthesis it checks. Before the
// timings the program prints the figures of two designs at the Set/Reset
// defaults (262144 bins over 10000 kHz): the default design (1 .. 100 kHz at
// 100 %, smooth 3) and the same with 40 .. 60 kHz cut out, synthesized Down
// without a flat top as the Process dialog's defaults do, for both generators.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/stopwatch.h"
#include "design/design_kernels.h"
#include "synth/parallel.h"
#include "synth/profile_kernels.h"
#include "synth/profile_report.h"
#include "synth/swift_kernels.h"

namespace {

// Notches as the frequency notch dialog fills them, then the smoothing.
std::vector<double> Design(std::size_t bins, bool withGap) {
  std::vector<double> spectrum(bins, 0.0);
  const auto fill = [&](double lowKHz, double highKHz, double amplitude) {
    const auto r = design::FrequencyNotchBins(lowKHz, highKHz, 10000.0, static_cast<int>(bins));
    design::FillBins(spectrum, r->start, r->end, amplitude);
  };
  fill(1.0, 100.0, 100.0);
  if (withGap) fill(40.0, 60.0, 0.0);
  design::SmoothSpectrum(spectrum, 3);
  return spectrum;
}

std::vector<double> Synthesize(const std::vector<double>& design, int threads) {
  std::vector<double> waveform(2 * design.size());
  synth::SynthOptions options;
  options.direction = -1;
  options.threads = threads;
  synth::SynthesizeWaveform(design, options, waveform);
  return waveform;
}

struct Coded {
  std::vector<uint16_t> tek;
  std::vector<int16_t> ni;
};

Coded Code(const std::vector<double>& waveform, int threads) {
  Coded c{std::vector<uint16_t>(waveform.size()), std::vector<int16_t>(waveform.size())};
  synth::CodeTek(waveform, c.tek, threads);
  synth::CodeNI(waveform, c.ni, threads);
  return c;
}

synth::ExcitationProfile Profile(const Coded& codes, bool tektronix,
                                 const std::vector<double>& design, int threads) {
  synth::ProfileRequest request;
  request.codes = tektronix ? std::span<const uint16_t>(codes.tek) : synth::RawCodes(codes.ni);
  request.generator =
      tektronix ? synth::Generator::kTektronix : synth::Generator::kNationalInstruments;
  request.bandwidthKHz = 10000.0;
  request.design = design;
  request.threads = threads;
  return synth::ProfileOfCodes(request);
}

void PrintDefaultFigures() {
  for (bool withGap : {false, true}) {
    const std::vector<double> design = Design(262144, withGap);
    const Coded codes = Code(Synthesize(design, 0), 0);
    for (bool tektronix : {false, true}) {
      std::printf("== %s, %s\n",
                  withGap ? "default design with 40 .. 60 kHz cut out" : "default design",
                  tektronix ? "Tektronix" : "National Instruments");
      for (const std::string& line :
           synth::FormatProfileLines(Profile(codes, tektronix, design, 0)))
        std::printf("   %s\n", line.c_str());
    }
  }
  std::fflush(stdout);
}

using core::Clock;
using core::SecondsSince;

// The synthesis keeps its storage and transform plan for the next synthesis
// of a size: the first iteration pays what an operator's first Process pays
// (first_s), the later ones what a repeat pays (warm_s). The profile keeps
// its record the same way; its levels are the caller's, fresh every run.
void ReportRuns(benchmark::State& state, int threads, double firstS, double warmS, int runs) {
  state.counters["threads"] = threads;
  state.counters["first_s"] = firstS;
  if (runs > 1) state.counters["warm_s"] = warmS / (runs - 1);
}

// Args: log2 of the sample count, threads (0 = all).
void BM_Synthesis(benchmark::State& state) {
  const std::size_t samples = std::size_t{1} << state.range(0);
  const int threads = synth::ResolveThreads(static_cast<int>(state.range(1)));
  const std::vector<double> design = Design(samples / 2, true);
  std::vector<double> waveform(samples);
  synth::SynthOptions options;
  options.threads = threads;
  double firstS = 0.0, warmS = 0.0;
  int runs = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    const synth::SynthResult r = synth::SynthesizeWaveform(design, options, waveform);
    (runs++ == 0 ? firstS : warmS) += SecondsSince(begin);
    if (r.status != synth::SynthStatus::kOk) state.SkipWithError("synthesis failed");
  }
  ReportRuns(state, threads, firstS, warmS, runs);
}

void BM_Profile(benchmark::State& state) {
  const std::size_t samples = std::size_t{1} << state.range(0);
  const int threads = synth::ResolveThreads(static_cast<int>(state.range(1)));
  const std::vector<double> design = Design(samples / 2, true);
  const Coded codes = Code(Synthesize(design, 0), 0);
  double depth = 0.0, firstS = 0.0, warmS = 0.0;
  int runs = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    const synth::ExcitationProfile p = Profile(codes, false, design, threads);
    (runs++ == 0 ? firstS : warmS) += SecondsSince(begin);
    if (!p.ok() || p.notches.empty()) {
      state.SkipWithError("no profile");
      break;
    }
    depth = p.notches[0].depthDb;
    benchmark::DoNotOptimize(p.levelDb.data());
  }
  ReportRuns(state, threads, firstS, warmS, runs);
  state.counters["notch_dB"] = depth;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int log2 : {19, 23, 26})
    for (int threads : {1, 0}) b->Args({log2, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Synthesis)->Apply(Sizes);
BENCHMARK(BM_Profile)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  PrintDefaultFigures();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
