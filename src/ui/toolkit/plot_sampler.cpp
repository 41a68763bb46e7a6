#include "ui/toolkit/plot_sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/parallel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tk {

namespace {

using Block = MinMaxPyramid::Block;

// The lowest and highest seen so far; ties go to the first index, so the
// answer does not depend on the order in which blocks are visited.
struct Extremes {
  bool any = false;
  RangeExtremes r;

  void Add(double lo, size_t loAt, double hi, size_t hiAt) {
    if (std::isnan(lo)) return;  // an all-NaN block: hi is NaN too
    if (!any) {
      r = {lo, hi, loAt, hiAt};
      any = true;
      return;
    }
    if (lo < r.min || (lo == r.min && loAt < r.minAt)) {
      r.min = lo;
      r.minAt = loAt;
    }
    if (hi > r.max || (hi == r.max && hiAt < r.maxAt)) {
      r.max = hi;
      r.maxAt = hiAt;
    }
  }
  void Add(double v, size_t at) { Add(v, at, v, at); }
  void Add(const Block& b) { Add(b.min, b.minAt, b.max, b.maxAt); }
};

// The lowest and highest value of y[first, last), NaN never chosen: `v < lo ? v : lo` keeps lo
// when v is NaN, and so does the SSE2 minimum, lane by lane. Four pairs of lanes run side by
// side so that no comparison waits for the one before (a plain loop is not vectorized without
// leave to reorder floating-point minima, and waits 4 cycles per value).
void ExtremesOf(std::span<const double> y, size_t first, size_t last, double* lo, double* hi) {
  double l = std::numeric_limits<double>::infinity(), h = -l;
  size_t i = first;
#if defined(__SSE2__)
  if (last - first >= 8) {
    __m128d l0 = _mm_set1_pd(l), l1 = l0, l2 = l0, l3 = l0;
    __m128d h0 = _mm_set1_pd(h), h1 = h0, h2 = h0, h3 = h0;
    for (; i + 8 <= last; i += 8) {
      const double* p = y.data() + i;
      const __m128d v0 = _mm_loadu_pd(p), v1 = _mm_loadu_pd(p + 2);
      const __m128d v2 = _mm_loadu_pd(p + 4), v3 = _mm_loadu_pd(p + 6);
      l0 = _mm_min_pd(v0, l0), l1 = _mm_min_pd(v1, l1);
      l2 = _mm_min_pd(v2, l2), l3 = _mm_min_pd(v3, l3);
      h0 = _mm_max_pd(v0, h0), h1 = _mm_max_pd(v1, h1);
      h2 = _mm_max_pd(v2, h2), h3 = _mm_max_pd(v3, h3);
    }
    double lanes[8];
    _mm_storeu_pd(lanes, _mm_min_pd(_mm_min_pd(l0, l1), _mm_min_pd(l2, l3)));
    _mm_storeu_pd(lanes + 2, _mm_max_pd(_mm_max_pd(h0, h1), _mm_max_pd(h2, h3)));
    l = std::min(lanes[0], lanes[1]);
    h = std::max(lanes[2], lanes[3]);
  }
#endif
  for (; i < last; ++i) {
    const double v = y[i];
    l = v < l ? v : l;
    h = v > h ? v : h;
  }
  *lo = l;
  *hi = h;
}

// The first i in [first, last) with y[i] == v; last when there is none.
size_t FirstEqual(std::span<const double> y, size_t first, size_t last, double v) {
  size_t i = first;
#if defined(__SSE2__)
  const __m128d wanted = _mm_set1_pd(v);
  for (; i + 2 <= last; i += 2) {
    const int hit = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(y.data() + i), wanted));
    if (hit != 0) return i + ((hit & 1) ? 0 : 1);
  }
#endif
  for (; i < last; ++i)
    if (y[i] == v) return i;
  return last;
}

// Two passes over the block: the extremes first, then their first positions (the block is in
// the cache by then). Same answer as Extremes, several times faster over a whole plot.
Block Reduce(std::span<const double> y, size_t first, size_t last) {
  double lo = 0.0, hi = 0.0;
  ExtremesOf(y, first, last, &lo, &hi);
  const size_t loAt = FirstEqual(y, first, last, lo), hiAt = FirstEqual(y, first, last, hi);
  if (loAt == last || hiAt == last) return {y[first], y[first], uint32_t(first), uint32_t(first)};
  // The values as they stand there: of 0.0 and -0.0 the first one, whichever lane kept which.
  return {y[loAt], y[hiAt], static_cast<uint32_t>(loAt), static_cast<uint32_t>(hiAt)};
}

