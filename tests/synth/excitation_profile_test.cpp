// "Excitation Profile" through the menu: when it is offered, and that its popup
// shows the profile of the very codes Save Swift writes, with the design over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "ui/window_handles.h"
#include "run_tool.h"
#include "core/calibration.h"
#include "design/design_kernels.h"
#include "dat_bytes.h"
#include "session_steps.h"
#include "synth/excitation_profile.h"
#include "synth/profile_kernels.h"
#include "synth/profile_report.h"
#include "synth/swf_file.h"

namespace {

class ExcitationProfileTest : public AppTest {
 protected:
  // Set/Reset OK for the generator, then 1 .. 500 kHz at 100 % with 100 .. 200 kHz cut out.
  void DesignWithNotch(bool tektronix) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
    if (tektronix) tk::op::Toggle(gWindow.setResetPanel, SRESET_TEKARB);
    tk::op::Click(gWindow.setResetPanel, SRESET_OK);
    FrequencyNotch(1.0, 500.0, 100.0);
    FrequencyNotch(100.0, 200.0, 0.0);
  }

  void FrequencyNotch(double lowKHz, double highKHz, double amplitude) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
    tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, lowKHz);
    tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, highKHz);
    tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_AMP, amplitude);
    tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
  }

  const tk::ScriptedPopups::ShownMultiGraph& ShowProfile() {
    const std::size_t before = popups.multiGraphs().size();
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_PROFILE);
    EXPECT_EQ(popups.multiGraphs().size(), before + 1);
    return popups.multiGraphs().back();
  }

  // The profile of a file read back, against the workspace spectrum as design.
  synth::ExcitationProfile ProfileOfFile(const std::string& path, bool tektronix, bool withDesign) {
    const core::Result<synth::SwfContents> file = synth::ReadSwf(path);
    EXPECT_TRUE(file.ok()) << file.why();
    synth::ProfileRequest request;
    request.codes = file->codes;
    request.generator =
        tektronix ? synth::Generator::kTektronix : synth::Generator::kNationalInstruments;
    request.bandwidthKHz = file->bandwidthHz / 1000.0;
    if (withDesign) request.design = ws().spectrum;
    request.threads = 0;
    return synth::ProfileOfCodes(request);
  }
};

TEST_F(ExcitationProfileTest, OfferedFromASynthesisUntilTheNextSetReset) {
  EXPECT_TRUE(MenuDimmed(MENU_GRAPH_PROFILE));
  EXPECT_THROW(tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_PROFILE), tk::Error);
  DesignWithNotch(false);
  EXPECT_TRUE(MenuDimmed(MENU_GRAPH_PROFILE));
  synth_test::ProcessOk();
  EXPECT_FALSE(MenuDimmed(MENU_GRAPH_PROFILE));
  popups.AnswerQuestion(true);  // discard the waveform
  synth_test::SetResetOk();
  EXPECT_TRUE(MenuDimmed(MENU_GRAPH_PROFILE));
}

