#include "synth/fft.h"

#include <fftw3.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "core/big_arrays.h"
#include "synth/parallel.h"

namespace synth {
namespace {

// Guards every FFTW planner call and FFTW's global thread settings.
std::mutex gPlannerMutex;
bool gThreadsReady = false;

// Every plan is made with these flags. FFTW_ESTIMATE: planning in
// milliseconds, never by timing. FFTW_NO_BUFFERING: the buffered solvers plan
// their inner transform on a scratch buffer FFTW allocates while planning,
// and whether its SIMD codelets apply depends on where that buffer happens to
// land; the same transform was then computed by different code from one call
// to the next (and rounded differently), so the window and the command line
// could write different bytes for one design. Without buffering every plan
// is a function of size, layout and thread count alone, at no measured cost
// (2^19 to 2^26, 1 and 16 threads).
constexpr unsigned kPlanFlags = FFTW_ESTIMATE | FFTW_NO_BUFFERING;

// FFTW's own threads never report a thread that could not be created: its
// loop then waits forever for a worker that does not exist (seen under
// `prlimit --nproc=1` and narrow address-space limits). Its loops are run
// on the program's pool instead (core::RunTasks), where a thread that cannot
// be had only leaves its jobs to the caller; and a transform's loops then
// cost a wake-up each, not a thread start. Jobs are independent, so where
// each runs does not change a bit.
// FFTW's C frames cannot pass an exception on: when the pool cannot take the request (no memory
// for its queue), which happens before any job runs, the jobs run here, one after the other.
void RunFftwJobs(void* (*work)(char*), char* jobData, std::size_t jobBytes, int jobs,
                 void* /*data*/) noexcept {
  if (jobs <= 0) return;
  try {
    core::RunTasks(static_cast<std::size_t>(jobs), jobs,
                   [work, jobData, jobBytes](std::size_t j) { work(jobData + jobBytes * j); });
  } catch (const std::bad_alloc&) {
    for (int j = 0; j < jobs; ++j) work(jobData + jobBytes * static_cast<std::size_t>(j));
  }
}

// FFTW ends the process (an assertion in its allocator) when one of the planner's own
// allocations fails, and offers no way to make it fail softly. So before a plan is made the
// address space it will take is asked for and given back at once: ESTIMATE plans of 2^10 to 2^25
// values on 1 to 16 threads took at most 5.3 MB while planning (measured under RLIMIT_AS), so
// 16 MiB leaves room, with `spare` bytes more for what other threads take meanwhile. Caller
// holds gPlannerMutex; false when there is not that much to be had.
constexpr std::size_t kPlannerRoomBytes = std::size_t{16} << 20;
bool PlannerHasRoom(std::size_t spare = 0) {
  void* room = std::malloc(kPlannerRoomBytes + spare);
  if (room == nullptr) return false;
  asm volatile("" : : "r"(room) : "memory");  // the compiler may not drop the pair
  std::free(room);
  return true;
}

// Caller holds gPlannerMutex. Plans are also built from earlier plans'
// pieces that the planner remembers; forgetting first keeps a plan
// independent of what the process did before.
void PreparePlanner(int threads) {
  if (!gThreadsReady) {
    gThreadsReady = fftw_init_threads() != 0;
    if (gThreadsReady) fftw_threads_set_callback(&RunFftwJobs, nullptr);
  }
  if (gThreadsReady) fftw_plan_with_nthreads(threads);
  fftw_forget_wisdom();
}

// A transform of `count` complex values on at most one thread per 2^16 of them: below that the
// threads' hand-overs cost more than their share of the work, and on a loaded machine a thread
// that waits for the slowest of sixteen waits longest (2^18 values: 9-30 ms on 16 threads against
// 4-9 ms on 4). The thread count changes no bit of the result (checked from 2^9 to 2^22).
int FftThreadsFor(std::size_t count, int threads) {
  if (AddressSpaceLimited()) return 1;
  int most = 1;
  while (most < FftThreads(threads) && (count >> 16) >= static_cast<std::size_t>(2 * most))
    most *= 2;
  return most;
}

void DestroyPlan(fftw_plan plan) {
  std::lock_guard<std::mutex> lock(gPlannerMutex);
  fftw_destroy_plan(plan);
}

}  // namespace

// Powers of two only: with 12, 14 or 15 threads ESTIMATE planning at 2^26
// took 3-4 s, with 8 or 16 milliseconds (FFTW 3.3.10 here). One thread short of a
// power of two (3, 7, 15 hardware threads) rounds up: on the 15-core build
// machine 16 threads ran the 2^26 transform in 0.64-0.79 s against 1.2 s on 8.
int FftThreads(int threads) {
  const int wanted = ResolveThreads(threads);
  int power = 1;
  while (power * 2 <= 16 && (power * 2 <= wanted || (wanted >= 3 && power * 2 == wanted + 1)))
    power *= 2;
  return power;
}

bool ForwardDft(std::span<double> re, std::span<double> im, int threads) {
  if (re.size() != im.size()) return false;
  if (re.empty()) return true;
  if (!std::has_single_bit(re.size())) return false;
  fftw_iodim dim{};
  dim.n = static_cast<int>(re.size());
  dim.is = 1;
  dim.os = 1;
  fftw_plan plan;
  {
    std::lock_guard<std::mutex> lock(gPlannerMutex);
    if (!PlannerHasRoom()) return false;
    PreparePlanner(FftThreadsFor(re.size(), threads));
    // ESTIMATE never touches the arrays while planning. The split-array
    // interface is forward with (ri, ii, ro, io) in their natural places;
    // swapping real and imaginary pointers would give the backward transform.
    plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, re.data(), im.data(), re.data(), im.data(),
                                    kPlanFlags);
  }
  if (plan == nullptr) return false;
  fftw_execute(plan);
  DestroyPlan(plan);
  return true;
}

