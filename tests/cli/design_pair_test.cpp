// A waveform and its design file as a pair that never claims what is not so: the design file is
// written by the waveform's own writer under its rules, never left describing bytes that are
// gone, and `swiftgen verify` checks which bytes it describes before it runs anything, reads
// only regular files, says why a check could not be made, and takes its command down with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/sha256.h"
#include "hostile_targets.h"
#include "run_tool.h"
#include "tool_test.h"
#include "synth/design_file_text.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSmallDesign = {"design", "--points",     "4K",    "--bandwidth",
                                               "1000",   "--notch-freq", "10:200"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Starts swiftgen with the words, its output streams thrown away, TMPDIR set when given.
pid_t Start(const std::vector<std::string>& words, const std::string& tmpdir = "") {
  return StartTool(SWIFTGEN_PATH, words, tmpdir);
}

int Wait(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// Waits up to 30 s for condition(); whether it came.
bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The processes whose parent is pid, from /proc.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = Slurp(e.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == pid)
      children.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}

// Ended: gone, or a zombie no one has reaped yet.
bool Ended(pid_t pid) {
  const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return stat.empty() || close == std::string::npos || stat[close + 2] == 'Z' ||
         stat[close + 2] == 'X';
}

class DesignPairTest : public SwiftgenTest {
 protected:
  DesignPairTest() : SwiftgenTest("swiftgen-pair-") {}
  ToolRun ToolWithTmpdir(const std::string& tmpdir, const std::vector<std::string>& args) {
    return RunTool("/usr/bin/env", With({"TMPDIR=" + tmpdir, SWIFTGEN_PATH}, args),
                   dir_ / "streams");
  }
  // Whether bytes are a design file that describes the waveform at swf.
  static bool Describes(const std::string& bytes, const std::string& swf) {
    std::string error;
    const std::optional<synth::DesignFile> f = synth::ParseDesignFile(bytes, &error);
    return f && f->sha256 == core::Sha256Hex(Slurp(swf));
  }
  static std::string DesignPath(const std::string& swf) { return swf + ".design"; }
  // A design file that describes the waveform at swf (whatever its bytes) by the command given.
  static void PutDesign(const std::string& swf, const std::string& command,
                        const std::string& extra = "") {
    Put(DesignPath(swf), "SWIFT design file 1\nWaveform: " + fs::path(swf).filename().string() +
                             "\nSHA-256: " + core::Sha256Hex(Slurp(swf)) + "\n" + extra +
                             "Command: " + command + "\n");
  }
};

