// The View a front end attaches to be told of every change of the model (the Qt window), and
// the reset of the whole platform for tests and the command line.
#pragma once

#include <functional>
#include <string>

namespace tk {

// Told of every change of the model. All calls come from the UI thread.
class View {
 public:
  virtual ~View() = default;
  virtual void PanelLoaded(int /*panel*/) {}
  virtual void PanelDiscarded(int /*panel*/) {}
  virtual void PanelShown(int /*panel*/, bool /*visible*/) {}
  virtual void PanelActivated(int /*panel*/) {}
  virtual void PanelTitleChanged(int /*panel*/) {}
  virtual void ControlChanged(int /*panel*/, int /*control*/) {}  // value, attribute, items
  virtual void MenuItemChanged(int /*menuBar*/, int /*item*/) {}
  virtual void GraphPlotsChanged(int /*panel*/, int /*control*/) {}
  virtual void GraphRangeChanged(int /*panel*/, int /*control*/) {}
  virtual void GraphCursorsChanged(int /*panel*/, int /*control*/) {}
  virtual void WaitCursorChanged(bool /*on*/) {}
  virtual void ClipboardChanged(const std::string& /*text*/) {}
  virtual void StatusChanged(int /*panel*/) {}
  virtual void LongWorkChanged() {}  // begun, ended, a new step or count
  // Pictures of a graph (see SaveGraphPicture); a view without them leaves these.
  virtual bool GraphPictureSize(int /*panel*/, int /*control*/, int* /*width*/, int* /*height*/) {
    return false;
  }
  virtual bool CopyGraph(int /*panel*/, int /*control*/) { return false; }
  virtual std::string SaveGraph(int /*panel*/, int /*control*/, const std::string& /*path*/,
                                int /*width*/, int /*height*/) {
    return "There is no window to draw the plot in.";
  }
  // Process window events until finished() is true; finished is polled, the call may return
  // a few milliseconds after it became true.
  virtual void WaitUntil(const std::function<bool()>& finished);
  // Let pending window events through (their handlers may run).
  virtual void ProcessEvents() {}
  // Run the window's loop until QuitLoop; returns its value.
  virtual int RunLoop() { return 0; }
  virtual void QuitLoop(int /*value*/) {}
};

void SetView(View* view);  // nullptr: headless
View* GetView();

// Forgets every panel, menu bar and posted event; the registrations of panel
// files and callbacks stay, and so do the attached view and popups. For tests
// and the command line.
void ResetPlatform();

}  // namespace tk
