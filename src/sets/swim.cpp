#include "sets/swim.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "core/calibration.h"
#include "core/workspace.h"
#include "design/design_kernels.h"
#include "design/design_operations.h"
#include "design/setup.h"
#include "sets/set_files.h"
#include "synth/design_file.h"
#include "ui/history_view.h"
#include "sets/sets_kernels.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Make SWIM";

struct SwimRequest {
  double minAmp = 0.0;
  double maxAmp = 0.0;
  unsigned nodes = 0;  // the first node count of a set
  int code = 0;
  int useCursors = 0;
  int batch = 0;
  int smooth = 0;
};

SwimRequest ReadRequest(int panel) {
  SwimRequest r;
  tk::GetCtrlVal(panel, SWIM_MINAMP, &r.minAmp);
  tk::GetCtrlVal(panel, SWIM_MAXAMP, &r.maxAmp);
  tk::GetCtrlVal(panel, SWIM_NODES, &r.nodes);
  tk::GetCtrlVal(panel, SWIM_FUNCTION, &r.code);
  tk::GetCtrlVal(panel, SWIM_CURSOR, &r.useCursors);
  tk::GetCtrlVal(panel, SWIM_BATCH, &r.batch);
  tk::GetCtrlVal(panel, SWIM_SMOOTH, &r.smooth);
  return r;
}

struct RangeKHz {
  double low;
  double high;
};

// An m/z end as a frequency in kHz (an end at or below 0 is the top of the band, where the range
// is clamped like any end above the band); nullopt when the calibration has no frequency for it.
std::optional<double> MzEndInKHz(double mz, double coeffA, double coeffB) {
  const double kHz = core::KHzOfMzEnd(coeffA, coeffB, mz, gWorkspace.bandwidthKHz);
  if (!std::isfinite(kHz)) return std::nullopt;
  return kHz;
}

