// Reading of notch list files: one notch per line, "low word high word amplitude", frequencies
// in kHz and the amplitude in percent. The reader only collects the lines that count; the
// notch list handler applies each through the frequency notch, in file order.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/outcome.h"

namespace design {

struct NotchLine {
  double lowKHz;   // first number of the line; the two bounds may come in either order
  double highKHz;  // second number
  double amplitude;
};

struct NotchListContents {
  std::vector<NotchLine> notches;  // the lines that count, in file order
  long long linesRead = 0;         // every line, counted or not
  // Lines whose five fields converted but held a number that is not finite ("nan", "inf",
  // beyond the range of double). They are skipped like lines that do not convert: such a bound
  // has no bin and such an amplitude would poison the synthesis.
  long long nonFiniteLines = 0;
};

// The text of a line that is scanned; the rest of a longer line is read and discarded, so the
// tail of an over-long line can never turn into a notch of its own.
inline constexpr std::size_t kNotchLineChars = 511;

// Scans one line with the meaning of "%lf %s %lf %s %lf": a number, a word, a number, a word, a
// number, each after any number of blanks. Numbers are decimal with "." as decimal point, an
// optional sign and exponent; a word is a run of non-blank characters of any length, and its
// text is not used. Anything after the fifth field is ignored. nullopt unless all five convert.
std::optional<NotchLine> ScanNotchLine(std::string_view line);

// A UTF-8 byte order mark at the start of the first line is skipped.
NotchListContents ReadNotchList(std::istream& in);
// Regular files only (core::InputFile); fails with why the file was not opened: the system's
// reason, or what the path is instead of a file.
core::Result<NotchListContents> ReadNotchListFile(const std::string& path);

}  // namespace design
