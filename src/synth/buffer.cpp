#include "synth/buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "core/big_arrays.h"

namespace synth {
namespace {
// Below this the allocator's own pools are as good and a mapping is waste.
constexpr std::size_t kMapThresholdBytes = std::size_t{4} << 20;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::align_val_t kAlignment{64};
}  // namespace

void BufferRelease::operator()(double* data) const noexcept {
  if (data == nullptr) return;
  if (bytes != 0)
    munmap(data, bytes);
  else
    ::operator delete[](data, kAlignment);
}

namespace {

DoubleBuffer TryAllocateDoubles(std::size_t count, int threads) noexcept {
  const std::size_t bytes = count * sizeof(double);
  if (bytes < kMapThresholdBytes) {
    void* data = ::operator new[](bytes == 0 ? 1 : bytes, kAlignment, std::nothrow);
    return DoubleBuffer(static_cast<double*>(data), BufferRelease{});
  }
  const std::size_t mapped = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  void* data = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) return DoubleBuffer(nullptr, BufferRelease{});
  core::AdviseHugePages(data, mapped);
  if (threads != 1) core::TouchPages(data, mapped, threads);
  return DoubleBuffer(static_cast<double*>(data), BufferRelease{mapped});
}

}  // namespace

DoubleBuffer AllocateDoubles(std::size_t count, int threads) noexcept {
  if (count > static_cast<std::size_t>(-1) / sizeof(double) - kHugePageBytes)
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
