// The batch notch series: member count, names and geometry, the files against a one-thread run
// of the set-up, notch, smoothing and synthesis routines, the progress slide, Cancel, failed
// writes, and settings that make no member.
#include "synth/batch_notch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app_fixture.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "design/design_kernels.h"
#include "design/notch_mz_op.h"
#include "ui/dialogs/setup_dialog.h"
#include "design/smooth_op.h"
#include "synth/batch_notch_kernels.h"
#include "synth/swf_file.h"
#include "synth/swift_kernels.h"

namespace fs = std::filesystem;

namespace {

// The calibration dialog's defaults.
constexpr double kCoeffA = 144294492.759753;
constexpr double kCoeffB = -354277414.101084;

TEST(BatchMembers, CountIsTheCeilingOfTheDistanceInSteps) {
  struct Case {
    double init, final, step;
    int count;
  };
  const Case cases[] = {
      {200.0, 201.0, 0.3, 4},       // ceil(3.33...)
      {200.0, 2000.0, 0.25, 7200},  // the panel's defaults
      {201.0, 200.0, 0.3, 4},       // final below initial: the distance counts
      {200.0, 201.0, -0.3, 4},      // a negative step: the centres go down
      {200.0, 200.5, 1.0, 1},
  };
  for (const Case& c : cases) {
    const synth::SeriesCount count = synth::CountMembers({c.init, c.final, c.step, 0.5, 10.0});
    EXPECT_EQ(count.count, c.count) << c.init << " " << c.final << " " << c.step;
    EXPECT_TRUE(count.problem.empty()) << count.problem;
  }
}

TEST(BatchMembers, SettingsWithoutAWholeCountMakeNoMember) {
  struct Case {
    double init, final, step;
    const char* says;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {200.0, 201.0, 0.0, "step size is 0"},
      {200.0, 200.0, 0.0, "step size is 0"},  // 0 / 0
      {200.0, 200.0, 0.25, "equals the initial"},
      {200.0, nan, 0.25, "no number of members"},
      {0.0, 1e12, 1e-3, "more than 2147483647"},
      {-1e308, 1e308, 1e-300, "no number of members"},  // the distance overflows
  };
  for (const Case& c : cases) {
    const synth::SeriesCount count = synth::CountMembers({c.init, c.final, c.step, 0.5, 10.0});
    EXPECT_EQ(count.count, 0) << c.init << " " << c.final << " " << c.step;
    EXPECT_NE(count.problem.find(c.says), std::string::npos) << count.problem;
  }
}

TEST(BatchMembers, NamesGiveCentreAndWidthWithFourDecimals) {
  struct Case {
    synth::NotchSeries series;
    int member;
    const char* name;
  };
  const synth::NotchSeries defaults;
  const synth::NotchSeries small{200.0, 201.0, 0.3, 0.5, 10.0};
  const Case cases[] = {
      {defaults, 0, "Mass 200.0000 Width0.5000.swf"},
      {defaults, 7199, "Mass 1999.7500 Width0.5000.swf"},
      {small, 1, "Mass 200.3000 Width0.5000.swf"},
      {small, 2, "Mass 200.6000 Width0.5000.swf"},
      {small, 3, "Mass 200.9000 Width0.5000.swf"},
      {{500.0, 400.0, -12.5, 1.25, 10.0}, 2, "Mass 475.0000 Width1.2500.swf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(synth::MemberFileName(synth::MemberCentre(c.series, c.member), c.series.widthMz),
              c.name);
  }
}

// The names are printf's "%.4f" in the C locale whatever the program's locale; rounding of
// values on and near a half of the fourth decimal must agree with it.
TEST(BatchMembers, NamesRoundAsPrintfDoes) {
  const double values[] = {0.00005,        0.00015,    2.00025, 1999.99995, -3.25, -0.00004,
                           1e10 + 0.12345, 123.456789, 0.0,     7.77775,    1e300};
  for (double value : values) {
    char expected[1024];
    std::snprintf(expected, sizeof expected, "Mass %.4f Width%.4f.swf", value, value / 3);
    EXPECT_EQ(synth::MemberFileName(value, value / 3), expected) << value;
  }
}

TEST(MzNotchBins, PlaceTheNotchDialogsExample) {
  // 100 to 1500 m/z over 10000 kHz and 262144 bins: bins 2521 through 37824.
  const std::optional<design::BinRange> range =
      design::MzNotchBins(100.0, 1500.0, kCoeffA, kCoeffB, 10000.0, 262144);
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(range->start, 2521);
  EXPECT_EQ(range->end, 37825);
  for (double bound : {0.0, -5.0}) {
    EXPECT_FALSE(design::MzNotchBins(bound, 1500.0, kCoeffA, kCoeffB, 10000.0, 262144));
    EXPECT_FALSE(design::MzNotchBins(100.0, bound, kCoeffA, kCoeffB, 10000.0, 262144));
  }
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the files in a directory, sorted; the series' design file beside its first
// member is left out (the design log's tests look at it).
std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (entry.path().extension() != ".design") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct BatchPanel {
  double init = 200.0, final = 201.0, step = 0.3, width = 0.5, eject = 10.0;
  std::string points = "8K";
  std::string bandwidth = "1 MHz";  // 200 m/z is near 721 kHz
  std::string sweep = "Down";
  int smooth = 1;
  int window = 3;
};

class BatchTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // What the calibration OK before the batch panel stores.
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &ws().coeffA);
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, &ws().coeffB);
    tk::DisplayPanel(panel());
  }

  int panel() { return gWindow.batchPanel; }

  // After a stop requested between members 2 and 3 of a four-member series.
  void ExpectCancelledAfterTwoMembers(const fs::path& dir);

  void Fill(const BatchPanel& s) {
    const int p = panel();
    tk::op::SetValue(p, BATCH_INITMZ, s.init);
    tk::op::SetValue(p, BATCH_FINALMZ, s.final);
    tk::op::SetValue(p, BATCH_STEP, s.step);
    tk::op::SetValue(p, BATCH_WIDTH, s.width);
    tk::op::SetValue(p, BATCH_EJECT, s.eject);
    tk::op::SelectItem(p, BATCH_DATAPNI, s.points);
    tk::op::SelectItem(p, BATCH_BANDWIDTHNI, s.bandwidth);
    tk::op::SelectItem(p, BATCH_SWEEP, s.sweep);
    tk::op::SetValue(p, BATCH_SMOOTH, s.smooth);
    tk::op::SetValue(p, BATCH_SMOOTHVAL, s.window);
  }

  void LoadDirectory(const fs::path& dir) {
    popups.ChooseDir(dir.string());
    tk::op::Click(panel(), BATCH_LOAD);
  }

  fs::path Directory(const std::string& name) {
    const fs::path dir = TempDir() / name;
    fs::create_directories(dir);
    return dir;
  }

  // Member i as a one-member-at-a-time loop makes it on the workspace: set-up, the two m/z
  // notches, smoothing, synthesis on one thread, the file.
  std::string ReferenceMember(const BatchPanel& s, int i, const fs::path& dir) {
    Workspace& w = ws();
    int dataPoints = 0;
    double bandwidthKHz = 0.0;
    int sweep = 0;
    tk::GetCtrlVal(panel(), BATCH_DATAPNI, &dataPoints);
    tk::GetCtrlVal(panel(), BATCH_BANDWIDTHNI, &bandwidthKHz);
    tk::GetCtrlVal(panel(), BATCH_SWEEP, &sweep);
    w.generator = core::Generator::kNationalInstruments;
    w.bandwidthKHz = bandwidthKHz;
    w.numPoints = dataPoints;
    SetResetSWIFT();
    const double m = s.init + i * s.step;
    const auto notch = [&](double lowMz, double highMz) {
      design::NotchMzOp op;
      op.amplitudePercent = 100.0;
      op.coeffA = w.coeffA;
      op.coeffB = w.coeffB;
      op.lowMz = lowMz;
      op.highMz = highMz;
      return design::Apply(op, w).done;
    };
    EXPECT_TRUE(notch(m - s.eject / 2, m - s.width / 2));
    EXPECT_TRUE(notch(m + s.width / 2, m + s.eject / 2));
    if (s.smooth) {
      EXPECT_TRUE(design::Apply(design::SmoothOp{s.window}, w).done);
    }
    std::vector<double> waveform(2 * w.spectrum.size());
    synth::SynthOptions options;
    options.direction = sweep;
    options.threads = 1;
    EXPECT_EQ(synth::SynthesizeWaveform(w.spectrum, options, waveform).status,
              synth::SynthStatus::kOk);
    const fs::path path = dir / synth::MemberFileName(m, s.width);
    EXPECT_TRUE(synth::WriteSwf(path.string(), static_cast<int>(waveform.size()), bandwidthKHz,
                                core::Generator::kNationalInstruments, waveform, 1)
                    .ok());
    return Bytes(path);
  }

  // A batch of these settings into a fresh directory, the messages of earlier runs forgotten.
  fs::path RunInNewDirectory(const BatchPanel& s, const std::string& name) {
    Fill(s);
    const fs::path dir = Directory(name);
    LoadDirectory(dir);
    popups.ClearRecords();
    EXPECT_EQ(BatchSWIFT(panel()), 0);
    return dir;
  }

  // Runs `action` at the pass-th time events are let through (0: before the first file).
  void AtPass(int pass, std::function<void()> action) {
    if (pass == 0) {
      tk::PostEvent(std::move(action));
    } else {
      tk::PostEvent([this, pass, action] { AtPass(pass - 1, action); });
    }
  }
};

