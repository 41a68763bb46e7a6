// Splitting an element-wise pass over a large array among threads. The
// synthesis runs each of its passes once per waveform (up to 2^26 samples);
// the passes share one pool of threads kept for the life of the process, so a
// pass costs a wake-up, not a thread start. Only passes whose result does not depend on how the
// range is cut may use this: each element is computed exactly as on one thread.
#pragma once

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <thread>

namespace core {

// The hardware threads this process may run on, at least 1: the CPUs of its
// affinity mask (taskset, a container's CPU set), else all of the machine's.
// More threads than that only wait for each other.
inline int HardwareThreads() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return CPU_COUNT(&allowed);
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

// threads <= 0 means all hardware threads.
inline int ResolveThreads(int threads) { return threads <= 0 ? HardwareThreads() : threads; }

// Calls task(i) once for every i in [0, count), on up to `threads` threads (<= 0: all hardware
// threads) of the program's pool, the calling thread taking its share; returns when every task is
// done. Tasks are claimed in index order but may finish in any order. Workers that cannot be
// started leave their share to the caller, so this never throws for lack of threads; a task that
// calls RunTasks itself is fine (its own caller runs whatever no worker takes).
void RunTasks(std::size_t count, int threads, const std::function<void(std::size_t)>& task);

// Starts the pool's workers for passes on `threads` threads (<= 0: all hardware threads) now, so
// that the first such pass costs wake-ups rather than thread starts (40-100 us each here); for a
// caller with time to spare before its passes. Workers that cannot be started are left out.
void StartWorkers(int threads);

// Calls work(begin, end) on disjoint chunks covering [0, n), on up to
// `threads` threads (<= 0: all hardware threads), the calling thread taking
// one chunk. Chunks hold at least minChunk elements and start on multiples of
// 8 so that no two threads write the same cache line of a double array.
// Never throws for lack of threads (see RunTasks).
template <class Work>
void ParallelChunks(std::size_t n, int threads, std::size_t minChunk, Work&& work) {
  if (n == 0) return;
  std::size_t count = static_cast<std::size_t>(ResolveThreads(threads));
  count = std::max<std::size_t>(1, std::min(count, n / std::max<std::size_t>(minChunk, 1)));
  if (count == 1) {
    work(std::size_t{0}, n);
    return;
  }
  std::size_t chunk = (n + count - 1) / count;
  chunk = (chunk + 7) / 8 * 8;
  const std::size_t chunks = (n + chunk - 1) / chunk;
  RunTasks(chunks, static_cast<int>(chunks),
           [&work, chunk, n](std::size_t c) { work(c * chunk, std::min(n, (c + 1) * chunk)); });
}

// The largest value as a scan from the first value finds it: the first value, then each value above
// the largest so far (a NaN first value stays; a later NaN is passed over, as are -0.0 after 0.0
// and 0.0 after -0.0), on up to `threads` threads in chunks of at least minChunk values. 0.0 for
// no values.
double LargestValue(std::span<const double> values, int threads, std::size_t minChunk = 1 << 16);

}  // namespace core
