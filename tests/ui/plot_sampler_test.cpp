/*
 * Holds the min/max pyramid and the thinned line drawn from it to plain scans written out here.
 * Seeded noise goes into BuildMinMaxPyramid, and that pyramid then serves RangeMinMax and
 * SampleLine together with the very values it was built from. Results are compared exactly,
 * positions as well as values, so a change in which of two equal points is kept fails a test just
 * as a wrong extreme does. Ranges are half open throughout, and NaN values must never win as an
 * extreme unless a block holds nothing else.
 */
#include "ui/toolkit/plot_sampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// Small integers make ties common, so the first-index rule is exercised.
std::vector<double> NoisyValues(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> level(0, 6);
  std::vector<double> y(n);
  for (double& v : y) v = level(rng);
  // Below this size n / 3 and n / 2 could be the same index, or lie outside an empty vector.
  if (n > 10) {
    // Both spikes lie outside the 0 to 6 noise, so each is the only extreme of its kind and a
    // sampler that skips points loses it visibly.
    y[n / 3] = 100.0;  // a one-point spike
    y[n / 2] = -50.0;
  }
  return y;
}

// Obvious version: every visible point, its column by PixelColumn, the
// column's first, lowest, highest and last point (ties to the first index).
tk::SampledLine BruteForce(const std::vector<double>& x, const std::vector<double>& y, double xLo,
                           double xHi, int width) {
  const size_t n = y.size();
  const bool reversed = !x.empty() && x.front() > x.back();
  // k counts points by rising x and index(k) is where the point is stored. On a falling axis of 4
  // points, k = 0 is stored point 3.
  auto index = [&](size_t k) { return reversed ? n - 1 - k : k; };
  auto xAt = [&](size_t k) { return x.empty() ? double(k) : x[index(k)]; };
  size_t lo = 0;
  while (lo < n && xAt(lo) < xLo) ++lo;
  // The visible points are [lo, hi): x equal to xLo or xHi still counts as visible.
  size_t hi = lo;
  while (hi < n && xAt(hi) <= xHi) ++hi;
  std::vector<size_t> keep;
  // The raw branch adds one neighbour on each side so the line runs to the view's edges. With no
  // point in view, lo equals hi and just the two points around the view remain.
  if (hi - lo <= 4 * size_t(width)) {
    for (size_t k = lo > 0 ? lo - 1 : 0; k < std::min(n, hi + 1); ++k) keep.push_back(k);
  } else {
    if (lo > 0) keep.push_back(lo - 1);
    // A point whose column comes out at width, past the last one, is counted in the last column
    // instead of being dropped.
    for (int column = 0; column < width; ++column) {
      std::vector<size_t> in;
      for (size_t k = lo; k < hi; ++k)
        if (std::min<long long>(tk::PixelColumn(xAt(k), xLo, xHi, width), width - 1) == column)
          in.push_back(k);
      if (in.empty()) continue;
      size_t minK = in.front(), maxK = in.front();
      for (size_t k : in) {
        const double v = y[index(k)];
        // Ties go by stored index, not by k: on a falling axis the first stored of two equal
        // values is the one further right.
        if (v < y[index(minK)] || (v == y[index(minK)] && index(k) < index(minK))) minK = k;
        if (v > y[index(maxK)] || (v == y[index(maxK)] && index(k) < index(maxK))) maxK = k;
      }
      std::vector<size_t> column4 = {in.front(), minK, maxK, in.back()};
      // Sorting puts the four back in x order, and the duplicates go because one point can fill
      // several roles; a column with a single point adds one point, not four.
      std::sort(column4.begin(), column4.end());
      column4.erase(std::unique(column4.begin(), column4.end()), column4.end());
      keep.insert(keep.end(), column4.begin(), column4.end());
    }
    if (hi < n) keep.push_back(hi);
  }
  tk::SampledLine line;
  for (size_t k : keep) {
    line.x.push_back(xAt(k));
    line.y.push_back(y[index(k)]);
  }
  return line;
}

