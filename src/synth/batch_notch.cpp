#include "synth/batch_notch.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "core/files.h"
#include "core/stopwatch.h"
#include "history/design_log.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "design/design_kernels.h"
#include "ui/dialogs/setup_dialog.h"
#include "synth/batch_notch_kernels.h"
#include "synth/design_file.h"
#include "synth/series_window.h"
#include "synth/swf_file.h"
#include "synth/synthesis.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Batch Create SWIFT Files";

using core::Clock;
using core::SecondsSince;

struct BatchSettings {
  synth::NotchSeries series;
  core::Generator generator = core::Generator::kNationalInstruments;
  double bandwidthKHz = 0.0;
  int dataPoints = 0;  // samples; each member has half as many bins
  int smooth = 0;
  int smoothWindow = 3;
  std::string directory;
  int sweep = -1;
};

BatchSettings ReadBatchPanel(int panel) {
  BatchSettings s;
  tk::GetCtrlVal(panel, BATCH_INITMZ, &s.series.initMz);
  tk::GetCtrlVal(panel, BATCH_FINALMZ, &s.series.finalMz);
  tk::GetCtrlVal(panel, BATCH_STEP, &s.series.stepMz);
  tk::GetCtrlVal(panel, BATCH_WIDTH, &s.series.widthMz);
  tk::GetCtrlVal(panel, BATCH_EJECT, &s.series.ejectMz);
  int ni = 1;
  tk::GetCtrlVal(panel, BATCH_NIARB, &ni);
  s.generator = ni ? core::Generator::kNationalInstruments : core::Generator::kTektronix;
  if (ni) {
    tk::GetCtrlVal(panel, BATCH_BANDWIDTHNI, &s.bandwidthKHz);
    tk::GetCtrlVal(panel, BATCH_DATAPNI, &s.dataPoints);
  } else {
    tk::GetCtrlVal(panel, BATCH_BANDWIDTHTEK, &s.bandwidthKHz);
    tk::GetCtrlVal(panel, BATCH_DATAPTEK, &s.dataPoints);
  }
  tk::GetCtrlVal(panel, BATCH_SMOOTH, &s.smooth);
  tk::GetCtrlVal(panel, BATCH_SMOOTHVAL, &s.smoothWindow);
  tk::GetCtrlVal(panel, BATCH_DIRECTORY, &s.directory);
  tk::GetCtrlVal(panel, BATCH_SWEEP, &s.sweep);
  return s;
}

// The batch's generator and band in the workspace, numPoints as data points for the set-up of
// the next member to halve.
void SetBatchGenerator(const BatchSettings& s) {
  Workspace& w = gWorkspace;
  w.generator = s.generator;
  w.bandwidthKHz = s.bandwidthKHz;
  w.numPoints = s.dataPoints;
}

struct GeneratorFields {
  core::Generator generator;
  int numPoints;
  double bandwidthKHz;
};

void RestoreGenerator(const GeneratorFields& before) {
  Workspace& w = gWorkspace;
  w.generator = before.generator;
  w.bandwidthKHz = before.bandwidthKHz;
  w.numPoints = before.numPoints;
}

// The batch smooths as the smoothing record does, which leaves the spectrum alone for a window it cannot
// centre or hold. Each member would be refused silently, so the operator hears it once, before
// the first file, and the batch is written unsmoothed rather than not at all.
std::string IgnoredWindowNotice(int window, int bins) {
  const std::string reason =
      design::SmoothWindowRefusal(window, static_cast<std::size_t>(std::max(bins, 0)));
  return reason.empty() ? reason : reason + "\nThe files are written without smoothing.";
}

