// Files opened the way an instrument tool must open them: readers take only regular files and
// never block on a FIFO or spin on a device; writers replace a regular file whole or not at all,
// keep its permissions, write a device or FIFO in place instead of replacing it, and refuse a
// file its owner made read-only. Temporary files and lock files are registered while they exist,
// so that SIGINT, SIGTERM and SIGHUP remove them before the process ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

#include "core/outcome.h"

namespace core {

// "a directory", "a FIFO (named pipe)", "a character device", "a block device", "a socket",
// "a regular file", "a symbolic link".
std::string FileKind(mode_t mode);

// Whether path can be read as a file: done when it is a regular file that opens for reading,
// else why not: the system's reason ("No such file or directory") or what the path is instead
// ("is a directory, not a file").
Outcome CheckReadable(const std::string& path);

// A regular file open for reading, through an istream that ends after the bytes the file held
// when it was opened (a file that grows meanwhile is not followed). A FIFO, device, socket or
// directory is refused without being read, and opening never blocks. Reading errors end the
// stream; nothing throws.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  const Outcome& outcome() const { return outcome_; }  // why it is not open, when !ok()
  std::uint64_t size() const { return size_; }
  std::istream& stream() { return stream_; }

 private:
  class Buffer;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  Outcome outcome_;
  std::unique_ptr<Buffer> buffer_;
  std::istream stream_;
};

// read(stream) on path opened as an InputFile, or why the file does not open.
template <class T, class Read>
Result<T> ReadRegularFile(const std::string& path, Read&& read) {
  InputFile file(path);
  if (!file.ok()) return file.outcome();
  return read(file.stream());
}

// How an output file is being written.
enum class OutputWay {
  kReplace,  // into a temporary file beside the target, renamed over it when complete
  kInPlace,  // straight into the target: a device or FIFO, or no temporary file could be made
};

// An output file being written. Open, write, then Commit; an OutputFile destroyed without a
// Commit is abandoned (its temporary file removed; a target written in place stays as far as it
// was written).
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Resolves symbolic links (the link stays, its target is written) and opens:
  // - a path that does not exist: a temporary file, new permissions 0666 less the umask;
  //   the first temporary file a process makes in a directory first removes the stale ones
  //   there: named as this program names them, of this user, their process gone, and
  //   untouched for ten minutes (what a killed writer leaves);
  // - a regular file: a temporary file with the file's permissions (and owner, where allowed),
  //   or, when none can be made in the directory, the file itself, in place; a file without
  //   write permission (0444, or not writable by this user) is refused;
  // - a character device or a FIFO: the node itself, in place (a FIFO without a reader is
  //   refused instead of waiting for one); it is never replaced;
  // - a directory, block device or socket: refused.
  // newFileMode (>= 0): the permissions of a file that did not exist, instead of 0666 less the
  // umask. Fails when nothing was opened.
  Outcome Open(const std::string& path, int newFileMode = -1);
  Outcome Write(const void* data, std::size_t bytes);
  // Starts the system writing [offset, offset + bytes) of a temporary file out, without waiting:
  // a rename over an existing file otherwise makes the file system do it for the whole file in
  // the rename (ext4 allocates every block of a replacing file there: 0.18 s for 128 MiB). Advice
  // only; nothing for a file written in place.
  void StartWriteback(std::uint64_t offset, std::uint64_t bytes) noexcept;
  // Ends the file: close, and rename the temporary file over the target. Fails when any write,
  // the close or the rename failed; the target is then as it was (replace) or damaged as far as
  // it was written (in place).
  Outcome Commit();
  void Abandon();

  OutputWay way() const { return way_; }
  const std::string& target() const { return target_; }
  // The first failure of Open, Write or Commit since the last Open; done while none failed.
  const Outcome& outcome() const { return outcome_; }
  // For a regular file written in place: why no temporary file could be made. "" otherwise.
  const std::string& inPlaceReason() const { return inPlaceReason_; }
  std::uint64_t bytesWritten() const { return written_; }

 private:
  Outcome Fail(int errorNumber, const std::string& text = {});
  int fd_ = -1;
  OutputWay way_ = OutputWay::kReplace;
  std::string target_;
  std::string tempPath_;
  std::string inPlaceReason_;
  std::uint64_t written_ = 0;
  bool truncateAtCommit_ = false;
  Outcome outcome_;
};

// A series' claim on the directory it writes into: the file ".swift-series.lock" made there with
// the process id and that process's start time in it, removed when the lock goes (and on SIGINT,
// SIGTERM, SIGHUP). A lock file whose process no longer runs, or whose process id now belongs to
// a process started at another time, is taken over.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock() { Release(); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Fails when another running series holds the directory or no lock file can be made there
  // (the system's reason).
  Outcome Take(const std::string& directory);
  void Release();

 private:
  std::string path_;
};

inline constexpr const char kSeriesLockName[] = ".swift-series.lock";

// The prefix and suffix of every temporary file an OutputFile makes: ".swf-PID-N.tmp".
inline constexpr const char kTemporaryPrefix[] = ".swf-";
inline constexpr const char kTemporarySuffix[] = ".tmp";

// Paths removed when the process is ended by SIGINT, SIGTERM or SIGHUP (files with unlink,
// directories with rmdir, which removes only an empty one). Registered paths are kept in a fixed
// table the signal handler can read without allocating; false when it is full.
bool RegisterCleanupPath(const std::string& path, bool directory = false);
// A directory of the program's own removed with everything in it (a temporary directory).
bool RegisterCleanupTree(const std::string& path);
void UnregisterCleanupPath(const std::string& path);

// Installs the handlers for SIGINT, SIGTERM and SIGHUP: each removes the registered paths, then
// ends the process by the same signal with its default action, so the parent sees the usual
// status (a shell shows 130, 143 and 129).
void InstallCleanupOnSignals();

}  // namespace core
