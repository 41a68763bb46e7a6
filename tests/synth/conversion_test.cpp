// The stored-data conversion through its handlers: the AWG panel's choice, the bandwidth grid
// and sample codes of that generator in the output, the dialogs and the check plot, the close
// box, and bad data files that must change nothing and write nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "dat_bytes.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "synth/swf_file.h"

namespace fs = std::filesystem;

namespace {

constexpr core::Generator kTek = core::Generator::kTektronix;
constexpr core::Generator kNI = core::Generator::kNationalInstruments;

using synth_test::LittleEndian;

std::string DatFile(const std::string& bandwidthLine, const std::vector<float>& samples) {
  return "VORNA acquisition\r\nData Points: " + std::to_string(samples.size()) + "\r\n" +
         bandwidthLine + "\r\nData:\r\n" + LittleEndian(samples);
}

class ConversionTest : public AppTest {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = TempDir() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  int OpenAwgPanel() {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_LVORNA);
    return gWindow.awgPanel;
  }

  int Shown(int panel, int control) {
    int on = -1;
    tk::GetCtrlVal(panel, control, &on);
    return on;
  }

  // Presses toggles until the panel shows the generator, as an operator would.
  void Choose(int panel, core::Generator choice) {
    const int control = choice == kTek ? AWG_TEKARB : AWG_NIARB;
    if (!Shown(panel, control)) tk::op::Toggle(panel, control);
  }

  // A whole conversion; an empty swf path queues no save answer (the file must be refused
  // before the save dialog).
  void Convert(core::Generator choice, const fs::path& dat, const fs::path& swf) {
    const int panel = OpenAwgPanel();
    Choose(panel, choice);
    popups.OpenFile(dat.string());
    if (!swf.empty()) popups.SaveFile(swf.string());
    tk::op::Click(panel, AWG_DONE);
  }

  synth::SwfContents ReadOutput(const fs::path& swf) {
    const core::Result<synth::SwfContents> file = synth::ReadSwf(swf.string());
    EXPECT_TRUE(file.ok()) << file.why();
    return (*file);
  }
};

TEST_F(ConversionTest, TheTwoTogglesActAsOneChoice) {
  struct Case {
    int control;
    core::Generator chosen;
    int tek, ni;
  };
  // Presses in order, from the fresh panel (NI ticked).
  const Case presses[] = {{AWG_TEKARB, kTek, 1, 0},
                          {AWG_TEKARB, kNI, 0, 1},
                          {AWG_NIARB, kTek, 1, 0},
                          {AWG_NIARB, kNI, 0, 1}};
  const int panel = OpenAwgPanel();
  for (const Case& c : presses) {
    tk::op::Toggle(panel, c.control);
    EXPECT_EQ(ws().conversionGenerator, c.chosen);
    EXPECT_EQ(Shown(panel, AWG_TEKARB), c.tek);
    EXPECT_EQ(Shown(panel, AWG_NIARB), c.ni);
  }
  EXPECT_EQ(ws().generator, kNI);  // the Set/Reset generator is not the panel's business
}

