// Design files: any bytes read as `swiftgen verify` reads its design file. A text that parses is
// written again and reads back as the same record; a command line that splits is joined again
// and splits into the same words, and a line joined from any words (without a NUL, which no
// argument holds) is one line that splits into them.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "synth/design_file_text.h"

namespace {

auto Fields(const synth::DesignFile& f) {
  return std::tie(f.program, f.date, f.waveform, f.sha256, f.dataFile, f.dataSha256, f.command,
                  f.noCommand, f.history);
}

bool SameRecord(const synth::DesignFile& a, const synth::DesignFile& b) {
  if (Fields(a) != Fields(b) || a.notchFiles.size() != b.notchFiles.size()) return false;
  for (std::size_t i = 0; i < a.notchFiles.size(); ++i)
    if (a.notchFiles[i].path != b.notchFiles[i].path ||
        a.notchFiles[i].sha256 != b.notchFiles[i].sha256)
      return false;
  return true;
}

void CheckWords(const std::vector<std::string>& words) {
  const std::string line = synth::CommandLine(words);
  FUZZ_REQUIRE(line.find('\n') == std::string::npos);
  const auto again = synth::SplitCommandLine(line);
  FUZZ_REQUIRE(again.has_value());
  FUZZ_REQUIRE(*again == words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::string error;
  const std::optional<synth::DesignFile> design = synth::ParseDesignFile(bytes, &error);
  FUZZ_REQUIRE(design.has_value() == error.empty());
  if (design) {
    std::string again;
    const std::optional<synth::DesignFile> reread =
        synth::ParseDesignFile(synth::DesignFileText(*design), &again);
    FUZZ_REQUIRE(reread.has_value());
    FUZZ_REQUIRE(SameRecord(*design, *reread));
    if (const auto words = synth::SplitCommandLine(design->command)) CheckWords(*words);
  }

  // The bytes as one command line, and split at NUL bytes into words of any content.
  if (const auto words = synth::SplitCommandLine(bytes)) CheckWords(*words);
  std::vector<std::string> words(1);
  for (char c : bytes) {
    if (c == '\0')
      words.emplace_back();
    else
      words.back() += c;
  }
  CheckWords(words);
  return 0;
}
