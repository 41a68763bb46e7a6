// MakeGraph of the largest spectrum (33554432 bins) on a headless application, in frequency
// mode and in m/z mode: the plot references the spectrum and computes its x as it is drawn, so
// a drawing allocates nothing of the plot's size and the process holds the spectrum alone
// (256 MiB above the baseline). Peak memory (VmHWM) is printed before the first drawing and
// after the runs. All on one thread.
#include <benchmark/benchmark.h>

#include "process_memory.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "app/handlers.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/dialogs/setup_dialog.h"
#include "ui/graph.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr int kBins = 33554432;

void PrintMemory(const char* when) {
  std::printf("%-40s VmHWM %8.1f MiB  VmRSS %8.1f MiB\n", when, MemoryMiB("VmHWM:"),
              MemoryMiB("VmRSS:"));
}

tk::ScriptedPopups gPopups;

// A set-up of 64M data points at 10 MHz with the default calibration, the spectrum allocated
// once at its final size, and a designed pattern in it.
void StartWithLargestSpectrum() {
  StartHeadlessApplication(&gPopups);
  Workspace& w = gWorkspace;
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &w.coeffA);
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, &w.coeffB);
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_TRAPV, &w.trapVoltage);
  w.bandwidthKHz = 10000.0;
  w.numPoints = 2 * kBins;
  SetResetSWIFT();
  for (int i = 0; i < kBins; ++i)
    w.spectrum[i] = ((i >> 18) % 3 == 0) ? 0.0 : 100.0 - (i % 4096) * 1e-3;
}

// Arg: 0 frequency mode, 1 m/z mode.
void BM_MakeGraphSpectrum(benchmark::State& state) {
  Workspace& w = gWorkspace;
  w.mzMode = static_cast<int>(state.range(0));
  w.freqMode = 1 - w.mzMode;
  for (auto _ : state) {
    MakeGraph(w.spectrum.data(), w.numPoints, kSpectrumPlot);
    benchmark::ClobberMemory();
  }
  const std::vector<tk::Plot> plots = tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM);
  // In m/z mode the plot leaves out the lowest bins, which lie off the m/z axis at this size.
  if (plots.size() != 1 || ValuesOfPlot(kSpectrumPlot).size() != static_cast<std::size_t>(kBins))
    state.SkipWithError("the graph does not hold the one spectrum plot");
  state.counters["threads"] = 1;
}
BENCHMARK(BM_MakeGraphSpectrum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  StartWithLargestSpectrum();
  PrintMemory("spectrum of 33554432 bins, no plot");
  benchmark::RunSpecifiedBenchmarks();
  PrintMemory("after the drawings");
  benchmark::Shutdown();
  tk::SetPopups(nullptr);
  return 0;
}
