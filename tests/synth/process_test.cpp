// The "Process" command and ProcessSwift on the workspace, driven as an
// operator drives them: Set/Reset, a design, the Process dialog.
#include "synth/synthesis.h"
#include "ui/window_handles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "../support/address_space_limit.h"
#include "app_fixture.h"
#include "session_steps.h"
#include "synth/swift_kernels.h"
#include "test_designs.h"
#include "ui/graph.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/plot_sampler.h"

namespace {

using synth_test::ProcessOk;
using synth_test::ProcessSettings;
using synth_test::SetResetOk;

constexpr std::size_t kBins = 262144;  // Set/Reset defaults: 524288 data points halved
const double kOneBelowOne = 1.0 - std::ldexp(1.0, -53);

class ProcessTest : public AppTest {
 protected:
  // Set/Reset, then a band of 1000..3000 kHz at 100 % and a step at 40 %
  // written straight into the spectrum: the synthesis does not care how the
  // bins were made.
  void StartDesign() {
    SetResetOk();
    ASSERT_EQ(ws().numPoints, static_cast<int>(kBins));
    synth_test::Notch(ws().spectrum, 10000.0, 1000.0, 3000.0, 100.0);
    synth_test::Notch(ws().spectrum, 10000.0, 6000.0, 6500.0, 40.0);
  }

  // The menus of a design in progress, and the menus a synthesis leaves.
  void ExpectDesignMenus() {
    EXPECT_FALSE(MenuDimmed(MENU_SPEC_PROCESS));
    EXPECT_FALSE(MenuDimmed(MENU_SPEC_SMOOTH));
    EXPECT_TRUE(MenuDimmed(MENU_FILE_SAVESW));
    EXPECT_TRUE(MenuDimmed(MENU_GRAPH_PROFILE));
  }
  void ExpectSynthesisMenus() {
    for (int item : {MENU_FILE_SAVESW, MENU_SPEC_ZIN, MENU_SPEC_ZLAST, MENU_SPEC_ZFULL})
      EXPECT_FALSE(MenuDimmed(item)) << item;
    for (int item : {MENU_SPEC_NOTCHMZ, MENU_SPEC_NOTCHFREQ, MENU_SPEC_NOTCHES, MENU_SPEC_SWIM,
                     MENU_SPEC_HADAMARD, MENU_SPEC_SMOOTH, MENU_SPEC_PROCESS, MENU_SPEC_CALIB})
      EXPECT_TRUE(MenuDimmed(item)) << item;
    for (int item : {MENU_FILE_LVORNA, MENU_FILE_EXIT, MENU_SPEC_SETRESET, MENU_SPEC_BATCH})
      EXPECT_FALSE(MenuDimmed(item)) << item;
    for (int item : {MENU_GRAPH_CP, MENU_GRAPH_EXPORTPLOT, MENU_GRAPH_EXPORTDATA})
      EXPECT_FALSE(MenuDimmed(item)) << item;  // the graph's picture and data stay offered
    EXPECT_FALSE(MenuDimmed(MENU_GRAPH_PROFILE));
  }

  std::vector<tk::Plot> Plots() { return tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM); }
};

