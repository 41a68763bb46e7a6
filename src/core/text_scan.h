// Scanning of numbers and lines in the text files the designer reads (calibration ini, notch
// lists, stored-data headers, peak lists). The readers must give the same values whatever
// locale the window toolkit installs, so nothing here goes through strtod, atoi or sscanf: the
// decimal point is always ".". Every function works on bounded text and ends.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace core {

// A number scanned from the front of a text. length counts every character consumed, leading
// white space included; 0 means no number was there (value is then 0).
struct DoubleScan {
  double value = 0.0;
  std::size_t length = 0;
};
struct FloatScan {
  float value = 0.0f;
  std::size_t length = 0;
};
struct IntegerScan {
  long long value = 0;
  std::size_t length = 0;
};

// strtod's reading of a decimal number: leading white space skipped, optional sign, digits with
// an optional "." and an optional exponent, or "inf", "infinity", "nan", "nan(...)" in any
// letter case. An exponent letter not followed by digits is not part of the number. A value
// beyond the range of double gives +-infinity, one below it +-0, as strtod gives. Hexadecimal
// numbers are not read (the files hold decimal numbers only): "0x10" scans as 0.
DoubleScan ScanDouble(std::string_view text);

// The same in single precision, rounded once from the decimal text (as strtof, not through
// double, so the value is the nearest float to the text).
FloatScan ScanFloat(std::string_view text);

// atoi's and "%d"'s reading of a decimal integer: leading white space skipped, optional sign,
// digits. Values beyond the range of long long saturate instead of being undefined.
IntegerScan ScanInteger(std::string_view text);

// The C locale's white space: blank, tab, line feed, vertical tab, form feed, carriage return.
bool IsSpace(char c);

// Position of needle in text ignoring ASCII letter case, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view needle);

// One line without its line feed, of which at most maxChars characters are kept; the rest of a
// longer line is read and discarded. Returns false when the stream is already at its end.
bool ReadLineDiscardingRest(std::streambuf& in, std::size_t maxChars, std::string& line);

// fgets' reading: at most maxChars characters, up to and including a line feed. A longer line is
// left for the next call. Returns false when the stream is already at its end.
bool ReadLinePiece(std::streambuf& in, std::size_t maxChars, std::string& piece);

}  // namespace core
