// The "Hadamard Transformation" dialog driven as an operator drives it: the frequency list, the
// row selector, single rows into the spectrum and whole sets of files.
#include "ui/dialogs/hadamard_dialog.h"
#include "ui/window_handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "design/design_kernels.h"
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

class HadamardTest : public AppTest {
 protected:
  int panel() { return gWindow.hadamardPanel; }

  void Open() {
    if (!tk::IsPanelVisible(panel())) tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_HADAMARD);
  }

  void Add(float kHz) {
    Open();
    tk::op::SetValue(panel(), HADAMARD_FREQVAL, kHz);
    tk::op::Click(panel(), HADAMARD_ADDTOLIST);
  }

  void ClearList() {
    int count = 0;
    tk::GetNumListItems(panel(), HADAMARD_FREQLIST, &count);
    if (count > 0) tk::DeleteListItem(panel(), HADAMARD_FREQLIST, 0, -1);
  }

  std::vector<float> Values() {
    int count = 0;
    tk::GetNumListItems(panel(), HADAMARD_FREQLIST, &count);
    std::vector<float> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      tk::GetValueFromIndex(panel(), HADAMARD_FREQLIST, i, &values[i]);
    return values;
  }

  void SetBatch(bool on) {
    Open();
    int batch = 0;
    tk::GetCtrlVal(panel(), HADAMARD_BATCH, &batch);
    if ((batch != 0) != on) tk::op::Toggle(panel(), HADAMARD_BATCH);
  }

  // Batch off, the row selected, OK.
  void BuildRow(int row, double widthHz = 500.0) {
    SetBatch(false);
    tk::op::SetValue(panel(), HADAMARD_HADAM_N, row);
    tk::op::SetValue(panel(), HADAMARD_WIDTH, widthHz);
    tk::op::Click(panel(), HADAMARD_DO);
  }

  double SelectorMaximum() {
    double maximum = 0;
    tk::GetCtrlAttribute(panel(), HADAMARD_HADAM_N, tk::Attr::MaxValue, &maximum);
    return maximum;
  }
  bool SelectorDimmed() {
    double dimmed = 0;
    tk::GetCtrlAttribute(panel(), HADAMARD_HADAM_N, tk::Attr::Dimmed, &dimmed);
    return dimmed != 0;
  }

  // `spectrum` with the window of each listed frequency whose flag is set at 100: half width
  // in single precision, f -/+ w in single precision, the bins clamped to the spectrum.
  static std::vector<double> WithWindows(std::vector<double> spectrum,
                                         const std::vector<float>& freqs,
                                         const std::vector<int>& on, double widthHz) {
    const float half = static_cast<float>(widthHz / 1000 / 2);
    for (std::size_t p = 0; p < freqs.size(); ++p) {
      if (!on[p]) continue;
      const long long first = std::max(0LL, BinOf(freqs[p] - half));
      const long long last = std::min<long long>(kBins - 1, BinOf(freqs[p] + half));
      for (long long i = first; i <= last; ++i) spectrum[static_cast<std::size_t>(i)] = 100.0;
    }
    return spectrum;
  }

  std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = TempDir() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

// The items on in each row of the five-frequency list, lowest frequency first.
const std::vector<std::vector<int>> kFiveFrequencyRows = {
    {1, 1, 1, 1, 1}, {0, 1, 0, 1, 0}, {1, 0, 0, 1, 1}, {0, 0, 1, 1, 0},
    {1, 1, 1, 0, 0}, {0, 1, 0, 0, 1}, {1, 0, 0, 0, 0}, {0, 0, 1, 0, 1}};

