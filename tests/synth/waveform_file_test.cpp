// StoreSwift on the workspace, the "Save Swift" command, and a whole design
// from Set/Reset to the stored file, driven as an operator drives them.
#include "synth/waveform_file.h"
#include "ui/window_handles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app_fixture.h"
#include "design/design_kernels.h"
#include "session_steps.h"
#include "synth/swf_file.h"
#include "synth/swift_kernels.h"
#include "test_designs.h"
#include "ui/toolkit/model.h"

namespace {

namespace fs = std::filesystem;
using synth_test::ProcessOk;
using synth_test::SetResetOk;

const double kOneBelowOne = 1.0 - std::ldexp(1.0, -53);

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string SystemText(int errorNumber) { return std::generic_category().message(errorNumber); }

class WaveformFileTest : public AppTest {
 protected:
  // A synthesized design of the Set/Reset defaults, so "Save Swift" is offered.
  void Synthesize() {
    SetResetOk();
    synth_test::Notch(ws().spectrum, 10000.0, 1000.0, 3000.0, 100.0);
    ProcessOk();
    ASSERT_TRUE(popups.messages().empty());
  }

  // A small waveform put straight into the workspace (Synthesized state).
  void SmallWaveform(int tektronix) {
    ws().waveform = {-1.0, -0.5, 0.0, 0.5, 1.0, kOneBelowOne, 0.25, -0.75};
    ws().numPoints = static_cast<int>(ws().waveform.size());
    ws().bandwidthKHz = 625.0;
    ws().generator =
        tektronix ? core::Generator::kTektronix : core::Generator::kNationalInstruments;
  }
};

// The generator flags choose the codes; the header takes numPoints and the
// bandwidth in Hz.
TEST_F(WaveformFileTest, StoreSwiftWritesTheCodesOfTheSelectedGenerator) {
  for (int tektronix : {0, 1}) {
    SCOPED_TRACE(tektronix);
    SmallWaveform(tektronix);
    const fs::path path = TempDir() / ("gen" + std::to_string(tektronix) + ".swf");
    const core::Result<synth::SwfWritten> stored = StoreSwift(path.string());
    EXPECT_TRUE(stored.ok());
    EXPECT_EQ(stored.why(), "");
    EXPECT_EQ(tk::GetWaitCursor(), 0);

    const core::Result<synth::SwfContents> read = synth::ReadSwf(path.string());
    ASSERT_TRUE(read.ok()) << read.why();
    EXPECT_EQ(read->numPoints, 8);
    EXPECT_EQ(read->bandwidthHz, 625000.0);
    std::vector<uint16_t> expected(8);
    if (tektronix) {
      synth::CodeTek(ws().waveform, expected);
    } else {
      std::vector<int16_t> signedCodes(8);
      synth::CodeNI(ws().waveform, signedCodes);
      std::transform(signedCodes.begin(), signedCodes.end(), expected.begin(),
                     [](int16_t code) { return static_cast<uint16_t>(code); });
    }
    EXPECT_EQ(read->codes, expected);
  }
}

// A waveform that is not exactly numPoints samples is not stored: the count
// would not describe the samples, or the writer would read past them.
TEST_F(WaveformFileTest, StoreSwiftRefusesAWaveformOfAnotherLength) {
  struct Case {
    const char* name;
    std::size_t samples;
    int numPoints;
  };
  const Case cases[] = {{"fewer samples than the count", 4, 8},
                        {"Set/Reset after a synthesis: count halved", 8, 4},
                        {"no waveform", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ws().waveform.assign(c.samples, 0.5);
    ws().numPoints = c.numPoints;
    ws().bandwidthKHz = 10000.0;
    const fs::path path = TempDir() / "refused.swf";
    const core::Result<synth::SwfWritten> stored = StoreSwift(path.string());
    EXPECT_FALSE(stored.ok());
    EXPECT_NE(stored.why().find("there is no waveform of"), std::string::npos) << stored.why();
    EXPECT_TRUE(Names(TempDir()).empty());
    EXPECT_EQ(tk::GetWaitCursor(), 0);
  }
}

TEST_F(WaveformFileTest, SaveSwiftAsksForASwfNameAndCancelWritesNothing) {
  Synthesize();
  popups.CancelFile();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
  ASSERT_EQ(popups.fileRequests().size(), 1u);
  const tk::FileSelectRequest& request = popups.fileRequests()[0];
  EXPECT_EQ(request.title, "");
  EXPECT_EQ(request.defaultDirectory, "");
  EXPECT_EQ(request.defaultSpec, "*.swf");
  EXPECT_EQ(request.typeList, "");
  EXPECT_EQ(request.button, tk::FileButton::Save);
  EXPECT_TRUE(request.restrictExtension);
  EXPECT_TRUE(request.allowCancel);
  EXPECT_FALSE(request.allowMakeDirectory);
  EXPECT_TRUE(popups.messages().empty());
  EXPECT_TRUE(Names(TempDir()).empty());
  EXPECT_EQ(tk::GetWaitCursor(), 0);
}

// A path the system will not write: a message naming the path and the
// system's reason, and no file (not even a temporary one) left behind.
TEST_F(WaveformFileTest, SaveSwiftOverAnUnwritablePathShowsTheReason) {
  Synthesize();
  const fs::path dir = TempDir();
  std::ofstream(dir / "plain").put('x');
  fs::create_directory(dir / "folder.swf");
  struct Case {
    fs::path path;
    std::string reason;
  };
  // A directory is named as what it is, not by the rename's "Directory not empty".
  const Case cases[] = {{dir / "missing" / "a.swf", SystemText(ENOENT)},
                        {dir / "plain" / "a.swf", SystemText(ENOTDIR)},
                        {dir / "folder.swf", "is a directory, not a file"}};
  const std::vector<std::string> namesBefore = Names(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    popups.ClearRecords();
    popups.SaveFile(c.path.string());
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
    ASSERT_EQ(popups.messages().size(), 1u);
    const std::string& text = popups.messages()[0].text;
    EXPECT_EQ(popups.messages()[0].title, "Save Swift");
    EXPECT_NE(text.find(c.path.string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(Names(dir), namesBefore);
    EXPECT_EQ(FileBytes(dir / "plain"), "x");
    EXPECT_EQ(tk::GetWaitCursor(), 0);
  }
}

// An empty spectrum synthesizes to zeros (with a message), and those store
// as the code of 0 for the generator: no NaN reaches the coder.
TEST_F(WaveformFileTest, EmptySpectrumStoresAnAllZeroWaveform) {
  struct Case {
    int tektronix;
    uint16_t zeroCode;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 2047}}) {
    SCOPED_TRACE(c.tektronix);
    SetResetOk();
    popups.ClearRecords();
    ProcessOk();
    ASSERT_EQ(popups.messages().size(), 1u);
    ws().generator =
        c.tektronix ? core::Generator::kTektronix : core::Generator::kNationalInstruments;
    const fs::path path = TempDir() / ("empty" + std::to_string(c.tektronix) + ".swf");
    popups.SaveFile(path.string());
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
    EXPECT_EQ(popups.messages().size(), 1u);
    const core::Result<synth::SwfContents> read = synth::ReadSwf(path.string());
    ASSERT_TRUE(read.ok()) << read.why();
    EXPECT_EQ(read->numPoints, 524288);
    EXPECT_EQ(read->codes, std::vector<uint16_t>(524288, c.zeroCode));
  }
}

// The whole design: Set/Reset defaults, a frequency notch 1..100 kHz at 100 %,
// smooth 3, Process (Down, no flat top), Save Swift.
TEST_F(WaveformFileTest, WholeDesignFromSetResetToTheStoredFile) {
  SetResetOk();
  const Workspace& w = ws();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, 1.0);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, 100.0);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_AMP, 100.0);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SMOOTH);
  tk::op::SetValue(gWindow.smoothPanel, SMOOTH_WSIZE, 3);
  tk::op::Click(gWindow.smoothPanel, SMOOTH_OK);
  ProcessOk({false, false, "Down", false, 99.0});
  const fs::path path = TempDir() / "design.swf";
  popups.SaveFile(path.string());
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
  EXPECT_TRUE(popups.messages().empty());

  // The same design by the design kernels on a spectrum of its own.
  const int bins = 262144;
  std::vector<double> spectrum(bins, 0.0);
  design::FillBins(spectrum, design::BinOfFrequency(1.0, 10000.0, bins),
                   design::BinOfFrequency(100.0, 10000.0, bins), 100.0);
  ASSERT_EQ(design::SmoothSpectrum(spectrum, 3), design::SmoothStatus::kDone);
  EXPECT_EQ(w.spectrum, spectrum);

  const std::string bytes = FileBytes(path);
  ASSERT_EQ(bytes.size(), 1048650u);
  const std::string header =
      "VORNA SWIFT File v3.0\n\nData Points:524288\nBandwidth:10000000.000000\nData:\n";
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  std::vector<int16_t> codes(524288);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const auto low = static_cast<unsigned char>(bytes[header.size() + 2 * i]);
    const auto high = static_cast<unsigned char>(bytes[header.size() + 2 * i + 1]);
    codes[i] = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
  }

  // Against the reference synthesis: only the peak sample may differ, by one
  // code (x / m rounds to 1 or 1 - 2^-53 with the last bit of m, which
  // another transform path may change).
  const std::vector<double> reference = synth_test::ReferenceWaveform(spectrum, -1);
  const std::vector<int16_t> expected = synth_test::NICodes(reference);
  std::size_t peakIndex = 0;
  for (std::size_t i = 0; i < reference.size(); ++i)
    if (std::fabs(reference[i]) > std::fabs(reference[peakIndex])) peakIndex = i;
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] != expected[i]) differing.push_back(i);
  ASSERT_LE(differing.size(), 1u) << "first at sample " << differing[0];
  if (!differing.empty()) {
    EXPECT_EQ(differing[0], peakIndex);
    EXPECT_EQ(std::abs(codes[peakIndex] - expected[peakIndex]), 1);
  }

  // Structure: every code in range, -32768 never written, the peak at full scale.
  const auto [lowest, highest] = std::minmax_element(codes.begin(), codes.end());
  EXPECT_GE(*lowest, -32767);
  EXPECT_LE(*highest, 32767);
  EXPECT_GE(std::abs(codes[peakIndex]), 32766);
  EXPECT_TRUE(*highest == 32767 || *lowest == -32767) << *lowest << " " << *highest;
}

