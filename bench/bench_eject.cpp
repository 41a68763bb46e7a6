// The ejection map against the excitation profile of the same codes: 2^23 and 2^26 samples of
// a design with 10 notches, on all hardware threads. The goals: the map of 2^26 samples under
// 2 s and under 1.5 x the profile's peak memory; of 2^23 under 0.3 s. Peak memory is the rise
// of the process's peak resident size over what it held before the run (the peak is reset
// through /proc/self/clear_refs before each run). map_cpu_s is the CPU time of all threads.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "core/big_arrays.h"
#include "core/stopwatch.h"
#include "design/design_kernels.h"
#include "process_memory.h"
#include "synth/ejection_map.h"
#include "synth/parallel.h"
#include "synth/profile_kernels.h"
#include "synth/swift_kernels.h"

namespace {

constexpr double kBandwidthKHz = 10000.0;

// 100 .. 4100 kHz at 100 %, ten notches of 40 kHz every 400 kHz, smoothed over 3 bins.
std::vector<double> Design(std::size_t bins) {
  std::vector<double> spectrum(bins, 0.0);
  const auto fill = [&](double lowKHz, double highKHz, double amplitude) {
    const auto r =
        design::FrequencyNotchBins(lowKHz, highKHz, kBandwidthKHz, static_cast<int>(bins));
    design::FillBins(spectrum, r->start, r->end, amplitude);
  };
  fill(100.0, 4100.0, 100.0);
  for (int i = 0; i < 10; ++i) fill(300.0 + 400.0 * i, 340.0 + 400.0 * i, 0.0);
  design::SmoothSpectrum(spectrum, 3);
  return spectrum;
}

std::vector<int16_t> Codes(const std::vector<double>& design) {
  std::vector<int16_t> codes(2 * design.size());
  {
    std::vector<double> waveform(2 * design.size());
    synth::SynthOptions options;
    options.threads = 0;
    synth::SynthesizeWaveform(design, options, waveform);
    synth::CodeNI(waveform, codes, 0);
  }
  core::ReleaseKeptArrays();
  return codes;
}

// The process's CPU time, user and system, in seconds: on a shared machine it shows the work
// done better than the wall time does.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Resets the peak resident size to the present one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_EjectionMap(benchmark::State& state) {
  const std::size_t samples = std::size_t{1} << state.range(0);
  const int threads = synth::ResolveThreads(0);
  const std::vector<double> design = Design(samples / 2);
  const std::vector<int16_t> codes = Codes(design);
  double mapS = 0.0, profileS = 0.0, mapCpuS = 0.0, mapMiB = 0.0, profileMiB = 0.0;
  std::size_t ranges = 0, notches = 0;
  int runs = 0;
  for (auto _ : state) {
    core::ReleaseKeptArrays();
    ResetPeak();
    double base = MemoryMiB("VmRSS:");
    auto begin = core::Clock::now();
    {
      synth::ProfileRequest p;
      p.codes = synth::RawCodes(codes);
      p.bandwidthKHz = kBandwidthKHz;
      p.design = design;
      p.threads = 0;
      const synth::ExcitationProfile profile = synth::ProfileOfCodes(p);
      benchmark::DoNotOptimize(profile.levelDb.data());
      profileS += core::SecondsSince(begin);
      profileMiB = MemoryMiB("VmHWM:") - base;
    }
    core::ReleaseKeptArrays();
    ResetPeak();
    base = MemoryMiB("VmRSS:");
    begin = core::Clock::now();
    const double cpuBegin = CpuSeconds();
    synth::EjectionRequest r;
    r.source.codes = synth::RawCodes(codes);
    r.bandwidthKHz = kBandwidthKHz;
    r.design = design;
    r.instrument.amplitudeVpp = 100.0;
    const std::vector<double> ions = {1000.0, 500.0, 200.0};
    r.ionsMz = ions;
    r.threads = 0;
    const synth::EjectionMap m = synth::EjectionMapOf(r);
    mapS += core::SecondsSince(begin);
    mapCpuS += CpuSeconds() - cpuBegin;
    mapMiB = MemoryMiB("VmHWM:") - base;
    if (!m.ok()) {
      state.SkipWithError(m.error.c_str());
      break;
    }
    ranges = m.ranges.size();
    notches = m.notches.size();
    ++runs;
  }
  state.counters["threads"] = threads;
  state.counters["map_s"] = runs ? mapS / runs : 0.0;
  state.counters["map_cpu_s"] = runs ? mapCpuS / runs : 0.0;
  state.counters["profile_s"] = runs ? profileS / runs : 0.0;
  state.counters["map_peak_MiB"] = mapMiB;
  state.counters["profile_peak_MiB"] = profileMiB;
  state.counters["memory_ratio"] = profileMiB > 0 ? mapMiB / profileMiB : 0.0;
  state.counters["ranges"] = static_cast<double>(ranges);
  state.counters["notches"] = static_cast<double>(notches);
}

BENCHMARK(BM_EjectionMap)
    ->Arg(23)
    ->Arg(26)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