namespace {

// The synthesis's backward plan is kept for the next transform of its length and thread count
// (the operator's next Process of that size, the next member of a series), and the command line
// has it made on a thread of its own while it sets the design up: ESTIMATE planning at 2^18
// values takes 4-7 ms (its twiddle factors), longer than the transform. A plan made on one array
// runs on any other of the same length, in place, with the same fftw_alignment_of, and computes
// exactly what it computed there; it is made on a scratch array that ESTIMATE never touches, so
// not one page of it is faulted in. One plan is kept; a few MiB at most (2.5 MiB at 2^18, under
// 1 MiB from 2^19 up), given back with the kept arrays once a transform has used it. A plan asked
// for ahead and not yet used stays: it is for the transform about to come, whose Set/Reset
// gives the arrays of the last size back.
class KeptBackwardPlan {
 public:
  KeptBackwardPlan() {
    core::RegisterKeptArrays([this] { Release(); }, [] { return std::size_t{0}; });
  }
  ~KeptBackwardPlan() { WaitForAhead(); }

  // Starts making the plan for `count` values on `fftThreads` threads, unless it is kept or
  // being made already.
  void Ahead(std::size_t count, int fftThreads) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (making_ || (plan_ != nullptr && count_ == count && threads_ == fftThreads)) return;
    if (AddressSpaceLimited()) return;
    // A maker that ended (with a plan or without one) is joined before the next one starts: a
    // thread assigned over one still joinable ends the process.
    JoinMaker();
    try {
      std::thread maker([this, count, fftThreads] {
        fftw_plan made = MakePlan(count, fftThreads);
        fftw_plan dropped = nullptr;
        {
          std::lock_guard<std::mutex> guard(mutex_);
          dropped = plan_;
          plan_ = made;
          count_ = count;
          threads_ = fftThreads;
          making_ = false;
          ahead_ = made != nullptr;
        }
        changed_.notify_all();
        if (dropped != nullptr) DestroyPlan(dropped);
      });
      making_ = true;
      maker_ = std::move(maker);
    } catch (const std::system_error&) {
      // No thread to be had: the transform plans for itself when it comes.
    } catch (const std::bad_alloc&) {
      // Nor the memory to start one: the same.
    }
  }

