#include "synth/synthesis.h"

#include <bit>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/workspace.h"
#include "ui/window_handles.h"
#include "synth/excitation_profile.h"
#include "synth/swift_kernels.h"
#include "ui/graph.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

// Every data-point choice is a power of two of at most 2^26 samples; a count
// of bins beyond 2^29 would not double into numPoints.
constexpr std::size_t kMostBins = std::size_t{1} << 29;

ProcessStatus StatusOf(synth::SynthStatus status) {
  switch (status) {
    case synth::SynthStatus::kOk:
      return ProcessStatus::kOk;
    case synth::SynthStatus::kEmptySpectrum:
      return ProcessStatus::kEmptySpectrum;
    case synth::SynthStatus::kBadSpectrum:
      return ProcessStatus::kBadSpectrum;
    case synth::SynthStatus::kOutOfMemory:
      return ProcessStatus::kOutOfMemory;
    case synth::SynthStatus::kFftFailed:
      return ProcessStatus::kTransformFailed;
    case synth::SynthStatus::kBadSize:
      return ProcessStatus::kNotInDesign;
  }
  return ProcessStatus::kTransformFailed;
}

}  // namespace

namespace {

// "Display Actual Output": the magnitudes of the design's record transformed twice, drawn over
// the design's bins in percent of their peak as the output plot, made from the spectrum (the double
// transform is the record reversed and scaled by 2N) into an array the plot takes over: no complex
// record of 2N beside the waveform, and the waveform's samples are never touched. When those
// values are the spectrum's own bits (a design at or above 0 whose peak is 100 %), the plot shows
// the spectrum itself, as the spectrum plot does, and shares its pyramid with it: no array of N
// beside it (256 MiB at 2^26 samples, which a profile would find standing beside its own). A plot
// that cannot be had (memory) is not drawn; the waveform is made and stays.
void DrawActualOutput(int threads) {
  const Workspace& w = gWorkspace;
  const std::size_t bins = w.spectrum.size();
  std::shared_ptr<synth::DoubleBuffer> output;
  std::span<double> shown;
  std::shared_ptr<const tk::MinMaxPyramid> pyramid;
  bool spectrumItself = false;
  const bool drawn = tk::GetView() != nullptr;
  const tk::LongWork work(tk::LongWorkRequest{"Process"});
  tk::SetLongWorkStep("actual output");
  tk::RunOffUiThread([&] {
    spectrumItself = synth::ActualOutputOverBinsIsTheSpectrum(w.spectrum, threads);
    if (spectrumItself) {
      if (drawn) pyramid = tk::BuildPlotPyramid(w.spectrum);
      return;
    }
    output = std::make_shared<synth::DoubleBuffer>(synth::AllocateDoubles(bins));
    if (!*output) return;
    shown = synth::AsSpan(*output, bins);
    synth::ActualOutputOverBins(w.spectrum, shown, threads);
    if (drawn) pyramid = tk::BuildPlotPyramid(shown);
  });
  if (spectrumItself) {
    MakeGraph(w.spectrum.data(), static_cast<int>(bins), kOutputPlot, std::move(pyramid));
    return;
  }
  if (!*output) return;
  MakeGraphOf(shown, std::move(output), kOutputPlot, std::move(pyramid));
}

}  // namespace

