#include "core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

namespace core {
namespace {

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Follows symbolic links to the path that is finally written (which may not exist yet).
// False with errno set when a link cannot be read or the chain does not end.
bool ResolveLinks(const std::string& path, std::string& resolved, struct stat& info, bool& exists) {
  namespace fs = std::filesystem;
  resolved = path;
  for (int hop = 0; hop < 40; ++hop) {
    if (::lstat(resolved.c_str(), &info) != 0) {
      if (errno != ENOENT) return false;
      exists = false;
      return true;
    }
    if (!S_ISLNK(info.st_mode)) {
      exists = true;
      return true;
    }
    char link[PATH_MAX];
    const ssize_t length = ::readlink(resolved.c_str(), link, sizeof link - 1);
    if (length < 0) return false;
    const fs::path next(std::string(link, static_cast<std::size_t>(length)));
    resolved =
        next.is_absolute() ? next.string() : (fs::path(resolved).parent_path() / next).string();
  }
  errno = ELOOP;
  return false;
}

bool ProcessIsAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Field 22 of /proc/PID/stat, the time the process started in clock ticks after boot: with the
// process id it names one process for as long as the machine runs. 0 when it cannot be read.
unsigned long long ProcessStartTime(pid_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[1024];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  text[got] = '\0';
  // The command name in parentheses may hold blanks and parentheses: fields count from the last
  // ')'. After it come field 3 (state) ... field 22.
  const char* at = std::strrchr(text, ')');
  if (at == nullptr) return 0;
  for (int field = 2; field < 22 && at != nullptr; ++field) at = std::strchr(at + 1, ' ');
  return at == nullptr ? 0 : std::strtoull(at + 1, nullptr, 10);
}

// Temporary files of this program's writers that a killed process left in `dir`: named
// ".swf-PID-N.tmp", a regular file of this user, its process gone, and untouched for
// kStaleSeconds (a process in another PID namespace may write with an id that is free here, but
// it would keep touching its file). Each directory is looked through once per process.
constexpr long kStaleSeconds = 600;
void RemoveStaleTemporaries(const std::filesystem::path& dir) {
  static std::mutex swept;
  static std::vector<std::string> done;
  const std::string key = dir.empty() ? "." : dir.string();
  {
    std::lock_guard<std::mutex> lock(swept);
    if (std::find(done.begin(), done.end(), key) != done.end()) return;
    done.push_back(key);
  }
  DIR* listing = ::opendir(key.c_str());
  if (listing == nullptr) return;
  const int dirFd = ::dirfd(listing);
  const std::time_t now = std::time(nullptr);
  const std::size_t prefix = std::strlen(kTemporaryPrefix), suffix = std::strlen(kTemporarySuffix);
  while (const struct dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= prefix + suffix || name.substr(0, prefix) != kTemporaryPrefix ||
        name.substr(name.size() - suffix) != kTemporarySuffix)
      continue;
    // PID-N between the two, both decimal.
    const std::string_view middle = name.substr(prefix, name.size() - prefix - suffix);
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == middle.size() ||
        middle.find_first_not_of("0123456789-") != std::string_view::npos ||
        middle.find('-', dash + 1) != std::string_view::npos)
      continue;
    const long pid = std::strtol(std::string(middle.substr(0, dash)).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ProcessIsAlive(static_cast<pid_t>(pid))) continue;
    struct stat info {};
    if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || now - info.st_mtime < kStaleSeconds)
      continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(listing);
}

// A new file next to target that no one else has: the rename is atomic only within one file
// system, so it must be in the same directory. A stale file of an earlier process with the same
// number is stepped over. The name is registered for removal on a signal before the file is
// made, so no signal can come between its making and its registration; on success it stays
// registered.
Result<int> CreateTemporary(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path dir = std::filesystem::path(target).parent_path();
  RemoveStaleTemporaries(dir);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = kTemporaryPrefix + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)) + kTemporarySuffix;
    tempPath = (dir / name).string();
    const bool registered = RegisterCleanupPath(tempPath);
    const int fd =
        ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    const int why = errno;
    if (registered) UnregisterCleanupPath(tempPath);
    if (why != EEXIST) return Outcome::SystemFailed(why);
  }
  return Outcome::SystemFailed(EEXIST);
}

