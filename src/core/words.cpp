#include "core/words.h"

#include <charconv>
#include <string>

namespace core {

std::string ExactNumber(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "nan";
  return std::string(buffer, end);
}

namespace {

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

void WordWriter::Ends(bool fromCursors, double end1, double end2, const char* option,
                      const std::string& rest) {
  if (fromCursors)
    Add({"--cursors", ExactPair(end1, end2), option, "cursors" + rest});
  else
    Add({option, ExactPair(end1, end2) + rest});
}

}  // namespace core
