// The "Make SWIM" dialog driven as an operator drives it, and the member names of both sets.
#include "ui/dialogs/swim_dialog.h"
#include "ui/window_handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "core/calibration.h"
#include "design/design_kernels.h"
#include "ui/dialogs/set_files.h"
#include "sets/sets_kernels.h"
#include "set_steps.h"
#include "synth/swf_file.h"
#include "synth/synthesis.h"
#include "synth/waveform_file.h"

namespace {

using sets_test::BinOf;
using sets_test::FileBytes;
using sets_test::FileNames;
using sets_test::kBins;
using sets_test::SetUp8K;

struct SwimRequest {
  double low = 100.0;  // kHz in frequency mode, m/z in m/z mode
  double high = 200.0;
  double minAmp = 10.0;
  double maxAmp = 90.0;
  int code = sets::kShapeSinusoidal;
  unsigned nodes = 3;
  bool cursors = false;
};

const char* const kShapeLabels[] = {"Sinusoidal", "Absolute Sine", "Square", "Sine Square",
                                    "Sin(1/x)"};

class SwimTest : public AppTest {
 protected:
  int panel() { return gWindow.swimPanel; }

  // The dialog from the menu (unless it is up) with the request filled in.
  void Fill(const SwimRequest& r) {
    if (!tk::IsPanelVisible(panel())) tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SWIM);
    tk::op::SetValue(panel(), SWIM_LOWFREQUENCY, r.low);
    tk::op::SetValue(panel(), SWIM_HIGHFREQUENCY, r.high);
    tk::op::SetValue(panel(), SWIM_MINAMP, r.minAmp);
    tk::op::SetValue(panel(), SWIM_MAXAMP, r.maxAmp);
    tk::op::SelectItem(panel(), SWIM_FUNCTION, kShapeLabels[r.code - 1]);
    tk::op::SetValue(panel(), SWIM_NODES, r.nodes);
    tk::op::SetValue(panel(), SWIM_CURSOR, r.cursors ? 1 : 0);
  }

  // The batch box clicked into the wanted state, then the set's own fields.
  void SetBatch(bool on, unsigned nodesMax = 0, bool smooth = false) {
    int batch = 0;
    tk::GetCtrlVal(panel(), SWIM_BATCH, &batch);
    if ((batch != 0) != on) tk::op::Toggle(panel(), SWIM_BATCH);
    if (!on) return;
    tk::op::SetValue(panel(), SWIM_NODESMAX, nodesMax);
    tk::op::SetValue(panel(), SWIM_SMOOTH, smooth ? 1 : 0);
  }

  void Ok() { tk::op::Click(panel(), SWIM_OK); }

  static std::vector<double> WithShape(std::vector<double> spectrum, long long start, long long end,
                                       const SwimRequest& r, unsigned nodes) {
    sets::SwimShape(spectrum, static_cast<int>(start), static_cast<int>(end), r.minAmp, r.maxAmp,
                    nodes, r.code);
    return spectrum;
  }

  // The workspace as m/z mode leaves it; the handler reads only the flag.
  void UseMzMode() {
    ws().mzMode = 1;
    ws().freqMode = 0;
  }

  double CalibA() {
    double a = 0;
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &a);
    return a;
  }
  double CalibB() {
    double b = 0;
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, &b);
    return b;
  }
};

// Each shape is read by its ring value (not its position), lands on trunc(kHz / band * bins)
// .. the same for the high end, leaves every other bin as it was, and the graph is redrawn.
TEST_F(SwimTest, SingleDesignWritesOnlyTheRangeAndRedraws) {
  for (int code = sets::kShapeSinusoidal; code <= sets::kShapeSinOneOverX; ++code) {
    SCOPED_TRACE(kShapeLabels[code - 1]);
    SetUp8K();
    std::fill(ws().spectrum.begin(), ws().spectrum.end(), 50.0);
    const auto before = ws().spectrum;
    SwimRequest r;
    r.code = code;
    Fill(r);
    SetBatch(false);
    Ok();
    EXPECT_EQ(std::vector<double>(ws().spectrum.begin(), ws().spectrum.end()),
              WithShape({before.begin(), before.end()}, BinOf(100.0), BinOf(200.0), r, r.nodes));
    EXPECT_NE(ws().spectrum, before);
    EXPECT_FALSE(tk::IsPanelVisible(panel()));
    EXPECT_TRUE(sets_test::GraphShowsSpectrum());
    EXPECT_EQ(tk::GetWaitCursor(), 0);
  }
}

