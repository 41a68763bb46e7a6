// How long the window stops answering during its longest work, at its largest design: the real
// Qt view (offscreen) driven through its handlers as an operator drives it.
//   SetReset   Set/Reset OK at 64M data points (NI, 10 MHz), from a small design
//   Process    Process OK of a 64M design (0 ... 10000 kHz at 100 %, 4000 ... 4500 kHz at 0 %,
//              flat top) with "Display Swift Waveform", up to the popup on the screen
//   Profile    "Excitation Profile" of that waveform, up to its popup on the screen
// A 1 ms timer runs on the user-interface thread from the press to the end of the work and
// the repaints after it; the longest gap between its ticks is the longest time the window
// could not paint or take a click: the user counter max_stall_ms (the goal is under 50 ms).
// Each popup is left on the screen for 100 ms before it is closed, so that its building and
// first drawing are inside the measured time; the measurement ends 200 ms after the handler
// has returned. Gaps over 20 ms are listed on stderr with the time they began. Counters:
// max_stall_ms, stall_at_s (when the longest gap began, from the press), seconds (the press to
// the handler's return), threads (the hardware threads the process may use).
// Each benchmark runs once; run one per process (--benchmark_filter) for figures of its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/parallel.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/toolkit/operator.h"
#include "ui/veldran.h"
#include "window_driver.h"

namespace {

// Ticks of a 1 ms timer on this thread; the gaps between them are the loop's stalls.
class StallMeter {
 public:
  void Start() {
    ticks_.clear();
    clock_.start();
    ticks_.push_back(0);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout,
                     [this] { ticks_.push_back(clock_.nsecsElapsed()); });
    timer_.start(1);
  }
  void Stop() {
    timer_.stop();
    timer_.disconnect();
    ticks_.push_back(clock_.nsecsElapsed());
  }
  double ElapsedS() const { return clock_.nsecsElapsed() * 1e-9; }

  struct Gap {
    double atS = 0.0, ms = 0.0;
  };
  Gap Longest() const {
    Gap longest;
    for (std::size_t i = 1; i < ticks_.size(); ++i) {
      const double ms = (ticks_[i] - ticks_[i - 1]) * 1e-6;
      if (ms > longest.ms) longest = {ticks_[i - 1] * 1e-9, ms};
    }
    return longest;
  }
  void PrintGapsOver(double ms, const char* what) const {
    for (std::size_t i = 1; i < ticks_.size(); ++i) {
      const double gap = (ticks_[i] - ticks_[i - 1]) * 1e-6;
      if (gap > ms)
        std::fprintf(stderr, "%s: %.1f ms from %.3f s\n", what, gap, ticks_[i - 1] * 1e-9);
    }
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  std::vector<qint64> ticks_;
};

// The loop goes on for `ms` (paints, the meter's ticks).
void RunLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The next modal dialog is closed 100 ms after it is on the screen.
void CloseNextPopupAfterShown() {
  QTimer::singleShot(1, [] {
    if (QWidget* modal = QApplication::activeModalWidget())
      QTimer::singleShot(100, modal, &QWidget::close);
    else
      CloseNextPopupAfterShown();
  });
}

// The press and what follows it, measured.
template <class Press>
void Measure(benchmark::State& state, const char* what, Press press) {
  StallMeter meter;
  // For profiles (perf record -k CLOCK_MONOTONIC): where the press is on the profile's clock.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "%s: pressed at CLOCK_MONOTONIC %.6f s\n", what,
               now.tv_sec + now.tv_nsec * 1e-9);
  meter.Start();
  press();
  const double seconds = meter.ElapsedS();
  RunLoopFor(200);
  meter.Stop();
  meter.PrintGapsOver(20.0, what);
  const StallMeter::Gap longest = meter.Longest();
  state.counters["max_stall_ms"] = longest.ms;
  state.counters["stall_at_s"] = longest.atS;
  state.counters["seconds"] = seconds;
  state.counters["threads"] = core::HardwareThreads();
}

void BM_SetReset(benchmark::State& state) {
  for (auto _ : state) {
    window_driver::SetReset("1K");
    Workspace& w = gWorkspace;
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
    tk::op::SelectItem(gWindow.setResetPanel, SRESET_DATAPNI, "***64M");
    Measure(state, "SetReset", [&] { tk::op::Click(gWindow.setResetPanel, SRESET_OK); });
    if (w.numPoints != 33554432) state.SkipWithError("Set/Reset did not make 33554432 bins");
  }
}

void BM_Process(benchmark::State& state) {
  for (auto _ : state) {
    window_driver::DesignAtLargestSize();
    window_driver::OpenProcess(true, false);
    CloseNextPopupAfterShown();
    Measure(state, "Process", [] { tk::op::Click(gWindow.processPanel, PROCESS_OK); });
    if (gWorkspace.numPoints != 67108864) state.SkipWithError("Process made no 64M waveform");
  }
}

void BM_Profile(benchmark::State& state) {
  for (auto _ : state) {
    window_driver::DesignAtLargestSize();
    window_driver::OpenProcess(false, false);
    tk::op::Click(gWindow.processPanel, PROCESS_OK);
    RunLoopFor(200);
    CloseNextPopupAfterShown();
    Measure(state, "Profile", [] { tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_PROFILE); });
  }
}

BENCHMARK(BM_SetReset)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Process)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Profile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return window_driver::RunBenchmarks(argc, argv); }