// 262144 bins give 524288 samples and leave the spectrum; the dialog's
// controls reach the synthesis in their roles (a direction read from the
// flat-top box, or a percent ignored, would change the samples). Nothing is
// shown and the main graph keeps its plots when both displays are off.
TEST_F(ProcessTest, OkSynthesizesWithTheDialogsSettings) {
  struct Case {
    const char* direction;
    int d;
    bool flatTop;
    double percent;
  };
  const Case cases[] = {{"Down", -1, false, 99.0},
                        {"Up", 1, false, 99.0},
                        {"Down", -1, true, 99.9},
                        {"Up", 1, true, 50.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + (c.flatTop ? " flat top " : " ") +
                 std::to_string(c.percent));
    if (ws().waveformUnsaved) popups.AnswerQuestion(true);  // the last case's waveform goes
    StartDesign();
    const auto spectrum = ws().spectrum;
    const std::vector<tk::Plot> plotsBefore = Plots();
    popups.ClearRecords();

    ProcessOk({false, false, c.direction, c.flatTop, c.percent});

    EXPECT_EQ(ws().numPoints, static_cast<int>(2 * kBins));
    ASSERT_EQ(ws().waveform.size(), 2 * kBins);
    EXPECT_EQ(ws().spectrum, spectrum);
    EXPECT_FALSE(tk::IsPanelVisible(gWindow.processPanel));
    EXPECT_EQ(tk::GetWaitCursor(), 0);
    EXPECT_TRUE(popups.messages().empty());
    EXPECT_TRUE(popups.graphs().empty());
    const std::vector<tk::Plot> plotsAfter = Plots();
    ASSERT_EQ(plotsAfter.size(), plotsBefore.size());
    for (std::size_t i = 0; i < plotsAfter.size(); ++i)
      EXPECT_EQ(plotsAfter[i].handle, plotsBefore[i].handle);

    synth::SynthOptions options;
    options.direction = c.d;
    options.flatTop = c.flatTop;
    options.percent = static_cast<float>(c.percent);
    options.threads = 0;
    std::vector<double> expected(2 * kBins);
    ASSERT_EQ(synth::SynthesizeWaveform(spectrum, options, expected).status,
              synth::SynthStatus::kOk);
    EXPECT_EQ(ws().waveform, expected);

    double largest = 0.0;
    for (double x : ws().waveform) largest = std::max(largest, std::fabs(x));
    if (c.flatTop)
      EXPECT_EQ(largest, static_cast<double>(static_cast<float>(c.percent)) / 100);
    else
      EXPECT_TRUE(largest == 1.0 || largest == kOneBelowOne) << largest;
  }
}

TEST_F(ProcessTest, OkOffersSaveZoomAndProfileAndDimsTheDesignCommands) {
  StartDesign();
  ExpectDesignMenus();
  ProcessOk();
  ExpectSynthesisMenus();
}

TEST_F(ProcessTest, CancelOnlyHidesTheDialog) {
  StartDesign();
  const auto spectrum = ws().spectrum;
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  ASSERT_TRUE(tk::IsPanelVisible(gWindow.processPanel));
  tk::op::Click(gWindow.processPanel, PROCESS_CANCEL);
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.processPanel));
  EXPECT_EQ(ws().numPoints, static_cast<int>(kBins));
  EXPECT_EQ(ws().spectrum, spectrum);
  ExpectDesignMenus();
}

// Popups that note the busy cursor and the values of each popup graph.
class GraphWatcher : public tk::ScriptedPopups {
 public:
  void GraphPopup(const std::string& title, std::span<const double> values, bool xGraph) override {
    waitCursorAtGraph.push_back(tk::GetWaitCursor());
    lastValues.assign(values.begin(), values.end());
    ScriptedPopups::GraphPopup(title, values, xGraph);
  }
  std::vector<int> waitCursorAtGraph;
  std::vector<double> lastValues;
};

TEST_F(ProcessTest, DisplaySwiftWaveformShowsThe2NSamplesWithTheBusyCursorOff) {
  GraphWatcher watcher;
  tk::SetPopups(&watcher);
  StartDesign();
  ProcessOk({true, false, "Down", false, 99.0});
  ASSERT_EQ(watcher.graphs().size(), 1u);
  EXPECT_EQ(watcher.graphs()[0].title, "Swift Waveform");
  EXPECT_EQ(watcher.graphs()[0].points, 2 * kBins);
  EXPECT_FALSE(watcher.graphs()[0].xGraph);
  EXPECT_EQ(watcher.lastValues, ws().waveform);
  EXPECT_EQ(watcher.waitCursorAtGraph, std::vector<int>{0});
  EXPECT_EQ(tk::GetWaitCursor(), 0);
  tk::SetPopups(&popups);
}

