// The main graph's plot commands and the operator's zoom, pan and cursor keys, headless: the
// ranges the graph's handler shows, the point the arrow keys reach, and every point of the CSV
// that Export Data writes read back against the plots.
#include "ui/plot_commands.h"
#include "ui/window_handles.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "setup_steps.h"
#include "ui/graph.h"
#include "ui/toolkit/plot_csv.h"

namespace {

using namespace setup_test;
using PlotCommandsTest = AppTest;

constexpr double kBinKHz = 0.03814697265625;  // 10000 kHz / 262144 bins, exact in binary

int Panel() { return gWindow.swiftPanel; }

double Cursor(int cursor) {
  double x = 0.0;
  tk::GetGraphCursor(Panel(), SWIFT_WAVEFORM, cursor, &x, nullptr);
  return x;
}

void Request(double lo, double hi, bool starts) {
  tk::op::RequestGraphRange(Panel(), SWIFT_WAVEFORM, lo, hi, starts);
}

// The lines of a text file, split at commas ("" cells kept).
std::vector<std::vector<std::string>> CsvCells(const std::filesystem::path& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    std::string cell;
    while (std::getline(split, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

// The next point left or right along an axis, rising and falling, where two points share an x
// (as bins 0 and 1 do on the m/z axis) and at both ends.
TEST(PointBeyond, ReachesTheNextPointOfTheAxis) {
  struct Case {
    std::vector<double> x;
    double from;
    int steps;
    double expected;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, 1.0, 1, 2.0},  {{0, 1, 2, 3}, 1.0, -1, 0.0},
      {{0, 1, 2, 3}, 1.5, 1, 2.0},  {{0, 1, 2, 3}, 1.5, -1, 1.0},
      {{0, 1, 2, 3}, 0.0, 2, 2.0},  {{0, 1, 2, 3}, 3.0, 1, 3.0},
      {{0, 1, 2, 3}, 0.0, -1, 0.0}, {{0, 1, 2, 3}, 0.0, 9, 3.0},
      {{9, 9, 4, 3}, 3.0, 1, 4.0},  {{9, 9, 4, 3}, 4.0, 1, 9.0},
      {{9, 9, 4, 3}, 9.0, -1, 4.0}, {{9, 9, 4, 3}, 3.0, 2, 9.0},
      {{9, 9, 4, 3}, 9.0, 1, 9.0},  {{9, 9, 4, 3}, 3.5, -1, 3.0},
      {{5}, 1.0, 1, 5.0},           {{}, 1.0, 1, 1.0},
  };
  for (const Case& c : cases) {
    const std::vector<double>* x = &c.x;
    const tk::PlotAxis axis = [x](std::size_t i) { return (*x)[i]; };
    EXPECT_EQ(tk::PointBeyond(axis, c.x.size(), c.from, c.steps), c.expected)
        << "from " << c.from << " by " << c.steps << " over " << c.x.size() << " points";
  }
}

// The arrow keys move the cursor last taken by one bin of the design, in kHz and in m/z (where
// the right arrow goes to the next higher m/z, the bin below), Shift by a tenth of the view; the
// status bar reads the cursor where it went.
TEST_F(PlotCommandsTest, ArrowKeysMoveTheActiveCursorByOneBin) {
  SetResetOk();
  const int bin = 100000;
  tk::op::MoveCursor(Panel(), SWIFT_WAVEFORM, 2, bin * kBinKHz);
  tk::op::StepCursor(Panel(), SWIFT_WAVEFORM, 1);
  EXPECT_EQ(Cursor(2), (bin + 1) * kBinKHz);
  EXPECT_EQ(ws().cursor2X, (bin + 1) * kBinKHz);
  EXPECT_NE(
      tk::GetStatusText(Panel(), tk::StatusField::Cursors).find("bin " + std::to_string(bin + 1)),
      std::string::npos)
      << tk::GetStatusText(Panel(), tk::StatusField::Cursors);
  tk::op::StepCursor(Panel(), SWIFT_WAVEFORM, -1);
  tk::op::StepCursor(Panel(), SWIFT_WAVEFORM, -1);
  EXPECT_EQ(Cursor(2), (bin - 1) * kBinKHz);
  // A press takes cursor 1 (Ctrl names it); the keys move that one from then on.
  tk::op::PressGraph(Panel(), SWIFT_WAVEFORM, 2000.0, tk::op::PressPick::kCursor1, 0.0);
  tk::op::ShiftCursor(Panel(), SWIFT_WAVEFORM, 1000.0);
  EXPECT_EQ(Cursor(1), 3000.0);
  EXPECT_EQ(Cursor(2), (bin - 1) * kBinKHz);
  // At the view's end the cursor stays on it.
  tk::op::ShiftCursor(Panel(), SWIFT_WAVEFORM, 1e6);
  EXPECT_EQ(Cursor(1), 10000.0);

  // In m/z, with the design drawn: the steps go from one of its points to the next.
  SetResetOk(true);
  ResetMainPanel(0, 0);
  const tk::Plot plot = tk::GetPlots(Panel(), SWIFT_WAVEFORM).front();
  tk::op::MoveCursor(Panel(), SWIFT_WAVEFORM, 1, plot.X(bin));
  tk::op::StepCursor(Panel(), SWIFT_WAVEFORM, 1);
  EXPECT_EQ(Cursor(1), plot.X(bin - 1));
  tk::op::StepCursor(Panel(), SWIFT_WAVEFORM, -1);
  tk::op::StepCursor(Panel(), SWIFT_WAVEFORM, -1);
  EXPECT_EQ(Cursor(1), plot.X(bin + 1));
}

// The wheel, the rubber band and a pan ask for a range; the graph shows it inside the band
// (wider: all of it; past an end: moved back with its width), and the view a gesture leaves is
// the one Zoom Last goes back to. The cursors stay in the view and their readings follow.
TEST_F(PlotCommandsTest, RequestedRangesStayOnTheBandAndZoomLastGoesBack) {
  struct Case {
    double lo, hi;
    double shownLo, shownHi;
  };
  const Case cases[] = {
      {2000.0, 3000.0, 2000.0, 3000.0},   {-500.0, 500.0, 0.0, 1000.0},
      {9500.0, 10500.0, 9000.0, 10000.0}, {-1.0, 20000.0, 0.0, 10000.0},
      {4000.0, 4000.0, 0.0, 10000.0},     {NAN, 300.0, 0.0, 10000.0},
  };
  SetResetOk();
  for (const Case& c : cases) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZFULL);
    Request(c.lo, c.hi, true);
    EXPECT_EQ(XRange().lo, c.shownLo) << c.lo << " " << c.hi;
    EXPECT_EQ(XRange().hi, c.shownHi) << c.lo << " " << c.hi;
  }
  // A gesture of three steps: Zoom Last goes back to where the first step started.
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZFULL);
  tk::op::MoveCursor(Panel(), SWIFT_WAVEFORM, 1, 3333.0);
  tk::op::MoveCursor(Panel(), SWIFT_WAVEFORM, 2, 6667.0);
  Request(1000.0, 9000.0, true);
  Request(2000.0, 8000.0, false);
  Request(3000.0, 7000.0, false);
  EXPECT_EQ(ws().cursor1X, 3333.0);
  EXPECT_EQ(ws().cursor2X, 6667.0);
  Request(3500.0, 4000.0, false);
  EXPECT_EQ(ws().cursor1X, 3500.0);
  EXPECT_EQ(ws().cursor2X, 4000.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZLAST);
  EXPECT_EQ(XRange().lo, 0.0);
  EXPECT_EQ(XRange().hi, 10000.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZLAST);
  EXPECT_EQ(XRange().lo, 3500.0);
  EXPECT_EQ(XRange().hi, 4000.0);

