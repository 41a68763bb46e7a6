// A 100-member batch notch series at "512K" (50 MHz, 200 to 225 m/z in steps of 0.25, notch
// 0.5, eject 10, smoothing 3), through BatchSWIFT on a headless application: members made one
// after another on one thread, and side by side on all hardware threads. Reports members per
// second and where the work goes: member spectra, synthesis, coding and writing (coding is timed
// on its own on the last member and taken off the write time), with the thread counts used.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/stopwatch.h"
#include "core/workspace.h"
#include "synth/batch_notch.h"
#include "synth/parallel.h"
#include "synth/swift_kernels.h"
#include "app/handlers.h"
#include "ui/shell.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

tk::ScriptedPopups gPopups;

void StartApplication() {
  StartHeadlessApplication(&gPopups);
  Workspace& w = gWorkspace;
  tk::GetCtrlVal(w.calibPanel, CALIB_ACOEF, &w.coeffA);
  tk::GetCtrlVal(w.calibPanel, CALIB_BCOEF, &w.coeffB);
}

// Seconds to code one member on one thread, the mean of ten codings.
double CodingSeconds(std::span<const double> waveform) {
  std::vector<int16_t> codes(waveform.size());
  synth::CodeNI(waveform, codes, 1);  // pages touched before timing
  const core::Clock::time_point start = core::Clock::now();
  for (int repeat = 0; repeat < 10; ++repeat) synth::CodeNI(waveform, codes, 1);
  return core::SecondsSince(start) / 10;
}

// Arg: threads (0 = all hardware threads).
void BM_BatchNotch(benchmark::State& state) {
  StartApplication();
  const int panel = gWorkspace.batchPanel;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_batch_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  tk::SetCtrlVal(panel, BATCH_INITMZ, 200.0);
  tk::SetCtrlVal(panel, BATCH_FINALMZ, 225.0);
  tk::SetCtrlVal(panel, BATCH_STEP, 0.25);
  tk::SetCtrlVal(panel, BATCH_DATAPNI, 524288);
  tk::SetCtrlVal(panel, BATCH_DIRECTORY, dir.string());

  BatchReport sum;
  double codeS = 0.0;
  int runs = 0;
  for (auto _ : state) {
    BatchReport report;
    BatchSWIFTWithThreads(panel, static_cast<int>(state.range(0)), &report);
    if (report.written != 100) {
      state.SkipWithError("the batch did not write its 100 files");
      break;
    }
    sum.wallS += report.wallS;
    sum.designS += report.designS;
    sum.synthS += report.synthS;
    sum.writeS += report.writeS;
    sum.waitS += report.waitS;
    sum.workers = report.workers;
    codeS += CodingSeconds(gWorkspace.waveform) * report.made;
    ++runs;
  }
  std::filesystem::remove_all(dir);
  if (runs == 0) return;
  const double work = sum.designS + sum.synthS + sum.writeS;
  state.counters["members_per_s"] = 100.0 * runs / sum.wallS;
  state.counters["synth_share"] = sum.synthS / work;
  state.counters["code_share"] = codeS / work;
  state.counters["write_share"] = (sum.writeS - codeS) / work;
  state.counters["spectrum_share"] = sum.designS / work;
  state.counters["ui_wait_share"] = sum.waitS / sum.wallS;
  state.counters["synth_ms_per_member"] = 1000.0 * sum.synthS / (100.0 * runs);
  // Members are made on the calling thread when there are no workers.
  state.counters["synthesis_threads"] = sum.workers == 0 ? 1 : sum.workers;
  state.counters["hardware_threads"] = synth::HardwareThreads();
}

BENCHMARK(BM_BatchNotch)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
