// The `.design` file beside a waveform file: the program's version, the date, the SHA-256 of the
// `.swf`, and the `swiftgen` command line that writes the same bytes, made from the design log
// (a single design), from a set's or a series' settings, or from a conversion's data file. The
// `.swf` itself never changes: generators read only it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/design_log.h"

namespace synth {

// "notch.swf" -> "notch.swf.design".
std::string DesignFilePath(const std::string& swfPath);

struct DesignFile {
  std::string program;   // "swift-designer Version 1.0.0"
  std::string date;      // UTC, ISO 8601
  std::string waveform;  // the file's name, as the command's output
  std::string sha256;
  std::string dataFile;  // a conversion's .dat, absolute
  std::string dataSha256;
  std::string command;    // one shell line; empty when no command writes these bytes
  std::string noCommand;  // why not, when the command is empty
  std::string eject;      // the swiftgen eject line of the ejection map made of it; may be empty
  std::vector<std::string> history;
};

// The text of the file, and the file read back: nullopt with *error for a text that is not one.
std::string DesignFileText(const DesignFile& file);
std::optional<DesignFile> ParseDesignFile(const std::string& text, std::string* error);

// Words joined into one line a POSIX shell reads back as the same words, and split again.
std::string CommandLine(const std::vector<std::string>& words);
std::optional<std::vector<std::string>> SplitCommandLine(const std::string& line);

// The `swiftgen design` words that make the design in force and write it to `out`; empty with
// *why when the log has none (no Set/Reset since a series or a conversion, or no synthesis as
// its last operation).
std::vector<std::string> DesignCommandWords(const core::DesignLog& log, const std::string& out,
                                            std::string* why);

// The set-up options of a log (generator, points, bandwidth, calibration); shared by the design
// command and the sets' commands.
// withMode false leaves the mode out, for the sets whose members do not depend on it.
std::vector<std::string> SetUpWords(const core::SetUpRecord& setUp, bool withMode = true);

// The bandwidth text that the Tektronix field turns into exactly bandwidthKHz: the shortest
// decimal that falls on the same clock divider.
std::string TekBandwidthText(double bandwidthKHz);

// Fills in the program, the date and, unless file.sha256 holds it already (the digest of the bytes
// the writer wrote), the SHA-256 of the waveform file read back; and writes the file beside it
// whole or not at all. False with *error (the system's words) when it cannot be written.
bool WriteDesignFile(const std::string& swfPath, DesignFile file, std::string* error);

// Writes it when design files are wanted (the Edit menu's check box); a failure is reported in a
// message box titled `title`, naming the path and the reason, and says that the waveform itself
// was saved.
void WriteDesignFileIfWanted(const std::string& title, const std::string& swfPath, DesignFile file);

// The design file of the log in force for a waveform Save Swift wrote; while no log is in force,
// of what made the waveform (a conversion, a batch notch series).
DesignFile DesignFileOfLog(const core::DesignLog& log, const std::string& swfPath);

// The design file of a series, beside its first member: `words` the series' command (empty,
// with `why`, when none writes it), `history` what made it.
DesignFile SeriesDesignFile(const std::string& firstMember, const std::vector<std::string>& words,
                            const std::string& why, std::vector<std::string> history);

}  // namespace synth
