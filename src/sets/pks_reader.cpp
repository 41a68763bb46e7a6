/*
 * Turns the text of a peak list into frequencies in kHz, one bounded line at a time. ReadPks takes
 * the count from the first line, skips the lines after it and passes each later line to
 * ScanPeakKHz. Whatever ends the reading, the result carries the reason and the peaks gathered
 * until then.
 */
#include "sets/pks_reader.h"

#include <cmath>

#include "core/files.h"
#include "core/text_scan.h"

namespace sets {
namespace {

constexpr std::string_view kCountPhrase = "There were";
constexpr int kLinesAfterHeader = 5;

// The carriage return counts as a separator, so the end of a CRLF line is not mistaken for a
// field.
bool IsFieldSeparator(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::optional<float> ScanPeakKHz(std::string_view line) {
  std::size_t i = 0;
  for (int field = 0; field < 3; ++field) {
    while (i < line.size() && IsFieldSeparator(line[i])) ++i;
    if (i == line.size()) return std::nullopt;
    while (i < line.size() && !IsFieldSeparator(line[i])) ++i;
  }
  while (i < line.size() && IsFieldSeparator(line[i])) ++i;
  // When the line ends after its third field, i equals the line's length, the scan gets an empty
  // view and its zero length rejects the line. A field of 125000 gives 125 kHz.
  const core::FloatScan hz = core::ScanFloat(line.substr(i));
  if (hz.length == 0 || !std::isfinite(hz.value)) return std::nullopt;
  return hz.value / 1000.0f;
}

PksContents ReadPks(std::istream& in) {
  PksContents result;
  std::streambuf* buffer = in.rdbuf();
  std::string line;
  if (buffer == nullptr || !core::ReadLineDiscardingRest(*buffer, kPksLineChars, line) ||
      line.empty()) {
    return result;
  }
  const std::size_t at = core::FindNoCase(line, kCountPhrase);
  if (at == std::string::npos) return result;
  const core::IntegerScan count =
      core::ScanInteger(std::string_view(line).substr(at + kCountPhrase.size()));
  if (count.length == 0) {
    result.stop = PksStop::kNoCount;
    return result;
  }
  result.announcedCount = count.value;
  for (int skipped = 0; skipped < kLinesAfterHeader; ++skipped) {
    if (!core::ReadLineDiscardingRest(*buffer, kPksLineChars, line)) {
      result.stop = PksStop::kShortHeader;
      return result;
    }
  }
  // The count only bounds the loop; nothing is reserved on its word.
  for (long long read = 0; read < count.value; ++read) {
    if (!core::ReadLineDiscardingRest(*buffer, kPksLineChars, line)) {
      result.stop = PksStop::kEndOfFile;
      return result;
    }
    const std::optional<float> peak = ScanPeakKHz(line);
    if (!peak) {
      result.stop = PksStop::kBadPeakLine;
      return result;
    }
    result.peaksKHz.push_back(*peak);
  }
  result.stop = PksStop::kCountReached;
  return result;
}

core::Result<PksContents> ReadPksFile(const std::string& path) {
  return core::ReadRegularFile<PksContents>(path, [](std::istream& in) { return ReadPks(in); });
}

}  // namespace sets
