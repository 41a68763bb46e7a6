#include "synth/series_runner.h"

#include "synth/fft.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/stopwatch.h"
#include "synth/parallel.h"
#include "synth/swf_file.h"

namespace synth {
namespace {

using core::Clock;
using core::SecondsSince;

// MemAvailable counts the page cache the kernel can drop; a series that has just written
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

// One member, held until it is written. Its spectrum is made in the array of the thread that
// makes it.
struct Member {
  int index = -1;
  core::BigArray waveform;  // 2 * bins samples, when status is a synthesis
  SynthStatus status = SynthStatus::kOk;
  bool haveArrays = false;    // its spectrum and waveform could be had
  bool spectrumMade = false;  // and the series' maker made its spectrum
  double designS = 0.0;
  double synthS = 0.0;
  bool Synthesized() const {
    return spectrumMade && (status == SynthStatus::kOk || status == SynthStatus::kEmptySpectrum ||
                            status == SynthStatus::kBadSpectrum);
  }
};

std::string MemberFailure(const Member& m) {
  if (!m.haveArrays) return "not enough memory to synthesize the member";
  if (!m.spectrumMade) return "its spectrum could not be made (not enough memory)";
  return m.status == SynthStatus::kFftFailed
             ? "the Fourier transform could not be set up (not enough memory?)"
             : "not enough memory to synthesize the member";
}

// Members synthesized ahead on worker threads, at most workers + 1 of them held at a time: a
// worker takes the next index once its slot has been released. The writer takes them in order
// and gives each back; stopping lets the workers finish the member in hand and joins them (the
// members made ahead of a stop are dropped). Without workers the one slot is made when the
// writer asks for it and keeps the last member made until the next is.
struct Pipeline {
  Pipeline() = default;
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  ~Pipeline() { Stop(); }

  const SeriesJob* job = nullptr;
  int passThreads = 1;
  std::vector<Member> slots;
  std::vector<core::BigArray> spectra;  // one per worker (one for the writer without workers)
  std::vector<int> spectrumOf;          // per spectrum: the member it holds, -1: none
  std::vector<int> ready;               // per slot: the member it holds, -1 while free or made
  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable changed;
  int next = 0;      // next index a worker takes
  int released = 0;  // indices below this have been given back
  bool stop = false;

  void Make(int i, Member& m, std::size_t spectrum);
  void Work(std::size_t worker);
  Member& Wait(int i);
  void Release(int i);
  void Stop();
};

// A member's spectrum and waveform at their sizes (kept when they have them already); false
// when the memory cannot be had.
bool SizeArrays(core::BigArray& spectrum, core::BigArray& waveform, std::size_t bins) noexcept {
  try {
    spectrum.resize(bins);
    waveform.resize(2 * bins);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

void Pipeline::Make(int i, Member& m, std::size_t s) {
  m.index = i;
  m.haveArrays = m.spectrumMade = false;
  m.designS = m.synthS = 0.0;
  m.status = SynthStatus::kOutOfMemory;
  spectrumOf[s] = -1;
  core::BigArray& spectrum = spectra[s];
  if (!SizeArrays(spectrum, m.waveform, job->bins)) return;
  m.haveArrays = true;
  Clock::time_point start = Clock::now();
  std::fill(spectrum.begin(), spectrum.end(), 0.0);
  m.spectrumMade = job->spectrum(i, spectrum);
  spectrumOf[s] = i;
  m.designS = SecondsSince(start);
  if (!m.spectrumMade) return;
  // A one-thread transform gives the bits of a one-thread run; the element-wise passes give the
  // same bits on any number of threads.
  SynthOptions options;
  options.direction = job->direction;
  options.threads = passThreads;
  options.fftThreads = 1;
  start = Clock::now();
  m.status = SynthesizeWaveform(spectrum, options, m.waveform).status;
  m.synthS = SecondsSince(start);
}

void Pipeline::Work(std::size_t worker) {
  const int window = static_cast<int>(slots.size());
  for (;;) {
    int index = 0;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return stop || next >= job->count || next < released + window; });
      if (stop || next >= job->count) return;
      index = next++;
    }
    Make(index, slots[static_cast<std::size_t>(index % window)], worker);
    {
      std::lock_guard<std::mutex> lock(mutex);
      ready[static_cast<std::size_t>(index % window)] = index;
    }
    changed.notify_all();
  }
}

Member& Pipeline::Wait(int i) {
  const std::size_t slot = static_cast<std::size_t>(i) % slots.size();
  if (workers.empty()) {
    Make(i, slots[slot], 0);
    return slots[slot];
  }
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [&] { return ready[slot] == i; });
  return slots[slot];
}

