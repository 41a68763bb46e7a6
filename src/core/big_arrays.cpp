/*
 * Resizes large arrays of doubles so that fresh memory is advised into huge pages and touched on
 * several threads before values go in, and whole pages return to the system on shrinking. Both
 * ResizeBigArray overloads run one template: an attempt, then, if that threw, a release of the
 * registered holders' memory and a second attempt. The holders sit in a mutex-guarded list, which
 * is copied before their callbacks run.
 */
#include "core/big_arrays.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "core/parallel.h"

namespace core {
namespace {

// Below this the allocator's own pools are as good and advice is waste.
constexpr std::size_t kBigBytes = std::size_t{4} << 20;
constexpr std::uintptr_t kHugePage = kHugePageBytes;
constexpr std::uintptr_t kPage = 4096;

struct KeptHolder {
  std::function<void()> release;
  std::function<std::size_t()> bytes;
};
std::mutex gKeptMutex;
// Returns the list itself, so callers hold gKeptMutex. Being built on the first call, it can take
// registrations made during static initialization.
std::vector<KeptHolder>& KeptHolders() {
  static std::vector<KeptHolder> holders;
  return holders;
}

// The copy lets the callbacks run without the lock, so one that registers a holder does not
// deadlock.
std::vector<KeptHolder> Holders() {
  std::lock_guard<std::mutex> lock(gKeptMutex);
  return KeptHolders();
}

// True for storage that is a mapping of its own (BigArray from 2 MiB up): its pages are zeros.
bool MappedZeros(const std::vector<double>& /*v*/) { return false; }
bool MappedZeros(const BigArray& v) { return v.capacity() * sizeof(double) >= kHugePageBytes; }

// Sets tBigArrayStorageIsZero for its scope.
struct StorageIsZero {
  // Restoring the former value instead of false lets scopes nest; the destructor does so when
  // resize throws, too.
  explicit StorageIsZero(bool zero) : was(tBigArrayStorageIsZero) { tBigArrayStorageIsZero = zero; }
  ~StorageIsZero() { tBigArrayStorageIsZero = was; }
  bool was;
};

template <class Vector>
bool TryResize(Vector& v, std::size_t count, int threads) {
  try {
    bool freshZeros = false;
    if (count > v.capacity()) {
      // Growth goes through a second vector because v.reserve would copy the values, and so touch
      // the pages, before the advice. If reserve throws, v still has its old storage and values.
      Vector fresh;
      fresh.reserve(count);  // not yet touched: the advice decides the page size
      const std::size_t bytes = count * sizeof(double);
      if (bytes >= kBigBytes) {
        AdviseHugePages(fresh.data(), bytes);
        TouchPages(fresh.data(), bytes, threads);
      }
      fresh.assign(v.begin(), v.end());
      v.swap(fresh);
      // Beyond the values kept, a fresh mapping holds the zeros the new values are to be.
      freshZeros = MappedZeros(v);
    }
    const std::size_t before = v.size();
    {
      // Only a mapping just made may skip writing zeros: growth within the old capacity can meet
      // values left by an earlier shrink.
      const StorageIsZero zeros(freshZeros);
      v.resize(count);
    }
    // Shrinking from 2^20 to 2^18 doubles at capacity 2^20 leaves 786432 spare doubles, 6 MiB,
    // which passes the 4 MiB limit.
    if (count < before && (v.capacity() - count) * sizeof(double) >= kBigBytes)
      GiveBackPages(v.data() + count, (v.capacity() - count) * sizeof(double));
    return true;
  } catch (...) {
    return false;
  }
}

template <class Vector>
bool Resize(Vector& v, std::size_t count, int threads) noexcept {
  if (TryResize(v, count, threads)) return true;
  ReleaseKeptArrays();
  return TryResize(v, count, threads);
}

}  // namespace

void AdviseHugePages(void* data, std::size_t bytes) noexcept {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // The start rounds up and the end down: 5 MiB beginning 1 MiB past a boundary advises 2 MiB to 6
  // MiB. A range without a whole huge page gives last <= first and no call.
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void GiveBackPages(void* data, std::size_t bytes) noexcept {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // Rounding inwards spares the page that data shares with the live values before it; dropping
  // that page would turn them into zeros.
  const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kPage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void TouchPages(void* data, std::size_t bytes, int threads) noexcept {
  // volatile keeps the compiler from removing the stores. They overwrite a byte in each page, so
  // this has to run before any values are stored.
  volatile char* const base = static_cast<char*>(data);
  ParallelChunks(bytes / kPage, threads, 256, [base](std::size_t begin, std::size_t end) {
    for (std::size_t page = begin; page < end; ++page) base[page * kPage] = 0;
  });
}

bool ResizeBigArray(std::vector<double>& v, std::size_t count, int threads) noexcept {
  return Resize(v, count, threads);
}

bool ResizeBigArray(BigArray& v, std::size_t count, int threads) noexcept {
  return Resize(v, count, threads);
}

void RegisterKeptArrays(std::function<void()> release, std::function<std::size_t()> bytes) {
  std::lock_guard<std::mutex> lock(gKeptMutex);
  KeptHolders().push_back({std::move(release), std::move(bytes)});
}

void ReleaseKeptArrays() {
  for (const KeptHolder& holder : Holders()) holder.release();
}

std::size_t KeptArrayBytes() {
  std::size_t total = 0;
  for (const KeptHolder& holder : Holders()) total += holder.bytes();
  return total;
}

void KeepArraysForSize(std::size_t count) {
  // The size noted last; 0 before any, which no set-up notes.
  static std::atomic<std::size_t> gKeptSize{0};
  // exchange stores the new size and returns the old in one step, so of two threads noting the
  // same new size only one releases.
  if (gKeptSize.exchange(count) != count) ReleaseKeptArrays();
}

}  // namespace core