TEST_F(ConversionTest, TheBandwidthMovesOntoTheChosenGeneratorsGrid) {
  struct Case {
    core::Generator choice;
    const char* bandwidthLine;
    double headerHz;
  };
  const Case cases[] = {
      {kNI, "Bandwidth: 1000000", 1000000.0}, {kNI, "Bandwidth: 1500000", 1538000.0},
      {kNI, "Bandwidth: 3000000", 3076000.0}, {kTek, "Bandwidth: 320000", 320000.0},
      {kTek, "Bandwidth: 625000", 625000.0},  {kTek, "Bandwidth: 1041666.6666666667", 1041000.0},
      {kNI, "bandwidth:2000000", 2000000.0},  {kNI, "  BANDWIDTH:   2000000", 2000000.0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dat =
        Write("in" + std::to_string(n) + ".dat", DatFile(c.bandwidthLine, {0.5f, -2.0f, 1.0f}));
    const fs::path swf = TempDir() / ("out" + std::to_string(n++) + ".swf");
    Convert(c.choice, dat, swf);
    EXPECT_EQ(ReadOutput(swf).bandwidthHz, c.headerHz) << c.bandwidthLine;
    EXPECT_EQ(ws().bandwidthKHz, c.headerHz / 1000) << c.bandwidthLine;
  }
  // Three points are fewer than a generator takes: each conversion says that, nothing else.
  ASSERT_EQ(popups.messages().size(), std::size(cases));
  for (const tk::ScriptedPopups::Shown& m : popups.messages())
    EXPECT_NE(m.text.find("The file holds 3 data points"), std::string::npos) << m.text;
}

// A count below what the generators play is written as stored, and the conversion says which
// counts the generator takes; a count above what it plays is refused before anything is read or
// written.
TEST_F(ConversionTest, APointCountTheGeneratorCannotTakeIsSaid) {
  struct Case {
    core::Generator choice;
    std::size_t points;
    const char* said;  // "" when the generator takes the count
    bool written;
  };
  const Case cases[] = {{kNI, 1, "generator takes 1024 to 67108864 (1K to 64M)", true},
                        {kNI, 1023, "generator takes 1024 to 67108864 (1K to 64M)", true},
                        {kNI, 1024, "", true},
                        {kTek, 1048576, "", true},
                        {kTek, 1048577, "Tektronix generator plays at most 1048576 (1M)", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    popups.ClearRecords();
    std::vector<float> samples(c.points, 0.25f);
    samples[0] = 1.0f;
    const fs::path dat = Write("in.dat", DatFile("Bandwidth: 1000000", samples));
    const fs::path swf = TempDir() / "out.swf";
    fs::remove(swf);
    Convert(c.choice, dat, c.written ? swf : fs::path());
    EXPECT_EQ(fs::exists(swf), c.written);
    if (c.written) {
      EXPECT_EQ(ReadOutput(swf).numPoints, static_cast<int>(c.points));
    }
    if (*c.said == '\0') {
      EXPECT_TRUE(popups.messages().empty());
    } else {
      ASSERT_EQ(popups.messages().size(), 1u);
      EXPECT_EQ(popups.messages()[0].title, "Load VORNA dat File");
      EXPECT_NE(popups.messages()[0].text.find(c.said), std::string::npos)
          << popups.messages()[0].text;
    }
  }
}

TEST_F(ConversionTest, KeysAreFoundInAnyLetterCase) {
  const char* headers[] = {"data points: 3\nbandwidth: 1000000\ndata:\n",
                           "DATA POINTS:3\nBANDWIDTH:1000000\nDATA:\n",
                           "x\nRun 7 dAtA pOiNtS:   3\nbAnDwIdTh: 1000000\ndAtA:\n"};
  int n = 0;
  for (const char* header : headers) {
    const fs::path dat =
        Write("case" + std::to_string(n) + ".dat", header + LittleEndian({0.5f, -2.0f, 1.0f}));
    const fs::path swf = TempDir() / ("case" + std::to_string(n++) + ".swf");
    Convert(kNI, dat, swf);
    const synth::SwfContents out = ReadOutput(swf);
    EXPECT_EQ(out.numPoints, 3) << header;
    EXPECT_EQ(out.bandwidthHz, 1000000.0) << header;
  }
}

TEST_F(ConversionTest, SamplesAreScaledToAPeakOfOneAndCodedForNI) {
  const fs::path dat = Write("three.dat", DatFile("Bandwidth: 1000000", {0.5f, -2.0f, 1.0f}));
  const fs::path swf = TempDir() / "three.swf";
  Convert(kNI, dat, swf);
  EXPECT_EQ(ws().waveform, (std::vector<double>{0.25, -1.0, 0.5}));
  EXPECT_EQ(ws().numPoints, 3);
  const synth::SwfContents out = ReadOutput(swf);
  ASSERT_EQ(out.codes.size(), 3u);
  EXPECT_EQ(static_cast<int16_t>(out.codes[0]), 8191);
  EXPECT_EQ(static_cast<int16_t>(out.codes[1]), -32767);
  EXPECT_EQ(static_cast<int16_t>(out.codes[2]), 16383);

  ASSERT_EQ(popups.graphs().size(), 1u);
  EXPECT_EQ(popups.graphs()[0].title, "Check Data");
  EXPECT_EQ(popups.graphs()[0].points, 3u);
  EXPECT_FALSE(popups.graphs()[0].xGraph);  // the sample index along x, as every waveform
  struct Dialog {
    const char* title;
    tk::FileButton button;
    const char* pattern;
    bool makeDirectory;
  };
  const Dialog dialogs[] = {
      {"Please Select Dat File for Processing", tk::FileButton::Load, "*.dat", false},
      {"Select File Name to Store swf File", tk::FileButton::Save, "*.swf", true}};
  ASSERT_EQ(popups.fileRequests().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const tk::FileSelectRequest& request = popups.fileRequests()[i];
    EXPECT_EQ(request.title, dialogs[i].title);
    EXPECT_EQ(request.button, dialogs[i].button);
    EXPECT_EQ(request.defaultSpec, dialogs[i].pattern);
    EXPECT_EQ(request.typeList, dialogs[i].pattern);
    EXPECT_TRUE(request.defaultDirectory.empty());
    EXPECT_FALSE(request.restrictExtension);
    EXPECT_TRUE(request.allowCancel);
    EXPECT_EQ(request.allowMakeDirectory, dialogs[i].makeDirectory);
  }
  EXPECT_EQ(gWindow.awgPanel, 0);  // discarded by its OK
}

// The file carries the codes of the generator chosen on the panel, whatever the Set/Reset
// dialog's generator; the workspace's generator becomes that of the waveform it now holds.
TEST_F(ConversionTest, TektronixChosenGivesTektronixCodesAndGrid) {
  const fs::path dat = Write("tek.dat", DatFile("Bandwidth: 1000000", {0.5f, -2.0f, 1.0f}));
  const fs::path swf = TempDir() / "tek.swf";
  ASSERT_EQ(ws().generator, kNI);
  Convert(kTek, dat, swf);
  const synth::SwfContents out = ReadOutput(swf);
  EXPECT_EQ(out.bandwidthHz, 1000000.0);  // 25000 / 25 kHz
  EXPECT_EQ(out.codes, (std::vector<uint16_t>{2559, 0, 3071}));
  EXPECT_EQ(ws().generator, kTek);
  int niShown = 0;
  tk::GetCtrlVal(gWindow.setResetPanel, SRESET_NIARB, &niShown);
  EXPECT_EQ(niShown, 1);  // the Set/Reset panel keeps the operator's choice
}

// "Save Swift" after a conversion writes the converted waveform for the generator whose grid it
// carries, not for the Set/Reset generator of an earlier synthesis; and the design commands go,
// since the count and band are the data file's now.
TEST_F(ConversionTest, SaveSwiftAfterAConversionCodesForItsGenerator) {
  for (const core::Generator choice : {kTek, kNI}) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
    int tek = 0;
    tk::GetCtrlVal(gWindow.setResetPanel, SRESET_TEKARB, &tek);
    if ((tek != 0) != (choice == kNI)) tk::op::Toggle(gWindow.setResetPanel, SRESET_TEKARB);
    tk::op::Click(gWindow.setResetPanel, SRESET_OK);
    std::fill(ws().spectrum.begin() + 10, ws().spectrum.begin() + 200, 100.0);
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
    tk::op::Click(gWindow.processPanel, PROCESS_OK);
    ASSERT_FALSE(MenuDimmed(MENU_FILE_SAVESW));

    const fs::path dat = Write("in.dat", DatFile("Bandwidth: 1000000", {0.5f, -2.0f, 1.0f}));
    popups.AnswerQuestion(true);  // the synthesized waveform gives way to the data file's
    Convert(choice, dat, TempDir() / "converted.swf");
    const fs::path saved = TempDir() / "saved.swf";
    popups.SaveFile(saved.string());
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
    const synth::SwfContents out = ReadOutput(saved);
    const synth::SwfContents converted = ReadOutput(TempDir() / "converted.swf");
    EXPECT_EQ(out.codes, converted.codes);
    EXPECT_EQ(out.bandwidthHz, converted.bandwidthHz);
    for (int item : {MENU_SPEC_NOTCHFREQ, MENU_SPEC_SMOOTH, MENU_SPEC_PROCESS, MENU_SPEC_SWIM,
                     MENU_SPEC_HADAMARD})
      EXPECT_TRUE(MenuDimmed(item)) << item;
  }
}

// Dialogs left open during a conversion whose count equals the design's bins: their OK must not
// smooth or synthesize that spectrum under the converted band and generator.
TEST_F(ConversionTest, DialogsLeftOpenDoNotRunOnAConvertedCount) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, "2K");
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  std::fill(ws().spectrum.begin() + 10, ws().spectrum.begin() + 200, 100.0);
  const auto design = ws().spectrum;
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SMOOTH);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  const fs::path dat =
      Write("count.dat", DatFile("Bandwidth: 2000000", std::vector<float>(1024, 0.25f)));
  Convert(kTek, dat, TempDir() / "converted.swf");
  ASSERT_EQ(ws().numPoints, 1024);
  const auto converted = ws().waveform;
  popups.ClearRecords();
  tk::op::Click(gWindow.processPanel, PROCESS_OK);
  EXPECT_EQ(ws().numPoints, 1024);
  EXPECT_EQ(ws().waveform, converted);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_NE(popups.messages()[0].text.find("no spectrum design to process"), std::string::npos);
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.processPanel));
  tk::op::Click(gWindow.smoothPanel, SMOOTH_OK);
  EXPECT_EQ(ws().spectrum, design);
  ASSERT_EQ(popups.messages().size(), 2u);
  EXPECT_EQ(popups.messages()[1].title, "Smooth Spectrum");
}

