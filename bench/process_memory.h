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

// Sets the peak (VmHWM) back to the memory held now, so that a benchmark after another in the
// same process reports its own peak: the kernel's "5" to /proc/self/clear_refs. False when the
// kernel refuses.
inline bool ResetPeakMemory() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  refs.flush();
  return static_cast<bool>(refs);
}
