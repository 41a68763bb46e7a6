// swiftgen at the edges of what it can be given: address-space limits, series whose members all
// fail, files left by killed processes, data files and headers no generator can play, and
// messages and streams that must say exactly what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "address_space_limit.h"
#include "run_tool.h"
#include "tool_test.h"

namespace {

namespace fs = std::filesystem;

class LimitsCliTest : public SwiftgenTest {
 protected:
  LimitsCliTest() : SwiftgenTest("swiftgen-limits-") {}
  static std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // How swiftgen ended under an address-space limit of `bytes`: its wait status and stderr.
  struct Limited {
    int status = 0;
    std::string err;
  };
  Limited UnderLimit(const std::vector<std::string>& args, rlim_t bytes) {
    const std::string errPath = Path("streams/limited-err.txt");
    std::vector<char*> argv = {const_cast<char*>(SWIFTGEN_PATH)};
    std::vector<std::string> words = args;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(null, 1);
      ::dup2(err, 2);
      const rlimit limit{bytes, bytes};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(200);
      ::alarm(60);
      ::execv(SWIFTGEN_PATH, argv.data());
      ::_exit(127);
    }
    Limited run;
    ::waitpid(child, &run.status, 0);
    run.err = Slurp(errPath);
    return run;
  }
};

bool SaysNotEnoughMemory(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("not enough memory") != std::string::npos;
}

std::string Describe(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

// Under every address-space limit a design either writes the very file an unlimited run writes
// or says "not enough memory" with exit 1 and leaves nothing in the directory; it never ends by
// a signal (an abort in the transform's planner, a thread assigned over a running one). The
// larger sizes are swept by scripts/memory-limits.sh.
TEST_F(LimitsCliTest, EveryAddressSpaceLimitEndsInTheFileOrAMessage) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
  for (const char* points : {"64K", "1M", "4M"}) {
    const std::vector<std::string> design = {"design", "--points",     points,  "--bandwidth",
                                             "10000",  "--notch-freq", "1:100", "--no-design"};
    std::vector<std::string> reference = design;
    reference.insert(reference.end(), {"-o", Path("ref.swf")});
    ASSERT_EQ(Tool(reference).exitCode, 0);
    const std::string want = Slurp(Path("ref.swf"));
    fs::create_directories(Path("out"));
    for (rlim_t megabytes = 20; megabytes <= 300; megabytes += 10) {
      SCOPED_TRACE(std::string(points) + " under " + std::to_string(megabytes) + " MB");
      std::vector<std::string> limited = design;
      limited.insert(limited.end(), {"-o", Path("out/o.swf")});
      const Limited run = UnderLimit(limited, megabytes * 1000000);
      ASSERT_TRUE(WIFEXITED(run.status)) << Describe(run.status) << "\n" << run.err;
      ASSERT_NE(WEXITSTATUS(run.status), 200) << "no limit could be set";
      if (WEXITSTATUS(run.status) == 0) {
        EXPECT_TRUE(SameBytes(Slurp(Path("out/o.swf")), want));
      } else {
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_TRUE(SaysNotEnoughMemory(run.err)) << run.err;
        EXPECT_EQ(Names(Path("out")), std::vector<std::string>{});
      }
      fs::remove_all(Path("out"));
      fs::create_directories(Path("out"));
    }
  }
}

