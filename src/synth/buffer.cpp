/*
 * Allocates and frees large arrays of doubles through core's big storage, giving up kept arrays
 * for a second attempt when memory runs short.
 */
#include "synth/buffer.h"

#include "core/big_arrays.h"
#include "core/big_storage.h"

namespace synth {

void BufferRelease::operator()(double* data) const noexcept { core::FreeBigStorage(data, bytes); }

namespace {

DoubleBuffer TryAllocateDoubles(std::size_t count, int threads) noexcept {
  const std::size_t bytes = count * sizeof(double);
  void* data = core::TryAllocateBigStorage(bytes);
  if (data == nullptr) return DoubleBuffer(nullptr, BufferRelease{});
  if (threads != 1 && bytes >= core::kHugePageBytes) core::TouchPages(data, bytes, threads);
  // The deleter carries the byte count because freeing needs the size as well as the pointer.
  return DoubleBuffer(static_cast<double*>(data), BufferRelease{bytes});
}

}  // namespace

DoubleBuffer AllocateDoubles(std::size_t count, int threads) noexcept {
  // Keeps count * sizeof(double) from wrapping round to a small size, with several huge pages of
  // headroom below the top of size_t.
  if (count > static_cast<std::size_t>(-1) / sizeof(double) - core::kHugePageBytes)
    return DoubleBuffer(nullptr, BufferRelease{});
  DoubleBuffer buffer = TryAllocateDoubles(count, threads);
  if (buffer) return buffer;
  core::ReleaseKeptArrays();
  return TryAllocateDoubles(count, threads);
}

bool ResizeInHugePages(core::BigArray& v, std::size_t count) noexcept {
  return core::ResizeBigArray(v, count);
}

}  // namespace synth
