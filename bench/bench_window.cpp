// The window at its largest design, driven through its handlers as an operator drives it: the
// real Qt view (offscreen) with its graph and popups, Set/Reset at 64M data points (NI, 10 MHz),
// "Make Notch - frequency" 0 ... 10000 kHz at 100 % and 4000 ... 4500 kHz at 0 %, then Process.
// Each benchmark runs once and should run in a process of its own (bench/one_shot.py runs each
// with --benchmark_filter), so that its peak memory is its own:
//   Process          OK to the "Swift Waveform" popup on the screen ("Display Swift Waveform")
//   ActualOutput     OK to the output plot drawn ("Display Actual Output"), and the peak memory
//   Profile          "Excitation Profile" to its popup on the screen, and the peak memory
//   Exit             "Exit" to the end of the loop and the view, the workspace and the platform
//                    gone
// Counters: seconds, the peak (VmHWM) and the memory held afterwards (VmRSS) in MiB, the
// threads the process may use.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>

#include "app/handlers.h"
#include "core/parallel.h"
#include "core/stopwatch.h"
#include "core/workspace.h"
#include "process_memory.h"
#include "ui/qt/qt_view.h"
#include "ui/shell.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

using core::Clock;
using core::SecondsSince;

std::unique_ptr<qtview::QtView> gView;

void StartWindow() {
  gView = std::make_unique<qtview::QtView>();
  tk::SetView(gView.get());
  tk::SetPopups(gView.get());
  RegisterAllHandlers();
  tk::SetDelayScale(0.0);
  StartUp(0.0);
  QCoreApplication::processEvents();
}

void NotchFrequency(double low, double high, double amplitude) {
  const Workspace& w = gWorkspace;
  tk::op::ChooseMenuItem(w.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::Enter(w.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, low);
  tk::op::Enter(w.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, high);
  tk::op::Enter(w.notchFreqPanel, NOTCHFREQ_AMP, amplitude);
  tk::op::Click(w.notchFreqPanel, NOTCHFREQ_OK);
  QCoreApplication::processEvents();
}

void DesignAtLargestSize() {
  Workspace& w = gWorkspace;
  // The waveform of the step before is thrown away without the question a person would get.
  w.waveformUnsaved = 0;
  tk::op::ChooseMenuItem(w.menuBar, MENU_SPEC_SETRESET);
  tk::op::Choose(w.setResetPanel, SRESET_DATAPNI, "***64M");
  tk::op::Click(w.setResetPanel, SRESET_OK);
  QCoreApplication::processEvents();
  NotchFrequency(0.0, 10000.0, 100.0);
  NotchFrequency(4000.0, 4500.0, 0.0);
}

void SetToggle(int panel, int control, bool on) {
  int state = 0;
  tk::GetCtrlVal(panel, control, &state);
  if ((state != 0) != on) tk::op::Toggle(panel, control);
}

// The next modal dialog is closed as soon as it is on the screen; the time it came up is kept.
double gShownAt = 0.0;
Clock::time_point gStart;
void CloseNextPopupWhenShown() {
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      gShownAt = SecondsSince(gStart);
      modal->close();
    } else {
      CloseNextPopupWhenShown();
    }
  });
}

void Process(bool showWaveform, bool showOutput) {
  const Workspace& w = gWorkspace;
  tk::op::ChooseMenuItem(w.menuBar, MENU_SPEC_PROCESS);
  SetToggle(w.processPanel, PROCESS_DISPLAYSWIFT, showWaveform);
  SetToggle(w.processPanel, PROCESS_DISPLAYOUT, showOutput);
  SetToggle(w.processPanel, PROCESS_FLATTOP, true);
  gStart = Clock::now();
  tk::op::Click(w.processPanel, PROCESS_OK);
  QCoreApplication::processEvents();
}

void Report(benchmark::State& state, double seconds) {
  state.counters["seconds"] = seconds;
  state.counters["peak_MiB"] = MemoryMiB("VmHWM:");
  state.counters["held_MiB"] = MemoryMiB("VmRSS:");
  state.counters["threads"] = core::HardwareThreads();
}

void BM_Process(benchmark::State& state) {
  for (auto _ : state) {
    DesignAtLargestSize();
    CloseNextPopupWhenShown();
    Process(true, false);
  }
  Report(state, gShownAt);
}

void BM_ActualOutput(benchmark::State& state) {
  double seconds = 0.0;
  for (auto _ : state) {
    DesignAtLargestSize();
    Process(false, true);
    seconds = SecondsSince(gStart);
  }
  Report(state, seconds);
}

void BM_Profile(benchmark::State& state) {
  for (auto _ : state) {
    DesignAtLargestSize();
    Process(false, false);
    CloseNextPopupWhenShown();
    gStart = Clock::now();
    tk::op::ChooseMenuItem(gWorkspace.menuBar, MENU_GRAPH_PROFILE);
    QCoreApplication::processEvents();
  }
  Report(state, gShownAt);
}

void BM_Exit(benchmark::State& state) {
  double seconds = 0.0;
  for (auto _ : state) {
    DesignAtLargestSize();
    Process(false, false);
    gWorkspace.waveformUnsaved = 0;  // timed is the way out, not the question before it
    const Clock::time_point start = Clock::now();
    QTimer::singleShot(0, [] { tk::op::ChooseMenuItem(gWorkspace.menuBar, MENU_FILE_EXIT); });
    tk::RunUserInterface();
    tk::SetPopups(nullptr);
    tk::SetView(nullptr);
    gView.reset();
    tk::ResetPlatform();
    ResetWorkspace();
    QCoreApplication::processEvents();
    seconds = SecondsSince(start);
  }
  Report(state, seconds);
}

BENCHMARK(BM_Process)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ActualOutput)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Profile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Exit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  StartWindow();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tk::SetPopups(nullptr);
  tk::SetView(nullptr);
  gView.reset();
  return 0;
}