// The signal handler's table: a slot is in use while `used` is set, and its path is complete
// before that.
constexpr int kCleanupSlots = 64;
enum CleanupKind : int { kFile, kEmptyDirectory, kTree };
struct CleanupSlot {
  std::atomic<int> used{0};
  int kind = kFile;
  char path[PATH_MAX];
};
CleanupSlot gCleanup[kCleanupSlots];

// Removes the directory `name` in `parent` with everything in it, from the signal handler: only
// system calls (openat, getdents64, unlinkat), no allocation, nested at most kTreeDepth deep, and
// never through a symbolic link. Entries removed while the directory is read may hide others
// from that reading, so it is read again while entries are left (a few times at most).
constexpr int kTreeDepth = 8;
void RemoveTreeAt(int parent, const char* name, int depth) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  for (int pass = 0; pass < 4; ++pass) {
    bool removedAny = false;
    alignas(8) char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::getdents64(fd, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* child = entry->d_name;
        if (child[0] == '.' && (child[1] == '\0' || (child[1] == '.' && child[2] == '\0')))
          continue;
        const bool directory =
            entry->d_type == DT_DIR || (::unlinkat(fd, child, 0) != 0 && errno == EISDIR);
        if (directory && depth < kTreeDepth) RemoveTreeAt(fd, child, depth + 1);
        removedAny = true;
      }
    }
    if (!removedAny) break;
  }
  ::close(fd);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

void RemoveRegisteredPaths() {
  for (CleanupSlot& slot : gCleanup) {
    if (slot.used.load() != 1) continue;
    if (slot.kind == kTree)
      RemoveTreeAt(AT_FDCWD, slot.path, 0);
    else if (slot.kind == kEmptyDirectory)
      ::rmdir(slot.path);
    else
      ::unlink(slot.path);
  }
}

extern "C" void CleanUpAndEnd(int signalNumber) {
  RemoveRegisteredPaths();
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

}  // namespace

std::string FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a regular file";
}

Outcome CheckReadable(const std::string& path) { return InputFile(path).outcome(); }

// Reads the file descriptor in blocks, never past the size the file had when it was opened.
class InputFile::Buffer : public std::streambuf {
 public:
  Buffer(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (position_ >= size_) return traits_type::eof();
    const std::uint64_t want = std::min<std::uint64_t>(sizeof block_, size_ - position_);
    ssize_t got;
    do {
      got = ::read(fd_, block_, static_cast<std::size_t>(want));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      size_ = position_;  // an error or a file that shrank ends the stream here
      return traits_type::eof();
    }
    position_ += static_cast<std::uint64_t>(got);
    setg(block_, block_, block_ + got);
    return traits_type::to_int_type(*gptr());
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    const std::uint64_t here = position_ - static_cast<std::uint64_t>(egptr() - gptr());
    const long long base = dir == std::ios_base::beg   ? 0
                           : dir == std::ios_base::cur ? static_cast<long long>(here)
                                                       : static_cast<long long>(size_);
    return seekpos(pos_type(base + offset), std::ios_base::in);
  }

  pos_type seekpos(pos_type where, std::ios_base::openmode) override {
    const long long at = static_cast<long long>(where);
    if (at < 0 || static_cast<std::uint64_t>(at) > size_) return pos_type(off_type(-1));
    if (::lseek(fd_, at, SEEK_SET) != at) return pos_type(off_type(-1));
    position_ = static_cast<std::uint64_t>(at);
    setg(block_, block_, block_);
    return where;
  }

