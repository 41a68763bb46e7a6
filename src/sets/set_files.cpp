/*
 * Names and runs a numbered set of waveform files made with the workspace's generator and
 * bandwidth. RunBatchSet checks the number range and the design, takes the directory lock and runs
 * a job whose callbacks make a member's spectrum and path from its index. Afterwards the last
 * member's data is swapped into the workspace. The job and FirstMemberWritten build member paths
 * with the same two functions, so a change to the naming reaches both.
 */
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
#include "synth/series_window.h"
#include "synth/synthesis.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"

namespace sets {
namespace {

constexpr std::string_view kExtension = ".swf";
constexpr std::size_t kNumberDigits = 4;

// Compares only the first lowerCase.size() characters and reads text without a bounds test, so
// text must be at least that long. The cast is needed because tolower is undefined for a negative
// char.
bool SameLetters(std::string_view text, std::string_view lowerCase) {
  for (std::size_t i = 0; i < lowerCase.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerCase[i]) return false;
  }
  return true;
}

}  // namespace

BatchPath SplitBatchPath(const std::string& path) {
  // Searches from the end, so the last ".swf" in any case wins and whatever follows it stays with
  // the extension: "a.SWF.bak" splits into "a" and ".SWF.bak". Stopping at the extension's length
  // keeps the unsigned subtraction below from wrapping.
  for (std::size_t p = path.size(); p >= kExtension.size(); --p) {
    const std::size_t at = p - kExtension.size();
    if (SameLetters(std::string_view(path).substr(at), kExtension))
      return {path.substr(0, at), path.substr(at)};
  }
  return {path, std::string(kExtension)};
}

std::string BatchMemberPath(const BatchPath& parts, unsigned number) {
  const std::string digits = std::to_string(number);
  // Number 7 becomes "0007" and 12345 stays as it is; without the comparison the unsigned
  // difference would wrap for five digits or more.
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
  // Put back before the choice is examined, so the wait cursor is on again after a cancel as well.
  tk::SetWaitCursor(1);
  // A cancelled dialog is the operator's choice, not an error: nothing is written, nothing said.
  return chosen > 0 && !path->empty();
}

namespace sets {

synth::SeriesJob SetSeriesJob(const std::string& chosenPath, unsigned first, unsigned last,
                              bool smooth, MemberSpectrum design, std::size_t bins) {
  synth::SeriesJob job;
  // Counted in long long because the full unsigned range would wrap to 0; 3 to 7 gives 5, and a
  // reversed range is clamped to 0 below.
  const long long count = static_cast<long long>(last) - first + 1;
  job.count = static_cast<int>(std::clamp<long long>(count, 0, std::numeric_limits<int>::max()));
  job.bins = bins;
  // The callback owns its copies of first, smooth and the design function, so the job does not
  // depend on this function's arguments. Index 0 is member number first, and a member that could
  // not be made returns false before any smoothing.
  job.spectrum = [first, smooth, make = std::move(design)](int i, std::span<double> spectrum) {
    if (!make(first + static_cast<unsigned>(i), spectrum)) return false;
    if (smooth) design::SmoothSpectrum(spectrum, 3);
    return true;
  };
  job.path = [first, parts = SplitBatchPath(chosenPath)](int i) {
    return BatchMemberPath(parts, first + static_cast<unsigned>(i));
  };
  return job;
}

}  // namespace sets

synth::SeriesOutcome RunBatchSet(const std::string& kind, const std::string& chosenPath,
                                 unsigned first, unsigned last, bool smooth,
                                 const MemberSpectrum& design) {
  const core::Clock::time_point start = core::Clock::now();
  synth::SeriesOutcome outcome;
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
  // Declared at function scope, not inside the test below, so that the lock object lives through
  // the whole run.
  core::DirectoryLock lock;
  if (const core::Outcome taken = lock.Take(directory); !taken) {
    outcome.refused = taken.why();
    return outcome;
  }
  // Noted before the run, because it is compared with the size of the last member's spectrum
  // afterwards to tell whether that spectrum was made.
  const std::size_t bins = w.spectrum.size();
  synth::SeriesJob job = sets::SetSeriesJob(chosenPath, first, last, smooth, design, bins);
  job.generator = w.generator;
  job.bandwidthKHz = w.bandwidthKHz;
  job.direction = -1;
  job.threads = 0;  // all cores, as Process
  tk::LongWorkRequest request;
  request.title = kind;
  request.cancellable = true;
  synth::LastMember made;
  outcome = RunSeriesOffTheWindow(job, request, w.waveform, made);
  // The waveform of the last member, or the workspace's own given back when a member that was
  // made in it could not be synthesized.
  if (made.synthesized || w.waveform.empty()) w.waveform.swap(made.waveform);
  if (made.index >= 0) {
    // The swap hands the old spectrum to made, which is released further down. Zeros replace it
    // when the member has none, so the old design does not stay beside the set's result.
    if (made.spectrum.size() == bins)
      w.spectrum.swap(made.spectrum);
    else
      std::fill(w.spectrum.begin(), w.spectrum.end(), 0.0);  // its spectrum could not be made
    NoteSpectrumChanged();
    // Both plots were drawn from data that has just been replaced, so neither counts as shown any
    // more.
    w.spectrumPlotShown = 0;
    w.outputPlotShown = 0;
  }
  // The design's old spectrum (256 MiB at 64M samples), and an old waveform the members were not
  // made in, go while the window goes on.
  tk::ReleaseOffUiThread(std::make_shared<const std::pair<core::BigArray, core::BigArray>>(
      std::move(made.spectrum), std::move(made.waveform)));
  // A run that was refused gets no summary; its reason travels back in the outcome. A chosen path
  // without a directory part is reported as ".".
  if (outcome.refused.empty())
    ShowSeriesSummary(kind, outcome.written, directory.empty() ? "." : directory,
                      core::SecondsSince(start), outcome.failed, outcome.cancelled);
  return outcome;
}

void ReportBatchFailures(const synth::SeriesOutcome& outcome) {
  ReportSeries("Save Batch", outcome);
}

bool FirstMemberWritten(const synth::SeriesOutcome& outcome, const std::string& path,
                        unsigned first) {
  // Built by the same steps as the job's paths, so the string comparison with the first failed
  // path can match.
  const std::string member = sets::BatchMemberPath(sets::SplitBatchPath(path), first);
  if (outcome.written == 0 || (outcome.failed > 0 && outcome.firstFailedPath == member))
    return false;
  std::error_code error;
  // Looks at the disk as well, since the outcome's counts do not say which members were written.
  // With the error_code argument a failed query gives false and does not throw.
  return std::filesystem::is_regular_file(member, error);
}
