// swiftgen run as a process: each command writes the bytes the window's
// handlers write for the same actions, and each kind of error gives its exit
// code and message and leaves no file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app_fixture.h"
#include "ui/window_handles.h"
#include "run_tool.h"
#include "synth/design_file.h"
#include "synth/ejection_window.h"
#include "synth/open_waveform.h"
#include "synth/swift_kernels.h"

namespace {

namespace fs = std::filesystem;

// Runs one design through two routes and compares the results byte by byte. The helpers drive the
// window through menu items and panel controls, using the handles in gWindow, while Tool runs the
// swiftgen program and gives back its exit code, output and error text. Files from both routes
// land in the test's temporary directory, named through Path. Answers for file dialogs are put
// into popups before the action that asks for them, and gWindow's panel handles are read after the
// menu command that opens the dialog. Later tests take the tool alone, or compare the popups'
// recorded graphs and messages with what it prints.
class CliTest : public AppTest {
 protected:
  // A test that goes on to read the tool's files asserts on exitCode first and streams err into
  // the failure, so a refused command line shows its own message instead of a puzzling byte
  // mismatch.
  ToolRun Tool(const std::vector<std::string>& args) {
    return RunTool(SWIFTGEN_PATH, args, TempDir());
  }

  // Builds the name without creating the file, so a test can also use it for a file that must be
  // missing or must not appear.
  std::string Path(const std::string& name) { return (TempDir() / name).string(); }

  // The window's actions, as an operator takes them.
  void Menu(int item) { tk::op::ChooseMenuItem(gWindow.menuBar, item); }
  // Leaves the Set/Reset dialog open with its choices unconfirmed. The caller clicks SRESET_OK
  // itself, which lets the m/z test switch the mode before it confirms the same dialog.
  void SetUpNI(const std::string& points, const std::string& bandwidth) {
    Menu(MENU_SPEC_SETRESET);
    tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, points);
    tk::op::Choose(gWindow.setResetPanel, SRESET_BANDWIDTHNI, bandwidth);
  }
  // The amplitude field is left as the dialog shows it, which corresponds to a --notch-freq word
  // of two numbers, LOW:HIGH. A test that needs another amplitude, such as 0 for a hole in a band,
  // enters NOTCHFREQ_AMP itself.
  void NotchFreq(double lo, double hi) {
    Menu(MENU_SPEC_NOTCHFREQ);
    tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, lo);
    tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, hi);
    tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
  }
  void Smooth(int w) {
    Menu(MENU_SPEC_SMOOTH);
    tk::op::Enter(gWindow.smoothPanel, SMOOTH_WSIZE, w);
    tk::op::Click(gWindow.smoothPanel, SMOOTH_OK);
  }
  // The Instrument dialog Ejection Map shows; 0 before it is loaded.
  static int InstrumentPanel() {
    // WindowHandles has no member for this dialog, so it is found by the constant in its panel
    // definition. A handle obtained here goes stale once the panel is discarded and has to be
    // looked up again.
    for (int panel : tk::LoadedPanels())
      if (std::string(tk::GetPanelDef(panel).constant) == "INSTRUMENT") return panel;
    return 0;
  }
  // Processes the design in force and then saves it. A flatTop of 0 leaves the flat-top controls
  // untouched; a positive value is the percentage to enter, the counterpart of the tool's
  // --flat-top.
  void ProcessAndSave(const std::string& path, double flatTop = 0) {
    Menu(MENU_SPEC_PROCESS);
    if (flatTop > 0) {
      // Toggle flips the control and does not set it, so this relies on flat top being off when
      // the dialog opens. A second call with a percentage would need that to hold again.
      tk::op::Toggle(gWindow.processPanel, PROCESS_FLATTOP);
      tk::op::Enter(gWindow.processPanel, PROCESS_PERCENT, flatTop);
    }
    tk::op::Click(gWindow.processPanel, PROCESS_OK);
    // The answer has to be waiting before the menu command runs, because Save Swift asks for the
    // file name while it is being carried out.
    popups.SaveFile(path);
    Menu(MENU_FILE_SAVESW);
  }
};

}  // namespace