// Entered out of order, the five frequencies are listed ascending, so item p is the p-th lowest;
// each row's windows go onto the spectrum as it was (not cleared), and the graph is redrawn.
TEST_F(HadamardTest, FiveFrequencyRowsSwitchTheirItems) {
  SetUp8K();
  for (float f : {3000.0f, 1000.0f, 5000.0f, 2000.0f, 4000.0f}) Add(f);
  const std::vector<float> freqs = {1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f};
  ASSERT_EQ(Values(), freqs);
  EXPECT_EQ(SelectorMaximum(), 7.0);
  for (int row = 0; row < 8; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    std::fill(ws().spectrum.begin(), ws().spectrum.end(), 50.0);
    Open();
    BuildRow(row);
    EXPECT_EQ(ws().spectrum,
              WithWindows(std::vector<double>(kBins, 50.0), freqs, kFiveFrequencyRows[row], 500.0));
    EXPECT_EQ(ws().hadamardWidthHz, 500.0);
    EXPECT_FALSE(tk::IsPanelVisible(panel()));
    EXPECT_TRUE(sets_test::GraphShowsSpectrum());
    EXPECT_EQ(tk::GetWaitCursor(), 0);
  }
  EXPECT_TRUE(popups.messages().empty());
}

// The selector's maximum is N - 1 for the list as it stands (N the power of two above n), stays
// when the list empties, and the selector is dimmed exactly while batch processing is on.
TEST_F(HadamardTest, SelectorFollowsTheListAndTheBatchSwitch) {
  SetUp8K();
  Open();
  EXPECT_EQ(SelectorMaximum(), 15.0);
  EXPECT_TRUE(SelectorDimmed());
  const double maxima[] = {1, 3, 3, 7, 7, 7, 7, 15, 15};
  for (int n = 1; n <= 9; ++n) {
    Add(100.0f * n);
    EXPECT_EQ(SelectorMaximum(), maxima[n - 1]) << n << " items";
  }
  EXPECT_TRUE(SelectorDimmed());
  tk::op::Toggle(panel(), HADAMARD_BATCH);
  EXPECT_FALSE(SelectorDimmed());
  for (int n = 9; n >= 1; --n) {
    tk::op::Click(panel(), HADAMARD_DELFREQLIST);
    if (n > 1) {
      EXPECT_EQ(SelectorMaximum(), maxima[n - 2]) << n - 1 << " items";
    }
  }
  EXPECT_TRUE(Values().empty());
  EXPECT_EQ(SelectorMaximum(), 1.0);  // as it was with one item
  tk::op::Toggle(panel(), HADAMARD_BATCH);
  EXPECT_TRUE(SelectorDimmed());
}

// Seven files for four frequencies (N = 8, not 4), numbered by row, each from a cleared
// spectrum smoothed with 3 bins and written as "Process" and "Save Swift" would write it.
TEST_F(HadamardTest, FourFrequenciesGiveSevenFilesNumberedByRow) {
  SetUp8K();
  const std::vector<float> freqs = {1000.0f, 2000.0f, 3000.0f, 4000.0f};
  for (float f : freqs) Add(f);
  SetBatch(true);
  tk::op::SetValue(panel(), HADAMARD_WIDTH, 2000.0);
  std::fill(ws().spectrum.begin(), ws().spectrum.end(), 50.0);
  const std::filesystem::path dir = TempDir() / "set";
  std::filesystem::create_directories(dir);
  popups.SaveFile((dir / "had.SWF").string());
  tk::op::Click(panel(), HADAMARD_DO);

  EXPECT_TRUE(sets_test::RequestIs(popups.fileRequests().back(), sets_test::SaveBatchRequest()));
  std::vector<std::string> names;
  for (int row = 1; row <= 7; ++row) names.push_back("had_000" + std::to_string(row) + ".SWF");
  EXPECT_EQ(FileNames(dir), names);

  auto member = [&](int row) {
    // popcount((p + 1) & row) even: item p is on.
    std::vector<int> on;
    for (unsigned p = 0; p < 4; ++p) on.push_back(std::popcount((p + 1) & unsigned(row)) % 2 == 0);
    std::vector<double> s = WithWindows(std::vector<double>(kBins, 0.0), freqs, on, 2000.0);
    design::SmoothSpectrum(s, 3);
    return s;
  };
  EXPECT_EQ(ws().spectrum, member(7));
  EXPECT_EQ(ws().numPoints, kBins);
  EXPECT_EQ(ws().spectrumPlotShown, 1);  // the last member is drawn
  EXPECT_EQ(ws().outputPlotShown, 0);
  EXPECT_EQ(tk::GetWaitCursor(), 0);
  EXPECT_TRUE(popups.messages().empty());

  const std::vector<double> third = member(3);

  ws().spectrum.assign(third.begin(), third.end());
  ASSERT_TRUE(ProcessSwift(0, 0, -1, 0, 0.0f).Synthesized());
  ASSERT_TRUE(StoreSwift((TempDir() / "reference.swf").string()));
  EXPECT_EQ(FileBytes(dir / "had_0003.SWF"), FileBytes(TempDir() / "reference.swf"));
}

