// The main graph at the largest spectrum (33554432 bins): MakeGraph of the
// spectrum into the real graph window (axis array, plot, pyramid, first
// drawing), building the min/max pyramid alone, sampling a view for a
// 1600-pixel graph, and one offscreen replot of the window (range change,
// re-sampling and drawing) at full view and zoomed in. All on one thread but the pyramid,
// which is built on one thread and on every hardware thread (argument 0).
//
// Peak memory (VmHWM) is printed at the start, once the spectrum exists, and
// after MakeGraph has drawn it: the difference is the plot's x and y arrays
// plus what the view keeps beyond them.
#include <benchmark/benchmark.h>

#include "process_memory.h"

#include <qcustomplot.h>

#include <QApplication>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/parallel.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/graph.h"
#include "ui/qt/panel_window.h"
#include "ui/qt/qt_view.h"
#include "ui/toolkit/plot_sampler.h"
#include "ui/toolkit/toolkit.h"
#include "app/handlers.h"
#include "ui/veldran.h"

namespace {

constexpr int kBins = 33554432;
constexpr double kBandKHz = 10000.0;
constexpr int kWidthPx = 1600;

int gPanel = 0;

void PrintMemory(const char* when) {
  std::printf("%-34s VmHWM %8.1f MiB  VmRSS %8.1f MiB\n", when, MemoryMiB("VmHWM:"),
              MemoryMiB("VmRSS:"));
}

// A designed spectrum: a notch pattern with edges, the shape the graph shows most.
template <class Vector>
void MakeSpectrum(Vector* y) {
  y->resize(kBins);
  for (int i = 0; i < kBins; ++i) (*y)[i] = ((i >> 18) % 3 == 0) ? 0.0 : 100.0 - (i % 4096) * 1e-3;
}

tk::Plot ThePlot() { return tk::GetPlots(gPanel, SWIFT_WAVEFORM).front(); }

// Replaces the spectrum plot, as every design operation does when it is done.
void BM_MakeGraph(benchmark::State& state) {
  const Workspace& w = gWorkspace;
  for (auto _ : state) MakeGraph(w.spectrum.data(), w.numPoints, kSpectrumPlot);
  state.counters["points"] = kBins;
}

void BM_BuildPyramid(benchmark::State& state) {
  const tk::Plot plot = ThePlot();
  const int threads = core::ResolveThreads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tk::MinMaxPyramid pyramid = tk::BuildMinMaxPyramid(plot.Y(), threads);
    benchmark::DoNotOptimize(pyramid.levels.data());
  }
  state.counters["points"] = kBins;
  state.counters["threads"] = threads;
}

void BM_SampleView(benchmark::State& state) {
  const tk::Plot plot = ThePlot();
  static const tk::MinMaxPyramid pyramid = tk::BuildMinMaxPyramid(plot.Y());
  const double span = kBandKHz * state.range(0) / 1000.0;  // permille of the band
  const double lo = (kBandKHz - span) / 2;
  tk::SampledLine line;
  for (auto _ : state) {
    tk::SampleLine(plot.x, plot.Y(), pyramid, lo, lo + span, kWidthPx, &line);
    benchmark::DoNotOptimize(line.x.data());
  }
  state.counters["points_out"] = static_cast<double>(line.x.size());
}

// A range change on the real window: the view re-samples and QCustomPlot
// draws into its buffer (what a zoom command costs the operator).
void BM_Replot(benchmark::State& state) {
  const double span = kBandKHz * state.range(0) / 1000.0;
  const double lo = (kBandKHz - span) / 2;
  for (auto _ : state) {
    tk::SetAxisRange(gPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, lo, lo + span, tk::VAL_NO_CHANGE, 0,
                     0);
  }
  if (auto* view = dynamic_cast<qtview::QtView*>(tk::GetView())) {
    auto* plot = dynamic_cast<QCustomPlot*>(view->Window(gPanel)->ControlWidget(SWIFT_WAVEFORM));
    state.counters["points_drawn"] = plot->graph(0)->dataCount();
    state.counters["plot_width_px"] = plot->axisRect()->width();
  }
}

BENCHMARK(BM_MakeGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPyramid)->Arg(1)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleView)->Arg(1000)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Replot)->Arg(1000)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qtview::QtView view;
  tk::SetView(&view);
  RegisterAllHandlers();
  gPanel = tk::LoadPanel(0, kPanelFile, SWIFT);
  tk::DisplayPanel(gPanel);
  view.Window(gPanel)->resize(kWidthPx + 100, 900);
  QCoreApplication::processEvents();
  PrintMemory("start:");

  Workspace& w = gWorkspace;
  gWindow.swiftPanel = gPanel;
  w.bandwidthKHz = kBandKHz;
  w.numPoints = kBins;
  MakeSpectrum(&w.spectrum);
  w.spectrumAllocated = 1;
  PrintMemory("spectrum made:");
  tk::SetCtrlAttribute(gPanel, SWIFT_WAVEFORM, tk::Attr::Dimmed, 0);
  tk::SetAxisRange(gPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 0, kBandKHz, tk::VAL_MANUAL, 0, 100);
  MakeGraph(w.spectrum.data(), w.numPoints, kSpectrumPlot);
  QCoreApplication::processEvents();
  PrintMemory("MakeGraph drawn:");
  std::printf("spectrum %.1f MiB; plot x and y %.1f MiB\n", double(ArrayBytes(kBins)) / (1 << 20),
              2.0 * ArrayBytes(kBins) / (1 << 20));

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintMemory("end:");
  tk::SetView(nullptr);
  return 0;
}
