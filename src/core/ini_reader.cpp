/*
 * Scans calibration text line by line for three fixed keys and collects the number after each; the
 * file variant opens the path and hands its stream to the same scan.
 */
#include "core/ini_reader.h"

#include <cmath>
#include <string_view>

#include "core/files.h"
#include "core/text_scan.h"

namespace core {
namespace {

struct KeyText {
  IniKey key;
  std::string_view text;
};
// The order in which the keys are looked for in a line.
constexpr KeyText kKeys[] = {{IniKey::kSourceCoeff0, "Source Coeff0:"},
                             {IniKey::kSourceCoeff1, "Source Coeff1:"},
                             {IniKey::kTrapVoltage, "Trap Voltage:"}};

// Counts lines, not different keys: three "Source Coeff0:" lines end the reading before a later
// "Trap Voltage:" is seen.
constexpr int kRecognisedLinesToStop = 3;

}  // namespace

IniContents ReadIni(std::istream& in) {
  IniContents result;
  // Lines are taken straight from the buffer, so a stream without one gives empty contents.
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return result;
  std::string line;
  while (ReadLineDiscardingRest(*buffer, kIniLineChars, line)) {
    for (const KeyText& key : kKeys) {
      // Table order decides, not position: "Trap Voltage: 5 Source Coeff0: 2" gives one entry,
      // kSourceCoeff0 with 2.
      const std::size_t at = line.find(key.text);
      if (at == std::string::npos) continue;
      const double value = ScanDouble(std::string_view(line).substr(at + key.text.size())).value;
      if (std::isfinite(value)) {
        result.entries.push_back({key.key, value});
      } else {
        ++result.nonFiniteLines;
      }
      ++result.recognisedLines;
      break;
    }
    if (result.recognisedLines == kRecognisedLinesToStop) break;
  }
  return result;
}

Result<IniContents> ReadIniFile(const std::string& path) {
  return ReadRegularFile<IniContents>(path, [](std::istream& in) { return ReadIni(in); });
}

}  // namespace core
