// A started application with no window: panels loaded as at start-up, the
// workspace at its initial values, popups answered from a script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/handlers.h"
#include "core/workspace.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

// Derives what a window derives from every plot as it appears or changes (its min/max pyramid),
// so tests see whether a later change of the data reaches the picture.
class DrawingView : public tk::View {
 public:
  void GraphPlotsChanged(int panel, int control) override;
  // The loop of a headless run: what operators posted, until one of them ends it.
  int RunLoop() override;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh directory for files the test writes; removed afterwards.
  const std::filesystem::path& TempDir();

  Workspace& ws() { return gWorkspace; }
  bool MenuDimmed(int item) const;

  tk::ScriptedPopups popups;
  DrawingView view;

 private:
  std::filesystem::path tempDir_;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadFileBytes(const std::filesystem::path& path);
