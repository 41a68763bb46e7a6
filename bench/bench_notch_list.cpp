// A notch list of 100 000 lines loaded through "Insert Notches - frequency" on a headless
// application at "64M" (33554432 bins, 10 MHz): every line a frequency notch as if typed, the
// spectrum redrawn once at the end. Each line notches 10 kHz, about 33 000 bins. The handler
// runs on one thread; the count is reported with the time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/handlers.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"
#include "window_designs.h"

namespace {

void BM_NotchList(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  tk::ScriptedPopups popups;
  StartHeadlessApplication(&popups);
  const Workspace& w = gWorkspace;
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("bench_notch_list_" + std::to_string(::getpid()) + ".txt");
  window_designs::SetUp(false, "***64M", "10 MHz", false).run(popups, path.parent_path());

  {
    std::ofstream list(path);
    for (int i = 0; i < lines; ++i) {
      const double low = (i * 97) % 9990;
      list << low << " - " << low + 10 << " - " << i % 101 << "\n";
    }
  }
  for (auto _ : state) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHES);
    popups.OpenFile(path.string());
    tk::op::Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
  }
  int found = 0;
  tk::GetCtrlVal(gWindow.notchesPanel, NOTCHES_NUMERIC, &found);
  if (found != lines || !popups.messages().empty())
    state.SkipWithError("the list did not load every line");
  state.counters["lines"] = lines;
  state.counters["bins"] = static_cast<double>(w.spectrum.size());
  state.counters["threads"] = 1;
  std::filesystem::remove(path);
  tk::SetPopups(nullptr);
}
BENCHMARK(BM_NotchList)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