void Pipeline::Release(int i) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    ready[static_cast<std::size_t>(i) % slots.size()] = -1;
    released = i + 1;
  }
  changed.notify_all();
}

void Pipeline::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  changed.notify_all();
  for (std::thread& worker : workers) worker.join();
  workers.clear();
}

// Counts member m's file, or its failure with the first one kept.
void WriteMember(const SeriesJob& job, Member& m, int writeThreads, SeriesOutcome& outcome) {
  const std::string path = job.path(m.index);
  std::string failure;
  if (!m.Synthesized()) {
    failure = MemberFailure(m);
  } else {
    if (m.status != SynthStatus::kOk) ++outcome.emptyMembers;
    const Clock::time_point start = Clock::now();
    const core::Result<SwfWritten> written =
        WriteSwf(path, static_cast<int>(m.waveform.size()), job.bandwidthKHz, job.generator,
                 m.waveform, writeThreads);
    outcome.writeS += SecondsSince(start);
    if (!written) failure = written.why();
  }
  ++outcome.made;
  outcome.designS += m.designS;
  outcome.synthS += m.synthS;
  if (failure.empty()) {
    ++outcome.written;
    return;
  }
  if (outcome.failed++ == 0) {
    outcome.firstFailedPath = path;
    outcome.firstFailure = failure;
  }
}

// The last member's spectrum out of the array that holds it; after a Cancel with workers the
// arrays may hold members made ahead, and it is made again in one of them.
void KeepLastSpectrum(Pipeline& p, LastMember& last) {
  if (last.index < 0 || !last.spectrumMade) return;
  std::size_t s = 0;
  while (s < p.spectra.size() && p.spectrumOf[s] != last.index) ++s;
  if (s == p.spectra.size()) {
    s = 0;
    core::BigArray& spectrum = p.spectra[s];
    if (spectrum.size() != p.job->bins) return;
    std::fill(spectrum.begin(), spectrum.end(), 0.0);
    if (!p.job->spectrum(last.index, spectrum)) return;
  }
  last.spectrum.swap(p.spectra[s]);
}

}  // namespace

double SeriesBudgetBytes(std::size_t bins, double availableBytes) {
  const double oneSynthesis = 24.0 * static_cast<double>(bins);
  return std::min(availableBytes / 2, std::max(kSeriesFloorBytes, 1.5 * oneSynthesis));
}

int PipelineWorkers(int threads, int count, std::size_t bins, double availableBytes) {
  const int wanted = std::min(ResolveThreads(threads), std::max(count, 1));
  if (wanted <= 1) return 0;
  const double perWorker = 24.0 * static_cast<double>(bins);
  const double held = 32.0 * static_cast<double>(bins);  // the extra slot and the last member
  const double budget = SeriesBudgetBytes(bins, availableBytes) - held;
  const double fits = perWorker > 0 ? std::floor(budget / perWorker) : wanted;
  return static_cast<int>(std::clamp(fits, 0.0, static_cast<double>(wanted)));
}

int PipelineWorkers(int threads, int count, std::size_t bins) {
  if (AddressSpaceLimited()) return 0;
  return PipelineWorkers(threads, count, bins, AvailableBytes());
}

