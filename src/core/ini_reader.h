// Reading of the acquisition system's calibration file (vorna.ini). The reader only collects
// what the file says; the calibration dialog's handler stores each value in its control, and
// runs the A-coefficient handling for every "Source Coeff0:" line, in the order found here.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "core/outcome.h"

namespace core {

enum class IniKey { kSourceCoeff0, kSourceCoeff1, kTrapVoltage };

struct IniEntry {
  IniKey key;
  double value;
};

struct IniContents {
  // Recognised lines with a finite value, in file order; a key may come more than once.
  std::vector<IniEntry> entries;
  // Lines that held a key, whether or not their value was finite; reading stops at three.
  int recognisedLines = 0;
  // Recognised lines whose number was not finite ("inf", "nan", beyond the range of double).
  // Such a value is not returned: it would make the calibration relation meaningless, so the
  // key's control keeps its value, while the line still counts toward the three.
  int nonFiniteLines = 0;
};

// Lines longer than this keep only their first kIniLineChars characters; a key further along
// such a line is not found. The acquisition system writes short key and value lines.
inline constexpr std::size_t kIniLineChars = 65535;

// Per line, "Source Coeff0:", then "Source Coeff1:", then "Trap Voltage:" is looked for (exact
// letter case, anywhere in the line); the first of them that occurs is taken. Its value is the
// number after the key as strtod reads it, with "." as decimal point; no number gives 0.0.
IniContents ReadIni(std::istream& in);
// Regular files only (core::InputFile); fails with why the file was not opened.
Result<IniContents> ReadIniFile(const std::string& path);

}  // namespace core
