#include "ui/dialogs/hadamard_dialog.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "design/design_kernels.h"
#include "ui/dialogs/dialog_support.h"
#include "ui/dialogs/setup_dialog.h"
#include "synth/design_file.h"
#include "ui/history_view.h"
#include "ui/dialogs/set_files.h"
#include "sets/fasthadamard.h"
#include "sets/pks_reader.h"
#include "sets/hadamard_row_op.h"
#include "sets/sets_kernels.h"
#include "ui/shell.h"
#include "ui/toolkit/field_text.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Hadamard Transformation";

std::vector<float> ListValues(int panel, int control) {
  int count = 0;
  tk::GetNumListItems(panel, control, &count);
  std::vector<float> values(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) tk::GetValueFromIndex(panel, control, i, &values[i]);
  return values;
}

// Inserts into the list and into `values`, the caller's copy of it, so a peak list of thousands
// of lines is not read back from the list once per peak.
void InsertInOrder(int panel, int control, std::vector<float>& values, float value) {
  bool duplicate = false;
  const std::size_t at = sets::FloatListInsertPosition(values, value, &duplicate);
  if (duplicate) return;
  tk::InsertListItem(panel, control, static_cast<int>(at), sets::FloatListItemText(value), value);
  values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), value);
}

void RemoveHighlightedItem(int panel) {
  int count = 0;
  tk::GetNumListItems(panel, HADAMARD_FREQLIST, &count);
  int index = -1;
  tk::GetCtrlIndex(panel, HADAMARD_FREQLIST, &index);
  if (index >= 0 && index < count) tk::DeleteListItem(panel, HADAMARD_FREQLIST, index, 1);
}

}  // namespace

void AddToFloatList(int panel, int control, float value) {
  std::vector<float> values = ListValues(panel, control);
  InsertInOrder(panel, control, values, value);
}

void ReadList(int panel, int control) {
  const tk::FileSelectRequest request{.defaultDirectory = "",
                                      .defaultSpec = "*.pks",
                                      .suggestedName = "",
                                      .typeList = "",
                                      .title = "",
                                      .button = tk::FileButton::Select,
                                      .restrictDirectory = false,
                                      .restrictExtension = true,
                                      .allowCancel = true,
                                      .allowMakeDirectory = false};
  std::string path;
  if (tk::FileSelectPopup(request, &path) != tk::VAL_EXISTING_FILE_SELECTED) return;
  const core::Result<sets::PksContents> read = sets::ReadPksFile(path);
  if (!read || read->peaksKHz.empty()) {
    const std::string why =
        read ? "holds no peak line with a frequency" : "could not be read: " + read.why();
    ReportFileGaveNothing("Read Peak List", path, why, "list");
    return;
  }
  std::vector<float> values = ListValues(panel, control);
  for (float peakKHz : read->peaksKHz) InsertInOrder(panel, control, values, peakKHz);
}

void AdjustHadamard(int panel) {
  int count = 0;
  tk::GetNumListItems(panel, HADAMARD_FREQLIST, &count);
  int batch = 0;
  tk::GetCtrlVal(panel, HADAMARD_BATCH, &batch);
  if (count > 0) {
    tk::SetCtrlAttribute(panel, HADAMARD_HADAM_N, tk::Attr::MaxValue,
                         static_cast<double>(sets::HadamardRows(count) - 1));
  }
  tk::SetCtrlAttribute(panel, HADAMARD_HADAM_N, tk::Attr::Dimmed, batch ? 1.0 : 0.0);
}

int FreqListCallback(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                     int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  switch (control) {
    case HADAMARD_READFREQLIST:
      ReadList(panel, HADAMARD_FREQLIST);
      break;
    case HADAMARD_DELFREQLIST:
      RemoveHighlightedItem(panel);
      break;
    case HADAMARD_ADDTOLIST: {
      float value = 0.0f;
      tk::GetCtrlVal(panel, HADAMARD_FREQVAL, &value);
      AddToFloatList(panel, HADAMARD_FREQLIST, value);
      break;
    }
    default:
      return 0;
  }
  AdjustHadamard(panel);
  return 0;
}

int HadamBatchCallback(int panel, int /*control*/, int event, void* /*callbackData*/,
                       int /*eventData1*/, int /*eventData2*/) {
  if (event == tk::EVENT_COMMIT) AdjustHadamard(panel);
  return 0;
}

