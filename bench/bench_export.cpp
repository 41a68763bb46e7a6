// Export Data at the largest spectrum (33554432 bins, the 64M-point set-up): every point of the
// design and of the actual output written as CSV (x, design, output) to /dev/null, so the figure
// is the formatting, not the disk. Arg: 0 the kHz axis, 1 an m/z axis (A/f + B/f^2, as drawn).
// The writer reads the curves where they are and keeps a buffer of about a megabyte: peak memory
// (VmHWM) is printed with the curves made and after the runs. One thread, as in the window.
#include <benchmark/benchmark.h>

#include "process_memory.h"

#include <cstdio>
#include <vector>

#include "ui/toolkit/plot_csv.h"

namespace {

constexpr std::size_t kBins = 33554432;
constexpr double kBandKHz = 10000.0;

std::vector<double>* gDesign = nullptr;
std::vector<double>* gOutput = nullptr;

void PrintMemory(const char* when) {
  std::printf("%s: VmHWM %.0f MiB, VmRSS %.0f MiB\n", when, MemoryMiB("VmHWM:"),
              MemoryMiB("VmRSS:"));
}

tk::PlotAxis Axis(bool mz) {
  if (!mz) return tk::UniformAxis(kBandKHz, static_cast<double>(kBins));
  return [](std::size_t i) {
    const double f = static_cast<double>(i == 0 ? 1 : i) * kBandKHz * 1000.0 / kBins;
    return 144294492.759753 / f + -354277414.101084 / (f * f);
  };
}

void BM_ExportData(benchmark::State& state) {
  const tk::PlotAxis x = Axis(state.range(0) != 0);
  const std::vector<tk::CsvCurve> curves = {
      {"Design (%)", x, *gDesign, nullptr},
      {"Actual output (% of its peak)", x, *gOutput, nullptr}};
  for (auto _ : state) {
    const std::string failed = tk::WritePlotCsv("/dev/null", "Frequency (kHz)", curves);
    if (!failed.empty()) state.SkipWithError(failed.c_str());
  }
  state.counters["threads"] = 1;
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(kBins), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<double> design(kBins), output(kBins);
  for (std::size_t i = 0; i < kBins; ++i) {
    design[i] = i > kBins / 10 && i < kBins / 5 ? 100.0 : 0.0;
    output[i] = design[i] * 0.999 + 1e-3 * static_cast<double>(i % 7);
  }
  gDesign = &design;
  gOutput = &output;
  PrintMemory("design and output of 33554432 bins");
  benchmark::RunSpecifiedBenchmarks();
  PrintMemory("after the exports");
  benchmark::Shutdown();
  return 0;
}