// Another user's file in a directory where it may create nothing: Save Swift writes it in place,
// after the waveform is made, and says so. Needs root to set the scene; runs as user nobody.
TEST_F(WaveformFileTest, SaveSwiftSaysWhenItWroteInPlace) {
  Synthesize();
  const fs::path dir = TempDir() / "locked";
  fs::create_directory(dir);
  const fs::path file = dir / "own.swf";
  std::ofstream(file) << "an old waveform";
  if (::chown(file.c_str(), 65534, 65534) != 0 || ::chmod(TempDir().c_str(), 0755) != 0 ||
      ::chmod(dir.c_str(), 0555) != 0)
    GTEST_SKIP() << "needs root to hand a file to another user";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(200);
    // No design file either: none can be made in the directory, which is a message of its own.
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_DESIGNFILES);
    popups.SaveFile(file.string());
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
    if (popups.messages().size() != 1) ::_exit(1);
    const std::string& text = popups.messages()[0].text;
    if (text.find("The waveform was saved as\n" + file.string()) == std::string::npos) ::_exit(2);
    if (text.find("written in place") == std::string::npos) ::_exit(3);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 200) GTEST_SKIP() << "cannot run as user nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const core::Result<synth::SwfContents> read = synth::ReadSwf(file.string());
  ASSERT_TRUE(read.ok()) << read.why();
  EXPECT_EQ(read->numPoints, ws().numPoints);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"own.swf"});
}

