// The `.design` file's command, run through swiftgen as a user would, writes the very bytes the
// window wrote, for a table of designs made through the window's handlers; `swiftgen verify`
// passes on such a file and names the first differing sample when one code is changed.
#include <filesystem>
#include <fstream>

#include "app_fixture.h"
#include "ui/window_handles.h"
#include "core/sha256.h"
#include "run_tool.h"
#include "synth/design_file.h"
#include "window_designs.h"

namespace {

namespace fs = std::filesystem;

class DesignFileCliTest : public AppTest {
 protected:
  // The design made in the window and saved as `swf`; no step may raise a message.
  void MakeAndSave(const window_designs::Design& d, const fs::path& swf) {
    StartHeadlessApplication(&popups);
    for (const window_designs::Step& step : d.steps) step.run(popups, swf.parent_path());
    popups.SaveFile(swf.string());
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
    EXPECT_TRUE(popups.messages().empty())
        << d.name << ": " << (popups.messages().empty() ? "" : popups.messages()[0].text);
  }

  ToolRun Tool(const std::vector<std::string>& args) {
    return RunTool(SWIFTGEN_PATH, args, TempDir());
  }

  synth::DesignFile DesignOf(const fs::path& swf) {
    std::string error;
    std::optional<synth::DesignFile> f =
        synth::ParseDesignFile(Slurp(synth::DesignFilePath(swf.string())), &error);
    EXPECT_TRUE(f) << error;
    return f.value_or(synth::DesignFile{});
  }
};

TEST_F(DesignFileCliTest, TheRecordedCommandWritesTheSameBytes) {
  const std::vector<window_designs::Design> designs = window_designs::Designs();
  for (std::size_t i = 0; i < designs.size(); ++i) {
    const window_designs::Design& d = designs[i];
    const fs::path dir = TempDir() / ("window " + std::to_string(i));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path swf = dir / "made in the window.swf";
    MakeAndSave(d, swf);
    const synth::DesignFile f = DesignOf(swf);
    std::optional<std::vector<std::string>> words = synth::SplitCommandLine(f.command);
    ASSERT_TRUE(words && words->size() > 2 && (*words)[0] == "swiftgen") << d.name << f.command;
    ASSERT_EQ(words->back(), "made in the window.swf") << d.name;
    const fs::path again = TempDir() / "again.swf";
    words->back() = again.string();
    words->erase(words->begin());
    const ToolRun run = Tool(*words);
    ASSERT_EQ(run.exitCode, 0) << d.name << ": " << run.err << "\n" << f.command;
    EXPECT_TRUE(SameBytes(Slurp(again), Slurp(swf))) << d.name << "\n" << f.command;
    // The command line's own .design names the same command.
    EXPECT_EQ(synth::SplitCommandLine(DesignOf(again).command)
                  .value_or(std::vector<std::string>{})
                  .size(),
              words->size() + 1)
        << d.name;
    fs::remove(again);
  }
}

// Save Swift after what ends the design (a conversion, a batch notch series) writes the waveform
// the workspace holds then, and its design file names the command that writes it again; a series
// that makes no member leaves the design and its log as they were.
TEST_F(DesignFileCliTest, SaveSwiftAfterAConversionOrASeriesNamesTheCommandOfItsWaveform) {
  using namespace window_designs;
  struct Case {
    Design run;
    const char* expectedCommand;  // the command's first words
    const char* firstMember;      // of a series, verified too; "" for none
  };
  // Save Swift is offered after them when a synthesis before them offered it.
  const Step setUp = window_designs::SetUp(false, "8K", "10 MHz", false);
  const Step notch = Notch(false, 100, 900, 30);
  const Step process = Process(false, false, 99);
  const Case cases[] = {
      {{"a conversion for NI", {setUp, notch, process, Convert(false)}}, "swiftgen convert", ""},
      {{"a conversion for Tektronix", {setUp, notch, process, Convert(true)}},
       "swiftgen convert",
       ""},
      {{"a batch notch series", {setUp, notch, process, BatchNotch(200, 201, 0.5, "8K")}},
       "swiftgen batch-notch --init 200.5 --final 200.75 ",
       "batch/Mass 200.0000 Width0.5000.swf"},
      {{"a Tektronix batch notch series",
        {setUp, notch, process, BatchNotch(300, 300.25, 0.25, "8192", true)}},
       "swiftgen batch-notch --init 300 --final 300.125 --step 0.25 --width 0.5 --eject 10 "
       "--generator tek",
       "batch/Mass 300.0000 Width0.5000.swf"},
      {{"a batch notch series stopped by Cancel after two files",
        {setUp, notch, process, BatchNotch(200, 203, 0.5, "8K", false, 2)}},
       "swiftgen batch-notch --init 200.5 --final 200.75 ",
       "batch/Mass 200.0000 Width0.5000.swf"},
      {{"a batch cancelled before its first file, then the design synthesized",
        {setUp, notch, BatchNotch(200, 201, 0.5, "8K", false, 0), process}},
       "swiftgen design ",
       ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const fs::path dir = TempDir() / ("ended " + std::to_string(i));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path swf = dir / "saved after.swf";
    MakeAndSave(c.run, swf);
    const synth::DesignFile f = DesignOf(swf);
    EXPECT_EQ(f.command.rfind(c.expectedCommand, 0), 0u) << c.run.name << ": " << f.command;
    // Copy Design as Command gives the same command, for its own output name.
    ASSERT_TRUE(tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_GRAPH_COPYDESIGN)) << c.run.name;
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_COPYDESIGN);
    std::vector<std::string> words =
        synth::SplitCommandLine(f.command).value_or(std::vector<std::string>{""});
    words.back() = "design.swf";
    EXPECT_EQ(tk::GetClipboardText(), synth::CommandLine(words)) << c.run.name;
    ToolRun run = Tool({"verify", swf.string()});
    EXPECT_EQ(run.exitCode, 0) << c.run.name << ": " << run.err << "\n" << f.command;
    if (*c.firstMember == '\0') continue;
    run = Tool({"verify", (dir / c.firstMember).string()});
    EXPECT_EQ(run.exitCode, 0) << c.run.name << ": " << run.err << "\n"
                               << DesignOf(dir / c.firstMember).command;
  }
}