// One frequency: N = 2 and a single file, row 1, in which the frequency is off: the all-zero
// waveform, written and said.
TEST_F(HadamardTest, OneFrequencyGivesOneAllZeroFile) {
  SetUp8K();
  Add(1000.0f);
  EXPECT_EQ(SelectorMaximum(), 1.0);
  SetBatch(true);
  popups.SaveFile((TempDir() / "one.swf").string());
  tk::op::Click(panel(), HADAMARD_DO);
  ASSERT_EQ(FileNames(TempDir()), std::vector<std::string>{"one_0001.swf"});
  const core::Result<synth::SwfContents> read =
      synth::ReadSwf((TempDir() / "one_0001.swf").string());
  ASSERT_TRUE(read.ok()) << read.why();
  EXPECT_EQ(read->numPoints, 2 * kBins);
  EXPECT_TRUE(
      std::all_of(read->codes.begin(), read->codes.end(), [](uint16_t code) { return code == 0; }));
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].text,
            "1 of 1 files hold an all-zero waveform: the member's spectrum was empty.");
  EXPECT_EQ(ws().numPoints, kBins);
}

TEST_F(HadamardTest, EqualValuesAreIgnoredAndTheListStaysAscending) {
  SetUp8K();
  for (float f : {3000.0f, 1000.0f, 2000.0f, 1000.0f, 2000.5f, 3000.0f}) Add(f);
  const std::vector<float> expected = {1000.0f, 2000.0f, 2000.5f, 3000.0f};
  ASSERT_EQ(Values(), expected);
  for (int i = 0; i < 4; ++i) {
    std::string text;
    tk::GetLabelFromIndex(panel(), HADAMARD_FREQLIST, i, &text);
    EXPECT_EQ(text, sets::FloatListItemText(expected[i]));
  }
  // "Remove from list" takes the highlighted item, and does nothing on an empty list.
  tk::op::SelectIndex(panel(), HADAMARD_FREQLIST, 1);
  tk::op::Click(panel(), HADAMARD_DELFREQLIST);
  EXPECT_EQ(Values(), (std::vector<float>{1000.0f, 2000.5f, 3000.0f}));
  ClearList();
  tk::op::Click(panel(), HADAMARD_DELFREQLIST);
  EXPECT_TRUE(Values().empty());
}

// A frequency at the bandwidth passes the check; its window is cut at the last bin, and one
// reaching below 0 starts at bin 0. Above the band the OK only warns.
TEST_F(HadamardTest, FrequencyAtTheBandwidthPassesAndItsWindowIsCut) {
  SetUp8K();
  Add(0.1f);
  Add(10000.0f);
  BuildRow(0);
  EXPECT_TRUE(popups.messages().empty());
  std::vector<double> expected(kBins, 0.0);
  expected[0] = 100.0;
  expected[kBins - 1] = 100.0;
  EXPECT_EQ(ws().spectrum, expected);

  Add(10000.5f);
  Open();
  BuildRow(0, 700.0);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Warning");
  // The refusal names the value and the band it left.
  EXPECT_EQ(popups.messages()[0].text.substr(0, 48),
            "Frequency 10000.5 kHz is outside 0 … 10000 kHz");
  EXPECT_EQ(popups.messages()[0].kind, tk::MessageKind::Warning);
  EXPECT_EQ(ws().spectrum, expected);
  EXPECT_EQ(ws().hadamardWidthHz, 500.0);
  EXPECT_FALSE(tk::IsPanelVisible(panel()));
  EXPECT_EQ(tk::GetWaitCursor(), 0);
}