// The double forward transform returns the record reversed and scaled by 2N, its upper half
// empty: the plot folds it back onto the design's bins, each in percent of the output's peak,
// so it lies over the same frequencies as the design and on a scale of its own.
TEST_F(ProcessTest, DisplayActualOutputDrawsTheOutputOverTheDesignsBins) {
  StartDesign();
  ws().spectrum[0] = 30.0;  // bin 0 has a place of its own in the reversal
  const auto spectrum = ws().spectrum;
  ProcessOk({false, true, "Down", false, 99.0});

  ASSERT_EQ(ws().outputPlotShown, 1);
  const tk::Plot* output = nullptr;
  const std::vector<tk::Plot> plots = Plots();
  for (const tk::Plot& plot : plots)
    if (plot.handle == gWindow.outputPlot) output = &plot;
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->color, tk::VAL_BLUE);
  EXPECT_FALSE(output->name.empty());
  const std::span<const double> y = output->Y();
  ASSERT_EQ(y.size(), kBins);
  for (std::size_t j : {std::size_t{0}, std::size_t{1}, kBins / 3, kBins - 1})
    EXPECT_EQ(output->X(j), static_cast<double>(j) * ws().bandwidthKHz / kBins) << j;
  double peak = 0.0;
  for (double v : spectrum) peak = std::max(peak, std::fabs(v));
  // Rounding of two transforms of 2^19 points, far below a percent.
  const double tolerance = 1e-7;
  for (std::size_t j = 0; j < kBins; ++j)
    ASSERT_NEAR(y[j], 100.0 * std::fabs(spectrum[j]) / peak, tolerance) << j;
  EXPECT_EQ(tk::GetWaitCursor(), 0);
  // The waveform is made as without the plot.
  EXPECT_EQ(ws().waveform.size(), 2 * kBins);
}

// The output plot of a design at or above 0 with its peak at 100 % shows the spectrum itself, as
// the spectrum plot does, instead of a copy of N values; any other design's plot has values of
// its own. Either way they are the bits ActualOutputOverBins writes, and the spectrum stays.
TEST_F(ProcessTest, TheOutputPlotOfADesignPeakingAt100PercentIsTheSpectrumItself) {
  struct Case {
    const char* name;
    double bandPercent;
    bool itself;
  };
  for (const Case& c : {Case{"band at 100 %", 100.0, true}, Case{"band at 80 %", 80.0, false}}) {
    ws().waveformUnsaved = 0;
    StartDesign();
    synth_test::Notch(ws().spectrum, 10000.0, 1000.0, 3000.0, c.bandPercent);
    const std::vector<double> spectrum(ws().spectrum.begin(), ws().spectrum.end());
    ProcessOk({false, true, "Down", false, 99.0});
    ASSERT_EQ(ws().outputPlotShown, 1) << c.name;
    const std::span<const double> y = ValuesOfPlot(kOutputPlot);
    ASSERT_EQ(y.size(), kBins) << c.name;
    EXPECT_EQ(y.data() == ws().spectrum.data(), c.itself) << c.name;
    std::vector<double> expected(kBins);
    synth::ActualOutputOverBins(spectrum, expected, 1);
    EXPECT_EQ(0, std::memcmp(y.data(), expected.data(), kBins * sizeof(double))) << c.name;
    EXPECT_EQ(0, std::memcmp(ws().spectrum.data(), spectrum.data(), kBins * sizeof(double)))
        << c.name;
  }
}

bool SamePyramid(const tk::MinMaxPyramid& a, const tk::MinMaxPyramid& b) {
  if (a.count != b.count || a.levels.size() != b.levels.size()) return false;
  const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  for (std::size_t level = 0; level < a.levels.size(); ++level) {
    if (a.levels[level].size() != b.levels[level].size()) return false;
    for (std::size_t i = 0; i < a.levels[level].size(); ++i) {
      const tk::MinMaxPyramid::Block &p = a.levels[level][i], &q = b.levels[level][i];
      if (!same(p.min, q.min) || !same(p.max, q.max) || p.minAt != q.minAt || p.maxAt != q.maxAt)
        return false;
    }
  }
  return true;
}

