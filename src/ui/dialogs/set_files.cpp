#include "ui/dialogs/set_files.h"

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
  core::DirectoryLock lock;
  if (const core::Outcome taken = lock.Take(directory); !taken) {
    outcome.refused = taken.why();
    return outcome;
  }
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
    if (made.spectrum.size() == bins)
      w.spectrum.swap(made.spectrum);
    else
      std::fill(w.spectrum.begin(), w.spectrum.end(), 0.0);  // its spectrum could not be made
    NoteSpectrumChanged();
    w.spectrumPlotShown = 0;
    w.outputPlotShown = 0;
  }
  // The design's old spectrum (256 MiB at 64M samples), and an old waveform the members were not
  // made in, go while the window goes on.
  tk::ReleaseOffUiThread(std::make_shared<const std::pair<core::BigArray, core::BigArray>>(
      std::move(made.spectrum), std::move(made.waveform)));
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
  const std::string member = sets::BatchMemberPath(sets::SplitBatchPath(path), first);
  if (outcome.written == 0 || (outcome.failed > 0 && outcome.firstFailedPath == member))
    return false;
  std::error_code error;
  return std::filesystem::is_regular_file(member, error);
}
