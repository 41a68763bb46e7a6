#include "synth/batch_notch_kernels.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <new>
#include <system_error>

#include "core/stopwatch.h"
#include "synth/parallel.h"

namespace synth {
namespace {

using core::Clock;
using core::SecondsSince;

// Fixed-point with four decimals, locale-free; to_chars rounds the exact binary value as printf
// does. 400 characters hold the digits of any finite double.
std::string FourDecimals(double value) {
  char text[400];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  return std::string(text, end.ptr);
}

// MemAvailable counts the page cache the kernel can drop; a batch that has just written
// hundreds of files would otherwise see little "free" memory.
double AvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  double kib = 0.0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024.0;
  }
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<double>(pages) * pageSize : 0.0;
}

void WorkerLoop(MemberPipeline& p, std::size_t worker) {
  const int window = static_cast<int>(p.slots.size());
  for (;;) {
    int index = 0;
    {
      std::unique_lock<std::mutex> lock(p.mutex);
      p.changed.wait(
          lock, [&] { return p.stop || p.next >= p.job.count || p.next < p.released + window; });
      if (p.stop || p.next >= p.job.count) return;
      index = p.next++;
    }
    Member& member = p.slots[static_cast<std::size_t>(index % window)];
    ComputeMember(p.job, index, member, p.spectra[worker]);
    {
      std::lock_guard<std::mutex> lock(p.mutex);
      p.ready[static_cast<std::size_t>(index % window)] = index;
    }
    p.changed.notify_all();
  }
}

}  // namespace

SeriesCount CountMembers(const NotchSeries& series) {
  const double quotient = std::fabs((series.finalMz - series.initMz) / series.stepMz);
  SeriesCount result;
  if (!std::isfinite(quotient)) {
    result.problem = series.stepMz == 0.0
                         ? "The step size is 0, so the series has no members."
                         : "The initial notch, final notch and step size give no number of "
                           "members.";
    return result;
  }
  const double members = std::ceil(quotient);
  if (members > static_cast<double>(INT_MAX)) {
    result.problem = "The series would have more than " + std::to_string(INT_MAX) +
                     " members; choose a larger step size.";
    return result;
  }
  result.count = static_cast<int>(members);
  if (result.count == 0) {
    result.problem = "The final notch equals the initial notch, so the series has no members.";
  }
  return result;
}

double MemberCentre(const NotchSeries& series, int i) { return series.initMz + i * series.stepMz; }

std::string MemberFileName(double centreMz, double widthMz) {
  return "Mass " + FourDecimals(centreMz) + " Width" + FourDecimals(widthMz) + ".swf";
}

std::string FirstNameClash(const NotchSeries& series, int count) {
  if (!(std::fabs(series.stepMz) < 0.001)) return {};
  std::string before = MemberFileName(MemberCentre(series, 0), series.widthMz);
  for (int i = 1; i < count; ++i) {
    std::string name = MemberFileName(MemberCentre(series, i), series.widthMz);
    if (name == before)
      return "Members " + std::to_string(i) + " and " + std::to_string(i + 1) +
             " would both be written as \"" + name +
             "\": file names keep four decimals of the m/z.";
    before.swap(name);
  }
  return {};
}

design::SmoothStatus MakeMemberSpectrum(const NotchSeries& series, const MemberDesign& d,
                                        double centreMz, std::span<double> spectrum) {
  const double notchLow = centreMz - series.widthMz / 2;
  const double notchHigh = centreMz + series.widthMz / 2;
  const double ejectLow = centreMz - series.ejectMz / 2;
  const double ejectHigh = centreMz + series.ejectMz / 2;
  std::fill(spectrum.begin(), spectrum.end(), 0.0);
  const double bounds[2][2] = {{ejectLow, notchLow}, {notchHigh, ejectHigh}};
  for (const auto& [low, high] : bounds) {
    const std::optional<design::BinRange> range =
        design::MzNotchBins(low, high, d.coeffA, d.coeffB, d.bandwidthKHz, d.bins);
    if (range) design::FillBins(spectrum, range->start, range->end, 100.0);
  }
  return d.smooth ? design::SmoothSpectrum(spectrum, d.smoothWindow) : design::SmoothStatus::kDone;
}