// The workspace as a loop of set-up, notches, smoothing and synthesis per member leaves it:
// the last member's spectrum and waveform, numPoints at the sample count. The set-up removes
// the plots and recomputes the band limits as for every member; the member's waveform is then
// moved in, and its spectrum, which no member keeps, made again from its centre in the spectrum
// the set-up sized (the same bits as the one it was synthesized from), off the user-interface
// thread as the set-up's clearing is.
void KeepLastMember(const BatchSettings& s, const synth::MemberDesign& design,
                    synth::LastMember& last) {
  Workspace& w = gWorkspace;
  SetBatchGenerator(s);
  SetResetSWIFT();
  const std::size_t bins = static_cast<std::size_t>(design.bins);
  if (last.spectrumMade && w.spectrum.size() == bins) {
    {
      const tk::LongWork work(tk::LongWorkRequest{kTitle});
      tk::SetLongWorkStep("spectrum of the last member");
      tk::RunOffUiThread([&] {
        synth::MakeMemberSpectrum(s.series, design, synth::MemberCentre(s.series, last.index),
                                  w.spectrum);
      });
    }
    NoteSpectrumChanged();
    w.spectrumAllocated = 1;
    w.numPoints = static_cast<int>(w.spectrum.size());
  }
  if (last.synthesized) {
    w.waveform.swap(last.waveform);
    w.numPoints = static_cast<int>(w.waveform.size());
  }
}

// The batch-notch words of the panel's settings with the centres from initMz to finalMz and the
// calibration the members were placed with; the caller adds where the files go.
std::vector<std::string> SeriesWords(const BatchSettings& s, double initMz, double finalMz,
                                     double coeffA, double coeffB) {
  using core::ExactNumber;
  const synth::NotchSeries& n = s.series;
  std::vector<std::string> words = {
      "swiftgen", "batch-notch",          "--init",  ExactNumber(initMz),
      "--final",  ExactNumber(finalMz),   "--step",  ExactNumber(n.stepMz),
      "--width",  ExactNumber(n.widthMz), "--eject", ExactNumber(n.ejectMz)};
  if (s.generator == core::Generator::kTektronix) words.insert(words.end(), {"--generator", "tek"});
  words.insert(words.end(), {"--points", std::to_string(s.dataPoints), "--bandwidth",
                             ExactNumber(s.bandwidthKHz), "--sweep", s.sweep == 1 ? "up" : "down"});
  if (s.smooth)
    words.insert(words.end(), {"--smooth", std::to_string(s.smoothWindow)});
  else
    words.push_back("--no-smooth");
  words.insert(words.end(), {"--calib", ExactNumber(coeffA) + "," + ExactNumber(coeffB)});
  return words;
}

std::string SeriesHistory(const BatchSettings& s) {
  using core::ExactNumber;
  const synth::NotchSeries& n = s.series;
  return "Batch notch series: m/z " + ExactNumber(n.initMz) + " to " + ExactNumber(n.finalMz) +
         " in steps of " + ExactNumber(n.stepMz) + ", notch " + ExactNumber(n.widthMz) +
         " m/z wide in " + ExactNumber(n.ejectMz) + " m/z, " + std::to_string(s.dataPoints) +
         " points, " + ExactNumber(s.bandwidthKHz) + " kHz" +
         (s.generator == core::Generator::kTektronix ? ", Tektronix" : "");
}

// The series' design file beside its first member; a series stopped by Cancel after
// `stoppedAfter` files (0: not stopped) is recorded with that Cancel.
void WriteSeriesDesignFile(const BatchSettings& s, double coeffA, double coeffB, int stoppedAfter) {
  const std::filesystem::path first =
      std::filesystem::path(s.directory) /
      synth::MemberFileName(synth::MemberCentre(s.series, 0), s.series.widthMz);
  if (!std::filesystem::exists(first)) return;
  std::vector<std::string> words =
      SeriesWords(s, s.series.initMz, s.series.finalMz, coeffA, coeffB);
  if (stoppedAfter > 0) words.insert(words.end(), {"--stop-after", std::to_string(stoppedAfter)});
  words.insert(words.end(), {"--dir", s.directory});
  synth::WriteDesignFileIfWanted(
      kTitle, first.string(),
      synth::SeriesDesignFile(first.string(), words, "", {SeriesHistory(s)}));
}

