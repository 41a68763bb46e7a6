// The window at its largest design, driven through its handlers as an operator drives it: the
// real Qt view (offscreen) with its graph and popups, Set/Reset at 64M data points (NI, 10 MHz),
// "Make Notch - frequency" 0 ... 10000 kHz at 100 % and 4000 ... 4500 kHz at 0 %, then Process.
// Each benchmark runs once and should run in a process of its own (bench/one_shot.py runs each
// with --benchmark_filter), so that its peak memory is its own:
//   Process          OK to the "Swift Waveform" popup on the screen ("Display Swift Waveform")
//   ActualOutput     OK to the output plot drawn ("Display Actual Output"), and the peak memory
//   Profile/0, /1    "Excitation Profile" to its popup on the screen, and the peak memory,
//                    after a Process without and with "Display Actual Output" (its plot on the
//                    graph beside the profile)
//   Exit/0, Exit/1   "Exit" to the end of the loop and the view, the workspace and the platform
//                    gone: /0 just after start-up, /1 after the design and Process. The moment
//                    of the choice is also printed on stderr ("exit chosen at", CLOCK_MONOTONIC
//                    seconds), so that bench/one_shot.py times it to the end of the process.
//   Series           after the design and Process, a batch notch series of 100 members of 64M
//                    samples (NI, 10 MHz), m/z 500 to 525 in steps of 0.25, from its dialog to
//                    the end of its handler, and the peak memory. Each file is removed once the
//                    next is written (the series writes 12.8 GB); some minutes.
//   DesignStall/0    Set/Reset OK at 64M data points, from a 1M design; max_stall_ms as below
//   DesignStall/1    "Make Notch - frequency" 0 ... 10000 kHz at 50 % on 32M bins
//   DesignStall/2    "Smooth" with a window of 3 bins on 32M bins
//   DesignStall/3    Undo of the last of the two notches on 32M bins
//   DesignStall/4    "Load Notches from File": 1000 lines of 4000 kHz wide notches on 32M bins
//   SeriesStall/0    a batch notch series of 20 members of 1M samples (NI, 1 MHz), m/z 500 to
//                    505 in steps of 0.25
//   SeriesStall/1    a SWIM set of 4 members of 4M samples (NI, 10 MHz), nodes 1 to 4 over
//                    100 ... 5000 kHz
//   SeriesStall/2    a Hadamard set of 7 rows of 1M samples (NI, 10 MHz), five frequencies
//                    Each series is started from its dialog and written into a temporary
//                    directory while a 1 ms timer runs; max_stall_ms is the longest gap between
//                    two of its ticks from the click on OK to the end of its handler (the
//                    series, its summary and the design file beside its first member): the
//                    longest the window went without handling an event. files_per_s as well.
// Counters: seconds, the peak (VmHWM) and the memory held afterwards (VmRSS) in MiB, the
// threads the process may use.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include "core/parallel.h"
#include "core/stopwatch.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "process_memory.h"
#include "synth/swf_file.h"
#include "window_driver.h"
#include "ui/shell.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

using core::Clock;
using core::SecondsSince;

using window_driver::DesignAtLargestSize;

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
  window_driver::OpenProcess(showWaveform, showOutput);
  gStart = Clock::now();
  tk::op::Click(gWindow.processPanel, PROCESS_OK);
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
    Process(false, state.range(0) == 1);
    CloseNextPopupWhenShown();
    gStart = Clock::now();
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_PROFILE);
    QCoreApplication::processEvents();
  }
  Report(state, gShownAt);
}

bool gWindowGone = false;