// With a window to draw them, what Process and the excitation profile show comes with its
// min/max pyramid, built where the values were made, off the window's thread: the waveform
// popup's, the output plot's and the profile curves', each that of its own values. Headless
// runs, which draw nothing, build none.
TEST_F(ProcessTest, DrawnValuesComeWithTheirPyramidsOnlyWhenAViewDrawsThem) {
  tk::View drawingView;
  for (const bool drawn : {true, false}) {
    tk::SetView(drawn ? &drawingView : nullptr);
    popups.ClearRecords();
    ws().waveformUnsaved = 0;  // the waveform of the first round goes without the question
    StartDesign();
    ProcessOk({true, true, "Down", false, 99.0});
    ASSERT_EQ(popups.graphs().size(), 1u);
    const auto& waveformPyramid = popups.graphs()[0].pyramid;
    ASSERT_EQ(waveformPyramid != nullptr, drawn);
    if (drawn) {
      EXPECT_TRUE(SamePyramid(*waveformPyramid, tk::BuildMinMaxPyramid(ws().waveform, 1)));
    }

    const tk::GraphState& graph = tk::GraphRef(gWindow.swiftPanel, SWIFT_WAVEFORM);
    const tk::CachedPyramid* output = nullptr;
    std::span<const double> outputValues;
    for (const tk::Plot& plot : graph.plots)
      if (plot.handle == gWindow.outputPlot) {
        outputValues = plot.Y();
        for (const tk::CachedPyramid& c : graph.pyramids)
          if (c.source == plot.y.source) output = &c;
      }
    ASSERT_EQ(output != nullptr, drawn);
    if (drawn) {
      EXPECT_TRUE(SamePyramid(*output->pyramid, tk::BuildMinMaxPyramid(outputValues, 1)));
    }

    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_PROFILE);
    ASSERT_EQ(popups.multiGraphs().size(), 1u);
    const std::vector<tk::GraphPopupCurve>& curves = popups.multiGraphs()[0].content.curves;
    ASSERT_EQ(curves.size(), 2u);
    for (const tk::GraphPopupCurve& c : curves) {
      ASSERT_EQ(c.pyramid != nullptr, drawn) << c.name;
      if (drawn) {
        EXPECT_TRUE(SamePyramid(*c.pyramid, tk::BuildMinMaxPyramid(c.y, 1))) << c.name;
      }
    }
  }
  tk::SetView(nullptr);
}

// The file's bytes follow the design and the generator only. These notches at 16K data points
// are designs whose peak sample the complex record and the half-length real transform round to
// different codes (32766 against 32767), so a display option that picked the path would show.
TEST_F(ProcessTest, SavedFileDoesNotDependOnDisplayActualOutput) {
  struct Case {
    double lowKHz, highKHz;
  };
  const Case cases[] = {{1.0, 1106.0}, {38.0, 1987.0}, {1.0, 5537.0}, {500.0, 2500.0}};
  for (const Case& c : cases) {
    std::string bytes[2];
    for (int displayOut = 0; displayOut < 2; ++displayOut) {
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
      tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, "16K");
      tk::op::Click(gWindow.setResetPanel, SRESET_OK);
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
      tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, c.lowKHz);
      tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, c.highKHz);
      tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
      ProcessOk({false, displayOut == 1, "Down", false, 99.0});
      ASSERT_EQ(ws().outputPlotShown, displayOut);
      const std::filesystem::path path = TempDir() / ("out" + std::to_string(displayOut) + ".swf");
      popups.SaveFile(path.string());
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
      bytes[displayOut] = ReadFileBytes(path);
    }
    ASSERT_EQ(bytes[0].size(), 73u + 2u * 16384u) << c.lowKHz;  // header at 16384 samples + codes
    EXPECT_TRUE(bytes[0] == bytes[1]) << c.lowKHz << " .. " << c.highKHz << " kHz";
  }
}