Block Reduce(std::span<const Block> blocks) {
  Extremes e;
  for (const Block& b : blocks) e.Add(b);
  if (!e.any) return blocks.front();
  return {e.r.min, e.r.max, static_cast<uint32_t>(e.r.minAt), static_cast<uint32_t>(e.r.maxAt)};
}

// Positions k = 0..n-1 in increasing x; a decreasing plot is read backwards.
struct SortedView {
  const std::function<double(size_t)>& x;
  std::span<const double> y;
  bool reversed = false;
  size_t n = 0;

  size_t Index(size_t k) const { return reversed ? n - 1 - k : k; }
  double X(size_t k) const { return x ? x(Index(k)) : static_cast<double>(k); }
  double Y(size_t k) const { return y[Index(k)]; }
  // First position in [from, to) whose x satisfies !below(x).
  template <class Below>
  size_t PartitionPoint(size_t from, size_t to, Below below) const {
    while (from < to) {
      const size_t mid = from + (to - from) / 2;
      if (below(X(mid)))
        from = mid + 1;
      else
        to = mid;
    }
    return from;
  }
  // The same, searching outward from a guess first: column ends lie close to
  // where an even spread puts them, and the probes then stay on a few memory
  // pages instead of jumping across the whole array.
  template <class Below>
  size_t PartitionPointNear(size_t from, size_t to, size_t guess, Below below) const {
    guess = std::clamp(guess, from, to);
    size_t lo = from, hi = to, step = 1;
    if (guess < to && below(X(guess))) {
      lo = guess + 1;
      for (size_t probe = lo; probe < to; step *= 2) {
        if (!below(X(probe))) {
          hi = probe;
          break;
        }
        lo = probe + 1;
        probe = probe + std::min(step, to - probe);
      }
    } else {
      hi = guess;
      while (hi > from) {
        const size_t probe = hi - std::min(step, hi - from);
        if (below(X(probe))) {
          lo = probe + 1;
          break;
        }
        hi = probe;
        step *= 2;
      }
    }
    return PartitionPoint(lo, hi, below);
  }
};

}  // namespace

namespace {

// Below this many blocks in a level one thread reduces it: starting threads costs more.
constexpr std::size_t kBlocksPerThread = 16384;

// out[b] = reduce(b) for every block b of a level, split among threads.
template <class Reduce>
void ReduceLevel(std::vector<Block>& out, int threads, Reduce reduce) {
  core::ParallelChunks(out.size(), threads, kBlocksPerThread,
                       [&](std::size_t first, std::size_t last) {
                         for (std::size_t b = first; b < last; ++b) out[b] = reduce(b);
                       });
}

}  // namespace

MinMaxPyramid BuildMinMaxPyramid(std::span<const double> y, int threads) {
  if (y.size() > std::numeric_limits<uint32_t>::max())
    throw std::length_error("plot too long for its min/max pyramid");
  MinMaxPyramid p;
  p.count = y.size();
  if (y.empty()) return p;
  const size_t B = MinMaxPyramid::kBaseBlock, F = MinMaxPyramid::kFanOut;
  std::vector<Block> base((y.size() + B - 1) / B);
  ReduceLevel(base, threads,
              [&](size_t b) { return Reduce(y, b * B, std::min(y.size(), (b + 1) * B)); });
  p.levels.push_back(std::move(base));
  while (p.levels.back().size() > F) {
    const std::vector<Block>& below = p.levels.back();
    std::vector<Block> up((below.size() + F - 1) / F);
    ReduceLevel(up, threads, [&](size_t b) {
      const size_t first = b * F, last = std::min(below.size(), first + F);
      return Reduce(std::span<const Block>(below).subspan(first, last - first));
    });
    p.levels.push_back(std::move(up));
  }
  return p;
}

