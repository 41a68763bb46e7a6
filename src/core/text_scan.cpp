/*
 * Scans numbers from the front of a text and lines from a stream buffer, without consulting the
 * locale. Number scans share one step for blanks and sign, then read the digits with from_chars
 * or, for integers, by hand. The real scan falls back on the integer scan to read an exponent when
 * from_chars reports a value out of range.
 */
#include "core/text_scan.h"

#include <charconv>
#include <limits>

namespace core {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a decimal text that from_chars found out of range was too large (rather than too
// small): its decimal exponent, from the first non-zero digit and the exponent part, is >= 0.
bool TooLarge(std::string_view number) {
  // Only the sign of the decimal exponent matters: "0.001e400" gives -3 + 400 = 397, too large,
  // while "12e-400" gives 1 - 400 = -399, too small.
  std::size_t i = 0;
  long long exponent = 0;
  long long integerDigits = 0;
  bool seenNonZero = false;
  for (; i < number.size() && IsDigit(number[i]); ++i) {
    if (number[i] != '0') seenNonZero = true;
    if (seenNonZero) ++integerDigits;
  }
  if (seenNonZero) {
    exponent = integerDigits - 1;
  } else if (i < number.size() && number[i] == '.') {
    long long zeros = 0;
    for (++i; i < number.size() && number[i] == '0'; ++i) ++zeros;
    exponent = -(zeros + 1);
  }
  while (i < number.size() && number[i] != 'e' && number[i] != 'E') ++i;
  if (i < number.size()) {
    const IntegerScan written = ScanInteger(number.substr(i + 1));
    // Saturate well inside long long so the sum below cannot overflow.
    const long long limit = 1LL << 60;
    exponent += written.value > limit ? limit : (written.value < -limit ? -limit : written.value);
  }
  return exponent >= 0;
}

// The leading white space and the optional sign every number may have; returns where the
// digits start.
std::size_t SkipBlanksAndSign(std::string_view text, bool* negative) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  *negative = false;
  // Takes one sign at most; in "+-5" the integer scan then finds no digit and reports length 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    *negative = text[i] == '-';
    ++i;
  }
  return i;
}

template <typename T>
std::size_t ScanReal(std::string_view text, T* value) {
  *value = T(0);
  bool negative = false;
  const std::size_t i = SkipBlanksAndSign(text, &negative);
  // from_chars takes a sign of its own; one sign is all strtod allows.
  if (i >= text.size() || text[i] == '-' || text[i] == '+') return 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  T magnitude = T(0);
  const auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (end == first) return 0;
  // from_chars gives this one error for both too large and too small and leaves magnitude unset,
  // but end still marks where the number stops.
  if (error == std::errc::result_out_of_range) {
    magnitude = TooLarge(std::string_view(first, static_cast<std::size_t>(end - first)))
                    ? std::numeric_limits<T>::infinity()
                    : T(0);
  } else if (error != std::errc()) {
    return 0;
  }
  *value = negative ? -magnitude : magnitude;
  // Counted from the start of text, so blanks and sign are included: "  -1.5x" gives 6.
  return static_cast<std::size_t>(end - text.data());
}

}  // namespace

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

DoubleScan ScanDouble(std::string_view text) {
  DoubleScan scan;
  scan.length = ScanReal(text, &scan.value);
  return scan;
}

FloatScan ScanFloat(std::string_view text) {
  FloatScan scan;
  scan.length = ScanReal(text, &scan.value);
  return scan;
}

IntegerScan ScanInteger(std::string_view text) {
  IntegerScan scan;
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, &negative);
  const std::size_t digitsStart = i;
  // Accumulate toward the sign so that the most negative value is reachable and nothing wraps.
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  long long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    // The limit is tested before multiplying, as signed overflow is undefined. The last digit
    // decides: 9223372036854775807 is reached exactly, while ...808 saturates to it. A saturated
    // value fails the test again at each further digit and so stays put.
    if (negative) {
      value = (value < (kMin + digit) / 10) ? kMin : value * 10 - digit;
    } else {
      value = (value > (kMax - digit) / 10) ? kMax : value * 10 + digit;
    }
  }
  // Blanks or a sign alone are no number: scan goes back with length 0.
  if (i == digitsStart) return scan;
  scan.value = value;
  scan.length = i;
  return scan;
}

std::size_t FindNoCase(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return std::string_view::npos;
  // An empty needle matches at 0, even in an empty text.
  for (std::size_t start = 0; start + needle.size() <= text.size(); ++start) {
    std::size_t k = 0;
    while (k < needle.size() && Lower(text[start + k]) == Lower(needle[k])) ++k;
    if (k == needle.size()) return start;
  }
  return std::string_view::npos;
}

bool ReadLineDiscardingRest(std::streambuf& in, std::size_t maxChars, std::string& line) {
  using Traits = std::streambuf::traits_type;
  line.clear();
  int c = in.sbumpc();
  // Only an end before the first character is false; an empty line returns true with line empty,
  // and a last line without a line feed still counts.
  if (c == Traits::eof()) return false;
  while (c != Traits::eof() && c != '\n') {
    // Past maxChars the characters are still consumed, so the next call starts on a new line.
    if (line.size() < maxChars) line.push_back(static_cast<char>(c));
    c = in.sbumpc();
  }
  return true;
}

bool ReadLinePiece(std::streambuf& in, std::size_t maxChars, std::string& piece) {
  using Traits = std::streambuf::traits_type;
  piece.clear();
  // sgetc looks without consuming. A maxChars of 0 must be refused, or a caller looping until
  // false would get empty pieces forever.
  if (maxChars == 0 || in.sgetc() == Traits::eof()) return false;
  while (piece.size() < maxChars) {
    const int c = in.sbumpc();
    if (c == Traits::eof()) break;
    piece.push_back(static_cast<char>(c));
    // The line feed is kept, which tells a finished line from a cut one: with maxChars 4,
    // "abcdef\n" comes as "abcd" and "ef\n".
    if (c == '\n') break;
  }
  return true;
}

}  // namespace core
