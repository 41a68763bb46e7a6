// The .swf waveform file: five header lines, each ended by a single
// line feed, then one little-endian 16-bit code per sample. StoreSwift writes
// one file per synthesized waveform (batches: one per member, up to 2^26
// samples = 128 MiB of codes); ReadSwf serves the tests and an "info" command.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace synth {

// The header bytes: "VORNA SWIFT File v3.0\n\nData Points:%i\nBandwidth:%f\nData:\n"
// with bandwidthKHz * 1000 (Hz), six decimals, rounded, always with a '.'
// whatever the process locale (a Qt application sets the user's locale, and
// printf's %f would then write a decimal comma).
std::string SwfHeader(int numPoints, double bandwidthKHz);

struct WriteResult {
  bool ok = false;
  int errorNumber = 0;    // errno of the failed call, 0 on success
  std::string errorText;  // the system's text for it, e.g. "No such file or directory"
};

// Writes the header and the codes of waveform[0 .. numPoints-1] (Tektronix
// unsigned 0..4095 when tektronix, National Instruments signed -32767..32767
// otherwise; synth::CodeTek / synth::CodeNI) to path. The bytes go to a new
// temporary file in path's directory, which is renamed over path only after
// every byte is written and the file closed without error: an existing file
// is replaced whole or not at all, and the temporary file is removed on
// failure. The new file gets the default permissions (0666 less the umask),
// not those of a file it replaces. Codes are made in blocks of a few MiB, on
// up to `threads` threads (<= 0: all), so no second full-size copy is held.
// No fsync: this guards against failed writes (full disk, missing directory),
// not against power loss. Fails with EINVAL when numPoints < 0 or the
// waveform holds fewer than numPoints samples.
WriteResult WriteSwf(const std::string& path, int numPoints, double bandwidthKHz, bool tektronix,
                     std::span<const double> waveform, int threads = 1);

// Told of every WriteSwf as it ends (from the writing thread), so a front end
// can count a series' files and show its progress. nullptr: nobody.
using SwfWriteObserver = void (*)(const std::string& path, bool ok);
void SetSwfWriteObserver(SwfWriteObserver observer);

// A .swf file read back: the header fields and the raw 16-bit codes (for a
// National Instruments file, static_cast<int16_t> gives the signed code).
struct SwfContents {
  int numPoints = 0;
  double bandwidthHz = 0.0;
  std::size_t headerBytes = 0;
  std::vector<uint16_t> codes;
};

struct ReadResult {
  bool ok = false;
  std::string errorText;  // what is wrong with the file, or the system's text
  SwfContents contents;
};

// Reads path back, checking the five header lines exactly (as SwfHeader
// writes them) and that the sample block holds exactly 2 * numPoints bytes.
ReadResult ReadSwf(const std::string& path);

}  // namespace synth