TEST_F(BatchTest, WritesOneFilePerCentreAndMovesTheProgressSlide) {
  const BatchPanel s;
  Fill(s);
  const fs::path dir = Directory("series");
  LoadDirectory(dir);
  struct Seen {
    int visible = 0, value = -1;
    double maximum = 0.0;
  };
  std::vector<Seen> seen(4);
  for (int pass = 0; pass < 4; ++pass) {
    AtPass(pass, [this, pass, &seen] {
      double visible = 0;
      tk::GetCtrlAttribute(panel(), BATCH_PROGRESS, tk::Attr::Visible, &visible);
      tk::GetCtrlAttribute(panel(), BATCH_PROGRESS, tk::Attr::MaxValue, &seen[pass].maximum);
      tk::GetCtrlVal(panel(), BATCH_PROGRESS, &seen[pass].value);
      seen[pass].visible = visible != 0;
    });
  }
  EXPECT_EQ(BatchSWIFT(panel()), 0);
  EXPECT_EQ(FileNames(dir), (std::vector<std::string>{
                                "Mass 200.0000 Width0.5000.swf", "Mass 200.3000 Width0.5000.swf",
                                "Mass 200.6000 Width0.5000.swf", "Mass 200.9000 Width0.5000.swf"}));
  for (int pass = 0; pass < 4; ++pass) {
    EXPECT_EQ(seen[pass].value, pass);
    EXPECT_EQ(seen[pass].maximum, 4.0);
    EXPECT_EQ(seen[pass].visible, 1);
  }
  double visible = 1;
  tk::GetCtrlAttribute(panel(), BATCH_PROGRESS, tk::Attr::Visible, &visible);
  EXPECT_EQ(visible, 0);
  const core::Result<synth::SwfContents> file =
      synth::ReadSwf((dir / "Mass 200.9000 Width0.5000.swf").string());
  ASSERT_TRUE(file.ok()) << file.why();
  EXPECT_EQ(file->numPoints, 8192);
  EXPECT_EQ(file->bandwidthHz, 1000000.0);
  EXPECT_TRUE(popups.messages().empty());
  // The status bar says what was written, where, and how long it took.
  const std::string said = tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Message);
  EXPECT_EQ(said.rfind("Batch: 4 files in " + dir.string() + " in ", 0), 0u) << said;
  EXPECT_EQ(said.substr(said.size() - std::string(" s, 0 failed").size()), " s, 0 failed") << said;
}

