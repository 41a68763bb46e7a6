// Lets the process's address space grow by only `extraBytes` while it lives, so that a large
// allocation really fails as it would on a machine short of memory. active() is false when the
// limit could not be set (the caller skips). The address sanitizer reserves more address space
// than any such limit allows, so tests using this skip under it (kAddressSanitizer).
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::size_t extraBytes) {
    if (getrlimit(RLIMIT_AS, &saved_) != 0) return;
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    if (!(statm >> pages)) return;
    rlimit tight = saved_;
    tight.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + extraBytes;
    if (saved_.rlim_max != RLIM_INFINITY && tight.rlim_cur > saved_.rlim_max) return;
    active_ = setrlimit(RLIMIT_AS, &tight) == 0;
  }
  ~AddressSpaceLimit() {
    if (active_) setrlimit(RLIMIT_AS, &saved_);
  }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
  bool active() const { return active_; }

 private:
  rlimit saved_{};
  bool active_ = false;
};
