// The .swf waveform file: five header lines, each ended by a single
// line feed, then one little-endian 16-bit code per sample. StoreSwift writes
// one file per synthesized waveform (batches: one per member, up to 2^26
// samples = 128 MiB of codes); ReadSwf serves the tests and an "info" command.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/generator.h"
#include "core/outcome.h"

namespace synth {

// The header bytes: "VORNA SWIFT File v3.0\n\nData Points:%i\nBandwidth:%f\nData:\n"
// with bandwidthKHz * 1000 (Hz), six decimals, rounded, always with a '.'
// whatever the process locale (a Qt application sets the user's locale, and
// printf's %f would then write a decimal comma).
std::string SwfHeader(int numPoints, double bandwidthKHz);

// A waveform file written. A failure carries the errno of the failed call and the system's text
// for it, e.g. "No such file or directory".
struct SwfWritten {
  // Said with a success that the operator should hear of: the file was written in place.
  std::string note;
  // The SHA-256 (hex) of every byte written: the file's digest, without reading it back.
  std::string sha256;
};

// Writes the header and the codes of waveform[0 .. numPoints-1] (Tektronix
// unsigned 0..4095 or National Instruments signed -32767..32767 as the generator plays
// them; synth::CodeTek / synth::CodeNI) to path, through core::OutputFile: a new or
// regular file is written to a temporary file in path's directory and renamed over path only
// after every byte is written and the file closed without error, so an existing file is replaced
// whole or not at all and keeps its permissions; a symbolic link's target is written; a device
// or FIFO is written in place, never replaced; a read-only file, a directory or a block device is
// refused. A regular file in a directory where no temporary file can be made is written in place
// (the note says so). Codes are made in blocks of a few MiB, on up to `threads` threads (<= 0:
// all), so no second full-size copy is held. No fsync: this guards against failed writes (full
// disk, missing directory), not against power loss. Fails with EINVAL when numPoints < 0 or the
// waveform holds fewer than numPoints samples.
core::Result<SwfWritten> WriteSwf(const std::string& path, int numPoints, double bandwidthKHz,
                                  core::Generator generator, std::span<const double> waveform,
                                  int threads = 1);

// "notch.swf" -> "notch.swf.design": the design file that describes a waveform file. WriteSwf
// removes a regular, writable file of that name before the waveform it described is replaced (a
// read-only one, a link, a FIFO or a device is left as it is), so an old design file never
// stays beside new bytes.
std::string DesignFilePath(const std::string& swfPath);

// The SHA-256 (hex) of the bytes this process last wrote whole to path with WriteSwf, while the
// file there is still the one written (same device, inode, size and modification time, and its
// first block, up to 2 MiB, read again, has the digest it was written with); otherwise why not:
// the write failed or never happened, or another process replaced the file since.
core::Result<std::string> WrittenSha256(const std::string& path);

// The permissions of the design file WriteSwf removed beside swfPath, for the one that replaces
// it; nullopt when it removed none.
std::optional<unsigned> RemovedDesignFileMode(const std::string& swfPath);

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

// Bytes of a file searched for the five header lines; the program's headers are under 400.
inline constexpr std::size_t kSwfHeaderLimit = 1024;

// Checks the five header lines at the start of head exactly as SwfHeader writes them: the count
// above 0 without a leading zero, the bandwidth above 0 with six decimals. cut: the file goes on
// past head. Fills numPoints, bandwidthHz and headerBytes; fails with what is wrong, naming the
// line.
core::Outcome ParseSwfHeader(std::string_view head, bool cut, SwfContents& contents);

// Reads path back (a regular file only: a FIFO or device is refused without being read),
// checking the header with ParseSwfHeader and that the sample block holds exactly
// 2 * numPoints bytes; a failure says what is wrong with the file, or the system's text.
core::Result<SwfContents> ReadSwf(const std::string& path);

}  // namespace synth
