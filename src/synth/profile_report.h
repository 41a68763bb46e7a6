// The excitation profile as text: the figure lines shown under the profile
// graph and printed by the command line, and the CSV of the levels. Numbers
// are written with a '.' whatever the process locale.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/outcome.h"
#include "synth/profile_kernels.h"

namespace synth {

// The figures, one line each: the waveform, the excited band and its
// reference, the levels outside the band, one line per notch (low and high
// kHz, bins, depth in dB), the worst notch, the clipped samples, and peak,
// RMS and crest factor. A failed profile gives the single line
// "Error: <what is wrong>".
std::vector<std::string> FormatProfileLines(const ExcitationProfile& profile);

// Writes the header line, then the lines rows() appends to its block, calling flush() after each
// (false: the write failed, stop), in blocks of about 1 MiB as core::OutputFile writes: a failed
// write leaves an existing file as it was. A failure says the system's words for a failed write,
// or why nothing was written.
using CsvRows = std::function<void(std::string& block, const std::function<bool()>& flush)>;
core::Outcome WriteCsvFile(const std::string& path, const std::string& header, const CsvRows& rows);

// Writes "bin,frequency_kHz,level_dB" and one line per bin (the shortest
// numbers that read back the same), as core::OutputFile writes: a failed
// profile writes nothing, a failed write leaves an existing file as it was.
core::Outcome WriteProfileCsv(const std::string& path, const ExcitationProfile& profile);

}  // namespace synth