// What stands where the design file goes is treated as what stands where the waveform goes.
TEST_F(DesignPairTest, TheDesignFileIsWrittenByTheWaveformsRules) {
  int n = 0;
  for (const HostileTarget& target : HostileTargets()) {
    SCOPED_TRACE(target.what);
    const std::string swf = Path("d" + std::to_string(n++) + ".swf");
    if (!target.make(DesignPath(swf))) continue;
    const ToolRun r = Tool(With(kSmallDesign, {"-o", swf}));
    EXPECT_EQ(r.exitCode, target.exitCode) << r.err;
    if (*target.message != '\0') {
      EXPECT_NE(r.err.find(target.message), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("design file could not be written"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_regular_file(swf));
    EXPECT_TRUE(target.check(DesignPath(swf),
                             [&](const std::string& bytes) { return Describes(bytes, swf); }));
  }
}

// A new design file has the waveform's permissions; a waveform on a FIFO or a device has no
// design file, and the command says so.
TEST_F(DesignPairTest, ADesignFileGoesOnlyBesideAWaveformFile) {
  Put(Path("group.swf"), "old");
  fs::permissions(Path("group.swf"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", Path("group.swf")})).exitCode, 0);
  EXPECT_EQ(fs::status(DesignPath(Path("group.swf"))).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_EQ(::mkfifo(Path("pipe.swf").c_str(), 0666), 0);
  const int reader = ::open(Path("pipe.swf").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::vector<std::string> targets = {Path("pipe.swf")};
  if (::mknod(Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
    targets.push_back(Path("null"));
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const ToolRun r = Tool(With(kSmallDesign, {"-o", target}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("no design file is written beside it"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(DesignPath(target))));
  }
  ::close(reader);
}

// Links planted at every name a temporary file of this process could take are stepped over,
// never written through.
TEST_F(DesignPairTest, TemporaryFilesAreMadeExclusively) {
  Put(Path("victim"), "victim");
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string pid = std::to_string(::getpid());
    std::error_code ec;
    fs::create_symlink(Path("victim"), Path("o.swf.design-" + pid + ".tmp"), ec);
    for (int n = 0; n < 16; ++n)
      fs::create_symlink(Path("victim"), Path(".swf-" + pid + "-" + std::to_string(n) + ".tmp"),
                         ec);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<std::string> words = With(kSmallDesign, {"-o", Path("o.swf")});
    std::vector<char*> argv = {const_cast<char*>(SWIFTGEN_PATH)};
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(SWIFTGEN_PATH, argv.data());  // the same process id
    ::_exit(127);
  }
  const int status = Wait(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Slurp(Path("victim")), "victim");
  EXPECT_TRUE(Describes(Slurp(DesignPath(Path("o.swf"))), Path("o.swf")));
}

// However a new waveform comes to stand where another stood, the design file beside it is its
// own or none; a command that promised one and left none fails.
TEST_F(DesignPairTest, NoStaleDesignFileStaysBesideANewWaveform) {
  const std::string out = Path("o.swf");
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", out})).exitCode, 0);
  ASSERT_TRUE(Describes(Slurp(DesignPath(out)), out));

  // Written without a design file.
  ToolRun r = Tool({"design", "--points", "4K", "--bandwidth", "1000", "--no-design", "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(DesignPath(out)));

  // A design file that cannot be replaced: the command fails, and verify blames the design file.
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", out})).exitCode, 0);
  fs::permissions(DesignPath(out),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  r = Tool({"design", "--points", "4K", "--bandwidth", "1000", "-o", out});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("is read-only (permissions 0444)"), std::string::npos) << r.err;
  r = Tool({"verify", out});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("the design file does not describe this waveform"), std::string::npos)
      << r.err;
  fs::remove(DesignPath(out));

  // Writers of one file at once: what is left is one writer's pair, or a waveform alone.
  for (int round = 0; round < 8; ++round) {
    std::vector<pid_t> writers;
    for (int w = 0; w < 4; ++w)
      writers.push_back(Start({"design", "--points", "4K", "--bandwidth", "1000", "--notch-freq",
                               std::to_string(10 + 10 * w) + ":200", "-o", out}));
    for (pid_t p : writers) Wait(p);
    r = Tool({"verify", out});
    SCOPED_TRACE(round);
    if (r.exitCode != 0) {
      EXPECT_NE(r.err.find("no design file"), std::string::npos) << r.err;
    }
  }
}

// A directory where nothing can be made: the waveform and its design file are both written in
// place, so the old design file does not stay beside the new bytes. Runs as user nobody.
TEST_F(DesignPairTest, InADirectoryWhereNothingCanBeMadeThePairIsWrittenInPlace) {
  const std::string out = Path("closed/o.swf");
  fs::create_directory(Path("closed"));
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", out})).exitCode, 0);
  const std::vector<std::string> words = {"design", "--points", "4K", "--bandwidth",
                                          "1000",   "-o",       out};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chown(out.c_str(), 65534, 65534) != 0 ||
        ::chown(DesignPath(out).c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 ||
        ::setuid(65534) != 0)
      ::_exit(200);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::vector<std::string> copy = words;
    std::vector<char*> argv = {const_cast<char*>(SWIFTGEN_PATH)};
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(SWIFTGEN_PATH, argv.data());
    ::_exit(127);
  }
  const int status = Wait(child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 200) GTEST_SKIP() << "needs root";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Describes(Slurp(DesignPath(out)), out));
  EXPECT_EQ(Tool({"verify", out}).exitCode, 0);
}

// A series' design file stands beside its first member: a re-run that did not replace that member
// leaves the pair as it was, one stopped by a signal after replacing it leaves no design file.
TEST_F(DesignPairTest, ASeriesNeverPairsItsDesignFileWithAnotherRunsMember) {
  const std::vector<std::string> series = {
      "batch-notch", "--init",      "200",  "--final", "201",   "--step",
      "0.5",         "--width",     "0.5",  "--eject", "10",    "--points",
      "4K",          "--bandwidth", "1000", "--quiet", "--dir", Path("runs")};
  ASSERT_EQ(Tool(series).exitCode, 0);
  const std::string first = Path("runs/Mass 200.0000 Width0.5000.swf");
  ASSERT_EQ(Tool({"verify", first}).exitCode, 0);
  fs::permissions(first, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::vector<std::string> other = series;
  other[10] = "20";  // --eject: the same names, other bytes
  ToolRun r = Tool(other);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // The design file still describes the first member by the command that wrote it; verify
  // finds the member the re-run replaced.
  std::string error;
  const std::optional<synth::DesignFile> kept =
      synth::ParseDesignFile(Slurp(DesignPath(first)), &error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(kept->sha256, core::Sha256Hex(Slurp(first)));
  EXPECT_NE(kept->command.find("--eject 10 "), std::string::npos) << kept->command;
  r = Tool({"verify", first});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("Mass 200.5000 Width0.5000.swf: first differing sample"), std::string::npos)
      << r.err;
  fs::permissions(first, fs::perms::owner_read | fs::perms::owner_write);

  // A long series into the same directory, ended once it has replaced the first member.
  const std::uintmax_t small = fs::file_size(first);
  const pid_t run = Start({"batch-notch", "--init", "200", "--final", "2000", "--step", "0.25",
                           "--width", "0.5", "--eject", "10", "--points", "512K", "--bandwidth",
                           "10000", "--quiet", "--dir", Path("runs")});
  const bool replaced = WaitFor([&] {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(first, ec);
    return !ec && size != small;
  });
  ::kill(run, SIGTERM);
  const int status = Wait(run);
  ASSERT_TRUE(replaced);
  EXPECT_TRUE(WIFSIGNALED(status));
  r = Tool({"verify", first});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("no design file"), std::string::npos) << r.err;
}

// verify opens regular files only, the design file up to a bound, and says why a check could not
// be made with its own exit status.
TEST_F(DesignPairTest, VerifyReadsOnlyRegularFilesAndSaysWhyItCannotCheck) {
  const std::string swf = Path("w.swf");
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", swf})).exitCode, 0);
  const std::string good = Slurp(DesignPath(swf));
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  Put(Path("scan.dat"), "x");
  struct Case {
    const char* what;
    std::function<void()> make;  // turns the pair into the case
    int exitCode;
    const char* message;
  };
  const auto withDataFile = [&](const std::string& path) {
    return [&, path] {
      PutDesign(swf, "swiftgen convert " + path + " --awg ni -o w.swf",
                "Data file: " + path + "\nData SHA-256: " + std::string(64, '0') + "\n");
    };
  };
  const Case cases[] = {
      {"the waveform is a FIFO",
       [&] {
         fs::rename(swf, Path("kept.swf"));
         fs::create_symlink(Path("pipe"), swf);
       },
       3, "is a FIFO (named pipe), not a file"},
      {"the waveform is /dev/zero",
       [&] {
         fs::rename(swf, Path("kept.swf"));
         fs::create_symlink("/dev/zero", swf);
       },
       3, "is a character device, not a file"},
      {"the design file is a FIFO",
       [&] {
         fs::remove(DesignPath(swf));
         fs::create_symlink(Path("pipe"), DesignPath(swf));
       },
       2, "is a FIFO (named pipe), not a design file"},
      {"the design file is /dev/zero",
       [&] {
         fs::remove(DesignPath(swf));
         fs::create_symlink("/dev/zero", DesignPath(swf));
       },
       2, "is a character device, not a design file"},
      {"the design file is a directory",
       [&] {
         fs::remove(DesignPath(swf));
         fs::create_directory(DesignPath(swf));
       },
       2, "is a directory, not a design file"},
      {"the design file is larger than any design file",
       [&] {
         Put(DesignPath(swf), good);
         fs::resize_file(DesignPath(swf), (std::uintmax_t{16} << 20) + 1);
       },
       2, "more than a design file's"},
      {"its data file is a FIFO", withDataFile(Path("pipe")), 3, "is a FIFO (named pipe)"},
      {"its data file is /dev/zero", withDataFile("/dev/zero"), 3, "is a character device"},
      {"its data file changed", withDataFile(Path("scan.dat")), 3,
       "is not the one the design file records"},
      {"its command writes nothing here",
       [&] { PutDesign(swf, "swiftgen design --points 4K --bandwidth 1000 -o other.swf"); }, 1,
       "other.swf is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(swf);
    fs::remove_all(DesignPath(swf));
    if (fs::exists(Path("kept.swf"))) fs::remove(Path("kept.swf"));
    ASSERT_EQ(Tool(With(kSmallDesign, {"-o", swf})).exitCode, 0);
    c.make();
    const ToolRun r = Tool({"verify", swf});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }

  // A member of a series beside the first is a FIFO.
  ASSERT_EQ(Tool({"batch-notch", "--init", "200", "--final", "201", "--step", "0.5", "--width",
                  "0.5", "--eject", "10", "--points", "4K", "--bandwidth", "1000", "--quiet",
                  "--dir", Path("runs")})
                .exitCode,
            0);
  const std::string second = Path("runs/Mass 200.5000 Width0.5000.swf");
  fs::remove(second);
  ASSERT_EQ(::mkfifo(second.c_str(), 0666), 0);
  const ToolRun member = Tool({"verify", Path("runs/Mass 200.0000 Width0.5000.swf")});
  EXPECT_EQ(member.exitCode, 3) << member.err;
  EXPECT_NE(member.err.find(second + ": is a FIFO (named pipe), not a file"), std::string::npos)
      << member.err;

  // No temporary directory to be had: the check could not be made, and why.
  fs::remove_all(DesignPath(swf));
  fs::remove(swf);
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", swf})).exitCode, 0);
  const ToolRun r = ToolWithTmpdir(Path("no such directory"), {"verify", swf});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find("cannot make a temporary directory"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

// The recorded command runs as it stands: a notch list too long for one word of a command is
// loaded from its file, named by path and SHA-256; names with a line feed or a leading dash.
TEST_F(DesignPairTest, TheRecordedCommandRunsAsWritten) {
  std::string lines;
  for (int i = 0; i < 10000; ++i)
    lines += std::to_string(10 + i * 0.03125) + " - " + std::to_string(10.5 + i * 0.03125) + " - " +
             std::to_string(i % 90) + "\n";
  Put(Path("many notches.txt"), lines);
  const std::string swf = Path("many.swf");
  ToolRun r = Tool({"design", "--points", "8K", "--bandwidth", "1000", "--notch-file",
                    Path("many notches.txt"), "-o", swf});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string error;
  const std::optional<synth::DesignFile> f = synth::ParseDesignFile(Slurp(DesignPath(swf)), &error);
  ASSERT_TRUE(f) << error;
  EXPECT_LT(f->command.size(), 4096u);
  ASSERT_EQ(f->notchFiles.size(), 1u);
  EXPECT_EQ(f->notchFiles[0].path, Path("many notches.txt"));
  r = Tool({"verify", swf});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Put(Path("many notches.txt"), lines + "1 - 2 - 0\n");
  r = Tool({"verify", swf});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find("the notch list file " + Path("many notches.txt") +
                       " is not the one the design file records"),
            std::string::npos)
      << r.err;

  for (const std::string& name : {std::string("-dash.swf"), std::string("line\nfeed.swf")}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Tool(With(kSmallDesign, {"-o", Path(name)})).exitCode, 0);
    const std::optional<synth::DesignFile> d =
        synth::ParseDesignFile(Slurp(DesignPath(Path(name))), &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->waveform, name);
    const auto words = synth::SplitCommandLine(d->command);
    ASSERT_TRUE(words);
    ASSERT_GE(words->size(), 2u);
    EXPECT_EQ(fs::path(words->back()).filename().string(), name);
    EXPECT_NE(words->back().front(), '-');
    r = Tool({"verify", Path(name)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}

// verify of a long series into one file, whose members go into a temporary directory of its own
// (it would go on without verify), with TMPDIR temp, once its command has written a member: the
// process ids of verify and of its command (0 when it did not get that far in 30 s).
struct LongVerify {
  pid_t verify = 0, command = 0;
};
LongVerify StartLongVerify(const std::string& swf, const std::string& temp) {
  std::ofstream(swf, std::ios::binary) << "any bytes: the command runs once the digest matches";
  std::ofstream(swf + ".design", std::ios::binary)
      << "SWIFT design file 1\nSHA-256: " << core::Sha256Hex(Slurp(swf))
      << "\nCommand: swiftgen batch-notch --init 200 --final 2000 --step 0.25 --width 0.5 "
         "--eject 10 --points 512K --bandwidth 10000 -o long.swf\n";
  fs::create_directory(temp);
  LongVerify run;
  run.verify = Start({"verify", swf}, temp);
  pid_t command = 0;
  const bool started = WaitFor([&] {
    const std::vector<pid_t> children = ChildrenOf(run.verify);
    if (!children.empty()) command = children[0];
    std::error_code ec;
    for (const auto& d : fs::recursive_directory_iterator(temp, ec))
      if (d.path().extension() == ".swf") return command != 0;
    return false;
  });
  if (started) run.command = command;
  return run;
}

// verify ended by a signal takes its running command and its temporary directory with it.
TEST_F(DesignPairTest, VerifyEndedBySignalLeavesNoCommandAndNoTemporaryDirectory) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    const std::string temp = Path("tmp" + std::to_string(signalNumber));
    const LongVerify run = StartLongVerify(Path("long.swf"), temp);
    ::kill(run.verify, signalNumber);
    const int status = Wait(run.verify);
    ASSERT_NE(run.command, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber);
    EXPECT_TRUE(WaitFor([&] { return Ended(run.command); })) << "process " << run.command;
    if (!Ended(run.command)) ::kill(run.command, SIGKILL);
    EXPECT_TRUE(fs::is_empty(temp));
  }
}

// SIGKILL, which no handler sees: the command still ends (it gets SIGTERM as its parent dies, and
// removes its own temporary files), and the directory verify left is removed by the next command
// that makes one, once an hour has passed; a directory of a running process stays.
TEST_F(DesignPairTest, VerifyEndedBySigkillLeavesNothingForLong) {
  const std::string temp = Path("tmp");
  const LongVerify run = StartLongVerify(Path("long.swf"), temp);
  ::kill(run.verify, SIGKILL);
  Wait(run.verify);
  ASSERT_NE(run.command, 0);
  EXPECT_TRUE(WaitFor([&] { return Ended(run.command); })) << "process " << run.command;
  if (!Ended(run.command)) ::kill(run.command, SIGKILL);
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(temp)) left.push_back(e.path());
  ASSERT_EQ(left.size(), 1u);  // verify's own; its command's went with it
  EXPECT_EQ(
      left[0].filename().string().rfind("swiftgen-verify-" + std::to_string(run.verify) + "-", 0),
      0u);

  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(left[0], old);
  const fs::path alive =
      fs::path(temp) / ("swiftgen-verify-" + std::to_string(::getpid()) + "-abcdef");
  fs::create_directory(alive);
  fs::last_write_time(alive, old);
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", Path("short.swf")})).exitCode, 0);
  const ToolRun r = ToolWithTmpdir(temp, {"verify", Path("short.swf")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(left[0]));
  EXPECT_TRUE(fs::exists(alive));
}

// The design file describes its waveform by SHA-256: a pair moved to new names still verifies.
TEST_F(DesignPairTest, APairMovedToNewNamesVerifies) {
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", Path("orig.swf")})).exitCode, 0);
  fs::create_directory(Path("elsewhere"));
  fs::rename(Path("orig.swf"), Path("elsewhere/moved.swf"));
  fs::rename(DesignPath(Path("orig.swf")), DesignPath(Path("elsewhere/moved.swf")));
  const ToolRun r = Tool({"verify", Path("elsewhere/moved.swf")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
