#include "synth/buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "synth/parallel.h"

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

DoubleBuffer AllocateDoubles(std::size_t count, int threads) noexcept {
  if (count > static_cast<std::size_t>(-1) / sizeof(double) - kHugePageBytes)
    return DoubleBuffer(nullptr, BufferRelease{});
  const std::size_t bytes = count * sizeof(double);
  if (bytes < kMapThresholdBytes) {
    void* data = ::operator new[](bytes == 0 ? 1 : bytes, kAlignment, std::nothrow);
    return DoubleBuffer(static_cast<double*>(data), BufferRelease{});
  }
  const std::size_t mapped = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  void* data = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) return DoubleBuffer(nullptr, BufferRelease{});
  // Advice only: without transparent huge pages the buffer still works.
  madvise(data, mapped, MADV_HUGEPAGE);
  if (threads != 1) {
    char* first = static_cast<char*>(data);
    ParallelChunks(mapped / 4096, threads, 256, [first](std::size_t begin, std::size_t end) {
      for (std::size_t page = begin; page < end; ++page) first[page * 4096] = 0;
    });
  }
  return DoubleBuffer(static_cast<double*>(data), BufferRelease{mapped});
}

bool ResizeInHugePages(std::vector<double>& v, std::size_t count) noexcept {
  try {
    if (count > v.capacity()) {
      std::vector<double> fresh;
      fresh.reserve(count);  // not yet touched: the advice decides the page size
      const std::size_t bytes = count * sizeof(double);
      if (bytes >= kMapThresholdBytes) {
        // The whole huge pages inside the allocation; advice only.
        const auto begin = reinterpret_cast<std::uintptr_t>(fresh.data());
        const std::uintptr_t first = (begin + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        const std::uintptr_t last = (begin + bytes) / kHugePageBytes * kHugePageBytes;
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
      }
      fresh.assign(v.begin(), v.end());
      v.swap(fresh);
    }
    v.resize(count);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace synth
