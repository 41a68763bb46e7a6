// Files opened the hard way: FIFOs, devices, symbolic links, read-only files, directories where
// nothing can be created, signals during a write. Tests that need root (mknod, another user) or a
// tmpfs mount skip with the reason when they cannot have it.
#include "core/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("swift-files-" + std::to_string(rd()));
    fs::create_directories(dir_);
    ::chmod(dir_.c_str(), 0777);  // reachable by the other user of the tests below
  }
  void TearDown() override {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static void Put(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in the directory that are temporary files of a write.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(core::kTemporaryPrefix, 0) == 0) names.push_back(name);
    }
    return names;
  }
  static bool Write(const std::string& path, const std::string& bytes, std::string* error,
                    core::OutputWay* way = nullptr) {
    core::OutputFile file;
    const bool ok = file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
    *error = file.outcome().why();
    if (way != nullptr) *way = file.way();
    return ok;
  }
  // Runs body as user nobody in a child; its exit status (0: passed), or -1 when the child could
  // not become that user.
  static int AsNobody(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(200);
      ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 200) return -1;
    return WEXITSTATUS(status);
  }

  fs::path dir_;
  bool mounted_ = false;
};

TEST_F(FilesTest, ReplacesRegularFilesWholeAndKeepsTheirPermissions) {
  struct Case {
    const char* name;
    mode_t mode;
  };
  for (const Case c : {Case{"private", 0600}, Case{"shared", 0664}, Case{"exec", 0750}}) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    Put(path, "an older and longer content", c.mode);
    std::string error;
    ASSERT_TRUE(Write(path, "new", &error)) << error;
    EXPECT_EQ(Get(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
  }
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(FilesTest, SymbolicLinkStaysAndItsTargetIsWritten) {
  Put(Path("real"), "old", 0600);
  fs::create_symlink("real", Path("link"));
  fs::create_symlink(Path("absent"), Path("dangling"));
  std::string error;
  ASSERT_TRUE(Write(Path("link"), "new", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(Get(Path("real")), "new");
  EXPECT_EQ(fs::status(Path("real")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(Write(Path("dangling"), "made", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(Path("dangling")));
  EXPECT_EQ(Get(Path("absent")), "made");
}

// What may not be written is refused with a reason that names it, and stays as it was.
TEST_F(FilesTest, RefusesWhatItMustNotReplace) {
  Put(Path("readonly"), "keep", 0444);
  fs::create_directory(Path("folder"));
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {{Path("readonly"), "read-only (permissions 0444)"},
                        {Path("folder"), "is a directory, not a file"},
                        {Path("folder") + "/", "names a directory"},
                        {Path("missing/a.swf"), "No such file or directory"},
                        {"", "no file name given"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(Write(c.path, "new", &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_EQ(Get(Path("readonly")), "keep");
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  EXPECT_TRUE(Temporaries().empty());
}

// A FIFO or character device is written in place and stays what it is; a FIFO nobody reads is
// refused at once instead of waiting; a block device is never written.
TEST_F(FilesTest, DevicesAndFifosAreWrittenInPlaceNeverReplaced) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  std::string error;
  EXPECT_FALSE(Write(fifo, "nobody listens", &error));
  EXPECT_NE(error.find("FIFO (named pipe) that no process reads"), std::string::npos) << error;

  std::string received;
  std::thread reader([&] { received = Get(fifo); });
  // Until the reader has the FIFO open the write is refused; retry until it is.
  core::OutputWay way = core::OutputWay::kReplace;
  bool written = false;
  for (int attempt = 0; attempt < 2000 && !written; ++attempt) {
    written = Write(fifo, "through the pipe", &error, &way);
    if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!written) {
    // The reader never opened it; let it go.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  reader.join();
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(way, core::OutputWay::kInPlace);
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));

  const std::string null = Path("null");
  const std::string block = Path("loop");
  if (::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0 ||
      ::mknod(block.c_str(), S_IFBLK | 0600, ::makedev(7, 0)) != 0)
    GTEST_SKIP() << "mknod needs root: " << std::strerror(errno);
  ASSERT_TRUE(Write(null, "gone", &error, &way)) << error;
  EXPECT_EQ(way, core::OutputWay::kInPlace);
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_FALSE(Write(block, "never", &error));
  EXPECT_NE(error.find("is a block device"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_block_file(block));
  EXPECT_TRUE(Temporaries().empty());
}

// A full file system: the old file is kept whole and no temporary file remains.
TEST_F(FilesTest, FullDiskKeepsTheOldFile) {
  if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
  mounted_ = true;
  Put(Path("old.csv"), "the old table");
  std::string error;
  EXPECT_FALSE(Write(Path("old.csv"), std::string(1 << 20, 'x'), &error));
  EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
  EXPECT_EQ(Get(Path("old.csv")), "the old table");
  EXPECT_TRUE(Temporaries().empty());
}

// Another user: a file it may write in a directory where it may create nothing is written in
// place, cut to the new length, and the reason is given; someone else's file is not replaced.
TEST_F(FilesTest, InPlaceWhenNoTemporaryFileCanBeMade) {
  const std::string lockedDir = Path("locked");
  fs::create_directory(lockedDir);
  const std::string own = lockedDir + "/own.swf";
  const std::string foreign = lockedDir + "/foreign.swf";
  Put(own, "a longer old content", 0644);
  Put(foreign, "root's", 0644);
  if (::chown(own.c_str(), 65534, 65534) != 0 || ::chmod(lockedDir.c_str(), 0555) != 0)
    GTEST_SKIP() << "needs root to hand a file to another user";
  const int result = AsNobody([&] {
    core::OutputFile file;
    if (!file.Open(own) || !file.Write("new", 3) || !file.Commit()) return 1;
    if (file.way() != core::OutputWay::kInPlace) return 2;
    if (file.inPlaceReason().find("no temporary file") == std::string::npos) return 3;
    core::OutputFile other;
    if (other.Open(foreign)) return 4;
    if (other.outcome().why().find("it was not replaced") == std::string::npos) return 5;
    return 0;
  });
  if (result < 0) GTEST_SKIP() << "cannot run as user nobody";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Get(own), "new");
  EXPECT_EQ(Get(foreign), "root's");
}

// Temporary files left by an earlier process of the same number (SIGKILL leaves them) are
// stepped over and left alone.
TEST_F(FilesTest, StaleTemporaryFilesAreSteppedOver) {
  for (int n = 0; n < 300; ++n)
    Put(Path(core::kTemporaryPrefix + std::to_string(::getpid()) + "-" + std::to_string(n) +
             core::kTemporarySuffix),
        "stale");
  std::string error;
  ASSERT_TRUE(Write(Path("target.swf"), "new", &error)) << error;
  EXPECT_EQ(Get(Path("target.swf")), "new");
  EXPECT_EQ(Temporaries().size(), 300u);
}

// A process id that no process has now: a child's, once it has been waited for.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void MakeOld(const std::string& path) {
  const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), hourAgo, AT_SYMLINK_NOFOLLOW);
}

// What SIGKILL leaves (a temporary file of a process that is gone, untouched for long) goes at
// the next write into the directory; whatever is not provably such a file stays.
TEST_F(FilesTest, TemporaryFilesOfGoneProcessesAreRemoved) {
  const std::string gone = std::to_string(GonePid());
  const std::string living = std::to_string(::getppid());
  const auto name = [](const std::string& middle) {
    return core::kTemporaryPrefix + middle + core::kTemporarySuffix;
  };
  struct Case {
    std::string name;
    bool old;
    bool removed;
  };
  const Case cases[] = {
      {name(gone + "-0"), true, true},     // a killed writer's
      {name(gone + "-7"), false, false},   // touched lately: perhaps still being written
      {name(living + "-0"), true, false},  // its process runs
      {name(gone + "x-0"), true, false},   // not a name this program makes
      {name(gone), true, false},           // no counter
      {gone + "-0" + core::kTemporarySuffix, true, false},
  };
  for (const Case& c : cases) {
    Put(Path(c.name), "left");
    if (c.old) MakeOld(Path(c.name));
  }
  const std::string linked = name(gone + "-1");
  ASSERT_EQ(::symlink(Path("elsewhere").c_str(), Path(linked).c_str()), 0);
  MakeOld(Path(linked));
  std::string error;
  ASSERT_TRUE(Write(Path("target.swf"), "new", &error)) << error;
  for (const Case& c : cases) EXPECT_EQ(fs::exists(Path(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_symlink(Path(linked)));
}

// The lock names its process by id and start time: a lock whose id has come to another process
// is taken over, one of the running process is not (nor one of the older form with the id alone).
TEST_F(FilesTest, ALockWhoseProcessIdWasReusedIsTakenOver) {
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), {});
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field, started;
  for (int n = 3; n <= 22 && fields >> field; ++n) started = field;
  const std::string self = std::to_string(::getpid());
  struct Case {
    std::string content;
    bool taken;
  };
  const Case cases[] = {{self + " " + started + "\n", false},
                        {self + "\n", false},
                        {self + " 1\n", true},
                        {std::to_string(GonePid()) + " 1\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    Put(Path(core::kSeriesLockName), c.content);
    core::DirectoryLock lock;
    const core::Outcome taken = lock.Take(dir_.string());
    EXPECT_EQ(taken.ok(), c.taken) << taken.why();
  }
}

// The current directory, given as "", is named "." in the message.
TEST_F(FilesTest, ALockOnTheCurrentDirectoryNamesIt) {
  Put(Path(core::kSeriesLockName), std::to_string(::getpid()) + "\n");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir_.c_str()) != 0) ::_exit(2);
    core::DirectoryLock lock;
    const core::Outcome taken = lock.Take("");
    ::_exit(!taken && taken.why().rfind("The directory . is in use", 0) == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// SIGINT, SIGTERM and SIGHUP during a write: the temporary file goes, the target stays as it
// was, and the process ends by that signal (a shell shows 130, 143, 129).
TEST_F(FilesTest, SignalsRemoveTheTemporaryFile) {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    Put(Path("target.swf"), "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      core::InstallCleanupOnSignals();
      core::OutputFile file;
      if (!file.Open(Path("target.swf")) || !file.Write("half of it", 10)) ::_exit(1);
      ::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(Temporaries().size(), 1u);
    ::kill(child, signalNumber);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(Get(Path("target.swf")), "old");
  }
}

// A registered tree goes with all it holds on a signal, many entries, nested directories and
// symbolic links included; what a link points to outside it stays.
TEST_F(FilesTest, SignalsRemoveARegisteredTreeButNothingItLinksTo) {
  const fs::path tree = Path("scratch");
  fs::create_directories(tree / "members" / "deeper");
  for (int i = 0; i < 600; ++i) {
    fs::path member = tree / "members" / std::to_string(i);
    member += ".swf";
    Put(member.string(), "x");
  }
  Put((tree / "members" / "deeper" / "last.swf").string(), "x");
  Put(Path("outside.txt"), "kept");
  fs::create_directory(Path("outside-dir"));
  Put(Path("outside-dir/inner.txt"), "kept");
  fs::create_symlink(Path("outside.txt"), tree / "link-to-file");
  fs::create_directory_symlink(Path("outside-dir"), tree / "members" / "link-to-dir");
  const pid_t child = ::fork();
  if (child == 0) {
    core::InstallCleanupOnSignals();
    if (!core::RegisterCleanupTree(tree.string())) ::_exit(1);
    ::raise(SIGTERM);
    ::_exit(2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_EQ(Get(Path("outside.txt")), "kept");
  EXPECT_EQ(Get(Path("outside-dir/inner.txt")), "kept");
}

// Readers take regular files only, and neither block on a FIFO nor spin on a device.
TEST_F(FilesTest, InputFileTakesOnlyRegularFiles) {
  Put(Path("plain.txt"), "one line\n");
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  fs::create_directory(Path("folder"));
  struct Case {
    std::string path;
    const char* error;  // "" when it opens
    int errorNumber;
  };
  const Case cases[] = {{Path("plain.txt"), "", 0},
                        {Path("pipe"), "is a FIFO (named pipe), not a file", EINVAL},
                        {Path("folder"), "is a directory, not a file", EISDIR},
                        {"/dev/zero", "is a character device, not a file", EINVAL},
                        {Path("missing"), "No such file or directory", ENOENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    core::InputFile file(c.path);
    EXPECT_EQ(file.ok(), *c.error == '\0');
    EXPECT_EQ(file.outcome().ok(), file.ok());
    EXPECT_EQ(file.outcome().why(), c.error);
    EXPECT_EQ(file.outcome().errorNumber(), c.errorNumber);
    const core::Outcome readable = core::CheckReadable(c.path);
    EXPECT_EQ(readable.ok(), *c.error == '\0');
    EXPECT_EQ(readable.why(), c.error);
    std::string text;
    std::getline(file.stream(), text);
    EXPECT_EQ(text, file.ok() ? "one line" : "");
  }
}

// The stream seeks within the file and ends at the size the file had when it was opened.
TEST_F(FilesTest, InputFileReadsWhatTheFileHeldWhenOpened) {
  Put(Path("growing"), "0123456789");
  core::InputFile file(Path("growing"));
  ASSERT_TRUE(file.ok());
  std::ofstream(Path("growing"), std::ios::app) << "appended later";
  std::istream& in = file.stream();
  EXPECT_EQ(in.rdbuf()->pubseekoff(0, std::ios::end, std::ios::in), std::streampos(10));
  EXPECT_EQ(in.rdbuf()->pubseekpos(4, std::ios::in), std::streampos(4));
  std::ostringstream rest;
  rest << in.rdbuf();
  EXPECT_EQ(rest.str(), "456789");
}

}  // namespace