namespace {

sets::HadamardRowOp HadamardOperation(int panel, int row) {
  sets::HadamardRowOp op;
  op.frequenciesKHz = ListValues(panel, HADAMARD_FREQLIST);
  op.widthHz = gWorkspace.hadamardWidthHz;
  op.row = row;
  return op;
}

// The set's design file beside its first member, with the hadamard-set command of the list and
// the width (the members do not depend on the design mode); a set stopped by Cancel after
// `stoppedAfter` files (0: not stopped) is recorded with that Cancel.
void WriteHadamardSetDesignFile(int panel, const std::string& path, unsigned stoppedAfter) {
  const history::DesignLog& log = history::gDesignLog;
  const sets::HadamardRowOp op = HadamardOperation(panel, 1);
  std::vector<std::string> words;
  if (log.active) {
    words = {"swiftgen", "hadamard-set"};
    const std::vector<std::string> setUp = design::SetUpWords(log.setUp, false);
    words.insert(words.end(), setUp.begin(), setUp.end());
    words.insert(words.end(), {"--freqs", sets::FrequencyListWord(op.frequenciesKHz), "--width",
                               core::ExactNumber(op.widthHz)});
    if (stoppedAfter > 0) words.insert(words.end(), {"--stop-after", std::to_string(stoppedAfter)});
    words.insert(words.end(), {"-o", std::filesystem::path(path).filename().string()});
  }
  const std::string first = sets::BatchMemberPath(sets::SplitBatchPath(path), 1);
  std::vector<std::string> lines = history::DescribeDesignLog(log).lines;
  if (!lines.empty()) lines.resize(1);
  lines.push_back(
      "Hadamard set of rows 1 to " +
      std::to_string(sets::HadamardRows(static_cast<int>(op.frequenciesKHz.size())) - 1) +
      ", width " + core::ExactNumber(op.widthHz) + " Hz");
  synth::WriteDesignFileIfWanted(
      kTitle, first,
      synth::SeriesDesignFile(first, words, "no design since start", std::move(lines)));
}

}  // namespace

int BatchHadamard(int panel) {
  int count = 0;
  tk::GetNumListItems(panel, HADAMARD_FREQLIST, &count);
  if (count < 1) return -1;
  const unsigned rows = static_cast<unsigned>(sets::HadamardRows(count));
  std::string path;
  if (!AskBatchPath(&path)) return 0;
  // Row 0 switches every item on and is no part of the set; each file is numbered by its row.
  const std::vector<float> values = ListValues(panel, HADAMARD_FREQLIST);
  const double widthHz = gWorkspace.hadamardWidthHz;
  const double bandwidthKHz = gWorkspace.bandwidthKHz;
  const synth::SeriesOutcome outcome = RunBatchSet(
      "Hadamard set", path, 1, rows - 1, true, [&](unsigned row, std::span<double> spectrum) {
        return sets::HadamardRowSpectrum(values, static_cast<int>(row), widthHz, bandwidthKHz,
                                         spectrum);
      });
  // What failed is said before anything about the design file.
  ReportBatchFailures(outcome);
  if (FirstMemberWritten(outcome, path, 1))
    WriteHadamardSetDesignFile(panel, path,
                               outcome.cancelled ? static_cast<unsigned>(outcome.made) : 0u);
  // The spectrum now holds the last member made (rows are numbered from 1), which the design log
  // starts from.
  if (outcome.made > 0) {
    ShowWorkspaceAfterSeries();
    AppendDesignOperationAndShow(
        sets::HadamardSetOp{HadamardOperation(panel, static_cast<int>(outcome.made)), true});
  }
  return 0;
}

// A design is refused, with the panel already hidden, when the spectrum does not match the point
// count: the window bins follow numPoints and would land on other frequencies.
int DoHadamardCallback(int panel, int control, int event, void* /*callbackData*/,
                       int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  if (control != HADAMARD_DO && control != HADAMARD_CANCEL) return 0;
  tk::SetWaitCursor(1);
  tk::HidePanel(panel);
  if (control == HADAMARD_CANCEL) {
    tk::SetWaitCursor(0);
    return 0;
  }
  Workspace& w = gWorkspace;
  if (DesignCommandRefused(kTitle)) {
    tk::SetWaitCursor(0);
    return 0;
  }
  sets::HadamardRowOp op;
  op.frequenciesKHz = ListValues(panel, HADAMARD_FREQLIST);
  tk::GetCtrlVal(panel, HADAMARD_WIDTH, &op.widthHz);
  tk::GetCtrlVal(panel, HADAMARD_HADAM_N, &op.row);
  int batch = 0;
  tk::GetCtrlVal(panel, HADAMARD_BATCH, &batch);
  // A list that does not fit the band changes nothing, a single design or a set.
  if (const core::OperationResult band = sets::CheckBand(op.frequenciesKHz, w.bandwidthKHz);
      !band.done) {
    tk::SetWaitCursor(0);
    ShowNotices(band.notices);
    return 0;
  }
  if (!batch) {
    // A single design redraws whatever came of it.
    const core::OperationResult result = sets::Apply(op, w);
    RedrawSpectrum();
    if (result.done) AppendDesignOperationAndShow(op);
    tk::SetWaitCursor(0);
    ShowNotices(result.notices);
    return 0;
  }
  w.hadamardWidthHz = op.widthHz;
  if (op.frequenciesKHz.empty()) {
    tk::SetWaitCursor(0);
    ShowNotices(sets::EmptyFrequencyList().notices);
    return 0;
  }
  BatchHadamard(panel);
  tk::SetWaitCursor(0);
  return 0;
}

void RegisterHadamardHandlers() {
  tk::RegisterCallback("FreqListCallback", &FreqListCallback);
  tk::RegisterCallback("HadamBatchCallback", &HadamBatchCallback);
  tk::RegisterCallback("DoHadamardCallback", &DoHadamardCallback);
}
