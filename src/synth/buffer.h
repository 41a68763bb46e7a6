// Large arrays of doubles for the synthesis's working arrays and the output plot: up to
// 2^26 samples (512 MiB) each. Fresh memory in 4 KiB pages cost 1.1-1.9 s per GiB to first touch
// on one thread here, so big arrays come from core's huge-page storage (core/big_storage.h),
// which cut that to about 0.2 s. Allocation never throws: a failed allocation is an empty
// buffer, so callers can report it and leave their state as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "core/big_arrays.h"

namespace synth {

struct BufferRelease {
  std::size_t bytes = 0;  // the bytes asked of core::TryAllocateBigStorage
  void operator()(double* data) const noexcept;
};

// Owns count doubles; null after a failed allocation.
using DoubleBuffer = std::unique_ptr<double[], BufferRelease>;

// count uninitialised doubles (large ones come zero-filled from the kernel,
// but callers must not rely on that), or null when they cannot be had even
// after the kept arrays were given back.
// The data is aligned to at least 64 bytes. With threads != 1 (<= 0: all
// hardware threads) a large buffer's pages are touched at once on that many
// threads: the first touch is the dearest part of a fresh buffer, and a pass
// that must run on one thread (the running sums) should not pay for it.
DoubleBuffer AllocateDoubles(std::size_t count, int threads = 1) noexcept;

// core::ResizeBigArray on all threads: fresh storage advised into huge pages
// and first touched on every thread before the zeros are written (a fresh
// 512 MiB waveform then costs about a fifth of the page faults, spread over
// the cores). False when the memory cannot be had (v unchanged). For vectors
// that must stay std::vector (the workspace waveform); other big arrays use
// AllocateDoubles. Both give the kept arrays back and try again before they
// fail.
bool ResizeInHugePages(core::BigArray& v, std::size_t count) noexcept;

inline std::span<double> AsSpan(const DoubleBuffer& buffer, std::size_t count) {
  return {buffer.get(), buffer ? count : 0};
}

// One spare set of big arrays, kept from the last call for the next call that
// fits it: fresh arrays of 2^25 doubles cost more to first touch than to fill.
// At most one set is kept; a caller that finds it taken (calls running side by
// side) or unfit gets nothing and allocates its own, and unfit arrays are freed
// outside the lock. Arrays must say whether they hold storage (Held()) and how
// many bytes (Bytes()).
template <class Arrays>
class SpareArrays {
 public:
  // Given back, with every other holder's, when an allocation would otherwise fail.
  SpareArrays() {
    core::RegisterKeptArrays([this] { Release(); }, [this] { return Bytes(); });
  }

  template <class Fits>
  Arrays TakeIf(Fits fits) {
    Arrays taken;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      taken = std::move(spare_);
      spare_ = Arrays{};
    }
    if (taken.Held() && fits(taken)) return taken;
    return Arrays{};
  }

  void Keep(Arrays&& arrays) {
    if (!arrays.Held()) return;
    Arrays dropped;  // freed after the lock is let go
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.Held())
      dropped = std::move(arrays);
    else
      spare_ = std::move(arrays);
  }

  void Release() {
    Arrays dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped = std::move(spare_);
    spare_ = Arrays{};
  }

  std::size_t Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return spare_.Held() ? spare_.Bytes() : 0;
  }

 private:
  std::mutex mutex_;
  Arrays spare_;
};

}  // namespace synth
