// Runs the randomized operator with fresh seeds until the time is up, each seed twice (the
// second run must write the same bytes), and prints every failing seed with its steps.
//   operator_walk [--seconds S] [--steps N] [--first-seed X] [--size P] [--print 1]
// (--size P lets the walk pick data points up to P, e.g. 8388608 for 8M, as often as the small
// ones; --print 1 prints every walk's steps, passing or not.)
// Exit status: 0 when every walk passed, 1 when one failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "core/stopwatch.h"
#include "operator_walk.h"

int main(int argc, char** argv) {
  double seconds = 60.0;
  int steps = 400;
  std::uint64_t seed = std::random_device{}() | (std::uint64_t{std::random_device{}()} << 32);
  bool printAll = false;
  int largest = walk::kWalkDataPoints;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0)
      seconds = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--steps") == 0)
      steps = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--first-seed") == 0)
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (std::strcmp(argv[i], "--size") == 0)
      largest = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--print") == 0)
      printAll = std::atoi(argv[i + 1]) != 0;
    else {
      std::fprintf(stderr,
                   "usage: %s [--seconds S] [--steps N] [--first-seed X] [--size P] [--print 1]\n",
                   argv[0]);
      return 2;
    }
  }
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("swift-walk-" + std::to_string(seed));
  const core::Clock::time_point start = core::Clock::now();
  long walks = 0, totalSteps = 0, failed = 0;
  while (core::SecondsSince(start) < seconds) {
    const walk::WalkResult result = walk::RunWalkTwice(seed, steps, directory, largest);
    ++walks;
    totalSteps += 2L * result.steps;
    if (!result.ok) ++failed;
    if (!result.ok || printAll) {
      std::printf("%s\n", result.Report().c_str());
      std::fflush(stdout);
    }
    ++seed;
  }
  std::error_code ec;
  std::filesystem::remove_all(directory, ec);
  std::printf("%ld walks (each run twice), %ld steps, %ld failing seeds\n", walks, totalSteps,
              failed);
  return failed == 0 ? 0 : 1;
}