TEST_F(ConversionTest, AFreshPanelShowsTheGeneratorItsOkUses) {
  const fs::path dat = Write("grid.dat", DatFile("Bandwidth: 1500000", {0.5f, -2.0f, 1.0f}));
  // First use, no toggle touched: the panel shows NI, and NI it is.
  int panel = OpenAwgPanel();
  EXPECT_EQ(Shown(panel, AWG_NIARB), 1);
  EXPECT_EQ(Shown(panel, AWG_TEKARB), 0);
  popups.OpenFile(dat.string());
  popups.SaveFile((TempDir() / "first.swf").string());
  tk::op::Click(panel, AWG_DONE);
  EXPECT_EQ(ReadOutput(TempDir() / "first.swf").bandwidthHz, 1538000.0);
  EXPECT_EQ(ws().conversionGenerator, kNI);

  // Tektronix chosen once is shown, and used, the next time.
  Convert(kTek, dat, TempDir() / "second.swf");
  panel = OpenAwgPanel();
  EXPECT_EQ(Shown(panel, AWG_TEKARB), 1);
  EXPECT_EQ(Shown(panel, AWG_NIARB), 0);
  popups.OpenFile(dat.string());
  popups.SaveFile((TempDir() / "third.swf").string());
  tk::op::Click(panel, AWG_DONE);
  const synth::SwfContents third = ReadOutput(TempDir() / "third.swf");
  EXPECT_EQ(third.bandwidthHz, 1562000.0);  // 25000 / 16
  EXPECT_EQ(third.codes, (std::vector<uint16_t>{2559, 0, 3071}));
}

