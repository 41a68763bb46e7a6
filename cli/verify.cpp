// swiftgen verify: FILE.swf against its design file FILE.swf.design. The design file names the
// SHA-256 of the bytes it describes, checked first, and the command that writes them, run into a
// temporary directory. Exit 0: the same bytes; 1: they differ; 2: the design file is malformed or
// missing; 3: the check could not be made (the reason is said).
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>
#include <set>
#include <system_error>

#include "commands.h"
#include "core/files.h"
#include "core/sha256.h"
#include "session.h"
#include "synth/design_file_text.h"
#include "synth/swf_file.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr int kMalformed = 2;
constexpr int kCannotCheck = 3;

// The largest waveform file: 2^26 samples of two bytes and a header.
constexpr std::uint64_t kWaveformLimit = (std::uint64_t{2} << 26) + synth::kSwfHeaderLimit;

[[noreturn]] void Malformed(const std::string& why) { throw StatusError(kMalformed, why); }
[[noreturn]] void CannotCheck(const std::string& why) { throw StatusError(kCannotCheck, why); }

// The whole of a regular file of at most `limit` bytes (checked before it is read: a FIFO or a
// device is never opened for more than a look), or why not.
core::Result<std::string> ReadRegular(const fs::path& path, std::uint64_t limit) {
  core::InputFile in(path.string());
  if (!in.ok()) return in.outcome();
  if (in.size() > limit)
    return core::Outcome::Failed("it holds " + std::to_string(in.size()) +
                                 " bytes, more than the " + std::to_string(limit) + " it can hold");
  std::string bytes;
  try {
    bytes.resize(static_cast<std::size_t>(in.size()));
  } catch (const std::bad_alloc&) {
    return core::Outcome::Failed(std::generic_category().message(ENOMEM), ENOMEM);
  }
  if (!in.stream().read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    return core::Outcome::Failed("it ended before its " + std::to_string(bytes.size()) +
                                 " bytes were read");
  return bytes;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A file the command reads (a conversion's data, a notch list) must be the one recorded.
void CheckRecordedFile(const char* what, const std::string& path, const std::string& sha256) {
  const core::Result<std::string> sha = core::FileSha256Hex(path);
  if (!sha) CannotCheck("the " + std::string(what) + " " + path + ": " + sha.why());
  if (*sha != Lower(sha256))
    CannotCheck("the " + std::string(what) + " " + path +
                " is not the one the design file records (SHA-256 " + *sha + " instead of " +
                Lower(sha256) + ")");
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

// The command running for verify: ended, and waited for, when verify itself is ended by a
// signal, before the handler that removes the temporary directory runs. SIGTERM first, so that
// the command removes its own temporary files; SIGKILL when it has not ended within 2 s.
std::atomic<pid_t> gChild{0};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[3];

// The swiftgen that runs the design command: this process's own program, unless a host that is
// not swiftgen (the Python module) names one. Such a host handles the ending signals itself: the
// child is ended and the host's handler called, and the process goes on.
std::string& VerifyProgram() {
  static std::string program = "/proc/self/exe";
  return program;
}
bool gHostEnds = false;

void EndChild(pid_t child) {
  ::kill(child, SIGTERM);
  for (int tick = 0; tick < 200; ++tick) {
    const pid_t ended = ::waitpid(child, nullptr, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) return;
    struct timespec pause {
      0, 10'000'000
    };
    ::nanosleep(&pause, nullptr);
  }
  ::kill(child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

extern "C" void EndChildFirst(int signalNumber) {
  const pid_t child = gChild.load();
  if (child > 0) EndChild(child);
  for (int i = 0; i < 3; ++i) {
    if (kEndingSignals[i] != signalNumber) continue;
    const auto previous = gPrevious[i].sa_handler;
    if (previous != SIG_DFL && previous != SIG_IGN) previous(signalNumber);
  }
  if (gHostEnds) return;
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

// Runs this program with the words (without the leading "swiftgen"); what it says (standard
// output and error, through a pipe: a full temporary directory must not take the reason away)
// goes to *said, its first 64 KiB. The child is sent SIGTERM when verify dies (PR_SET_PDEATHSIG,
// also on SIGKILL) and is ended first when verify is ended by SIGINT, SIGTERM or SIGHUP.
int RunSelf(const std::vector<std::string>& words, std::string* said) {
  std::vector<std::string> copy = words;
  copy.insert(copy.begin(), "swiftgen");
  std::vector<char*> argv;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  const char* const program = VerifyProgram().c_str();
  std::fflush(nullptr);
  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0)
    CannotCheck(std::string("cannot run the command: ") + std::generic_category().message(errno));

  sigset_t ending, before;
  sigemptyset(&ending);
  for (int s : kEndingSignals) sigaddset(&ending, s);
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  struct sigaction action {};
  action.sa_handler = &EndChildFirst;
  action.sa_mask = ending;
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &action, &gPrevious[i]);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    for (int s : kEndingSignals) ::signal(s, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);  // verify ended before the line above
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(output[1], STDERR_FILENO);
    ::execv(program, argv.data());
    ::_exit(127);
  }
  const int forkError = errno;
  if (child > 0) gChild.store(child);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::close(output[1]);
  char block[4096];
  for (ssize_t got; (got = ::read(output[0], block, sizeof block)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (said->size() < (1u << 16)) said->append(block, static_cast<std::size_t>(got));
  }
  ::close(output[0]);
  int status = 0;
  if (child > 0)
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  ::sigprocmask(SIG_BLOCK, &ending, nullptr);
  gChild.store(0);
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &gPrevious[i], nullptr);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (child < 0)
    CannotCheck(std::string("cannot run the command: ") +
                std::generic_category().message(forkError));
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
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
  if (!out) Malformed("the command in the design file names no output");
  words.push_back("--no-design");
  if (series) words.push_back("--quiet");
  return words;
}

}  // namespace

synth::DesignFile ReadDesignFile(const fs::path& designPath) {
  const std::string name = designPath.string();
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) Malformed("no design file " + name);
    CannotCheck("cannot read " + name + ": " + std::generic_category().message(errno));
  }
  if (!S_ISREG(info.st_mode))
    Malformed(name + " is " + core::FileKind(info.st_mode) + ", not a design file");
  if (static_cast<std::uint64_t>(info.st_size) > synth::kDesignFileLimit)
    Malformed(name + " is malformed: it holds " + std::to_string(info.st_size) +
              " bytes, more than a design file's " + std::to_string(synth::kDesignFileLimit));
  const core::Result<std::string> text = ReadRegular(designPath, synth::kDesignFileLimit);
  if (!text) CannotCheck("cannot read " + name + ": " + text.why());
  std::string why;
  const std::optional<synth::DesignFile> design = synth::ParseDesignFile(*text, &why);
  if (!design) Malformed(name + " is malformed: " + why);
  return *design;
}

void SetVerifyHost(const std::string& swiftgen) {
  VerifyProgram() = swiftgen;
  gHostEnds = true;
}

void RunVerify(const Arguments& a) {
  if (a.positional.size() != 1) throw UsageError("verify takes one file: verify FILE.swf");
  const fs::path file = a.positional[0];
  const fs::path designPath = synth::DesignFilePath(file.string());
  // The waveform first: a regular file, else nothing is opened for more than a look.
  const core::Outcome readable = core::CheckReadable(file.string());
  if (!readable) CannotCheck("cannot read " + file.string() + ": " + readable.why());
  const synth::DesignFile design = ReadDesignFile(designPath);

  std::optional<std::vector<std::string>> words = synth::SplitCommandLine(design.command);
  static const std::set<std::string> commands = {"design", "batch-notch", "swim-set",
                                                 "hadamard-set", "convert"};
  if (!design.command.empty() &&
      (!words || words->size() < 2 || (*words)[0] != "swiftgen" || !commands.count((*words)[1])))
    Malformed(designPath.string() + " is malformed: its command is not a swiftgen design, " +
              "series or conversion");

  // Which bytes the design file describes, before anything is run: a stale or foreign design
  // file is said to be one, and the waveform is not blamed.
  const core::Result<std::string> sha = core::FileSha256Hex(file.string());
  if (!sha) CannotCheck("cannot read " + file.string() + ": " + sha.why());
  if (*sha != Lower(design.sha256))
    throw OperationError("the design file does not describe this waveform (it records SHA-256 " +
                         Lower(design.sha256) + ", " + file.string() + " has " + *sha + ")");
  if (design.command.empty())
    CannotCheck(designPath.string() + " names no command: " + design.noCommand);
  words->erase(words->begin());
  if (!design.dataFile.empty()) CheckRecordedFile("data file", design.dataFile, design.dataSha256);
  for (const synth::RecordedFile& notches : design.notchFiles)
    CheckRecordedFile("notch list file", notches.path, notches.sha256);

  std::optional<TemporaryDirectory> temp;
  try {
    temp.emplace("swiftgen-verify");
  } catch (const OperationError& e) {
    CannotCheck(e.what());
  } catch (const fs::filesystem_error& e) {
    CannotCheck("cannot make a temporary directory: " + e.code().message());
  }
  const fs::path made = fs::path(temp->path) / "made";
  std::error_code ec;
  if (!fs::create_directory(made, ec))
    CannotCheck("cannot make " + made.string() + ": " + ec.message());
  std::string said;
  const int status = RunSelf(Redirected(*words, made), &said);
  if (status != 0) {
    while (!said.empty() && said.back() == '\n') said.pop_back();
    if (said.empty()) said = "it said nothing";
    if (status == 2) Malformed(designPath.string() + ": its command is refused: " + said);
    CannotCheck("the design command failed (exit " + std::to_string(status) + "): " + said);
  }

  // The file the command writes under the recorded name is compared with FILE, whatever FILE is
  // called now; a series' other members with the files of their names beside it.
  const std::string recorded = design.waveform.empty() ? file.filename().string() : design.waveform;
  std::vector<fs::path> members;
  for (const fs::directory_entry& entry : fs::directory_iterator(made, ec))
    members.push_back(entry.path());
  std::sort(members.begin(), members.end());
  std::string difference;
  bool named = false;
  for (const fs::path& member : members) {
    const bool isFile = member.filename() == recorded;
    named = named || isFile;
    const fs::path beside = isFile ? file : file.parent_path() / member.filename();
    const core::Result<std::string> theirs = ReadRegular(member, kWaveformLimit);
    if (!theirs)
      CannotCheck("cannot read what the command wrote, " + member.string() + ": " + theirs.why());
    const core::Result<std::string> mine = ReadRegular(beside, kWaveformLimit);
    if (!mine) {
      if (fs::symlink_status(beside, ec).type() == fs::file_type::not_found)
        difference = beside.string() + " is missing";
      else
        CannotCheck("cannot read " + beside.string() + ": " + mine.why());
    } else if (const std::string d = FirstDifference(*mine, *theirs); !d.empty()) {
      difference = beside.string() + ": " + d;
    }
    if (!difference.empty()) break;
  }
  if (difference.empty() && !named) difference = "the command writes no file named " + recorded;
  if (!difference.empty()) throw OperationError(difference);
  std::printf("%s: the same bytes as its design command writes\n", file.string().c_str());
  // A result that cannot be told is no result: not the 0 of the same bytes, nor the 1 of a
  // difference.
  try {
    FinishReport();
  } catch (const OperationError& e) {
    CannotCheck(e.what());
  }
}

}  // namespace cli
