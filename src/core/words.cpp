/*
 * Turns option values into numbers and numbers back into text, refusing bad input with a WordError
 * that names the option. ParseWholeNumber builds on ParseNumber; the other direction offers exact
 * text for words to be read back and rounded text for messages. WordWriter appends words in call
 * order and remembers which calibration the dialog holds, so an operation that read the same
 * coefficients adds none.
 */
#include "core/words.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace core {

double ParseNumber(const std::string& option, const std::string& text) {
  double value = 0.0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const bool plus = first != last && *first == '+';
  if (plus) ++first;
  // from_chars takes no leading plus, so it was skipped above, and a minus after it is refused
  // here, as in "+-5". The test also stops "inf" and "nan", which from_chars would read; "-inf"
  // gets past it and fails isfinite.
  const bool numberFirst = first != last && (std::isdigit(static_cast<unsigned char>(*first)) ||
                                             *first == '.' || (*first == '-' && !plus));
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (!numberFirst || ec != std::errc() || ptr != last || !std::isfinite(value))
    throw WordError(option + " takes a number, not \"" + text + "\"");
  return value;
}

long long ParseWholeNumber(const std::string& option, const std::string& text) {
  // A failed parse leaves 0.5, which is not whole, so the check below throws the whole-number
  // message in place of ParseNumber's.
  double value = 0.5;
  try {
    value = ParseNumber(option, text);
  } catch (const WordError&) {
  }
  // The limit is 2^53: up to there each whole number has its own double, and the cast to long long
  // is exact.
  if (value != std::trunc(value) || std::fabs(value) > 9.007199254740992e15)
    throw WordError(option + " takes a whole number, not \"" + text + "\"");
  return static_cast<long long>(value);
}

std::string ShortNumber(double v) {
  char buffer[64];
  // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3, where ExactNumber gives
  // 0.30000000000000004.
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

void CheckInRange(const std::string& option, double value, const FieldRange& field) {
  const double lo = field.minimum, hi = field.maximum;
  if (value < lo || value > hi) {
    const std::string range = std::isinf(lo)   ? "up to " + ShortNumber(hi)
                              : std::isinf(hi) ? "from " + ShortNumber(lo)
                                               : ShortNumber(lo) + " to " + ShortNumber(hi);
    throw WordError(option + ": " + ShortNumber(value) + " is outside the range of \"" +
                    field.label + "\" (" + range + ")");
  }
  if (field.whole && value != std::trunc(value))
    throw WordError(option + ": \"" + field.label + "\" takes a whole number, not " +
                    ShortNumber(value));
}

std::vector<std::string> SplitWord(const std::string& option, const std::string& text,
                                   char separator, std::size_t minCount, std::size_t count) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    // Empty parts are kept and counted, so "1::2" gives three parts and an empty text gives one.
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (parts.size() < minCount || parts.size() > count) {
    std::string want = std::to_string(minCount);
    if (count != minCount) want += " to " + std::to_string(count);
    throw WordError(option + " takes " + want + " values separated by '" +
                    std::string(1, separator) + "', not \"" + text + "\"");
  }
  return parts;
}

std::string ExactNumber(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "nan";
  return std::string(buffer, end);
}

namespace {

// A template, so that a float is printed to float precision: 0.1f gives 0.1, but widened to double
// it would give 0.10000000149011612.
template <class Number>
std::string Fixed(Number value) {
  char buffer[400];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

}  // namespace

std::string FixedNumber(double value) { return Fixed(value); }
std::string FixedNumber(float value) { return Fixed(value); }

std::string ExactPair(double a, double b) { return ExactNumber(a) + ":" + ExactNumber(b); }

void WordWriter::Calibration(double coeffA, double coeffB) {
  if (coeffA == coeffA_ && coeffB == coeffB_) return;
  Add({"--calibrate", ExactNumber(coeffA) + "," + ExactNumber(coeffB)});
  ConfirmedCalibration(coeffA, coeffB);
}

void WordWriter::ConfirmedCalibration(double coeffA, double coeffB) {
  coeffA_ = coeffA;
  coeffB_ = coeffB;
}

// Typed ends 100 and 200 with rest ":50" give OPTION 100:200:50; from cursors they give --cursors
// 100:200 OPTION cursors:50.
void WordWriter::Ends(bool fromCursors, double end1, double end2, const char* option,
                      const std::string& rest) {
  if (fromCursors)
    Add({"--cursors", ExactPair(end1, end2), option, "cursors" + rest});
  else
    Add({option, ExactPair(end1, end2) + rest});
}

}  // namespace core