RangeExtremes RangeMinMax(std::span<const double> y, const MinMaxPyramid& pyramid, size_t first,
                          size_t last) {
  if (first >= last || last > y.size() || pyramid.count != y.size())
    throw std::out_of_range("min/max range outside the plot");
  const size_t B = MinMaxPyramid::kBaseBlock, F = MinMaxPyramid::kFanOut;
  Extremes e;
  // Raw values up to the first and from the last whole base block.
  const size_t headEnd = std::min(last, (first + B - 1) / B * B);
  for (size_t i = first; i < headEnd; ++i) e.Add(y[i], i);
  const size_t tailStart = std::max(headEnd, last / B * B);
  for (size_t i = tailStart; i < last; ++i) e.Add(y[i], i);
  // Whole blocks in between, climbing while the ends are aligned to the level above.
  size_t lo = headEnd / B, hi = tailStart / B;
  for (size_t level = 0; lo < hi; ++level) {
    const std::vector<Block>& blocks = pyramid.levels[level];
    if (level + 1 == pyramid.levels.size()) {
      for (size_t b = lo; b < hi; ++b) e.Add(blocks[b]);
      break;
    }
    while (lo < hi && lo % F != 0) e.Add(blocks[lo++]);
    while (hi > lo && hi % F != 0) e.Add(blocks[--hi]);
    lo /= F;
    hi /= F;
  }
  if (!e.any) return {y[first], y[first], first, first};
  return e.r;
}

long long PixelColumn(double x, double xLo, double xHi, int width) {
  const double column = std::floor((x - xLo) / ((xHi - xLo) / width));
  if (!(column >= -1.0)) return -1;  // also NaN
  return column > width ? width : static_cast<long long>(column);
}

void SampleLine(std::span<const double> x, std::span<const double> y, const MinMaxPyramid& pyramid,
                double xLo, double xHi, int width, SampledLine* out) {
  if (!x.empty() && x.size() != y.size()) throw std::invalid_argument("plot x and y differ");
  std::function<double(size_t)> at;
  if (!x.empty()) at = [x](size_t i) { return x[i]; };
  SampleLine(at, y, pyramid, xLo, xHi, width, out);
}

void SampleLine(const std::function<double(size_t)>& x, std::span<const double> y,
                const MinMaxPyramid& pyramid, double xLo, double xHi, int width, SampledLine* out) {
  out->x.clear();
  out->y.clear();
  if (pyramid.count != y.size()) throw std::invalid_argument("pyramid of another plot");
  if (y.empty() || width < 1 || !(xLo < xHi) || !std::isfinite(xLo) || !std::isfinite(xHi)) return;

  SortedView v{x, y, x && x(0) > x(y.size() - 1), y.size()};
  const size_t lo = v.PartitionPoint(0, v.n, [&](double xv) { return xv < xLo; });
  const size_t hi = v.PartitionPoint(lo, v.n, [&](double xv) { return !(xv > xHi); });
  const size_t start = lo > 0 ? lo - 1 : 0;
  const size_t end = hi < v.n ? hi + 1 : v.n;
  auto emit = [&](size_t k) {
    out->x.push_back(v.X(k));
    out->y.push_back(v.Y(k));
  };

  if (hi - lo <= 4 * static_cast<size_t>(width)) {
    out->x.reserve(end - start);
    out->y.reserve(end - start);
    for (size_t k = start; k < end; ++k) emit(k);
    return;
  }

  out->x.reserve(4 * static_cast<size_t>(width) + 2);
  out->y.reserve(4 * static_cast<size_t>(width) + 2);
  if (start < lo) emit(start);
  size_t a = lo;
  for (int column = 0; column < width && a < hi; ++column) {
    // Points at exactly xHi fall in column `width`; they belong to the last one.
    const size_t evenSpread = a + (hi - a) / static_cast<size_t>(width - column);
    const size_t b =
        column + 1 == width ? hi : v.PartitionPointNear(a, hi, evenSpread, [&](double xv) {
          return PixelColumn(xv, xLo, xHi, width) <= column;
        });
    if (b == a) continue;
    const size_t first = v.reversed ? v.n - b : a;
    const size_t last = v.reversed ? v.n - a : b;
    const RangeExtremes r = RangeMinMax(y, pyramid, first, last);
    size_t keep[4] = {a, v.reversed ? v.n - 1 - r.minAt : r.minAt,
                      v.reversed ? v.n - 1 - r.maxAt : r.maxAt, b - 1};
    std::sort(keep, keep + 4);
    for (int i = 0; i < 4; ++i)
      if (i == 0 || keep[i] != keep[i - 1]) emit(keep[i]);
    a = b;
  }
  if (end > hi) emit(hi);
}

}  // namespace tk
