// Wall-clock seconds for the timings the syntheses, the series and the benchmarks report.
#pragma once

#include <chrono>

namespace core {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace core