// What Save Swift writes after the series: the last member made, which a series of that one
// centre makes again (a member depends on its centre alone). A series counts its members as the
// steps from the first centre to the last rounded up, so a final notch half a step on gives one.
history::WaveformSource LastMemberSource(const BatchSettings& s, const synth::LastMember& last,
                                      double coeffA, double coeffB) {
  history::WaveformSource source;
  const double centre = synth::MemberCentre(s.series, last.index);
  source.history = {SeriesHistory(s), "Its last member made, at m/z " + core::ExactNumber(centre)};
  if (!last.synthesized) return source;
  source.words = SeriesWords(s, centre, centre + 0.5 * s.series.stepMz, coeffA, coeffB);
  source.words.insert(source.words.end(), {"-o", ""});
  return source;
}

// What empties a member of this series.
constexpr const char* kEmptyCause =
    "an eject width no larger than the notch width, or windows outside the band";

}  // namespace

int BatchSWIFTWithThreads(int panel, int threads, synth::SeriesOutcome* outcomeOut) {
  const Clock::time_point start = Clock::now();
  const BatchSettings s = ReadBatchPanel(panel);
  const synth::SeriesCount members = synth::CountMembers(s.series);
  tk::SetCtrlVal(panel, BATCH_CANCEL2, 0);
  synth::SeriesOutcome outcome;
  outcome.count = members.count;
  // Members that would share a file name would overwrite each other, and a second series in the
  // same directory would mix its members with these: both are refused before any file.
  outcome.refused =
      members.count == 0 ? members.problem : synth::FirstNameClash(s.series, members.count);
  core::DirectoryLock lock;
  if (outcome.refused.empty())
    if (const core::Outcome taken = lock.Take(s.directory); !taken) outcome.refused = taken.why();
  if (!outcome.refused.empty()) {
    ReportSeries(kTitle, outcome);
    if (outcomeOut != nullptr) *outcomeOut = outcome;
    return 0;
  }
  const int bins = s.dataPoints / 2;
  if (s.smooth) {
    const std::string notice = IgnoredWindowNotice(s.smoothWindow, bins);
    if (!notice.empty()) tk::MessagePopup(kTitle, notice, tk::MessageKind::Warning);
  }
  // A series stopped before its first file leaves the workspace as it found it: the design (or
  // waveform) there keeps its own count, band and generator.
  const GeneratorFields before{gWorkspace.generator, gWorkspace.numPoints, gWorkspace.bandwidthKHz};
  SetBatchGenerator(s);
  // A series that makes no member leaves the design, and its log, as they were.
  const history::DesignLog logBefore = history::gDesignLog;
  EndDesignLogAndShow("a batch notch series replaced the design");
  tk::SetWaitCursor(1);
  tk::SetCtrlAttribute(panel, BATCH_PROGRESS, tk::Attr::MaxValue, members.count);
  tk::SetCtrlVal(panel, BATCH_PROGRESS, 0);
  tk::SetCtrlAttribute(panel, BATCH_PROGRESS, tk::Attr::Visible, 1);

  const Workspace& w = gWorkspace;
  const synth::MemberDesign design{bins,     s.bandwidthKHz, w.coeffA,
                                   w.coeffB, s.smooth != 0,  s.smoothWindow};
  synth::SeriesJob job = synth::NotchSeriesJob(s.series, design, members.count, s.directory);
  job.generator = s.generator;
  job.direction = s.sweep;
  job.threads = threads;
  // KeepLastMember makes the last spectrum again in the set-up's own array.
  job.keepLastSpectrum = false;
  // Only the panel's Cancel (and its close box, and the progress display's Cancel, which press
  // it) stays usable while the members are made, and the slide follows the files.
  tk::LongWorkRequest request;
  request.title = "Batch";
  request.cancelPanel = panel;
  request.cancelControl = BATCH_CANCEL;
  request.countPanel = panel;
  request.countControl = BATCH_PROGRESS;
  synth::LastMember last;
  outcome = RunSeriesOffTheWindow(job, request, gWorkspace.waveform, last);
  // A Cancel pressed after the last file has nothing left to stop: the request goes with it.
  tk::SetCtrlVal(panel, BATCH_CANCEL2, 0);
  tk::SetCtrlAttribute(panel, BATCH_PROGRESS, tk::Attr::Visible, 0);
  // The workspace holds the batch's last member now, with the batch's generator and count.
  if (outcome.made > 0) {
    history::gDesignLog.source = LastMemberSource(s, last, design.coeffA, design.coeffB);
    if (history::gDesignLog.source.words.empty())
      history::gDesignLog.endedBy = "the last member of the batch notch series was not synthesized";
    KeepLastMember(s, design, last);
    ShowWorkspaceAfterSeries();
    EnterPhase(core::Phase::kSynthesized, PhaseStep::kSeriesOrConversion);
    ShowDesignLogMenus();  // Copy Design as Command names the command of the last member
  } else {
    RestoreGenerator(before);
    history::gDesignLog = logBefore;
    ShowDesignLogMenus();
  }
  tk::SetWaitCursor(0);
  outcome.wallS = SecondsSince(start);
  if (outcome.refused.empty())
    ShowSeriesSummary("Batch", outcome.written, s.directory, outcome.wallS, outcome.failed,
                      outcome.cancelled);
  // What failed is said before anything about the design file.
  ReportSeries(kTitle, outcome, kEmptyCause);
  if (outcome.written > 0)
    WriteSeriesDesignFile(s, design.coeffA, design.coeffB, outcome.cancelled ? outcome.made : 0);
  if (outcomeOut != nullptr) *outcomeOut = outcome;
  return outcome.cancelled ? 1 : 0;
}

