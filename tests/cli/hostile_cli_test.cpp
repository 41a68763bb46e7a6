// swiftgen against what an attacker or a careless script gives it: stray and malformed words,
// paths that are FIFOs, devices, links and read-only files, coinciding series names, signals in
// the middle of a series, a process that may not create threads. Nothing is lost, nothing
// hangs, and every failure is said with the right exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hostile_targets.h"
#include "run_tool.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSmallDesign = {"design", "--points",     "4K",    "--bandwidth",
                                               "1000",   "--notch-freq", "10:200"};

class HostileCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("swiftgen-hostile-" + std::to_string(rd()));
    fs::create_directories(dir_);
    ::chmod(dir_.c_str(), 0777);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  ToolRun Tool(const std::vector<std::string>& args) {
    fs::create_directories(dir_ / "streams");
    return RunTool(SWIFTGEN_PATH, args, dir_ / "streams");
  }
  static std::vector<std::string> With(std::vector<std::string> args,
                                       const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Names in dir other than the captured output streams.
  std::vector<std::string> Names(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "streams") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Wrong words end the command with 2 before it does anything: no file, no report.
TEST_F(HostileCliTest, EveryWordIsCheckedBeforeAnythingRuns) {
  Put(Path("n.swf"), "");
  ASSERT_EQ(Tool(With(kSmallDesign, {"--no-design", "-o", Path("n.swf")})).exitCode, 0);
  const std::string out = Path("out.swf");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {With(kSmallDesign, {"extra", "-o", out}), "unexpected word \"extra\""},
      {With(kSmallDesign, {"-o", "-h"}), "-o needs a value, not \"-h\""},
      {With(kSmallDesign, {"--notch-file", "--smooth", "3", "-o", out}),
       "--notch-file needs a value, not \"--smooth\""},
      {{"info", Path("n.swf"), "--design-notch", "40:60"}, "--design-notch goes with --profile"},
      {{"info", Path("n.swf"), "other.swf"}, "unexpected word \"other.swf\""},
      {{"convert", "a.dat", "b.dat", "--awg", "ni", "-o", out}, "unexpected word \"b.dat\""},
      // One number syntax, rings included.
      {{"design", "--points", "4K", "--bandwidth", " 1000", "-o", out}, "--bandwidth"},
      {{"design", "--points", "4K", "--bandwidth", "1000\n", "-o", out}, "--bandwidth"},
      {{"design", "--points", "0x1000", "--bandwidth", "1000", "-o", out}, "--points"},
      {{"design", "--points", "4096 ", "--bandwidth", "1000", "-o", out}, "--points"},
      {With(kSmallDesign, {"--smooth", "0x3", "-o", out}), "--smooth takes a whole number"},
      {With(kSmallDesign, {"--smooth", "3.5", "-o", out}), "--smooth takes a whole number"},
      {With(kSmallDesign, {"--notch-freq", "1:inf", "-o", out}), "--notch-freq takes a number"},
      {With(kSmallDesign, {"--flat-top", "+-5", "-o", out}), "--flat-top takes a number"},
      {With(kSmallDesign, {"--direction", "sideways", "-o", out}), "--direction takes up or down"},
      // A Tektronix bandwidth without a clock divider is refused, not replaced.
      {{"design", "--generator", "tek", "--points", "16K", "--bandwidth", "0", "-o", out},
       "no Tektronix bandwidth"},
      {{"design", "--generator", "tek", "--points", "16K", "--bandwidth", "1e-300", "-o", out},
       "at most 6250 kHz"},
      {{"swim-set", "--points", "4K", "--bandwidth", "1000", "--range", "10:100", "--min", "0",
        "--max", "100", "--nodes", "5:2", "--shape", "sine", "-o", out},
       "the first node count is above the last"},
      {{"batch-notch", "--init", "200", "--final", "201", "--step", "0.5", "--width", "0.5",
        "--eject", "10", "--smooth", "3", "--no-smooth", "--dir", Path("runs")},
       "exclude each other"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"n.swf"});
  }
  // A label may be typed with its inner space.
  EXPECT_EQ(
      Tool({"design", "--points", "4 M", "--bandwidth", "1000", "-o", Path("n.swf")}).exitCode, 0);
  // Where an option takes numbers, a negative one is a value.
  const ToolRun negative =
      Tool({"design", "--points", "4K", "--bandwidth", "1000", "--mode", "mz", "--calib",
            "144294492.759753,-354277414.101084", "--notch-mz", "100:1500", "-o", out});
  EXPECT_EQ(negative.exitCode, 0) << negative.err;
}

