#include "ui/calibration_dialog.h"
#include "ui/window_handles.h"

#include <cmath>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app_fixture.h"
#include "core/calibration.h"
#include "setup_steps.h"
#include "ui/graph.h"

namespace {

using namespace setup_test;
using CalibrationTest = AppTest;

constexpr double kDefaultA = 144294492.759753;
constexpr double kDefaultB = -354277414.101084;

void OpenCalibration() { tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB); }

TEST_F(CalibrationTest, OkAtTheDefaultsCutsTheBandAt3000) {
  SetResetOk();
  FillRamp(ws().spectrum);
  const auto design = ws().spectrum;
  CalibrationOk();
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.calibPanel));
  EXPECT_EQ(ws().numPoints, 262144);  // 65536 or more is left alone
  EXPECT_EQ(ws().spectrum, design);
  EXPECT_NEAR(ws().mzLow, 14.429445733, 1e-9);
  EXPECT_EQ(ws().mzLow, core::BandLimits(kDefaultA, kDefaultB, 1.0, 10000, 262144).mzLow);
  EXPECT_EQ(ws().mzHigh, 3000.0);
  EXPECT_EQ(ws().highMassCutoff, 3000.0);
  // In frequency mode the kHz view stays (an m/z range on the kHz axis would show 14.4 ... 3000
  // kHz); the spectrum is drawn again.
  EXPECT_EQ(XRange().lo, 0.0);
  EXPECT_EQ(XRange().hi, 10000.0);
  const std::vector<tk::Plot> plots = PlotsOfColor(tk::VAL_RED);
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(ValuesOf(plots[0]), design);
  EXPECT_TRUE(PictureIsCurrent(plots[0]));
  // In m/z mode the view becomes the band's m/z range.
  SwitchMode(true);
  tk::op::Click(gWindow.calibPanel, CALIB_OK);
  EXPECT_EQ(XRange().lo, ws().mzLow);
  EXPECT_EQ(XRange().hi, 3000.0);
}

TEST_F(CalibrationTest, CutoffAppliesOnlyAboveTheBandsLowestMz) {
  struct Case {
    double typed;
    double kept;  // highMassCutoff afterwards
    bool cut;
  };
  const Case cases[] = {{-1.0, -1.0, false},
                        {0.0, -1.0, false},
                        {10.0, -1.0, false},
                        {3000.0, 3000.0, true},
                        {500.5, 500.5, true}};
  SetResetOk(true);
  const double computed = core::BandLimits(kDefaultA, kDefaultB, 1.0, 10000, 262144).mzHigh;
  EXPECT_NEAR(computed, 3539135.96, 0.01);
  for (const Case& c : cases) {
    OpenCalibration();
    tk::op::SetValue(gWindow.calibPanel, CALIB_HMASS, c.typed);
    tk::op::Click(gWindow.calibPanel, CALIB_OK);
    EXPECT_EQ(ws().highMassCutoff, c.kept) << c.typed;
    EXPECT_EQ(ws().mzHigh, c.cut ? c.typed : computed) << c.typed;
    EXPECT_EQ(XRange().hi, ws().mzHigh) << c.typed;
    EXPECT_EQ(Field(gWindow.calibPanel, CALIB_HMASS), c.typed);  // the panel shows what was typed
  }
}

// A design of fewer than 65536 bins, or the spectrum behind a short converted waveform, keeps its
// length at the calibration OK: no design command ever gets a spectrum cut or grown behind the
// operator's back.
TEST_F(CalibrationTest, OkLeavesTheLengthOfAShortDesign) {
  SetResetOk(false, "64K");
  ASSERT_EQ(ws().numPoints, 32768);
  FillRamp(ws().spectrum);
  ResetMainPanel(0, 0);
  const auto design = ws().spectrum;
  CalibrationOk();
  EXPECT_EQ(ws().numPoints, 32768);
  EXPECT_EQ(ws().spectrum, design);
  EXPECT_TRUE(popups.messages().empty());
  const std::vector<tk::Plot> plots = PlotsOfColor(tk::VAL_RED);
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(ValuesOf(plots[0]), design);
  EXPECT_EQ(ws().mzLow, core::BandLimits(kDefaultA, kDefaultB, 1.0, 10000, 32768).mzLow);
  EXPECT_FALSE(MenuDimmed(MENU_SPEC_PROCESS));

  // A short waveform converted after a 256K design: numPoints counts its 1000 samples.
  SetResetOk(false, "512K");
  ws().numPoints = 1000;
  CalibrationOk();
  EXPECT_EQ(ws().spectrum.size(), 262144u);
  EXPECT_EQ(ws().numPoints, 1000);
}

