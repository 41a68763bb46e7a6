// The README's worked examples run as they stand there and print what it says they print, so the
// README cannot drift from the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "run_tool.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadmeLines() {
  std::ifstream in(SWIFT_README_PATH);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The words of the README's command line that starts with `start`, its continuation lines
// (ending in a backslash) joined, without the program's name. File names (*.swf, *.csv) that
// name no directory are placed in `dir`.
std::vector<std::string> Command(const std::vector<std::string>& lines, const std::string& start,
                                 const fs::path& dir) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(start, 0) != 0) continue;
    std::string text;
    for (std::size_t j = i; j < lines.size(); ++j) {
      std::string line = lines[j];
      const bool continued = !line.empty() && line.back() == '\\';
      if (continued) line.pop_back();
      text += line + " ";
      if (!continued) break;
    }
    std::istringstream words(text);
    std::vector<std::string> args;
    for (std::string word; words >> word;) {
      const bool file = word.size() > 4 && (word.ends_with(".swf") || word.ends_with(".csv"));
      args.push_back(file && word.find('/') == std::string::npos ? (dir / word).string() : word);
    }
    args.erase(args.begin());  // "swiftgen"
    return args;
  }
  ADD_FAILURE() << "the README has no command starting \"" << start << "\"";
  return {};
}

// The text of the fenced block that follows the line `intro`, each line ending in "\n".
std::string BlockAfter(const std::vector<std::string>& lines, const std::string& intro) {
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != intro) ++i;
  while (i < lines.size() && lines[i].rfind("```", 0) != 0) ++i;
  std::string block;
  for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) block += lines[i] + "\n";
  EXPECT_FALSE(block.empty()) << "the README has no block after \"" << intro << "\"";
  return block;
}

// `text` with every mention of `dir` taken out, so that it reads as a run in that directory.
std::string AsIfRunIn(std::string text, const fs::path& dir) {
  const std::string prefix = dir.string() + "/";
  for (std::size_t at; (at = text.find(prefix)) != std::string::npos;)
    text.erase(at, prefix.size());
  return text;
}

class ReadmeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("readme_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  ToolRun Run(const std::vector<std::string>& args) { return RunTool(SWIFTGEN_PATH, args, dir); }
  fs::path dir;
};

TEST_F(ReadmeTest, InfoOfTheFirstExamplePrintsWhatTheReadmeShows) {
  const std::vector<std::string> lines = ReadmeLines();
  const ToolRun design = Run(Command(lines, "swiftgen design --generator ni --points 512K", dir));
  ASSERT_EQ(design.exitCode, 0) << design.err;
  const ToolRun info = Run(Command(lines, "swiftgen info notch.swf", dir));
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(AsIfRunIn(info.out, dir),
            BlockAfter(lines, "`swiftgen info notch.swf` prints, for the first example:"));
}

TEST_F(ReadmeTest, ProfileOfTheNotchedDesignPrintsWhatTheReadmeShows) {
  const std::vector<std::string> lines = ReadmeLines();
  const ToolRun design = Run(Command(
      lines, "swiftgen design --points 512K --bandwidth 10000 --notch-freq 1:100 --notch-freq",
      dir));
  ASSERT_EQ(design.exitCode, 0) << design.err;
  const ToolRun info = Run(Command(lines, "swiftgen info n2.swf --profile", dir));
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const std::string figures = BlockAfter(lines, "prints, after the file's header figures:");
  const std::string out = AsIfRunIn(info.out, dir);
  // The header figures come first, then the profile's lines as the README prints them.
  ASSERT_GE(out.size(), figures.size()) << out;
  EXPECT_EQ(out.substr(out.size() - figures.size()), figures) << out;
  EXPECT_TRUE(fs::is_regular_file(dir / "n2.csv"));
}

// Each line the README quotes from the worked isolation is a line the map prints, designed
// and adjusted, with the exit status it names.
TEST_F(ReadmeTest, EjectionMapOfTheIsolationPrintsWhatTheReadmeShows) {
  const std::vector<std::string> lines = ReadmeLines();
  for (const auto& [eject, intro, exitCode] :
       {std::tuple{"swiftgen eject iso.swf", "The map says (exit 1), among its lines:", 1},
        std::tuple{"swiftgen eject iso2.swf", "Now (exit 0):", 0}}) {
    const std::vector<std::string> args = Command(lines, eject, dir);
    ASSERT_GE(args.size(), 2u);
    // The design that wrote the file: the README's design command with that -o.
    const std::string file = fs::path(args[1]).filename().string();
    bool designed = false;
    for (std::size_t i = 0; i < lines.size() && !designed; ++i) {
      if (lines[i].rfind("swiftgen design --generator ni --points 512K --bandwidth 1000", 0) != 0)
        continue;
      if (i + 1 >= lines.size() || lines[i + 1].find("-o " + file) == std::string::npos) continue;
      const ToolRun made = Run(Command({lines.begin() + static_cast<long>(i), lines.end()},
                                       lines[i].substr(0, 30), dir));
      ASSERT_EQ(made.exitCode, 0) << made.err;
      designed = true;
    }
    ASSERT_TRUE(designed) << file;
    const ToolRun run = Run(args);
    EXPECT_EQ(run.exitCode, exitCode) << run.err;
    std::istringstream quoted(BlockAfter(lines, intro));
    for (std::string line; std::getline(quoted, line);)
      EXPECT_NE(AsIfRunIn(run.out, dir).find(line + "\n"), std::string::npos) << line << "\n"
                                                                              << run.out;
  }
}

}  // namespace
