// The `.design` file beside a waveform file: the program's version, the date, the SHA-256 of the
// `.swf`, and the `swiftgen` command line that writes the same bytes, made from the design log
// (a single design), from a set's or a series' settings, or from a conversion's data file. The
// `.swf` itself never changes: generators read only it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/design_log.h"
#include "synth/design_file_text.h"
#include "synth/process_op.h"
#include "synth/swf_file.h"

namespace synth {

// The `swiftgen design` words that make the design in force and write it to `out`; empty with
// *why when the log has none (no Set/Reset since a series or a conversion, or no synthesis as
// its last operation).
// *files (when given) receives the notch list files the words load. `pending` (when given) is a
// synthesis to end the design in force with instead of the one the log holds, if any.
std::vector<std::string> DesignCommandWords(const history::DesignLog& log, const std::string& out,
                                            std::string* why,
                                            std::vector<RecordedFile>* files = nullptr,
                                            const ProcessOp* pending = nullptr);

enum class DesignWrite {
  kWritten,
  kNotBeside,  // the waveform went to a device or FIFO, which has no design file beside it
  kFailed,
};

// Writes the design file of the waveform this process wrote to swfPath, with the program, the date
// and the SHA-256 of the bytes written (synth::WrittenSha256: never of a file read back, which may
// be another's), through the waveform's writer and its rules (core::OutputFile: a link's target
// written, a read-only file refused, a device or FIFO written in place, a new file made
// exclusively with the waveform's permissions). *error says why, unless written.
DesignWrite WriteDesignFile(const std::string& swfPath, DesignFile file, std::string* error);

// Writes it when design files are wanted (the Edit menu's check box); a failure is reported in a
// message box titled `title`, naming the path and the reason, and says that the waveform itself
// was saved; a waveform on a device or FIFO is said to have none.
void WriteDesignFileIfWanted(const std::string& title, const std::string& swfPath, DesignFile file);

// How many design files WriteDesignFileIfWanted could not write in this process.
int DesignFileFailures();

// The design file of the log in force for a waveform Save Swift wrote; while no log is in force,
// of what made the waveform (a conversion, a batch notch series).
DesignFile DesignFileOfLog(const history::DesignLog& log, const std::string& swfPath);

// The design file of a series, beside its first member: `words` the series' command (empty,
// with `why`, when none writes it), `history` what made it.
DesignFile SeriesDesignFile(const std::string& firstMember, const std::vector<std::string>& words,
                            const std::string& why, std::vector<std::string> history);

}  // namespace synth