TEST_F(DesignFileCliTest, VerifyPassesOnTheFileAndNamesTheFirstChangedSample) {
  const fs::path swf = TempDir() / "notch.swf";
  MakeAndSave(window_designs::Designs()[1], swf);
  ToolRun run = Tool({"verify", swf.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("the same bytes"), std::string::npos);

  // One code changed: sample 1000 of the file. Its design file describes other bytes, which is
  // said before any command runs.
  std::string bytes = Slurp(swf);
  const std::size_t header = bytes.find("Data:\n") + 6;
  bytes[header + 2 * 1000] ^= 1;
  std::ofstream(swf, std::ios::binary) << bytes;
  const std::string recorded = DesignOf(swf).sha256;
  run = Tool({"verify", swf.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("the design file does not describe this waveform (it records SHA-256 " +
                         recorded),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("differing sample"), std::string::npos) << run.err;

  // A design file that records the changed bytes (as one would whose command now writes others):
  // the command runs, and the first differing sample is named.
  const fs::path design = synth::DesignFilePath(swf.string());
  std::string text = Slurp(design);
  text.replace(text.find(recorded), recorded.size(), core::Sha256Hex(bytes));
  std::ofstream(design, std::ios::binary) << text;
  run = Tool({"verify", swf.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("first differing sample 1000"), std::string::npos) << run.err;
}

TEST_F(DesignFileCliTest, VerifyRefusesMissingAndMalformedDesignFiles) {
  const fs::path swf = TempDir() / "plain.swf";
  MakeAndSave(window_designs::Designs()[0], swf);
  const std::string good = Slurp(synth::DesignFilePath(swf.string()));
  struct Case {
    const char* what;
    std::string text;  // empty: no .design file at all
    int exitCode;
    const char* message;
  };
  const std::string sha = core::Sha256Hex(Slurp(swf));
  const Case cases[] = {
      {"missing", "", 2, "no design file"},
      {"not a design file", "hello\n", 2, "malformed"},
      {"no command line", good.substr(0, good.find("Command:")), 2, "no \"Command:\" line"},
      {"a short digest", "SWIFT design file 1\nSHA-256: abc\nCommand: swiftgen design\n", 2,
       "64 hex digits"},
      {"another program",
       "SWIFT design file 1\nSHA-256: " + std::string(64, '0') + "\nCommand: rm -rf /\n", 2,
       "not a swiftgen"},
      {"no command recorded",
       "SWIFT design file 1\nSHA-256: " + sha +
           "\nCommand: none (a batch notch series replaced the design)\n",
       3, "names no command"},
      {"a command that is refused",
       "SWIFT design file 1\nSHA-256: " + sha + "\nCommand: swiftgen design --points -o x.swf\n", 2,
       "its command is refused"},
  };
  for (const Case& c : cases) {
    fs::remove(synth::DesignFilePath(swf.string()));
    if (!c.text.empty()) std::ofstream(synth::DesignFilePath(swf.string())) << c.text;
    const ToolRun run = Tool({"verify", swf.string()});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
  }
}

TEST_F(DesignFileCliTest, SeriesAndConversionsAreVerifiedFromTheirFirstFile) {
  // The window's sets, each verified from its first member: a Hadamard set; SWIM sets set up in
  // m/z mode, from the graph cursors, and in m/z mode reached by a switch with the calibration
  // typed but not confirmed; a SWIM set and a Hadamard set stopped by Cancel.
  const std::vector<window_designs::Design> designs = window_designs::Designs();
  struct Case {
    std::size_t design;
    const char* firstMember;
  };
  for (const Case& c :
       {Case{2, "had_0001.swf"}, Case{3, "swim_0001.swf"}, Case{6, "swim_0002.swf"},
        Case{8, "swim_0001.swf"}, Case{8, "had_0001.swf"}, Case{9, "swim_0001.swf"}}) {
    const fs::path dir = TempDir() / ("set " + std::to_string(c.design));
    fs::create_directories(dir);
    MakeAndSave(designs[c.design], dir / "after.swf");
    const ToolRun run = Tool({"verify", (dir / c.firstMember).string()});
    EXPECT_EQ(run.exitCode, 0) << designs[c.design].name << ": " << run.err << "\n"
                               << DesignOf(dir / c.firstMember).command;
  }
  // A batch notch series from the command line, and a change in its second member.
  const fs::path runs = TempDir() / "runs";
  ToolRun run = Tool({"batch-notch", "--init", "200", "--final", "201", "--step", "0.5", "--width",
                      "0.5", "--eject", "10", "--points", "8K", "--quiet", "--dir", runs.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const fs::path first = runs / "Mass 200.0000 Width0.5000.swf";
  run = Tool({"verify", first.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const fs::path second = runs / "Mass 200.5000 Width0.5000.swf";
  std::string bytes = Slurp(second);
  bytes[bytes.find("Data:\n") + 6 + 2 * 7] ^= 4;
  std::ofstream(second, std::ios::binary) << bytes;
  run = Tool({"verify", first.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Mass 200.5000 Width0.5000.swf: first differing sample 7"),
            std::string::npos)
      << run.err;

  // A conversion names its data file by digest: a changed data file is not the one recorded.
  const fs::path dat = TempDir() / "scan.dat";
  std::string data = "Data Points:4\nBandwidth:10000000\nData:\n";
  for (float v : {0.5f, -1.0f, 0.25f, 0.0f}) data.append(reinterpret_cast<const char*>(&v), 4);
  std::ofstream(dat, std::ios::binary) << data;
  const fs::path converted = TempDir() / "scan.swf";
  run = Tool({"convert", dat.string(), "--awg", "ni", "-o", converted.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(DesignOf(converted).dataFile, dat.string());
  run = Tool({"verify", converted.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::ofstream(dat, std::ios::binary | std::ios::app) << "x";
  run = Tool({"verify", converted.string()});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("is not the one the design file records"), std::string::npos) << run.err;
}

TEST_F(DesignFileCliTest, NoDesignWritesTheWaveformAlone) {
  const fs::path out = TempDir() / "a.swf";
  ToolRun run = Tool({"design", "--generator", "ni", "--points", "8K", "--bandwidth", "10000",
                      "--notch-freq", "1:100", "--no-design", "-o", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(out));
  EXPECT_FALSE(fs::exists(synth::DesignFilePath(out.string())));
  run = Tool({"design", "--generator", "ni", "--points", "8K", "--bandwidth", "10000",
              "--notch-freq", "1:100", "-o", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Tool({"verify", out.string()}).exitCode, 0);
}

}  // namespace