// A path that cannot be read is named with what it is; nothing blocks on a FIFO.
TEST_F(HostileCliTest, InputsThatAreNoFilesAreNamedForWhatTheyAre) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  fs::create_directory(Path("folder"));
  struct Input {
    std::string path;
    const char* reason;
  };
  const Input inputs[] = {{Path("pipe"), "is a FIFO (named pipe), not a file"},
                          {Path("folder"), "is a directory, not a file"},
                          {"/dev/zero", "is a character device, not a file"},
                          {Path("missing"), "No such file or directory"}};
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.path);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", in.path},
          With(kSmallDesign, {"--notch-file", in.path, "-o", Path("o.swf")}),
          std::vector<std::string>{"convert", in.path, "--awg", "ni", "-o", Path("o.swf")},
          std::vector<std::string>{"hadamard-set", "--points", "4K", "--bandwidth", "1000", "--pks",
                                   in.path, "-o", Path("h.swf")}}) {
      const ToolRun r = Tool(args);
      EXPECT_EQ(r.exitCode, 1) << args[0] << ": " << r.err;
      EXPECT_NE(r.err.find(in.path + ": " + in.reason), std::string::npos) << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(Path("o.swf")));
}

// A notch file that gives no notch fails the design instead of leaving its notches out; a UTF-8
// byte order mark is not in the way.
TEST_F(HostileCliTest, ANotchFileThatGivesNoNotchFails) {
  const char* const texts[] = {"", "\xEF\xBB\xBF", "1,5 - 100,0 - 0\n", "garbage\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Put(Path("list.txt"), text);
    const ToolRun r =
        Tool(With(kSmallDesign, {"--notch-file", Path("list.txt"), "-o", Path("o.swf")}));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("No notch in " + Path("list.txt")), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("o.swf")));
  }
  Put(Path("list.txt"),
      "\xEF\xBB\xBF"
      "20 - 30 - 0\n");
  const ToolRun bom =
      Tool(With(kSmallDesign, {"--notch-file", Path("list.txt"), "-o", Path("b.swf")}));
  EXPECT_EQ(bom.exitCode, 0) << bom.err;
  const ToolRun plain = Tool(With(kSmallDesign, {"--notch-freq", "20:30:0", "-o", Path("p.swf")}));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_TRUE(SameBytes(Slurp(Path("b.swf")), Slurp(Path("p.swf"))));
}

