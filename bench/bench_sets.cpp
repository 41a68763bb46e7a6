// A Hadamard waveform set at "512K" (262144 bins, 10 MHz) through the Hadamard dialog's OK on a
// headless application: eight list frequencies give N = 16, so the set is rows 1 .. 15, each
// cleared, windowed, smoothed, synthesized and written as a file by the series runner on all
// hardware threads (members side by side on workers, as many as the series' memory allows).
// Reports members per second with the thread count the set was given and the members it made
// at once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

#include "app/handlers.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "synth/series_runner.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"
#include "window_designs.h"

namespace {

constexpr int kFrequencies = 8;
constexpr int kMembers = 15;  // rows 1 .. N - 1 of N = 16

void BM_HadamardSet512K(benchmark::State& state) {
  tk::ScriptedPopups popups;
  StartHeadlessApplication(&popups);
  const Workspace& w = gWorkspace;
  window_designs::SetUp(false, "512K", "10 MHz", false)
      .run(popups, std::filesystem::temp_directory_path());
  const int panel = gWindow.hadamardPanel;
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_HADAMARD);
  for (int i = 1; i <= kFrequencies; ++i) {
    tk::op::SetValue(panel, HADAMARD_FREQVAL, 1000.0 * i);
    tk::op::Click(panel, HADAMARD_ADDTOLIST);
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_sets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "had.swf").string();

  for (auto _ : state) {
    tk::DisplayPanel(panel);
    popups.SaveFile(path);
    tk::op::Click(panel, HADAMARD_DO);
  }
  if (w.numPoints != 262144 || !popups.messages().empty())
    state.SkipWithError("the set did not run as a clean batch");
  state.counters["members_per_second"] =
      benchmark::Counter(kMembers, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["threads"] = std::thread::hardware_concurrency();
  state.counters["members_at_once"] = std::max(
      1, synth::PipelineWorkers(0, kMembers, static_cast<std::size_t>(w.numPoints)));
  std::filesystem::remove_all(dir);
  tk::SetPopups(nullptr);
}
BENCHMARK(BM_HadamardSet512K)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