struct IdentityCase {
  std::string sweep;
  int smooth;
  int window;
};

// The files of a batch on several worker threads, and of one on a single thread, are the
// bytes of a one-member-at-a-time run through the workspace routines; the workspace ends as that
// run leaves it.
TEST_F(BatchTest, FilesAreTheBytesOfAOneThreadRunWhateverTheThreads) {
  const IdentityCase cases[] = {{"Down", 1, 3}, {"Up", 0, 3}, {"Down", 1, 7}};
  int made = 0;
  for (const IdentityCase& c : cases) {
    BatchPanel s;
    s.final = 203.0;  // ten members
    s.sweep = c.sweep;
    s.smooth = c.smooth;
    s.window = c.window;
    Fill(s);
    const fs::path reference = Directory("reference" + std::to_string(made));
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(ReferenceMember(s, i, reference));
    const auto lastSpectrum = ws().spectrum;
    const double mzLow = ws().mzLow, mzHigh = ws().mzHigh;

    for (int threads : {1, 4}) {
      const fs::path dir = Directory("batch" + std::to_string(made++));
      LoadDirectory(dir);
      synth::SeriesOutcome report;
      EXPECT_EQ(BatchSWIFTWithThreads(panel(), threads, &report), 0);
      EXPECT_EQ(report.workers, threads == 1 ? 0 : 4);
      EXPECT_EQ(report.written, 10);
      const std::vector<std::string> names = FileNames(dir);
      ASSERT_EQ(names, FileNames(reference));
      for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Bytes(dir / names[i]) == expected[i])
            << names[i] << " on " << threads << " threads, sweep " << c.sweep;

      const Workspace& w = ws();
      EXPECT_EQ(w.spectrum, lastSpectrum);
      EXPECT_EQ(w.mzLow, mzLow);
      EXPECT_EQ(w.mzHigh, mzHigh);
      EXPECT_EQ(w.numPoints, 8192);
      EXPECT_EQ(w.generator, core::Generator::kNationalInstruments);
      EXPECT_EQ(w.bandwidthKHz, 1000.0);
      std::vector<int16_t> codes(w.waveform.size());
      synth::CodeNI(w.waveform, codes);
      const std::string& lastFile = expected.back();
      ASSERT_GT(lastFile.size(), 2 * codes.size());
      EXPECT_EQ(0, std::memcmp(lastFile.data() + lastFile.size() - 2 * codes.size(), codes.data(),
                               2 * codes.size()));
    }
  }
}