std::string NumberText(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

// A refusal titled by what it says.
void ReportRefusal(const std::string& title, const std::string& why) {
  tk::MessagePopup(title, why + " Nothing was changed.", tk::MessageKind::Warning);
}

// The two ends in the units of the mode, lower frequency first. In m/z the larger m/z is the
// lower frequency; equal ends stay as they are. Tells the operator and gives nullopt when an
// m/z end has no frequency.
std::optional<RangeKHz> OrderedRangeInKHz(double end1, double end2, double coeffA, double coeffB) {
  if (gWorkspace.mzMode == 0) {
    if (end1 > end2) std::swap(end1, end2);
    return RangeKHz{end1, end2};
  }
  if (end1 < end2) std::swap(end1, end2);
  for (double mz : {end1, end2}) {
    if (!MzEndInKHz(mz, coeffA, coeffB)) {
      ReportRefusal(
          "SWIM End Without a Frequency",
          "The m/z end " + NumberText(mz) +
              " has no frequency under the mass calibration (A*A + 4*B*m/z is negative).");
      return std::nullopt;
    }
  }
  return RangeKHz{*MzEndInKHz(end1, coeffA, coeffB), *MzEndInKHz(end2, coeffA, coeffB)};
}

// The bins of the range, each end truncated and then clamped to 0 .. numPoints, the way the
// Hadamard windows are cut to the spectrum: typed ends go up to 10000 kHz whatever the band and
// cursors can lie outside it, and clamping the ends (rather than cutting a wider modulation)
// keeps every node of the count asked for inside the band. nullopt when an end has no finite
// bin (a band of no width).
std::optional<std::pair<int, int>> RangeBins(const RangeKHz& range) {
  const Workspace& w = gWorkspace;
  const std::optional<design::BinRange> bins =
      design::FrequencyNotchBins(range.low, range.high, w.bandwidthKHz, w.numPoints);
  if (!bins) {
    ReportRefusal("SWIM Range Without Bins",
                  "The range has no bins in a band of " + NumberText(w.bandwidthKHz) + " kHz.");
    return std::nullopt;
  }
  const long long top = w.numPoints;
  return std::pair<int, int>(static_cast<int>(std::clamp(bins->start, 0LL, top)),
                             static_cast<int>(std::clamp(bins->end, 0LL, top)));
}

// What the design log keeps of a SWIM design: the ends as read (fields or cursors, in the units
// of the mode), the calibration they were placed with, the bins and the modulation.
core::DesignOperation SwimOperation(const SwimRequest& r, double end1, double end2, double coeffA,
                                    double coeffB, std::pair<int, int> bins) {
  core::DesignOperation op;
  op.kind = core::OperationKind::kSwim;
  op.fromCursors = r.useCursors != 0;
  op.end1 = end1;
  op.end2 = end2;
  op.coeffA = coeffA;
  op.coeffB = coeffB;
  op.mzMode = gWorkspace.mzMode;
  op.startBin = bins.first;
  op.endBin = bins.second;
  op.minAmp = r.minAmp;
  op.maxAmp = r.maxAmp;
  op.nodes = r.nodes;
  op.shape = r.code;
  return op;
}

// The set's design file beside its first member. Each member is made from the bins of the range
// alone, so the command sets up in the mode in force when the set ran, with the calibration the
// range was read with, and types the range or places the cursors it was read from.
// A set stopped by Cancel after `stoppedAfter` files (0: not stopped) is recorded with that Cancel.
void WriteSwimSetDesignFile(const std::string& path, const SwimRequest& r, unsigned nodesMax,
                            const core::DesignOperation& op, unsigned stoppedAfter) {
  const core::DesignLog& log = core::gDesignLog;
  std::vector<std::string> words;
  std::string why = "no design since start";
  if (log.active) {
    core::SetUpRecord setUp = log.setUp;
    setUp.mzMode = op.mzMode != 0;
    setUp.coeffA = op.coeffA;
    setUp.coeffB = op.coeffB;
    words = {"swiftgen", "swim-set"};
    const std::vector<std::string> setUpWords = synth::SetUpWords(setUp);
    words.insert(words.end(), setUpWords.begin(), setUpWords.end());
    const std::string ends = core::ExactNumber(op.end1) + ":" + core::ExactNumber(op.end2);
    if (op.fromCursors)
      words.insert(words.end(), {"--cursors", ends, "--range", "cursors"});
    else
      words.insert(words.end(), {"--range", ends});
    words.insert(words.end(),
                 {"--min", core::ExactNumber(r.minAmp), "--max", core::ExactNumber(r.maxAmp),
                  "--nodes", std::to_string(r.nodes) + ":" + std::to_string(nodesMax), "--shape",
                  std::to_string(r.code)});
    if (r.smooth) words.push_back("--smooth");
    if (stoppedAfter > 0) words.insert(words.end(), {"--stop-after", std::to_string(stoppedAfter)});
    words.insert(words.end(), {"-o", std::filesystem::path(path).filename().string()});
  }
  const std::string first = sets::BatchMemberPath(sets::SplitBatchPath(path), r.nodes);
  std::vector<std::string> history = core::DescribeDesignLog(log).lines;
  if (!history.empty()) history.resize(1);
  history.push_back("SWIM set, nodes " + std::to_string(r.nodes) + " to " +
                    std::to_string(nodesMax) + ": " + core::DescribeOperation(op));
  synth::WriteDesignFileIfWanted(kTitle, first,
                                 synth::SeriesDesignFile(first, words, why, std::move(history)));
}

// The set over node counts. Without a file name nothing is written and the panel stays up for
// another attempt. Afterwards the spectrum holds the last member, which the design log then
// starts from.
void MakeSwimSet(int panel, const SwimRequest& r, std::pair<int, int> bins,
                 core::DesignOperation member) {
  unsigned nodesMax = 0;
  tk::GetCtrlVal(panel, SWIM_NODESMAX, &nodesMax);
  std::string path;
  if (!AskBatchPath(&path)) {
    tk::SetWaitCursor(0);
    return;
  }
  const synth::SeriesOutcome outcome =
      RunBatchSet("SWIM set", path, r.nodes, nodesMax, r.smooth != 0,
                  [&](unsigned nodes, std::span<double> spectrum) {
                    sets::SwimShape(spectrum, bins.first, bins.second, r.minAmp, r.maxAmp,
                                    static_cast<std::uint32_t>(nodes), r.code);
                    return true;
                  });
  tk::SetWaitCursor(0);
  tk::HidePanel(panel);
  // What failed is said before anything about the design file.
  ReportBatchFailures(outcome);
  if (outcome.made > 0) {
    ShowWorkspaceAfterSeries();
    if (FirstMemberWritten(outcome, path, r.nodes))
      WriteSwimSetDesignFile(path, r, nodesMax, member,
                             outcome.cancelled ? static_cast<unsigned>(outcome.made) : 0u);
    // The last member made: the last node count, or where Cancel stopped the set.
    member.kind = core::OperationKind::kSetReplaced;
    member.swimSet = true;
    member.nodes = r.nodes + static_cast<unsigned>(outcome.made) - 1;
    member.smooth = r.smooth != 0;
    AppendDesignOperationAndShow(std::move(member));
  }
}

}  // namespace

