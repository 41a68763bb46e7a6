/*
 * Checks how notch text becomes numbers at three levels: a single line, a stream of lines, and a
 * file opened by path. A line counts when it reads as number, word, number, word, number with
 * white space between; the words are dropped and the bounds keep their written order, even when
 * the first is larger. Lines that do not convert are passed over and reading goes on, while a path
 * that cannot be read gives a failed result with a reason. The last test carries the parsed lines
 * on into the bin kernels, where their order decides the outcome.
 */
#include "design/notch_list_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "design/design_kernels.h"

namespace {

TEST(ScanNotchLine, ReadsFiveFields) {
  struct Case {
    const char* line;
    double low, high, amplitude;
  };
  // The bounds are compared exactly, so each parsed number must be the same double as the literal
  // beside it. The trailing \r case stands for a line ending in CR LF, where only the line feed is
  // removed.
  const Case cases[] = {
      {"1 - 100 - 0", 1.0, 100.0, 0.0},
      {"100 - 1 - 0", 100.0, 1.0, 0.0},
      {"15 : 30 : 50", 15.0, 30.0, 50.0},
      {"  \t1.5e1   to\t3E1 at +50  trailing words 7", 15.0, 30.0, 50.0},
      {"-2.5 a .5 b 5.", -2.5, 0.5, 5.0},
      {"1 -100 2 -200 3", 1.0, 2.0, 3.0},     // a word may look like a number
      {"1e3 x 2e-1 y 1e", 1000.0, 0.2, 1.0},  // an exponent without digits is not read
      {"1 longwordoftwentychars 2 anotherlongword 3\r", 1.0, 2.0, 3.0},
  };
  for (const Case& c : cases) {
    const std::optional<design::NotchLine> notch = design::ScanNotchLine(c.line);
    // Stops the test here, because the checks below dereference the optional.
    ASSERT_TRUE(notch) << c.line;
    EXPECT_EQ(notch->lowKHz, c.low) << c.line;
    EXPECT_EQ(notch->highKHz, c.high) << c.line;
    EXPECT_EQ(notch->amplitude, c.amplitude) << c.line;
  }
}

TEST(ScanNotchLine, LinesThatDoNotConvertAllFive) {
  // The failures differ in kind: too few fields, a word where a number belongs, two signs, or a
  // point or exponent with no digits before it.
  const char* lines[] = {
      "",
      "   ",
      "10 20 0",  // 20 is taken as the word; no fifth field
      "1 - 100 -",
      "1 - x - 0",
      "- 1 - 2 - 3",
      "1-100-0",  // one word, then nothing
      "+-1 a 2 b 3",
      "1 a 2 b .",
      "1 a 2 b e5",
  };
  for (const char* line : lines) EXPECT_FALSE(design::ScanNotchLine(line)) << line;
}

TEST(ReadNotchList, KeepsValidLinesInFileOrder) {
  // Six lines, of which the blank one, "10 20 0" and "not a notch" yield nothing; they still count
  // in linesRead but not in nonFiniteLines.
  std::istringstream file("10 - 20 - 0\n\n10 20 0\n15 : 30 : 50\nnot a notch\n1 - 2 - 3");
  const design::NotchListContents result = design::ReadNotchList(file);
  EXPECT_EQ(result.linesRead, 6);
  EXPECT_EQ(result.nonFiniteLines, 0);
  ASSERT_EQ(result.notches.size(), 3u);
  EXPECT_EQ(result.notches[0].lowKHz, 10.0);
  EXPECT_EQ(result.notches[1].highKHz, 30.0);
  EXPECT_EQ(result.notches[1].amplitude, 50.0);
  EXPECT_EQ(result.notches[2].amplitude, 3.0);  // the last line has no line feed
}

TEST(ReadNotchList, NonFiniteNumbersAreSkipped) {
  // The first four lines have all five fields, so they are counted as non-finite rather than
  // passed over as unconvertible; 1e999 is there because it overflows a double.
  std::istringstream file(
      "nan - 20 - 0\n1 - inf - 0\n1 - 2 - -Infinity\n1 - 1e999 - 5\n"
      "3 - 4 - 5\n");
  const design::NotchListContents result = design::ReadNotchList(file);
  EXPECT_EQ(result.nonFiniteLines, 4);
  ASSERT_EQ(result.notches.size(), 1u);
  EXPECT_EQ(result.notches[0].lowKHz, 3.0);
}

TEST(ReadNotchList, LongLinesAreCutAndTheirRestDiscarded) {
  const core::Result<design::NotchListContents> read =
      design::ReadNotchListFile(std::string(SWIFT_TEST_DATA_DIR) + "/long_lines.txt");
  ASSERT_TRUE(read.ok()) << read.why();
  const design::NotchListContents& result = *read;
  // The discarded tails are not counted as lines either.
  EXPECT_EQ(result.linesRead, 4);
  // Line 1 loses its fifth field to the cut, line 2 is one word; neither tail becomes a notch.
  ASSERT_EQ(result.notches.size(), 2u);
  EXPECT_EQ(result.notches[0].lowKHz, 4.0);
  EXPECT_EQ(result.notches[0].highKHz, 5.0);
  EXPECT_EQ(result.notches[0].amplitude, 6.0);
  EXPECT_EQ(result.notches[1].lowKHz, 10.0);
  EXPECT_EQ(result.notches[1].amplitude, 30.0);
}

TEST(ReadNotchList, MissingAndEmptyFiles) {
  const core::Result<design::NotchListContents> missing =
      design::ReadNotchListFile(std::string(SWIFT_TEST_DATA_DIR) + "/no_such_file.txt");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.why(), "No such file or directory");
  // A directory needs its own check, since on Linux opening one for reading can succeed and only
  // the read fails.
  const core::Result<design::NotchListContents> folder =
      design::ReadNotchListFile(SWIFT_TEST_DATA_DIR);
  EXPECT_FALSE(folder.ok());
  EXPECT_EQ(folder.why(), "is a directory, not a file");

