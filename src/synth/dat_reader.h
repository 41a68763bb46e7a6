// Reading of the acquisition system's stored data files (.dat) for conversion to a waveform
// file: a text header with the sample count and bandwidth, then the samples as little-endian
// single-precision numbers. The reader checks everything the conversion needs before the
// workspace is touched, and never allocates more samples than the file holds; normalization
// and the check plot are the conversion's own steps.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "core/big_storage.h"
#include "core/generator.h"

namespace synth {

// The generator a data file is read for; none reads no bandwidth.
using DatGenerator = std::optional<core::Generator>;

enum class BandwidthFixStatus {
  kDone,
  kNoGenerator,  // no generator given
  // No whole divider n >= 1 of the clock gives a bandwidth of at least 1 kHz: the bandwidth is
  // not finite, not above 0, above the clock constant, or so small that K / n would be 0.
  kNoDivider,
};

struct BandwidthFix {
  BandwidthFixStatus status;
  double bandwidthKHz;  // meaningful only when status is kDone
};

// The bandwidth moved onto the generator's clock grid: with K = 40000 (NI) or 25000 (Tek),
// n = floor(K / b) converted to int, and the result the integer quotient K / n. So it becomes
// K / n kHz for a whole divider n, the smallest at or above b, cut to whole kHz.
BandwidthFix FixBandwidthChecked(DatGenerator generator, double bandwidthKHz);

// FixBandwidthChecked's value, or -1.0 without a generator and also when there is no divider
// (instead of a division by zero).
double FixBandwidth(DatGenerator generator, double bandwidthKHz);

// fgets with a 259-byte buffer: the header is searched in pieces of at most this many
// characters, each on its own, so a key split across two pieces of an over-long line is not
// found.
inline constexpr std::size_t kDatPieceChars = 258;

struct DatReadResult {
  bool opened = false;
  bool ok = false;
  std::string error;          // operator-facing explanation when !ok
  int numPoints = 0;          // the "Data Points:" count
  double bandwidthKHz = 0.0;  // corrected for the generator, or 320.0 without one
  core::BigArray samples;     // numPoints samples widened to double, not normalized
};

// Reads a data file for a generator, or for none yet. The keys
// "Data Points:", "Bandwidth:" and "Data:" are found in any letter case. "Bandwidth:" is looked
// for from the piece after the count line, only when a generator was chosen; "Data:" from the
// piece after the bandwidth line, or without a generator from the second piece after the count
// line. The samples start at the byte after the line feed that ends the "Data:" line. A file
// that ends before a key, a count that is not positive or larger than the samples present,
// a bandwidth without a clock divider, a count or corrected bandwidth above what the chosen
// generator plays (checked before any sample is read), a sample that is not finite, or samples
// that are all 0 (no peak to normalize by) give ok = false with an explanation and no samples.
DatReadResult ReadDat(std::istream& in, DatGenerator generator);
// Regular files only (core::InputFile); a file that does not open gives opened = false and the
// reason in error.
DatReadResult ReadDatFile(const std::string& path, DatGenerator generator);

}  // namespace synth