TEST(RangeMinMax, MatchesAScanOverEveryRange) {
  // Long enough for three pyramid levels (64-value blocks, eight per block above).
  const size_t n = 64 * 8 * 8 + 37;
  const std::vector<double> y = NoisyValues(n, 7);
  const tk::MinMaxPyramid pyramid = tk::BuildMinMaxPyramid(y);
  // 4133 values make 65, 9 and 2 blocks, the last block of each level only partly filled.
  ASSERT_GE(pyramid.levels.size(), 3u);
  std::mt19937 rng(11);
  // Both ends are inclusive, so n itself can be drawn as an exclusive end.
  std::uniform_int_distribution<size_t> pick(0, n);
  for (int trial = 0; trial < 20000; ++trial) {
    size_t first = pick(rng), last = pick(rng);
    // Ends from 4133 down to 4070 meet every offset within a 64-value block.
    if (trial < 64) first = 0, last = n - size_t(trial);  // long ranges from the start
    if (first > last) std::swap(first, last);
    if (first == last) continue;
    // Strict comparisons below keep the first index among equal values.
    tk::RangeExtremes want{y[first], y[first], first, first};
    for (size_t i = first; i < last; ++i) {
      if (y[i] < want.min) want.min = y[i], want.minAt = i;
      if (y[i] > want.max) want.max = y[i], want.maxAt = i;
    }
    const tk::RangeExtremes got = tk::RangeMinMax(y, pyramid, first, last);
    ASSERT_EQ(got.min, want.min) << first << ".." << last;
    ASSERT_EQ(got.max, want.max) << first << ".." << last;
    ASSERT_EQ(got.minAt, want.minAt) << first << ".." << last;
    ASSERT_EQ(got.maxAt, want.maxAt) << first << ".." << last;
  }
  EXPECT_THROW(tk::RangeMinMax(y, pyramid, 5, 5), std::out_of_range);
  EXPECT_THROW(tk::RangeMinMax(y, pyramid, 0, n + 1), std::out_of_range);
}

// Values 150 and 170 share the block 128 to 191; the other blocks are all NaN, so neither the
// range's first value nor a whole block can be taken as a starting extreme unchecked.
TEST(RangeMinMax, SkipsNaNValues) {
  std::vector<double> y(200, std::numeric_limits<double>::quiet_NaN());
  y[150] = 3.0;
  y[170] = -2.0;
  const tk::MinMaxPyramid pyramid = tk::BuildMinMaxPyramid(y);
  const tk::RangeExtremes r = tk::RangeMinMax(y, pyramid, 0, 200);
  EXPECT_EQ(r.max, 3.0);
  EXPECT_EQ(r.maxAt, 150u);
  EXPECT_EQ(r.min, -2.0);
  EXPECT_EQ(r.minAt, 170u);
}

