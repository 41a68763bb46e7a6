/*
 * Passes each change of the design log on to the window in a fixed order: the log itself is
 * changed first, then NoteDesignChanged is called, then the graph's cursors are stored in the log
 * entry just made, and last the menus and history panel are redrawn from the global log. Ending
 * the log stores no cursors. The design-files choice lives in the menu's check mark while running
 * and in a setting between runs.
 */
#include "ui/history_view.h"

#include <string>

#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kDesignFilesKey = "designFiles";

void Dim(int item, bool dimmed) {
  tk::SetMenuBarAttribute(gWindow.menuBar, item, tk::Attr::Dimmed, dimmed ? 1 : 0);
}

// Rebuilds the whole list on every call. A log without lines gets one row telling why, so the list
// is not left blank.
void FillHistoryPanel(const history::DesignLog& log) {
  const int panel = gWindow.historyPanel;
  int count = 0;
  tk::GetNumListItems(panel, HISTORY_LIST, &count);
  if (count > 0) tk::DeleteListItem(panel, HISTORY_LIST, 0, count);
  const history::DesignHistoryText text = history::DescribeDesignLog(log);
  if (text.lines.empty()) {
    tk::InsertListItem(panel, HISTORY_LIST, 0,
                       log.endedBy.empty() ? "No design since start: choose Set/Reset."
                                           : "No design log: " + log.endedBy + ".",
                       0.0f);
  }
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const std::string mark = i == text.marked ? "\u25B6 " : "   ";
    tk::InsertListItem(panel, HISTORY_LIST, static_cast<int>(i), mark + text.lines[i],
                       static_cast<float>(i));
  }
  tk::SetCtrlIndex(panel, HISTORY_LIST, static_cast<int>(text.marked));
}

}  // namespace

void ShowDesignLogMenus() {
  const history::DesignLog& log = history::gDesignLog;
  const bool canUndo = log.active && log.current > 0;
  // current counts the operations in force: with 3 operations, 3 allows only Undo, 1 allows both
  // and 0 only Redo.
  const bool canRedo = log.active && log.current < log.operations.size();
  Dim(MENU_GRAPH_UNDO, !canUndo);
  Dim(MENU_GRAPH_REDO, !canRedo);
  // An ended log still offers the copy as long as its source holds words.
  Dim(MENU_GRAPH_COPYDESIGN, !log.active && log.source.words.empty());
  const int panel = gWindow.historyPanel;
  // The menus are already set here, so a panel that is not open skips only its own part.
  if (panel == 0 || !tk::PanelExists(panel)) return;
  tk::SetCtrlAttribute(panel, HISTORY_UNDO, tk::Attr::Dimmed, canUndo ? 0 : 1);
  tk::SetCtrlAttribute(panel, HISTORY_REDO, tk::Attr::Dimmed, canRedo ? 0 : 1);
  FillHistoryPanel(log);
}

namespace {

void NoteGraphCursors(history::DesignState& s) {
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, &s.graphCursor1, nullptr);
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, &s.graphCursor2, nullptr);
}

}  // namespace

void StartDesignLogAndShow(design::SetUpOp setUp) {
  history::StartDesignLog(std::move(setUp));
  NoteDesignChanged();
  // Must follow StartDesignLog, since the cursors are written into the log's own afterSetUp.
  NoteGraphCursors(history::gDesignLog.afterSetUp);
  ShowDesignLogMenus();
}

void AppendDesignOperationAndShow(history::DesignOperation operation) {
  history::DesignLog& log = history::gDesignLog;
  history::AppendDesignOperation(std::move(operation));
  NoteDesignChanged();
  // Checked after the append: back() needs an operation in the list, which an inactive log may
  // lack.
  if (log.active) NoteGraphCursors(log.operations.back().after);
  ShowDesignLogMenus();
}

void EndDesignLogAndShow(const std::string& why, history::WaveformSource source) {
  history::EndDesignLog(why, std::move(source));
  NoteDesignChanged();
  ShowDesignLogMenus();
}

bool DesignFilesWanted() {
  // Starting at 1 makes the answer "on" if the read leaves the value alone.
  double checked = 1;
  tk::GetMenuBarAttribute(gWindow.menuBar, MENU_GRAPH_DESIGNFILES, tk::Attr::Checked, &checked);
  return checked != 0;
}

void SetDesignFilesWanted(bool on) {
  tk::SetMenuBarAttribute(gWindow.menuBar, MENU_GRAPH_DESIGNFILES, tk::Attr::Checked, on);
  tk::PutSetting(kDesignFilesKey, on ? "1" : "0");
}

void LoadDesignFilesSetting() {
  // Only a stored "0" turns the box off.
  const bool on = tk::GetSetting(kDesignFilesKey, "1") != "0";
  tk::SetMenuBarAttribute(gWindow.menuBar, MENU_GRAPH_DESIGNFILES, tk::Attr::Checked, on);
}