int BatchSWIFT(int panel) { return BatchSWIFTWithThreads(panel, 0); }

// Cancel: the request the running series reads between files, and the panel hidden.
void CancelBatch(int panel) {
  tk::SetCtrlAttribute(panel, BATCH_LOAD, tk::Attr::Dimmed, 0);
  tk::SetCtrlVal(panel, BATCH_CANCEL2, 1);
  tk::CancelLongWork();
  tk::HidePanel(gWindow.batchPanel);
}

int Batch_callback(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                   int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  if (control == BATCH_OK) {
    // Events are let through between files: with OK still offered a second batch could start
    // inside the first.
    tk::SetCtrlAttribute(panel, BATCH_LOAD, tk::Attr::Dimmed, 1);
    tk::SetCtrlAttribute(panel, BATCH_OK, tk::Attr::Dimmed, 1);
    BatchSWIFT(panel);
    tk::SetCtrlAttribute(panel, BATCH_OK, tk::Attr::Dimmed, 0);
    tk::SetCtrlAttribute(panel, BATCH_LOAD, tk::Attr::Dimmed, 0);
  } else if (control == BATCH_CANCEL) {
    CancelBatch(panel);
  }
  return 0;
}

// The window's close box does what Cancel does: a series no panel shows must not go on writing
// unseen.
int BatchPanel_Callback(int panel, int event, void* /*callbackData*/, int /*eventData1*/,
                        int /*eventData2*/) {
  if (event == tk::EVENT_CLOSE) CancelBatch(panel);
  return 0;
}

int BatchLoad_callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                       int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  tk::SetCtrlAttribute(panel, BATCH_OK, tk::Attr::Dimmed, 1);
  const tk::DirSelectRequest request{.defaultDirectory = "",
                                     .title = "Select Directory to Store SWIFT Files",
                                     .allowCancel = true,
                                     .allowMakeDirectory = true};
  std::string directory;
  if (tk::DirSelectPopup(request, &directory) == tk::VAL_DIRECTORY_SELECTED) {
    tk::SetCtrlVal(panel, BATCH_DIRECTORY, directory);
    tk::SetCtrlAttribute(panel, BATCH_OK, tk::Attr::Dimmed, 0);
  }
  return 0;
}

void RegisterBatchHandlers() {
  tk::RegisterCallback("Batch_callback", &Batch_callback);
  tk::RegisterPanelCallback("BatchPanel_Callback", &BatchPanel_Callback);
  tk::RegisterCallback("BatchLoad_callback", &BatchLoad_callback);
}