// Every block of every level against a scan of the values it covers, for builds on one thread
// and on several: long enough that the base level is cut among four threads, with ties and NaN
// values (one block all NaN) on the cuts' both sides.
TEST(BuildMinMaxPyramid, EachBlockHoldsTheExtremesOfItsValuesOnAnyThreadCount) {
  const size_t B = tk::MinMaxPyramid::kBaseBlock, F = tk::MinMaxPyramid::kFanOut;
  const size_t n = 4 * 16384 * B + 123;
  std::vector<double> y = NoisyValues(n, 13);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first NaN falls on index 0, so the very first block opens with one.
  for (size_t i = 0; i < n; i += 1000003) y[i] = nan;
  for (size_t i = 16384 * B; i < 16385 * B; ++i) y[i] = nan;  // the block where a cut falls
  y[2 * 16384 * B - 1] = 200.0;                               // last value before a cut
  y[2 * 16384 * B] = 200.0;                                   // its tie, first after it
  // NaN never equals itself, so an all-NaN block needs this to match its expected NaN extremes.
  auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  for (int threads : {1, 4, 7}) {
    const tk::MinMaxPyramid p = tk::BuildMinMaxPyramid(y, threads);
    ASSERT_EQ(p.count, n);
    size_t span = B;
    for (size_t level = 0; level < p.levels.size(); ++level, span *= F) {
      // Rounded up for a partial last block: 4194427 values in blocks of 64 make 65538, the last
      // holding 59.
      ASSERT_EQ(p.levels[level].size(), (n + span - 1) / span) << level;
      for (size_t b = 0; b < p.levels[level].size(); ++b) {
        const size_t first = b * span, last = std::min(n, first + span);
        // An all-NaN block keeps this start: NaN extremes at its first index.
        tk::MinMaxPyramid::Block want{y[first], y[first], uint32_t(first), uint32_t(first)};
        bool any = false;
        for (size_t i = first; i < last; ++i) {
          if (std::isnan(y[i])) continue;
          // Without the flag a block opening with NaN would keep it, as every comparison with NaN
          // is false.
          if (!any || y[i] < want.min) want.min = y[i], want.minAt = uint32_t(i);
          if (!any || y[i] > want.max) want.max = y[i], want.maxAt = uint32_t(i);
          any = true;
        }
        const tk::MinMaxPyramid::Block& got = p.levels[level][b];
        ASSERT_TRUE(same(got.min, want.min) && same(got.max, want.max))
            << threads << " threads, level " << level << " block " << b;
        ASSERT_EQ(got.minAt, want.minAt)
            << threads << " threads, level " << level << " block " << b;
        ASSERT_EQ(got.maxAt, want.maxAt)
            << threads << " threads, level " << level << " block " << b;
      }
    }
    EXPECT_LE(p.levels.back().size(), F);
    const tk::RangeExtremes all = tk::RangeMinMax(y, p, 0, n);
    EXPECT_EQ(all.max, 200.0);
    EXPECT_EQ(all.maxAt, 2 * 16384 * B - 1) << "the first of two equal highest values";
  }
}

enum class Axis { Increasing, Decreasing, Index };

// The Index axis returns no x at all, which stands for each value's position being its x.
std::vector<double> AxisOf(Axis axis, size_t n) {
  std::vector<double> x;
  if (axis == Axis::Increasing) {
    for (size_t i = 0; i < n; ++i) x.push_back(i * 10000.0 / n);  // kHz
  } else if (axis == Axis::Decreasing) {
    // m/z of each bin, falling with the bin; bin 0 repeats bin 1.
    const double a = 144294492.759753, b = -354277414.101084;
    for (size_t i = 0; i < n; ++i) {
      // Bin 0 would divide by zero, so it borrows bin 1's frequency; the factor 1000 turns kHz
      // into Hz.
      const double f = std::max<size_t>(i, 1) * 10000.0 * 1000 / n;
      x.push_back(a / f + b / (f * f));
    }
  }
  return x;
}

