// The process's memory as the kernel counts it, for the benchmarks' reports.
#pragma once

#include <fstream>
#include <string>

// A field of /proc/self/status in MiB ("VmHWM:" the peak, "VmRSS:" now); 0 when absent.
inline double MemoryMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = field;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  return 0.0;
}