// Cancel, or the window's close box, between members: a series no panel shows must not go on
// writing unseen.
TEST_F(BatchTest, CancelBetweenMembersKeepsTheFilesWrittenAndStopsBeforeTheNext) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    tk::DisplayPanel(panel());
    BatchPanel s;
    s.final = 203.0;
    Fill(s);
    const fs::path dir = Directory(closeBox ? "closed" : "cancelled");
    LoadDirectory(dir);
    AtPass(2, [this, closeBox] {
      if (closeBox)
        tk::op::ClosePanel(panel());
      else
        tk::op::Click(panel(), BATCH_CANCEL);
    });
    tk::op::Click(panel(), BATCH_OK);  // all cores: later members are made ahead and dropped
    ExpectCancelledAfterTwoMembers(dir);
  }
}

void BatchTest::ExpectCancelledAfterTwoMembers(const fs::path& dir) {
  EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"Mass 200.0000 Width0.5000.swf",
                                                      "Mass 200.3000 Width0.5000.swf"}));
  const std::string said = tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Message);
  EXPECT_EQ(said.rfind("Batch: 2 files in " + dir.string(), 0), 0u) << said;
  EXPECT_NE(said.find(", 0 failed, cancelled"), std::string::npos) << said;
  int request = 1;
  tk::GetCtrlVal(panel(), BATCH_CANCEL2, &request);
  EXPECT_EQ(request, 0);
  EXPECT_FALSE(tk::IsPanelVisible(panel()));
  tk::DisplayPanel(panel());
  EXPECT_TRUE(tk::op::IsOperable(panel(), BATCH_LOAD));
  EXPECT_TRUE(tk::op::IsOperable(panel(), BATCH_OK));
  // The workspace holds the last member written.
  const Workspace& w = ws();
  ASSERT_EQ(w.numPoints, 8192);
  std::vector<int16_t> codes(w.waveform.size());
  synth::CodeNI(w.waveform, codes);
  const std::string last = Bytes(dir / "Mass 200.3000 Width0.5000.swf");
  EXPECT_EQ(
      0, std::memcmp(last.data() + last.size() - 2 * codes.size(), codes.data(), 2 * codes.size()));
}