// Before any set-up the band is 0 kHz wide: its limits are not finite, the graph keeps the
// range it had, and the zeroed minimum spectrum is drawn.
TEST_F(CalibrationTest, OkBeforeAnySetUpLeavesAZeroedMinimumSpectrum) {
  for (bool mzMode : {false, true}) {
    SwitchMode(mzMode);
    tk::op::Click(gWindow.setResetPanel, SRESET_CANCEL);
    const Range before = XRange();
    CalibrationOk();
    EXPECT_EQ(ws().numPoints, 65536) << mzMode;
    EXPECT_EQ(ws().spectrum, std::vector<double>(65536, 0.0)) << mzMode;
    EXPECT_EQ(ws().spectrumAllocated, 1);
    EXPECT_FALSE(std::isfinite(ws().mzLow)) << mzMode;
    EXPECT_EQ(XRange().lo, before.lo) << mzMode;
    EXPECT_EQ(XRange().hi, before.hi) << mzMode;
    EXPECT_TRUE(std::isfinite(XRange().lo) && std::isfinite(XRange().hi));
    EXPECT_EQ(PlotsOfColor(tk::VAL_RED).size(), 1u) << mzMode;
  }
}

TEST_F(CalibrationTest, BatchSwitchGoesOnToTheBatchPanelAndLeavesTheGraph) {
  SetResetOk();
  const Range before = XRange();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_BATCH);
  tk::op::Click(gWindow.calibPanel, CALIB_OK);
  EXPECT_TRUE(tk::IsPanelVisible(gWindow.batchPanel));
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.calibPanel));
  EXPECT_EQ(XRange().lo, before.lo);
  EXPECT_EQ(XRange().hi, before.hi);
  EXPECT_TRUE(tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM).empty());
  EXPECT_EQ(ws().mzHigh, 3000.0);  // the calibration itself is taken
}

TEST_F(CalibrationTest, CancelOnlyHidesTheDialog) {
  OpenCalibration();
  tk::op::SetValue(gWindow.calibPanel, CALIB_BCOEF, -1.0);
  tk::op::SetValue(gWindow.calibPanel, CALIB_TRAPV, 3.0);
  tk::op::SetValue(gWindow.calibPanel, CALIB_HMASS, 700.0);
  tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.calibPanel));
  EXPECT_EQ(ws().coeffB, 0.0);
  EXPECT_EQ(ws().trapVoltage, 0.0);
  EXPECT_EQ(ws().highMassCutoff, 0.0);
  EXPECT_EQ(ws().numPoints, 0);
  EXPECT_EQ(ws().spectrumAllocated, 0);
}

// The dialog's own handler shows the field strength in single precision.
TEST_F(CalibrationTest, ACoefficientUpdatesTheFieldStrengthInSinglePrecision) {
  OpenCalibration();
  for (double a : {kDefaultA, 150000000.0, 1.0e7, -2.5e8}) {
    tk::op::Enter(gWindow.calibPanel, CALIB_ACOEF, a);
    EXPECT_EQ(ws().coeffA, a);
    const double tesla = Field(gWindow.calibPanel, CALIB_);
    EXPECT_EQ(tesla, static_cast<double>(static_cast<float>(a * core::fieldStrengthFactor))) << a;
    EXPECT_NEAR(tesla, a * core::fieldStrengthFactor, 1e-6 * std::abs(tesla));
  }
}

auto Fields(const tk::FileSelectRequest& r) {
  return std::tuple(r.defaultDirectory, r.defaultSpec, r.typeList, r.title,
                    static_cast<int>(r.button), r.restrictDirectory, r.restrictExtension,
                    r.allowCancel, r.allowMakeDirectory);
}