void ComputeMember(const MemberJob& job, int i, Member& m, core::BigArray& spectrum) {
  m.index = i;
  m.spectrumMade = false;
  m.designS = 0.0;
  m.synthS = 0.0;
  const std::size_t bins = static_cast<std::size_t>(job.design.bins);
  try {
    spectrum.resize(bins);
    m.waveform.resize(2 * bins);
  } catch (const std::bad_alloc&) {
    m.status = SynthStatus::kOutOfMemory;
    return;
  } catch (const std::length_error&) {
    m.status = SynthStatus::kOutOfMemory;
    return;
  }
  Clock::time_point start = Clock::now();
  MakeMemberSpectrum(job.series, job.design, MemberCentre(job.series, i), spectrum);
  m.spectrumMade = true;
  m.designS = SecondsSince(start);

  // A one-thread transform gives the bits of a one-thread run; the element-wise passes give the
  // same bits on any number of threads.
  SynthOptions options;
  options.direction = job.direction;
  options.threads = job.passThreads;
  options.fftThreads = 1;
  start = Clock::now();
  m.status = SynthesizeWaveform(spectrum, options, m.waveform).status;
  m.synthS = SecondsSince(start);
}

double SeriesBudgetBytes(int bins, double availableBytes) {
  const double oneSynthesis = 24.0 * std::max(bins, 0);
  return std::min(availableBytes / 2, std::max(kSeriesFloorBytes, 1.5 * oneSynthesis));
}

int PipelineWorkers(int threads, int count, int bins, double availableBytes) {
  const int wanted = std::min(ResolveThreads(threads), std::max(count, 1));
  if (wanted <= 1) return 0;
  const double perWorker = 24.0 * bins;
  const double held = 32.0 * bins;  // the extra slot and the caller's last member
  const double budget = SeriesBudgetBytes(bins, availableBytes) - held;
  const double fits = perWorker > 0 ? std::floor(budget / perWorker) : wanted;
  return static_cast<int>(std::clamp(fits, 0.0, static_cast<double>(wanted)));
}

int PipelineWorkers(int threads, int count, int bins) {
  return PipelineWorkers(threads, count, bins, AvailableBytes());
}

MemberPipeline::~MemberPipeline() { StopMembers(*this); }

void StartMembers(MemberPipeline& p, const MemberJob& job, int workers) {
  p.job = job;
  p.next = 0;
  p.released = 0;
  p.stop = false;
  const std::size_t window = static_cast<std::size_t>(std::max(workers, 0) + 1);
  p.slots.assign(window, Member{});
  p.ready.assign(window, -1);
  p.spectra.clear();
  p.spectra.resize(static_cast<std::size_t>(std::max(workers, 1)));
  // With workers each member is made on one thread, the cores kept busy by members side by side.
  if (workers > 0) p.job.passThreads = 1;
  for (int t = 0; t < workers; ++t) {
    try {
      p.workers.emplace_back(WorkerLoop, std::ref(p), static_cast<std::size_t>(t));
    } catch (const std::system_error&) {
      break;
    }
  }
}

Member& WaitForMember(MemberPipeline& p, int i) {
  const std::size_t slot = static_cast<std::size_t>(i) % p.slots.size();
  if (p.workers.empty()) {
    p.next = i + 1;
    ComputeMember(p.job, i, p.slots[slot], p.spectra.front());
    return p.slots[slot];
  }
  std::unique_lock<std::mutex> lock(p.mutex);
  p.changed.wait(lock, [&] { return p.ready[slot] == i; });
  return p.slots[slot];
}

void ReleaseMember(MemberPipeline& p, int i) {
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.ready[static_cast<std::size_t>(i) % p.slots.size()] = -1;
    p.released = i + 1;
  }
  p.changed.notify_all();
}

void StopMembers(MemberPipeline& p) {
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.stop = true;
  }
  p.changed.notify_all();
  for (std::thread& worker : p.workers) worker.join();
  p.workers.clear();
}

}  // namespace synth
