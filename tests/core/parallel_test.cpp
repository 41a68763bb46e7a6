// The pool behind every threaded pass: each task runs exactly once, whatever the thread count,
// with callers side by side and with tasks that start tasks of their own.
#include "core/parallel.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

std::vector<int> RunCounts(std::size_t count, int threads) {
  std::vector<std::atomic<int>> runs(count);
  core::RunTasks(count, threads, [&](std::size_t i) { runs[i].fetch_add(1); });
  std::vector<int> plain;
  for (const auto& r : runs) plain.push_back(r.load());
  return plain;
}

TEST(RunTasks, EveryTaskRunsOnce) {
  struct Case {
    std::size_t count;
    int threads;
  };
  const Case cases[] = {{0, 4}, {1, 4}, {2, 1}, {5, 16}, {1000, 3}, {100, 0}, {7, 64}};
  for (const Case& c : cases)
    EXPECT_EQ(RunCounts(c.count, c.threads), std::vector<int>(c.count, 1))
        << c.count << " tasks on " << c.threads;
}

// Chunks of a pass cover the range once, hold at least minChunk elements (all but the last) and
// start on multiples of 8.
TEST(ParallelChunks, ChunksCoverTheRangeOnceOnCacheLineStarts) {
  struct Case {
    std::size_t n;
    int threads;
    std::size_t minChunk;
  };
  const Case cases[] = {{1, 8, 1},       {10, 8, 1},     {1000, 7, 16}, {1 << 16, 0, 1 << 12},
                        {12345, 3, 100}, {100, 16, 1000}};
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> seen(c.n);
    std::atomic<bool> badChunk{false};
    core::ParallelChunks(c.n, c.threads, c.minChunk, [&](std::size_t begin, std::size_t end) {
      if (begin % 8 != 0 || end <= begin || (end != c.n && end - begin < c.minChunk))
        badChunk = true;
      for (std::size_t i = begin; i < end; ++i) seen[i].fetch_add(1);
    });
    EXPECT_FALSE(badChunk) << c.n;
    std::size_t once = 0;
    for (const auto& s : seen) once += s.load() == 1;
    EXPECT_EQ(once, c.n) << c.n << " on " << c.threads;
  }
}

// Tasks that start tasks (a batch member's passes inside a threaded series) and callers on
// several threads at once all finish, each with its own tasks run once.
TEST(RunTasks, NestedAndSideBySideCallersFinish) {
  constexpr std::size_t kOuter = 12, kInner = 50;
  std::vector<std::vector<int>> inner(kOuter);
  core::RunTasks(kOuter, 4, [&](std::size_t i) { inner[i] = RunCounts(kInner, 4); });
  for (const auto& counts : inner) EXPECT_EQ(counts, std::vector<int>(kInner, 1));

  std::vector<std::vector<int>> side(6);
  std::vector<std::thread> callers;
  for (std::size_t c = 0; c < side.size(); ++c)
    callers.emplace_back([&side, c] {
      for (int round = 0; round < 20; ++round) side[c] = RunCounts(200 + c, 8);
    });
  for (std::thread& t : callers) t.join();
  for (std::size_t c = 0; c < side.size(); ++c) EXPECT_EQ(side[c], std::vector<int>(200 + c, 1));
}

std::size_t ThreadsOfThisProcess() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

// Workers started ahead are there before any pass (the caller and five workers for six threads),
// and passes run beside a caller that starts them, each task once.
TEST(StartWorkers, StartsThePassesWorkersBeforeAnyPass) {
  core::StartWorkers(6);
  EXPECT_GE(ThreadsOfThisProcess(), 6u);
  std::thread starter([] { core::StartWorkers(0); });
  EXPECT_EQ(RunCounts(500, 8), std::vector<int>(500, 1));
  starter.join();
  EXPECT_EQ(RunCounts(500, 0), std::vector<int>(500, 1));
}

// The largest value found in chunks is the single scan's, NaNs and signed zeros included, wherever
// the chunks begin.
TEST(LargestValue, SameAsOneScanFromTheFirstValue) {
  const double nan = std::nan("");
  const auto scan = [](const std::vector<double>& v) {
    double largest = v[0];
    for (double x : v)
      if (x > largest) largest = x;
    return largest;
  };
  std::vector<std::vector<double>> tables = {
      {nan, 5, 7},                     // a NaN first value stays
      {1, 2, nan, 9, 3, nan, nan, 4},  // later NaNs are passed over, also at a chunk's start
      {-0.0, 0.0, -0.0, -0.0},         // the first of equal values
      {-5, -3, -8, -3, -1e300, -2},    // all negative
      {nan, nan, nan, nan, nan, nan}};
  std::vector<double> wave(1000);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = std::sin(0.37 * i) * (i % 13);
  wave[8] = nan;
  wave[16] = 12.5;  // the largest, just after a chunk start
  tables.push_back(wave);
  // Long runs whose largest is a zero of either sign, first met at various places.
  for (std::size_t at : {0u, 3u, 4u, 5u, 997u}) {
    std::vector<double> low(1000);
    for (std::size_t i = 0; i < low.size(); ++i) low[i] = i % 7 == 6 ? nan : -1.0 - (i % 5);
    low[at] = at % 2 ? 0.0 : -0.0;
    low[at + 1] = at % 2 ? -0.0 : 0.0;
    tables.push_back(low);
  }
  for (const auto& t : tables)
    for (std::size_t chunk : {1u, 2u, 8u, 1000u})
      for (int threads : {1, 3, 8}) {
        const double got = core::LargestValue(t, threads, chunk);
        const double want = scan(t);
        EXPECT_TRUE(std::isnan(want) ? std::isnan(got)
                                     : got == want && std::signbit(got) == std::signbit(want))
            << "size " << t.size() << " chunk " << chunk << " on " << threads << ": " << got
            << " for " << want;
      }
  EXPECT_EQ(core::LargestValue({}, 4), 0.0);
}

// A child made by fork() without exec (tests that change user) gets none of the workers, and the
// pool's lock and wake-ups may have been caught mid-way by the fork: its passes run all the same.
// A child that hangs is ended by its alarm.
TEST(RunTasks, ForkedChildRunsItsTasks) {
  for (int round = 0; round < 20; ++round) {
    ASSERT_EQ(RunCounts(64, 8), std::vector<int>(64, 1));  // the parent's workers are busy
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(10);
      ::_exit(RunCounts(64, 8) == std::vector<int>(64, 1) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