// An empty spectrum has no finite waveform by the formulas (0 / 0): it gives
// an all-zero waveform of 2N samples, the menus of a synthesis (the
// zeros can be saved), and a message.
TEST_F(ProcessTest, EmptySpectrumGivesZerosAndAMessage) {
  SetResetOk();
  ProcessOk({true, true, "Down", true, 99.0});
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Process Swift");
  EXPECT_NE(popups.messages()[0].text.find("empty"), std::string::npos)
      << popups.messages()[0].text;
  EXPECT_EQ(ws().numPoints, static_cast<int>(2 * kBins));
  EXPECT_EQ(ws().waveform, std::vector<double>(2 * kBins, 0.0));
  ExpectSynthesisMenus();
  // The displays show zeros, not NaN.
  ASSERT_EQ(popups.graphs().size(), 1u);
  ASSERT_EQ(ws().outputPlotShown, 1);
  for (const tk::Plot& plot : Plots()) {
    if (plot.handle != gWindow.outputPlot) continue;
    for (double v : plot.Y()) ASSERT_EQ(v, 0.0);
  }
  EXPECT_EQ(tk::GetWaitCursor(), 0);
}

// The menus leave paths to "Process" with numPoints other than the bin count
// (after a batch notch series, after a conversion); synthesis then refuses,
// reads nothing and changes nothing, and the dialog path says so and keeps
// the design's menus.
TEST_F(ProcessTest, RefusesWhenThePointCountIsNotTheBinCount) {
  struct Case {
    const char* name;
    std::size_t bins;
    int numPoints;
  };
  const Case cases[] = {{"synthesized, count doubled", kBins, static_cast<int>(2 * kBins)},
                        {"converted", kBins, 1000},
                        {"bins not a power of two", 3000, 3000},
                        {"no bins", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartDesign();
    ws().spectrum.resize(c.bins);
    ws().numPoints = c.numPoints;
    ws().waveform = {0.5, -0.25};
    const Workspace before = ws();
    popups.ClearRecords();

    ProcessOk();
    ASSERT_EQ(popups.messages().size(), 1u);
    EXPECT_EQ(popups.messages()[0].title, "Process Swift");
    EXPECT_NE(popups.messages()[0].text.find(std::to_string(c.numPoints)), std::string::npos);
    EXPECT_EQ(ws().numPoints, before.numPoints);
    EXPECT_EQ(ws().spectrum, before.spectrum);
    EXPECT_EQ(ws().waveform, before.waveform);
    ExpectDesignMenus();
    EXPECT_FALSE(tk::IsPanelVisible(gWindow.processPanel));
    EXPECT_EQ(tk::GetWaitCursor(), 0);

    // The batch path: a status, no message.
    popups.ClearRecords();
    const ProcessResult result = ProcessSwift(0, 0, -1, 0, 0.0f);
    EXPECT_EQ(result.status, ProcessStatus::kNotInDesign);
    EXPECT_FALSE(result.Synthesized());
    EXPECT_TRUE(popups.messages().empty());
    EXPECT_EQ(ws().numPoints, before.numPoints);
    EXPECT_EQ(ws().waveform, before.waveform);
  }
}

TEST_F(ProcessTest, BatchPathReportsStatusAndShowsNothing) {
  StartDesign();
  const ProcessResult result = ProcessSwift(0, 0, -1, 0, 0.0f);
  EXPECT_EQ(result.status, ProcessStatus::kOk);
  EXPECT_TRUE(result.Synthesized());
  EXPECT_EQ(ws().numPoints, static_cast<int>(2 * kBins));
  EXPECT_TRUE(popups.messages().empty());
  EXPECT_TRUE(popups.graphs().empty());
  // The menus are the batches' business, not the synthesis's.
  ExpectDesignMenus();

  // The next member of a batch: count restored, same storage reused.
  ws().numPoints = static_cast<int>(kBins);
  std::fill(ws().spectrum.begin(), ws().spectrum.end(), 0.0);
  EXPECT_EQ(ProcessSwift(0, 0, -1, 0, 0.0f).status, ProcessStatus::kEmptySpectrum);
  EXPECT_EQ(ws().waveform, std::vector<double>(2 * kBins, 0.0));
}

// Allocation failure at the largest size (2^25 bins, 2^26 samples, a new
// waveform of 512 MiB): a clear message, and the workspace exactly as it was
// (count not doubled, old waveform kept).
TEST_F(ProcessTest, AllocationFailureLeavesTheWorkspaceAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves the address space this test limits";
#endif
  struct Case {
    std::size_t bins;
    std::size_t oldSamples;
    std::size_t extraBytes;
  };
  const Case cases[] = {{std::size_t{1} << 25, 2 * kBins, std::size_t{64} << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bins);
    StartDesign();
    ASSERT_TRUE(ResizeSpectrum(c.bins));
    ws().numPoints = static_cast<int>(c.bins);
    ws().waveform.assign(c.oldSamples, 0.125);
    popups.ClearRecords();
    {
      AddressSpaceLimit limit(c.extraBytes);
      if (!limit.active()) GTEST_SKIP() << "cannot limit the address space";
      ProcessOk();
    }
    ASSERT_EQ(popups.messages().size(), 1u);
    EXPECT_EQ(popups.messages()[0].title, "Process Swift");
    EXPECT_NE(popups.messages()[0].text.find("memory"), std::string::npos);
    EXPECT_NE(popups.messages()[0].text.find(std::to_string(2 * c.bins)), std::string::npos)
        << popups.messages()[0].text;
    EXPECT_EQ(ws().numPoints, static_cast<int>(c.bins));
    EXPECT_EQ(ws().spectrum.size(), c.bins);
    EXPECT_EQ(ws().waveform, std::vector<double>(c.oldSamples, 0.125));
    ExpectDesignMenus();
    EXPECT_EQ(tk::GetWaitCursor(), 0);
  }
}

// A synthesis into the storage of the waveform before needs nothing of the
// waveform's size beside it (the running sums come from small checkpoints,
// the transform runs in the waveform), so it is made with 16 MiB to spare,
// the same samples as with memory to spare.
TEST_F(ProcessTest, SynthesisIntoTheOldWaveformNeedsNoStorageOfItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves the address space this test limits";
#endif
  const std::size_t bins = std::size_t{1} << 22;
  std::vector<double> unlimited;
  for (bool limited : {false, true}) {
    if (ws().waveformUnsaved) popups.AnswerQuestion(true);  // the first pass's waveform goes
    StartDesign();
    ASSERT_TRUE(ResizeSpectrum(bins));
    ws().numPoints = static_cast<int>(bins);
    std::fill(ws().spectrum.begin() + 1000, ws().spectrum.begin() + 900000, 100.0);
    ws().waveform.assign(2 * bins, 0.125);
    popups.ClearRecords();
    if (limited) {
      AddressSpaceLimit limit(std::size_t{16} << 20);
      if (!limit.active()) GTEST_SKIP() << "cannot limit the address space";
      ProcessOk();
    } else {
      ProcessOk();
      unlimited.assign(ws().waveform.begin(), ws().waveform.end());
    }
    EXPECT_TRUE(popups.messages().empty()) << limited;
    EXPECT_EQ(ws().numPoints, static_cast<int>(2 * bins)) << limited;
  }
  EXPECT_EQ(ws().waveform, unlimited);
}

}  // namespace

// A refusal or an all-zero result warns; a synthesis that could not be made at all is an error.
TEST(ProcessMessage, KindFitsWhatHappened) {
  struct Case {
    ProcessStatus status;
    bool said;
    tk::MessageKind kind;
  };
  const Case cases[] = {
      {ProcessStatus::kOk, false, tk::MessageKind::Warning},
      {ProcessStatus::kEmptySpectrum, true, tk::MessageKind::Warning},
      {ProcessStatus::kBadSpectrum, true, tk::MessageKind::Warning},
      {ProcessStatus::kNotInDesign, true, tk::MessageKind::Warning},
      {ProcessStatus::kOutOfMemory, true, tk::MessageKind::Error},
      {ProcessStatus::kTransformFailed, true, tk::MessageKind::Error},
  };
  for (const Case& c : cases) {
    ProcessResult result;
    result.status = c.status;
    result.numPoints = 1024;
    const ProcessNotice notice = ProcessMessage(result);
    EXPECT_EQ(!notice.text.empty(), c.said) << static_cast<int>(c.status);
    if (c.said) {
      EXPECT_EQ(notice.kind, c.kind) << static_cast<int>(c.status);
    }
  }
}