// In m/z the larger m/z is the lower frequency: typed ends and cursor positions in either order
// give the same bins, through f = KHzOfMz with the calibration dialog's coefficients.
TEST_F(SwimTest, MzEndsInEitherOrderGiveOneRange) {
  SetUp8K();
  UseMzMode();
  const double lowKHz = core::KHzOfMz(CalibA(), CalibB(), 1000.0);
  const double highKHz = core::KHzOfMz(CalibA(), CalibB(), 500.0);
  ASSERT_LT(BinOf(lowKHz), BinOf(highKHz));
  SwimRequest base;
  const std::vector<double> expected =
      WithShape(std::vector<double>(kBins, 0.0), BinOf(lowKHz), BinOf(highKHz), base, base.nodes);

  struct Case {
    const char* what;
    double end1, end2;
    bool cursors;
  };
  const Case cases[] = {{"typed low < high", 500.0, 1000.0, false},
                        {"typed low > high", 1000.0, 500.0, false},
                        {"cursors 1 < 2", 500.0, 1000.0, true},
                        {"cursors 1 > 2", 1000.0, 500.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(ws().spectrum.begin(), ws().spectrum.end(), 0.0);
    SwimRequest r = base;
    r.cursors = c.cursors;
    r.low = c.cursors ? 1.0 : c.end1;  // typed fields are ignored when the cursors are used
    r.high = c.cursors ? 2.0 : c.end2;
    Fill(r);
    SetBatch(false);
    ws().cursor1X = c.end1;
    ws().cursor2X = c.end2;
    Ok();
    EXPECT_EQ(ws().spectrum, expected);
  }
}

// Ends outside the band are clamped to bins 0 .. numPoints, so the modulation keeps all its
// nodes inside the band; an m/z at or below 0 stands for the top of the band. "Sin(1/x)" from
// bin 0 gives bin 0 the minimum.
TEST_F(SwimTest, RangesOutsideTheBandAreClampedToTheSpectrum) {
  struct Case {
    const char* what;
    bool mz;
    double end1, end2;  // as typed, or the cursors
    bool cursors;
    int code;
    double lowKHz;  // the range after clamping; the top end is the band's
    double highKHz;
  };
  // The band is 2500 kHz.
  const double f1000 = core::KHzOfMz(CalibA(), CalibB(), 1000.0);
  const Case cases[] = {
      {"typed high end above the band", false, 1000.0, 10000.0, false, 1, 1000.0, 2500.0},
      {"cursor below 0", false, -300.0, 1200.0, true, 4, 0.0, 1200.0},
      {"both cursors above the band", false, 3000.0, 5000.0, true, 1, 2500.0, 2500.0},
      {"Sin(1/x) from 0 kHz", false, 0.0, 500.0, false, 5, 0.0, 500.0},
      {"m/z 0", true, 0.0, 1000.0, false, 2, f1000, 2500.0},
      {"m/z below 0", true, 1000.0, -5.0, false, 3, f1000, 2500.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp8K("2.5 MHz");
    if (c.mz) UseMzMode();
    SwimRequest r;
    r.code = c.code;
    r.nodes = 4;
    r.cursors = c.cursors;
    r.low = c.end1;
    r.high = c.end2;
    Fill(r);
    SetBatch(false);
    ws().cursor1X = c.end1;
    ws().cursor2X = c.end2;
    Ok();
    const std::vector<double> expected =
        WithShape(std::vector<double>(kBins, 0.0), BinOf(c.lowKHz), BinOf(c.highKHz), r, r.nodes);
    ASSERT_EQ(ws().spectrum.size(), static_cast<std::size_t>(kBins));
    EXPECT_EQ(ws().spectrum, expected);
    if (c.code == sets::kShapeSinOneOverX) {
      EXPECT_EQ(ws().spectrum[0], r.minAmp);
    }
  }
}

// An m/z whose frequency the calibration cannot give (A*A + 4*B*m/z < 0) is refused before
// anything changes: spectrum, coefficients, cursors and the open panel stay.
TEST_F(SwimTest, MzEndWithoutAFrequencyChangesNothingAndSaysSo) {
  SetUp8K();
  UseMzMode();
  tk::SetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, -1.0e13);  // m/z 1000 has no root, 100 has
  std::fill(ws().spectrum.begin(), ws().spectrum.end(), 50.0);
  const auto before = ws().spectrum;
  const double coeffB = ws().coeffB;
  SwimRequest r;
  r.low = 100.0;
  r.high = 1000.0;
  Fill(r);
  SetBatch(false);
  ws().cursor1X = 7.0;
  ws().cursor2X = 8.0;
  Ok();
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "SWIM End Without a Frequency");
  EXPECT_NE(popups.messages()[0].text.find("1000"), std::string::npos);
  EXPECT_EQ(ws().spectrum, before);
  EXPECT_EQ(ws().coeffB, coeffB);
  EXPECT_EQ(ws().cursor1X, 7.0);
  EXPECT_EQ(ws().cursor2X, 8.0);
  EXPECT_TRUE(tk::IsPanelVisible(panel()));
  EXPECT_EQ(tk::GetWaitCursor(), 0);
}

