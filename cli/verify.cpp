// swiftgen verify: FILE.swf against what the command in FILE.swf.design writes.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "commands.h"
#include "core/sha256.h"
#include "session.h"
#include "synth/design_file.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

// The length of the five header lines, each ended by a line feed; npos when there are fewer.
std::size_t HeaderLength(const std::string& bytes) {
  std::size_t at = 0;
  for (int line = 0; line < 5; ++line) {
    at = bytes.find('\n', at);
    if (at == std::string::npos) return std::string::npos;
    ++at;
  }
  return at;
}

std::string HeaderLine(const std::string& bytes, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) start = bytes.find('\n', start) + 1;
  return bytes.substr(start, bytes.find('\n', start) - start);
}

// Where two waveform files differ, in the words of the file: a header line, the sample count,
// or the first sample whose code differs. Empty when they are the same.
std::string FirstDifference(const std::string& file, const std::string& made) {
  if (file == made) return {};
  const std::size_t fileHeader = HeaderLength(file);
  const std::size_t madeHeader = HeaderLength(made);
  if (fileHeader == std::string::npos || madeHeader == std::string::npos)
    return "the file has no complete header of five lines";
  for (int line = 0; line < 5; ++line) {
    const std::string a = HeaderLine(file, line), b = HeaderLine(made, line);
    if (a != b)
      return "header line " + std::to_string(line + 1) + ": the file has \"" + a +
             "\", the command writes \"" + b + "\"";
  }
  const std::size_t fileSamples = (file.size() - fileHeader) / 2;
  const std::size_t madeSamples = (made.size() - madeHeader) / 2;
  const std::size_t common = std::min(fileSamples, madeSamples);
  for (std::size_t i = 0; i < common; ++i) {
    auto code = [&](const std::string& bytes, std::size_t header) {
      const auto lo = static_cast<unsigned char>(bytes[header + 2 * i]);
      const auto hi = static_cast<unsigned char>(bytes[header + 2 * i + 1]);
      return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
    };
    const int a = code(file, fileHeader), b = code(made, madeHeader);
    if (a != b)
      return "first differing sample " + std::to_string(i) + ": the file has code " +
             std::to_string(a) + ", the command writes " + std::to_string(b);
  }
  if (fileSamples != madeSamples)
    return "the file holds " + std::to_string(fileSamples) + " samples, the command writes " +
           std::to_string(madeSamples);
  return "the files differ after the last whole sample";
}

// Runs this program with the words (without the leading "swiftgen"); its output goes to `log`.
int RunSelf(const std::vector<std::string>& words, const fs::path& log) {
  std::vector<char*> argv;
  std::string name = "swiftgen";
  argv.push_back(name.data());
  std::vector<std::string> copy = words;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0)
    throw OperationError(std::string("cannot run the command: ") + std::strerror(errno));
  if (child == 0) {
    std::FILE* out = std::fopen(log.c_str(), "wb");
    if (out != nullptr) {
      dup2(fileno(out), STDOUT_FILENO);
      dup2(fileno(out), STDERR_FILENO);
    }
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The command's words with its output sent into `dir`; the files it will write there are
// compared with those of the same names beside the verified file.
std::vector<std::string> Redirected(std::vector<std::string> words, const fs::path& dir) {
  const std::string& command = words[0];
  bool series = command == "batch-notch" || command == "swim-set" || command == "hadamard-set";
  bool out = false;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "--dir") {
      words[i + 1] = dir.string();
      out = true;
    } else if (words[i] == "-o") {
      words[i + 1] = (dir / fs::path(words[i + 1]).filename()).string();
      out = true;
    }
  }
  if (!out) throw UsageError("the command in the design file names no output");
  words.push_back("--no-design");
  if (series) words.push_back("--quiet");
  return words;
}

}  // namespace

void RunVerify(const Arguments& a) {
  if (a.positional.size() != 1) throw UsageError("verify takes one file: verify FILE.swf");
  const fs::path file = a.positional[0];
  const fs::path designPath = synth::DesignFilePath(file.string());
  std::error_code ec;
  if (!fs::is_regular_file(designPath, ec))
    throw OperationError("no design file " + designPath.string());
  const std::optional<std::string> text = ReadWhole(designPath);
  if (!text) throw OperationError("cannot read " + designPath.string());
  std::string why;
  const std::optional<synth::DesignFile> design = synth::ParseDesignFile(*text, &why);
  if (!design) throw UsageError(designPath.string() + " is malformed: " + why);
  if (design->command.empty())
    throw OperationError(designPath.string() + " names no command: " + design->noCommand);
  std::optional<std::vector<std::string>> words = synth::SplitCommandLine(design->command);
  static const std::set<std::string> commands = {"design", "batch-notch", "swim-set",
                                                 "hadamard-set", "convert"};
  if (!words || words->size() < 2 || (*words)[0] != "swiftgen" || !commands.count((*words)[1]))
    throw UsageError(designPath.string() + " is malformed: its command is not a swiftgen " +
                     "design, series or conversion");
  words->erase(words->begin());
  if (!design->dataFile.empty()) {
    const std::optional<std::string> sha = core::FileSha256Hex(design->dataFile, &why);
    if (!sha) throw OperationError("the data file " + design->dataFile + ": " + why);
    if (*sha != design->dataSha256)
      throw OperationError("the data file " + design->dataFile +
                           " is not the one the design file records (SHA-256 " + *sha +
                           " instead of " + design->dataSha256 + ")");
  }

  const TemporaryDirectory temp("swiftgen-verify");
  const fs::path log = fs::path(temp.path) / "command.log";
  const fs::path made = fs::path(temp.path) / "made";
  fs::create_directory(made);
  const int status = RunSelf(Redirected(*words, made), log);
  if (status != 0)
    throw OperationError("the design command failed (exit " + std::to_string(status) +
                         "): " + ReadWhole(log).value_or(""));

  const std::optional<std::string> bytes = ReadWhole(file);
  if (!bytes) throw OperationError("cannot read " + file.string());
  std::string difference;
  bool named = false;
  std::vector<fs::path> members;
  for (const fs::directory_entry& entry : fs::directory_iterator(made)) members.push_back(entry);
  std::sort(members.begin(), members.end());
  for (const fs::path& member : members) {
    const fs::path beside = file.parent_path() / member.filename();
    const bool isFile = member.filename() == file.filename();
    named = named || isFile;
    const std::optional<std::string> mine = isFile ? bytes : ReadWhole(beside);
    const std::optional<std::string> theirs = ReadWhole(member);
    if (!mine) {
      difference = beside.string() + " is missing";
    } else if (theirs) {
      const std::string d = FirstDifference(*mine, *theirs);
      if (!d.empty()) difference = beside.string() + ": " + d;
    }
    if (!difference.empty()) break;
  }
  if (difference.empty() && !named)
    difference = "the command writes no file named " + file.filename().string();
  if (difference.empty() && core::Sha256Hex(*bytes) != design->sha256)
    difference = "the file's SHA-256 is not the one its design file records";
  if (!difference.empty()) throw OperationError(difference);
  std::printf("%s: the same bytes as its design command writes\n", file.string().c_str());
}

}  // namespace cli
