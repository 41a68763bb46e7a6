// Line plots of tens of millions of points at the cost of the screen's width.
//
// A graph view never hands a plotting widget every point: per pixel column of
// the visible range it draws the column's first, lowest, highest and last
// points, in x order. That polyline covers exactly the pixels the full line
// covers at that width (inside a column the full line stays between the
// column's lowest and highest values, and it enters and leaves the column at
// the first and last points). The lowest and highest values of an index range
// come from a min/max pyramid built once per plot, so a query costs about the
// pixel width times the pyramid's depth whatever the number of points and the
// zoom. No Qt in here.
//
// x must be monotonic: increasing (frequency axis) or decreasing (m/z axis,
// where x falls with the bin); equal neighbours are allowed. An empty x means
// x[i] = i (graph popups plot values against their index).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tk {

struct MinMaxPyramid {
  struct Block {
    double min = 0.0, max = 0.0;
    uint32_t minAt = 0, maxAt = 0;  // indices into y of the first lowest / highest value
  };
  size_t count = 0;                        // number of y values it was built from
  std::vector<std::vector<Block>> levels;  // levels[0]: blocks of kBaseBlock values
  static constexpr size_t kBaseBlock = 64;
  static constexpr size_t kFanOut = 8;  // blocks of level k+1 per block of level k
};

// One pass over y; about 1/64 of y's memory times 24/16. NaN values are never
// chosen as lowest or highest (unless a whole block is NaN). Long plots are
// reduced on up to `threads` threads (<= 0: every hardware thread the process
// may use), each block as on one thread, so the pyramid is the same for any
// count: at 32M values one thread takes 50-100 ms, longer than a window may
// stop answering. It reads y only, and may be built on any thread.
MinMaxPyramid BuildMinMaxPyramid(std::span<const double> y, int threads = 0);

// Lowest and highest values of y[first, last) with their first indices; the
// range must not be empty and the pyramid must be the one built from y.
struct RangeExtremes {
  double min = 0.0, max = 0.0;
  size_t minAt = 0, maxAt = 0;
};
RangeExtremes RangeMinMax(std::span<const double> y, const MinMaxPyramid& pyramid, size_t first,
                          size_t last);

// The pixel column of x for a visible range [xLo, xHi] over `width` columns:
// floor((x - xLo) / ((xHi - xLo) / width)). Monotonic in x; the sampler and its
// tests share this one definition.
long long PixelColumn(double x, double xLo, double xHi, int width);

struct SampledLine {
  std::vector<double> x, y;  // increasing x
};

// Visible points of the plot in increasing x, thinned for `width` pixel columns
// over [xLo, xHi]. The nearest point outside each end of the range is kept so
// the line runs to the edges. When no more than 4 points per column are
// visible the points are returned as they are.
void SampleLine(std::span<const double> x, std::span<const double> y, const MinMaxPyramid& pyramid,
                double xLo, double xHi, int width, SampledLine* out);
// The same with x computed per point (empty: x[i] = i), for plots that keep no x array.
void SampleLine(const std::function<double(size_t)>& x, std::span<const double> y,
                const MinMaxPyramid& pyramid, double xLo, double xHi, int width, SampledLine* out);

}  // namespace tk