// Save Swift proposes a name built from the design: generator, samples, bandwidth.
TEST_F(WaveformFileTest, SaveSwiftSuggestsANameFromTheDesign) {
  Synthesize();
  popups.CancelFile();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
  ASSERT_EQ(popups.fileRequests().size(), 1u);
  EXPECT_EQ(popups.fileRequests()[0].suggestedName, "swift_NI_512K_10000kHz.swf");
  struct Case {
    int samples;
    double bandwidthKHz;
    int tektronix;
    const char* name;
  };
  const Case cases[] = {{67108864, 50000.0, 0, "swift_NI_64M_50000kHz.swf"},
                        {65536, 12500.0 / 19.0, 1, "swift_Tek_64K_657.895kHz.swf"},
                        {1024, 2500.0, 0, "swift_NI_1K_2500kHz.swf"},
                        {1000, 625.0, 1, "swift_Tek_1000_625kHz.swf"}};
  for (const Case& c : cases) {
    ws().numPoints = c.samples;
    ws().bandwidthKHz = c.bandwidthKHz;
    ws().generator =
        c.tektronix ? core::Generator::kTektronix : core::Generator::kNationalInstruments;
    EXPECT_EQ(SuggestedSwiftName(), c.name);
  }
}

// Exit, Set/Reset and Load VORNA dat File ask before a synthesized waveform
// that no file holds is lost; "Cancel" keeps it and the command does nothing,
// "Discard" goes on. Once saved, nobody asks.
TEST_F(WaveformFileTest, CommandsThatDiscardAnUnsavedWaveformAskFirst) {
  struct Case {
    const char* command;
    std::function<void()> choose;
    std::function<bool()> wentOn;
  };
  const Case cases[] = {
      {"Exit", [this] { tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_EXIT); },
       [this] { return ws().waveform.empty(); }},
      {"Exit", [this] { tk::op::ClosePanel(gWindow.swiftPanel); },
       [] { return tk::TheModel().quitRequested; }},
      {"Set/Reset", [] { synth_test::SetResetOk(); },
       [this] { return tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_SPEC_PROCESS); }},
      {"Load VORNA dat File", [this] { tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_LVORNA); },
       [this] { return gWindow.awgPanel != 0 && tk::PanelExists(gWindow.awgPanel); }},
  };
  for (const Case& c : cases) {
    for (bool discard : {false, true}) {
      SCOPED_TRACE(std::string(c.command) + (discard ? " discard" : " keep"));
      tk::TheModel().quitRequested = false;
      tk::HidePanel(gWindow.setResetPanel);
      ws().waveformUnsaved = 0;  // the last case's waveform is not this case's business
      Synthesize();
      const auto waveform = ws().waveform;
      popups.ClearRecords();
      popups.AnswerQuestion(discard);
      c.choose();
      ASSERT_EQ(popups.questions().size(), 1u);
      EXPECT_EQ(popups.questions()[0].title, c.command);
      EXPECT_EQ(popups.questions()[0].yes, "Discard");
      EXPECT_EQ(c.wentOn(), discard);
      if (!discard) {
        EXPECT_EQ(ws().waveform, waveform);
        EXPECT_EQ(ws().waveformUnsaved, 1);
      }
      if (gWindow.awgPanel && tk::PanelExists(gWindow.awgPanel)) tk::DiscardPanel(gWindow.awgPanel);
      gWindow.awgPanel = 0;
    }
  }
  // Saved: the same commands go on without a question.
  Synthesize();
  popups.ClearRecords();
  popups.SaveFile((TempDir() / "kept.swf").string());
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
  EXPECT_EQ(ws().waveformUnsaved, 0);
  synth_test::SetResetOk();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_EXIT);
  EXPECT_TRUE(popups.questions().empty());
  EXPECT_TRUE(ws().waveform.empty());
}

}  // namespace
