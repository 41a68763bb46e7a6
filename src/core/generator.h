// The arbitrary-waveform generator a waveform is coded for: National Instruments (signed 16-bit
// codes, 1K to 64M data points) or Tektronix (unsigned 12-bit codes, 1K to 1M data points on a
// 25 MHz clock). One value names it everywhere: in the workspace, the design log, the readers
// and writers of files and the command line's words.
#pragma once

#include <optional>
#include <string_view>

namespace core {

enum class Generator { kNationalInstruments, kTektronix };

// "National Instruments" or "Tektronix", as messages and the design log name it.
constexpr const char* GeneratorName(Generator g) {
  return g == Generator::kTektronix ? "Tektronix" : "National Instruments";
}

// "ni" or "tek", the command line's word for it.
constexpr const char* GeneratorWord(Generator g) {
  return g == Generator::kTektronix ? "tek" : "ni";
}

// The generator of a command-line word; none for any word but "ni" and "tek".
constexpr std::optional<Generator> GeneratorOfWord(std::string_view word) {
  if (word == "tek") return Generator::kTektronix;
  if (word == "ni") return Generator::kNationalInstruments;
  return std::nullopt;
}

}  // namespace core