TEST_F(ConversionTest, CloseBoxEndsTheConversionWithAMessage) {
  const int panel = OpenAwgPanel();
  tk::op::Toggle(panel, AWG_TEKARB);
  tk::op::ClosePanel(panel);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Make SWIFT Terminated");
  EXPECT_EQ(popups.messages()[0].text, "SWIFT creation terminated by user");
  EXPECT_FALSE(tk::PanelExists(panel));
  EXPECT_EQ(gWindow.awgPanel, 0);
  EXPECT_TRUE(popups.fileRequests().empty());
  EXPECT_EQ(ws().numPoints, 0);
  EXPECT_TRUE(ws().waveform.empty());
  EXPECT_EQ(ws().conversionGenerator, kTek);  // the choice made stays remembered
}

// Each bad file gets a message naming the problem; the workspace keeps its waveform, count and
// bandwidth, and no save dialog is raised (none is answered), so no file is written.
TEST_F(ConversionTest, BadDataFilesChangeNothingAndWriteNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::string bytes;
    core::Generator choice;
    const char* says;
  };
  const Case cases[] = {
      {"no count line", "VORNA acquisition\nBandwidth: 1000000\nData:\n", kNI, "Data Points:"},
      {"no bandwidth line", "Data Points: 3\nnothing else\n", kNI, "Bandwidth:"},
      {"no data line", "Data Points: 3\nBandwidth: 1000000\n", kNI, "Data:"},
      {"count 0", "Data Points: 0\nBandwidth: 1000000\nData:\n" + LittleEndian({1.0f}), kNI,
       "positive"},
      {"count negative", "Data Points: -4\nBandwidth: 1000000\nData:\n" + LittleEndian({1.0f}), kNI,
       "positive"},
      {"fewer samples than counted",
       "Data Points: 5\nBandwidth: 1000000\nData:\n" + LittleEndian({1.0f, 2.0f, 3.0f}), kNI,
       "fewer"},
      {"a NaN sample", DatFile("Bandwidth: 1000000", {0.5f, nan, 1.0f}), kNI, "not a finite"},
      {"an infinite sample", DatFile("Bandwidth: 1000000", {-inf, 0.5f}), kTek, "not a finite"},
      {"all samples 0", DatFile("Bandwidth: 1000000", {0.0f, -0.0f, 0.0f}), kNI, "All samples"},
      {"bandwidth 0", DatFile("Bandwidth: 0", {0.5f}), kNI, "no clock divider"},
      {"bandwidth above the NI clock", DatFile("Bandwidth: 50000000", {0.5f}), kNI,
       "no clock divider"},
      {"bandwidth above the Tek clock", DatFile("Bandwidth: 30000000", {0.5f}), kTek,
       "no clock divider"},
  };
  Workspace& w = ws();
  w.waveform = {0.125, -0.5};
  w.numPoints = 2;
  w.bandwidthKHz = 625.0;
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dat = Write("bad" + std::to_string(n++) + ".dat", c.bytes);
    popups.ClearRecords();
    Convert(c.choice, dat, {});
    ASSERT_EQ(popups.messages().size(), 1u) << c.what;
    EXPECT_EQ(popups.messages()[0].title, "Load VORNA dat File") << c.what;
    EXPECT_NE(popups.messages()[0].text.find(c.says), std::string::npos)
        << c.what << ": " << popups.messages()[0].text;
    EXPECT_TRUE(popups.graphs().empty()) << c.what;
    EXPECT_EQ(w.waveform, (std::vector<double>{0.125, -0.5})) << c.what;
    EXPECT_EQ(w.numPoints, 2) << c.what;
    EXPECT_EQ(w.bandwidthKHz, 625.0) << c.what;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(TempDir()))
    EXPECT_NE(entry.path().extension(), ".swf") << entry.path();
}

