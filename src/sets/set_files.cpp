#include "sets/set_files.h"

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <string_view>

#include "core/files.h"
#include "core/workspace.h"
#include "design/smoothing.h"
#include "synth/synthesis.h"
#include "synth/waveform_file.h"
#include "ui/toolkit/toolkit.h"

namespace sets {
namespace {

constexpr std::string_view kExtension = ".swf";
constexpr std::size_t kNumberDigits = 4;

bool SameLetters(std::string_view text, std::string_view lowerCase) {
  for (std::size_t i = 0; i < lowerCase.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerCase[i]) return false;
  }
  return true;
}

}  // namespace

BatchPath SplitBatchPath(const std::string& path) {
  for (std::size_t p = path.size(); p >= kExtension.size(); --p) {
    const std::size_t at = p - kExtension.size();
    if (SameLetters(std::string_view(path).substr(at), kExtension))
      return {path.substr(0, at), path.substr(at)};
  }
  return {path, std::string(kExtension)};
}

std::string BatchMemberPath(const BatchPath& parts, unsigned number) {
  const std::string digits = std::to_string(number);
  const std::size_t fill = digits.size() < kNumberDigits ? kNumberDigits - digits.size() : 0;
  return parts.base + "_" + std::string(fill, '0') + digits + parts.extension;
}

}  // namespace sets

bool AskBatchPath(std::string* path) {
  const tk::FileSelectRequest request{.defaultDirectory = "",
                                      .defaultSpec = "*.swf",
                                      .suggestedName = "",
                                      .typeList = "",
                                      .title = "Save Batch",
                                      .button = tk::FileButton::Save,
                                      .restrictDirectory = false,
                                      .restrictExtension = true,
                                      .allowCancel = true,
                                      .allowMakeDirectory = false};
  tk::SetWaitCursor(0);
  const int chosen = tk::FileSelectPopup(request, path);
  tk::SetWaitCursor(1);
  // A cancelled dialog is the operator's choice, not an error: nothing is written, nothing said.
  return chosen > 0 && !path->empty();
}

namespace {

void CountFailure(BatchOutcome* outcome, const std::string& path, const std::string& why) {
  if (outcome->failed++ == 0) {
    outcome->firstFailedPath = path;
    outcome->firstError = why;
  }
}

void MakeMember(const std::string& path, unsigned number, bool smooth,
                const std::function<bool(unsigned)>& design, BatchOutcome* outcome) {
  Workspace& w = gWorkspace;
  std::fill(w.spectrum.begin(), w.spectrum.end(), 0.0);
  NoteSpectrumChanged();
  w.spectrumPlotShown = 0;
  w.outputPlotShown = 0;
  ++outcome->members;
  if (!design(number)) {
    CountFailure(outcome, path, "its spectrum could not be made (not enough memory)");
    return;
  }
  if (smooth) SmoothData(3);
  const ProcessResult processed = ProcessSwift(0, 0, -1, 0, 0.0f);
  if (!processed.Synthesized()) {
    CountFailure(outcome, path, ProcessMessage(processed).text);
    return;
  }
  if (processed.status != ProcessStatus::kOk) ++outcome->emptyMembers;
  std::string error;
  if (!StoreSwift(path, &error)) CountFailure(outcome, path, error);
  tk::SetWaitCursor(1);  // StoreSwift ends with the cursor off; the set is not over
  w.numPoints /= 2;
}

}  // namespace

BatchOutcome RunBatchSet(const std::string& chosenPath, unsigned first, unsigned last, bool smooth,
                         const std::function<bool(unsigned number)>& design) {
  BatchOutcome outcome;
  if (first > last) {
    outcome.refused = "The first number of the set (" + std::to_string(first) +
                      ") is above the last (" + std::to_string(last) + ").";
    return outcome;
  }
  // Another series writing into the same directory would mix its members with these.
  core::DirectoryLock lock;
  if (!lock.Take(std::filesystem::path(chosenPath).parent_path().string())) {
    outcome.refused = lock.error();
    return outcome;
  }
  const sets::BatchPath parts = sets::SplitBatchPath(chosenPath);
  // Counted so that a last number at the top of the unsigned range still ends the loop.
  for (unsigned number = first;; ++number) {
    MakeMember(sets::BatchMemberPath(parts, number), number, smooth, design, &outcome);
    if (number == last) break;
  }
  return outcome;
}

void ReportBatchFailures(const BatchOutcome& outcome) {
  std::string text;
  if (!outcome.refused.empty()) text = outcome.refused + "\nNo file was written.";
  if (outcome.failed > 0)
    text = std::to_string(outcome.failed) + " of " + std::to_string(outcome.members) +
           " files could not be written. The first:\n" + outcome.firstFailedPath + "\n" +
           outcome.firstError;
  if (outcome.emptyMembers > 0) {
    if (!text.empty()) text += "\n\n";
    text += std::to_string(outcome.emptyMembers) + " of " + std::to_string(outcome.members) +
            " files hold an all-zero waveform: the member's spectrum was empty.";
  }
  if (text.empty()) return;
  tk::SetWaitCursor(0);
  tk::MessagePopup("Save Batch", text,
                   outcome.failed > 0 ? tk::MessageKind::Error : tk::MessageKind::Warning);
}