  // The kept plan for `count` values on `fftThreads` threads, taken out (null when there is
  // none); waits for one being made.
  fftw_plan Take(std::size_t count, int fftThreads) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !making_; });
    JoinMaker();
    if (plan_ == nullptr || count_ != count || threads_ != fftThreads) return nullptr;
    fftw_plan plan = plan_;
    plan_ = nullptr;
    ahead_ = false;
    return plan;
  }

  // Keeps `plan` for the next transform, destroying the one it replaces.
  void Keep(fftw_plan plan, std::size_t count, int fftThreads) {
    fftw_plan dropped = plan;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!making_) {
        dropped = plan_;
        plan_ = plan;
        count_ = count;
        threads_ = fftThreads;
        ahead_ = false;
      }
    }
    if (dropped != nullptr) DestroyPlan(dropped);
  }

  void Release() {
    fftw_plan dropped = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (making_ || ahead_) return;
      dropped = plan_;
      plan_ = nullptr;
    }
    if (dropped != nullptr) DestroyPlan(dropped);
  }

  // The plan for `count` values in place at `on`, which ESTIMATE never touches; without an
  // array yet, on a scratch one of the length and alignment of those it will run on (address
  // space only: not one of its pages is faulted in).
  static fftw_plan MakePlan(std::size_t count, int fftThreads, fftw_complex* on = nullptr) {
    fftw_plan plan = nullptr;
    std::lock_guard<std::mutex> lock(gPlannerMutex);
    // The scratch array is taken under the planner's lock, so that it cannot take the room a
    // plan being made on another thread counted on. A plan made ahead runs beside the set-up of
    // the design, which meanwhile takes arrays of about the transform's size: its room leaves
    // one such array more.
    fftw_complex* scratch = on == nullptr ? fftw_alloc_complex(count) : nullptr;
    fftw_complex* const data = on == nullptr ? scratch : on;
    if (data == nullptr) return nullptr;
    if (PlannerHasRoom(on == nullptr ? count * sizeof(fftw_complex) : 0)) {
      PreparePlanner(fftThreads);
      plan = fftw_plan_dft_1d(static_cast<int>(count), data, data, FFTW_BACKWARD, kPlanFlags);
    }
    if (scratch != nullptr) fftw_free(scratch);
    return plan;
  }

 private:
  void WaitForAhead() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !making_; });
    JoinMaker();
  }
  // Caller holds mutex_ and making_ is false: the maker has left the lock for good.
  void JoinMaker() {
    if (maker_.joinable()) maker_.join();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread maker_;
  bool making_ = false;
  bool ahead_ = false;  // plan_ was asked for ahead and no transform has taken it yet
  fftw_plan plan_ = nullptr;
  std::size_t count_ = 0;
  int threads_ = 0;
};

KeptBackwardPlan& TheKeptBackwardPlan() {
  static KeptBackwardPlan kept;
  return kept;
}

bool BackwardCountFits(std::size_t count) {
  return std::has_single_bit(count) && count <= static_cast<std::size_t>(INT_MAX);
}

}  // namespace

void PlanBackwardDftAhead(std::size_t count, int threads) {
  if (!BackwardCountFits(count)) return;
  TheKeptBackwardPlan().Ahead(count, FftThreadsFor(count, threads));
}

bool BackwardDftInterleaved(std::span<double> z, int threads, const std::function<void()>& fill) {
  const std::size_t count = z.size() / 2;
  if (z.size() % 2 != 0 || !BackwardCountFits(count)) return false;
  fftw_complex* data = reinterpret_cast<fftw_complex*>(z.data());
  const int fftThreads = FftThreadsFor(count, threads);
  // A plan runs only on arrays of the alignment it was made for: fftw_malloc's, for one made
  // ahead, which is every double array's here. Any other is planned on itself and not kept.
  if (fftw_alignment_of(z.data()) != 0) {
    const fftw_plan plan = KeptBackwardPlan::MakePlan(count, fftThreads, data);
    if (plan == nullptr) return false;
    fill();
    fftw_execute(plan);
    DestroyPlan(plan);
    return true;
  }
  KeptBackwardPlan& kept = TheKeptBackwardPlan();
  fftw_plan plan = kept.Take(count, fftThreads);
  if (plan == nullptr) plan = KeptBackwardPlan::MakePlan(count, fftThreads, data);
  if (plan == nullptr) return false;
  fill();
  fftw_execute_dft(plan, data, data);
  kept.Keep(plan, count, fftThreads);
  return true;
}