// One file per node count, named by it, each made from a cleared spectrum (the bins outside the
// range are 0, not the design's 50), smoothed when asked, and written as "Process" and "Save
// Swift" would write that spectrum. The workspace ends in Design with the last member.
TEST_F(SwimTest, BatchWritesOneFilePerNodeCountFromAClearedSpectrum) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smoothed" : "sharp");
    const std::filesystem::path dir = TempDir() / (smooth ? "smoothed" : "sharp");
    std::filesystem::create_directories(dir);
    SetUp8K();
    std::fill(ws().spectrum.begin(), ws().spectrum.end(), 50.0);
    SwimRequest r;
    r.nodes = 2;
    Fill(r);
    SetBatch(true, 4, smooth);
    popups.SaveFile((dir / "mod.swf").string());
    Ok();

    EXPECT_TRUE(sets_test::RequestIs(popups.fileRequests().back(), sets_test::SaveBatchRequest()));

    EXPECT_EQ(FileNames(dir),
              (std::vector<std::string>{"mod_0002.swf", "mod_0003.swf", "mod_0004.swf"}));
    auto member = [&](unsigned nodes) {
      std::vector<double> s =
          WithShape(std::vector<double>(kBins, 0.0), BinOf(100.0), BinOf(200.0), r, nodes);
      if (smooth) design::SmoothSpectrum(s, 3);
      return s;
    };
    EXPECT_EQ(ws().spectrum, member(4));
    EXPECT_EQ(ws().numPoints, kBins);
    EXPECT_EQ(ws().spectrumPlotShown, 1);  // the last member is drawn
    EXPECT_EQ(ws().outputPlotShown, 0);
    EXPECT_EQ(ws().cursor1X, 100.0);
    EXPECT_EQ(ws().cursor2X, 200.0);
    EXPECT_FALSE(tk::IsPanelVisible(panel()));
    EXPECT_EQ(tk::GetWaitCursor(), 0);
    EXPECT_TRUE(popups.messages().empty());

    const std::vector<double> third = member(3);

    ws().spectrum.assign(third.begin(), third.end());
    ASSERT_TRUE(ProcessSwift(0, 0, -1, 0, 0.0f).Synthesized());
    ASSERT_TRUE(StoreSwift((dir / "reference").string()));
    EXPECT_EQ(FileBytes(dir / "mod_0003.swf"), FileBytes(dir / "reference"));
  }
}

// The dialog still opens, nothing is written, and the panel is hidden.
TEST_F(SwimTest, BatchWithTheFirstNodeCountAboveTheLastWritesNothing) {
  SetUp8K();
  SwimRequest r;
  r.nodes = 5;
  Fill(r);
  SetBatch(true, 3);
  popups.SaveFile((TempDir() / "mod.swf").string());
  Ok();
  EXPECT_EQ(popups.fileRequests().size(), 1u);
  EXPECT_TRUE(FileNames(TempDir()).empty());
  EXPECT_FALSE(tk::IsPanelVisible(panel()));
  EXPECT_EQ(ws().numPoints, kBins);
}