TEST(SampleLine, MatchesPerColumnBruteForce) {
  struct Case {
    const char* name;
    Axis axis;
    size_t n;
    double loFraction, hiFraction;  // of the plot's x span
    int width;
  };
  const Case cases[] = {
      {"full view", Axis::Increasing, 20000, 0.0, 1.0, 300},
      {"zoomed", Axis::Increasing, 20000, 0.31, 0.47, 97},
      {"beyond both ends", Axis::Increasing, 20000, -0.2, 1.3, 250},
      {"few points: raw", Axis::Increasing, 20000, 0.5, 0.52, 200},
      {"between two points", Axis::Increasing, 20000, 0.50001, 0.50002, 100},
      {"one column", Axis::Increasing, 5000, 0.0, 1.0, 1},
      {"m/z full view", Axis::Decreasing, 20000, 0.0, 1.0, 300},
      {"m/z zoomed", Axis::Decreasing, 20000, 0.0001, 0.002, 120},
      {"index axis", Axis::Index, 30000, 0.0, 1.0, 333},
      {"index axis zoomed", Axis::Index, 30000, 0.25, 0.75, 71},
  };
  for (const Case& c : cases) {
    const std::vector<double> x = AxisOf(c.axis, c.n);
    const std::vector<double> y = NoisyValues(c.n, 3);
    // A falling axis has its lowest x at the back.
    const double x0 = x.empty() ? 0.0 : std::min(x.front(), x.back());
    const double x1 = x.empty() ? double(c.n - 1) : std::max(x.front(), x.back());
    const double xLo = x0 + c.loFraction * (x1 - x0), xHi = x0 + c.hiFraction * (x1 - x0);
    const tk::MinMaxPyramid pyramid = tk::BuildMinMaxPyramid(y);
    tk::SampledLine got;
    tk::SampleLine(x, y, pyramid, xLo, xHi, c.width, &got);
    const tk::SampledLine want = BruteForce(x, y, xLo, xHi, c.width);
    EXPECT_EQ(got.x, want.x) << c.name;
    EXPECT_EQ(got.y, want.y) << c.name;
    // Four per column plus one neighbour beyond each edge; the raw branch keeps to the same bound.
    EXPECT_LE(got.x.size(), 4u * c.width + 2) << c.name;
    // Equal neighbours pass, as they must where bins 0 and 1 share an m/z.
    EXPECT_TRUE(std::is_sorted(got.x.begin(), got.x.end())) << c.name;
  }
}

TEST(SampleLine, ThinsOnlyWhenMorePointsThanFourPerColumn) {
  const size_t n = 10000;
  const std::vector<double> x = AxisOf(Axis::Increasing, n);
  const std::vector<double> y = NoisyValues(n, 5);
  const tk::MinMaxPyramid pyramid = tk::BuildMinMaxPyramid(y);
  tk::SampledLine line;
  // 10000 points over 2500 columns is the limit itself, which is not yet thinned.
  tk::SampleLine(x, y, pyramid, 0.0, x.back(), int(n / 4), &line);
  EXPECT_EQ(line.x, x);  // exactly four per column: every point
  tk::SampleLine(x, y, pyramid, 0.0, x.back(), 100, &line);
  // The view spans the whole axis, so there are no outside neighbours to add to 4 * 100.
  EXPECT_LE(line.x.size(), 400u);
  EXPECT_EQ(line.x.front(), 0.0);
  EXPECT_EQ(line.x.back(), x.back());
  EXPECT_EQ(*std::max_element(line.y.begin(), line.y.end()), 100.0);  // the spike survives
  EXPECT_EQ(*std::min_element(line.y.begin(), line.y.end()), -50.0);
}

TEST(SampleLine, UnusableRequestsGiveNothing) {
  const std::vector<double> x = {0, 1, 2}, y = {5, 6, 7};
  const tk::MinMaxPyramid pyramid = tk::BuildMinMaxPyramid(y);
  struct Case {
    double lo, hi;
    int width;
  };
  const Case cases[] = {{1, 1, 10},
                        {2, 1, 10},
                        {0, 2, 0},
                        {0, std::numeric_limits<double>::infinity(), 10},
                        {std::numeric_limits<double>::quiet_NaN(), 2, 10}};
  for (const Case& c : cases) {
    // The line starts filled, so a request that returns early without clearing it fails.
    tk::SampledLine line{{9}, {9}};
    tk::SampleLine(x, y, pyramid, c.lo, c.hi, c.width, &line);
    EXPECT_TRUE(line.x.empty() && line.y.empty()) << c.lo << " " << c.hi << " " << c.width;
  }
  // A pyramid over 4 values cannot belong to the 3 in y, and the mismatch must throw rather than
  // draw.
  const tk::MinMaxPyramid other = tk::BuildMinMaxPyramid(std::vector<double>(4, 0.0));
  tk::SampledLine line;
  EXPECT_THROW(tk::SampleLine(x, y, other, 0, 2, 10, &line), std::invalid_argument);
}

}  // namespace
