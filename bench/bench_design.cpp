// Design kernels at the largest spectrum (64M data points, 33554432 bins): smoothing, a notch
// over the full band and each SWIM shape, all on one thread. The counter ns_per_bin is the time
// per bin in nanoseconds (the library prints an inverted rate with an "s" after the number).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "design/design_kernels.h"
#include "sets/sets_kernels.h"

namespace {

constexpr std::size_t kBins = 33554432;

void SetPerBin(benchmark::State& state) {
  state.counters["ns_per_bin"] = benchmark::Counter(
      static_cast<double>(kBins) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["threads"] = 1;
}

std::vector<double>& Spectrum() {
  static std::vector<double> spectrum = [] {
    std::vector<double> s(kBins);
    for (std::size_t i = 0; i < kBins; ++i) s[i] = (i / 4096) % 2 ? 100.0 : 0.0;
    return s;
  }();
  return spectrum;
}

void BM_SmoothSpectrum(benchmark::State& state) {
  std::vector<double>& spectrum = Spectrum();
  const int window = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const design::SmoothStatus status = design::SmoothSpectrum(spectrum, window);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  SetPerBin(state);
}
BENCHMARK(BM_SmoothSpectrum)->Arg(3)->Arg(1001)->Unit(benchmark::kMillisecond);

void BM_FillFullBand(benchmark::State& state) {
  std::vector<double>& spectrum = Spectrum();
  for (auto _ : state) {
    design::FillBins(spectrum, 0, static_cast<long long>(kBins), 100.0);
    benchmark::ClobberMemory();
  }
  SetPerBin(state);
}
BENCHMARK(BM_FillFullBand)->Unit(benchmark::kMillisecond);

void BM_SwimShape(benchmark::State& state) {
  std::vector<double>& spectrum = Spectrum();
  const int code = static_cast<int>(state.range(0));
  for (auto _ : state) {
    sets::SwimShape(spectrum, 1, static_cast<int>(kBins), 0.0, 100.0, 256, code);
    benchmark::ClobberMemory();
  }
  SetPerBin(state);
}
BENCHMARK(BM_SwimShape)
    ->ArgName("shape")
    ->DenseRange(sets::kShapeSinusoidal, sets::kShapeSinOneOverX)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
