// The Qt 6 view of the user-interface platform: real windows for the panels,
// real dialogs for the popups, QApplication's loop for the event loop. Create
// it after the QApplication, attach it with tk::SetView (and tk::SetPopups for
// real dialogs) before the first panel is loaded.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/toolkit/clipboard_settings.h"
#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/popups.h"
#include "ui/toolkit/view.h"

class QEventLoop;
class QIcon;
class QSettings;
class QTimer;
class QWidget;

namespace qtview {

class PanelWindow;

class QtView : public tk::View, public tk::Popups {
 public:
  QtView();
  ~QtView() override;
  QtView(const QtView&) = delete;
  QtView& operator=(const QtView&) = delete;

  PanelWindow* Window(int panel) const;  // nullptr when the panel has no window

  // Where the folders last used for each kind of file are kept between runs;
  // by default the program's own settings (QSettings), a file in tests.
  void UseSettingsFile(const QString& path);
  QSettings& Settings() const;

  // tk::View
  void PanelLoaded(int panel) override;
  void PanelDiscarded(int panel) override;
  void PanelShown(int panel, bool visible) override;
  void PanelActivated(int panel) override;
  void PanelTitleChanged(int panel) override;
  void ControlChanged(int panel, int control) override;
  void MenuItemChanged(int menuBar, int item) override;
  void GraphPlotsChanged(int panel, int control) override;
  void GraphRangeChanged(int panel, int control) override;
  void GraphCursorsChanged(int panel, int control) override;
  void WaitCursorChanged(bool on) override;
  void ClipboardChanged(const std::string& text) override;
  void StatusChanged(int panel) override;
  void LongWorkChanged() override;
  bool GraphPictureSize(int panel, int control, int* width, int* height) override;
  bool CopyGraph(int panel, int control) override;
  std::string SaveGraph(int panel, int control, const std::string& path, int width,
                        int height) override;
  void WaitUntil(const std::function<bool()>& finished) override;
  void ProcessEvents() override;
  int RunLoop() override;
  void QuitLoop(int value) override;

  // tk::Popups (qt_popups.cpp)
  int FileSelect(const tk::FileSelectRequest& request, std::string* path) override;
  int DirSelect(const tk::DirSelectRequest& request, std::string* path) override;
  void Message(const std::string& title, const std::string& text, tk::MessageKind kind) override;
  bool Confirm(const std::string& title, const std::string& text, const std::string& yes) override;
  int Ask(const std::string& title, const std::string& text,
          const std::vector<std::string>& answers) override;
  void GraphPopup(const std::string& title, std::span<const double> values, bool xGraph) override;
  void TitledGraphPopup(const std::string& title, std::span<const double> values, bool xGraph,
                        const std::string& indexName, const std::string& valueName,
                        const std::shared_ptr<const tk::MinMaxPyramid>& pyramid) override;
  void MultiGraphPopup(const std::string& title, const tk::GraphPopupContent& content) override;
  bool PictureSize(const std::string& title, int* width, int* height) override;

 private:
  QString StartFolder(const std::string& requested, const QString& key) const;
  QWidget* DialogParent() const;  // the active panel's window, which a popup belongs to
  // A popup's first place: centred over the main window (not over the small dialog that raised
  // it, nor at the top of the screen), inside the screen.
  void PlaceOverMain(QWidget* popup) const;
  // The main window as large as it is drawn for, but no larger than the screen it opens on.
  void FitToScreen(PanelWindow* w) const;
  // First shown: inside the main window under its menu bar, beside the other
  // dialogs that are up; afterwards where the operator left it.
  void Place(PanelWindow* w);

  std::map<int, PanelWindow*> windows_;
  PanelWindow* main_ = nullptr;
  std::map<int, QPoint> positions_;  // by panel resource: where each dialog was last
  std::unique_ptr<QSettings> settings_;
  QEventLoop* loop_ = nullptr;
  bool busyShown_ = false;  // the windows show long work under way
};

// The remembered choices in the user's settings (QSettings of the application).
class QtSettingsStore : public tk::SettingsStore {
 public:
  bool Has(const std::string& key) override;
  std::string Get(const std::string& key) override;
  void Set(const std::string& key, const std::string& value) override;
};

}  // namespace qtview
