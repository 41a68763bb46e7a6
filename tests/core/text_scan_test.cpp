/*
 * Checks the text scanning functions with tables and small strings: numbers read from the front of
 * a text, a search that ignores letter case, and line reading with a length limit. The number
 * scans return the value together with the count of characters used, and a length of 0 tells "no
 * number here" apart from a zero that was read. The line tests call the reader repeatedly on one
 * stream buffer, so each expectation depends on where the call before it stopped.
 */
#include "core/text_scan.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace {

TEST(ScanDouble, ReadsAsStrtodInTheCLocale) {
  struct Case {
    const char* text;
    double value;
    std::size_t length;
  };
  // The length includes leading blanks: "  \t-2.25xyz" gives 3 + 5 = 8. An exponent without digits
  // is handed back, so "1e" uses one character, and hexadecimal is not taken, so "0x10" stops
  // after its 0.
  const Case cases[] = {
      {"1.5e8", 1.5e8, 5},
      {"  \t-2.25xyz", -2.25, 8},
      {"+.5", 0.5, 3},
      {"7.", 7.0, 2},
      {"1e", 1.0, 1},
      {"1E+", 1.0, 1},
      {"3e-2", 0.03, 4},
      {"0x10", 0.0, 1},
      {"1,5", 1.0, 1},
      {"1e999", HUGE_VAL, 5},
      {"-1e999", -HUGE_VAL, 6},
      {"1e-999", 0.0, 6},
      {"0.000e99999", 0.0, 11},
      {"123456789e-99999999999999999999", 0.0, 31},
      {"", 0.0, 0},
      {"abc", 0.0, 0},
      {"+-1", 0.0, 0},
      {"--1", 0.0, 0},
      {" .", 0.0, 0},
      {"-", 0.0, 0},
  };
  for (const Case& c : cases) {
    const core::DoubleScan scan = core::ScanDouble(c.text);
    EXPECT_EQ(scan.value, c.value) << c.text;
    EXPECT_EQ(scan.length, c.length) << c.text;
  }
  EXPECT_TRUE(std::isnan(core::ScanDouble("nan(1)").value));
  EXPECT_EQ(core::ScanDouble("-Infinity").value, -HUGE_VAL);
  EXPECT_EQ(core::ScanDouble("-Infinity").length, 9u);
}

TEST(ScanDouble, IgnoresTheProcessLocale) {
  // A toolkit may install a locale whose decimal point is a comma.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string because a later setlocale call may overwrite the text that the pointer
  // refers to.
  const std::string saved = previous ? previous : "C";
  // scripts/setup.sh generates de_DE.UTF-8; without it this test would show nothing.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is missing (scripts/setup.sh generates it)";
  const std::string point = std::localeconv()->decimal_point;
  const core::DoubleScan scan = core::ScanDouble("2.5");
  // The locale is put back before the checks below: a failed ASSERT leaves the test at once, and
  // the comma would stay in force for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_EQ(point, ",");
  EXPECT_EQ(scan.value, 2.5);
  EXPECT_EQ(scan.length, 3u);
}

TEST(ScanFloat, RoundsOnceToSinglePrecision) {
  // 1.000000059604644775390625 lies exactly between two floats, and a hair above it rounds up;
  // going through double first would round the hair away and then down to even.
  const core::FloatScan scan = core::ScanFloat("1.00000005960464477539062500001");
  EXPECT_EQ(scan.value, std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(core::ScanFloat("812.5").value, 812.5f);
  // 1e39 and 1e-50 are ordinary doubles but lie outside the range of float, so they become
  // infinity and zero.
  EXPECT_EQ(core::ScanFloat("1e39").value, std::numeric_limits<float>::infinity());
  EXPECT_EQ(core::ScanFloat("1e-50").value, 0.0f);
}

TEST(ScanInteger, ReadsAsAtoiAndSaturates) {
  struct Case {
    const char* text;
    long long value;
    std::size_t length;
  };
  // A number too large stops at the limit of long long, yet its length still covers all its
  // digits, 23 for the row of nines, so a caller continues after the whole number.
  const Case cases[] = {
      {"42", 42, 2},
      {"  -17 rest", -17, 5},
      {"+8", 8, 2},
      {"12.9", 12, 2},
      {"99999999999999999999999", std::numeric_limits<long long>::max(), 23},
      {"-9223372036854775808", std::numeric_limits<long long>::min(), 20},
      {"-99999999999999999999999", std::numeric_limits<long long>::min(), 24},
      {"x1", 0, 0},
      {"-", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const core::IntegerScan scan = core::ScanInteger(c.text);
    EXPECT_EQ(scan.value, c.value) << c.text;
    EXPECT_EQ(scan.length, c.length) << c.text;
  }
}

TEST(FindNoCase, IgnoresLetterCase) {
  EXPECT_EQ(core::FindNoCase("xx data points: 5", "Data Points:"), 3u);
  EXPECT_EQ(core::FindNoCase("DATA:", "Data:"), 0u);
  EXPECT_EQ(core::FindNoCase("Dat", "Data:"), std::string_view::npos);
  // The colon must follow "Data" directly; here a space does.
  EXPECT_EQ(core::FindNoCase("Data Points:", "Data:"), std::string_view::npos);
}

TEST(ReadLines, DiscardingRestKeepsTheFrontOfLongLines) {
  std::istringstream in("abcdefgh\n\nxy\nlast");
  std::string line;
  std::streambuf& buffer = *in.rdbuf();
  ASSERT_TRUE(core::ReadLineDiscardingRest(buffer, 3, line));
  EXPECT_EQ(line, "abc");
  ASSERT_TRUE(core::ReadLineDiscardingRest(buffer, 3, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(core::ReadLineDiscardingRest(buffer, 3, line));
  EXPECT_EQ(line, "xy");
  ASSERT_TRUE(core::ReadLineDiscardingRest(buffer, 3, line));
  // A last line without a newline still counts as a line, cut to three characters like the others;
  // only the call after it reports the end.
  EXPECT_EQ(line, "las");
  EXPECT_FALSE(core::ReadLineDiscardingRest(buffer, 3, line));
}

TEST(ReadLines, PiecesSplitLongLinesAsFgetsDoes) {
  std::istringstream in("abcdefg\nhi\n");
  std::string piece;
  std::streambuf& buffer = *in.rdbuf();
  // The newline is kept and counts towards the limit of 3, so a piece without one is an unfinished
  // line: "abcdefg\n" comes as "abc", "def", "g\n".
  const char* expected[] = {"abc", "def", "g\n", "hi\n"};
  for (const char* text : expected) {
    ASSERT_TRUE(core::ReadLinePiece(buffer, 3, piece));
    EXPECT_EQ(piece, text);
  }
  EXPECT_FALSE(core::ReadLinePiece(buffer, 3, piece));
  std::istringstream more("x");
  EXPECT_FALSE(core::ReadLinePiece(*more.rdbuf(), 0, piece));  // would otherwise never end
}

}  // namespace
