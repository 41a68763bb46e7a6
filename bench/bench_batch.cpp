// A 100-member batch notch series at "512K" (50 MHz, 200 to 225 m/z in steps of 0.25, notch
// 0.5, eject 10, smoothing 3), through BatchSWIFT on a headless application: members made one
// after another on one thread, and side by side on all hardware threads. Reports members per
// second and where the work goes: member spectra, synthesis, coding and writing (coding is timed
// on its own on the last member and taken off the write time), with the thread counts used.
//
// BM_BatchNotchPeak: the same 100 centres at 1M and at 64M samples on 1, 4 and all threads, and
// the peak memory (VmHWM, set back before each) against the memory held before the series, with
// the members the series made at once (a member alone runs its passes on all the threads).
// Each 64M series writes 12.8 GB (a file at a time is
// removed as the next is written, so no more than a few files stay on the disk) and takes some
// minutes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/stopwatch.h"
#include "process_memory.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "synth/batch_notch.h"
#include "synth/parallel.h"
#include "synth/swf_file.h"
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
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &w.coeffA);
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, &w.coeffB);
}

// Seconds to code one member on one thread, the mean of ten codings.
double CodingSeconds(std::span<const double> waveform) {
  std::vector<int16_t> codes(waveform.size());
  synth::CodeNI(waveform, codes, 1);  // pages touched before timing
  const core::Clock::time_point start = core::Clock::now();
  for (int repeat = 0; repeat < 10; ++repeat) synth::CodeNI(waveform, codes, 1);
  return core::SecondsSince(start) / 10;
}

// The application started and the batch panel set for the 100 centres at `samples` data points
// into a fresh directory named after `name`; returns the directory.
std::filesystem::path PrepareBatch(int samples, const std::string& name) {
  StartApplication();
  const int panel = gWindow.batchPanel;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  tk::SetCtrlVal(panel, BATCH_INITMZ, 200.0);
  tk::SetCtrlVal(panel, BATCH_FINALMZ, 225.0);
  tk::SetCtrlVal(panel, BATCH_STEP, 0.25);
  tk::SetCtrlVal(panel, BATCH_DATAPNI, samples);
  tk::SetCtrlVal(panel, BATCH_DIRECTORY, dir.string());
  return dir;
}

// Arg: threads (0 = all hardware threads).
void BM_BatchNotch(benchmark::State& state) {
  const std::filesystem::path dir = PrepareBatch(524288, "bench_batch_");
  const int panel = gWindow.batchPanel;

  synth::SeriesOutcome sum;
  double codeS = 0.0;
  int runs = 0;
  for (auto _ : state) {
    synth::SeriesOutcome report;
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

// Args: log2 of the samples, threads (0 = all hardware threads).
void BM_BatchNotchPeak(benchmark::State& state) {
  const std::filesystem::path dir =
      PrepareBatch(1 << static_cast<int>(state.range(0)), "bench_batch_peak_");
  const int panel = gWindow.batchPanel;
  // The files of 64M members would fill the disk: each is removed once the next is written.
  synth::SetSwfWriteObserver([](const std::string& path, bool /*ok*/) {
    static std::string before;
    if (!before.empty()) std::filesystem::remove(before);
    before = path;
  });
  synth::SeriesOutcome report;
  double heldMiB = 0.0;
  for (auto _ : state) {
    heldMiB = MemoryMiB("VmRSS:");
    if (!ResetPeakMemory()) state.SkipWithError("the peak memory cannot be set back");
    BatchSWIFTWithThreads(panel, static_cast<int>(state.range(1)), &report);
    if (report.written != 100) state.SkipWithError("the batch did not write its 100 files");
  }
  synth::SetSwfWriteObserver(nullptr);
  std::filesystem::remove_all(dir);
  state.counters["peak_MiB"] = MemoryMiB("VmHWM:");
  state.counters["before_MiB"] = heldMiB;
  state.counters["seconds"] = report.wallS;
  state.counters["members_at_once"] = report.workers == 0 ? 1 : report.workers;
  state.counters["threads"] =
      state.range(1) == 0 ? synth::HardwareThreads() : static_cast<int>(state.range(1));
}

BENCHMARK(BM_BatchNotchPeak)
    ->ArgNames({"log2_samples", "threads"})
    ->ArgsProduct({{20, 26}, {1, 4, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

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
