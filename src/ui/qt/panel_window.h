// One top-level window per panel, laid out from its definition: value
// controls in form rows with their labels, check boxes and texts as whole
// rows, command buttons in the platform's button order along the bottom, a
// graph filling the window, and the panel's menu bar if it has one.
//
// A dialog panel is a modeless QDialog: Enter presses its OK (the default
// button), Escape its CANCEL, Tab walks the fields in reading order, and its
// size follows the controls that are shown, shrinking as well as growing.
// The panel with the menu bar is the main window.
#pragma once

#include <QDialog>
#include <QPoint>
#include <map>
#include <vector>
#include <memory>

class QAction;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStatusBar;

class QShortcut;

namespace qtview {

class GraphView;

class PanelWindow : public QDialog {
 public:
  PanelWindow(int panel, QWidget* parent);
  ~PanelWindow() override;

  int panel() const { return panel_; }
  void SyncControl(int control);
  void SyncMenuItem(int item);
  // A dimmed command's key was pressed: the status bar says why it is dimmed.
  void SayWhyDimmed(int menuBar, int item);
  GraphView* Graph(int control) const;  // nullptr if not a graph
  QWidget* ControlWidget(int control) const;
  QMenuBar* MenuBar() const { return menuBar_; }
  QAction* MenuAction(int item) const;  // nullptr for menus and separators
  bool IsMain() const { return menuBar_ != nullptr; }
  QDialogButtonBox* Buttons() const { return buttons_; }

  // Escape: the panel's CANCEL button, or its close box when it has none.
  void reject() override;
  // Puts the focus in the first field that can take it, in reading order, so a dialog opened
  // again does not keep it on a button where it was left: Enter then presses OK. The field's
  // text is selected once the window has the focus, so typing replaces it.
  void FocusFirstField();
  // A dialog taller than `room` (a screen's available area, title bar included) takes the room's
  // height, its fields scrolling above its buttons; one that fits keeps its natural size.
  void FitInto(const QRect& room);

  void SyncStatus();  // the status bar's texts
  // Long work began, ended or moved on: controls and menus refused or given back, the
  // progress display (on a panel with a status bar) shown, updated or hidden.
  void SyncLongWork();
  void SyncWorkDisplay();  // the progress display only
  QStatusBar* StatusBar() const { return statusBar_; }

 protected:
  // The close box. A panel with a panel handler gets the close event and decides;
  // a panel without one is hidden (see panel_window.cpp).
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildMenuBar();
  void SetReadingTabOrder();
  void AssignMnemonics();
  void PressCloseBox();
  void BuildStatusBar();

  struct Row {
    QWidget* widget = nullptr;
    QLabel* label = nullptr;      // beside the widget in a form row; may be null
    QFormLayout* form = nullptr;  // the form holding the row; null for buttons
  };
  int panel_ = 0;
  std::map<int, Row> rows_;
  std::vector<QWidget*> readingOrder_;  // the fields, then the buttons, as Tab walks them
  std::map<int, std::unique_ptr<GraphView>> graphs_;
  QMenuBar* menuBar_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QFormLayout* form_ = nullptr;         // the value controls' rows
  QScrollArea* fieldScroll_ = nullptr;  // holds the rows once the dialog is taller than a screen
  int cancel_ = 0;                      // the CANCEL button's control id; 0 for none
  QPushButton* enterButton_ = nullptr;  // the default button: OK, or a lone command
  std::map<int, QAction*> actions_;
  // The keys of each command with keys, live while the command is dimmed: they say why in the
  // status bar instead of doing nothing.
  std::map<int, std::vector<QShortcut*>> dimmedKeys_;
  QStatusBar* statusBar_ = nullptr;
  QLabel* status_[3] = {nullptr, nullptr, nullptr};  // by tk::StatusField
  QLabel* workText_ = nullptr;
  QProgressBar* workBar_ = nullptr;
  QPushButton* workCancel_ = nullptr;
};

}  // namespace qtview
