/*
 * Hands out raw storage in two ways, split at kHugePageBytes: aligned operator new below it, a
 * private anonymous mapping from there up. Nothing in the storage records which way was taken;
 * FreeBigStorage works it out again from the byte count.
 */
#include "core/big_storage.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace core {
namespace {

constexpr std::uintptr_t kHugePage = kHugePageBytes;
constexpr std::align_val_t kSmallAlignment{64};

std::size_t MappedBytes(std::size_t bytes) {
  return (bytes + kHugePage - 1) & ~static_cast<std::size_t>(kHugePage - 1);
}

}  // namespace

void* TryAllocateBigStorage(std::size_t bytes) noexcept {
  if (bytes < kHugePage)
    return ::operator new(bytes == 0 ? 1 : bytes, kSmallAlignment, std::nothrow);
  const std::size_t mapped = MappedBytes(bytes);
  // Near the top of size_t the rounding in MappedBytes wraps to a small value, which the first
  // test catches; the second keeps mapped + kHugePage from wrapping.
  if (mapped < bytes || mapped > static_cast<std::size_t>(-1) - kHugePage) return nullptr;
  // A huge page more than asked, then the ends beyond the aligned part are given back.
  void* raw =
      mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  // For 4 MiB, 6 MiB are mapped: from a start at 3 MiB, 4 to 8 is kept, and 3 to 4 and 8 to 9 are
  // unmapped.
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + mapped + kHugePage;
  if (end > aligned + mapped)
    munmap(reinterpret_cast<void*>(aligned + mapped), end - aligned - mapped);
  madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void* AllocateBigStorage(std::size_t bytes) {
  void* data = TryAllocateBigStorage(bytes);
  if (data == nullptr) throw std::bad_alloc();
  return data;
}

void FreeBigStorage(void* data, std::size_t bytes) noexcept {
  if (data == nullptr) return;
  if (bytes < kHugePage)
    ::operator delete(data, kSmallAlignment);
  else
    munmap(data, MappedBytes(bytes));
}

}  // namespace core