 private:
  int fd_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;  // file offset of egptr()
  char block_[1 << 16];
};

InputFile::InputFile(const std::string& path) : stream_(nullptr) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    outcome_ = Outcome::SystemFailed(errno);
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    outcome_ = Outcome::SystemFailed(errno);
    ::close(fd);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    outcome_ = Outcome::Failed("is " + FileKind(info.st_mode) + ", not a file",
                               S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    ::close(fd);
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  buffer_ = std::make_unique<Buffer>(fd_, size_);
  stream_.rdbuf(buffer_.get());
}

InputFile::~InputFile() {
  stream_.rdbuf(nullptr);
  if (fd_ >= 0) ::close(fd_);
}

OutputFile::~OutputFile() { Abandon(); }

Outcome OutputFile::Fail(int errorNumber, const std::string& text) {
  outcome_ = text.empty() ? Outcome::SystemFailed(errorNumber) : Outcome::Failed(text, errorNumber);
  return outcome_;
}

Outcome OutputFile::Open(const std::string& path, int newFileMode) {
  Abandon();
  outcome_ = Outcome();
  inPlaceReason_.clear();
  written_ = 0;
  truncateAtCommit_ = false;
  if (path.empty()) return Fail(ENOENT, "no file name given");
  if (path.back() == '/') return Fail(EISDIR, "names a directory (it ends with /), not a file");
  struct stat info {};
  bool exists = false;
  if (!ResolveLinks(path, target_, info, exists)) return Fail(errno);

  if (exists && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    way_ = OutputWay::kInPlace;
    // A FIFO without a reader would block the open: it is refused instead.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      if (errno == ENXIO) return Fail(ENXIO, "is a FIFO (named pipe) that no process reads");
      return Fail(errno);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return {};
  }
  if (exists && !S_ISREG(info.st_mode))
    return Fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL,
                "is " + FileKind(info.st_mode) + ", not a file: nothing was written");
  if (exists) {
    if ((info.st_mode & 0222) == 0)
      return Fail(EACCES,
                  "is read-only (permissions " + Octal(info.st_mode) + "): it was not replaced");
    if (::access(target_.c_str(), W_OK) != 0) {
      const int why = errno;
      return Fail(why, SystemText(why) + ": it was not replaced");
    }
  }

  way_ = OutputWay::kReplace;
  const Result<int> temporary = CreateTemporary(target_, tempPath_);
  if (!temporary) {
    const int why = temporary.errorNumber();
    tempPath_.clear();
    // A file in a directory where nothing can be created is still written, in place.
    if (!exists || (why != EACCES && why != EPERM)) return Fail(why);
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return Fail(errno);
    way_ = OutputWay::kInPlace;
    truncateAtCommit_ = true;
    inPlaceReason_ = "no temporary file could be made in its directory (" + SystemText(why) + ")";
    return {};
  }
  fd_ = *temporary;
  if (!exists && newFileMode >= 0) ::fchmod(fd_, static_cast<mode_t>(newFileMode) & 07777);
  if (exists) {
    ::fchmod(fd_, info.st_mode & 07777);
    if (::fchown(fd_, info.st_uid, info.st_gid) != 0) {
      // Not allowed to give the file away: keep at least the group where that is allowed.
      [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), info.st_gid);
    }
  }
  return {};
}

Outcome OutputFile::Write(const void* data, std::size_t bytes) {
  if (fd_ < 0) return outcome_.ok() ? Fail(EBADF) : outcome_;
  const char* next = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t written = ::write(fd_, next, bytes);
    if (written < 0) {
      if (errno == EINTR) continue;
      const int why = errno;
      Abandon();
      return Fail(why);
    }
    next += written;
    bytes -= static_cast<std::size_t>(written);
    written_ += static_cast<std::uint64_t>(written);
  }
  return {};
}

