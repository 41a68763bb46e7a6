#include "core/ini_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

namespace {

using core::IniKey;

core::IniContents Read(const std::string& text) {
  std::istringstream in(text);
  return core::ReadIni(in);
}

TEST(ReadIni, TakesKeysAnywhereInALine) {
  const core::IniContents result = Read(
      "[Calibration]\n"
      "Source Coeff0: 1.5e8\n"
      "junk\n"
      "  x=Source Coeff1:-354277414.101084 volts\r\n"
      "Trap Voltage:\t 1.25\n");
  ASSERT_EQ(result.entries.size(), 3u);
  EXPECT_EQ(result.entries[0].key, IniKey::kSourceCoeff0);
  EXPECT_EQ(result.entries[0].value, 150000000.0);
  EXPECT_EQ(result.entries[1].key, IniKey::kSourceCoeff1);
  EXPECT_EQ(result.entries[1].value, -354277414.101084);
  EXPECT_EQ(result.entries[2].key, IniKey::kTrapVoltage);
  EXPECT_EQ(result.entries[2].value, 1.25);
  EXPECT_EQ(result.recognisedLines, 3);
}

TEST(ReadIni, OnlyCoeff0LeavesTheOthersUnread) {
  const core::IniContents result = Read("Source Coeff0: 1.5e8\n");
  ASSERT_EQ(result.entries.size(), 1u);
  EXPECT_EQ(result.entries[0].key, IniKey::kSourceCoeff0);
  EXPECT_EQ(result.entries[0].value, 150000000.0);
}

TEST(ReadIni, FirstKeyLookedForWinsInALine) {
  // Coeff0 is looked for first even when Trap Voltage comes earlier in the line.
  const core::IniContents result = Read("Trap Voltage: 2 Source Coeff0: 7\n");
  ASSERT_EQ(result.entries.size(), 1u);
  EXPECT_EQ(result.entries[0].key, IniKey::kSourceCoeff0);
  EXPECT_EQ(result.entries[0].value, 7.0);
}

TEST(ReadIni, KeyWithoutNumberGivesZero) {
  const core::IniContents result = Read("Source Coeff1:\nTrap Voltage: volts 5\n");
  ASSERT_EQ(result.entries.size(), 2u);
  EXPECT_EQ(result.entries[0].value, 0.0);
  EXPECT_EQ(result.entries[1].value, 0.0);
}

TEST(ReadIni, LetterCaseMatters) {
  const core::IniContents result = Read("source coeff0: 1\nTRAP VOLTAGE: 2\n");
  EXPECT_TRUE(result.entries.empty());
  EXPECT_EQ(result.recognisedLines, 0);
}

TEST(ReadIni, StopsAfterThreeRecognisedLines) {
  // The count is of lines, not of distinct keys: the fourth line is never read.
  const core::IniContents result =
      Read("Source Coeff0: 1\nSource Coeff0: 2\nSource Coeff0: 3\nSource Coeff1: 4\n");
  ASSERT_EQ(result.entries.size(), 3u);
  EXPECT_EQ(result.entries[2].value, 3.0);
  EXPECT_EQ(result.recognisedLines, 3);
}

TEST(ReadIni, NonFiniteValuesAreNotTakenButCount) {
  const core::IniContents result =
      Read("Source Coeff0: nan\nSource Coeff1: 1e999\nTrap Voltage: -inf\nSource Coeff0: 1\n");
  EXPECT_TRUE(result.entries.empty());
  EXPECT_EQ(result.nonFiniteLines, 3);
  EXPECT_EQ(result.recognisedLines, 3);
}

TEST(ReadIni, VeryLongLines) {
  const std::string filler(200000, 'x');
  // A key at the front of a long line is found; one past the kept part is not, and the rest of
  // that line is not taken as lines of its own.
  const core::IniContents result =
      Read("Source Coeff0: 2.5" + filler + "\n" + filler + "Source Coeff1: 9\nTrap Voltage: 3");
  ASSERT_EQ(result.entries.size(), 2u);
  EXPECT_EQ(result.entries[0].value, 2.5);
  EXPECT_EQ(result.entries[1].key, IniKey::kTrapVoltage);
  EXPECT_EQ(result.entries[1].value, 3.0);
}

TEST(ReadIni, MissingFileIsNotOpened) {
  const core::Result<core::IniContents> result = core::ReadIniFile("/nonexistent/dir/vorna.ini");
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.why(), "No such file or directory");
  EXPECT_EQ(result.errorNumber(), ENOENT);
}

}  // namespace