  std::istringstream empty("");
  const design::NotchListContents none = design::ReadNotchList(empty);
  EXPECT_EQ(none.linesRead, 0);
  EXPECT_TRUE(none.notches.empty());
}

// The lines of a file applied as frequency notches, lower bound first: the bins of 10 to 15 kHz
// stay 0 and those of 15 to 30 kHz become 50.
TEST(ReadNotchList, LaterLinesOverwriteSharedBins) {
  std::istringstream file("10 - 20 - 0\n30 : 15 : 50\n");
  const design::NotchListContents result = design::ReadNotchList(file);
  constexpr int kBins = 262144;
  constexpr double kBand = 10000.0;
  std::vector<double> spectrum(kBins, 100.0);
  for (const design::NotchLine& line : result.notches) {
    // The reader does not sort the bounds, so "30 : 15" must be ordered here before it can be a
    // bin range.
    const double low = std::fmin(line.lowKHz, line.highKHz);
    const double high = std::fmax(line.lowKHz, line.highKHz);
    // The first line fills bins 262 to 523 with 0, the second 393 to 785 with 50, so 393 to 523
    // end at 50.
    design::FillBins(spectrum, design::BinOfFrequency(low, kBand, kBins),
                     design::BinOfFrequency(high, kBand, kBins), line.amplitude);
  }
  const int b10 = design::BinOfFrequency(10, kBand, kBins);
  const int b15 = design::BinOfFrequency(15, kBand, kBins);
  const int b30 = design::BinOfFrequency(30, kBand, kBins);
  // Looking at both sides of each edge pins the half-open range: the start bin is filled, the end
  // bin is not.
  EXPECT_EQ(spectrum[b10 - 1], 100.0);
  EXPECT_EQ(spectrum[b10], 0.0);
  EXPECT_EQ(spectrum[b15 - 1], 0.0);
  EXPECT_EQ(spectrum[b15], 50.0);
  EXPECT_EQ(spectrum[b30 - 1], 50.0);
  EXPECT_EQ(spectrum[b30], 100.0);
}

}  // namespace
