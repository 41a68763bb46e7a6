// The swiftgen commands. Each drives the program's own handlers through a
// headless session, so a file written here is the file the window writes for
// the same actions.
#pragma once

#include <string>
#include <vector>

#include "args.h"
#include "synth/swf_file.h"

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
void RunBatchNotch(const Arguments& a);
void RunSwimSet(const Arguments& a);
void RunHadamardSet(const Arguments& a);
void RunConvert(const Arguments& a);
void RunInfo(const Arguments& a);
// The words of info checked before the file is read.
void CheckInfoWords(const Arguments& a);
void RunVerify(const Arguments& a);
void RunEject(const Arguments& a);

// A report that did not reach its reader (a full disk, /dev/full) is a failed command.
void FinishReport();

// The generator a .swf file's codes were written for, and what told it.
struct GeneratorGuess {
  bool tektronix = false;
  std::string source;
};
GeneratorGuess GuessGenerator(const synth::SwfContents& c);

}  // namespace cli