  // In m/z mode the band is its m/z range.
  SetResetOk(true);
  const double lo = ws().mzLow, hi = ws().mzHigh;
  Request(lo - 10.0, lo + 90.0, true);
  EXPECT_EQ(XRange().lo, lo);
  EXPECT_EQ(XRange().hi, lo + 100.0);
  Request(0.0, 1e9, true);
  EXPECT_EQ(XRange().lo, lo);
  EXPECT_EQ(XRange().hi, hi);
}

// Export Data writes every point of both plots, x in the unit of the mode and each curve under
// its name with its unit, each number reading back as the very double the plot holds.
TEST_F(PlotCommandsTest, ExportDataWritesEveryPointOfThePlotsAsTheyAre) {
  for (const bool mz : {false, true}) {
    SetResetOk(mz, "8K");
    for (std::size_t i = 0; i < ws().spectrum.size(); ++i) ws().spectrum[i] = std::sqrt(i) / 3.0;
    ResetMainPanel(0, 0);
    std::vector<double> output(ws().spectrum.size());
    for (std::size_t i = 0; i < output.size(); ++i) output[i] = 1.0 / (1.0 + i);
    MakeGraph(output.data(), static_cast<int>(output.size()), kOutputPlot);
    const std::filesystem::path path = TempDir() / (mz ? "mz.csv" : "khz.csv");
    popups.SaveFile(path.string());
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_EXPORTDATA);
    const auto rows = CsvCells(path);
    ASSERT_EQ(rows.size(), 1 + ws().spectrum.size());
    const std::vector<std::string> header = {mz ? "Mass (m/z)" : "Frequency (kHz)", kDesignLegend,
                                             kOutputLegend};
    EXPECT_EQ(rows[0], header);
    const std::vector<tk::Plot> plots = tk::GetPlots(Panel(), SWIFT_WAVEFORM);
    ASSERT_EQ(plots.size(), 2u);
    for (std::size_t i = 0; i < ws().spectrum.size(); ++i) {
      ASSERT_EQ(rows[i + 1].size(), 3u) << i;
      ASSERT_EQ(std::strtod(rows[i + 1][0].c_str(), nullptr), plots[0].X(i)) << i;
      ASSERT_EQ(std::strtod(rows[i + 1][1].c_str(), nullptr), ws().spectrum[i]) << i;
      ASSERT_EQ(std::strtod(rows[i + 1][2].c_str(), nullptr), output[i]) << i;
    }
    EXPECT_NE(tk::GetStatusText(Panel(), tk::StatusField::Message).find(path.string()),
              std::string::npos);
  }
}