namespace {

// The half-length complex transform of the record (even samples real, odd
// imaginary), then its split into the spectrum of the real record, each
// value handed to out(k, re, im) once, k = 0 .. N (k = N/2 last, after its
// twin). Z = E + i O with E, O the transforms of the even and odd samples;
// then Y[k] = E[k] + w^k O[k] with w = exp(-i pi / N), and
// Y[N - k] = conj(E[k] - w^k O[k]). Each k pairs with N - k only, so the
// pairs can be split among threads; out reads nothing of the record.
template <class Out>
bool SplitRealSpectrum(std::span<double> record, std::size_t length, int threads, Out&& out) {
  if (length < 2 || length % 2 != 0 || length / 2 > static_cast<std::size_t>(INT_MAX)) return false;
  const std::size_t half = length / 2;  // N
  if (record.size() < 2 * (half + 1)) return false;
  fftw_complex* z = reinterpret_cast<fftw_complex*>(record.data());
  fftw_plan plan;
  {
    std::lock_guard<std::mutex> lock(gPlannerMutex);
    if (!PlannerHasRoom()) return false;
    PreparePlanner(FftThreadsFor(half, threads));
    plan = fftw_plan_dft_1d(static_cast<int>(half), z, z, FFTW_FORWARD, kPlanFlags);
  }
  if (plan == nullptr) return false;
  fftw_execute(plan);
  DestroyPlan(plan);

  const double z0re = z[0][0], z0im = z[0][1];
  out(std::size_t{0}, z0re + z0im, 0.0);
  out(half, z0re - z0im, 0.0);
  const double pi = 3.14159265358979323846;
  ParallelChunks(half / 2, threads, std::size_t{1} << 15, [&](std::size_t lo, std::size_t hi) {
    for (std::size_t k = lo + 1; k <= hi; ++k) {
      const std::size_t j = half - k;
      const double ar = z[k][0], ai = z[k][1];
      const double br = z[j][0], bi = -z[j][1];  // conj Z[N - k]
      const double er = (ar + br) * 0.5, ei = (ai + bi) * 0.5;
      const double or_ = (ai - bi) * 0.5, oi = -(ar - br) * 0.5;  // (a - b) / 2i
      const double angle = pi * static_cast<double>(k) / static_cast<double>(half);
      const double c = std::cos(angle), s = -std::sin(angle);
      const double tr = c * or_ - s * oi, ti = c * oi + s * or_;
      out(k, er + tr, ei + ti);
      out(j, er - tr, -(ei - ti));
    }
  });
  return true;
}

}  // namespace

bool RealForwardDftInPlace(std::span<double> record, std::size_t length, int threads) {
  double* y = record.data();
  return SplitRealSpectrum(record, length, threads, [y](std::size_t k, double re, double im) {
    y[2 * k] = re;
    y[2 * k + 1] = im;
  });
}

bool RealForwardPowersInPlace(std::span<double> record, std::size_t length, int threads) {
  double* y = record.data();
  const std::size_t bins = length / 2;
  // Each power goes where the real part of its pair's value was read (the pair of k and N - k
  // reads nothing else), then the powers move down: power k from 2k to k, in rounds of the k in
  // [m, 2m) for m = 1, 2, 4 ..., each reading [2m, 4m), which no earlier round wrote.
  if (!SplitRealSpectrum(record, length, threads, [y, bins](std::size_t k, double re, double im) {
        if (k < bins) y[2 * k] = re * re + im * im;
      }))
    return false;
  for (std::size_t m = 1; m < bins; m *= 2) {
    const std::size_t end = std::min(2 * m, bins);
    ParallelChunks(end - m, threads, std::size_t{1} << 17, [y, m](std::size_t lo, std::size_t hi) {
      for (std::size_t k = m + lo; k < m + hi; ++k) y[k] = y[2 * k];
    });
  }
  return true;
}

bool AddressSpaceLimited() {
  rlimit limit{};
  return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace synth
