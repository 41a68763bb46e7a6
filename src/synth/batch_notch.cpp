#include "synth/batch_notch.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "core/files.h"
#include "core/stopwatch.h"
#include "core/design_log.h"
#include "core/workspace.h"
#include "design/design_kernels.h"
#include "design/setup.h"
#include "synth/batch_notch_kernels.h"
#include "synth/design_file.h"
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

// The batch smooths as SmoothData does, which leaves the spectrum alone for a window it cannot
// centre or hold. Each member would be refused silently, so the operator hears it once, before
// the first file, and the batch is written unsmoothed rather than not at all.
std::string IgnoredWindowNotice(int window, int bins) {
  const std::string reason =
      design::SmoothWindowRefusal(window, static_cast<std::size_t>(std::max(bins, 0)));
  return reason.empty() ? reason : reason + "\nThe files are written without smoothing.";
}

// Writes member m to its file; a failure is counted and the first one kept for the summary.
void WriteMember(const BatchSettings& s, const synth::Member& m, BatchReport& report) {
  const double centre = synth::MemberCentre(s.series, m.index);
  const std::filesystem::path path =
      std::filesystem::path(s.directory) / synth::MemberFileName(centre, s.series.widthMz);
  std::string failure;
  if (!m.Synthesized()) {
    failure = synth::MemberSynthesisFailure(m.status);
  } else {
    if (m.status != synth::SynthStatus::kOk) ++report.emptyMembers;
    const Clock::time_point start = Clock::now();
    const synth::WriteResult written =
        synth::WriteSwf(path.string(), static_cast<int>(m.waveform.size()), s.bandwidthKHz,
                        s.generator, m.waveform, 1);
    report.writeS += SecondsSince(start);
    if (!written.ok) failure = written.errorText;
  }
  ++report.made;
  if (failure.empty()) {
    ++report.written;
    return;
  }
  if (report.failed++ == 0) {
    report.firstFailedPath = path.string();
    report.firstFailure = failure;
  }
}