// A graph without a curve has nothing to write; a file that cannot be written is said so and not
// reported as written; a cancelled dialog writes nothing and says nothing.
TEST_F(PlotCommandsTest, ExportDataSaysWhenTheFileCannotBeWritten) {
  SetResetOk(false, "8K");
  // Before a design operation the graph has no curve: no file is asked for.
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_EXPORTDATA);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Export Data");
  EXPECT_TRUE(popups.fileRequests().empty());
  popups.ClearRecords();
  ResetMainPanel(0, 0);
  tk::SetStatusText(Panel(), tk::StatusField::Message, "");
  popups.CancelFile();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_EXPORTDATA);
  EXPECT_TRUE(popups.messages().empty());
  const std::filesystem::path path = TempDir() / "no such directory" / "data.csv";
  popups.SaveFile(path.string());
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_EXPORTDATA);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Export Data");
  EXPECT_EQ(popups.messages()[0].kind, tk::MessageKind::Error);
  EXPECT_NE(popups.messages()[0].text.find(path.string()), std::string::npos);
  EXPECT_EQ(tk::GetStatusText(Panel(), tk::StatusField::Message), "");
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Curves of other lengths each bring their own x column and leave their cells empty below their
// end; a stop asked for by the progress leaves the earlier file and nothing else.
TEST_F(PlotCommandsTest, CsvOfCurvesOfTwoLengthsAndAStoppedWrite) {
  const std::vector<double> a = {1.5, 2.5, 3.5}, b = {-1.0, 0.125};
  const std::filesystem::path path = TempDir() / "two.csv";
  const std::string failed = tk::WritePlotCsv(
      path.string(), "Frequency (kHz)",
      {{"A (%)", tk::UniformAxis(10.0, 4.0), a, nullptr}, {"B, in \"dB\"", nullptr, b, nullptr}});
  EXPECT_EQ(failed, "");
  EXPECT_EQ(ReadFileBytes(path),
            "Frequency (kHz),A (%),Frequency (kHz),\"B, in \"\"dB\"\"\"\n"
            "0,1.5,0,-1\n2.5,2.5,1,0.125\n5,3.5,,\n");

  // The stopped write leaves the file written before as it was.
  const std::string before = ReadFileBytes(path);
  const std::vector<double> many(kExportLinesPerCount + 5, 0.25);
  std::size_t reported = 0;
  const std::string stopped =
      tk::WritePlotCsv(path.string(), "Sample", {{"Value", nullptr, many, nullptr}},
                       [&](std::size_t done, std::size_t total) {
                         reported = done;
                         EXPECT_EQ(total, many.size());
                         return true;
                       });
  EXPECT_EQ(stopped, "Stopped.");
  EXPECT_EQ(reported, static_cast<std::size_t>(kExportLinesPerCount));
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TempDir()), {}), 1);
}

// Without a window there is no picture: Copy Plot does nothing, Export Plot says why.
TEST_F(PlotCommandsTest, PicturesNeedAWindow) {
  SetResetOk(false, "8K");
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_CP);
  EXPECT_TRUE(popups.messages().empty());
  const std::filesystem::path path = TempDir() / "plot.png";
  popups.SaveFile(path.string());
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_EXPORTPLOT);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Export Plot");
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