class IniTest : public CalibrationTest {
 protected:
  std::string WriteIni(const std::string& text) {
    const std::string path = (TempDir() / "vorna.ini").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  int LoadIni() { return tk::op::Click(gWindow.calibPanel, CALIB_INIREAD); }
};

TEST_F(IniTest, AsksForAnIniFileToLoad) {
  OpenCalibration();
  popups.CancelFile();
  EXPECT_EQ(LoadIni(), -1);
  ASSERT_EQ(popups.fileRequests().size(), 1u);
  // The current directory, any directory and extension, cancel allowed, no new directories:
  // directory, file pattern, type list, title, button, the two restrictions, cancel, new
  // directories.
  using namespace std::string_literals;
  EXPECT_EQ(Fields(popups.fileRequests()[0]),
            std::tuple(""s, "*.ini"s, ""s, "Load Current vorna.ini"s,
                       static_cast<int>(tk::FileButton::Load), false, false, true, false));
  EXPECT_EQ(Field(gWindow.calibPanel, CALIB_ACOEF), kDefaultA);
}

TEST_F(IniTest, FoundValuesGoIntoTheirFields) {
  struct Case {
    const char* name;
    std::string text;
    double a, b, trap;
  };
  const Case cases[] = {
      {"coeff0 only", "[VORNA]\nSource Coeff0: 1.5e8\n", 150000000.0, kDefaultB, 1.0},
      {"no number stores 0", "Trap Voltage:\nSource Coeff1: -3.5e8 V\n", kDefaultA, -3.5e8, 0.0},
      {"a long line first", std::string(200000, 'x') + "\nSource Coeff0:\t2e8\n", 2e8, kDefaultB,
       1.0},
      {"three lines end the reading",
       "Source Coeff0: 1e8\nSource Coeff0: 2e8\nSource Coeff0: 3e8\nSource Coeff0: 4e8\n", 3e8,
       kDefaultB, 1.0},
  };
  OpenCalibration();
  for (const Case& c : cases) {
    tk::op::SetValue(gWindow.calibPanel, CALIB_BCOEF, kDefaultB);
    tk::op::SetValue(gWindow.calibPanel, CALIB_TRAPV, 1.0);
    tk::op::Enter(gWindow.calibPanel, CALIB_ACOEF, kDefaultA);
    popups.OpenFile(WriteIni(c.text));
    EXPECT_EQ(LoadIni(), 0) << c.name;
    EXPECT_EQ(Field(gWindow.calibPanel, CALIB_ACOEF), c.a) << c.name;
    EXPECT_EQ(Field(gWindow.calibPanel, CALIB_BCOEF), c.b) << c.name;
    EXPECT_EQ(Field(gWindow.calibPanel, CALIB_TRAPV), c.trap) << c.name;
    // A runs its own handling at once; B and the trap voltage wait for an OK.
    EXPECT_EQ(ws().coeffA, c.a) << c.name;
    EXPECT_EQ(Field(gWindow.calibPanel, CALIB_),
              static_cast<double>(static_cast<float>(c.a * core::fieldStrengthFactor)))
        << c.name;
    EXPECT_EQ(ws().coeffB, 0.0) << c.name;
    EXPECT_EQ(ws().trapVoltage, 0.0) << c.name;
  }
}

// A file that cannot be opened, or holds no key with a usable value, changes nothing and says so.
TEST_F(IniTest, AFileThatGivesNothingChangesNothingAndSaysSo) {
  struct Case {
    const char* name;
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {"missing", (TempDir() / "missing.ini").string(),
       "missing.ini\ncould not be read: No such file"},
      {"no key", WriteIni("[VORNA]\nSource: 1e8\n"),
       "line with a usable number.\nThe calibration was not changed."},
      {"no finite value", WriteIni("Source Coeff0: inf\nTrap Voltage: nan\n"), "holds no"},
  };
  OpenCalibration();
  for (const Case& c : cases) {
    const std::size_t shown = popups.messages().size();
    popups.OpenFile(c.path);
    EXPECT_EQ(LoadIni(), 0) << c.name;
    EXPECT_EQ(Field(gWindow.calibPanel, CALIB_ACOEF), kDefaultA) << c.name;
    EXPECT_EQ(Field(gWindow.calibPanel, CALIB_BCOEF), kDefaultB) << c.name;
    EXPECT_EQ(Field(gWindow.calibPanel, CALIB_TRAPV), 1.0) << c.name;
    ASSERT_EQ(popups.messages().size(), shown + 1) << c.name;
    EXPECT_EQ(popups.messages().back().title, "Load Current vorna.ini");
    EXPECT_NE(popups.messages().back().text.find(c.why), std::string::npos)
        << popups.messages().back().text;
    EXPECT_NE(popups.messages().back().text.find(c.path), std::string::npos) << c.name;
  }
}

}  // namespace
