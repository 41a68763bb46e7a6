#include "design/notch_list_op.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <system_error>

#include "core/files.h"
#include "core/words.h"
#include "core/workspace.h"
#include "design/design_kernels.h"
#include "design/notch_freq_op.h"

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

std::vector<NotchListOp::Line> ParseNotchListWords(const std::string& value) {
  std::vector<NotchListOp::Line> lines;
  for (const std::string& line : core::SplitWord("--notch-list", value, ',', 1, 1u << 20)) {
    const auto f = core::SplitWord("--notch-list", line, ':', 3, 3);
    lines.push_back({core::ParseNumber("--notch-list", f[0]),
                     core::ParseNumber("--notch-list", f[1]),
                     core::ParseNumber("--notch-list", f[2])});
  }
  return lines;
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
  if (op.file.empty() || op.fileSha256.empty() || !core::CheckReadable(op.file)) {
    out.Fail("a notch list of " + std::to_string(op.lines.size()) +
             " lines is too long for a command word, and its file cannot be read");
    return;
  }
  std::error_code ec;
  const std::string path = std::filesystem::absolute(op.file, ec).lexically_normal().string();
  out.Add({"--notch-file", path});
  out.files.push_back({path, op.fileSha256});
}

bool FieldsHoldLine(const NotchListOp::Line& line, double topKHz) {
  const auto inside = [](double v, double low, double high) { return v >= low && v <= high; };
  return inside(line.lowKHz, 0.0, topKHz) && inside(line.highKHz, 0.0, topKHz) &&
         inside(line.amplitudePercent, 0.0, 100.0);
}

core::OperationResult Apply(const NotchListOp& op, Workspace& w) {
  constexpr const char* kTitle = "Load Notches from File";
  if (!SpectrumInDesign()) return core::NotInDesign(kTitle);
  std::vector<std::pair<BinRange, double>> fills;
  fills.reserve(op.lines.size());
  std::pair<double, double> last{w.cursor1X, w.cursor2X};
  for (const NotchListOp::Line& l : op.lines) {
    double low = l.lowKHz, high = l.highKHz;
    if (low > high) std::swap(low, high);
    const std::optional<BinRange> range =
        FrequencyNotchBins(low, high, w.bandwidthKHz, w.numPoints);
    if (!range) return NoFiniteBin();
    fills.emplace_back(*range, l.amplitudePercent);
    last = {low, high};
  }
  w.coeffA = op.coeffA;
  w.coeffB = op.coeffB;
  w.cursor1X = last.first;
  w.cursor2X = last.second;
  for (const auto& [range, amplitude] : fills)
    FillBins(w.spectrum, range.start, range.end, amplitude);
  NoteSpectrumChanged();
  return core::OperationResult::Done();
}

}  // namespace design
