// What may stand where a file is to be written, shared by the tests of every writer that goes
// through the program's output rules (the .swf, its .design file): a private file keeps its
// permissions, a link stays and its target is written, a read-only file, a FIFO no process reads
// and a directory are refused and left as they are, a character device is written in place.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "run_tool.h"

struct HostileTarget {
  const char* what;
  // Makes it at path; false when it cannot be made here (a device node needs root).
  std::function<bool(const std::string& path)> make;
  int exitCode;         // of the command that writes to path
  const char* message;  // on stderr, "" for none
  // Whether what stands at path afterwards is right; written(bytes) says whether bytes are what
  // the writer meant to write.
  std::function<bool(const std::string& path, const std::function<bool(const std::string&)>&)>
      check;
};

inline std::vector<HostileTarget> HostileTargets() {
  namespace fs = std::filesystem;
  const auto put = [](const std::string& path, const char* text, fs::perms perms) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
    return true;
  };
  const auto device = [](unsigned minor) {
    return [minor](const std::string& path) {
      return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
    };
  };
  const auto isDevice = [](const std::string& path, const auto&) {
    return fs::is_character_file(path);
  };
  using fs::perms;
  return {
      {"a file of its owner only (0600)",
       [put](const std::string& p) {
         return put(p, "old", perms::owner_read | perms::owner_write);
       },
       0, "",
       [](const std::string& p, const auto& written) {
         return written(Slurp(p)) &&
                fs::status(p).permissions() == (perms::owner_read | perms::owner_write);
       }},
      {"a symbolic link",
       [put](const std::string& p) {
         put(p + ".real", "old", perms::owner_read | perms::owner_write | perms::group_read);
         fs::create_symlink(fs::path(p).filename().string() + ".real", p);
         return true;
       },
       0, "",
       [](const std::string& p, const auto& written) {
         return fs::is_symlink(p) && written(Slurp(p + ".real"));
       }},
      {"a read-only file (0444)",
       [put](const std::string& p) {
         return put(p, "keep", perms::owner_read | perms::group_read | perms::others_read);
       },
       1, "is read-only (permissions 0444): it was not replaced",
       [](const std::string& p, const auto&) { return Slurp(p) == "keep"; }},
      {"a FIFO no process reads",
       [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }, 1,
       "is a FIFO (named pipe) that no process reads",
       [](const std::string& p, const auto&) { return fs::is_fifo(p); }},
      {"a directory", [](const std::string& p) { return fs::create_directory(p); }, 1,
       "is a directory, not a file",
       [](const std::string& p, const auto&) { return fs::is_directory(p); }},
      {"the null device", device(3), 0, "", isDevice},
      {"a full device", device(7), 1, std::strerror(ENOSPC), isDevice},
  };
}