// Width 0: one bin per item that is on, and none for an item at the bandwidth.
TEST_F(HadamardTest, WidthZeroSetsOneBin) {
  SetUp8K();
  Add(1000.0f);
  Add(10000.0f);
  BuildRow(0, 0.0);
  std::vector<double> expected(kBins, 0.0);
  expected[static_cast<std::size_t>(BinOf(1000.0))] = 100.0;
  EXPECT_EQ(ws().spectrum, expected);
}

// "Read from file" adds the fourth field of each peak line in kHz; whatever ends the reading,
// the peaks read up to there stay and the list is otherwise as it was.
TEST_F(HadamardTest, ReadFromFileAddsThePeaksInKHz) {
  SetUp8K();
  const std::string skipped = "col1 col2\n----\n\nunits\n-----\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<float> list;  // beside the 3000 kHz already listed
  };
  const Case cases[] = {
      {"three peaks",
       "Peak list: There were 3 peaks\n" + skipped +
           "1 2 3 812.5\n1.5\t2\t3\t2000 extra\n1 2 3 1500\n",
       {0.8125f, 1.5f, 2.0f}},
      {"count larger than the peak lines",
       "THERE WERE 10\n" + skipped + "1 2 3 500\n1 2 3 700\n",
       {0.5f, 0.7f}},
      {"peak lines beyond the count",
       "there were 1\n" + skipped + "1 2 3 500\n1 2 3 700\n",
       {0.5f}},
      {"a short line", "There were 3\n" + skipped + "1 2 3 500\n1 2 3\n1 2 3 700\n", {0.5f}},
      {"a field that is no number", "There were 2\n" + skipped + "1 2 3 Hz\n1 2 3 700\n", {}},
      {"no count phrase", "Peaks: 2\n" + skipped + "1 2 3 500\n1 2 3 700\n", {}},
      {"no count", "There were no peaks\n" + skipped + "1 2 3 500\n", {}},
      {"header ends early", "There were 2\nonly\n", {}},
      {"empty file", "", {}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearList();
    Add(3000.0f);
    const std::size_t shown = popups.messages().size();
    popups.OpenFile(WriteFile("peaks" + std::to_string(index++) + ".pks", c.text).string());
    tk::op::Click(panel(), HADAMARD_READFREQLIST);
    // A file that gives no peak says so; one that gives peaks says nothing.
    ASSERT_EQ(popups.messages().size(), shown + (c.list.empty() ? 1 : 0));
    if (c.list.empty()) {
      EXPECT_NE(popups.messages().back().text.find("holds no peak line"), std::string::npos);
    }
    std::vector<float> expected = c.list;
    expected.push_back(3000.0f);
    EXPECT_EQ(Values(), expected);
    const std::size_t n = expected.size();
    EXPECT_EQ(SelectorMaximum(), n == 1 ? 1.0 : n < 4 ? 3.0 : 7.0);
  }
  const tk::FileSelectRequest pks{.defaultDirectory = "",
                                  .defaultSpec = "*.pks",
                                  .suggestedName = "",
                                  .typeList = "",
                                  .title = "",
                                  .button = tk::FileButton::Select,
                                  .restrictDirectory = false,
                                  .restrictExtension = true,
                                  .allowCancel = true,
                                  .allowMakeDirectory = false};
  EXPECT_TRUE(sets_test::RequestIs(popups.fileRequests().back(), pks));
}

