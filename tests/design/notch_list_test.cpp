// The notch list loaded through its dialog: each line that counts is a frequency notch as if typed.
// At 10000 kHz over 262144 bins: 1 kHz is bin 26, 10 kHz 262, 15 kHz 393, 20 kHz 524, 30 kHz
// 786, 100 kHz 2621, 200 kHz 5242, 300 kHz 7864 and 400 kHz 10485.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "ui/window_handles.h"
#include "history/design_log.h"
#include "design_steps.h"

using design_test::SetResetOk;

namespace {

struct Segment {
  std::size_t start, end;
  double amplitude;
};

// A spectrum of 100 with the segments applied in order.
std::vector<double> Expected(std::size_t bins, const std::vector<Segment>& segments) {
  std::vector<double> s(bins, 100.0);
  for (const Segment& g : segments) std::fill(s.begin() + g.start, s.begin() + g.end, g.amplitude);
  return s;
}

class NotchListTest : public AppTest {
 protected:
  // A design of 262144 bins at 10000 kHz, every bin at 100.
  void StartFullDesign(bool mzMode = false) {
    SetResetOk({.mzMode = mzMode});
    std::fill(ws().spectrum.begin(), ws().spectrum.end(), 100.0);
  }
  std::string WriteList(const std::string& text) {
    const std::filesystem::path path = TempDir() / "notches.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // "Insert Notches - frequency", "Load File", the file picked.
  void Load(const std::string& path) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHES);
    popups.OpenFile(path);
    tk::op::Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
  }
  int NotchesFound() {
    int count = -1;
    tk::GetCtrlVal(gWindow.notchesPanel, NOTCHES_NUMERIC, &count);
    return count;
  }
  double FreqField(int control) { return setup_test::Field(gWindow.notchFreqPanel, control); }
};

TEST_F(NotchListTest, LinesApplyInFileOrderAsTypedFrequencyNotches) {
  struct Case {
    const char* text;
    std::vector<Segment> segments;
    int applied;
    double lastLow, lastHigh, lastAmp;  // the frequency dialog afterwards
  };
  const Case cases[] = {
      {"1 - 100 - 0\n", {{26, 2621, 0}}, 1, 1, 100, 0},
      {"100 - 1 - 0\n", {{26, 2621, 0}}, 1, 100, 1, 0},
      {"10 - 20 - 0\n15 : 30 : 50\n", {{262, 524, 0}, {393, 786, 50}}, 2, 15, 30, 50},
      // Its second field takes "20" and the fifth is missing; the next line still applies.
      {"10 20 0\n1 - 100 - 0\n", {{26, 2621, 0}}, 1, 1, 100, 0},
      {"\n  +1e1\tx 2E1 y  0 and the rest\n", {{262, 524, 0}}, 1, 10, 20, 0},
      {"1 - 100 - 0", {{26, 2621, 0}}, 1, 1, 100, 0},  // no line feed after the last line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StartFullDesign();
    Load(WriteList(c.text));
    EXPECT_EQ(ws().spectrum, Expected(ws().spectrum.size(), c.segments));
    EXPECT_EQ(NotchesFound(), c.applied);
    EXPECT_EQ(FreqField(NOTCHFREQ_LOWFREQUENCY), c.lastLow);
    EXPECT_EQ(FreqField(NOTCHFREQ_HIGHFREQUENCY), c.lastHigh);
    EXPECT_EQ(FreqField(NOTCHFREQ_AMP), c.lastAmp);
    EXPECT_FALSE(tk::IsPanelVisible(gWindow.notchesPanel));
    EXPECT_EQ(tk::GetActivePanel(), gWindow.swiftPanel);
    EXPECT_TRUE(design_test::GraphShowsSpectrum());
    EXPECT_TRUE(MenuDimmed(MENU_SPEC_CALIB));
  }
  EXPECT_TRUE(popups.messages().empty());
}

TEST_F(NotchListTest, AsksForTheFileWithItsOwnDialog) {
  StartFullDesign();
  Load(WriteList("1 - 100 - 0\n"));
  ASSERT_EQ(popups.fileRequests().size(), 1u);
  const tk::FileSelectRequest& r = popups.fileRequests()[0];
  EXPECT_EQ(r.title, "Load Text file with frequency pairs");
  EXPECT_EQ(r.defaultSpec, "*.txt");
  EXPECT_EQ(r.defaultDirectory, "");
  EXPECT_EQ(r.typeList, "");
  EXPECT_EQ(r.button, tk::FileButton::Load);
  EXPECT_TRUE(r.allowCancel);
  EXPECT_FALSE(r.allowMakeDirectory);
  EXPECT_FALSE(r.restrictDirectory);
  EXPECT_FALSE(r.restrictExtension);
}

// The file's frequencies are used whatever the cursor option and the design mode.
TEST_F(NotchListTest, IgnoresTheCursorOptionAndTheMode) {
  StartFullDesign();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_CURSOR, 1);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_CANCEL);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 3000.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 4000.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHES);
  design_test::SwitchMode(true);  // the dialog stays up across the switch

  popups.OpenFile(WriteList("100 - 1 - 0\n"));
  tk::op::Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
  EXPECT_EQ(ws().spectrum, Expected(ws().spectrum.size(), {{26, 2621, 0}}));
}