SeriesOutcome RunSeries(const SeriesJob& job, const BetweenMembers& between, core::BigArray& reuse,
                        LastMember& last) {
  const Clock::time_point start = Clock::now();
  SeriesOutcome outcome;
  outcome.count = std::max(job.count, 0);
  last = LastMember{};
  const int workers = PipelineWorkers(job.threads, outcome.count, job.bins);
  Pipeline p;
  p.job = &job;
  // With workers each member is made on one thread, the cores kept busy by members side by side;
  // alone, its passes run on all the job's threads.
  p.passThreads = workers > 0 ? 1 : job.threads;
  const std::size_t window = static_cast<std::size_t>(workers + 1);
  p.slots.resize(window);
  p.ready.assign(window, -1);
  p.spectra.resize(static_cast<std::size_t>(std::max(workers, 1)));
  p.spectrumOf.assign(p.spectra.size(), -1);
  const bool reused = workers == 0 && reuse.size() == 2 * job.bins;
  if (reused) p.slots.front().waveform.swap(reuse);
  // The arrays of one member are had before the first file (the arrays kept for a next
  // transform given back when they stand in the way), or the series is refused.
  bool fits = SizeArrays(p.spectra.front(), p.slots.front().waveform, job.bins);
  if (!fits) {
    core::ReleaseKeptArrays();
    fits = SizeArrays(p.spectra.front(), p.slots.front().waveform, job.bins);
  }
  if (!fits) {
    if (reused) reuse.swap(p.slots.front().waveform);
    outcome.refused = "Not enough memory to make members of " + std::to_string(job.bins) +
                      " bins and " + std::to_string(2 * job.bins) + " samples.";
    outcome.wallS = SecondsSince(start);
    return outcome;
  }
  for (int t = 0; t < workers; ++t) {
    try {
      p.workers.emplace_back(&Pipeline::Work, &p, static_cast<std::size_t>(t));
    } catch (const std::system_error&) {
      break;  // the others do the work; with none at all it is done here
    }
  }
  outcome.workers = static_cast<int>(p.workers.size());
  const int writeThreads = p.workers.empty() ? job.threads : 1;
  for (int i = 0; i < outcome.count; ++i) {
    if (between && between(i, outcome.count)) {
      outcome.cancelled = true;
      break;
    }
    const Clock::time_point waiting = Clock::now();
    Member& member = p.Wait(i);
    outcome.waitS += SecondsSince(waiting);
    WriteMember(job, member, writeThreads, outcome);
    last.index = member.index;
    last.synthesized = member.Synthesized();
    last.spectrumMade = member.spectrumMade;
    // With workers the slot gets the storage of the member before, which has the same size;
    // without, the one slot keeps the member until the next is made in it.
    if (!p.workers.empty()) last.waveform.swap(member.waveform);
    p.Release(i);
  }
  const bool withWorkers = !p.workers.empty();
  p.Stop();
  if (!withWorkers) last.waveform.swap(p.slots.front().waveform);
  if (last.index < 0) {
    if (reused) reuse.swap(last.waveform);
    last.waveform = core::BigArray();
  } else if (job.keepLastSpectrum) {
    KeepLastSpectrum(p, last);
  }
  outcome.wallS = SecondsSince(start);
  return outcome;
}

std::string SeriesReportText(const SeriesOutcome& outcome, const std::string& emptyCause) {
  if (!outcome.refused.empty()) return outcome.refused + "\nNo file was written.";
  std::string text;
  if (outcome.failed > 0)
    text = std::to_string(outcome.failed) + " of " + std::to_string(outcome.made) +
           " files could not be written. The first:\n" + outcome.firstFailedPath + "\n" +
           outcome.firstFailure;
  if (outcome.emptyMembers > 0) {
    if (!text.empty()) text += "\n\n";
    text += std::to_string(outcome.emptyMembers) + " of " + std::to_string(outcome.made) +
            " files hold an all-zero waveform: the member's spectrum was empty" +
            (emptyCause.empty() ? "" : " (" + emptyCause + ")") + ".";
  }
  return text;
}

}  // namespace synth
