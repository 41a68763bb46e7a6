// The generator a .swf file's codes were written for: the file does not name it.
#pragma once

#include <string>

#include "core/generator.h"

#include "synth/swf_file.h"

namespace synth {

struct SwfGeneratorGuess {
  core::Generator generator = core::Generator::kNationalInstruments;
  std::string source;  // what told it
};

SwfGeneratorGuess GuessSwfGenerator(const SwfContents& c);

}  // namespace synth