// A setting given twice is refused: the command would otherwise take the last one silently. The
// design operations stand as often as they are applied.
TEST_F(LimitsCliTest, ASettingGivenTwiceIsRefused) {
  const std::vector<std::string> design = {"design", "--points", "4K", "--bandwidth", "1000"};
  struct Case {
    std::vector<std::string> more;
    const char* message;  // nullptr: the command runs
  };
  const Case cases[] = {
      {{"--points", "8K", "-o", Path("a.swf")}, "--points is given twice"},
      {{"-o", Path("a.swf"), "-o", Path("b.swf")}, "-o is given twice"},
      {{"--no-design", "--no-design", "-o", Path("a.swf")}, "--no-design is given twice"},
      {{"--notch-freq", "10:100", "--notch-freq", "200:300:0", "--smooth", "3", "--smooth", "5",
        "--no-design", "-o", Path("a.swf")},
       nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = design;
    args.insert(args.end(), c.more.begin(), c.more.end());
    SCOPED_TRACE(c.more[0] + " " + c.more[1]);
    const ToolRun r = Tool(args);
    if (c.message == nullptr) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("a.swf")));
  }
  const ToolRun info = Tool({"info", Path("a.swf"), "--generator", "ni", "--generator", "tek"});
  EXPECT_EQ(info.exitCode, 2);
}