// The workspace's waveform, which a series of one member at a time makes its members in, is
// given back as it was.
TEST_F(BatchTest, CancelBeforeTheFirstFileReturnsTheRequestAndWritesNothing) {
  Fill(BatchPanel{});
  for (int threads : {4, 1}) {
    tk::DisplayPanel(panel());  // Cancel hid it
    const fs::path dir = Directory("none" + std::to_string(threads));
    LoadDirectory(dir);
    std::vector<double> samples(8192);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.01 * i);
    ws().waveform.assign(samples.begin(), samples.end());
    AtPass(0, [this] { tk::op::Click(panel(), BATCH_CANCEL); });
    EXPECT_EQ(BatchSWIFTWithThreads(panel(), threads), 1);
    EXPECT_TRUE(FileNames(dir).empty());
    EXPECT_TRUE(
        std::equal(samples.begin(), samples.end(), ws().waveform.begin(), ws().waveform.end()))
        << threads << " threads";
  }
}

TEST_F(BatchTest, CancelWithNoBatchRunningHidesThePanelAndTheNextBatchRunsWhole) {
  Fill(BatchPanel{});
  const fs::path dir = Directory("after-cancel");
  LoadDirectory(dir);
  tk::op::Click(panel(), BATCH_CANCEL);
  EXPECT_FALSE(tk::IsPanelVisible(panel()));
  int request = 0;
  tk::GetCtrlVal(panel(), BATCH_CANCEL2, &request);
  EXPECT_EQ(request, 1);
  tk::DisplayPanel(panel());
  EXPECT_EQ(BatchSWIFT(panel()), 0);
  EXPECT_EQ(FileNames(dir).size(), 4u);
}

TEST_F(BatchTest, OkAndLoadDirectoryAreDimmedWhileABatchRuns) {
  Fill(BatchPanel{});
  LoadDirectory(Directory("dimmed"));
  bool okOffered = true, loadOffered = true;
  AtPass(1, [&] {
    okOffered = tk::op::IsOperable(panel(), BATCH_OK);
    loadOffered = tk::op::IsOperable(panel(), BATCH_LOAD);
  });
  tk::op::Click(panel(), BATCH_OK);
  EXPECT_FALSE(okOffered);
  EXPECT_FALSE(loadOffered);
  EXPECT_TRUE(tk::op::IsOperable(panel(), BATCH_OK));
  EXPECT_TRUE(tk::op::IsOperable(panel(), BATCH_LOAD));
}

TEST_F(BatchTest, LoadDirectoryCancelledLeavesOkDimmed) {
  EXPECT_FALSE(tk::op::IsOperable(panel(), BATCH_OK));
  LoadDirectory(Directory("chosen"));
  EXPECT_TRUE(tk::op::IsOperable(panel(), BATCH_OK));
  std::string shown;
  tk::GetCtrlVal(panel(), BATCH_DIRECTORY, &shown);
  EXPECT_EQ(shown, (TempDir() / "chosen").string());
  popups.AnswerDir(tk::VAL_NO_FILE_SELECTED);
  tk::op::Click(panel(), BATCH_LOAD);
  EXPECT_FALSE(tk::op::IsOperable(panel(), BATCH_OK));
  ASSERT_EQ(popups.dirRequests().size(), 2u);
  EXPECT_EQ(popups.dirRequests()[0].title, "Select Directory to Store SWIFT Files");
  EXPECT_TRUE(popups.dirRequests()[0].allowMakeDirectory);
}

// Both fills are empty when the eject window lies inside the notch window: all-zero files.
TEST_F(BatchTest, EjectNoWiderThanTheNotchGivesAllZeroMembers) {
  for (double eject : {0.5, 0.2}) {
    BatchPanel s;
    s.eject = eject;
    const fs::path dir = RunInNewDirectory(s, "empty" + std::to_string(eject));
    const std::vector<std::string> names = FileNames(dir);
    ASSERT_EQ(names.size(), 4u);
    for (const std::string& name : names) {
      const core::Result<synth::SwfContents> file = synth::ReadSwf((dir / name).string());
      ASSERT_TRUE(file.ok()) << file.why();
      EXPECT_EQ(std::count(file->codes.begin(), file->codes.end(), 0), 8192);
    }
    ASSERT_EQ(popups.messages().size(), 1u);
    EXPECT_NE(popups.messages()[0].text.find("4 of 4 files hold an all-zero waveform"),
              std::string::npos)
        << popups.messages()[0].text;
    EXPECT_EQ(ws().numPoints, 8192);
    EXPECT_EQ(std::count(ws().waveform.begin(), ws().waveform.end(), 0.0), 8192);
  }
}

