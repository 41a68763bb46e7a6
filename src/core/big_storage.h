// Storage for the big arrays: the one allocator of huge-page mappings, and a vector that uses it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace core {

// The size of a huge page (x86-64 transparent huge pages).
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Storage for the big arrays (the workspace's spectrum and waveform, the synthesis's and the
// plots' working arrays): from 2 MiB up a mapping of its own, aligned to 2 MiB and advised into
// huge pages before its first touch, so that every 2 MiB of it, the first and the last included,
// is one huge page. (An allocator's own mapping starts a header into a small page, which makes
// its first 2 MiB small pages: at 2^19 samples half the waveform and all of the spectrum, 1024
// faults of about a microsecond each here.) Below 2 MiB, operator new aligned to 64 bytes. Null
// when the memory cannot be had; never throws. FreeBigStorage takes the same byte count.
void* TryAllocateBigStorage(std::size_t bytes) noexcept;
// TryAllocateBigStorage that throws std::bad_alloc as std::allocator does.
void* AllocateBigStorage(std::size_t bytes);
void FreeBigStorage(void* data, std::size_t bytes) noexcept;

// While set on a thread, the elements a BigArray adds there without a value are left as the
// storage holds them: for growth into a mapping of its own, whose pages the system gives as zeros
// (ResizeBigArray), so that no pass writes the zeros again.
inline thread_local bool tBigArrayStorageIsZero = false;

template <class T>
struct BigArrayAllocator {
  using value_type = T;
  BigArrayAllocator() noexcept = default;
  template <class U>
  BigArrayAllocator(const BigArrayAllocator<U>& /*other*/) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateBigStorage(n * sizeof(T))); }
  void deallocate(T* data, std::size_t n) noexcept { FreeBigStorage(data, n * sizeof(T)); }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      if (tBigArrayStorageIsZero) {
        ::new (static_cast<void*>(at)) U;
        return;
      }
    }
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const BigArrayAllocator&, const BigArrayAllocator&) noexcept {
    return true;
  }
};
using BigArray = std::vector<double, BigArrayAllocator<double>>;

// The same values in the same order (as std::vector's ==; != and the reversed forms follow).
inline bool operator==(const BigArray& a, const std::vector<double>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace core
