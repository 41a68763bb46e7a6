/*
 * Feeds small texts to the peak-list reader and checks both the peaks that come back and the
 * reason the reading stopped. Single lines go straight to ScanPeakKHz, whole texts go through
 * Read, and the last two tests use ReadPksFile on a path. Text that is malformed or ends early
 * still yields a PksContents with a stop reason, while a file that cannot be opened yields a
 * failed core::Result with its errno.
 */
#include "sets/pks_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The reader passes over five lines after the count line whatever they hold, so the first peak is
// on the seventh line of the text.
const std::string kSkipped = "a\nb\nc\nd\ne\n";

sets::PksContents Read(const std::string& text) {
  std::istringstream in(text);
  return sets::ReadPks(in);
}

TEST(ScanPeakKHz, FourthFieldInSinglePrecision) {
  EXPECT_EQ(sets::ScanPeakKHz("1.0 2.0 3 812.5"), 0.8125f);
  EXPECT_EQ(sets::ScanPeakKHz("\t1\t\t2 3   100000.5 trailing"), 100000.5f / 1000.0f);
  EXPECT_EQ(sets::ScanPeakKHz("x y z 1e3"), 1.0f);  // the first three fields are not read
  // The number is read as far as it goes: 7 is taken, "Hz" ignored, and 7 / 1000 gives 0.007.
  EXPECT_EQ(sets::ScanPeakKHz("1 2 3 7Hz"), 0.007f);
  // The text is read as a float and divided in single precision; reading it as a double and
  // dividing there would give 0.100006998 instead of 0.100007005.
  EXPECT_EQ(sets::ScanPeakKHz("1 2 3 100.007"), 100.007f / 1000.0f);
  EXPECT_NE(sets::ScanPeakKHz("1 2 3 100.007"), static_cast<float>(100.007 / 1000.0));
  // A missing field, a word, nan and a value beyond the float range must all give no result,
  // rather than a zero that would pass for a peak.
  const char* unreadable[] = {"", "1 2 3", "1 2 3 ", "1 2 3 abc", "1 2 3 nan", "1 2 3 1e99"};
  for (const char* line : unreadable) EXPECT_FALSE(sets::ScanPeakKHz(line)) << line;
}

TEST(ReadPks, ReadsTheAnnouncedPeaks) {
  // The phrase matches in any letter case. Peaks keep their file order, so 0.02 stays last, and
  // the fourth line is left unread because the count is 3.
  const sets::PksContents result =
      Read("THERE WERE 3 peaks\n" + kSkipped + "1 2 3 812.5\n1 2 3 1500\n1 2 3 20\n1 2 3 99\n");
  EXPECT_EQ(result.announcedCount, 3);
  EXPECT_EQ(result.stop, sets::PksStop::kCountReached);
  EXPECT_EQ(result.peaksKHz, (std::vector<float>{0.8125f, 1.5f, 0.02f}));
}

TEST(ReadPks, CountLargerThanThePeakLines) {
  // The count is only an upper limit, and the last line counts even without a newline.
  const sets::PksContents result =
      Read("There were 2147483647\n" + kSkipped + "1 2 3 100\n1 2 3 200");
  EXPECT_EQ(result.stop, sets::PksStop::kEndOfFile);
  EXPECT_EQ(result.peaksKHz, (std::vector<float>{0.1f, 0.2f}));
}

TEST(ReadPks, StopsAtABadPeakLineAndKeepsWhatWasRead) {
  const sets::PksContents result =
      Read("There were 5\n" + kSkipped + "1 2 3 100\n1 2 3\n1 2 3 300\n");
  EXPECT_EQ(result.stop, sets::PksStop::kBadPeakLine);
  EXPECT_EQ(result.peaksKHz, (std::vector<float>{0.1f}));
}

TEST(ReadPks, HeaderProblemsEndTheReadingQuietly) {
  struct Case {
    std::string text;
    sets::PksStop stop;
  };
  // The phrase must be on the very first line, so a leading blank line already fails. Counts of 0
  // and -4 are no error: they are reached before any peak line is read.
  const Case cases[] = {
      {"", sets::PksStop::kNoHeader},
      {"\nThere were 2\n" + kSkipped + "1 2 3 4\n", sets::PksStop::kNoHeader},
      {"There was 2\n" + kSkipped + "1 2 3 4\n", sets::PksStop::kNoHeader},
      {"There were\n" + kSkipped + "1 2 3 4\n", sets::PksStop::kNoCount},
      {"There were two\n" + kSkipped + "1 2 3 4\n", sets::PksStop::kNoCount},
      {"There were 2\na\nb\nc\n", sets::PksStop::kShortHeader},
      {"There were 0\n" + kSkipped + "1 2 3 4\n", sets::PksStop::kCountReached},
      {"There were -4\n" + kSkipped + "1 2 3 4\n", sets::PksStop::kCountReached},
  };
  for (const Case& c : cases) {
    const sets::PksContents result = Read(c.text);
    EXPECT_EQ(result.stop, c.stop) << c.text;
    EXPECT_TRUE(result.peaksKHz.empty()) << c.text;
  }
}

TEST(ReadPks, OverLongLinesAreCutAndTheirRestDiscarded) {
  const core::Result<sets::PksContents> read =
      sets::ReadPksFile(std::string(SWIFT_TEST_DATA_DIR) + "/peaks.pks");
  ASSERT_TRUE(read.ok()) << read.why();
  const sets::PksContents& result = *read;
  EXPECT_EQ(result.announcedCount, 4);
  // The second peak line's tail is discarded; the third holds its fourth field beyond the
  // 1023 characters kept, so the reading ends there.
  EXPECT_EQ(result.stop, sets::PksStop::kBadPeakLine);
  EXPECT_EQ(result.peaksKHz, (std::vector<float>{0.8125f, 100.0f}));
}

TEST(ReadPks, MissingFileIsNotOpened) {
  const core::Result<sets::PksContents> result = sets::ReadPksFile("/nonexistent/peaks.pks");
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.why(), "No such file or directory");
  EXPECT_EQ(result.errorNumber(), ENOENT);
}

}  // namespace