// Cancelling is the operator's choice: no error, no file, the panel still up.
TEST_F(SwimTest, CancelledSaveDialogWritesNothingSaysNothingAndKeepsThePanelUp) {
  SetUp8K();
  Fill(SwimRequest{});
  SetBatch(true, 3);
  popups.CancelFile();
  Ok();
  EXPECT_TRUE(popups.messages().empty());
  EXPECT_TRUE(FileNames(TempDir()).empty());
  EXPECT_TRUE(tk::IsPanelVisible(panel()));
  EXPECT_EQ(tk::GetWaitCursor(), 0);
  EXPECT_EQ(ws().numPoints, kBins);
}

// An empty range (equal ends) still gives one file per node count, each the all-zero waveform.
TEST_F(SwimTest, EmptyRangeBatchWritesAllZeroMembers) {
  SetUp8K();
  SwimRequest r;
  r.low = 100.0;
  r.high = 100.0;
  r.nodes = 1;
  Fill(r);
  SetBatch(true, 2);
  popups.SaveFile((TempDir() / "flat").string());
  Ok();
  ASSERT_EQ(FileNames(TempDir()), (std::vector<std::string>{"flat_0001.swf", "flat_0002.swf"}));
  for (const char* name : {"flat_0001.swf", "flat_0002.swf"}) {
    const core::Result<synth::SwfContents> read = synth::ReadSwf((TempDir() / name).string());
    ASSERT_TRUE(read.ok()) << name << ": " << read.why();
    EXPECT_EQ(read->numPoints, 2 * kBins);
    EXPECT_TRUE(std::all_of(read->codes.begin(), read->codes.end(), [](uint16_t code) {
      return code == 0;
    })) << name;
  }
  // Written, and said: an all-zero waveform excites nothing.
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Save Batch");
  EXPECT_EQ(popups.messages()[0].text,
            "2 of 2 files hold an all-zero waveform: the member's spectrum was empty.");
}

// Files that cannot be written do not stop the set; at its end one message says how many failed
// and names the first with the system's reason. A directory that is not there refuses the set
// before its first file.
TEST_F(SwimTest, MembersThatCannotBeWrittenAreCountedAndReported) {
  SetUp8K();
  Fill(SwimRequest{.nodes = 1});
  SetBatch(true, 3);
  std::filesystem::create_directories(TempDir() / "mod_0002.swf" / "inside");
  popups.SaveFile((TempDir() / "mod.swf").string());
  Ok();
  ASSERT_EQ(popups.messages().size(), 1u);
  const std::string& text = popups.messages()[0].text;
  EXPECT_EQ(popups.messages()[0].title, "Save Batch");
  EXPECT_EQ(text.rfind("1 of 3 files could not be written.", 0), 0u) << text;
  EXPECT_NE(text.find((TempDir() / "mod_0002.swf").string() + "\nis a directory, not a file"),
            std::string::npos)
      << text;
  EXPECT_TRUE(synth::ReadSwf((TempDir() / "mod_0003.swf").string()).ok());

  popups.ClearRecords();
  const std::filesystem::path missing = TempDir() / "missing" / "mod.swf";
  SetUp8K();
  Fill(SwimRequest{.nodes = 1});
  SetBatch(true, 3);
  popups.SaveFile(missing.string());
  Ok();
  ASSERT_EQ(popups.messages().size(), 1u);
  const std::string& refused = popups.messages()[0].text;
  EXPECT_NE(refused.find((TempDir() / "missing").string() + ": No such file or directory"),
            std::string::npos)
      << refused;
  EXPECT_NE(refused.find("No file was written."), std::string::npos) << refused;
  EXPECT_EQ(ws().numPoints, kBins);
  EXPECT_FALSE(tk::IsPanelVisible(panel()));
  EXPECT_EQ(tk::GetWaitCursor(), 0);
}

