#include "ui/dialogs/swim_dialog.h"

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
#include "ui/window_handles.h"
#include "design/design_kernels.h"
#include "ui/dialogs/dialog_support.h"
#include "ui/dialogs/setup_dialog.h"
#include "ui/dialogs/set_files.h"
#include "synth/design_file.h"
#include "ui/history_view.h"
#include "sets/sets_kernels.h"
#include "sets/swim_op.h"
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

// The set's design file beside its first member. Each member is made from the bins of the range
// alone, so the command sets up in the mode in force when the set ran, with the calibration the
// range was read with, and types the range or places the cursors it was read from.
// A set stopped by Cancel after `stoppedAfter` files (0: not stopped) is recorded with that Cancel.
void WriteSwimSetDesignFile(const std::string& path, const SwimRequest& r, unsigned nodesMax,
                            const sets::SwimOp& op, unsigned stoppedAfter) {
  const history::DesignLog& log = history::gDesignLog;
  std::vector<std::string> words;
  std::string why = "no design since start";
  if (log.active) {
    design::SetUpOp setUp = log.setUp;
    setUp.mzMode = op.mzMode;
    setUp.coeffA = op.coeffA;
    setUp.coeffB = op.coeffB;
    words = {"swiftgen", "swim-set"};
    const std::vector<std::string> setUpWords = design::SetUpWords(setUp);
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
  std::vector<std::string> lines = history::DescribeDesignLog(log).lines;
  if (!lines.empty()) lines.resize(1);
  lines.push_back("SWIM set, nodes " + std::to_string(r.nodes) + " to " + std::to_string(nodesMax) +
                  ": " + sets::Describe(op));
  synth::WriteDesignFileIfWanted(kTitle, first,
                                 synth::SeriesDesignFile(first, words, why, std::move(lines)));
}

// The set over node counts. Without a file name nothing is written and the panel stays up for
// another attempt. Afterwards the spectrum holds the last member, which the design log then
// starts from.
void MakeSwimSet(int panel, const SwimRequest& r, std::pair<int, int> bins, sets::SwimOp member) {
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
    member.nodes = r.nodes + static_cast<unsigned>(outcome.made) - 1;
    AppendDesignOperationAndShow(sets::SwimSetOp{std::move(member), r.smooth != 0});
  }
}

}  // namespace

// A refusal (no Design, an end without a frequency) changes nothing at all: the calibration,
// the cursors and the plots are taken over only once the range is known to have bins.
int MakeSWIM_Callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                      int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  Workspace& w = gWorkspace;
  if (DesignCommandRefused(kTitle)) return 0;
  const SwimRequest r = ReadRequest(panel);
  sets::SwimOp op;
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &op.coeffA);
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, &op.coeffB);
  op.fromCursors = r.useCursors != 0;
  op.end1 = w.cursor1X;
  op.end2 = w.cursor2X;
  if (!op.fromCursors) {
    tk::GetCtrlVal(panel, SWIM_HIGHFREQUENCY, &op.end2);
    tk::GetCtrlVal(panel, SWIM_LOWFREQUENCY, &op.end1);
  }
  op.mzMode = w.mzMode != 0;
  op.minAmplitudePercent = r.minAmp;
  op.maxAmplitudePercent = r.maxAmp;
  op.nodes = r.nodes;
  op.shape = r.code;
  if (const core::OperationResult placed = sets::PlaceRange(op, w); !placed.done) {
    ShowNotices(placed.notices);
    return 0;
  }

  tk::SetWaitCursor(1);
  RemoveOutputPlot();
  if (r.batch) {
    // The set takes the calibration and the range as a single design does.
    w.coeffA = op.coeffA;
    w.coeffB = op.coeffB;
    w.cursor1X = op.lowKHz;
    w.cursor2X = op.highKHz;
    const std::pair<int, int> bins(static_cast<int>(op.startBin), static_cast<int>(op.endBin));
    MakeSwimSet(panel, r, bins, std::move(op));
    return 0;
  }
  sets::Apply(op, w);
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
