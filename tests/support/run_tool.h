// Running a program of the project as a separate process, as a user's script would, and
// comparing the bytes of what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct ToolRun {
  int exitCode = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs `program args...` with no standard input; its output streams are caught in files of
// `scratchDir`.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                const std::filesystem::path& scratchDir);

// Starts `program args...` without waiting for it, its output streams thrown away, with TMPDIR
// set to tmpdir when that is given; its process id.
pid_t StartTool(const std::string& program, std::vector<std::string> args,
                const std::string& tmpdir = "");

// A file's whole content ("" when it cannot be read).
std::string Slurp(const std::filesystem::path& p);

// Compares two byte strings without printing them on a mismatch.
::testing::AssertionResult SameBytes(const std::string& a, const std::string& b);
