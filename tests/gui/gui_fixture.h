// The started application with its Qt windows (splash wait skipped), popups
// answered from a script, and helpers to find what a person would click.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "app_fixture.h"
#include "ui/window_handles.h"
#include "ui/qt/panel_window.h"
#include "ui/qt/qt_view.h"

class QCustomPlot;

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Workspace& ws() const { return gWorkspace; }
  qtview::PanelWindow* Window(int panel) const { return view->Window(panel); }
  qtview::PanelWindow* Main() const { return Window(gWindow.swiftPanel); }
  QAction* MenuAction(int item) const { return Main()->MenuAction(item); }
  QCustomPlot* MainGraph() const;
  template <class W>
  W* Control(int panel, int control) const {
    return dynamic_cast<W*>(Window(panel)->ControlWidget(control));
  }
  // Makes the main window the active one, so its menu keys reach it.
  void ActivateMain() const;
  // Error boxes the view raised for failed handlers; closed by the call.
  int TakeErrorBoxes();
  // The default set-up (262144 bins over 10000 kHz) through its dialog, in the shown window.
  void SetUpDesign();
  // A fresh directory for the test's files, removed after it.
  std::filesystem::path Dir();

  std::unique_ptr<qtview::QtView> view;
  tk::ScriptedPopups popups;
  bool expectErrors = false;
  QString settingsFile;  // the view's settings, removed after the test
  static inline int settingsCount = 0;

 private:
  std::filesystem::path dir_;
};
