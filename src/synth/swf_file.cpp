// The save is atomic: a file which cannot be fully written is never reported
// as saved and never left half-overwritten.
#include "synth/swf_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <tuple>
#include <vector>

#include "core/files.h"
#include "core/parallel.h"
#include "core/sha256.h"
#include "synth/swift_kernels.h"

namespace synth {
namespace {

// Codes per block: 2 MiB of codes, small next to a 128 MiB file. Two blocks are in hand: one is
// coded while the one before it is written and hashed, and the last block's write and hash are
// what no coding hides (coding, writing and hashing 2^26 samples: 123-148 ms in blocks of 2^20,
// 162-202 ms in blocks of 2^22; 2^19 and 2^21 were no better).
constexpr std::size_t kBlockSamples = std::size_t{1} << 20;
// Samples coded per task: a quarter of a millisecond of work or so.
constexpr std::size_t kCodeChunk = std::size_t{1} << 16;

constexpr const char kFirstLine[] = "VORNA SWIFT File v3.0";

// Codes of one stretch of samples, as little-endian bytes in memory, on this thread.
void CodeBlock(std::span<const double> samples, core::Generator generator,
               std::span<uint16_t> codes) {
  if (generator == core::Generator::kTektronix) {
    CodeTek(samples, codes, 1);
  } else {
    // int16_t and uint16_t may alias each other's objects.
    CodeNI(samples, {reinterpret_cast<int16_t*>(codes.data()), codes.size()}, 1);
  }
  if constexpr (std::endian::native == std::endian::big) {
    for (uint16_t& code : codes) code = static_cast<uint16_t>((code >> 8) | (code << 8));
  }
}

// The codes written block by block, each block's bytes added to the digest as they are written:
// in each step the block before is written by one task and hashed by another, and the system is
// asked to start writing out the one before that, while the others code the next one, so neither
// the hashing nor the coding adds to the time of the writes, and the rename finds the file's
// blocks allocated.
// head receives the digest as it stood after the first block: of the header and the first codes.
bool WriteCodes(core::OutputFile& file, std::span<const double> samples, core::Generator generator,
                int threads, core::Sha256& digest, core::Sha256& head) {
  const std::size_t blockSamples = std::min(samples.size(), kBlockSamples);
  // Room for two blocks only when there is a second one; left uninitialized, so that its pages
  // are first touched by the tasks that code into them, not by a clearing pass on this thread.
  const std::size_t room = (samples.size() > kBlockSamples ? 2 : 1) * blockSamples;
  const std::unique_ptr<uint16_t[]> storage(new uint16_t[room]);
  const std::span<uint16_t> codes(storage.get(), room);
  std::span<const uint16_t> previous;
  std::uint64_t previousOffset = file.bytesWritten(), writtenBack = previousOffset;
  bool written = true;
  for (std::size_t begin = 0;; begin += kBlockSamples) {
    const std::size_t count =
        begin < samples.size() ? std::min(kBlockSamples, samples.size() - begin) : 0;
    const std::span<uint16_t> current(codes.data() + (begin / kBlockSamples % 2) * blockSamples,
                                      count);
    const std::size_t chunks = (count + kCodeChunk - 1) / kCodeChunk;
    core::RunTasks(3 + chunks, threads, [&](std::size_t task) {
      if (task == 0) {
        if (!previous.empty()) written = file.Write(previous.data(), previous.size_bytes()).ok();
      } else if (task == 1) {
        if (!previous.empty()) digest.Update(previous.data(), previous.size_bytes());
        if (begin == kBlockSamples || (begin == 0 && count == 0)) head = digest;
      } else if (task == 2) {
        file.StartWriteback(writtenBack, previousOffset - writtenBack);  // what is written already
      } else {
        const std::size_t first = (task - 3) * kCodeChunk;
        const std::size_t length = std::min(kCodeChunk, count - first);
        CodeBlock(samples.subspan(begin + first, length), generator,
                  current.subspan(first, length));
      }
    });
    if (!written) return false;
    if (count == 0) {
      file.StartWriteback(previousOffset, previous.size_bytes());
      return true;
    }
    writtenBack = previousOffset;
    previousOffset += previous.size_bytes();
    previous = current;
  }
}

constexpr double kMostBandwidthHz = 50e6;

// A count as the writer writes it: decimal digits, no sign, no leading zero, above 0.
bool ParseCount(std::string_view text, int& value) {
  if (text.empty() || text.front() < '1' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

// A bandwidth as the writer writes it: digits, '.', six digits, above 0 ("%f" of a positive
// finite number). "nan", "inf", signs and exponents never come from the writer.
bool ParseBandwidth(std::string_view text, double& value) {
  const std::size_t point = text.find('.');
  if (point == 0 || point == std::string_view::npos || text.size() - point != 7) return false;
  if (point > 1 && text.front() == '0') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != point && (text[i] < '0' || text[i] > '9')) return false;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
         value > 0.0;
}

bool StripPrefix(std::string_view& line, std::string_view prefix) {
  if (line.substr(0, prefix.size()) != prefix) return false;
  line.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::string SwfHeader(int numPoints, double bandwidthKHz) {
  char count[16];
  char bandwidth[400];  // %f of the largest double has 309 digits before the point
  const auto countEnd = std::to_chars(count, count + sizeof count, numPoints).ptr;
  const auto bandwidthEnd = std::to_chars(bandwidth, bandwidth + sizeof bandwidth,
                                          bandwidthKHz * 1000, std::chars_format::fixed, 6)
                                .ptr;
  std::string header = std::string(kFirstLine) + "\n\nData Points:";
  header.append(count, countEnd);
  header += "\nBandwidth:";
  header.append(bandwidth, bandwidthEnd);
  header += "\nData:\n";
  return header;
}

namespace {

std::atomic<SwfWriteObserver> gWriteObserver{nullptr};

// What identifies a file written by this process: the rename makes the temporary file's inode the
// target's, so another writer's file has another inode, or at least another time or size. An
// inode freed by a replaced file may be given to the next file made within the same tick of the
// file system's clock, with the same size: so the digest of the file's first block (taken as it
// is written) is kept too, and read again.
using FileIdentity = std::tuple<dev_t, ino_t, off_t, long long, long long>;

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino, info.st_size,
                      static_cast<long long>(info.st_mtim.tv_sec),
                      static_cast<long long>(info.st_mtim.tv_nsec)};
}

struct WrittenFile {
  std::string sha256;      // of every byte
  std::string headSha256;  // of the header and the codes of the first block
  std::size_t headBytes = 0;
};

std::mutex gWrittenMutex;
std::map<FileIdentity, WrittenFile>& Written() {
  static std::map<FileIdentity, WrittenFile> written;
  return written;
}

// written empty: the file at path is about to be replaced, what this process wrote there before
// no longer counts.
void RecordWritten(const std::string& path, WrittenFile written) {
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity) return;
  const std::lock_guard<std::mutex> lock(gWrittenMutex);
  if (written.sha256.empty())
    Written().erase(*identity);
  else
    Written()[*identity] = std::move(written);
}

// The permissions of the design files removed, for the ones that replace them.
std::map<std::string, mode_t>& RemovedModes() {
  static std::map<std::string, mode_t> modes;
  return modes;
}

// The design file of the waveform about to be replaced, when it is a regular file its owner may
// change: it describes bytes that are going away.
void RemoveStaleDesignFile(const std::string& swfPath) {
  const std::string design = DesignFilePath(swfPath);
  const std::lock_guard<std::mutex> lock(gWrittenMutex);
  RemovedModes().erase(design);
  struct stat info {};
  if (::lstat(design.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0)
    return;
  if (::unlink(design.c_str()) == 0) RemovedModes()[design] = info.st_mode & 07777;
}

core::Result<SwfWritten> WriteSwfFile(const std::string& path, int numPoints, double bandwidthKHz,
                                      core::Generator generator, std::span<const double> waveform,
                                      int threads) {
  if (numPoints < 0 || waveform.size() < static_cast<std::size_t>(numPoints))
    return core::Outcome::SystemFailed(EINVAL);
  RecordWritten(path, {});
  core::OutputFile file;
  if (const core::Outcome opened = file.Open(path); !opened) return opened;
  const bool regular = file.way() == core::OutputWay::kReplace || !file.inPlaceReason().empty();
  // A regular file written in place is damaged from the first write on; a replaced one only at
  // the rename, after every byte is in its temporary file.
  if (regular && file.way() == core::OutputWay::kInPlace) RemoveStaleDesignFile(path);
  core::Sha256 digest, head;
  std::size_t headBytes = 0;
  try {
    const std::string header = SwfHeader(numPoints, bandwidthKHz);
    digest.Update(header.data(), header.size());
    headBytes = header.size() + 2 * std::min(static_cast<std::size_t>(numPoints), kBlockSamples);
    if (file.Write(header.data(), header.size()) &&
        WriteCodes(file, waveform.first(static_cast<std::size_t>(numPoints)), generator, threads,
                   digest, head)) {
      if (regular) RemoveStaleDesignFile(path);
      // A failed commit is kept in file.outcome(), as a failed write is.
      static_cast<void>(file.Commit());
    }
  } catch (const std::bad_alloc&) {
    file.Abandon();
    return core::Outcome::SystemFailed(ENOMEM);
  }
  if (!file.outcome()) return file.outcome();
  SwfWritten written;
  if (!file.inPlaceReason().empty())
    written.note = "The file was written in place, over the old one: " + file.inPlaceReason() + ".";
  written.sha256 = core::HexDigest(digest.Finish());
  if (regular)
    RecordWritten(file.target(), {written.sha256, core::HexDigest(head.Finish()), headBytes});
  return written;
}

}  // namespace

std::string DesignFilePath(const std::string& swfPath) { return swfPath + ".design"; }

core::Result<std::string> WrittenSha256(const std::string& path) {
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity) return core::Outcome::Failed("is not a regular file");
  WrittenFile written;
  {
    const std::lock_guard<std::mutex> lock(gWrittenMutex);
    const auto found = Written().find(*identity);
    if (found != Written().end()) written = found->second;
  }
  std::string head(written.headBytes, '\0');
  core::InputFile in(path);
  if (written.sha256.empty() || !in.ok() ||
      !in.stream().read(head.data(), static_cast<std::streamsize>(head.size())) ||
      core::Sha256Hex(head) != written.headSha256)
    return core::Outcome::Failed(
        "is not the file this command wrote (it was not replaced, or another process "
        "replaced it since)");
  return written.sha256;
}

std::optional<unsigned> RemovedDesignFileMode(const std::string& swfPath) {
  const std::lock_guard<std::mutex> lock(gWrittenMutex);
  const auto found = RemovedModes().find(DesignFilePath(swfPath));
  if (found == RemovedModes().end()) return std::nullopt;
  return found->second;
}

void SetSwfWriteObserver(SwfWriteObserver observer) { gWriteObserver.store(observer); }

core::Result<SwfWritten> WriteSwf(const std::string& path, int numPoints, double bandwidthKHz,
                                  core::Generator generator, std::span<const double> waveform, int threads) {
  core::Result<SwfWritten> result =
      WriteSwfFile(path, numPoints, bandwidthKHz, generator, waveform, threads);
  if (SwfWriteObserver observer = gWriteObserver.load()) observer(path, result.ok());
  return result;
}

core::Outcome ParseSwfHeader(std::string_view head, bool cut, SwfContents& contents) {
  static constexpr const char* kLineNames[5] = {"line 1", "line 2", "line 3 (Data Points:)",
                                                "line 4 (Bandwidth:)", "line 5 (Data:)"};
  const auto bad = [](std::string why) { return core::Outcome::Failed(std::move(why)); };
  std::string_view lines[5];
  std::size_t offset = 0;
  for (int n = 0; n < 5; ++n) {
    const std::size_t feed = head.find('\n', offset);
    if (feed == std::string_view::npos) {
      if (cut)
        return bad("bad header: " + std::string(kLineNames[n]) + " runs past the first " +
                   std::to_string(kSwfHeaderLimit) + " bytes: not a .swf header");
      return bad("file too short: the five header lines are incomplete");
    }
    lines[n] = head.substr(offset, feed - offset);
    offset = feed + 1;
  }
  contents.headerBytes = offset;
  if (lines[0] != kFirstLine) return bad("bad header: line 1 is not \"VORNA SWIFT File v3.0\"");
  if (!lines[1].empty()) return bad("bad header: line 2 is not empty");
  if (!StripPrefix(lines[2], "Data Points:") || !ParseCount(lines[2], contents.numPoints))
    return bad(
        "bad header: line 3 is not \"Data Points:\" and a count above 0 as the program "
        "writes it: \"" +
        std::string(lines[2]) + "\"");
  if (!StripPrefix(lines[3], "Bandwidth:") || !ParseBandwidth(lines[3], contents.bandwidthHz))
    return bad(
        "bad header: line 4 is not \"Bandwidth:\" and a bandwidth above 0 in Hz with six "
        "decimals: \"" +
        std::string(lines[3]) + "\"");
  // No generator plays more than 50 MHz (the National Instruments ring's top), so no file the
  // program writes says more.
  if (contents.bandwidthHz > kMostBandwidthHz)
    return bad("bad header: line 4 gives a bandwidth above 50 MHz, which no generator plays: \"" +
               std::string(lines[3]) + "\"");
  if (lines[4] != "Data:") return bad("bad header: line 5 is not \"Data:\"");
  return {};
}

core::Result<SwfContents> ReadSwf(const std::string& path) {
  core::InputFile file(path);
  if (!file.ok()) return file.outcome();
  std::istream& in = file.stream();
  const std::size_t fileBytes = static_cast<std::size_t>(file.size());
  std::string head(std::min<std::size_t>(fileBytes, kSwfHeaderLimit), '\0');
  if (!in.read(head.data(), static_cast<std::streamsize>(head.size())))
    return core::Outcome::Failed("cannot read the header");
  SwfContents contents;
  if (core::Outcome header = ParseSwfHeader(head, fileBytes > head.size(), contents); !header)
    return header;
  const std::size_t blockBytes = fileBytes - contents.headerBytes;
  const std::size_t expected = 2 * static_cast<std::size_t>(contents.numPoints);
  if (blockBytes != expected)
    return core::Outcome::Failed("sample count does not match the file size: the header says " +
                                 std::to_string(contents.numPoints) + " samples (" +
                                 std::to_string(expected) + " bytes), the sample block holds " +
                                 std::to_string(blockBytes) + " bytes");
  try {
    contents.codes.resize(contents.numPoints);
  } catch (const std::bad_alloc&) {
    return core::Outcome::SystemFailed(ENOMEM);
  }
  const std::size_t inHead = head.size() - contents.headerBytes;
  char* bytes = reinterpret_cast<char*>(contents.codes.data());
  std::copy(head.begin() + static_cast<std::ptrdiff_t>(contents.headerBytes), head.end(), bytes);
  if (!in.read(bytes + inHead, static_cast<std::streamsize>(expected - inHead)))
    return core::Outcome::Failed("file too short: the sample block ended early");
  if constexpr (std::endian::native == std::endian::big) {
    for (uint16_t& code : contents.codes) code = static_cast<uint16_t>((code >> 8) | (code << 8));
  }
  return contents;
}

}  // namespace synth