TEST_F(SwimTest, BatchBoxSwitchesTheLayout) {
  tk::DisplayPanel(panel());
  auto label = [&] {
    std::string text;
    tk::GetCtrlAttribute(panel(), SWIM_NODES, tk::Attr::LabelText, &text);
    return text;
  };
  EXPECT_EQ(label(), "Nodes");
  tk::op::Toggle(panel(), SWIM_BATCH);
  EXPECT_EQ(label(), "Minimum nodes");
  EXPECT_TRUE(tk::op::IsOperable(panel(), SWIM_NODESMAX));
  EXPECT_TRUE(tk::op::IsOperable(panel(), SWIM_SMOOTH));
  tk::op::Toggle(panel(), SWIM_BATCH);
  EXPECT_EQ(label(), "Nodes");
  EXPECT_FALSE(tk::op::IsOperable(panel(), SWIM_NODESMAX));
  EXPECT_FALSE(tk::op::IsOperable(panel(), SWIM_SMOOTH));
}

// Focus changes, keys and clicks reach the OK button too; only its commit designs and hides.
TEST_F(SwimTest, OnlyACommitOfOkDesignsAndHidesThePanel) {
  SetUp8K();
  Fill(SwimRequest{});
  SetBatch(false);
  for (int event : sets_test::kOtherButtonEvents) {
    tk::op::Fire(panel(), SWIM_OK, event);
    EXPECT_TRUE(tk::IsPanelVisible(panel())) << "event " << event;
  }
  EXPECT_EQ(ws().spectrum, std::vector<double>(kBins, 0.0));
  Ok();
  EXPECT_FALSE(tk::IsPanelVisible(panel()));
  EXPECT_NE(ws().spectrum, std::vector<double>(kBins, 0.0));
}

TEST_F(SwimTest, CancelOnlyHidesThePanel) {
  SetUp8K();
  Fill(SwimRequest{});
  tk::op::Click(panel(), SWIM_CANCEL);
  EXPECT_FALSE(tk::IsPanelVisible(panel()));
  EXPECT_EQ(ws().spectrum, std::vector<double>(kBins, 0.0));
}

// The panel can still be up after a synthesis; its bins would then stand for other frequencies.
TEST_F(SwimTest, OkAfterASynthesisIsRefused) {
  SetUp8K();
  Fill(SwimRequest{});
  ws().spectrum[10] = 100.0;
  ASSERT_TRUE(ProcessSwift(0, 0, -1, 0, 0.0f).Synthesized());
  const auto spectrum = ws().spectrum;
  Ok();
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Make SWIM");
  EXPECT_EQ(ws().spectrum, spectrum);
  EXPECT_EQ(ws().numPoints, 2 * kBins);
}

TEST(BatchMemberPath, SplitsAtTheLastSwfInAnyCase) {
  struct Case {
    const char* chosen;
    unsigned number;
    const char* member;
  };
  const Case cases[] = {
      {R"(D:\runs\mod.swf)", 1, R"(D:\runs\mod_0001.swf)"},
      {R"(D:\runs\mod.SWF)", 2, R"(D:\runs\mod_0002.SWF)"},
      {R"(D:\runs\mod)", 3, R"(D:\runs\mod_0003.swf)"},
      {R"(D:\runs\a.swf.swf)", 4, R"(D:\runs\a.swf_0004.swf)"},
      {R"(D:\x.swf\mod.sWf.bak)", 5, R"(D:\x.swf\mod_0005.sWf.bak)"},
      {"/data/mod.swfx", 6, "/data/mod_0006.swfx"},
      {"swf", 7, "swf_0007.swf"},
      {".swf", 8, "_0008.swf"},
      {"", 9, "_0009.swf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sets::BatchMemberPath(sets::SplitBatchPath(c.chosen), c.number), c.member)
        << c.chosen;
  }
}

TEST(BatchMemberPath, NumbersAreZeroFilledToFourDigitsAndNeverCut) {
  struct Case {
    unsigned number;
    const char* member;
  };
  const Case cases[] = {{0, "m_0000.swf"},        {42, "m_0042.swf"},
                        {9999, "m_9999.swf"},     {16383, "m_16383.swf"},
                        {100000, "m_100000.swf"}, {4294967295u, "m_4294967295.swf"}};
  for (const Case& c : cases)
    EXPECT_EQ(sets::BatchMemberPath({"m", ".swf"}, c.number), c.member) << c.number;
}

}  // namespace