// The fields reach the band of the set-up (at 50 MHz, 0 to 50000 kHz): lines up there apply as
// written. A line the fields cannot hold as written (beyond the band, an amplitude above 100 %) is
// left out, not counted, and reported, instead of being cut to another notch than it says.
TEST_F(NotchListTest, LinesApplyOverTheWholeBandAndOthersAreReportedNotCounted) {
  SetResetOk({.dataPoints = "16K", .bandwidth = "50 MHz"});  // 8192 bins over 50000 kHz
  const auto bin = [](double kHz) { return static_cast<std::size_t>(kHz / 50000.0 * 8192); };
  Load(WriteList("5000 - 20000 - 40\n20000 - 30000 - 60\n40000 - 60000 - 50\n1 - 2 - 150\n"));
  EXPECT_EQ(NotchesFound(), 2);
  std::vector<double> expected(8192, 0.0);
  std::fill(expected.begin() + bin(5000), expected.begin() + bin(20000), 40.0);
  std::fill(expected.begin() + bin(20000), expected.begin() + bin(30000), 60.0);
  EXPECT_EQ(ws().spectrum, expected);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_NE(popups.messages()[0].text.find("2 of the 4 notches could not be applied as written"),
            std::string::npos)
      << popups.messages()[0].text;
  EXPECT_NE(popups.messages()[0].text.find("40000 - 60000 - 50"), std::string::npos);

  // Only lines that cannot be applied: no notch, one message saying why.
  popups.ClearRecords();
  const auto before = ws().spectrum;
  Load(WriteList("20000 - -5 - 150\n"));
  EXPECT_EQ(ws().spectrum, before);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_NE(popups.messages()[0].text.find("could not be applied as written"), std::string::npos);
}

// Cancelling, or naming a file that is not there, changes nothing and closes the dialog.
TEST_F(NotchListTest, NoFileChangesNothingAndClosesTheDialog) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "no such file");
    StartFullDesign();
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHES);
    if (cancel) {
      popups.CancelFile();
    } else {
      popups.OpenFile((TempDir() / "missing.txt").string());
    }
    tk::op::Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
    EXPECT_EQ(ws().spectrum, Expected(ws().spectrum.size(), {}));
    EXPECT_FALSE(tk::IsPanelVisible(gWindow.notchesPanel));
    EXPECT_EQ(tk::GetActivePanel(), gWindow.swiftPanel);
    EXPECT_FALSE(MenuDimmed(MENU_SPEC_CALIB));
    EXPECT_EQ(NotchesFound(), 0);
    // A missing file is said; a cancelled dialog is not.
    EXPECT_EQ(popups.messages().size(), cancel ? 0u : 1u);
    popups.ClearRecords();
  }
}

// A file that gives no notch changes nothing, leaves the dialog up with the count of the last
// load, and says so: from the graph an empty file, decimal commas and garbage look alike.
TEST_F(NotchListTest, AFileThatGivesNoNotchSaysSo) {
  const char* const texts[] = {
      "", "\n\n", "1,5 - 100,0 - 0\n", "low - high - amplitude\n", "\xEF\xBB\xBF", "1 - 100\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    StartFullDesign();
    Load(WriteList("1 - 100 - 0\n10 - 20 - 30\n"));
    ASSERT_EQ(NotchesFound(), 2);
    const auto before = ws().spectrum;
    popups.ClearRecords();
    const std::string path = WriteList(text);
    Load(path);
    EXPECT_EQ(ws().spectrum, before);
    EXPECT_TRUE(tk::IsPanelVisible(gWindow.notchesPanel));
    EXPECT_EQ(NotchesFound(), 2);
    ASSERT_EQ(popups.messages().size(), 1u);
    EXPECT_EQ(popups.messages()[0].title, "No Notch in the File");
    EXPECT_EQ(popups.messages()[0].text.rfind("No notch in " + path + ":", 0), 0u)
        << popups.messages()[0].text;
  }
}

// A UTF-8 byte order mark before the first line is not part of its first number.
TEST_F(NotchListTest, ByteOrderMarkBeforeTheFirstLineIsSkipped) {
  StartFullDesign();
  Load(
      WriteList("\xEF\xBB\xBF"
                "1 - 100 - 0\n10 - 20 - 30\n"));
  EXPECT_EQ(ws().spectrum, Expected(ws().spectrum.size(), {{26, 2621, 0}, {262, 524, 30}}));
  EXPECT_EQ(NotchesFound(), 2);
  EXPECT_TRUE(popups.messages().empty());
}

// Counts the times the graph's plots change.
struct PlotChanges : tk::View {
  int count = 0;
  void GraphPlotsChanged(int, int) override { ++count; }
};