void BM_Exit(benchmark::State& state) {
  if (gWindowGone) {
    state.SkipWithError("the window is gone: each Exit runs in a process of its own");
    for (auto _ : state) {
    }
    return;
  }
  gWindowGone = true;
  double seconds = 0.0;
  for (auto _ : state) {
    if (state.range(0) == 1) {
      DesignAtLargestSize();
      Process(false, false);
    }
    // Timed is the way out, not the question before it: the waveform and the design count as
    // saved, so that Exit asks nothing (else it waits for an answer that never comes).
    gWorkspace.waveformUnsaved = 0;
    NoteDocumentSaved("exit.swf");
    const Clock::time_point start = Clock::now();
    // The moment of the choice on the clock the parent process reads (CLOCK_MONOTONIC), so that
    // bench/one_shot.py can time it to the end of this process.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "exit chosen at %ld.%09ld\n", static_cast<long>(now.tv_sec), now.tv_nsec);
    QTimer::singleShot(0, [] { tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_EXIT); });
    tk::RunUserInterface();
    window_driver::StopWindow();
    tk::ResetPlatform();
    ResetWorkspace();
    QCoreApplication::processEvents();
    seconds = SecondsSince(start);
  }
  Report(state, seconds);
}

// The file dialogs of the series and the notch list are answered from a script, into a temporary
// directory.
tk::ScriptedPopups gSeriesPopups;

// Everything up to the OK that starts the series into dir; returns the OK as panel and control,
// and the number of files the series writes.
struct SeriesStart {
  int panel;
  int ok;
  int files;
};

// The batch notch dialog filled for centres from m/z 500 to finalMz in steps of 0.25 into dir,
// "Load Directory" answered; returns the panel.
int OpenBatchSeries(double finalMz, const char* points, const char* bandwidth,
                    const std::string& dir) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_BATCH);
  tk::op::Click(gWindow.calibPanel, CALIB_OK);
  const int p = gWindow.batchPanel;
  tk::op::SetValue(p, BATCH_INITMZ, 500.0);
  tk::op::SetValue(p, BATCH_FINALMZ, finalMz);
  tk::op::SetValue(p, BATCH_STEP, 0.25);
  tk::op::SelectItem(p, BATCH_DATAPNI, points);
  tk::op::SelectItem(p, BATCH_BANDWIDTHNI, bandwidth);
  gSeriesPopups.ChooseDir(dir);
  tk::op::Click(p, BATCH_LOAD);
  return p;
}

SeriesStart PrepareSeries(int kind, const std::string& dir) {
  if (kind == 0) return {OpenBatchSeries(505.0, "1M", "1 MHz", dir), BATCH_OK, 20};
  if (kind == 1) {
    window_driver::SetReset("4 M");
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SWIM);
    const int p = gWindow.swimPanel;
    tk::op::SetValue(p, SWIM_LOWFREQUENCY, 100.0);
    tk::op::SetValue(p, SWIM_HIGHFREQUENCY, 5000.0);
    tk::op::SetValue(p, SWIM_NODES, 1);
    int batch = 0;
    tk::GetCtrlVal(p, SWIM_BATCH, &batch);
    if (!batch) tk::op::Toggle(p, SWIM_BATCH);
    tk::op::SetValue(p, SWIM_NODESMAX, 4);
    gSeriesPopups.SaveFile(dir + "/swim.swf");
    return {p, SWIM_OK, 4};
  }
  window_driver::SetReset("1M");
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_HADAMARD);
  const int p = gWindow.hadamardPanel;
  for (double kHz : {500.0, 1000.0, 1500.0, 2000.0, 2500.0}) {
    tk::op::SetValue(p, HADAMARD_FREQVAL, kHz);
    tk::op::Click(p, HADAMARD_ADDTOLIST);
  }
  gSeriesPopups.SaveFile(dir + "/had.swf");
  return {p, HADAMARD_DO, 7};
}