TEST_F(BatchTest, FilesThatCannotBeWrittenAreCountedAndTheBatchGoesOn) {
  Fill(BatchPanel{});
  // A directory where the second member's file should go: that file cannot replace it.
  const fs::path dir = Directory("blocked");
  fs::create_directories(dir / "Mass 200.3000 Width0.5000.swf" / "inside");
  LoadDirectory(dir);
  synth::SeriesOutcome report;
  EXPECT_EQ(BatchSWIFTWithThreads(panel(), 4, &report), 0);
  EXPECT_EQ(report.written, 3);
  EXPECT_EQ(report.failed, 1);
  for (const char* name : {"Mass 200.0000 Width0.5000.swf", "Mass 200.6000 Width0.5000.swf",
                           "Mass 200.9000 Width0.5000.swf"})
    EXPECT_TRUE(synth::ReadSwf((dir / name).string()).ok()) << name;
  ASSERT_EQ(popups.messages().size(), 1u);
  const std::string& text = popups.messages()[0].text;
  EXPECT_NE(text.find("1 of 4 files could not be written"), std::string::npos) << text;
  EXPECT_NE(text.find((dir / "Mass 200.3000 Width0.5000.swf").string()), std::string::npos);

  // A directory removed after it was chosen: the series is refused before its first file, with
  // the directory and the system's reason.
  const fs::path gone = Directory("gone");
  LoadDirectory(gone);
  fs::remove(gone);
  popups.ClearRecords();
  EXPECT_EQ(BatchSWIFT(panel()), 0);
  ASSERT_EQ(popups.messages().size(), 1u);
  const std::string& all = popups.messages()[0].text;
  EXPECT_NE(all.find(gone.string() + ": " + std::generic_category().message(ENOENT)),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("No file was written."), std::string::npos) << all;
  EXPECT_FALSE(fs::exists(gone));
}

TEST_F(BatchTest, SettingsThatMakeNoMemberWriteNothingAndSaySo) {
  struct Case {
    double init, final, step;
    const char* says;
  };
  const Case cases[] = {{200.0, 201.0, 0.0, "step size is 0"},
                        {300.0, 300.0, 0.25, "equals the initial"},
                        {0.0, 1e12, 1e-3, "more than 2147483647"}};
  const fs::path dir = Directory("nothing");
  LoadDirectory(dir);
  for (const Case& c : cases) {
    BatchPanel s;
    s.init = c.init;
    s.final = c.final;
    s.step = c.step;
    Fill(s);
    popups.ClearRecords();
    EXPECT_EQ(BatchSWIFT(panel()), 0);
    EXPECT_TRUE(FileNames(dir).empty());
    ASSERT_EQ(popups.messages().size(), 1u) << c.says;
    EXPECT_NE(popups.messages()[0].text.find(c.says), std::string::npos)
        << popups.messages()[0].text;
    EXPECT_EQ(ws().numPoints, 0);  // the workspace is not touched
    EXPECT_FALSE(ws().spectrumAllocated);
  }
}

// A window smoothing cannot use is told once, before the first file, and the files are those of
// a batch without smoothing.
TEST_F(BatchTest, AWindowSmoothingRefusesIsToldOnceAndIgnored) {
  BatchPanel plain;
  plain.smooth = 0;
  const fs::path unsmoothed = RunInNewDirectory(plain, "unsmoothed");
  for (int window : {4, 0, -3, 5001}) {
    BatchPanel s;
    s.window = window;
    const fs::path dir = RunInNewDirectory(s, "window" + std::to_string(window));
    ASSERT_EQ(popups.messages().size(), 1u) << window;
    EXPECT_NE(popups.messages()[0].text.find("written without smoothing"), std::string::npos);
    for (const std::string& name : FileNames(unsmoothed))
      EXPECT_TRUE(Bytes(dir / name) == Bytes(unsmoothed / name)) << window << " " << name;
  }
}

}  // namespace