TEST_F(ExcitationProfileTest, PopupShowsTheProfileOfTheSavedCodesWithTheDesign) {
  for (bool tektronix : {false, true}) {
    SCOPED_TRACE(tektronix ? "Tektronix" : "NI");
    DesignWithNotch(tektronix);
    synth_test::ProcessOk();
    const std::string path = (TempDir() / (tektronix ? "tek.swf" : "ni.swf")).string();
    popups.SaveFile(path);
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
    // The band and the notches are found in the codes, as in the file read back.
    const synth::ExcitationProfile file = ProfileOfFile(path, tektronix, false);
    ASSERT_TRUE(file.ok()) << file.error;

    const tk::ScriptedPopups::ShownMultiGraph& shown = ShowProfile();
    EXPECT_EQ(shown.title, "Excitation Profile");
    const tk::GraphPopupContent& c = shown.content;
    EXPECT_EQ(c.lines, synth::FormatProfileLines(file));
    // One notch, 100 .. 200 kHz, as the notch dialog filled it (NI: 262144 bins
    // over 10000 kHz; Tektronix: 32768 bins over 625 kHz).
    const int bins = static_cast<int>(file.bins);
    const auto cut = design::FrequencyNotchBins(100.0, 200.0, ws().bandwidthKHz, bins);
    ASSERT_EQ(file.notches.size(), 1u);
    EXPECT_EQ(file.notches[0].firstBin, static_cast<std::size_t>(cut->start));
    EXPECT_EQ(file.notches[0].lastBin, static_cast<std::size_t>(cut->end - 1));
    EXPECT_LT(file.notches[0].depthDb, -50.0);

    // The excited band and half its width either side, in kHz; here the band
    // starts nearer 0 Hz than that.
    const std::size_t margin = (file.bandLastBin - file.bandFirstBin + 1) / 2;
    ASSERT_LT(file.bandFirstBin, margin);
    const std::size_t first = 0;
    const std::size_t last = std::min(file.bins - 1, file.bandLastBin + margin);
    ASSERT_EQ(c.x.size(), last - first + 1);
    EXPECT_EQ(c.xName, "Frequency (kHz)");
    EXPECT_EQ(c.x.back(), synth::BinFrequencyKHz(last, ws().bandwidthKHz, file.bins));
    EXPECT_TRUE(std::is_sorted(c.x.begin(), c.x.end()));
    ASSERT_EQ(c.curves.size(), 2u);
    EXPECT_EQ(c.curves[0].name, "Profile");
    EXPECT_EQ(c.curves[0].color, tk::VAL_BLUE);
    EXPECT_EQ(c.curves[1].name, "Design");
    EXPECT_EQ(c.curves[1].color, tk::VAL_RED);
    ASSERT_LT(c.yMin, c.yMax);
    const std::vector<double> design = synth::DesignLevelDb(ws().spectrum, file);
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      ASSERT_NEAR(c.curves[0].y[i], std::max(file.levelDb[first + i], c.yMin), 1e-9) << i;
      ASSERT_EQ(c.curves[1].y[i], std::max(design[first + i], c.yMin)) << i;
    }
    EXPECT_GE(c.yMin, -200.0);
  }
}

// The window's figures are those `swiftgen info --profile` prints for the file Save Swift wrote:
// one rule finds the band and the notches, one definition gives each notch's depth. A smoothed
// notch, whose designed edges differ from where its measured level falls below the band's, shows
// the difference a second definition would make.
TEST_F(ExcitationProfileTest, TheWindowAndInfoGiveTheSameFiguresForTheSameFile) {
  for (bool tektronix : {false, true}) {
    SCOPED_TRACE(tektronix ? "Tektronix" : "NI");
    DesignWithNotch(tektronix);
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SMOOTH);
    tk::op::SetValue(gWindow.smoothPanel, SMOOTH_WSIZE, 9);
    tk::op::Click(gWindow.smoothPanel, SMOOTH_OK);
    synth_test::ProcessOk();
    const std::filesystem::path path = TempDir() / (tektronix ? "tek.swf" : "ni.swf");
    popups.SaveFile(path.string());
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
    const std::vector<std::string> shown = ShowProfile().content.lines;

    const ToolRun info = RunTool(
        SWIFTGEN_PATH,
        {"info", "--profile", "--generator", tektronix ? "tek" : "ni", path.string()}, TempDir());
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const std::size_t blank = info.out.find("\n\n");
    ASSERT_NE(blank, std::string::npos) << info.out;
    std::vector<std::string> printed;
    std::istringstream lines(info.out.substr(blank + 2));
    for (std::string line; std::getline(lines, line);) printed.push_back(line);
    EXPECT_EQ(shown, printed);
    EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                           [](const std::string& l) { return l.rfind("Notch 1:", 0) == 0; }),
              shown.end());
  }
}