// Help and version text that cannot be written fails the command, as a report does.
TEST_F(LimitsCliTest, TextThatCannotBeWrittenFails) {
  for (const std::string words : {"--help", "--version", "design --help", "info -h"}) {
    SCOPED_TRACE(words);
    const std::string command = std::string("'") + SWIFTGEN_PATH + "' " + words +
                                " >/dev/full 2>'" + Path("streams/err.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(Slurp(Path("streams/err.txt")).find("could not be written"), std::string::npos);
  }
  // A report that cannot be written is no result: verify, whose 1 says "they differ", gives 3
  // (the check could not be made), never the 0 of the same bytes; eject, whose 1 says "not what
  // is asked", gives 3 (no map could be made).
  const ToolRun made = Tool({"design", "--generator", "ni", "--points", "4K", "--bandwidth", "1000",
                             "--notch-freq", "100:200", "-o", Path("r.swf")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const struct {
    std::string words;
    int status;
  } reports[] = {{"verify '" + Path("r.swf") + "'", 3},
                 {"info '" + Path("r.swf") + "'", 1},
                 {"eject '" + Path("r.swf") + "' --amplitude-vpp 100", 3}};
  for (const auto& report : reports) {
    SCOPED_TRACE(report.words);
    const std::string command = std::string("'") + SWIFTGEN_PATH + "' " + report.words +
                                " >/dev/full 2>'" + Path("streams/err.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), report.status);
    EXPECT_NE(Slurp(Path("streams/err.txt")).find("could not be written"), std::string::npos);
  }
}

// A command's own input file is named once, after the command.
TEST_F(LimitsCliTest, AMissingInputIsNamedOnce) {
  const ToolRun r = Tool({"convert", Path("unread.dat"), "--awg", "ni", "-o", Path("o.swf")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "swiftgen convert: " + Path("unread.dat") + ": No such file or directory\n");
}

// The all-zero Tektronix waveform (every code 2047) is read as Tektronix, whatever its header
// (625 kHz and 4K are on both generators' grids).
TEST_F(LimitsCliTest, InfoReadsTheAllZeroTektronixWaveformFromItsCodes) {
  const ToolRun made = Tool({"design", "--generator", "tek", "--points", "4K", "--bandwidth", "625",
                             "--no-design", "-o", Path("z.swf")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const ToolRun r = Tool({"info", Path("z.swf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("generator: tek (from the codes: every code is 2047"), std::string::npos)
      << r.out;
  // Code 2047 decodes to -1/4095 on the Tektronix scale (0.062471 read as National Instruments).
  EXPECT_NE(r.out.find("peak: 0.000244"), std::string::npos) << r.out;
}

// A conversion that no generator of the chosen kind could play is refused before anything is
// written: 10 MHz on the Tektronix clock becomes 12500 kHz, above its 6250.
TEST_F(LimitsCliTest, AConversionAboveWhatTheGeneratorPlaysIsRefused) {
  std::string dat = "Data Points: 1024\nBandwidth: 10000000\nData:\n";
  for (int i = 0; i < 1024; ++i) {
    const float v = static_cast<float>(i % 7) - 3.0f;
    dat.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  Put(Path("fast.dat"), dat);
  const ToolRun tek = Tool({"convert", Path("fast.dat"), "--awg", "tek", "-o", Path("t.swf")});
  EXPECT_EQ(tek.exitCode, 1);
  EXPECT_NE(tek.err.find("12500 kHz"), std::string::npos) << tek.err;
  EXPECT_FALSE(fs::exists(Path("t.swf")));
  const ToolRun ni = Tool({"convert", Path("fast.dat"), "--awg", "ni", "-o", Path("n.swf")});
  EXPECT_EQ(ni.exitCode, 0) << ni.err;
}

// A set whose first member cannot be written says how many failed first, and writes no design
// file beside a member that does not exist.
TEST_F(LimitsCliTest, ASetSaysItsFailuresFirstAndDescribesNoMissingMember) {
  const std::vector<std::vector<std::string>> sets = {
      {"swim-set", "--points", "4K", "--bandwidth", "1000", "--range", "10:100", "--min", "0",
       "--max", "100", "--nodes", "1:2", "--shape", "sine", "--quiet"},
      {"hadamard-set", "--points", "4K", "--bandwidth", "1000", "--freqs", "100,200", "--quiet"}};
  for (const auto& words : sets) {
    SCOPED_TRACE(words[0]);
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out/set_0001.swf"));  // the first member cannot be written
    std::vector<std::string> args = words;
    args.insert(args.end(), {"-o", Path("out/set.swf")});
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("swiftgen " + words[0] + ": Save Batch: 1 of ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("files could not be written"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("out/set_0001.swf.design")));
    EXPECT_TRUE(fs::is_regular_file(Path("out/set_0002.swf")));
  }
}

// Every series under a sweep of address-space limits: written whole, or its failures said (not
// enough memory), with a design file only beside a member that exists and no temporary file
// left; never ended by a signal (members made on worker threads could end the process inside
// FFTW's planner under a limit).
TEST_F(LimitsCliTest, ASetUnderAMemoryLimitSaysWhatFailed) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
  const std::vector<std::vector<std::string>> series = {
      {"swim-set", "--points", "1M", "--bandwidth", "10000", "--range", "100:1000", "--min", "0",
       "--max", "100", "--nodes", "1:3", "--shape", "sine", "--quiet", "-o", Path("out/mod.swf")},
      {"hadamard-set", "--points", "1M", "--bandwidth", "10000", "--freqs", "100,200,300",
       "--quiet", "-o", Path("out/had.swf")},
      {"batch-notch", "--init", "200", "--final", "203", "--step", "0.5", "--width", "0.5",
       "--eject", "10", "--points", "1M", "--bandwidth", "1000", "--quiet", "--dir", Path("out")}};
  for (const std::vector<std::string>& words : series) {
    for (rlim_t megabytes = 20; megabytes <= 200; megabytes += 10) {
      SCOPED_TRACE(words[0] + " under " + std::to_string(megabytes) + " MB");
      fs::remove_all(Path("out"));
      fs::create_directories(Path("out"));
      const Limited run = UnderLimit(words, megabytes * 1000000);
      ASSERT_TRUE(WIFEXITED(run.status)) << Describe(run.status) << "\n" << run.err;
      if (WEXITSTATUS(run.status) != 0) {
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_TRUE(SaysNotEnoughMemory(run.err)) << run.err;
        EXPECT_EQ(run.err.find("design file could not be written"), std::string::npos) << run.err;
      }
      for (const std::string& name : Names(Path("out"))) {
        EXPECT_NE(name.rfind(".swf-", 0), 0u) << name;
        if (name.size() > 7 && name.substr(name.size() - 7) == ".design") {
          EXPECT_TRUE(fs::is_regular_file(Path("out/" + name.substr(0, name.size() - 7)))) << name;
        }
      }
    }
  }
}

}  // namespace
