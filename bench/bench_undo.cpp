// Undo at 33554432 bins ("***64M" points, 10 MHz) after ten design operations made through the
// window's handlers: Undo replays the log from the set-up (clearing the spectrum, then every
// operation but the last) and redraws the graph, so its cost grows with what was designed.
// Redo puts the operation back between iterations, outside the timing. The replay runs on the
// UI thread: threads = 1.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "app/handlers.h"
#include "history/design_log.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"
#include "window_designs.h"

namespace {

namespace wd = window_designs;

void BM_UndoAfterTenOperations32MBins(benchmark::State& state) {
  tk::ScriptedPopups popups;
  StartHeadlessApplication(&popups);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_undo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::vector<wd::Step> steps = {
      wd::SetUp(false, "***64M", "10 MHz", false),
      wd::Notch(false, 100, 300, 20),
      wd::Notch(false, 1000, 1200, 0),
      wd::NotchList("400 - 500 - 0\n700 - 650 - 30\n"),
      wd::Smooth(5),
      wd::Swim(2000, 4000, 0, 100, 8, 1),
      wd::Hadamard(2, 800, {5000, 6000, 7000}),
      wd::Notch(false, 8000, 8100, 50),
      wd::Smooth(3),
      wd::Swim(9000, 9500, 20, 80, 3, 4),
      wd::Notch(false, 9900, 10000, 0),
  };
  for (const wd::Step& step : steps) step.run(popups, dir);
  const Workspace& w = gWorkspace;
  if (w.numPoints != 33554432 || history::gDesignLog.current != 10 || !popups.messages().empty()) {
    state.SkipWithError("the ten operations did not all apply");
    return;
  }
  for (auto _ : state) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_UNDO);
    state.PauseTiming();
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_REDO);
    state.ResumeTiming();
  }
  if (history::gDesignLog.current != 10) state.SkipWithError("Undo and Redo did not pair up");
  state.counters["bins"] = static_cast<double>(w.spectrum.size());
  state.counters["operations"] = 10;
  state.counters["threads"] = 1;
  std::filesystem::remove_all(dir);
  tk::SetPopups(nullptr);
}
BENCHMARK(BM_UndoAfterTenOperations32MBins)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
