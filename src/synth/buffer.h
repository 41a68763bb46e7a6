// Large arrays of doubles for the synthesis's working arrays and the output plot: up to
// 2^26 samples (512 MiB) each. Fresh memory in 4 KiB pages cost 1.1-1.9 s per GiB to first touch
// on one thread here, so big arrays come from core's huge-page storage (core/big_storage.h),
// which cut that to about 0.2 s. Allocation never throws: a failed allocation is an empty
// buffer, so callers can report it and leave their state as it was.
#pragma once

#include <cstddef>
#include <memory>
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

}  // namespace synth
