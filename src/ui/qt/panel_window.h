// One top-level window per panel, laid out from its definition: value
// controls in form rows with their labels, check boxes and texts as whole
// rows, command buttons along the bottom, a graph filling the window, and the
// panel's menu bar if it has one.
#pragma once

#include <QWidget>
#include <map>
#include <memory>

class QAction;
class QFormLayout;
class QLabel;
class QMenuBar;

namespace qtview {

class GraphView;

class PanelWindow : public QWidget {
 public:
  explicit PanelWindow(int panel);
  ~PanelWindow() override;

  int panel() const { return panel_; }
  void SyncControl(int control);
  void SyncMenuItem(int item);
  GraphView* Graph(int control) const;  // nullptr if not a graph
  QWidget* ControlWidget(int control) const;
  QMenuBar* MenuBar() const { return menuBar_; }
  QAction* MenuAction(int item) const;  // nullptr for menus and separators

 protected:
  // The close box. A panel with a panel handler gets the close event and decides;
  // a panel without one is hidden (see panel_window.cpp).
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildMenuBar();

  struct Row {
    QWidget* widget = nullptr;
    QLabel* label = nullptr;      // beside the widget in a form row; may be null
    QFormLayout* form = nullptr;  // the form holding the row; null for buttons
  };
  int panel_ = 0;
  std::map<int, Row> rows_;
  std::map<int, std::unique_ptr<GraphView>> graphs_;
  QMenuBar* menuBar_ = nullptr;
  std::map<int, QAction*> actions_;
};

}  // namespace qtview
