#include "core/parallel.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace core {
namespace {

// One request of RunTasks: tasks are claimed one index at a time, by the caller and by the
// workers that joined it. The caller waits until no worker is attached any more, so the record
// (on the caller's stack) is never touched after it returns.
struct Job {
  const std::function<void(std::size_t)>* task = nullptr;
  std::size_t count = 0;
  std::atomic<std::size_t> next{0};
  int helpersWanted = 0;
  int helpersJoined = 0;  // under the pool's mutex
  int attached = 0;       // under the pool's mutex
  std::condition_variable released;
};

void ClaimAndRun(Job& job) {
  for (std::size_t i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1))
    (*job.task)(i);
}

// Workers started on demand and kept for the life of the process, so a pass over an array costs
// a wake-up instead of a thread start and its exit (each start and exit also flushes the TLB of
// every core the process runs on). A pool is never destroyed: its workers sleep until the process
// ends, and no static destructor can find it gone.
class Pool {
 public:
  void Start(int helpers) {
    std::lock_guard<std::mutex> lock(mutex_);
    Grow(helpers);
  }

  void Run(std::size_t count, int threads, const std::function<void(std::size_t)>& task) {
    Job job;
    job.task = &task;
    job.count = count;
    job.helpersWanted = static_cast<int>(std::min<std::size_t>(count, threads) - 1);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Grow(job.helpersWanted);
      queue_.push_back(&job);
    }
    for (int i = 0; i < job.helpersWanted; ++i) wake_.notify_one();
    ClaimAndRun(job);
    std::unique_lock<std::mutex> lock(mutex_);
    Forget(&job);
    job.released.wait(lock, [&] { return job.attached == 0; });
  }

 private:
  // Caller holds mutex_. A worker that cannot be started leaves its share to the others and to
  // the caller.
  void Grow(int wanted) {
    while (static_cast<int>(workers_) < wanted) {
      try {
        std::thread([this] { Serve(); }).detach();
        ++workers_;
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  void Forget(Job* job) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
      if (*it == job) {
        queue_.erase(it);
        return;
      }
  }

  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return !queue_.empty(); });
      Job* job = queue_.front();
      ++job->attached;
      if (++job->helpersJoined >= job->helpersWanted) queue_.pop_front();
      lock.unlock();
      ClaimAndRun(*job);
      lock.lock();
      if (--job->attached == 0) job->released.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job*> queue_;
  std::size_t workers_ = 0;
};

// A child made by fork() has none of the workers, and the pool's lock and queue may have been
// caught in use by another thread: it starts a pool of its own at its first pass. The pool it
// inherited is left as it is.
std::atomic<Pool*> gPool{nullptr};
std::once_flag gForkHandler;

void ForgetPoolInChild() { gPool.store(nullptr); }

Pool& ThePool() {
  std::call_once(gForkHandler, [] { pthread_atfork(nullptr, nullptr, &ForgetPoolInChild); });
  Pool* pool = gPool.load();
  if (pool == nullptr) {
    Pool* fresh = new Pool;
    if (gPool.compare_exchange_strong(pool, fresh))
      pool = fresh;
    else
      delete fresh;
  }
  return *pool;
}

}  // namespace

namespace {

struct Largest {
  bool found = false;
  double value = 0.0;
};

// The scan over values[begin, end): from its first value that is a number (index 0: whatever it
// is), each value above the largest so far.
Largest ScanFrom(std::span<const double> values, std::size_t begin, std::size_t end) {
  Largest best;
  for (std::size_t i = begin; i < end; ++i) {
    const double v = values[i];
    if (best.found ? v > best.value : (i == 0 || v == v)) best = {true, v};
  }
  return best;
}

// ScanFrom in four running maxima (x > m ? x : m passes NaNs over, as the scan does), without a
// branch per value. Equal values other than zeros have the same bits, so which of them is taken
// does not show; a largest value of 0.0 or -0.0 is found again by the scan, which keeps the first.
Largest LargestOf(std::span<const double> values, std::size_t begin, std::size_t end) {
  std::size_t i = begin;
  Largest best;
  for (; i < end && !best.found; ++i)
    if (i == 0 || values[i] == values[i]) best = {true, values[i]};
  if (!best.found || best.value != best.value) return best;  // a NaN first value stays
  double m0 = best.value, m1 = m0, m2 = m0, m3 = m0;
  for (; i + 4 <= end; i += 4) {
    m0 = values[i] > m0 ? values[i] : m0;
    m1 = values[i + 1] > m1 ? values[i + 1] : m1;
    m2 = values[i + 2] > m2 ? values[i + 2] : m2;
    m3 = values[i + 3] > m3 ? values[i + 3] : m3;
  }
  for (; i < end; ++i) m0 = values[i] > m0 ? values[i] : m0;
  m0 = m1 > m0 ? m1 : m0;
  m2 = m3 > m2 ? m3 : m2;
  m0 = m2 > m0 ? m2 : m0;
  if (m0 == 0.0) return ScanFrom(values, begin, end);
  return {true, m0};
}

}  // namespace

double LargestValue(std::span<const double> values, int threads, std::size_t minChunk) {
  if (values.empty()) return 0.0;
  // Each chunk after the first is scanned from its first number (not NaN), and chunks are then
  // taken left to right by the same rule, which is the single scan's result.
  const std::size_t chunk = std::max<std::size_t>(minChunk, 1);
  const std::size_t chunks = (values.size() + chunk - 1) / chunk;
  std::vector<Largest> partial(chunks);
  ParallelChunks(chunks, threads, 1, [&](std::size_t first, std::size_t last) {
    for (std::size_t c = first; c < last; ++c)
      partial[c] = LargestOf(values, c * chunk, std::min(values.size(), (c + 1) * chunk));
  });
  double largest = partial[0].value;
  for (const Largest& p : partial)
    if (p.found && p.value > largest) largest = p.value;
  return largest;
}

void StartWorkers(int threads) {
  threads = ResolveThreads(threads);
  if (threads > 1) ThePool().Start(threads - 1);
}

void RunTasks(std::size_t count, int threads, const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  threads = ResolveThreads(threads);
  if (count == 1 || threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  ThePool().Run(count, threads, task);
}

}  // namespace core