void OutputFile::StartWriteback(std::uint64_t offset, std::uint64_t bytes) noexcept {
  if (fd_ < 0 || way_ != OutputWay::kReplace || bytes == 0) return;
  ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(bytes),
                    SYNC_FILE_RANGE_WRITE);
}

Outcome OutputFile::Commit() {
  if (fd_ < 0) return outcome_.ok() ? Fail(EBADF) : outcome_;
  int error = 0;
  if (truncateAtCommit_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && !tempPath_.empty() && ::rename(tempPath_.c_str(), target_.c_str()) != 0)
    error = errno;
  if (error != 0) {
    Abandon();
    return Fail(error);
  }
  if (!tempPath_.empty()) UnregisterCleanupPath(tempPath_);
  tempPath_.clear();
  return {};
}

void OutputFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    UnregisterCleanupPath(tempPath_);
    tempPath_.clear();
  }
}

Outcome DirectoryLock::Take(const std::string& directory) {
  Release();
  const std::string shown = directory.empty() ? "." : directory;
  const std::string path = (std::filesystem::path(shown) / kSeriesLockName).string();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // The process id and its start time: a process id alone may be another process's by the
      // time a later series reads it.
      const std::string owner =
          std::to_string(::getpid()) + " " + std::to_string(ProcessStartTime(::getpid())) + "\n";
      [[maybe_unused]] const ssize_t written = ::write(fd, owner.data(), owner.size());
      ::close(fd);
      path_ = path;
      // Registered only once it is ours: a signal must never remove another series' lock. A
      // lock left by a signal in between is stale and taken over by the next series.
      RegisterCleanupPath(path_);
      return {};
    }
    if (errno != EEXIST) {
      const int why = errno;
      return Outcome::Failed("No lock file can be made in " + shown + ": " + SystemText(why), why);
    }
    // Taken: by a series still running, or left by one that was killed.
    char text[64] = {};
    const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (held >= 0) {
      [[maybe_unused]] const ssize_t got = ::read(held, text, sizeof text - 1);
      ::close(held);
    }
    char* end = nullptr;
    const long owner = std::strtol(text, &end, 10);
    // A lock without a start time (from an older version) is held while its process id lives.
    const unsigned long long started = std::strtoull(end, nullptr, 10);
    if (owner > 0 && ProcessIsAlive(static_cast<pid_t>(owner)) &&
        (started == 0 || ProcessStartTime(static_cast<pid_t>(owner)) == started)) {
      return Outcome::Failed("The directory " + shown + " is in use by another series (process " +
                                 std::to_string(owner) + "; its lock file " + kSeriesLockName +
                                 ").",
                             EBUSY);
    }
    ::unlink(path.c_str());
  }
  return Outcome::Failed("The lock file " + path + " could not be taken over.", EEXIST);
}

void DirectoryLock::Release() {
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  UnregisterCleanupPath(path_);
  path_.clear();
}

namespace {

bool RegisterCleanup(const std::string& path, CleanupKind kind) {
  if (path.size() >= PATH_MAX) return false;
  for (CleanupSlot& slot : gCleanup) {
    int expected = 0;
    if (!slot.used.compare_exchange_strong(expected, 2)) continue;  // 2: being filled
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.kind = kind;
    slot.used.store(1);
    return true;
  }
  return false;
}

}  // namespace

bool RegisterCleanupPath(const std::string& path, bool directory) {
  return RegisterCleanup(path, directory ? kEmptyDirectory : kFile);
}

bool RegisterCleanupTree(const std::string& path) { return RegisterCleanup(path, kTree); }

void UnregisterCleanupPath(const std::string& path) {
  for (CleanupSlot& slot : gCleanup) {
    if (slot.used.load() == 1 && path == slot.path) {
      slot.used.store(0);
      return;
    }
  }
}

void InstallCleanupOnSignals() {
  struct sigaction action {};
  action.sa_handler = &CleanUpAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signalNumber);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace core
