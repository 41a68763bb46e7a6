#include "ui/dialogs/notch_list_dialog.h"

#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/sha256.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/dialogs/dialog_support.h"
#include "design/notch_list_op.h"
#include "design/notch_list_reader.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

void CloseNotchesDialog() {
  tk::HidePanel(gWindow.notchesPanel);
  tk::SetActivePanel(gWindow.swiftPanel);
}

constexpr const char* kTitle = "Load Notches from File";

// The largest list taken: 1M notches from a file of at most 64 MiB (a list of 35M lines took
// 310 s and 9.9 GB before any bound). Larger lists are refused before anything changes.
constexpr std::uintmax_t kMostListBytes = std::uintmax_t{64} << 20;
constexpr std::size_t kMostListNotches = std::size_t{1} << 20;

void RefuseList(const std::string& path, const std::string& why) {
  tk::MessagePopup(kTitle, "The notch list " + path + " " + why + "\nThe spectrum was not changed.",
                   tk::MessageKind::Warning);
}

}  // namespace

int FileLoadCallback(int /*panel*/, int /*control*/, int event, void* /*callbackData*/,
                     int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  const Workspace& w = gWorkspace;
  // Checked before the file is asked for: every line would be refused anyway.
  if (DesignCommandRefused(kTitle)) return 0;

  const tk::FileSelectRequest request{.defaultDirectory = "",
                                      .defaultSpec = "*.txt",
                                      .suggestedName = "",
                                      .typeList = "",
                                      .title = "Load Text file with frequency pairs",
                                      .button = tk::FileButton::Load,
                                      .restrictDirectory = false,
                                      .restrictExtension = false,
                                      .allowCancel = true,
                                      .allowMakeDirectory = false};
  std::string path;
  const int chosen = tk::FileSelectPopup(request, &path);
  if (chosen != tk::VAL_EXISTING_FILE_SELECTED) {
    CloseNotchesDialog();
    return 0;
  }
  std::error_code sizeError;
  const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
  if (!sizeError && bytes > kMostListBytes) {
    RefuseList(path, "holds " + std::to_string(bytes) + " bytes: at most " +
                         std::to_string(kMostListBytes) + " (64 MiB) are taken.");
    return 0;
  }
  std::optional<core::Result<design::NotchListContents>> read;
  try {
    read = design::ReadNotchListFile(path);
  } catch (const std::bad_alloc&) {
    RefuseList(path, "could not be read: there is not enough memory for its lines.");
    return 0;
  }
  if (!*read) {
    CloseNotchesDialog();
    ReportFileGaveNothing(kTitle, path, "could not be read: " + read->why(), "spectrum");
    return 0;
  }
  const design::NotchListContents& list = read->value();
  if (list.notches.size() > kMostListNotches) {
    RefuseList(path, "holds " + std::to_string(list.notches.size()) + " notches: at most " +
                         std::to_string(kMostListNotches) + " are taken.");
    return 0;
  }

  design::NotchListOp op;
  try {
    op.lines.reserve(list.notches.size());
  } catch (const std::bad_alloc&) {
    RefuseList(path, "has more notches than there is memory for.");
    return 0;
  }
  op.file = path;
  op.fileSha256 = core::FileSha256Hex(path).value_or("");
  op.mzMode = w.mzMode != 0;
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &op.coeffA);
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, &op.coeffB);
  // A line is the notch the operator would get by typing it into the frequency notch dialog and
  // pressing OK. A value the fields cannot hold as written (beyond the band of the set-up, an
  // amplitude outside 0 .. 100 %) would give another notch than the line says: such a line is not
  // applied, not counted, and reported.
  double top = 0.0;
  tk::GetCtrlAttribute(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, tk::Attr::MaxValue, &top);
  int notAsWritten = 0;
  std::string firstNotAsWritten;
  for (const design::NotchLine& line : list.notches) {
    design::NotchListOp::Line l{line.lowKHz, line.highKHz, line.amplitude};
    if (!design::FieldsHoldLine(l, top)) {
      if (notAsWritten++ == 0)
        firstNotAsWritten = tk::NumberText(line.lowKHz, tk::ValType::Double, -1) + " - " +
                            tk::NumberText(line.highKHz, tk::ValType::Double, -1) + " - " +
                            tk::NumberText(line.amplitude, tk::ValType::Double, -1);
      continue;
    }
    if (l.lowKHz > l.highKHz) std::swap(l.lowKHz, l.highKHz);
    op.lines.push_back(l);
  }
  const int applied = static_cast<int>(op.lines.size());
  // The bins of every line in one run off the user-interface thread, in the file's order: at 32M
  // bins a list of wide notches takes seconds.
  core::OperationResult result = core::OperationResult::Done();
  if (applied > 0) result = RunOnSpectrum(kTitle, [&] { return design::Apply(op, gWorkspace); });
  if (!result.done) {
    ShowNotices(result.notices);
    return 0;
  }
  if (!list.notches.empty()) {
    // The dialog shows afterwards what the last line typed into it.
    const design::NotchLine& last = list.notches.back();
    tk::SetCtrlVal(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, last.lowKHz);
    tk::SetCtrlVal(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, last.highKHz);
    tk::SetCtrlVal(gWindow.notchFreqPanel, NOTCHFREQ_AMP, last.amplitude);
  }
  if (applied > 0) {
    tk::HidePanel(gWindow.notchFreqPanel);
    tk::SetMenuBarAttribute(gWindow.menuBar, MENU_SPEC_CALIB, tk::Attr::Dimmed, 1);
  }
  std::string leftOut;
  if (notAsWritten > 0) {
    leftOut = std::to_string(notAsWritten) + " of the " + std::to_string(list.notches.size()) +
              " notches could not be applied as written and were left out (the first: " +
              firstNotAsWritten + "): frequencies reach 0 to " +
              tk::NumberText(top, tk::ValType::Double, -1) + " kHz and amplitudes 0 to 100 %.";
    if (applied > 0)
      tk::MessagePopup("Notch Lines Left Out", "In " + path + " " + leftOut,
                       tk::MessageKind::Warning);
  }
  if (applied > 0) {
    RemoveOutputPlot();
    RedrawSpectrum();
    AppendDesignOperationAndShow(std::move(op));
  }
  // A file that gives no notch changes nothing and leaves the dialog up; the operator hears why,
  // since an empty file, a byte order mark, decimal commas or plain garbage all look alike from
  // the graph.
  if (applied == 0) {
    const std::string lines =
        list.linesRead == 0   ? "it holds no line"
        : list.linesRead == 1 ? "its one line gave none"
                              : "none of its " + std::to_string(list.linesRead) + " lines gave one";
    tk::MessagePopup("No Notch in the File",
                     "No notch in " + path + ": " + lines +
                         " (a line is \"low word high word amplitude\", kHz and percent, "
                         "with a decimal point)." +
                         (leftOut.empty() ? "" : "\n" + leftOut) +
                         "\nThe spectrum was not changed.",
                     tk::MessageKind::Warning);
    return 0;
  }
  // How many lines of the file took effect: the dialog closes here, and "Number of Notches
  // Found" shows the count when it is opened next.
  tk::SetCtrlVal(gWindow.notchesPanel, NOTCHES_NUMERIC, applied);
  CloseNotchesDialog();
  SayWorkDone(std::string(kTitle) + ": " + std::to_string(applied) +
              (applied == 1 ? " notch from " : " notches from ") +
              std::filesystem::path(path).filename().string());
  return 0;
}

int FileLoadCancelCallback(int /*panel*/, int /*control*/, int event, void* /*callbackData*/,
                           int /*eventData1*/, int /*eventData2*/) {
  if (event == tk::EVENT_COMMIT) CloseNotchesDialog();
  return 0;
}

void RegisterNotchListDialog() {
  tk::RegisterCallback("FileLoadCallback", &FileLoadCallback);
  tk::RegisterCallback("FileLoadCancelCallback", &FileLoadCancelCallback);
}