// -o and --csv onto what is not a plain new file.
TEST_F(HostileCliTest, OutputTargetsAreNeverReplacedByMistake) {
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", Path("ref.swf")})).exitCode, 0);
  const std::string reference = Slurp(Path("ref.swf"));
  const auto isReference = [&](const std::string& bytes) { return SameBytes(bytes, reference); };
  bool devices = false;
  int n = 0;
  for (const HostileTarget& target : HostileTargets()) {
    SCOPED_TRACE(target.what);
    const std::string path = Path("t" + std::to_string(n++) + ".swf");
    if (!target.make(path)) continue;
    devices = devices || fs::is_character_file(path);
    const ToolRun r = Tool(With(kSmallDesign, {"-o", path}));
    EXPECT_EQ(r.exitCode, target.exitCode) << r.err;
    if (*target.message != '\0') {
      EXPECT_NE(r.err.find(target.message), std::string::npos) << r.err;
    }
    EXPECT_TRUE(target.check(path, isReference));
  }
  fs::create_directory(Path("e"));
  const ToolRun slash = Tool(With(kSmallDesign, {"-o", Path("e") + "/"}));
  EXPECT_EQ(slash.exitCode, 1) << slash.err;
  EXPECT_NE(slash.err.find("names a directory"), std::string::npos) << slash.err;
  EXPECT_TRUE(fs::is_empty(Path("e")));
  if (!devices) GTEST_SKIP() << "mknod needs root: the device targets were not tried";

  // A CSV that cannot be written leaves the device where it was.
  ASSERT_EQ(::mknod(Path("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
  const ToolRun csv = Tool({"info", Path("ref.swf"), "--csv", Path("full")});
  EXPECT_EQ(csv.exitCode, 1) << csv.err;
  EXPECT_NE(csv.err.find(std::strerror(ENOSPC)), std::string::npos) << csv.err;
  EXPECT_TRUE(fs::is_character_file(Path("full")));
}

// Headers the program never writes are refused, naming the line.
TEST_F(HostileCliTest, InfoRefusesHeadersTheProgramNeverWrites) {
  struct Case {
    std::string points, bandwidth;
    const char* line;
  };
  const Case cases[] = {{"8", "nan", "line 4"},
                        {"8", "inf", "line 4"},
                        {"8", "-5.000000", "line 4"},
                        {"8", "0.000000", "line 4"},
                        {"8", "1e6", "line 4"},
                        {"8", "99999999999999999999999.000000", "line 4"},
                        {"8", "50000000.000001", "line 4"},
                        {"8", "01000000.000000", "line 4"},
                        {"08", "1000000.000000", "line 3"},
                        {"0", "1000000.000000", "line 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points + " " + c.bandwidth);
    const int n = std::atoi(c.points.c_str());
    Put(Path("h.swf"), "VORNA SWIFT File v3.0\n\nData Points:" + c.points +
                           "\nBandwidth:" + c.bandwidth + "\nData:\n" + std::string(2 * n, '\0'));
    const ToolRun r = Tool({"info", Path("h.swf")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(std::string("bad header: ") + c.line), std::string::npos) << r.err;
  }
  Put(Path("long.swf"), std::string(2000, 'V') + "\n");
  const ToolRun longLine = Tool({"info", Path("long.swf")});
  EXPECT_EQ(longLine.exitCode, 1);
  EXPECT_NE(longLine.err.find("line 1 runs past the first 1024 bytes"), std::string::npos)
      << longLine.err;
}

// An all-zero waveform's codes do not tell the generator: the line says where it was taken from.
TEST_F(HostileCliTest, InfoSaysWhenTheCodesDoNotTellTheGenerator) {
  const ToolRun made =
      Tool({"design", "--points", "4K", "--bandwidth", "10000", "-o", Path("z.swf")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const ToolRun r = Tool({"info", Path("z.swf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("generator: ni (from the header; the codes do not tell"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("peak: 0.000000"), std::string::npos) << r.out;
  const ToolRun given = Tool({"info", Path("z.swf"), "--generator", "tek"});
  EXPECT_NE(given.out.find("generator: tek (as given)"), std::string::npos) << given.out;
}

// A report that cannot be written fails the command.
TEST_F(HostileCliTest, InfoFailsWhenItsReportCannotBeWritten) {
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", Path("a.swf")})).exitCode, 0);
  const std::string command = std::string("'") + SWIFTGEN_PATH + "' info '" + Path("a.swf") +
                              "' >/dev/full 2>'" + Path("err.txt") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(Slurp(Path("err.txt")).find("the report could not be written"), std::string::npos);
}

// Empty waveforms: written and said, with exit 0, by every command that makes them; what a series
// says as a warning is a warning.
TEST_F(HostileCliTest, EmptyWaveformsAreWrittenWithAWarning) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
    const char* warning;
  };
  const Case cases[] = {
      {{"design", "--points", "4K", "--bandwidth", "1000", "-o", Path("d.swf")},
       Path("d.swf"),
       "warning: Process Swift: The spectrum is empty"},
      {{"hadamard-set", "--points", "4K", "--bandwidth", "1000", "--freqs", "0", "-o",
        Path("h.swf")},
       Path("h_0001.swf"),
       "warning: Save Batch: 1 of 1 files hold an all-zero waveform"},
      {{"swim-set", "--points", "4K", "--bandwidth", "1000", "--range", "100:100", "--min", "0",
        "--max", "100", "--nodes", "1:2", "--shape", "sine", "-o", Path("s.swf")},
       Path("s_0002.swf"),
       "warning: Save Batch: 2 of 2 files hold an all-zero waveform"},
      {{"batch-notch", "--init", "200", "--final", "201", "--step", "0.5", "--width", "10",
        "--eject", "5", "--points", "4K", "--bandwidth", "1000", "--calib",
        "144294492.759753,-354277414.101084", "--dir", Path("empty")},
       Path("empty/Mass 200.5000 Width10.0000.swf"),
       "all-zero waveform"},
      {{"batch-notch",
        "--init",
        "200",
        "--final",
        "201",
        "--step",
        "0.5",
        "--width",
        "0.5",
        "--eject",
        "10",
        "--smooth",
        "4",
        "--points",
        "4K",
        "--bandwidth",
        "1000",
        "--calib",
        "144294492.759753,-354277414.101084",
        "--dir",
        Path("even")},
       Path("even/Mass 200.5000 Width0.5000.swf"),
       "warning: Batch Create SWIFT Files: The "
       "smoothing window 4 is even"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.file);
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_regular_file(c.file)) << r.err;
  }
}

// Members whose four-decimal names coincide are refused before any file, naming the first pair;
// a directory the series made for them goes again.
TEST_F(HostileCliTest, SeriesNamesThatCoincideAreRefused) {
  const ToolRun r = Tool({"batch-notch", "--init", "200", "--final", "200.001", "--step", "0.00001",
                          "--width", "0.5", "--eject", "10", "--points", "4K", "--bandwidth",
                          "1000", "--dir", Path("new/sub")});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(
      r.err.find("Members 1 and 2 would both be written as \"Mass 200.0000 Width0.5000.swf\""),
      std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("0 files written"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("new"))) << r.err;

  // A directory that cannot be made is refused with the system's reason.
  Put(Path("plain"), "x");
  const ToolRun blocked = Tool({"batch-notch", "--init", "200", "--final", "201", "--step", "0.5",
                                "--width", "0.5", "--eject", "10", "--dir", Path("plain/runs")});
  EXPECT_EQ(blocked.exitCode, 1) << blocked.err;
  EXPECT_NE(
      blocked.err.find("the directory " + Path("plain/runs") + " cannot be made: Not a directory"),
      std::string::npos)
      << blocked.err;
}

// A series refuses a directory another running series holds; a lock left by a process that is
// gone is taken over, and the lock goes with the series.
TEST_F(HostileCliTest, TwoSeriesNeverShareADirectory) {
  const std::vector<std::string> batch = {
      "batch-notch", "--init",      "200",  "--final", "201",       "--step",
      "0.5",         "--width",     "0.5",  "--eject", "10",        "--points",
      "4K",          "--bandwidth", "1000", "--dir",   Path("runs")};
  fs::create_directory(Path("runs"));
  Put(Path("runs/.swift-series.lock"), std::to_string(::getpid()) + "\n");
  const ToolRun busy = Tool(batch);
  EXPECT_EQ(busy.exitCode, 1) << busy.err;
  EXPECT_NE(busy.err.find("is in use by another series (process " + std::to_string(::getpid())),
            std::string::npos)
      << busy.err;
  EXPECT_EQ(Names(Path("runs")), std::vector<std::string>{".swift-series.lock"});

  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  Put(Path("runs/.swift-series.lock"), std::to_string(gone) + "\n");
  const ToolRun taken = Tool(batch);
  EXPECT_EQ(taken.exitCode, 0) << taken.err;
  EXPECT_EQ(Names(Path("runs")), (std::vector<std::string>{"Mass 200.0000 Width0.5000.swf",
                                                           "Mass 200.0000 Width0.5000.swf.design",
                                                           "Mass 200.5000 Width0.5000.swf"}));
}

// A batch-notch series of 7201 members of 512K with `where` as its output words (and TMPDIR when
// given): once started() says it is under way (30 s at most) it gets the signal. Whether it had
// started, and how it ended.
struct Interrupted {
  bool started = false;
  int status = 0;
};
Interrupted InterruptLongSeries(std::vector<std::string> where, const std::string& tmpdir,
                                const std::function<bool()>& started, int signalNumber) {
  std::vector<std::string> words = {
      "batch-notch", "--init",  "200", "--final",  "2000", "--step",      "0.25",  "--width",
      "0.5",         "--eject", "10",  "--points", "512K", "--bandwidth", "10000", "--quiet"};
  words.insert(words.end(), where.begin(), where.end());
  const pid_t child = StartTool(SWIFTGEN_PATH, words, tmpdir);
  Interrupted result;
  for (int i = 0; i < 3000 && !result.started; ++i) {
    result.started = started();
    if (!result.started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, signalNumber);
  ::waitpid(child, &result.status, 0);
  return result;
}

// SIGINT, SIGTERM and SIGHUP in the middle of a series: the process ends by that signal (a shell
// shows 130, 143, 129) and leaves no temporary file and no lock behind.
TEST_F(HostileCliTest, SignalsDuringASeriesLeaveNoTemporaryFile) {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    const fs::path runs = dir_ / ("runs" + std::to_string(signalNumber));
    const auto firstMember = [&runs] {  // the first member file is there
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(runs, ec))
        if (e.path().extension() == ".swf") return true;
      return false;
    };
    const Interrupted run =
        InterruptLongSeries({"--dir", runs.string()}, "", firstMember, signalNumber);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit " << WEXITSTATUS(run.status);
    EXPECT_EQ(WTERMSIG(run.status), signalNumber);
    for (const auto& e : fs::directory_iterator(runs)) {
      const std::string name = e.path().filename().string();
      EXPECT_NE(name.rfind(".swf-", 0), 0u) << name;
      EXPECT_NE(name, ".swift-series.lock");
    }
  }
}

// A series into one file (-o without --dir) writes its members into a temporary directory of
// its own: a signal takes that directory with the members in it, and writes no output.
TEST_F(HostileCliTest, SignalsDuringASeriesIntoOneFileLeaveNoTemporaryDirectory) {
  const fs::path temp = dir_ / "tmp";
  fs::create_directory(temp);
  const auto twoMembers = [&temp] {
    std::size_t count = 0;
    std::error_code ec;
    for (const auto& d : fs::directory_iterator(temp, ec))
      for (const auto& e : fs::recursive_directory_iterator(d.path(), ec))
        count += e.path().extension() == ".swf";
    return count >= 2;
  };
  const Interrupted run =
      InterruptLongSeries({"-o", Path("series.swf")}, temp.string(), twoMembers, SIGINT);
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit " << WEXITSTATUS(run.status);
  EXPECT_EQ(WTERMSIG(run.status), SIGINT);
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_FALSE(fs::exists(Path("series.swf")));
}

// No thread to be had: a design, a set and a profile go on with the thread they have, and
// write the same bytes. Runs as user nobody limited to one process; each command has 60 s.
TEST_F(HostileCliTest, RefusedThreadsNeverHang) {
  ASSERT_EQ(Tool(With(kSmallDesign, {"-o", Path("ref.swf")})).exitCode, 0);
  const std::vector<std::vector<std::string>> commands = {
      With(kSmallDesign, {"-o", Path("limited.swf")}),
      {"hadamard-set", "--points", "4K", "--bandwidth", "1000", "--freqs", "100,200", "--quiet",
       "-o", Path("had.swf")},
      {"swim-set", "--points", "4K", "--bandwidth", "1000", "--range", "10:100", "--min", "0",
       "--max", "100", "--nodes", "1:2", "--shape", "sine", "--quiet", "-o", Path("swim.swf")},
      {"info", Path("ref.swf"), "--profile"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    const pid_t child = ::fork();
    if (child == 0) {
      const rlimit one{1, 1};
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0)
        ::_exit(200);
      ::alarm(60);
      // Under AddressSanitizer the leak check at exit needs a thread of its own.
      ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      std::vector<char*> argv = {const_cast<char*>(SWIFTGEN_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(SWIFTGEN_PATH, argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 200) GTEST_SKIP() << "needs root";
    ASSERT_TRUE(WIFEXITED(status)) << "hung or killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_TRUE(SameBytes(Slurp(Path("limited.swf")), Slurp(Path("ref.swf"))));
}

// Conversions: an unreadable file fails with the reason, a count beyond int is printed as
// written, a point count the generator cannot take is written with a warning.
TEST_F(HostileCliTest, ConversionsSayWhatIsWrong) {
  Put(Path("huge.dat"), "Data Points: 99999999999999999999\nBandwidth: 1000000\nData:\n");
  const ToolRun huge = Tool({"convert", Path("huge.dat"), "--awg", "ni", "-o", Path("o.swf")});
  EXPECT_EQ(huge.exitCode, 1);
  EXPECT_NE(huge.err.find("sample count 99999999999999999999 is too large"), std::string::npos)
      << huge.err;
  const float one = 1.0f;
  Put(Path("one.dat"), "Data Points: 1\nBandwidth: 1000000\nData:\n" +
                           std::string(reinterpret_cast<const char*>(&one), 4));
  const ToolRun single = Tool({"convert", Path("one.dat"), "--awg", "tek", "-o", Path("o.swf")});
  EXPECT_EQ(single.exitCode, 0) << single.err;
  EXPECT_NE(single.err.find("warning: Load VORNA dat File: The waveform was saved as"),
            std::string::npos)
      << single.err;
  EXPECT_NE(single.err.find("Tektronix generator takes 1024 to 1048576"), std::string::npos)
      << single.err;
  EXPECT_TRUE(fs::is_regular_file(Path("o.swf")));
}

}  // namespace
