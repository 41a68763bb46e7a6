// Synthesis + save at 2^19, 2^23 and 2^26 samples, on one
// thread and on all hardware threads (of the process's CPU set), with the
// real-output transform (the program's, label "c2r") and the complex one of the
// tests' support library (tests/support/complex_synthesis.h). Each
// run reports its break-down, the share of the steps around the transform
// (around_fft_pct, write included) and the process's peak memory (VmHWM, a
// high-water mark: run one size per process, e.g.
// --benchmark_filter='/26/'), and the thread counts used.
//
// bench/numpy_synthesis.py does the same steps with numpy for comparison.
#include <benchmark/benchmark.h>

#include "process_memory.h"
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "complex_synthesis.h"
#include "core/stopwatch.h"
#include "synth/buffer.h"
#include "synth/fft.h"
#include "synth/parallel.h"
#include "synth/swf_file.h"
#include "synth/swift_kernels.h"
#include "test_designs.h"

namespace {

double PeakMemoryMiB() { return MemoryMiB("VmHWM:"); }

// The reference whole design: 1..100 kHz at 100 % over a 10000 kHz band, smooth 3.
std::vector<double> ReferenceDesign(std::size_t bins) {
  std::vector<double> spectrum(bins, 0.0);
  synth_test::Notch(spectrum, 10000.0, 1.0, 100.0, 100.0);
  synth_test::Smooth(spectrum, 3);
  return spectrum;
}

// Args: log2 of the sample count, threads (0 = all), real-output FFT (0/1).
// The waveform, the record arrays and the plan's twiddles are made by the
// first iteration and reused by the next ones, as by the operator's first and
// later syntheses of one size (ProcessSwift keeps a waveform of the same
// size): first_s pays every first touch and the planning, warm_s does not.
void BM_SynthesisAndSave(benchmark::State& state) {
  const std::size_t samples = std::size_t{1} << state.range(0);
  const int threads = synth::ResolveThreads(static_cast<int>(state.range(1)));
  const bool realOutput = state.range(2) != 0;
  const std::vector<double> spectrum = ReferenceDesign(samples / 2);
  const std::string path = "/tmp/bench_synthesis_" + std::to_string(::getpid()) + ".swf";
  const synth_test::PathOptions options{-1, false, 0.0f, threads, realOutput};
  synth_test::ReleaseComplexStorage();

  synth::SynthTimings sum;
  double waveformAllocS = 0.0, writeS = 0.0, firstS = 0.0, warmS = 0.0;
  int runs = 0;
  core::BigArray waveform;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    auto start = begin;
    if (waveform.size() != samples && !synth::ResizeInHugePages(waveform, samples)) {
      state.SkipWithError("no memory for the waveform");
      break;
    }
    waveformAllocS += core::SecondsSince(start);
    const synth::SynthResult result = synth_test::Synthesize(spectrum, options, waveform);
    if (result.status != synth::SynthStatus::kOk) {
      state.SkipWithError("synthesis failed");
      break;
    }
    start = std::chrono::steady_clock::now();
    const core::Result<synth::SwfWritten> written =
        synth::WriteSwf(path, static_cast<int>(samples), 10000.0,
                        core::Generator::kNationalInstruments, waveform, threads);
    const auto end = std::chrono::steady_clock::now();
    writeS += std::chrono::duration<double>(end - start).count();
    if (!written) {
      state.SkipWithError(written.why().c_str());
      break;
    }
    (runs == 0 ? firstS : warmS) += std::chrono::duration<double>(end - begin).count();
    sum.allocateS += result.timings.allocateS;
    sum.phaseS += result.timings.phaseS;
    sum.fftS += result.timings.fftS;
    sum.normalizeS += result.timings.normalizeS;
    ++runs;
  }
  std::remove(path.c_str());
  synth_test::ReleaseComplexStorage();
  if (runs == 0) return;
  const double whole = (firstS + warmS) / runs;
  state.counters["threads"] = threads;
  state.counters["fft_threads"] = synth::FftThreads(threads);
  state.counters["first_s"] = firstS;
  if (runs > 1) state.counters["warm_s"] = warmS / (runs - 1);
  state.counters["alloc_s"] = (sum.allocateS + waveformAllocS) / runs;
  state.counters["phase_s"] = sum.phaseS / runs;
  state.counters["fft_s"] = sum.fftS / runs;
  state.counters["normalize_s"] = sum.normalizeS / runs;
  state.counters["code_write_s"] = writeS / runs;
  state.counters["around_fft_pct"] = 100.0 * (whole - sum.fftS / runs) / whole;
  state.counters["peak_MiB"] = PeakMemoryMiB();
  state.SetLabel(std::string(realOutput ? "c2r" : "complex") + " fft, " + std::to_string(threads) +
                 " threads");
}

void Sizes(benchmark::internal::Benchmark* bench) {
  for (int log2 : {19, 23, 26})
    for (int threads : {1, 0})
      for (int realOutput : {0, 1}) bench->Args({log2, threads, realOutput});
}

BENCHMARK(BM_SynthesisAndSave)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The FFT alone at 2^26 for several thread counts (planning included), to
// check the default choice of FftThreads on this machine.
void BM_ForwardDft(benchmark::State& state) {
  const std::size_t length = std::size_t{1} << state.range(0);
  const int threads = static_cast<int>(state.range(1));
  synth::DoubleBuffer re = synth::AllocateDoubles(length), im = synth::AllocateDoubles(length);
  for (std::size_t i = 0; i < length; ++i) re[i] = im[i] = (i % 7) * 0.25;
  for (auto _ : state)
    synth::ForwardDft(synth::AsSpan(re, length), synth::AsSpan(im, length), threads);
  state.counters["fft_threads"] = synth::FftThreads(threads);
}
BENCHMARK(BM_ForwardDft)
    ->Args({23, 8})
    ->Args({23, 15})
    ->Args({23, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
