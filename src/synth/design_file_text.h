// The text of a `.design` file and the shell line in it, without the program around them: what
// the writer writes, what `swiftgen verify` reads back, and what the reader's fuzz target feeds
// with any bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/words.h"

namespace synth {

// A file the recorded command reads, named by its absolute path and the SHA-256 of the bytes it
// held when the design used it.
using RecordedFile = core::LoadedFile;

struct DesignFile {
  std::string program;   // "swift-designer Version 1.0.0"
  std::string date;      // UTC, ISO 8601
  std::string waveform;  // the name the file was written under: information, not a requirement
  std::string sha256;    // of every byte of the waveform file this design file describes
  std::string dataFile;  // a conversion's .dat, absolute
  std::string dataSha256;
  std::vector<RecordedFile> notchFiles;  // the notch list files the command loads
  std::string command;                   // one shell line; empty when no command writes these bytes
  std::string noCommand;                 // why not, when the command is empty
  std::string eject;  // the swiftgen eject line of the ejection map made of it; may be empty
  std::vector<std::string> history;
};

// The most a design file may hold: its history and command are a few kilobytes, a long
// frequency list some hundreds.
inline constexpr std::uint64_t kDesignFileLimit = std::uint64_t{16} << 20;

// The text of the file, and the file read back: nullopt with *error for a text that is not one.
std::string DesignFileText(const DesignFile& file);
std::optional<DesignFile> ParseDesignFile(const std::string& text, std::string* error);

// Words joined into one line a POSIX shell reads back as the same words, and split again. A word
// with a control character (a line feed in a file name) is written as $'...' with escapes, so
// the line stays one line; a word of safe characters stands bare, any other in '...'.
std::string CommandLine(const std::vector<std::string>& words);
std::optional<std::vector<std::string>> SplitCommandLine(const std::string& line);

}  // namespace synth