void CalcSwim(int startBin, int endBin, double minAmp, double maxAmp, unsigned nodes, int code) {
  Workspace& w = gWorkspace;
  const std::size_t bins =
      std::min(w.spectrum.size(), static_cast<std::size_t>(std::max(w.numPoints, 0)));
  sets::SwimShape(std::span<double>(w.spectrum).first(bins), startBin, endBin, minAmp, maxAmp,
                  static_cast<std::uint32_t>(nodes), code);
  NoteSpectrumChanged();
}

// A refusal (no Design, an end without a frequency) changes nothing at all: the calibration,
// the cursors and the plots are taken over only once the range is known to have bins.
int MakeSWIM_Callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                      int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  Workspace& w = gWorkspace;
  if (DesignCommandRefused(kTitle)) return 0;
  double coeffA = 0.0;
  double coeffB = 0.0;
  tk::GetCtrlVal(w.calibPanel, CALIB_ACOEF, &coeffA);
  tk::GetCtrlVal(w.calibPanel, CALIB_BCOEF, &coeffB);
  const SwimRequest r = ReadRequest(panel);
  double end1 = w.cursor1X;
  double end2 = w.cursor2X;
  if (!r.useCursors) {
    tk::GetCtrlVal(panel, SWIM_HIGHFREQUENCY, &end2);
    tk::GetCtrlVal(panel, SWIM_LOWFREQUENCY, &end1);
  }
  const std::optional<RangeKHz> range = OrderedRangeInKHz(end1, end2, coeffA, coeffB);
  if (!range) return 0;
  const std::optional<std::pair<int, int>> bins = RangeBins(*range);
  if (!bins) return 0;

  tk::SetWaitCursor(1);
  w.coeffA = coeffA;
  w.coeffB = coeffB;
  w.cursor1X = range->low;
  w.cursor2X = range->high;
  RemoveOutputPlot();
  core::DesignOperation op = SwimOperation(r, end1, end2, coeffA, coeffB, *bins);
  if (r.batch) {
    MakeSwimSet(panel, r, *bins, std::move(op));
    return 0;
  }
  CalcSwim(bins->first, bins->second, r.minAmp, r.maxAmp, r.nodes, r.code);
  RedrawSpectrum();
  tk::SetWaitCursor(0);
  tk::HidePanel(panel);
  AppendDesignOperationAndShow(std::move(op));
  return 0;
}

// The platform reports a click on the box as a commit; the layout follows the box's value.
int SwimBatch_Callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                       int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  int batch = 0;
  tk::GetCtrlVal(panel, SWIM_BATCH, &batch);
  tk::SetCtrlAttribute(panel, SWIM_NODES, tk::Attr::LabelText,
                       std::string(batch ? "Minimum nodes" : "Nodes"));
  tk::SetCtrlAttribute(panel, SWIM_NODESMAX, tk::Attr::Dimmed, batch ? 0.0 : 1.0);
  tk::SetCtrlAttribute(panel, SWIM_SMOOTH, tk::Attr::Dimmed, batch ? 0.0 : 1.0);
  return 0;
}

int SwimCancel_Callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                        int /*eventData1*/, int /*eventData2*/) {
  if (event == tk::EVENT_COMMIT) tk::HidePanel(panel);
  return 0;
}

void RegisterSwimHandlers() {
  tk::RegisterCallback("MakeSWIM_Callback", &MakeSWIM_Callback);
  tk::RegisterCallback("SwimBatch_Callback", &SwimBatch_Callback);
  tk::RegisterCallback("SwimCancel_Callback", &SwimCancel_Callback);
}
