#include "synth/dat_reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "core/files.h"
#include "core/text_scan.h"

namespace synth {
namespace {

constexpr double kNoChoiceBandwidthKHz = 320.0;
constexpr long long kMostPointsNI = 67108864;
constexpr long long kMostPointsTek = 1048576;
constexpr double kMostKHzNI = 50000.0;
constexpr double kMostKHzTek = 6250.0;

DatReadResult Failure(std::string message) {
  DatReadResult result;
  result.opened = true;
  result.error = std::move(message);
  return result;
}

// Locale-free, so the message reads the same under any window toolkit locale.
std::string FormatNumber(double value) {
  char text[64];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

std::string FewerSamples(std::size_t present, int count) {
  return "The data file holds " + std::to_string(present) + " samples, fewer than the " +
         std::to_string(count) + " its \"Data Points:\" line announces.";
}

std::string EndsBefore(std::string_view key) {
  return "The data file ends before its \"" + std::string(key) + "\" line.";
}

// Reads pieces, starting with the one already in piece when searchCurrent is set, until one
// holds key. Returns the text after the key, or false at the end of the file.
bool FindKey(std::streambuf& in, std::string_view key, bool searchCurrent, std::string& piece,
             std::string_view* afterKey) {
  if (!searchCurrent && !core::ReadLinePiece(in, kDatPieceChars, piece)) return false;
  for (;;) {
    const std::size_t at = core::FindNoCase(piece, key);
    if (at != std::string_view::npos) {
      *afterKey = std::string_view(piece).substr(at + key.size());
      return true;
    }
    if (!core::ReadLinePiece(in, kDatPieceChars, piece)) return false;
  }
}

// Bytes left from the current position, or -1 when the stream cannot tell.
long long BytesLeft(std::streambuf& in) {
  using Pos = std::streambuf::pos_type;
  const Pos here = in.pubseekoff(0, std::ios::cur, std::ios::in);
  if (here == Pos(-1)) return -1;
  const Pos end = in.pubseekoff(0, std::ios::end, std::ios::in);
  if (end == Pos(-1) || in.pubseekpos(here, std::ios::in) != here) return -1;
  return static_cast<long long>(end - here);
}

float LittleEndianFloat(const unsigned char* bytes) {
  const std::uint32_t bits =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Widens count samples into samples block by block, so that no more memory is taken than the
// file has delivered; an error text when the file ends early or a sample is unusable.
std::string ReadSamples(std::streambuf& in, int count, core::BigArray& samples) {
  constexpr std::size_t kBlockSamples = 16384;
  unsigned char block[kBlockSamples * 4];
  bool anyNonZero = false;
  const std::size_t total = static_cast<std::size_t>(count);
  while (samples.size() < total) {
    const std::size_t want = std::min(kBlockSamples, total - samples.size());
    const std::streamsize got =
        in.sgetn(reinterpret_cast<char*>(block), static_cast<std::streamsize>(want * 4));
    const std::size_t whole = static_cast<std::size_t>(got) / 4;
    for (std::size_t i = 0; i < whole; ++i) {
      const float value = LittleEndianFloat(block + 4 * i);
      if (!std::isfinite(value)) {
        return "Sample " + std::to_string(samples.size() + 1) +
               " of the data file is not a finite number.";
      }
      anyNonZero = anyNonZero || value != 0.0f;
      samples.push_back(static_cast<double>(value));
    }
    if (whole < want) return FewerSamples(samples.size(), count);
  }
  if (!anyNonZero) return "All samples of the data file are 0: there is no peak to scale by.";
  return {};
}

// Beyond what the chosen generator plays at the top, as its Set/Reset controls offer it: National
// Instruments up to 64M data points at up to 50 MHz, Tektronix up to 1M data points at up to
// 6250 kHz (12500 / g kHz, g >= 2). Such a file is refused before its samples are read (a count
// of 2^31 - 1 would read 8 GB into 16 GB and write 4 GB). A count below the generators' 1K is
// converted and said (the conversion's warning). "" when the file is within the top.
std::string AboveWhatTheGeneratorPlays(core::Generator generator, long long count,
                                       double bandwidthKHz) {
  const bool tek = generator == core::Generator::kTektronix;
  const std::string name = core::GeneratorName(generator);
  const long long most = tek ? kMostPointsTek : kMostPointsNI;
  if (count > most)
    return "The data file holds " + std::to_string(count) + " data points: the " + name +
           " generator plays at most " + std::to_string(most) + (tek ? " (1M)." : " (64M).");
  if (bandwidthKHz > (tek ? kMostKHzTek : kMostKHzNI))
    return "The data file's bandwidth becomes " + FormatNumber(bandwidthKHz) + " kHz on the " +
           name + " generator's clock, above the " + (tek ? "6250 kHz" : "50000 kHz") +
           " it plays at most.";
  return {};
}

}  // namespace

BandwidthFix FixBandwidthChecked(DatGenerator generator, double bandwidthKHz) {
  if (!generator) return {BandwidthFixStatus::kNoGenerator, -1.0};
  const int clockKHz = *generator == core::Generator::kNationalInstruments ? 40000 : 25000;
  const double quotient = std::floor(static_cast<double>(clockKHz) / bandwidthKHz);
  // Also rejects NaN; a divider above the clock constant would give 0 kHz.
  if (!(bandwidthKHz > 0.0) || !(quotient >= 1.0 && quotient <= clockKHz)) {
    return {BandwidthFixStatus::kNoDivider, -1.0};
  }
  const int divider = static_cast<int>(quotient);
  return {BandwidthFixStatus::kDone, static_cast<double>(clockKHz / divider)};
}

double FixBandwidth(DatGenerator generator, double bandwidthKHz) {
  return FixBandwidthChecked(generator, bandwidthKHz).bandwidthKHz;
}

DatReadResult ReadDat(std::istream& in, DatGenerator generator) {
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return Failure("The data file could not be read.");
  std::string piece;
  std::string_view afterKey;

  if (!FindKey(*buffer, "Data Points:", false, piece, &afterKey)) {
    return Failure(EndsBefore("Data Points:"));
  }
  const core::IntegerScan scanned = core::ScanInteger(afterKey);
  const long long count = scanned.value;
  if (count <= 0) {
    return Failure("The data file's \"Data Points:\" line gives no positive sample count.");
  }
  if (count > INT_MAX) {
    // As written: a count beyond the range of long long is scanned as its largest value.
    std::string_view digits = afterKey.substr(0, scanned.length);
    while (!digits.empty() && core::IsSpace(digits.front())) digits.remove_prefix(1);
    return Failure("The data file's sample count " + std::string(digits) +
                   " is too large: at most " + std::to_string(INT_MAX) + " samples are read.");
  }

  const bool havePiece = core::ReadLinePiece(*buffer, kDatPieceChars, piece);
  double bandwidthKHz = kNoChoiceBandwidthKHz;
  if (generator) {
    if (!havePiece || !FindKey(*buffer, "Bandwidth:", true, piece, &afterKey)) {
      return Failure(EndsBefore("Bandwidth:"));
    }
    const double bandwidthHz = core::ScanDouble(afterKey).value;
    const BandwidthFix fix = FixBandwidthChecked(generator, bandwidthHz / 1000);
    if (fix.status != BandwidthFixStatus::kDone) {
      return Failure("The data file's bandwidth of " + FormatNumber(bandwidthHz) +
                     " Hz has no clock divider for the chosen generator.");
    }
    bandwidthKHz = fix.bandwidthKHz;
    const std::string above = AboveWhatTheGeneratorPlays(*generator, count, bandwidthKHz);
    if (!above.empty()) return Failure(above);
  }
  if (!havePiece || !FindKey(*buffer, "Data:", false, piece, &afterKey)) {
    return Failure(EndsBefore("Data:"));
  }
  // The samples start after the data line's line feed, even when that line was longer than
  // one piece.
  while (piece.back() != '\n' && core::ReadLinePiece(*buffer, kDatPieceChars, piece)) {
  }

  const long long bytesLeft = BytesLeft(*buffer);
  if (bytesLeft >= 0 && bytesLeft / 4 < count) {
    return Failure(FewerSamples(static_cast<std::size_t>(bytesLeft / 4), static_cast<int>(count)));
  }
  DatReadResult result;
  result.opened = true;
  try {
    // A stream that cannot tell its size grows the array only as samples arrive.
    result.samples.reserve(bytesLeft >= 0 ? static_cast<std::size_t>(count) : 16384);
    std::string problem = ReadSamples(*buffer, static_cast<int>(count), result.samples);
    if (!problem.empty()) return Failure(std::move(problem));
  } catch (const std::bad_alloc&) {
    return Failure("Not enough memory for the " + std::to_string(count) +
                   " samples of the data file.");
  }
  result.ok = true;
  result.numPoints = static_cast<int>(count);
  result.bandwidthKHz = bandwidthKHz;
  return result;
}

DatReadResult ReadDatFile(const std::string& path, DatGenerator generator) {
  core::InputFile file(path);
  if (!file.ok()) {
    DatReadResult result;
    result.error = "The data file could not be read: " + path + ": " + file.error() + ".";
    return result;
  }
  return ReadDat(file.stream(), generator);
}

}  // namespace synth