ProcessResult ProcessSwift(int displaySwift, int displayOut, int direction, int flatTop,
                           float percent) {
  Workspace& w = gWorkspace;
  ProcessResult result;
  result.numPoints = w.numPoints;
  result.spectrumBins = w.spectrum.size();
  const std::size_t bins = w.spectrum.size();
  if (!SpectrumInDesign() || !std::has_single_bit(bins) || bins > kMostBins) {
    result.status = ProcessStatus::kNotInDesign;
    return result;
  }
  const std::size_t samples = 2 * bins;

  // Each member of a batch has the size of the one before: its storage is
  // reused (the kernel leaves it untouched when it fails). Otherwise the new
  // waveform is made beside the old one, so that a failure keeps the old; its
  // zeros are written into huge pages, the dearer part of a fresh waveform.
  core::BigArray fresh;
  const bool reuse = w.waveform.size() == samples;

  synth::SynthOptions options;
  options.direction = direction;
  options.flatTop = flatTop != 0;
  options.percent = percent;
  options.threads = 0;  // all cores: the operator waits for this
  options.progress = tk::LongWorkProgress;
  const bool showOutput = displayOut == 1;
  const bool drawn = tk::GetView() != nullptr;
  std::shared_ptr<const tk::MinMaxPyramid> popupPyramid;
  // The waveform always comes from the one path the batches and the command line take, so the
  // bytes of a file never depend on a display option.
  // Off the user-interface thread: in the window it keeps painting meanwhile (headless this runs
  // here); the fresh waveform's first touch is part of the work.
  {
    // The work's scope ends with the kernel: the popups that follow are the operator's again.
    const tk::LongWork work(tk::LongWorkRequest{"Process"});
    tk::SetLongWorkStep("synthesis of " + std::to_string(samples) + " samples, step");
    tk::RunOffUiThread([&] {
      // A fresh waveform is made while the spectrum's running sums are taken.
      const auto make = [&fresh, samples] {
        return synth::ResizeInHugePages(fresh, samples) ? std::span<double>(fresh)
                                                        : std::span<double>();
      };
      result.status =
          StatusOf(reuse ? synth::SynthesizeWaveform(w.spectrum, options, w.waveform).status
                         : synth::SynthesizeWaveformInto(w.spectrum, options, make).status);
      if (!result.Synthesized()) return;
      const std::span<double> target =
          reuse ? std::span<double>(w.waveform) : std::span<double>(fresh);
      // The popup's pyramid, and the old waveform given back, here rather than on the window's
      // thread: at 64M samples each would stop the window for longer than a frame.
      if (displaySwift == 1 && drawn) popupPyramid = tk::BuildPlotPyramid(target);
      if (!reuse) {
        w.waveform.swap(fresh);
        core::BigArray().swap(fresh);
      }
    });
  }
  if (!result.Synthesized()) return result;

  w.numPoints = static_cast<int>(samples);

  if (displaySwift == 1) {
    tk::SetWaitCursor(0);
    tk::YGraphPopup("Swift Waveform", w.waveform, kSampleAxis, kWaveformAxis, popupPyramid);
    popupPyramid = nullptr;
  }
  if (showOutput) {
    tk::SetWaitCursor(1);
    DrawActualOutput(options.threads);
    tk::SetWaitCursor(0);
  }
  return result;
}

ProcessNotice ProcessMessage(const ProcessResult& result) {
  const std::string samples = std::to_string(2 * static_cast<long long>(result.numPoints));
  ProcessNotice notice{"Process Swift", {}};
  switch (result.status) {
    case ProcessStatus::kOk:
      break;
    case ProcessStatus::kEmptySpectrum:
      notice.text = "The spectrum is empty: every bin is 0.\nThe waveform of " + samples +
                    " samples is all zeros.";
      break;
    case ProcessStatus::kBadSpectrum:
      notice.text = "The spectrum holds values that are not finite numbers.\nThe waveform of " +
                    samples + " samples is all zeros.";
      break;
    case ProcessStatus::kNotInDesign:
      notice.text = "There is no spectrum design to process: the point count (" +
                    std::to_string(result.numPoints) + ") is not the number of spectrum bins (" +
                    std::to_string(result.spectrumBins) + ").\nChoose Set/Reset to start a design.";
      break;
    case ProcessStatus::kOutOfMemory:
      notice.text = "Not enough memory to synthesize a waveform of " + samples +
                    " samples.\nThe design is kept as it was.";
      notice.kind = tk::MessageKind::Error;
      break;
    case ProcessStatus::kTransformFailed:
      notice.text = "The Fourier transform of " + samples +
                    " samples could not be set up (not enough memory?).\nThe design is kept as "
                    "it was.";
      notice.kind = tk::MessageKind::Error;
      break;
  }
  return notice;
}

