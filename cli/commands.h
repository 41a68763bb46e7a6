// The swiftgen commands. Each drives the program's own handlers through a
// headless session, so a file written here is the file the window writes for
// the same actions.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "args.h"
#include "synth/design_file_text.h"
#include "synth/ejection_map.h"
#include "synth/swf_file.h"
#include "synth/swf_generator.h"

namespace cli {

class Session;

// The words of `swiftgen design`: options that take a value, flags, and the options whose value
// may be a negative number.
struct CommandWords {
  std::vector<std::string> options, flags, numeric;
};
extern const CommandWords kDesignWords;

// The design `a` states, made in the session as the window makes it: the set-up, the operations
// in the order they stand, Process; no file is written. planAhead: the transform's plan is made
// on a thread of its own while the operations run (once per process: a command's).
void MakeDesign(Session& s, const Arguments& a, bool planAhead);

void RunDesign(const Arguments& a);
// The words of design checked before anything is done.
void CheckDesignWords(const Arguments& a);
class Session;
// The design's set-up, operations and Process, as RunDesign makes them, without saving: the
// waveform is then the session's workspace's.
void SynthesizeDesign(Session& s, const Arguments& a);
// The sample count --points names ("512K", "4M" or a count); 0 when it names none.
std::size_t GuessedPoints(const std::string& text);
// Save Swift of the session's waveform into `path`, as design -o saves it; OperationError when
// it was not written.
void SaveWaveform(Session& s, const std::string& path);
void RunBatchNotch(const Arguments& a);
void RunSwimSet(const Arguments& a);
void RunHadamardSet(const Arguments& a);
void RunConvert(const Arguments& a);
void RunInfo(const Arguments& a);
// The words of info checked before the file is read.
void CheckInfoWords(const Arguments& a);
void RunVerify(const Arguments& a);
// A design file, read and parsed: missing, not a file, too large or malformed throws
// StatusError 2; a file that is there but cannot be read, 3.
synth::DesignFile ReadDesignFile(const std::filesystem::path& designPath);
// For a process that is not swiftgen: the swiftgen program verify runs the design command with
// (by default this process's own), and SIGINT, SIGTERM and SIGHUP during that command end the
// command and go to the process's own handlers instead of ending the process.
void SetVerifyHost(const std::string& swiftgen);
void RunEject(const Arguments& a);
// The cell, field and criterion eject's words give, checked as eject checks them.
synth::Instrument InstrumentOf(const Arguments& a);

// Told, on the writing thread, of every file a command has written (ok) or failed to write, and
// how many of how many it writes (total 0 when it does not know). nullptr: nobody.
using FileCountObserver = void (*)(const std::string& path, bool ok, int done, int total);
void SetFileCountObserver(FileCountObserver observer);

// A report that did not reach its reader (a full disk, /dev/full) is a failed command.
void FinishReport();

// The generator a .swf file's codes were written for, and what told it.
using GeneratorGuess = synth::SwfGeneratorGuess;
inline GeneratorGuess GuessGenerator(const synth::SwfContents& c) {
  return synth::GuessSwfGenerator(c);
}

}  // namespace cli