// Only an existing file is read; the selector is still adjusted after a cancelled dialog.
TEST_F(HadamardTest, ReadFromFileReadsOnlyAnExistingFile) {
  SetUp8K();
  Add(3000.0f);
  const std::filesystem::path peaks = WriteFile("p.pks", "There were 1\n\n\n\n\n\n1 2 3 500\n");
  ASSERT_TRUE(SelectorDimmed());
  // The batch box changed without its handler: only the adjustment after the dialog follows it.
  tk::SetCtrlVal(panel(), HADAMARD_BATCH, 0);
  popups.CancelFile();
  tk::op::Click(panel(), HADAMARD_READFREQLIST);
  EXPECT_FALSE(SelectorDimmed());
  tk::SetCtrlVal(panel(), HADAMARD_BATCH, 1);
  popups.SaveFile(peaks.string());  // a name typed as new
  tk::op::Click(panel(), HADAMARD_READFREQLIST);
  EXPECT_TRUE(SelectorDimmed());
  EXPECT_EQ(Values(), std::vector<float>{3000.0f});
}

TEST_F(HadamardTest, OnlyACommitOfOkActsAndCancelOnlyHides) {
  SetUp8K();
  Add(1000.0f);
  SetBatch(false);
  for (int event : sets_test::kOtherButtonEvents) {
    tk::op::Fire(panel(), HADAMARD_DO, event);
    EXPECT_TRUE(tk::IsPanelVisible(panel())) << "event " << event;
  }
  EXPECT_EQ(ws().spectrum, std::vector<double>(kBins, 0.0));
  tk::op::Click(panel(), HADAMARD_CANCEL);
  EXPECT_FALSE(tk::IsPanelVisible(panel()));
  EXPECT_EQ(ws().spectrum, std::vector<double>(kBins, 0.0));
  EXPECT_EQ(tk::GetWaitCursor(), 0);
  Open();
  tk::op::Click(panel(), HADAMARD_DO);
  EXPECT_FALSE(tk::IsPanelVisible(panel()));
  EXPECT_NE(ws().spectrum, std::vector<double>(kBins, 0.0));
}

// An empty list: a single design changes nothing but redraws; a batch opens no dialog.
TEST_F(HadamardTest, EmptyListChangesNothing) {
  SetUp8K();
  ws().spectrum[5] = 20.0;
  const auto spectrum = ws().spectrum;
  Open();
  BuildRow(0);
  EXPECT_EQ(ws().spectrum, spectrum);
  EXPECT_TRUE(sets_test::GraphShowsSpectrum());
  Open();
  SetBatch(true);
  tk::op::Click(panel(), HADAMARD_DO);  // a dialog would be unanswered and throw
  EXPECT_TRUE(popups.fileRequests().empty());
  EXPECT_EQ(ws().spectrum, spectrum);
  // Both say why nothing happened.
  ASSERT_EQ(popups.messages().size(), 2u);
  for (const auto& shown : popups.messages()) {
    EXPECT_EQ(shown.title, "Frequency List Empty");
    EXPECT_NE(shown.text.find("The frequency list is empty"), std::string::npos);
  }
}

TEST_F(HadamardTest, CancelledSaveDialogWritesNothingAndSaysNothing) {
  SetUp8K();
  Add(1000.0f);
  SetBatch(true);
  popups.CancelFile();
  tk::op::Click(panel(), HADAMARD_DO);
  EXPECT_TRUE(popups.messages().empty());
  EXPECT_TRUE(FileNames(TempDir()).empty());
  EXPECT_EQ(tk::GetWaitCursor(), 0);
  EXPECT_EQ(ws().numPoints, kBins);
}

// The panel can still be up after a synthesis; the window bins would then be misplaced.
TEST_F(HadamardTest, OkAfterASynthesisIsRefused) {
  SetUp8K();
  Add(1000.0f);
  ws().spectrum[10] = 100.0;
  ASSERT_TRUE(ProcessSwift(0, 0, -1, 0, 0.0f).Synthesized());
  const auto spectrum = ws().spectrum;
  BuildRow(0);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Hadamard Transformation");
  EXPECT_EQ(ws().spectrum, spectrum);
  EXPECT_EQ(ws().numPoints, 2 * kBins);
}

}  // namespace