synth::ProcessOp ProcessOpOfDialog() {
  const int panel = gWindow.processPanel;
  int displayOut = 0;
  int flatTop = 0;
  synth::ProcessOp op;
  tk::GetCtrlVal(panel, PROCESS_DISPLAYOUT, &displayOut);
  tk::GetCtrlVal(panel, PROCESS_DIRECTION, &op.direction);
  tk::GetCtrlVal(panel, PROCESS_FLATTOP, &flatTop);
  tk::GetCtrlVal(panel, PROCESS_PERCENT, &op.flatTopPercent);
  op.displayOutput = displayOut != 0;
  op.flatTop = flatTop != 0;
  return op;
}

// Refused or failed syntheses leave the design, and so the menus, as they
// were: the operator can free memory or start a design and try again. An
// empty spectrum does synthesize (all zeros, count doubled), so it takes the
// menus of a synthesis like any other; the message says why the waveform is flat.
int Process_Callback(int /*panel*/, int control, int event, void* /*callbackData*/,
                     int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  const Workspace& w = gWorkspace;
  if (control == PROCESS_CANCEL) {
    tk::HidePanel(gWindow.processPanel);
    return 0;
  }
  if (control != PROCESS_OK) return 0;
  // A dialog left open keeps its OK after a series or a conversion withdrew the design commands;
  // the spectrum then is no design of the Set/Reset panel, even when its length matches the
  // converted count, and is not synthesized.
  if (!DesignCommandsOffered()) {
    tk::HidePanel(gWindow.processPanel);
    tk::MessagePopup("Process Swift",
                     "There is no spectrum design to process: a waveform was made, a series run or "
                     "a data file converted since the last Set/Reset.\nChoose Set/Reset to start a "
                     "design.",
                     tk::MessageKind::Warning);
    return 0;
  }
  tk::SetWaitCursor(1);
  int displaySwift = 0;
  tk::GetCtrlVal(gWindow.processPanel, PROCESS_DISPLAYSWIFT, &displaySwift);
  const synth::ProcessOp op = ProcessOpOfDialog();
  const ProcessResult result = ProcessSwift(displaySwift, op.displayOutput ? 1 : 0, op.direction,
                                            op.flatTop ? 1 : 0, op.flatTopPercent);
  if (result.Synthesized()) {
    gWorkspace.waveformUnsaved = 1;
    EnterPhase(core::Phase::kSynthesized, PhaseStep::kDesign);
    OfferExcitationProfile(true, w.generator);
    AppendDesignOperationAndShow(op);
  }
  tk::HidePanel(gWindow.processPanel);
  tk::SetWaitCursor(0);
  if (result.Synthesized())
    tk::SetStatusText(gWindow.swiftPanel, tk::StatusField::Message,
                      "Processed: " + std::to_string(w.numPoints) + " samples");
  const ProcessNotice notice = ProcessMessage(result);
  if (!notice.text.empty()) tk::MessagePopup(notice.title, notice.text, notice.kind);
  return 0;
}

// The percentage of the flat top means something only with the flat top on.
int FlatTop_Callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                     int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  int flatTop = 0;
  tk::GetCtrlVal(panel, PROCESS_FLATTOP, &flatTop);
  tk::SetCtrlAttribute(panel, PROCESS_PERCENT, tk::Attr::Dimmed, flatTop ? 0 : 1);
  return 0;
}

void RegisterSynthesisHandlers() {
  tk::RegisterCallback("Process_Callback", &Process_Callback);
  tk::RegisterCallback("FlatTop_Callback", &FlatTop_Callback);
}