// In m/z mode the popup's x axis is the m/z of each bin, falling with frequency.
TEST_F(ExcitationProfileTest, MzModeGivesAnMzAxis) {
  DesignWithNotch(false);
  synth_test::ProcessOk();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Toggle(gWindow.setResetPanel, SRESET_USEMZ);  // the switch only; no OK
  ASSERT_EQ(ws().mzMode, 1);
  const tk::GraphPopupContent& c = ShowProfile().content;
  EXPECT_EQ(c.xName, "Mass (m/z)");
  ASSERT_GT(c.x.size(), 2u);
  EXPECT_TRUE(std::is_sorted(c.x.rbegin(), c.x.rend()));
  bool withDesign = false;
  const synth::ExcitationProfile p = ProfileOfWorkspace(&withDesign);
  ASSERT_TRUE(p.ok() && withDesign);
  const std::size_t margin = (p.bandLastBin - p.bandFirstBin + 1) / 2;
  const auto mzOfBin = [&](std::size_t k) {
    return MzOfHz(synth::BinFrequencyKHz(k, 10000.0, 262144) * 1000.0);
  };
  // The shown bins start at the first whose m/z lies at or below the high mass cutoff (3000):
  // bins of higher m/z, down to 0 Hz, would squeeze the band into the axis's first pixels.
  std::size_t first = 1;
  while (mzOfBin(first) > 3000.0) ++first;
  ASSERT_EQ(c.x.size(), p.bandLastBin + margin + 1 - first);
  EXPECT_EQ(c.x[0], mzOfBin(first));
  EXPECT_EQ(c.x.back(), mzOfBin(p.bandLastBin + margin));
  EXPECT_EQ(c.lines, synth::FormatProfileLines(p));  // the figures stay in kHz
}

// After a conversion the profile is that of the converted file's codes, found
// without a design even though the spectrum has the matching size.
TEST_F(ExcitationProfileTest, ConvertedDataIsProfiledWithoutADesign) {
  DesignWithNotch(false);
  synth_test::ProcessOk();
  std::vector<float> samples(524288);
  for (std::size_t n = 0; n < samples.size(); ++n)
    samples[n] = static_cast<float>(std::cos(2.0 * 3.141592653589793 * 3000.0 * n / 524288.0));
  const std::filesystem::path dat = TempDir() / "tone.dat";
  std::ofstream(dat, std::ios::binary) << "Data Points: 524288\nBandwidth: 5000000\nData:\n"
                                       << synth_test::LittleEndian(samples);
  const std::filesystem::path swf = TempDir() / "tone.swf";
  popups.AnswerQuestion(true);  // the synthesized waveform gives way to the stored data
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_LVORNA);
  tk::op::Toggle(gWindow.awgPanel, AWG_TEKARB);  // Tektronix codes, whatever the Set/Reset choice
  popups.OpenFile(dat.string());
  popups.SaveFile(swf.string());
  tk::op::Click(gWindow.awgPanel, AWG_DONE);
  ASSERT_TRUE(std::filesystem::exists(swf));
  ASSERT_EQ(ws().spectrum.size() * 2, ws().waveform.size());

  const tk::GraphPopupContent& c = ShowProfile().content;
  const synth::ExcitationProfile file = ProfileOfFile(swf.string(), true, false);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_EQ(c.lines, synth::FormatProfileLines(file));
  EXPECT_EQ(c.curves.size(), 1u);
  EXPECT_FALSE(file.bandFromDesign);
  EXPECT_EQ(file.bandFirstBin, 3000u);
  EXPECT_EQ(file.bandLastBin, 3000u);
}

// A waveform that no longer matches the point count gets a message, not a graph.
TEST_F(ExcitationProfileTest, NoWaveformOfThePointCountGivesAMessage) {
  DesignWithNotch(false);
  synth_test::ProcessOk();
  ws().numPoints /= 2;  // as a SWIM or Hadamard set leaves it
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_PROFILE);
  EXPECT_TRUE(popups.multiGraphs().empty());
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Excitation Profile");
  EXPECT_NE(popups.messages()[0].text.find("point count (262144)"), std::string::npos)
      << popups.messages()[0].text;
}

}  // namespace