TEST_F(ConversionTest, CancelledDialogsEndQuietlyAnUnreadableFileSaysWhy) {
  const fs::path dat = Write("fine.dat", DatFile("Bandwidth: 1000000", {0.5f, -2.0f, 1.0f}));
  // The data dialog cancelled: nothing changes, nothing is said.
  int panel = OpenAwgPanel();
  popups.CancelFile();
  tk::op::Click(panel, AWG_DONE);
  EXPECT_TRUE(popups.messages().empty());
  // A file that cannot be opened: nothing changes, and the message gives the system's reason.
  panel = OpenAwgPanel();
  popups.OpenFile((TempDir() / "missing.dat").string());
  tk::op::Click(panel, AWG_DONE);
  EXPECT_EQ(ws().numPoints, 0);
  EXPECT_TRUE(ws().waveform.empty());
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Load VORNA dat File");
  EXPECT_NE(popups.messages()[0].text.find("missing.dat: No such file or directory"),
            std::string::npos)
      << popups.messages()[0].text;
  popups.ClearRecords();

  // The save dialog cancelled: the workspace has taken the file's values, no file is written.
  panel = OpenAwgPanel();
  popups.OpenFile(dat.string());
  popups.CancelFile();
  tk::op::Click(panel, AWG_DONE);
  EXPECT_EQ(ws().numPoints, 3);
  EXPECT_EQ(ws().bandwidthKHz, 1000.0);
  EXPECT_EQ(ws().waveform, (std::vector<double>{0.25, -1.0, 0.5}));
  for (const fs::directory_entry& entry : fs::directory_iterator(TempDir()))
    EXPECT_NE(entry.path().extension(), ".swf") << entry.path();
  EXPECT_TRUE(popups.messages().empty());
}

TEST_F(ConversionTest, AFileThatCannotBeSavedIsReported) {
  const fs::path dat = Write("fine.dat", DatFile("Bandwidth: 1000000", {0.5f, -2.0f, 1.0f}));
  const fs::path swf = TempDir() / "no such directory" / "out.swf";
  Convert(kNI, dat, swf);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_NE(popups.messages()[0].text.find("could not be saved"), std::string::npos);
  EXPECT_NE(popups.messages()[0].text.find(swf.string()), std::string::npos);
  EXPECT_FALSE(fs::exists(swf));
}

}  // namespace
