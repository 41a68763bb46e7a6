#include "sets/set_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/stopwatch.h"
#include "core/workspace.h"
#include "design/design_kernels.h"
#include "synth/buffer.h"
#include "synth/swf_file.h"
#include "synth/swift_kernels.h"
#include "synth/synthesis.h"
#include "ui/shell.h"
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

using core::Clock;
using core::SecondsSince;

void CountFailure(BatchOutcome* outcome, const std::string& path, const std::string& why) {
  if (outcome->failed++ == 0) {
    outcome->firstFailedPath = path;
    outcome->firstError = why;
  }
}

// The arrays members are made in, and what every member is written with.
struct MemberWork {
  core::BigArray spectrum;
  core::BigArray waveform;
  synth::SynthOptions options;
  double bandwidthKHz = 0.0;
  core::Generator generator = core::Generator::kNationalInstruments;
  bool smooth = false;
  bool designed = false;     // spectrum holds a member
  bool synthesized = false;  // waveform holds a member
};

// One member, off the user-interface thread.
void MakeMember(const std::string& path, unsigned number, const MemberSpectrum& design,
                MemberWork& work, BatchOutcome* outcome) {
  std::fill(work.spectrum.begin(), work.spectrum.end(), 0.0);
  work.designed = true;
  ++outcome->members;
  if (!design(number, work.spectrum)) {
    CountFailure(outcome, path, "its spectrum could not be made (not enough memory)");
    return;
  }
  if (work.smooth) design::SmoothSpectrum(work.spectrum, 3);
  const synth::SynthStatus status =
      synth::SynthesizeWaveform(work.spectrum, work.options, work.waveform).status;
  if (status != synth::SynthStatus::kOk && status != synth::SynthStatus::kEmptySpectrum &&
      status != synth::SynthStatus::kBadSpectrum) {
    CountFailure(outcome, path, synth::MemberSynthesisFailure(status));
    return;
  }
  work.synthesized = true;
  if (status != synth::SynthStatus::kOk) ++outcome->emptyMembers;
  const synth::WriteResult written =
      synth::WriteSwf(path, static_cast<int>(work.waveform.size()), work.bandwidthKHz,
                      work.generator, work.waveform, 0);
  if (written.ok)
    ++outcome->written;
  else
    CountFailure(outcome, path, written.errorText);
}

}  // namespace

BatchOutcome RunBatchSet(const std::string& kind, const std::string& chosenPath, unsigned first,
                         unsigned last, bool smooth, const MemberSpectrum& design) {
  const Clock::time_point start = Clock::now();
  BatchOutcome outcome;
  if (first > last) {
    outcome.refused = "The first number of the set (" + std::to_string(first) +
                      ") is above the last (" + std::to_string(last) + ").";
    return outcome;
  }
  Workspace& w = gWorkspace;
  if (!SpectrumInDesign()) {
    outcome.refused = "There is no spectrum design to make the set from: the point count (" +
                      std::to_string(w.numPoints) + ") is not the number of spectrum bins (" +
                      std::to_string(w.spectrum.size()) + ").";
    return outcome;
  }
  // Another series writing into the same directory would mix its members with these.
  const std::string directory = std::filesystem::path(chosenPath).parent_path().string();
  core::DirectoryLock lock;
  if (!lock.Take(directory)) {
    outcome.refused = lock.error();
    return outcome;
  }
  const sets::BatchPath parts = sets::SplitBatchPath(chosenPath);
  const std::size_t bins = w.spectrum.size();
  MemberWork work;
  work.options.direction = -1;
  work.options.threads = 0;  // all cores, as Process
  work.bandwidthKHz = w.bandwidthKHz;
  work.generator = w.generator;
  work.smooth = smooth;
  // A waveform of the members' size is reused, as Process reuses it.
  const bool reuse = w.waveform.size() == 2 * bins;
  if (reuse) work.waveform.swap(w.waveform);
  const long long count = static_cast<long long>(last) - first + 1;
  const int total = static_cast<int>(std::min<long long>(count, std::numeric_limits<int>::max()));
  {
    tk::LongWorkRequest request;
    request.title = kind;
    request.cancellable = true;
    const tk::LongWork busy(request);
    tk::SetLongWorkStep("file");
    tk::SetLongWorkCount(0, total);
    tk::RunOffUiThread([&] {
      if (!synth::ResizeInHugePages(work.spectrum, bins) ||
          (!reuse && !synth::ResizeInHugePages(work.waveform, 2 * bins))) {
        outcome.refused = "Not enough memory to make members of " + std::to_string(bins) +
                          " bins and " + std::to_string(2 * bins) + " samples.";
        return;
      }
      // Counted so that a last number at the top of the unsigned range still ends the loop.
      int done = 0;
      for (unsigned number = first;; ++number) {
        if (tk::LongWorkBetweenItems(done, total)) {
          outcome.cancelled = true;
          break;
        }
        MakeMember(sets::BatchMemberPath(parts, number), number, design, work, &outcome);
        done = static_cast<int>(std::min<long long>(done + 1LL, total));
        if (number == last) break;
      }
    });
  }
  if (reuse || work.synthesized) w.waveform.swap(work.waveform);
  if (work.designed) {
    w.spectrum.swap(work.spectrum);
    NoteSpectrumChanged();
    w.spectrumPlotShown = 0;
    w.outputPlotShown = 0;
  }
  // The set's own arrays (the design's old spectrum after the swap: 256 MiB at 64M samples) go
  // while the window goes on.
  tk::ReleaseOffUiThread(std::make_shared<const std::pair<core::BigArray, core::BigArray>>(
      std::move(work.spectrum), std::move(work.waveform)));
  if (outcome.refused.empty())
    ShowSeriesSummary(kind, static_cast<int>(outcome.written), directory.empty() ? "." : directory,
                      SecondsSince(start), static_cast<int>(outcome.failed), outcome.cancelled);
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

bool FirstMemberWritten(const BatchOutcome& outcome, const std::string& path, unsigned first) {
  const std::string member = sets::BatchMemberPath(sets::SplitBatchPath(path), first);
  if (outcome.written == 0 || (outcome.failed > 0 && outcome.firstFailedPath == member))
    return false;
  std::error_code error;
  return std::filesystem::is_regular_file(member, error);
}
