// The retained state behind the platform's headers. Handlers never include this; the
// operator door and the views read it to show and drive controls generically.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/toolkit/clipboard_settings.h"
#include "ui/toolkit/event_loop.h"
#include "ui/toolkit/events.h"
#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/panel_file.h"
#include "ui/toolkit/plot_sampler.h"
#include "ui/toolkit/popups.h"
#include "ui/toolkit/view.h"

namespace tk {

struct ListItem {
  std::string text;
  float value = 0.0f;
};

// A plot's min/max pyramid with what it was built from; it stands while the values are the same
// array, of the same length, at the same change count (and, for values a plot owns, still alive).
struct CachedPyramid {
  const void* source = nullptr;
  std::weak_ptr<const void> owner;
  bool owned = false;
  std::uint64_t changes = 0;
  const double* data = nullptr;
  std::size_t count = 0;
  std::shared_ptr<const MinMaxPyramid> pyramid;
};

struct GraphState {
  std::vector<Plot> plots;
  std::vector<CachedPyramid> pyramids;
  double xMin = 0.0, xMax = 100.0, yMin = 0.0, yMax = 100.0;
  bool xAuto = false, yAuto = false;
  std::array<double, 2> cursorX{0.0, 0.0};
  std::array<double, 2> cursorY{0.0, 0.0};
  bool pointerInside = false;
  double pointerX = 0.0;
  std::array<double, 2> rangeRequest{0.0, 0.0};
  int activeCursor = 1;
  std::string xName, yName;
};

struct Control {
  const ControlDef* def = nullptr;
  double number = 0.0;  // numerics, rings, toggles, switches, slides
  std::string text;     // texts and strings
  bool visible = true;
  bool dimmed = false;
  std::string label;
  double minimum = 0.0, maximum = 0.0, step = 1.0;
  std::vector<RingItem> items;
  int index = -1;  // current ring item or list item
  std::vector<ListItem> list;
  GraphState graph;
  CtrlCallbackPtr callback = nullptr;
};

struct Panel {
  int handle = 0;
  const PanelDef* def = nullptr;
  bool visible = false;
  std::map<int, Control> controls;
  std::vector<int> order;
  int menuBar = 0;
  PanelCallbackPtr callback = nullptr;
  std::array<std::string, 3> status;  // by StatusField
  std::string title;
};

struct MenuItemState {
  const MenuItemDef* def = nullptr;
  bool dimmed = false;
  bool checked = false;
  MenuCallbackPtr callback = nullptr;
};

struct MenuBarState {
  int handle = 0;
  int panel = 0;
  const std::vector<MenuItemDef>* defs = nullptr;
  std::map<int, MenuItemState> items;
};

struct LongWorkRecord {
  int depth = 0;  // LongWork scopes and kernels off the UI thread, nested
  LongWorkRequest request;
  std::string step;
  int done = 0, total = 0;
  std::chrono::steady_clock::time_point start;
  std::thread::id owner;  // the user-interface thread, which began the work
};

// Written by the view's Cancel, read by the work's own threads.
std::atomic<bool>& LongWorkCancelFlag();

struct Model {
  LongWorkRecord work;
  std::jthread releaser;  // gives back the last arrays handed to ReleaseOffUiThread
  std::map<int, Panel> panels;
  std::vector<int> loadOrder;
  std::map<int, MenuBarState> menuBars;
  int nextHandle = 1;
  int active = 0;
  bool waitCursor = false;
  double delayScale = 1.0;
  bool quitRequested = false;
  int quitValue = 0;
  std::deque<std::function<void()>> posted;
  View* view = nullptr;
  Popups* popups = nullptr;
  std::string clipboard;
  SettingsStore* settings = nullptr;
  std::map<std::string, std::string> runSettings;
  std::function<void()> afterOperatorAction;
  int operatorActionDepth = 0;  // operator actions under way, nested (a handler's own)
};

Model& TheModel();
Panel& PanelRef(int panel);
Control& ControlRef(int panel, int control);
MenuBarState& MenuBarRef(int menuBar);
GraphState& GraphRef(int panel, int control);  // throws unless the control is a graph

// "panel P, control C", for the platform's error messages.
std::string Ids(int panel, int control);
// Tells the attached view, if any, of a change.
void Notify(const std::function<void(View&)>& f);

}  // namespace tk
