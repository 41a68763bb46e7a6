// What the installed files say about the command line: the manual page and the bash completion
// name every option of every command, the completion offers the values and files each option
// takes, and every option it offers is one swiftgen accepts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "run_tool.h"

namespace {

namespace fs = std::filesystem;

// Both packaged files are found below this directory, which comes in as a macro: the tests read
// man/swiftgen.1 and source completion/swiftgen, so moving either one breaks them.
const fs::path kPackaging = SWIFT_PACKAGING_DIR;

// Sorting makes comparisons independent of the order of the output. Dropping empty lines matters
// to Complete: printf with an empty COMPREPLY still prints one newline, which must come back as an
// empty list and not as one empty word.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

class PackagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a modifiable string; dir_ is
    // set only once the directory exists.
    std::string pattern = (fs::temp_directory_path() / "swift-packaging-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  ToolRun Swiftgen(const std::vector<std::string>& args) {
    return RunTool(SWIFTGEN_PATH, args, dir_);
  }

  // The completion's answer, sorted, for the words typed so far (the last one being completed),
  // in a directory holding `files`.
  std::vector<std::string> Complete(const std::vector<std::string>& words,
                                    const std::vector<std::string>& files = {}) {
    // The directory is emptied on each call, so files laid out for an earlier case cannot show up
    // among the answers of the next one. It is kept apart from dir_ itself for the same reason.
    const fs::path cwd = dir_ / "cwd";
    fs::remove_all(cwd);
    fs::create_directories(cwd);
    for (const std::string& f : files) {
      // A trailing slash asks for a directory, as in "sub/"; other names become small files.
      if (f.back() == '/')
        fs::create_directories(cwd / f);
      else
        std::ofstream(cwd / f) << "x";
    }
    // The words travel as positional parameters and are never pasted into the script, so they need
    // no escaping. $1 is the directory, $2 the completion file, and the words start at $3:
    // {"swiftgen", "ha"} gives COMP_WORDS=( "${3}" "${4}" ) and COMP_CWORD=1. The quotes keep an
    // empty last word as an element of its own.
    std::string script = "cd \"$1\" && source \"$2\" && COMP_WORDS=(";
    for (size_t i = 0; i < words.size(); ++i) script += " \"${" + std::to_string(i + 3) + "}\"";
    // The cursor stands on the last word, so words must hold at least one. The && chain turns a
    // failed cd, source or _swiftgen into a non-zero exit, which is checked below.
    script += " ) && COMP_CWORD=" + std::to_string(words.size() - 1) +
              " && _swiftgen && printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::vector<std::string> args = {"-c", script, "bash", cwd.string(),
                                     (kPackaging / "completion" / "swiftgen").string()};
    args.insert(args.end(), words.begin(), words.end());
    const ToolRun r = RunTool("/bin/bash", args, dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Lines(r.out);
  }

  // The commands `swiftgen --help` lists, and the options each command's --help names.
  std::vector<std::string> Commands() {
    const ToolRun r = Swiftgen({"--help"});
    std::vector<std::string> commands;
    // A command line of the help is two spaces, a lowercase name and two more spaces. An indented
    // "--help" does not match, because the name must begin with a letter.
    const std::regex line("^  ([a-z][a-z-]+)  ");
    for (const std::string& l : Lines(r.out))
      if (std::smatch m; std::regex_search(l, m, line)) commands.push_back(m[1]);
    return commands;
  }
  std::set<std::string> HelpOptions(const std::string& command) {
    const ToolRun r = Swiftgen({command, "--help"});
    std::set<std::string> options;
    // An option counts only at the start of the text or after a space, bracket, parenthesis or
    // bar, so "[--points" yields "--points". The second group leaves that leading character out.
    const std::regex option("(^|[\\s\\[(|])(--[a-z][a-z-]*|-o)\\b");
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), option), end; it != end; ++it)
      options.insert((*it)[2]);
    return options;
  }

  fs::path dir_;
};

TEST_F(PackagingTest, ManualPageAndCompletionNameEveryCommandAndOption) {
  std::ifstream in(kPackaging / "man" / "swiftgen.1");
  std::ostringstream page;
  page << in.rdbuf();
  const std::vector<std::string> commands = Commands();
  // Without this floor, a help text that no longer matches the pattern would give an empty list
  // and the loop below would check nothing.
  ASSERT_GE(commands.size(), 6u);
  EXPECT_EQ(Complete({"swiftgen", ""}).size(), commands.size() + 2)
      << "commands, --help, --version";
  for (const std::string& command : commands) {
    // The page source writes a hyphen as \-, so "--notch-freq" is sought as "\-\-notch\-freq".
    auto roff = [](std::string s) { return std::regex_replace(s, std::regex("-"), "\\-"); };
    EXPECT_NE(page.str().find(".SS \"" + roff(command)), std::string::npos) << command;
    const std::vector<std::string> completed = Complete({"swiftgen", command, "-"});
    // The usage line proves that this is the command's own help before options are drawn from it;
    // an empty set of options would pass unnoticed.
    ASSERT_NE(Swiftgen({command, "--help"}).out.find("usage: swiftgen " + command),
              std::string::npos)
        << command;
    const std::set<std::string> options = HelpOptions(command);
    for (const std::string& option : options) {
      EXPECT_NE(page.str().find(roff(option)), std::string::npos) << command << " " << option;
      EXPECT_TRUE(std::count(completed.begin(), completed.end(), option))
          << command << " " << option;
    }
  }
}