void BM_Series(benchmark::State& state) {
  tk::SetPopups(&gSeriesPopups);
  double seconds = 0.0;
  int written = 0;
  for (auto _ : state) {
    DesignAtLargestSize();
    Process(false, false);
    gWorkspace.waveformUnsaved = 0;
    QTemporaryDir dir;
    const int p = OpenBatchSeries(525.0, "***64M", "10 MHz", dir.path().toStdString());
    synth::SetSwfWriteObserver([](const std::string& path, bool /*ok*/) {
      static std::string before;
      if (!before.empty()) std::remove(before.c_str());
      before = path;
    });
    QCoreApplication::processEvents();
    const Clock::time_point start = Clock::now();
    tk::op::Click(p, BATCH_OK);
    seconds = SecondsSince(start);
    synth::SetSwfWriteObserver(nullptr);
    written = static_cast<int>(QDir(dir.path()).entryList(QDir::Files).size());
  }
  Report(state, seconds);
  state.counters["files_left"] = written;
  window_driver::UseWindowPopups();
}

// The longest gap between two ticks of a 1 ms timer while `act` runs: every tick comes from inside
// it, so this is the longest the window's loop went without handling an event.
double LongestStallS(const std::function<void()>& act) {
  double longestS = 0.0;
  Clock::time_point last = Clock::now();
  const auto tick = [&] {
    const Clock::time_point now = Clock::now();
    longestS = std::max(longestS, std::chrono::duration<double>(now - last).count());
    last = now;
  };
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, tick);
  timer.start(1);
  act();
  tick();
  timer.stop();
  return longestS;
}

void BM_SeriesStall(benchmark::State& state) {
  tk::SetPopups(&gSeriesPopups);
  double longestS = 0.0;
  double seconds = 0.0;
  int files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    const SeriesStart start =
        PrepareSeries(static_cast<int>(state.range(0)), dir.path().toStdString());
    files = start.files;
    QCoreApplication::processEvents();
    state.ResumeTiming();
    const Clock::time_point begun = Clock::now();
    longestS = LongestStallS([&] { tk::op::Click(start.panel, start.ok); });
    seconds = SecondsSince(begun);
  }
  state.counters["max_stall_ms"] = 1000.0 * longestS;
  state.counters["files_per_s"] = files / seconds;
  state.counters["threads"] = core::HardwareThreads();
  window_driver::UseWindowPopups();
}

// One design command on the largest design, from the operator's click to the end of its handler
// (the redraw and the status bar included).
void BM_DesignStall(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  double longestS = 0.0;
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    if (kind == 0) {
      window_driver::SetReset("1M");
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
      tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, "***64M");
    } else {
      DesignAtLargestSize();
      if (kind == 1) {
        tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
        tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, 0.0);
        tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, 10000.0);
        tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_AMP, 50.0);
      } else if (kind == 2) {
        tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SMOOTH);
      }
    }
    QTemporaryDir dir;
    if (kind == 4) {
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHES);
      const std::string path = dir.filePath("notches.txt").toStdString();
      std::ofstream list(path);
      for (int i = 0; i < 1000; ++i)
        list << 9.0 * i << " - " << 9.0 * i + 4000.0 << " - " << (i % 2 ? 20 : 80) << "\n";
      gSeriesPopups.OpenFile(path);
      tk::SetPopups(&gSeriesPopups);
    }
    QCoreApplication::processEvents();
    state.ResumeTiming();
    const Clock::time_point begun = Clock::now();
    longestS = LongestStallS([&] {
      if (kind == 4) tk::op::Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
      if (kind == 0) tk::op::Click(gWindow.setResetPanel, SRESET_OK);
      if (kind == 1) tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
      if (kind == 2) tk::op::Click(gWindow.smoothPanel, SMOOTH_OK);
      if (kind == 3) tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_UNDO);
    });
    seconds = SecondsSince(begun);
    window_driver::UseWindowPopups();
  }
  state.counters["max_stall_ms"] = 1000.0 * longestS;
  state.counters["seconds"] = seconds;
  state.counters["threads"] = core::HardwareThreads();
}

BENCHMARK(BM_Process)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ActualOutput)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Profile)
    ->ArgName("output_shown")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DesignStall)
    ->ArgName("kind")
    ->DenseRange(0, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Before Exit, which takes the window away.
BENCHMARK(BM_SeriesStall)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Series)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Exit)
    ->ArgName("designed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return window_driver::RunBenchmarks(argc, argv); }