TEST_F(CliTest, NotchDesignMatchesTheWindow) {
  SetUpNI("8K", "1 MHz");
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  NotchFreq(10, 100);
  Smooth(3);
  ProcessAndSave(Path("window.swf"));

  // --bandwidth is in kHz, so 1000 is the dialog's 1 MHz, and the file header states it in Hz as
  // 1000000.000000.
  const ToolRun r = Tool({"design", "--generator", "ni", "--points", "8K", "--bandwidth", "1000",
                          "--notch-freq", "10:100", "--smooth", "3", "-o", Path("tool.swf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string window = Slurp(Path("window.swf"));
  // 22 + 1 + 17 ("Data Points:8192") + 25 ("Bandwidth:1000000.000000") + 6 header bytes.
  ASSERT_EQ(window.size(), 71u + 2u * 8192u);
  // The size asserted above, 71 + 16384 = 16455 bytes, keeps two empty strings from passing as
  // equal files.
  EXPECT_TRUE(SameBytes(Slurp(Path("tool.swf")), window));
}

TEST_F(CliTest, FlatTopTektronixDesignMatchesTheWindow) {
  Menu(MENU_SPEC_SETRESET);
  tk::op::Toggle(gWindow.setResetPanel, SRESET_TEKARB);
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPTEK, "4K");
  tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, 1000.0);  // snaps to 1041.666...
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  NotchFreq(50, 400);
  ProcessAndSave(Path("window.swf"), 90);

  // The tool gets the unsnapped 1000 kHz as well, so it has to arrive at 12500 / 12 = 1041.666...
  // kHz by itself. The points are written as 4096 here where the dialog says 4K; both spellings
  // must mean the same size.
  const ToolRun r = Tool({"design", "--generator", "tek", "--points", "4096", "--bandwidth", "1000",
                          "--notch-freq", "50:400", "--flat-top", "90", "-o", Path("tool.swf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string tool = Slurp(Path("tool.swf"));
  // Equal bytes alone would also result if neither side snapped the bandwidth. This pins the value
  // itself, in Hz with six decimals.
  EXPECT_NE(tool.find("Bandwidth:1041666.666667\n"), std::string::npos);
  EXPECT_TRUE(SameBytes(tool, Slurp(Path("window.swf"))));
}

TEST_F(CliTest, MzDesignMatchesTheWindow) {
  SetUpNI("8K", "1 MHz");
  tk::op::Toggle(gWindow.setResetPanel, SRESET_USEMZ);  // opens the calibration dialog
  // The dialog is dismissed without entering a calibration, and the tool gets no calibration
  // options either, so the match depends on both sides starting from the same one.
  tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  Menu(MENU_SPEC_NOTCHMZ);
  tk::op::Enter(gWindow.notchMzPanel, NOTCHMZ_LOWMZ, 150.0);
  tk::op::Enter(gWindow.notchMzPanel, NOTCHMZ_HIGHMZ, 1500.0);
  tk::op::Click(gWindow.notchMzPanel, NOTCHMZ_OK);
  ProcessAndSave(Path("window.swf"));

  // --generator is left out, so this also depends on National Instruments being the tool's
  // default. --mode mz stands for the toggle in the Set/Reset dialog and has to be in force for
  // --notch-mz to be accepted.
  const ToolRun r = Tool({"design", "--points", "8K", "--bandwidth", "1000", "--mode", "mz",
                          "--notch-mz", "150:1500", "-o", Path("tool.swf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(SameBytes(Slurp(Path("tool.swf")), Slurp(Path("window.swf"))));
}

TEST_F(CliTest, SwimSetMatchesTheWindow) {
  SetUpNI("4K", "1 MHz");
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  Menu(MENU_SPEC_SWIM);
  const int p = gWindow.swimPanel;
  tk::op::Toggle(p, SWIM_BATCH);
  tk::op::Enter(p, SWIM_LOWFREQUENCY, 50);
  tk::op::Enter(p, SWIM_HIGHFREQUENCY, 500);
  tk::op::Enter(p, SWIM_NODES, 1);
  tk::op::Enter(p, SWIM_NODESMAX, 3);
  tk::op::Choose(p, SWIM_FUNCTION, "Square");
  popups.SaveFile(Path("win.swf"));
  tk::op::Click(p, SWIM_OK);

  // The amplitudes are spelled out as 0 and 100 here while the window's fields were left alone, so
  // the comparison also holds the dialog to those starting values.
  const ToolRun r = Tool({"swim-set", "--points", "4K", "--bandwidth", "1000", "--range", "50:500",
                          "--min", "0", "--max", "100", "--nodes", "1:3", "--shape", "square",
                          "--quiet", "-o", Path("cli.swf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* k : {"0001", "0002", "0003"}) {
    const std::string window = Slurp(Path(std::string("win_") + k + ".swf"));
    // Without this, a window that wrote nothing could be matched by a tool that wrote nothing.
    ASSERT_FALSE(window.empty()) << k;
    EXPECT_TRUE(SameBytes(Slurp(Path(std::string("cli_") + k + ".swf")), window)) << k;
  }
  // The set must end at the upper node count; comparing the first three files would not notice a
  // fourth.
  EXPECT_FALSE(fs::exists(Path("cli_0004.swf")));
}

TEST_F(CliTest, HadamardSetMatchesTheWindow) {
  SetUpNI("4K", "1 MHz");
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  Menu(MENU_SPEC_HADAMARD);
  const int p = gWindow.hadamardPanel;
  // The frequencies are deliberately out of order and go to the tool in the same order. If one
  // side sorted its list and the other did not, the members would be built from different
  // arrangements and their bytes would differ.
  for (double f : {300.0, 100.0, 200.0}) {
    tk::op::Enter(p, HADAMARD_FREQVAL, f);
    tk::op::Click(p, HADAMARD_ADDTOLIST);
  }
  popups.SaveFile(Path("win.swf"));
  tk::op::Click(p, HADAMARD_DO);

  const ToolRun r = Tool({"hadamard-set", "--points", "4K", "--bandwidth", "1000", "--freqs",
                          "300,100,200", "-o", Path("cli.swf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The summary goes to the error stream, which is why out is not searched. Its count of 3 also
  // shows that the tool wrote the files compared below.
  EXPECT_NE(r.err.find("3 files written, 0 files failed"), std::string::npos) << r.err;
  for (const char* k : {"0001", "0002", "0003"})
    EXPECT_TRUE(SameBytes(Slurp(Path(std::string("cli_") + k + ".swf")),
                          Slurp(Path(std::string("win_") + k + ".swf"))))
        << k;
}

TEST_F(CliTest, BatchNotchMatchesTheWindow) {
  const fs::path winDir = TempDir() / "win";
  const fs::path cliDir = TempDir() / "cli";
  // The window's directory is made beforehand because it is picked in a directory dialog. The
  // tool's directory is not made here, so the command has to create it from --dir.
  fs::create_directories(winDir);
  Menu(MENU_SPEC_BATCH);
  // The batch command brings up the calibration dialog first; confirming it leads on to the batch
  // panel.
  tk::op::Click(gWindow.calibPanel, CALIB_OK);
  const int p = gWindow.batchPanel;
  // The final m/z is an exclusive end: from 300 to 301 in steps of 0.5 the run covers 300.0 and
  // 300.5 and stops before 301, hence two files and not three.
  tk::op::Enter(p, BATCH_INITMZ, 300);
  tk::op::Enter(p, BATCH_FINALMZ, 301);
  tk::op::Enter(p, BATCH_STEP, 0.5);
  tk::op::Choose(p, BATCH_DATAPNI, "8K");
  tk::op::Choose(p, BATCH_BANDWIDTHNI, "1 MHz");
  // The directory is the answer to the dialog that BATCH_LOAD opens, so it must be set before that
  // click, and the click must come before OK starts the run.
  popups.ChooseDir(winDir.string());
  tk::op::Click(p, BATCH_LOAD);
  tk::op::Click(p, BATCH_OK);

  // Width 0.5 and ejection 10 are passed explicitly, whereas the batch panel kept its starting
  // values for them. The file names carry the m/z and the width to four decimals, so a differing
  // width would already show as a missing file.
  const ToolRun r =
      Tool({"batch-notch", "--init", "300", "--final", "301", "--step", "0.5", "--width", "0.5",
            "--eject", "10", "--points", "8K", "--bandwidth", "1000", "--dir", cliDir.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("2 files written, 0 files failed"), std::string::npos) << r.err;
  for (const char* name : {"Mass 300.0000 Width0.5000.swf", "Mass 300.5000 Width0.5000.swf"}) {
    const std::string window = Slurp(winDir / name);
    ASSERT_FALSE(window.empty()) << name;
    EXPECT_TRUE(SameBytes(Slurp(cliDir / name), window)) << name;
  }
}

TEST_F(CliTest, ConversionMatchesTheWindow) {
  const fs::path dat = TempDir() / "scan.dat";
  {
    std::ofstream f(dat, std::ios::binary);
    f << "VORNA data\nData Points: 4\nBandwidth: 1500000\nData:\n";
    // The sample -2.0 lies beyond the coded full scale of 1, so both sides must also agree on how
    // they scale the data before coding it.
    const float samples[4] = {0.5f, -2.0f, 1.0f, 0.25f};
    f.write(reinterpret_cast<const char*>(samples), sizeof samples);
  }
  Menu(MENU_FILE_LVORNA);
  tk::op::Toggle(gWindow.awgPanel, AWG_TEKARB);
  tk::op::Toggle(gWindow.awgPanel, AWG_TEKARB);  // back to NI: the choice is now recorded
  // Two dialogs follow the Done click, one for the file to read and one for the file to write, so
  // both answers are set first.
  popups.OpenFile(dat.string());
  popups.SaveFile(Path("window.swf"));
  tk::op::Click(gWindow.awgPanel, AWG_DONE);

  const ToolRun r = Tool({"convert", dat.string(), "--awg", "ni", "-o", Path("tool.swf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string tool = Slurp(Path("tool.swf"));
  // The header asks for 1500000 Hz, yet the converted file states 1538000: converting for this
  // generator replaces the bandwidth. Checking the number keeps the test from passing when both
  // sides merely copy the header.
  EXPECT_NE(tool.find("Bandwidth:1538000.000000\n"), std::string::npos);
  EXPECT_TRUE(SameBytes(tool, Slurp(Path("window.swf"))));
}

// A waveform converted before any Set/Reset is mapped with the calibration its dialog shows, as
// swiftgen eject maps the file with the default calibration.
TEST_F(CliTest, AConversionInAFreshWindowHasAnEjectionMap) {
  const fs::path dat = TempDir() / "tone.dat";
  {
    std::ofstream f(dat, std::ios::binary);
    f << "VORNA data\nData Points: 4096\nBandwidth: 1000000\nData:\n";
    std::vector<float> samples(4096);
    // The phase is 0.3 n (1 + n / 8192), whose step grows from 0.3 radian per sample at the start
    // to about 0.6 at the end, so the tone sweeps a band instead of sitting at one frequency. The
    // divisor is a double because an integer division would give 0 for each of these n.
    for (std::size_t n = 0; n < samples.size(); ++n)
      samples[n] = static_cast<float>(std::sin(0.3 * static_cast<double>(n) * (1.0 + n / 8192.0)));
    f.write(reinterpret_cast<const char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
  }
  Menu(MENU_FILE_LVORNA);
  popups.OpenFile(dat.string());
  popups.SaveFile(Path("tone.swf"));
  tk::op::Click(gWindow.awgPanel, AWG_DONE);
  ASSERT_FALSE(MenuDimmed(MENU_GRAPH_EJECT));
  // The records gathered while converting are dropped, so the message and graph checks below speak
  // for the map alone.
  popups.ClearRecords();
  Menu(MENU_GRAPH_EJECT);
  const int panel = InstrumentPanel();
  ASSERT_NE(panel, 0);
  tk::op::Enter(panel, INSTRUMENT_AMPLITUDE, 100.0);
  tk::op::Click(panel, INSTRUMENT_OK);
  // The streamed text is evaluated only when the expectation fails, which is exactly when a
  // message exists, so front() is not reached on an empty list.
  EXPECT_TRUE(popups.messages().empty()) << popups.messages().front().text;
  ASSERT_EQ(popups.multiGraphs().size(), 1u);
  const ToolRun r = Tool({"eject", Path("tone.swf"), "--amplitude-vpp", "100"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The third line of the map is compared and not the first two. The at() call throws when fewer
  // lines were shown, which fails the test instead of reading past the end.
  EXPECT_NE(r.out.find(popups.multiGraphs().back().content.lines.at(2)), std::string::npos)
      << r.out;  // the field and the calibration
}

TEST_F(CliTest, InfoReportsTheFile) {
  const ToolRun made = Tool({"design", "--points", "4K", "--bandwidth", "1000", "--notch-freq",
                             "10:200", "-o", Path("a.swf")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const ToolRun r = Tool({"info", Path("a.swf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("data points: 4096"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("bandwidth: 1000000.000000 Hz"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("generator: ni"), std::string::npos) << r.out;
  // Normalized to a peak of 1; truncation may code the peak one step short.
  const size_t at = r.out.find("peak: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  // One step short of full scale is 32766 / 32767 = 0.999969, which passes; two steps short is
  // 0.999939, which does not. The 6 skips the length of "peak: ", and stod stops at the end of the
  // number.
  EXPECT_GE(std::stod(r.out.substr(at + 6)), 0.99996) << r.out;
  EXPECT_NE(r.out.find("crest factor: "), std::string::npos) << r.out;
}

// The figures info prints are those of the file's codes, computed here the plain way: one pass,
// each code decoded on its generator's scale (National Instruments signed / 32767, Tektronix
// unsigned / 4095 * 2 - 1), the sum of squares taken in file order.
TEST_F(CliTest, InfoFiguresAreThoseOfTheCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> design;
    // Selects both how the two bytes are read and how the code is scaled, and is passed on to info
    // as --generator.
    bool tektronix;
  };
  const Case cases[] = {
      {"ni-notch.swf",
       {"--points", "512K", "--bandwidth", "10000", "--notch-freq", "1:100"},
       false},
      {"ni-flat.swf", {"--points", "8K", "--bandwidth", "1000", "--flat-top", "60"}, false},
      {"tek-notch.swf",
       {"--generator", "tek", "--points", "64K", "--bandwidth", "1000", "--notch-freq", "10:200"},
       true},
      {"tek-silent.swf", {"--generator", "tek", "--points", "4K", "--bandwidth", "1000"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // --no-design leaves out the record beside the waveform, so the .swf is the one source for the
    // figures.
    std::vector<std::string> args = {"design", "--no-design"};
    args.insert(args.end(), c.design.begin(), c.design.end());
    args.insert(args.end(), {"-o", Path(c.name)});
    const ToolRun made = Tool(args);
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const std::string bytes = Slurp(Path(c.name));
    const std::size_t data = bytes.find("Data:\n");
    ASSERT_NE(data, std::string::npos);
    long lo = 0, hi = 0;
    double peak = 0.0, sumOfSquares = 0.0;
    // "Data:\n" is 6 bytes long, so the codes begin right after it; the rest of the file is codes
    // of two bytes each, low byte first.
    const std::size_t first = data + 6, count = (bytes.size() - first) / 2;
    for (std::size_t i = 0; i < count; ++i) {
      // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended into the
      // upper bits. Bytes 01 80 give 0x8001, which is 32769 as a Tektronix raw value but -32767,
      // and so x = -1, once narrowed to int16_t for National Instruments.
      const unsigned raw = static_cast<unsigned char>(bytes[first + 2 * i]) |
                           static_cast<unsigned char>(bytes[first + 2 * i + 1]) << 8;
      const long code = c.tektronix ? static_cast<long>(raw) : static_cast<int16_t>(raw);
      const double x = c.tektronix ? code / 4095.0 * 2.0 - 1.0 : code / 32767.0;
      // The first code seeds both limits. Starting from 0 would report a lowest code of 0 for a
      // Tektronix file, whose codes can all lie well above it.
      lo = i == 0 ? code : std::min(lo, code);
      hi = i == 0 ? code : std::max(hi, code);
      peak = std::max(peak, std::fabs(x));
      // Floating-point addition depends on its order, so the squares are added in a single pass
      // from the first code to the last to keep this sum a well-defined reference for the printed
      // digits.
      sumOfSquares += x * x;
    }
    const double rms = std::sqrt(sumOfSquares / static_cast<double>(count));
    char expected[256];
    // The division by rms is made only when it is above 0. No Tektronix code stands for exactly 0:
    // 2047 gives -0.000244 and 2048 gives +0.000244, so even the silent Tektronix design takes the
    // branch with a numeric crest factor.
    if (rms > 0)
      std::snprintf(expected, sizeof expected,
                    "codes: %ld to %ld\npeak: %.6f\nrms: %.6f\ncrest factor: %.4f\n", lo, hi, peak,
                    rms, peak / rms);
    else
      std::snprintf(expected, sizeof expected,
                    "codes: %ld to %ld\npeak: %.6f\nrms: %.6f\ncrest factor: none (silent "
                    "waveform)\n",
                    lo, hi, peak, rms);

    const ToolRun r = Tool({"info", Path(c.name), "--generator", c.tektronix ? "tek" : "ni"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The four lines are searched for as one block, so their order and their being adjacent are
    // checked along with the numbers.
    EXPECT_NE(r.out.find(expected), std::string::npos) << "expected\n"
                                                       << expected << "in\n"
                                                       << r.out;
  }
}

TEST_F(CliTest, ErrorsGiveTheirExitCodeAndMessageAndNoFile) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    // A fragment that must occur in the error output, not the whole message.
    const char* message;
  };
  // The cases that get as far as naming an output share this path. A file left by one of them
  // would make the check fail for that case and the ones after it.
  const std::string out = Path("out.swf");
  // Exit code 2 marks a command line that is refused for its words or values; 1 marks a valid
  // command whose file cannot be read. Both come up here, and neither may leave an output file.
  const Case cases[] = {
      {{"design", "--points", "500K", "--bandwidth", "10000", "-o", out}, 2, "--points"},
      {{"design", "--points", "512K", "--bandwidth", "7000", "-o", out}, 2, "10 MHz"},
      {{"design", "--points", "512K", "--bandwidth", "10000", "--smooth", "3x", "-o", out},
       2,
       "--smooth takes a whole number"},
      {{"design", "--points", "512K", "--bandwidth", "10000", "--bogus", "1", "-o", out},
       2,
       "unknown option --bogus"},
      {{"design", "--points", "512K", "--bandwidth", "10000", "--notch-freq", "1:20000", "-o", out},
       2,
       "outside the range"},
      {{"design", "--points", "512K", "--bandwidth", "10000", "--notch-mz", "1:2", "-o", out},
       2,
       "m/z mode"},
      // A frequency notch in m/z mode needs the dialog left open from before.
      {{"design", "--points", "8K", "--bandwidth", "10000", "--mode", "mz", "--notch-freq",
        "300:400", "-o", out},
       2,
       "--open-dialog notch-freq"},
      {{"design", "--points", "8K", "--bandwidth", "10000", "--open-dialog", "smooth", "-o", out},
       2,
       "--open-dialog takes notch-freq or notch-mz or notch-file"},
      {{"design", "--points", "8K", "--bandwidth", "10000", "--notch-list", "1:2", "-o", out},
       2,
       "--notch-list"},
      {{"hadamard-set", "--points", "8K", "--bandwidth", "10000", "--freqs", "100,200,300",
        "--stop-after", "0", "-o", out},
       2,
       "--stop-after takes a count of files from 1"},
      {{"swim-set", "--points", "8K", "--bandwidth", "10000", "--range", "cursors", "--min", "0",
        "--max", "100", "--nodes", "1:2", "--shape", "sine", "-o", out},
       2,
       "--range cursors takes the cursors"},
      {{"design", "--points", "512K", "--bandwidth", "10000", "--notch-file", Path("missing.txt"),
        "-o", out},
       1,
       "missing.txt: No such file or directory"},
      {{"bogus"}, 2, "unknown command"},
      {{"info", Path("missing.swf")}, 1, "missing.swf"},
  };
  for (const Case& c : cases) {
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out)) << r.err;
  }
  // A file that cannot be written: the save fails, nothing is left behind.
  const std::string unwritable = (TempDir() / "no-such-dir" / "out.swf").string();
  const ToolRun r = Tool({"design", "--points", "4K", "--bandwidth", "1000", "--notch-freq",
                          "10:200", "-o", unwritable});
  // The words of this command are correct and the failure comes from the file system, hence 1 and
  // not the 2 of a refused command line.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(unwritable));
}

TEST_F(CliTest, HelpForTheToolAndEachCommand) {
  const ToolRun tool = Tool({"--help"});
  EXPECT_EQ(tool.exitCode, 0);
  // The list is written out by hand, so a command that is not named here has neither its place in
  // the general help nor its own help checked.
  for (const char* command :
       {"design", "batch-notch", "swim-set", "hadamard-set", "convert", "info", "eject"}) {
    EXPECT_NE(tool.out.find(command), std::string::npos) << command;
    const ToolRun r = Tool({command, "--help"});
    EXPECT_EQ(r.exitCode, 0) << command;
    EXPECT_NE(r.out.find("example: swiftgen " + std::string(command)), std::string::npos) << r.out;
  }
}

// GNU form: name and the project's version on the first line, then copyright and licence.
TEST_F(CliTest, VersionInTheGnuForm) {
  const ToolRun r = Tool({"--version"});
  EXPECT_EQ(r.exitCode, 0);
  // rfind with position 0 can match only at the start, so this tests a prefix.
  // SWIFT_PROJECT_VERSION has to be a string literal, since it is joined to its neighbours at
  // compile time.
  EXPECT_EQ(r.out.rfind("swiftgen " SWIFT_PROJECT_VERSION "\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("GPL-3.0-or-later"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NO WARRANTY"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, InfoProfileMeasuresNotchesAndWritesTheCsv) {
  // The first word fills 10 to 200 kHz and the second, with amplitude 0, cuts 80 to 120 kHz out of
  // it. The hole is what counts as a notch in the profile, so two --notch-freq words lead to one
  // notch.
  const ToolRun made = Tool({"design", "--points", "8K", "--bandwidth", "1000", "--notch-freq",
                             "10:200", "--notch-freq", "80:120:0", "-o", Path("n.swf")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const ToolRun r = Tool({"info", Path("n.swf"), "--profile", "--csv", Path("n.csv")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Notch 1: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Notch 2: "), std::string::npos) << r.out;
  const std::string csv = Slurp(Path("n.csv"));
  EXPECT_EQ(csv.rfind("bin,frequency_kHz,level_dB\n", 0), 0u);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 4096);  // header + one line a bin

  // 90 to 110 kHz lies inside the hole. Naming it replaces the search for the notch's range, which
  // the printed line has to say.
  const ToolRun named = Tool({"info", Path("n.swf"), "--profile", "--design-notch", "90:110"});
  ASSERT_EQ(named.exitCode, 0) << named.err;
  EXPECT_NE(named.out.find("(as named)"), std::string::npos) << named.out;
}

TEST_F(CliTest, InfoProfileRefusesBadFilesAndWritesNothing) {
  // Writes the header followed by the given number of zero codes of two bytes each. The count is
  // independent of the header's Data Points, so the two can be made to disagree.
  auto write = [&](const std::string& name, const std::string& header, size_t codes) {
    std::ofstream f(Path(name), std::ios::binary);
    f << header << std::string(2 * codes, '\0');
  };
  // One defect per file: a header that ends before the bandwidth and data lines, an odd point
  // count with its full 7 codes present, 8 points declared over 6 codes, and a bandwidth of zero.
  // Keeping the rest in order ties the refusal to that defect.
  write("short.swf", "VORNA SWIFT File v3.0\n\nData Points:8\n", 0);
  write("odd.swf", "VORNA SWIFT File v3.0\n\nData Points:7\nBandwidth:1000000.000000\nData:\n", 7);
  write("size.swf", "VORNA SWIFT File v3.0\n\nData Points:8\nBandwidth:1000000.000000\nData:\n", 6);
  write("zero.swf", "VORNA SWIFT File v3.0\n\nData Points:8\nBandwidth:0.000000\nData:\n", 8);
  for (const char* name : {"short.swf", "odd.swf", "size.swf", "zero.swf"}) {
    const ToolRun r = Tool({"info", Path(name), "--profile", "--csv", Path("out.csv")});
    EXPECT_EQ(r.exitCode, 1) << name << ": " << r.out;
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("out.csv"))) << name;
  }
}

// A value is used as it was typed, in the precision of its field, whatever number of decimals
// the field shows: the window and the command line write the same bytes and record the same
// values, and the band check reads a single-precision frequency as the float it holds.
TEST_F(CliTest, TypedValuesAreUsedAsTyped) {
  SetUpNI("64K", "10 MHz");
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  Menu(MENU_SPEC_SWIM);
  const int p = gWindow.swimPanel;
  // The values go in as text through TypeNumber, the way keys would enter them, because the
  // subject is what survives of the typed decimals. The shape is not chosen, so the match with
  // "sine" below rests on the dialog's starting choice.
  const std::pair<int, const char*> typed[] = {{SWIM_LOWFREQUENCY, "100.126"},
                                               {SWIM_HIGHFREQUENCY, "200.004"},
                                               {SWIM_MINAMP, "12.5"},
                                               {SWIM_MAXAMP, "87.4"},
                                               {SWIM_NODES, "3"}};
  for (const auto& [control, text] : typed)
    ASSERT_TRUE(tk::op::TypeNumber(p, control, text).accepted) << text;
  tk::op::Click(p, SWIM_OK);
  ProcessAndSave(Path("window.swf"));

  // The swim word reads low:high:minimum:maximum:nodes:shape, with the frequencies in kHz and the
  // amplitudes in percent.
  const ToolRun swim = Tool({"design", "--points", "64K", "--bandwidth", "10000", "--swim",
                             "100.126:200.004:12.5:87.4:3:sine", "-o", Path("tool.swf")});
  ASSERT_EQ(swim.exitCode, 0) << swim.err;
  EXPECT_TRUE(SameBytes(Slurp(Path("tool.swf")), Slurp(Path("window.swf"))));
  const std::string record = Slurp(Path("tool.swf.design"));
  // The record keeps the typed decimals but writes the shape as a number, sine becoming 1. The
  // closing blank in the searched text makes sure that the word ends there and is not the start of
  // a longer number.
  EXPECT_NE(record.find("--swim 100.126:200.004:12.5:87.4:3:1 "), std::string::npos) << record;
  EXPECT_NE(record.find("12.5 to 87.4 %, 100.126 kHz to 200.004 kHz"), std::string::npos) << record;

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;  // in the error output
    int files;            // members written
  };
  const Case cases[] = {
      // 1000.001 is 1000.00098 in single precision, above a band of 1000 kHz
      {{"--points", "8K", "--bandwidth", "1000", "--freqs", "100,1000.001,500"},
       1,
       "Frequency 1000.001 kHz is outside 0 … 1000 kHz",
       0},
      {{"--points", "8K", "--bandwidth", "1000", "--freqs", "100,1000,500"}, 0, "", 3},
      // 1041.66667 is 1041.66663 in single precision, inside the band 12500 / 12 kHz
      {{"--generator", "tek", "--points", "16K", "--bandwidth", "1041.666", "--freqs",
        "3,1041.66667"},
       0,
       "",
       3},
  };
  for (const Case& c : cases) {
    // The position in the array names the directory: had0, had1, had2. That works only because c
    // is a reference into cases. Separate directories keep the files of one case out of the next
    // one's count.
    const fs::path dir = TempDir() / ("had" + std::to_string(&c - cases));
    fs::create_directories(dir);
    std::vector<std::string> args = {"hadamard-set", "--quiet", "-o", (dir / "h.swf").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // An empty message is found at position 0, so for the successful cases this check holds
    // whatever the tool prints.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    int written = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      written += e.path().extension() == ".swf";
    EXPECT_EQ(written, c.files) << r.err;
  }
}

// A cursor clamped to the m/z view's low end notches up to the band's end on the command line too.
TEST_F(CliTest, CursorNotchAtTheMzViewsEdge) {
  for (const char* trapVoltage : {"1", "0.9"}) {
    const ToolRun r = Tool({"design", "--generator", "ni", "--points", "512K", "--bandwidth",
                            "1000", "--mode", "mz", "--trap-voltage", trapVoltage, "--cursors",
                            "1:500", "--notch-mz", "cursors:100", "-o", Path("edge.swf")});
    EXPECT_EQ(r.exitCode, 0) << trapVoltage << ": " << r.err;
    EXPECT_TRUE(fs::exists(Path("edge.swf"))) << trapVoltage;
    // Removing the file makes the existence check meaningful in the second round, which would
    // otherwise be satisfied by the first round's file.
    fs::remove(Path("edge.swf"));
  }
}

// The isolation of m/z 1000 +- 0.5 at a small size: what the map asks of --keep and --eject
// sets the exit status, listed ions make the CSV's rows, and wrong words give exit 2.
TEST_F(CliTest, EjectMapsAnIsolationAndChecksWhatIsAsked) {
  // The order of the words matters. The frequency notch is given in frequency mode, --switch-mode
  // then changes to m/z, and only after that is the m/z notch accepted. Its amplitude of 0 opens
  // the hole from 990 to 1010 in the band.
  const ToolRun made = Tool({"design", "--points", "64K", "--bandwidth", "1000", "--notch-freq",
                             "72:721", "--switch-mode", "mz", "--notch-mz", "990:1010:0",
                             "--smooth", "3", "-o", Path("iso.swf")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // 10 V full scale times a gain of 60 gives K = 600 V; the single-ended runs below halve that to
  // 300 V.
  const std::vector<std::string> base = {"eject", Path("iso.swf"), "--full-scale-vpp",
                                         "10",    "--gain",        "60"};
  const auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    return Tool(args);
  };
  // The range to keep, 998 to 1002, lies within the hole, and both ranges to eject lie outside it,
  // so one run can meet both requests.
  const ToolRun met = with({"--keep", "998:1002", "--eject", "300:900,1100:1800", "--ions",
                            "1000,800", "--csv", Path("ions.csv")});
  ASSERT_EQ(met.exitCode, 0) << met.err << met.out;
  for (const char* text :
       {"generator: ni (from the codes)", "Ranges: ", "Notch 1: asked m/z ",
        "Ion m/z 1000.0000 at ", "Operating window: K ", "Asked: keep met, eject met", "Model: "})
    EXPECT_NE(met.out.find(text), std::string::npos) << text << "\n" << met.out;
  const std::string csv = Slurp(Path("ions.csv"));
  // The rows follow the order of --ions and are not sorted: 1000 comes before 800. Testing the
  // prefix through the start of the first row pins that order together with the header.
  EXPECT_EQ(csv.rfind("mz,frequency_khz,final_radius_cm,peak_radius_cm,status\n1000,", 0), 0u)
      << csv;
  EXPECT_NE(csv.find(",kept\n800,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",ejected\n"), std::string::npos) << csv;

  // A single-ended drive halves K: the band is no longer ejected.
  const ToolRun weak = with({"--drive", "single-ended", "--eject", "300:900"});
  EXPECT_EQ(weak.exitCode, 1) << weak.out;
  // No --keep was given, and the unasked half counts as met, so the exit code of 1 comes from the
  // ejection alone.
  EXPECT_NE(weak.out.find("Asked: keep met, eject not met"), std::string::npos) << weak.out;
  EXPECT_NE(weak.out.find("(single-ended: V x G / 2)"), std::string::npos) << weak.out;
  // This range starts at 900 while the hole starts at 990, so a good part of what should be kept
  // is driven out.
  const ToolRun inside = with({"--keep", "900:1000"});
  EXPECT_EQ(inside.exitCode, 1);

  // Without --ions the CSV holds a row per point of the map: 2N - 1 points less those with no
  // frequency, and the band's in increasing m/z.
  ASSERT_EQ(with({"--csv", Path("map.csv")}).exitCode, 0);
  const std::string map = Slurp(Path("map.csv"));
  const long rows = std::count(map.begin(), map.end(), '\n') - 1;
  EXPECT_GT(rows, 60000);
  // 64K is 65536 points, which makes N = 32768 and 2N - 1 = 65535 the upper limit. The exact count
  // falls below it by the points that are left out.
  EXPECT_LE(rows, 65535);

  // The cases are spelled out in full because base already carries a full scale and a gain. They
  // cover an amplitude that is absent, given in two ways or zero; an unknown cell or criterion;
  // custom and --beta each without the other; a threshold of 1; a range with one end; and two
  // sources of ions.
  const std::vector<std::vector<std::string>> wrong = {
      {"eject", Path("iso.swf")},
      {"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--gain", "2"},
      {"eject", Path("iso.swf"), "--amplitude-vpp", "0"},
      {"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--cell", "sphere"},
      {"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--cell", "custom"},
      {"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--beta", "0.8"},
      {"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--keep-threshold", "1"},
      {"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--keep", "900"},
      {"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--ions", "1000", "--pks", "x.pks"},
      {"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--criterion", "mean"},
  };
  for (const auto& args : wrong) {
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 2) << args.back() << ": " << r.err;
  }
  // A negative number where only a positive one will do is refused for what it is, and a cell
  // radius beyond the plates for that.
  const struct {
    std::vector<std::string> words;
    std::string said;
  } refused[] = {
      {{"--amplitude-vpp", "-5"}, "--amplitude-vpp must be above 0"},
      {{"--amplitude-vpp", "100", "--spacing-cm", "-5.08"}, "--spacing-cm must be above 0"},
      {{"--amplitude-vpp", "100", "--cell-radius-cm", "-1"}, "--cell-radius-cm must be above 0"},
      {{"--full-scale-vpp", "-10"}, "--full-scale-vpp must be above 0"},
      {{"--full-scale-vpp", "10", "--gain", "-60"}, "--gain must be above 0"},
      {{"--amplitude-vpp", "100", "--eject-margin", "-1"}, "--eject-margin must be above 0"},
      {{"--amplitude-vpp", "100", "--keep-threshold", "-0.1"}, "--keep-threshold must be above 0"},
      {{"--amplitude-vpp", "100", "--cell", "custom", "--beta", "-0.8"}, "--beta must be above 0"},
      {{"--amplitude-vpp", "100", "--charge", "-2"}, "--charge must be above 0"},
      {{"--amplitude-vpp", "100", "--shift-hz", "-3"}, "--shift-hz takes a shift at or above 0"},
      {{"--amplitude-vpp", "100", "--cell-radius-cm", "10", "--spacing-cm", "5.08"},
       "--cell-radius-cm 10 is above half the electrode spacing (5.08 cm)"},
      {{"--amplitude-vpp", "100", "--cell-radius-cm", "2.6"},
       "--cell-radius-cm 2.6 is above half the electrode spacing (5.08 cm)"},
  };
  // The last two cases compare against half the spacing: 5.08 / 2 = 2.54 cm, so 2.6 is refused
  // even though no spacing is given there, because 5.08 is the default.
  for (const auto& r : refused) {
    std::vector<std::string> args = {"eject", Path("iso.swf")};
    args.insert(args.end(), r.words.begin(), r.words.end());
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.exitCode, 2) << r.said << ": " << run.err;
    EXPECT_NE(run.err.find(r.said), std::string::npos) << run.err;
  }
  // The cell radius may reach the plates, not pass them.
  EXPECT_EQ(with({"--cell-radius-cm", "1.5", "--spacing-cm", "3"}).exitCode, 0);

  // No map, no answer: 3, not the 1 of a waveform that does not do what is asked.
  fs::create_directory(Path("a-directory"));
  // A directory serves as a path that exists but can be neither read as a waveform nor written as
  // a CSV file, next to paths that do not exist at all. The error text has to name the path at
  // fault.
  const struct {
    std::vector<std::string> words;
    std::string named;
  } unmapped[] = {
      {{"eject", Path("none.swf"), "--amplitude-vpp", "100"}, "none.swf"},
      {{"eject", Path("a-directory"), "--amplitude-vpp", "100"}, "a-directory"},
      {{"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--pks", Path("none.pks")}, "none.pks"},
      {{"eject", Path("iso.swf"), "--amplitude-vpp", "100", "--csv", Path("a-directory")},
       "a-directory"},
  };
  for (const auto& u : unmapped) {
    const ToolRun r = Tool(u.words);
    EXPECT_EQ(r.exitCode, 3) << u.named << ": " << r.err;
    EXPECT_NE(r.err.find(u.named), std::string::npos) << r.err;
  }
}

// The notches' asked ranges come from the notch words of the design file beside the waveform,
// or named by --design, when it records the waveform's SHA-256; otherwise they are found in the
// coded spectrum, and the design line says why.
TEST_F(CliTest, EjectTakesTheNotchesAskedFromTheDesignFile) {
  const ToolRun made = Tool({"design", "--points", "64K", "--bandwidth", "1000", "--notch-freq",
                             "72:721", "--switch-mode", "mz", "--notch-mz", "999:1001:0",
                             "--smooth", "3", "-o", Path("iso.swf")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string design = Slurp(Path("iso.swf.design"));
  // Moved away so that the first case finds nothing beside the waveform, while the same bytes
  // remain available under a name that --design can point to.
  fs::rename(Path("iso.swf.design"), Path("kept.design"));
  std::string otherBytes = design;
  // "SHA-256: " is 9 characters long, so this is the position of the digest's first digit.
  const std::size_t sha = otherBytes.find("SHA-256: ") + 9;
  // Swapping in 1 for 0, and 0 for everything else, is certain to change the digit and still
  // leaves a valid hexadecimal one. The file therefore stays well formed and is turned down for
  // its digest, not as malformed.
  otherBytes[sha] = otherBytes[sha] == '0' ? '1' : '0';
  const auto put = [&](const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so it is closed and its bytes are written out by the end of the
    // statement, before the tool opens the file.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  };
  put("other.design", otherBytes);
  put("broken.design", "not a design file\n");
  // The 11 characters of " --smooth 3" give way to a swim word in a copy, while the digest stays
  // that of the waveform. That leaves the swim as the reason for not using the notch words.
  put("swim.design",
      std::string(design).replace(design.find(" --smooth 3"), 11, " --swim 100:200:0:100:4:0"));
  const std::string asked = "Notch 1: asked m/z 999.0000 to 1001.0000 ";
  const struct {
    std::vector<std::string> words;
    std::string said;  // the design line
    bool fromWords;
  } cases[] = {
      {{}, "design: none: no design file " + Path("iso.swf.design"), false},
      {{"--design", Path("kept.design")},
       "design: " + Path("kept.design") + " (its SHA-256 is the file's)",
       true},
      {{"--design", Path("other.design")},
       "design: none: " + Path("other.design") + " describes other bytes",
       false},
      {{"--design", Path("broken.design")},
       "design: none: " + Path("broken.design") + " is malformed",
       false},
      {{"--design", Path("swim.design")},
       "design: none: " + Path("swim.design") +
           " asks for no notches of its own: it is shaped by swim as well as by notches",
       false},
  };
  std::string foundLine;
  for (const auto& c : cases) {
    std::vector<std::string> args = {"eject", Path("iso.swf"), "--amplitude-vpp", "300"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const ToolRun r = Tool(args);
    SCOPED_TRACE(c.said);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\n" + c.said), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.fromWords ? "\nNotches: 1 asked by the design's notch words\n"
                                     : "\nNotches: 1 found in the coded spectrum\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find(asked) != std::string::npos, c.fromWords) << r.out;
    const std::size_t at = r.out.find("Notch 1: asked");
    ASSERT_NE(at, std::string::npos);
    // Cuts out the line from its start up to ", kept", so the comparison covers the asked range
    // and not the verdict that follows.
    const std::string notch = r.out.substr(at, r.out.find(", kept", at) - at);
    // The first case without usable notch words supplies the reference, and the later ones must
    // find the same range: the reason for ignoring a design file must not influence the search.
    if (!c.fromWords && foundLine.empty()) foundLine = notch;
    if (!c.fromWords) {
      EXPECT_EQ(notch, foundLine);  // found alike, whatever the reason
    }
  }
  // Beside the waveform, the design file is read without being named.
  fs::rename(Path("kept.design"), Path("iso.swf.design"));
  const ToolRun beside = Tool({"eject", Path("iso.swf"), "--amplitude-vpp", "300"});
  EXPECT_NE(beside.out.find(asked), std::string::npos) << beside.out;
}

// The window's Ejection Map after Process and swiftgen eject on the file Save Swift writes give
// the same figures; the instrument dialog is remembered between runs, and the menu item is
// offered only while there is a waveform.
TEST_F(CliTest, EjectionMapInTheWindowMatchesTheCommand) {
  // No waveform exists yet in a fresh window, so the command is unavailable.
  EXPECT_TRUE(MenuDimmed(MENU_GRAPH_EJECT));
  const auto design = [&](const std::string& file) {
    SetUpNI("64K", "1 MHz");
    tk::op::Click(gWindow.setResetPanel, SRESET_OK);
    // The amplitude is entered for both notches because the second needs 0, which the NotchFreq
    // helper does not set. The band of 72 to 721 kHz comes first, and the hole from 143 to 146 kHz
    // is then cut into it.
    for (const auto& [lo, hi, amplitude] : {std::tuple{72.0, 721.0, 100.0}, {143.0, 146.0, 0.0}}) {
      Menu(MENU_SPEC_NOTCHFREQ);
      tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_AMP, amplitude);
      tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, lo);
      tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, hi);
      tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
    }
    Smooth(3);
    ProcessAndSave(Path(file));
  };
  design("win.swf");
  ASSERT_FALSE(MenuDimmed(MENU_GRAPH_EJECT));

  Menu(MENU_GRAPH_EJECT);
  int panel = InstrumentPanel();
  ASSERT_NE(panel, 0);
  EXPECT_TRUE(tk::IsPanelVisible(panel));
  // A tooltip that sends the operator to "Menu > Command" names a command the menus hold.
  std::vector<std::string> commands;
  for (const tk::MenuItemDef& item : tk::GetMenuItems(gWindow.menuBar))
    commands.push_back(item.label);
  for (int id : tk::ControlIds(panel)) {
    const std::string& help = tk::GetControlDef(panel, id).help;
    for (std::size_t at = help.find(" > "); at != std::string::npos;
         at = help.find(" > ", at + 3)) {
      // The command runs from behind " > " to the next closing bracket, full stop or comma: "(File
      // > Open Waveform)" would give "Open Waveform". With none of these present, end is npos and
      // substr simply takes the rest of the text.
      const std::size_t end = help.find_first_of(").,", at + 3);
      const std::string command = help.substr(at + 3, end - at - 3);
      EXPECT_TRUE(std::find(commands.begin(), commands.end(), command) != commands.end())
          << "\"" << command << "\" in " << help;
    }
  }
  tk::op::Enter(panel, INSTRUMENT_FULLSCALE, 10.0);
  tk::op::Enter(panel, INSTRUMENT_GAIN, 60.0);
  tk::op::Choose(panel, INSTRUMENT_DRIVE, "Single-ended");
  tk::op::Choose(panel, INSTRUMENT_CRITERION, "Final radius");
  tk::op::Enter(panel, INSTRUMENT_KEEP, 0.2);
  // The unit after the number makes the text invalid. The dialog must then stay open with one
  // message and draw no map, so that the entry can be corrected in place.
  tk::op::EnterText(panel, INSTRUMENT_IONS, "1000 m/z");  // not a list of numbers
  tk::op::Click(panel, INSTRUMENT_OK);
  EXPECT_TRUE(tk::IsPanelVisible(panel));
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_TRUE(popups.multiGraphs().empty());
  popups.ClearRecords();
  tk::op::EnterText(panel, INSTRUMENT_IONS, "999.5, 1000");
  tk::op::Click(panel, INSTRUMENT_OK);
  ASSERT_FALSE(popups.multiGraphs().empty());
  const tk::GraphPopupContent& shown = popups.multiGraphs().back().content;
  EXPECT_EQ(popups.multiGraphs().back().title, "Ejection Map");
  EXPECT_GE(shown.curves.size(), 5u);

  const ToolRun r = Tool({"eject", Path("win.swf"), "--full-scale-vpp", "10", "--gain", "60",
                          "--drive", "single-ended", "--criterion", "final", "--keep-threshold",
                          "0.2", "--ions", "999.5,1000"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::istringstream out(r.out);
  std::vector<std::string> printed;
  for (std::string line; std::getline(out, line);) printed.push_back(line);
  ASSERT_GT(printed.size(), 2u);
  // The window's graph has no counterpart for these lines. The size asserted just before keeps the
  // erase within the vector.
  printed.erase(printed.begin(), printed.begin() + 3);  // the file, generator and design lines
  EXPECT_EQ(shown.lines, printed);
  EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                          [](const std::string& l) { return l.rfind("Ion m/z ", 0) == 0; }),
            2);
  // K is 10 V x 60 / 2 = 300 V, which shows that the drive choice reached the calculation.
  EXPECT_NE(r.out.find("K 300.0000 V p-p plate to plate (single-ended: V x G / 2)"),
            std::string::npos)
      << r.out;

  // Saved again, the waveform's design file records the map's command, which prints the same.
  popups.SaveFile(Path("mapped.swf"));
  Menu(MENU_FILE_SAVESW);
  std::string error;
  const auto mapped = synth::ParseDesignFile(Slurp(Path("mapped.swf.design")), &error);
  ASSERT_TRUE(mapped) << error;
  // The recorded command is split as a shell line would be: word 0 is the program, word 1 is eject
  // and word 2 is the file. The size check comes before the indexing because a short or empty
  // record would leave nothing to read there.
  const auto words = synth::SplitCommandLine(mapped->eject);
  ASSERT_TRUE(words && words->size() > 3) << mapped->eject;
  EXPECT_EQ((*words)[2], "mapped.swf");
  std::vector<std::string> args(words->begin() + 1, words->end());
  // The record names the file without its directory, so the full path is put in its place.
  // Dropping the program name has shifted the file from index 2 to index 1.
  args[1] = Path("mapped.swf");
  const ToolRun again = Tool(args);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find(printed[5]), std::string::npos) << again.out;  // the first range
  for (std::size_t i = 3; i < printed.size(); ++i)  // all but the instrument's amplitude note
    EXPECT_NE(again.out.find(printed[i] + "\n"), std::string::npos) << printed[i];
  // A new waveform has no map of its own until one is made.
  design("fresh.swf");
  const auto fresh = synth::ParseDesignFile(Slurp(Path("fresh.swf.design")), &error);
  ASSERT_TRUE(fresh) << error;
  // The earlier map belonged to the previous waveform, and its command must not be carried into
  // the record of this one.
  EXPECT_EQ(fresh->eject, "");

  // The dialog shows the values of the last run when it comes back, also after a restart.
  tk::DiscardPanel(panel);
  Menu(MENU_GRAPH_EJECT);
  // The old handle went with the discarded panel, so the dialog is looked up again before its
  // values are read.
  panel = InstrumentPanel();
  ASSERT_NE(panel, 0);
  double gain = 0.0, keep = 0.0;
  tk::GetCtrlVal(panel, INSTRUMENT_GAIN, &gain);
  tk::GetCtrlVal(panel, INSTRUMENT_KEEP, &keep);
  // Exact comparison is intended: what was entered must come back as the same double, including
  // 0.2, which has no exact binary form.
  EXPECT_EQ(gain, 60.0);
  EXPECT_EQ(keep, 0.2);
  EXPECT_EQ(tk::ShownText(panel, INSTRUMENT_FIELD).substr(0, 5), "9.396");
  // Export CSV writes what swiftgen eject --csv writes for the saved file, the dialog staying up.
  popups.SaveFile(Path("window.csv"));
  tk::op::Click(panel, INSTRUMENT_CSV);
  EXPECT_TRUE(tk::IsPanelVisible(panel));
  // fresh.swf is the saved form of the waveform now in the window. The options repeat the
  // remembered settings of the dialog, since the export was clicked without entering anything
  // again.
  ASSERT_EQ(Tool({"eject", Path("fresh.swf"), "--full-scale-vpp", "10", "--gain", "60", "--drive",
                  "single-ended", "--criterion", "final", "--keep-threshold", "0.2", "--ions",
                  "999.5,1000", "--csv", Path("tool.csv")})
                .exitCode,
            0);
  const std::string windowCsv = Slurp(Path("window.csv")), toolCsv = Slurp(Path("tool.csv"));
  // Compared as a plain condition so that a failure reports the two sizes and does not print both
  // files in full.
  EXPECT_TRUE(windowCsv == toolCsv) << windowCsv.size() << " bytes against " << toolCsv.size();
  EXPECT_EQ(windowCsv.rfind("mz,frequency_khz,final_radius_cm,peak_radius_cm,status\n999.5,", 0),
            0u);
  EXPECT_TRUE(popups.messages().empty());
  tk::op::Click(panel, INSTRUMENT_CANCEL);
  EXPECT_FALSE(tk::IsPanelVisible(panel));

  // Set/Reset takes the waveform away, and the command with it.
  Menu(MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  EXPECT_TRUE(MenuDimmed(MENU_GRAPH_EJECT));
}

// Every code a generator plays stands for a sample that Save Swift codes back to it.
TEST(OpenWaveform, EveryCodeComesBackAsItself) {
  // The counter is an int because an int16_t could not step past 32767 to end the loop. The range
  // is symmetric: -32768 is left out, as dividing it by 32767 would fall below -1.
  for (int c = -32767; c <= 32767; ++c)
    ASSERT_EQ(synth::CodeNISample(SampleOfNICode(static_cast<int16_t>(c))), c);
  // Covers the 4096 unsigned codes from 0 to 4095, which the decoding maps onto -1 to 1.
  for (int c = 0; c <= 4095; ++c)
    ASSERT_EQ(synth::CodeTekSample(SampleOfTekCode(static_cast<uint16_t>(c))), c);
}

// File, Open Waveform takes a .swf as the waveform in force, for either generator: the excitation
// profile and the ejection map are offered for it (the map gives the lines swiftgen eject prints
// for the file), the design commands are not. A file that is no waveform is refused and changes
// nothing.
TEST_F(CliTest, OpenWaveformOffersTheProfileAndTheEjectionMapForAFile) {
  const struct {
    std::vector<std::string> design;
    bool tektronix;
  } files[] = {
      {{"design", "--points", "64K", "--bandwidth", "1000", "--notch-freq", "72:721",
        "--notch-freq", "143:146:0", "--smooth", "3", "--no-design", "-o", Path("ni.swf")},
       false},
      {{"design", "--generator", "tek", "--points", "16K", "--bandwidth", "2500", "--notch-freq",
        "100:1000", "--notch-freq", "300:310:0", "--no-design", "-o", Path("tek.swf")},
       true},
  };
  for (const auto& f : files) {
    // Relies on the output path being the last word of the command, so a new entry in the table
    // has to keep -o at the end.
    const std::string file = f.design.back();
    SCOPED_TRACE(file);
    const ToolRun made = Tool(f.design);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    popups.ClearRecords();
    popups.OpenFile(file);
    Menu(MENU_FILE_OPENWAVEFORM);
    EXPECT_TRUE(popups.messages().empty()) << popups.messages().front().text;
    EXPECT_EQ(ws().generator == core::Generator::kTektronix, f.tektronix);
    EXPECT_FALSE(MenuDimmed(MENU_GRAPH_PROFILE));
    EXPECT_FALSE(MenuDimmed(MENU_GRAPH_EJECT));
    for (int item : {MENU_SPEC_PROCESS, MENU_SPEC_NOTCHFREQ, MENU_SPEC_SMOOTH})
      EXPECT_TRUE(MenuDimmed(item)) << item;

    Menu(MENU_GRAPH_EJECT);
    const int panel = InstrumentPanel();
    ASSERT_NE(panel, 0);
    tk::op::Enter(panel, INSTRUMENT_AMPLITUDE, 200.0);
    tk::op::EnterText(panel, INSTRUMENT_IONS, "1000");
    tk::op::Click(panel, INSTRUMENT_OK);
    // Here a failure may come without a message, for instance when two graphs were drawn, so the
    // list is tested before front() is used.
    ASSERT_EQ(popups.multiGraphs().size(), 1u)
        << (popups.messages().empty() ? "" : popups.messages().front().text);
    const ToolRun r = Tool({"eject", file, "--amplitude-vpp", "200", "--ions", "1000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream out(r.out);
    std::vector<std::string> printed;
    for (std::string line; std::getline(out, line);) printed.push_back(line);
    ASSERT_GT(printed.size(), 3u);
    printed.erase(printed.begin(), printed.begin() + 3);  // the file, generator and design lines
    EXPECT_EQ(popups.multiGraphs().back().content.lines, printed);
    popups.ClearRecords();
    Menu(MENU_GRAPH_PROFILE);
    EXPECT_TRUE(popups.messages().empty()) << popups.messages().front().text;
    ASSERT_EQ(popups.multiGraphs().size(), 1u);
    EXPECT_EQ(popups.multiGraphs().back().title, "Excitation Profile");
  }

  // Not a waveform: refused, the waveform in force kept.
  const int points = ws().numPoints;
  // The stream closes at the end of the statement, so the text is on disk before the window opens
  // the file.
  std::ofstream(Path("not.swf"), std::ios::binary) << "not a waveform\n";
  popups.ClearRecords();
  popups.OpenFile(Path("not.swf"));
  Menu(MENU_FILE_OPENWAVEFORM);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_NE(popups.messages().front().text.find("not.swf"), std::string::npos);
  // The refused file must not have touched the design state: the point count is still that of the
  // Tektronix file opened last, 16384.
  EXPECT_EQ(ws().numPoints, points);
  EXPECT_FALSE(MenuDimmed(MENU_GRAPH_EJECT));
}

// The Instrument dialog refuses a cell radius beyond the plates with the command's words, its
// field named where the command names its option, and stays up; a radius at the plates or left
// at 0 (half the spacing) maps.
TEST_F(CliTest, InstrumentDialogRefusesACellRadiusBeyondThePlates) {
  SetUpNI("8K", "1 MHz");
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  Menu(MENU_SPEC_NOTCHFREQ);
  tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_AMP, 100.0);
  tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, 72.0);
  tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, 721.0);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
  ProcessAndSave(Path("plates.swf"));
  const std::string option = "--cell-radius-cm ";
  const struct {
    double spacingCm, radiusCm;
    // The cases close in on the limit. Half of 3.0 is 1.5, so 1.5000001 is refused and 1.5 itself
    // is accepted, while 0 stands for half the spacing and maps.
    bool refused;
  } cases[] = {{5.08, 2.6, true}, {3.0, 1.5000001, true}, {3.0, 1.5, false}, {5.08, 0.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.spacingCm) + " cm, radius " + std::to_string(c.radiusCm));
    popups.ClearRecords();
    Menu(MENU_GRAPH_EJECT);
    const int panel = InstrumentPanel();
    ASSERT_NE(panel, 0);
    tk::op::Enter(panel, INSTRUMENT_AMPLITUDE, 100.0);
    tk::op::Enter(panel, INSTRUMENT_SPACING, c.spacingCm);
    tk::op::Enter(panel, INSTRUMENT_RADIUS, c.radiusCm);
    tk::op::Click(panel, INSTRUMENT_OK);
    if (!c.refused) {
      EXPECT_TRUE(popups.messages().empty()) << popups.messages().front().text;
      EXPECT_EQ(popups.multiGraphs().size(), 1u);
      EXPECT_FALSE(tk::IsPanelVisible(panel));
      continue;
    }
    EXPECT_TRUE(tk::IsPanelVisible(panel));
    EXPECT_TRUE(popups.multiGraphs().empty());
    ASSERT_EQ(popups.messages().size(), 1u);
    char typed[32];
    // Seventeen significant digits carry a double through text unchanged. std::to_string would
    // print 1.5000001 with six decimals as 1.500000, which equals the limit, and the tool would
    // accept it.
    std::snprintf(typed, sizeof typed, "%.17g", c.radiusCm);
    const ToolRun r = Tool({"eject", Path("plates.swf"), "--amplitude-vpp", "100", "--spacing-cm",
                            std::to_string(c.spacingCm), "--cell-radius-cm", typed});
    EXPECT_EQ(r.exitCode, 2);
    const std::size_t at = r.err.find(option);
    ASSERT_NE(at, std::string::npos) << r.err;
    // Takes what follows the option name up to the end of the line, such as "2.6 is above half the
    // electrode spacing (5.08 cm)". The dialog must show the same words behind its own field name,
    // with a full stop added.
    const std::string said =
        r.err.substr(at + option.size(), r.err.find('\n', at) - at - option.size());
    EXPECT_EQ(popups.messages().front().text, "Cell radius (cm) " + said + ".");
    // A refusal leaves the dialog open, so it is closed here and the next case starts by opening
    // it from the menu.
    tk::op::Click(panel, INSTRUMENT_CANCEL);
  }
}
