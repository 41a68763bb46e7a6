#include "design/notch_list_op.h"

#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/words.h"

namespace design {

using core::ExactNumber;

namespace {

// The system takes an argument of 128 KiB at most, its terminating NUL included.
constexpr std::size_t kLongestListWord = 128 * 1024 - 1;

}  // namespace

std::string Describe(const NotchListOp& op) {
  // The file and how many of its lines were applied, not the lines: a list of millions of lines
  // would make an entry of gigabytes.
  return "Notch list " + op.file + ": " + std::to_string(op.lines.size()) +
         (op.lines.size() == 1 ? " line applied" : " lines applied") +
         (op.fileSha256.empty() ? "" : ", SHA-256 " + op.fileSha256);
}

// The applied lines as one word; a list too long for one word of a command is loaded again from
// its file, which the design file names by path and SHA-256.
void WriteWords(const NotchListOp& op, core::WordWriter& out) {
  if (op.mzMode) out.KeptOpen("notch-file");
  std::string lines;
  for (const NotchListOp::Line& l : op.lines) {
    if (!lines.empty()) lines += ',';
    lines += core::ExactPair(l.lowKHz, l.highKHz) + ":" + ExactNumber(l.amplitudePercent);
  }
  if (lines.size() <= kLongestListWord) {
    out.Add({"--notch-list", lines});
    return;
  }
  // The file must still be there: a list given on a command line was loaded from a temporary
  // file that is gone.
  if (op.file.empty() || op.fileSha256.empty() || !core::WhyNotReadable(op.file).empty()) {
    out.Fail("a notch list of " + std::to_string(op.lines.size()) +
             " lines is too long for a command word, and its file cannot be read");
    return;
  }
  std::error_code ec;
  const std::string path = std::filesystem::absolute(op.file, ec).lexically_normal().string();
  out.Add({"--notch-file", path});
  out.files.push_back({path, op.fileSha256});
}

}  // namespace design
