// The arithmetic of the modulated and encoded sets over explicit arrays: the SWIM modulation
// shapes, the window a Hadamard list frequency sets, and the ordering and text of the Hadamard
// frequency list. The SWIM and Hadamard commands apply these to the workspace and its panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace sets {

// Modulation function codes of the SWIM panel's ring.
inline constexpr int kShapeSinusoidal = 1;
inline constexpr int kShapeAbsoluteSine = 2;
inline constexpr int kShapeSquare = 3;
inline constexpr int kShapeSineSquare = 4;
inline constexpr int kShapeSinOneOverX = 5;

// Writes the modulation of the given shape code between lo and hi (percent) with the given
// node count over start <= j < end. The shape is that of the whole range start .. end, but only
// the bins of the range that lie inside the spectrum are written, so a range reaching past the
// band is cut to it and what lies inside looks as it would in a wider spectrum. A code outside
// 1 .. 5 or start >= end writes nothing. All arithmetic is double, with pi = 4 atan(1).
// "Sin(1/x)" has no value at bin 0 (its phase divides by the bin): a range starting there gives
// bin 0 lo, the value every shape takes at its start bin.
void SwimShape(std::span<double> spectrum, int startBin, int endBin, double lo, double hi,
               std::uint32_t nodes, int code);

// An inclusive bin range; empty when first > last.
struct BinRange {
  long long first;
  long long last;
};

// The bins a Hadamard list frequency sets: half width w = widthHz / 1000 / 2 formed in double
// and kept as float, f - w and f + w in single precision, first = trunc((f - w) / bandwidth *
// numBins) raised to 0, last = trunc((f + w) / bandwidth * numBins) lowered to numBins - 1 when
// it reaches numBins. So a window reaching below the band starts at bin 0 and one reaching
// past it ends at the last bin; a frequency at the bandwidth with width 0 sets nothing.
// A bound without a finite bin (zero bandwidth, non-finite width) gives an empty range.
BinRange HadamardWindow(float freqKHz, double widthHz, double bandwidthKHz, int numBins);

// Row `row` of the encoding of the listed frequencies (kHz, ascending) into the spectrum: the
// matrix has N = 2^(floor(log2 n) + 1) rows for n items, and item p is on when element p + 1 of
// H_N e_row is positive; the HadamardWindow of every item that is on is set to 100.0 over the
// spectrum's bins, and every other bin keeps its value. False, with the spectrum unchanged, for
// an empty list, a row outside 0 .. N - 1, or when the mask or the transform's scratch memory
// cannot be had.
bool HadamardRowSpectrum(std::span<const float> freqsKHz, int row, double widthHz,
                         double bandwidthKHz, std::span<double> spectrum);

// The list item text of a frequency in kHz: fixed point with six decimals, right-aligned in a
// field of 15 characters (wider values keep all their digits), with "." as decimal point
// whatever the locale.
std::string FloatListItemText(float valueKHz);

// Where a value goes in the frequency list, walking it from the front: before the first value
// above it, or at the end. *duplicate is set (and the position is that of the equal value) when
// the value is already there; nothing must then be inserted. A NaN is reported as a duplicate
// too, since it has no place in an ascending list.
std::size_t FloatListInsertPosition(std::span<const float> sortedValues, float value,
                                    bool* duplicate);

}  // namespace sets
