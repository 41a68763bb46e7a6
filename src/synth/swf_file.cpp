// The save is atomic: a file which cannot be fully written is never reported
// as saved and never left half-overwritten.
#include "synth/swf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <new>
#include <system_error>

#include "synth/swift_kernels.h"

namespace synth {
namespace {

// Codes per block: 8 MiB of codes, large enough that starting the coding
// threads once per block costs nothing, small next to a 128 MiB file.
constexpr std::size_t kBlockSamples = std::size_t{1} << 22;
constexpr const char kFirstLine[] = "VORNA SWIFT File v3.0";

WriteResult Failure(int errorNumber) {
  return {false, errorNumber, std::generic_category().message(errorNumber)};
}

bool WriteAll(int fd, const void* data, std::size_t bytes) {
  const char* next = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t written = ::write(fd, next, bytes);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    next += written;
    bytes -= static_cast<std::size_t>(written);
  }
  return true;
}

// A new file next to target that no one else has: the rename is atomic only
// within one file system, so it must be in the same directory.
int CreateTemporary(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path dir = std::filesystem::path(target).parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        ".swf-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
    tempPath = (dir / name).string();
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Codes of one block, as little-endian bytes in memory.
void CodeBlock(std::span<const double> samples, bool tektronix, std::span<uint16_t> codes,
               int threads) {
  if (tektronix) {
    CodeTek(samples, codes, threads);
  } else {
    // int16_t and uint16_t may alias each other's objects.
    CodeNI(samples, {reinterpret_cast<int16_t*>(codes.data()), codes.size()}, threads);
  }
  if constexpr (std::endian::native == std::endian::big) {
    for (uint16_t& code : codes) code = static_cast<uint16_t>((code >> 8) | (code << 8));
  }
}

bool WriteCodes(int fd, std::span<const double> samples, bool tektronix, int threads) {
  std::vector<uint16_t> codes(std::min(samples.size(), kBlockSamples));
  for (std::size_t begin = 0; begin < samples.size(); begin += kBlockSamples) {
    const std::size_t count = std::min(kBlockSamples, samples.size() - begin);
    const std::span<uint16_t> block(codes.data(), count);
    CodeBlock(samples.subspan(begin, count), tektronix, block, threads);
    if (!WriteAll(fd, block.data(), count * sizeof(uint16_t))) return false;
  }
  return true;
}

bool ParseInt(std::string_view text, int& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseDouble(std::string_view text, double& value) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool StripPrefix(std::string_view& line, std::string_view prefix) {
  if (line.substr(0, prefix.size()) != prefix) return false;
  line.remove_prefix(prefix.size());
  return true;
}

// Fills contents' header fields from the first bytes of the file, or says
// what is wrong with them.
std::string ParseHeader(std::string_view head, SwfContents& contents) {
  std::string_view lines[5];
  std::size_t offset = 0;
  for (std::string_view& line : lines) {
    const std::size_t feed = head.find('\n', offset);
    if (feed == std::string_view::npos)
      return "file too short: the five header lines are incomplete";
    line = head.substr(offset, feed - offset);
    offset = feed + 1;
  }
  contents.headerBytes = offset;
  if (lines[0] != kFirstLine) return "bad header: line 1 is not \"VORNA SWIFT File v3.0\"";
  if (!lines[1].empty()) return "bad header: line 2 is not empty";
  if (!StripPrefix(lines[2], "Data Points:") || !ParseInt(lines[2], contents.numPoints))
    return "bad header: line 3 is not \"Data Points:\" and a count";
  if (!StripPrefix(lines[3], "Bandwidth:") || !ParseDouble(lines[3], contents.bandwidthHz))
    return "bad header: line 4 is not \"Bandwidth:\" and a number";
  if (lines[4] != "Data:") return "bad header: line 5 is not \"Data:\"";
  return {};
}

bool ReadAll(int fd, void* data, std::size_t bytes) {
  char* next = static_cast<char*>(data);
  while (bytes > 0) {
    const ssize_t got = ::read(fd, next, bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    next += got;
    bytes -= static_cast<std::size_t>(got);
  }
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

WriteResult WriteSwfFile(const std::string& path, int numPoints, double bandwidthKHz,
                         bool tektronix, std::span<const double> waveform, int threads) {
  if (numPoints < 0 || waveform.size() < static_cast<std::size_t>(numPoints))
    return Failure(EINVAL);
  std::string tempPath;
  const int fd = CreateTemporary(path, tempPath);
  if (fd < 0) return Failure(errno);

  int error = 0;
  try {
    const std::string header = SwfHeader(numPoints, bandwidthKHz);
    if (!WriteAll(fd, header.data(), header.size()) ||
        !WriteCodes(fd, waveform.first(static_cast<std::size_t>(numPoints)), tektronix, threads))
      error = errno;
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tempPath.c_str());
    return Failure(error);
  }
  return {true, 0, {}};
}

}  // namespace

void SetSwfWriteObserver(SwfWriteObserver observer) { gWriteObserver.store(observer); }

WriteResult WriteSwf(const std::string& path, int numPoints, double bandwidthKHz, bool tektronix,
                     std::span<const double> waveform, int threads) {
  const WriteResult result =
      WriteSwfFile(path, numPoints, bandwidthKHz, tektronix, waveform, threads);
  if (SwfWriteObserver observer = gWriteObserver.load()) observer(path, result.ok);
  return result;
}

ReadResult ReadSwf(const std::string& path) {
  ReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.errorText = std::generic_category().message(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.errorText = std::generic_category().message(errno);
    ::close(fd);
    return result;
  }
  const std::size_t fileBytes = static_cast<std::size_t>(info.st_size);
  // The header is at most a few hundred bytes; read a little more than that.
  std::string head(std::min<std::size_t>(fileBytes, 1024), '\0');
  if (!ReadAll(fd, head.data(), head.size())) {
    result.errorText = "cannot read the header";
    ::close(fd);
    return result;
  }
  result.errorText = ParseHeader(head, result.contents);
  if (!result.errorText.empty()) {
    ::close(fd);
    return result;
  }
  const std::size_t blockBytes = fileBytes - result.contents.headerBytes;
  const std::size_t expected = 2 * static_cast<std::size_t>(result.contents.numPoints);
  if (blockBytes != expected) {
    result.errorText = "sample count does not match the file size: the header says " +
                       std::to_string(result.contents.numPoints) + " samples (" +
                       std::to_string(expected) + " bytes), the sample block holds " +
                       std::to_string(blockBytes) + " bytes";
    ::close(fd);
    return result;
  }
  try {
    result.contents.codes.resize(result.contents.numPoints);
  } catch (const std::bad_alloc&) {
    result.errorText = std::generic_category().message(ENOMEM);
    ::close(fd);
    return result;
  }
  const std::size_t inHead = head.size() - result.contents.headerBytes;
  char* bytes = reinterpret_cast<char*>(result.contents.codes.data());
  std::copy(head.begin() + static_cast<std::ptrdiff_t>(result.contents.headerBytes), head.end(),
            bytes);
  const bool complete = ReadAll(fd, bytes + inHead, expected - inHead);
  ::close(fd);
  if (!complete) {
    result.errorText = "file too short: the sample block ended early";
    return result;
  }
  if constexpr (std::endian::native == std::endian::big) {
    for (uint16_t& code : result.contents.codes)
      code = static_cast<uint16_t>((code >> 8) | (code << 8));
  }
  result.ok = true;
  return result;
}

}  // namespace synth