// The spectrum is redrawn once after the last line, however many lines the list holds, and
// the graph then shows the same spectrum as after one redraw per line.
TEST_F(NotchListTest, RedrawsOnceForTheWholeList) {
  std::string many;
  for (int k = 0; k < 200; ++k)
    many += std::to_string(1 + k) + " - " + std::to_string(2 + k) + " - " +
            std::to_string(k % 100) + "\n";
  int changes[2] = {0, 0};
  const std::string texts[2] = {"1 - 100 - 0\n", many};
  for (int i = 0; i < 2; ++i) {
    StartFullDesign();
    PlotChanges counter;
    tk::SetView(&counter);
    Load(WriteList(texts[i]));
    tk::SetView(nullptr);
    changes[i] = counter.count;
    EXPECT_TRUE(design_test::GraphShowsSpectrum());
  }
  EXPECT_GT(changes[0], 0);
  EXPECT_EQ(changes[1], changes[0]);
  EXPECT_EQ(NotchesFound(), 200);
}

// A 2000-character line is cut at 511 characters and its tail (a valid notch on its own,
// "7 - 8 - 0") is discarded, not read as a line; words of hundreds of characters are single
// fields; a 3000-character line of one word is skipped and reading goes on.
TEST_F(NotchListTest, LongLinesAndLongWordsLoadWithoutHarm) {
  StartFullDesign();
  Load(std::string(SWIFT_TEST_DATA_DIR) + "/notch_list_long_lines.txt");
  EXPECT_EQ(ws().spectrum,
            Expected(ws().spectrum.size(), {{262, 524, 0}, {2621, 5242, 50}, {7864, 10485, 25}}));
  EXPECT_EQ(NotchesFound(), 3);
}

TEST_F(NotchListTest, CancelButtonClosesTheDialog) {
  StartFullDesign();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHES);
  tk::op::Click(gWindow.notchesPanel, NOTCHES_CANCEL);
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.notchesPanel));
  EXPECT_EQ(tk::GetActivePanel(), gWindow.swiftPanel);
  EXPECT_EQ(ws().spectrum, Expected(ws().spectrum.size(), {}));
}

// Reached while numPoints is not the spectrum's length (the synthesis doubles it): refused
// before a file is asked for.
TEST_F(NotchListTest, RefusedWhileThePointCountIsNotTheSpectrumLength) {
  StartFullDesign();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHES);
  ws().numPoints *= 2;  // as the synthesis leaves it
  tk::op::Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
  EXPECT_TRUE(popups.fileRequests().empty());
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Load Notches from File");
  EXPECT_EQ(ws().spectrum, Expected(ws().spectrum.size(), {}));
  EXPECT_TRUE(tk::IsPanelVisible(gWindow.notchesPanel));
}

}  // namespace

namespace {

// The history entry of a list names the file, its digest and how many lines were applied; it
// does not repeat the lines, which for a long list would make an entry of gigabytes.
TEST_F(NotchListTest, TheHistoryDescribesAListWithoutItsLines) {
  StartFullDesign();
  std::string text;
  for (int i = 0; i < 2000; ++i)
    text += std::to_string(10 + i) + " - " + std::to_string(11 + i) + " - 0\n";
  const std::string path = WriteList(text);
  Load(path);
  ASSERT_EQ(NotchesFound(), 2000);
  const std::vector<std::string> lines = history::DescribeDesignLog(history::gDesignLog).lines;
  ASSERT_FALSE(lines.empty());
  const std::string& entry = lines.back();
  EXPECT_EQ(entry.rfind("Notch list " + path + ": 2000 lines applied, SHA-256 ", 0), 0u) << entry;
  EXPECT_LT(entry.size(), 200u + path.size());
}

// A list larger than the program takes (over 64 MiB, or over 1M notches) is refused with a
// message before anything changes: the spectrum, the history and the dialog stay as they were.
TEST_F(NotchListTest, AListLargerThanTheProgramTakesIsRefused) {
  StartFullDesign();
  Load(WriteList("1 - 100 - 0\n"));
  const auto before = ws().spectrum;
  const std::size_t entries = history::DescribeDesignLog(history::gDesignLog).lines.size();
  const std::filesystem::path huge = TempDir() / "huge.txt";
  std::ofstream(huge) << "1 - 100 - 0\n";
  std::filesystem::resize_file(huge, (std::uintmax_t{64} << 20) + 1);  // sparse
  std::string many;
  for (int i = 0; i <= (1 << 20); ++i) many += "20 - 30 - 0\n";
  const std::filesystem::path manyPath = TempDir() / "many.txt";
  std::ofstream(manyPath, std::ios::binary) << many;
  struct Case {
    std::string path;
    std::string said;
  };
  const Case cases[] = {
      {huge.string(), "holds 67108865 bytes: at most 67108864 (64 MiB) are taken."},
      {manyPath.string(), "holds 1048577 notches: at most 1048576 are taken."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    popups.ClearRecords();
    Load(c.path);
    EXPECT_EQ(ws().spectrum, before);
    EXPECT_EQ(history::DescribeDesignLog(history::gDesignLog).lines.size(), entries);
    EXPECT_EQ(NotchesFound(), 1);
    ASSERT_EQ(popups.messages().size(), 1u);
    EXPECT_EQ(popups.messages()[0].text.rfind("The notch list " + c.path + " " + c.said, 0), 0u)
        << popups.messages()[0].text;
  }
}

}  // namespace
