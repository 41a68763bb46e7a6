/*
 * Computes modulation shapes, Hadamard rows and frequency list entries from its arguments alone,
 * without shared state. A Hadamard row is found by transforming a unit vector; the signs of the
 * result choose which listed frequencies get their window filled. Range ends are cut to the
 * spectrum before bins are written.
 */
#include "sets/sets_kernels.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <new>
#include <optional>

#include "design/design_kernels.h"
#include "sets/fasthadamard.h"

namespace sets {
namespace {

// One loop per shape so the shape test stays outside the loop over tens of millions of bins.
// x(j) = pi * k * (j - s) / D with (j - s) formed in double, as every shape uses it.
template <typename Shape>
void WriteShape(std::span<double> spectrum, long long first, long long last, Shape shape) {
  for (long long j = first; j < last; ++j) {
    spectrum[static_cast<std::size_t>(j)] = shape(static_cast<double>(j));
  }
}

}  // namespace

void SwimShape(std::span<double> spectrum, int startBin, int endBin, double lo, double hi,
               std::uint32_t nodes, int code) {
  if (startBin >= endBin) return;
  const long long size = static_cast<long long>(spectrum.size());
  // Only the loop limits are cut; the phase below still uses the uncut ends. Bins -10 .. 30 on a
  // 20-bin spectrum write 0 .. 19 of a shape 40 bins long.
  const long long first = startBin < 0 ? 0 : startBin;
  const long long last = endBin > size ? size : endBin;
  if (first >= last) return;

  const double pi = 4.0 * std::atan(1.0);
  const double k = static_cast<double>(nodes);
  const double s = static_cast<double>(startBin);
  const double e = static_cast<double>(endBin);
  const double d = e - s;
  const double swing = hi - lo;
  switch (code) {
    case kShapeSinusoidal:
      WriteShape(spectrum, first, last, [=](double j) {
        // The -pi/2 starts the wave at its minimum. With 2 nodes over bins 0 .. 100 the sine is -1
        // at bin 0 (lo) and +1 at bin 50 (hi).
        return lo + (swing / 2) * (1 + std::sin(pi * k * (j - s) / d - pi / 2));
      });
      break;
    case kShapeAbsoluteSine:
      WriteShape(spectrum, first, last, [=](double j) {
        return lo + swing * std::fabs(std::sin((pi / 2) * k * (j - s) / d));
      });
      break;
    case kShapeSquare:
      WriteShape(spectrum, first, last,
                 [=](double j) { return std::sin(pi * k * (j - s) / d - pi / 2) > 0 ? hi : lo; });
      break;
    case kShapeSineSquare:
      WriteShape(spectrum, first, last, [=](double j) {
        const double sine = std::sin((pi / 2) * k * (j - s) / d);
        return lo + swing * (sine * sine);
      });
      break;
    case kShapeSinOneOverX: {
      // These constants make the phase -pi/2 at the start bin and exactly k full turns lower at
      // the end bin, so the shape begins at lo.
      const double g = 2 * pi * k * s * e / d;
      const double h = -pi / 2 - 2 * pi * k * e / d;
      WriteShape(spectrum, first, last, [=](double j) {
        // Dividing by zero here would put a NaN in the spectrum.
        if (j == 0.0) return lo;
        return lo + (swing / 2) * (1 + std::sin(g / j + h));
      });
      break;
    }
    default:
      break;
  }
}

BinRange HadamardWindow(float freqKHz, double widthHz, double bandwidthKHz, int numBins) {
  constexpr BinRange kEmpty{0, -1};
  const float halfWidth = static_cast<float>(widthHz / 1000 / 2);
  const float low = freqKHz - halfWidth;
  const float high = freqKHz + halfWidth;
  const std::optional<long long> first = design::BinOfFrequencyChecked(low, bandwidthKHz, numBins);
  const std::optional<long long> last = design::BinOfFrequencyChecked(high, bandwidthKHz, numBins);
  if (!first || !last) return kEmpty;
  // Only the lower end is raised to 0. A window wholly below the band keeps a negative `last` and
  // one wholly above it keeps a `first` past the last bin, so both come out empty. At 100 kHz, a
  // 2000 Hz width over 1024 bins of 1 kHz gives 99 .. 101.
  BinRange range{*first < 0 ? 0 : *first, *last};
  if (range.last >= numBins) range.last = static_cast<long long>(numBins) - 1;
  return range;
}

bool HadamardRowSpectrum(std::span<const float> freqsKHz, int row, double widthHz,
                         double bandwidthKHz, std::span<double> spectrum) {
  const int items = static_cast<int>(freqsKHz.size());
  if (items < 1) return false;
  // The matrix always has more rows than items: 4 or 5 items give order 3 and 8 rows. That keeps
  // index p + 1 below inside the mask.
  const int order = Log_2_N(items) + 1;
  const int rows = Exp_2_N(order);
  if (rows <= 0 || row < 0 || row >= rows) return false;
  const std::unique_ptr<float[]> mask(new (std::nothrow) float[static_cast<std::size_t>(rows)]());
  if (!mask) return false;
  mask[static_cast<std::size_t>(row)] = 1.0f;
  // The transform works in place, replacing the unit vector with its signs. Everything that can
  // fail comes before the first fill, so a false return leaves the spectrum untouched.
  if (Hadamard(mask.get(), order) != 0) return false;
  const int bins = static_cast<int>(spectrum.size());
  for (int p = 0; p < items; ++p) {
    if (!(mask[static_cast<std::size_t>(p) + 1] > 0.0f)) continue;
    const BinRange window = HadamardWindow(freqsKHz[p], widthHz, bandwidthKHz, bins);
    // The window is inclusive and the fill's end is exclusive, hence the + 1; an empty window of 0
    // .. -1 becomes 0 .. 0.
    design::FillBins(spectrum, window.first, window.last + 1, 100.0);
  }
  return true;
}

std::string FloatListItemText(float valueKHz) {
  constexpr std::size_t kField = 15;
  // The largest float needs 39 digits, a point, six decimals and a sign, 47 characters in all, so
  // the conversion cannot run out of room.
  char digits[64];
  const std::to_chars_result end = std::to_chars(
      digits, digits + sizeof digits, static_cast<double>(valueKHz), std::chars_format::fixed, 6);
  const std::string text(digits, end.ptr);
  if (text.size() >= kField) return text;
  return std::string(kField - text.size(), ' ') + text;
}

std::size_t FloatListInsertPosition(std::span<const float> sortedValues, float value,
                                    bool* duplicate) {
  // A NaN compares false with everything and would otherwise walk to the end and be taken as new;
  // it gets position 0 instead.
  bool equal = std::isnan(value);
  std::size_t position = 0;
  if (!equal) {
    for (; position < sortedValues.size(); ++position) {
      // Stopping at the first larger value relies on ascending order: 250 in 100, 200, 300 gives
      // position 2.
      if (sortedValues[position] > value) break;
      if (sortedValues[position] == value) {
        equal = true;
        break;
      }
    }
  }
  if (duplicate != nullptr) *duplicate = equal;
  return position;
}

}  // namespace sets