// An option the completion offers and swiftgen does not know would send a user into exit 2.
TEST_F(PackagingTest, EveryCompletedOptionIsAccepted) {
  for (const std::string& command : Commands()) {
    for (const std::string& option : Complete({"swiftgen", command, "-"})) {
      if (option == "--help") continue;
      // The option is given without a value or the command's other arguments, so the run may well
      // fail. Only the "unknown option" message counts, not the exit code.
      const ToolRun r = Swiftgen({command, option});
      EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << command << " " << option;
    }
  }
}

TEST_F(PackagingTest, CompletionOffersTheValuesAndFilesOfEachOption) {
  using Words = std::vector<std::string>;
  // The last of words is the one being completed, "" when nothing of it is typed yet; an empty
  // expected means that nothing may be offered.
  struct Case {
    Words words;
    Words expected;
  };
  // One file of each kind shows which extension an option filters by: convert must offer b.dat and
  // none of the others. The directory stays on offer beside them, so that a path can be continued
  // into it.
  const Words files = {"a.swf", "b.dat", "c.pks", "d.txt", "e.csv", "sub/"};
  // Expected answers stand in byte order, as Complete sorts them: "128K", "16K", "1K", "1M".
  // Earlier words can narrow an answer: "6" gives 64K and 64M, but only 64K after --generator tek.
  const Case cases[] = {
      {{"swiftgen", "ha"}, {"hadamard-set"}},
      {{"swiftgen", "design", "--generator", ""}, {"ni", "tek"}},
      {{"swiftgen", "convert", "x.dat", "--awg", "t"}, {"tek"}},
      {{"swiftgen", "design", "--mode", ""}, {"freq", "mz"}},
      {{"swiftgen", "batch-notch", "--sweep", ""}, {"down", "up"}},
      {{"swiftgen", "swim-set", "--shape", "s"}, {"sine", "sine-square", "square"}},
      {{"swiftgen", "design", "--points", "6"}, {"64K", "64M"}},
      {{"swiftgen", "design", "--generator", "tek", "--points", "6"}, {"64K"}},
      {{"swiftgen", "design", "--generator", "tek", "--points", "1"}, {"128K", "16K", "1K", "1M"}},
      {{"swiftgen", "design", "--bandwidth", "2"}, {"2500", "25000"}},
      {{"swiftgen", "design", "--generator", "tek", "--bandwidth", ""}, {}},
      {{"swiftgen", "design", "--smooth", ""}, {}},
      {{"swiftgen", "swim-set", "--smooth", "--q"}, {"--quiet"}},
      {{"swiftgen", "design", "--no-"}, {"--no-design"}},
      {{"swiftgen", "batch-notch", "--no-"}, {"--no-design", "--no-smooth"}},
      {{"swiftgen", "design", "-o", ""}, {"a.swf", "sub/"}},
      {{"swiftgen", "convert", ""}, {"b.dat", "sub/"}},
      {{"swiftgen", "info", ""}, {"a.swf", "sub/"}},
      {{"swiftgen", "info", "a.swf", "--csv", ""}, {"e.csv", "sub/"}},
      {{"swiftgen", "design", "--pks", ""}, {"c.pks", "sub/"}},
      {{"swiftgen", "design", "--notch-file", ""}, {"d.txt", "sub/"}},
      {{"swiftgen", "batch-notch", "--dir", ""}, {"sub/"}},
      {{"swiftgen", "eject", ""}, {"a.swf", "sub/"}},
      {{"swiftgen", "eject", "a.swf", "--cell", "c"},
       {"closed-cylinder", "closed-cylinder-2d", "cube", "custom"}},
      {{"swiftgen", "eject", "a.swf", "--criterion", ""}, {"final", "peak"}},
      {{"swiftgen", "eject", "a.swf", "--drive", ""}, {"push-pull", "single-ended"}},
      {{"swiftgen", "eject", "a.swf", "--pks", ""}, {"c.pks", "sub/"}},
      {{"swiftgen", "eject", "a.swf", "--keep", ""}, {}},
      {{"swiftgen", "unknown", "-"}, {}},
  };
  for (const Case& c : cases) {
    std::string typed;
    for (const std::string& w : c.words) typed += w + " ";
    EXPECT_EQ(Complete(c.words, files), c.expected) << typed;
  }
}

}  // namespace