// The workspace as a loop of set-up, notches, smoothing and synthesis per member leaves it:
// the last member's spectrum and waveform, numPoints at the sample count. The set-up removes
// the plots and recomputes the band limits as for every member; the member's waveform is then
// moved in, and its spectrum, which no member keeps, made again from its centre in the spectrum
// the set-up sized (the same bits as the one it was synthesized from), off the user-interface
// thread as the set-up's clearing is.
void KeepLastMember(const BatchSettings& s, const synth::MemberJob& job, synth::Member& last) {
  Workspace& w = gWorkspace;
  SetBatchGenerator(s);
  SetResetSWIFT();
  const std::size_t bins = static_cast<std::size_t>(job.design.bins);
  if (last.spectrumMade && w.spectrum.size() == bins) {
    {
      const tk::LongWork work(tk::LongWorkRequest{kTitle});
      tk::SetLongWorkStep("spectrum of the last member");
      tk::RunOffUiThread([&] {
        synth::MakeMemberSpectrum(job.series, job.design,
                                  synth::MemberCentre(job.series, last.index), w.spectrum);
      });
    }
    NoteSpectrumChanged();
    w.spectrumAllocated = 1;
    w.numPoints = static_cast<int>(w.spectrum.size());
  }
  if (last.Synthesized()) {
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
core::WaveformSource LastMemberSource(const BatchSettings& s, const synth::Member& last,
                                      double coeffA, double coeffB) {
  core::WaveformSource source;
  const double centre = synth::MemberCentre(s.series, last.index);
  source.history = {SeriesHistory(s), "Its last member made, at m/z " + core::ExactNumber(centre)};
  if (!last.Synthesized()) return source;
  source.words = SeriesWords(s, centre, centre + 0.5 * s.series.stepMz, coeffA, coeffB);
  source.words.insert(source.words.end(), {"-o", ""});
  return source;
}

void ShowSummary(const BatchReport& r) {
  std::string text;
  if (r.failed > 0) {
    text = std::to_string(r.failed) + " of " + std::to_string(r.made) +
           " files could not be written. The first:\n" + r.firstFailedPath + "\n" + r.firstFailure;
  }
  if (r.emptyMembers > 0) {
    if (!text.empty()) text += "\n\n";
    text += std::to_string(r.emptyMembers) + " of " + std::to_string(r.made) +
            " files hold an all-zero waveform: the member's spectrum was empty (an eject width "
            "no larger than the notch width, or windows outside the band).";
  }
  if (!text.empty())
    tk::MessagePopup(kTitle, text,
                     r.failed > 0 ? tk::MessageKind::Error : tk::MessageKind::Warning);
}

}  // namespace

int BatchSWIFTWithThreads(int panel, int threads, BatchReport* reportOut) {
  const Clock::time_point start = Clock::now();
  BatchReport report;
  const BatchSettings s = ReadBatchPanel(panel);
  const synth::SeriesCount members = synth::CountMembers(s.series);
  tk::SetCtrlVal(panel, BATCH_CANCEL2, 0);
  report.count = members.count;
  // Members that would share a file name would overwrite each other, and a second series in the
  // same directory would mix its members with these: both are refused before any file.
  std::string refusal =
      members.count == 0 ? members.problem : synth::FirstNameClash(s.series, members.count);
  core::DirectoryLock lock;
  if (refusal.empty() && !lock.Take(s.directory)) refusal = lock.error();
  if (!refusal.empty()) {
    tk::MessagePopup(kTitle, refusal + "\nNo file was written.", tk::MessageKind::Warning);
    if (reportOut != nullptr) *reportOut = report;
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
  const core::DesignLog logBefore = core::gDesignLog;
  EndDesignLogAndShow("a batch notch series replaced the design");
  tk::SetWaitCursor(1);
  tk::SetCtrlAttribute(panel, BATCH_PROGRESS, tk::Attr::MaxValue, members.count);
  tk::SetCtrlVal(panel, BATCH_PROGRESS, 0);
  tk::SetCtrlAttribute(panel, BATCH_PROGRESS, tk::Attr::Visible, 1);

  const Workspace& w = gWorkspace;
  synth::MemberJob job;
  job.series = s.series;
  job.design = {bins, s.bandwidthKHz, w.coeffA, w.coeffB, s.smooth != 0, s.smoothWindow};
  job.direction = s.sweep;
  job.count = members.count;
  job.passThreads = threads;
  synth::Member last;
  // Members made one at a time are made in the workspace's waveform when it has their size, as
  // Process reuses it: a series at the largest sizes then holds one waveform, not two. It is
  // given back untouched when no member is made.
  report.workers = synth::PipelineWorkers(threads, members.count, bins);
  core::BigArray reused;
  if (report.workers == 0 && gWorkspace.waveform.size() == 2 * static_cast<std::size_t>(bins))
    reused.swap(gWorkspace.waveform);
  const bool reuseWaveform = !reused.empty();
  {
    // The members are made and written off the user-interface thread; the window keeps painting
    // and moves the slide and the progress display as files are done. Only the panel's Cancel
    // (and its close box, and the progress display's Cancel, which press it) stays usable, and a
    // cancel is taken between files, so no file is left half written.
    tk::LongWorkRequest request;
    request.title = "Batch";
    request.cancelPanel = panel;
    request.cancelControl = BATCH_CANCEL;
    request.countPanel = panel;
    request.countControl = BATCH_PROGRESS;
    const tk::LongWork work(request);
    tk::SetLongWorkStep("file");
    tk::SetLongWorkCount(0, members.count);
    tk::RunOffUiThread([&] {
      synth::MemberPipeline pipeline;
      synth::StartMembers(pipeline, job, report.workers);
      if (reuseWaveform) pipeline.slots.front().waveform.swap(reused);  // no worker to race
      report.workers = static_cast<int>(pipeline.workers.size());
      for (int i = 0; i < members.count; ++i) {
        report.cancelled = tk::LongWorkBetweenItems(i, members.count) ? 1 : 0;
        if (report.cancelled) break;
        const Clock::time_point waiting = Clock::now();
        synth::Member& member = synth::WaitForMember(pipeline, i);
        report.waitS += SecondsSince(waiting);
        WriteMember(s, member, report);
        report.designS += member.designS;
        report.synthS += member.synthS;
        // With workers the slot gets the storage of the member before, which has the same size;
        // without, the one slot keeps the member until the next is made in it.
        if (pipeline.workers.empty()) {
          last.index = member.index;
          last.status = member.status;
          last.spectrumMade = member.spectrumMade;
        } else {
          std::swap(last, member);
        }
        synth::ReleaseMember(pipeline, i);
      }
      const bool withWorkers = !pipeline.workers.empty();
      synth::StopMembers(pipeline);
      if (!withWorkers) last.waveform.swap(pipeline.slots.front().waveform);
    });
  }
  if (reuseWaveform && last.index < 0) gWorkspace.waveform.swap(last.waveform);
  // A Cancel pressed after the last file has nothing left to stop: the request goes with it.
  tk::SetCtrlVal(panel, BATCH_CANCEL2, 0);
  tk::SetCtrlAttribute(panel, BATCH_PROGRESS, tk::Attr::Visible, 0);
  // The workspace holds the batch's last member now, with the batch's generator and count.
  if (report.made > 0) {
    core::gDesignLog.source = LastMemberSource(s, last, job.design.coeffA, job.design.coeffB);
    if (core::gDesignLog.source.words.empty())
      core::gDesignLog.endedBy = "the last member of the batch notch series was not synthesized";
    KeepLastMember(s, job, last);
    ShowWorkspaceAfterSeries();
    EnterPhase(core::Phase::kSynthesized, PhaseStep::kSeriesOrConversion);
    ShowDesignLogMenus();  // Copy Design as Command names the command of the last member
  } else {
    RestoreGenerator(before);
    core::gDesignLog = logBefore;
    ShowDesignLogMenus();
  }
  tk::SetWaitCursor(0);
  report.wallS = SecondsSince(start);
  ShowSeriesSummary("Batch", report.written, s.directory, report.wallS, report.failed,
                    report.cancelled != 0);
  // What failed is said before anything about the design file.
  ShowSummary(report);
  if (report.written > 0)
    WriteSeriesDesignFile(s, job.design.coeffA, job.design.coeffB,
                          report.cancelled ? report.made : 0);
  if (reportOut != nullptr) *reportOut = report;
  return report.cancelled;
}

int BatchSWIFT(int panel) { return BatchSWIFTWithThreads(panel, 0); }

// Cancel: the request the running series reads between files, and the panel hidden.
void CancelBatch(int panel) {
  tk::SetCtrlAttribute(panel, BATCH_LOAD, tk::Attr::Dimmed, 0);
  tk::SetCtrlVal(panel, BATCH_CANCEL2, 1);
  tk::CancelLongWork();
  tk::HidePanel(gWorkspace.batchPanel);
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
