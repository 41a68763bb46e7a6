#include "design/notch_list_reader.h"

#include <cmath>

#include "core/files.h"
#include "core/text_scan.h"

namespace design {
namespace {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// "%lf": false when no number starts here (after blanks); advances past it otherwise.
bool TakeNumber(std::string_view& rest, double* value) {
  const core::DoubleScan scan = core::ScanDouble(rest);
  if (scan.length == 0) return false;
  *value = scan.value;
  rest.remove_prefix(scan.length);
  return true;
}

// "%s": skips blanks, then the whole run of non-blank characters, however long.
bool TakeWord(std::string_view& rest) {
  std::size_t i = 0;
  while (i < rest.size() && core::IsSpace(rest[i])) ++i;
  const std::size_t start = i;
  while (i < rest.size() && !core::IsSpace(rest[i])) ++i;
  if (i == start) return false;
  rest.remove_prefix(i);
  return true;
}

}  // namespace

std::optional<NotchLine> ScanNotchLine(std::string_view line) {
  NotchLine notch{};
  std::string_view rest = line;
  if (TakeNumber(rest, &notch.lowKHz) && TakeWord(rest) && TakeNumber(rest, &notch.highKHz) &&
      TakeWord(rest) && TakeNumber(rest, &notch.amplitude)) {
    return notch;
  }
  return std::nullopt;
}

NotchListContents ReadNotchList(std::istream& in) {
  NotchListContents result;
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return result;
  std::string line;
  while (core::ReadLineDiscardingRest(*buffer, kNotchLineChars, line)) {
    // Editors that save UTF-8 may put a byte order mark before the first line.
    if (result.linesRead == 0 && line.rfind(kUtf8ByteOrderMark, 0) == 0)
      line.erase(0, sizeof kUtf8ByteOrderMark - 1);
    ++result.linesRead;
    const std::optional<NotchLine> notch = ScanNotchLine(line);
    if (!notch) continue;
    if (std::isfinite(notch->lowKHz) && std::isfinite(notch->highKHz) &&
        std::isfinite(notch->amplitude)) {
      result.notches.push_back(*notch);
    } else {
      ++result.nonFiniteLines;
    }
  }
  return result;
}

core::Result<NotchListContents> ReadNotchListFile(const std::string& path) {
  return core::ReadRegularFile<NotchListContents>(
      path, [](std::istream& in) { return ReadNotchList(in); });
}

}  // namespace design
