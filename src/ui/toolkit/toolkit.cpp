#include "ui/toolkit/toolkit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <thread>

#include "ui/toolkit/model.h"

namespace tk {

// ------------------------------------------------------------------ state

Model& TheModel() {
  static Model model;
  return model;
}

namespace {

struct Registry {
  std::map<std::string, const std::vector<PanelDef>*> files;
  std::map<std::string, CtrlCallbackPtr> controls;
  std::map<std::string, PanelCallbackPtr> panels;
  std::map<std::string, MenuCallbackPtr> menus;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::string Ids(int panel, int control) {
  return "panel " + std::to_string(panel) + ", control " + std::to_string(control);
}

void Notify(const std::function<void(View&)>& f) {
  if (View* v = TheModel().view) f(*v);
}

bool IsNumericKind(CtrlKind k) {
  return k == CtrlKind::Numeric || k == CtrlKind::Ring || k == CtrlKind::Toggle ||
         k == CtrlKind::BinarySwitch || k == CtrlKind::Slide;
}

// Values are kept as double (exact for int, unsigned 32-bit and float) and
// read back in the control's own type only.
void CheckType(const Control& c, ValType wanted, int panel, int control) {
  if (c.def->type != wanted)
    throw Error("value of the wrong type for " + Ids(panel, control) + " (" + c.def->constant +
                ")");
}

double Coerce(const Control& c, double v) {
  if (std::isnan(v)) return c.number;  // a field never takes "not a number"
  switch (c.def->type) {
    case ValType::Int:
      v = std::trunc(std::clamp(v, -2147483648.0, 2147483647.0));
      break;
    case ValType::UInt:
      v = std::trunc(std::clamp(v, 0.0, 4294967295.0));
      break;
    case ValType::Float:
      v = static_cast<double>(static_cast<float>(v));
      break;
    default:
      break;
  }
  if (c.def->kind == CtrlKind::Numeric || c.def->kind == CtrlKind::Slide)
    v = std::clamp(v, c.minimum, c.maximum);
  if (c.def->kind == CtrlKind::Toggle) v = (v != 0.0) ? 1.0 : 0.0;
  return v;
}

int SetNumber(int panel, int control, ValType type, double v) {
  Control& c = ControlRef(panel, control);
  CheckType(c, type, panel, control);
  if (c.def->kind == CtrlKind::Ring || c.def->kind == CtrlKind::BinarySwitch) {
    auto it = std::find_if(c.items.begin(), c.items.end(),
                           [&](const RingItem& i) { return i.value == v; });
    if (it == c.items.end())
      throw Error("no item with value " + std::to_string(v) + " in " + Ids(panel, control) + " (" +
                  c.def->constant + ")");
    c.index = static_cast<int>(it - c.items.begin());
    c.number = v;
  } else {
    c.number = Coerce(c, v);
  }
  Notify([&](View& view) { view.ControlChanged(panel, control); });
  return 0;
}

double GetNumber(int panel, int control, ValType type) {
  Control& c = ControlRef(panel, control);
  CheckType(c, type, panel, control);
  return c.number;
}

GraphState& GraphRef(int panel, int control) {
  Control& c = ControlRef(panel, control);
  if (c.def->kind != CtrlKind::Graph)
    throw Error("not a graph: " + Ids(panel, control) + " (" + c.def->constant + ")");
  return c.graph;
}

}  // namespace

Panel& PanelRef(int panel) {
  auto it = TheModel().panels.find(panel);
  if (it == TheModel().panels.end()) throw Error("no panel with handle " + std::to_string(panel));
  return it->second;
}

Control& ControlRef(int panel, int control) {
  Panel& p = PanelRef(panel);
  auto it = p.controls.find(control);
  if (it == p.controls.end())
    throw Error("no control " + std::to_string(control) + " on panel " + std::to_string(panel) +
                " (" + p.def->constant + ")");
  return it->second;
}

MenuBarState& MenuBarRef(int menuBar) {
  auto it = TheModel().menuBars.find(menuBar);
  if (it == TheModel().menuBars.end())
    throw Error("no menu bar with handle " + std::to_string(menuBar));
  return it->second;
}

// ------------------------------------------------------------------ registry

void RegisterPanelFile(const std::string& fileName, const std::vector<PanelDef>* panels) {
  TheRegistry().files[fileName] = panels;
}

const PanelDef& FindPanelDef(const std::string& fileName, int resource) {
  auto f = TheRegistry().files.find(fileName);
  if (f == TheRegistry().files.end()) throw Error("no panel file " + fileName);
  for (const PanelDef& d : *f->second)
    if (d.resource == resource) return d;
  throw Error("no panel " + std::to_string(resource) + " in " + fileName);
}

void RegisterCallback(const std::string& name, CtrlCallbackPtr fn) {
  TheRegistry().controls[name] = fn;
}
void RegisterPanelCallback(const std::string& name, PanelCallbackPtr fn) {
  TheRegistry().panels[name] = fn;
}
void RegisterMenuCallback(const std::string& name, MenuCallbackPtr fn) {
  TheRegistry().menus[name] = fn;
}
bool IsCallbackRegistered(const std::string& name) {
  const Registry& r = TheRegistry();
  return r.controls.count(name) || r.panels.count(name) || r.menus.count(name);
}

template <class Map>
static auto Lookup(const Map& map, const std::string& name) -> typename Map::mapped_type {
  if (name.empty()) return nullptr;
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ panels

int LoadPanel(int /*parent*/, const std::string& fileName, int resource) {
  const PanelDef& def = FindPanelDef(fileName, resource);
  Model& m = TheModel();
  Panel p;
  p.handle = m.nextHandle++;
  p.def = &def;
  p.callback = Lookup(TheRegistry().panels, def.callback);
  for (const ControlDef& cd : def.controls) {
    Control c;
    c.def = &cd;
    c.number = cd.defaultNumber;
    c.text = cd.defaultText;
    c.visible = cd.visible;
    c.dimmed = cd.dimmed;
    c.label = cd.label;
    c.minimum = cd.minimum;
    c.maximum = cd.maximum;
    c.step = cd.step;
    c.items = cd.items;
    c.callback = Lookup(TheRegistry().controls, cd.callback);
    for (size_t i = 0; i < c.items.size(); ++i)
      if (c.items[i].value == cd.defaultNumber) c.index = static_cast<int>(i);
    if (cd.kind == CtrlKind::Graph) {
      c.graph.xName = cd.xName;
      c.graph.yName = cd.yName;
      c.graph.xMin = cd.xMin;
      c.graph.xMax = cd.xMax;
      c.graph.yMin = cd.yMin;
      c.graph.yMax = cd.yMax;
    }
    p.order.push_back(cd.id);
    p.controls.emplace(cd.id, std::move(c));
  }
  if (!def.menuBar.empty()) {
    MenuBarState mb;
    mb.handle = m.nextHandle++;
    mb.panel = p.handle;
    mb.defs = &def.menuBar;
    for (const MenuItemDef& md : def.menuBar) {
      MenuItemState s;
      s.def = &md;
      s.dimmed = md.dimmed;
      s.callback = Lookup(TheRegistry().menus, md.callback);
      mb.items.emplace(md.id, s);
    }
    p.menuBar = mb.handle;
    m.menuBars.emplace(mb.handle, std::move(mb));
  }
  const int handle = p.handle;
  m.panels.emplace(handle, std::move(p));
  m.loadOrder.push_back(handle);
  Notify([&](View& v) { v.PanelLoaded(handle); });
  return handle;
}

int DisplayPanel(int panel) {
  Panel& p = PanelRef(panel);
  p.visible = true;
  TheModel().active = panel;
  Notify([&](View& v) {
    v.PanelShown(panel, true);
    v.PanelActivated(panel);
  });
  return 0;
}

int HidePanel(int panel) {
  Panel& p = PanelRef(panel);
  p.visible = false;
  Notify([&](View& v) { v.PanelShown(panel, false); });
  return 0;
}

int DiscardPanel(int panel) {
  Model& m = TheModel();
  Panel& p = PanelRef(panel);
  Notify([&](View& v) { v.PanelDiscarded(panel); });
  if (p.menuBar) m.menuBars.erase(p.menuBar);
  m.panels.erase(panel);
  m.loadOrder.erase(std::remove(m.loadOrder.begin(), m.loadOrder.end(), panel), m.loadOrder.end());
  if (m.active == panel) m.active = 0;
  return 0;
}

int GetPanelMenuBar(int panel) { return PanelRef(panel).menuBar; }

int SetActivePanel(int panel) {
  PanelRef(panel);
  TheModel().active = panel;
  Notify([&](View& v) { v.PanelActivated(panel); });
  return 0;
}

int GetActivePanel() { return TheModel().active; }
bool PanelExists(int panel) { return TheModel().panels.count(panel) != 0; }
bool IsPanelVisible(int panel) { return PanelRef(panel).visible; }
const PanelDef& GetPanelDef(int panel) { return *PanelRef(panel).def; }
std::vector<int> LoadedPanels() { return TheModel().loadOrder; }

// ------------------------------------------------------------------ controls

int GetCtrlVal(int panel, int control, int* value) {
  *value = static_cast<int>(GetNumber(panel, control, ValType::Int));
  return 0;
}
int GetCtrlVal(int panel, int control, unsigned* value) {
  *value = static_cast<unsigned>(GetNumber(panel, control, ValType::UInt));
  return 0;
}
int GetCtrlVal(int panel, int control, double* value) {
  *value = GetNumber(panel, control, ValType::Double);
  return 0;
}
int GetCtrlVal(int panel, int control, float* value) {
  *value = static_cast<float>(GetNumber(panel, control, ValType::Float));
  return 0;
}
int GetCtrlVal(int panel, int control, std::string* value) {
  Control& c = ControlRef(panel, control);
  CheckType(c, ValType::Text, panel, control);
  *value = c.text;
  return 0;
}
int SetCtrlVal(int panel, int control, int value) {
  return SetNumber(panel, control, ValType::Int, value);
}
int SetCtrlVal(int panel, int control, unsigned value) {
  return SetNumber(panel, control, ValType::UInt, value);
}
int SetCtrlVal(int panel, int control, double value) {
  return SetNumber(panel, control, ValType::Double, value);
}
int SetCtrlVal(int panel, int control, float value) {
  return SetNumber(panel, control, ValType::Float, value);
}
int SetCtrlVal(int panel, int control, const std::string& value) {
  Control& c = ControlRef(panel, control);
  CheckType(c, ValType::Text, panel, control);
  c.text = value;
  Notify([&](View& v) { v.ControlChanged(panel, control); });
  return 0;
}
int SetCtrlVal(int panel, int control, const char* value) {
  return SetCtrlVal(panel, control, std::string(value));
}

int SetCtrlAttribute(int panel, int control, Attr attr, double value) {
  Control& c = ControlRef(panel, control);
  switch (attr) {
    case Attr::Dimmed:
      c.dimmed = value != 0.0;
      break;
    case Attr::Visible:
      c.visible = value != 0.0;
      break;
    case Attr::MinValue:
      c.minimum = value;
      break;
    case Attr::MaxValue:
      c.maximum = value;
      if (IsNumericKind(c.def->kind) && c.def->kind != CtrlKind::Ring)
        c.number = Coerce(c, c.number);
      break;
    case Attr::IncrValue:
      c.step = value;
      break;
    default:
      throw Error("attribute takes text: " + Ids(panel, control));
  }
  Notify([&](View& v) { v.ControlChanged(panel, control); });
  return 0;
}

int SetCtrlAttribute(int panel, int control, Attr attr, const std::string& value) {
  Control& c = ControlRef(panel, control);
  switch (attr) {
    case Attr::LabelText:
      c.label = value;
      break;
    case Attr::XName:
      GraphRef(panel, control).xName = value;
      break;
    case Attr::YName:
      GraphRef(panel, control).yName = value;
      break;
    default:
      throw Error("attribute takes a number: " + Ids(panel, control));
  }
  Notify([&](View& v) { v.ControlChanged(panel, control); });
  return 0;
}

int GetCtrlAttribute(int panel, int control, Attr attr, double* value) {
  Control& c = ControlRef(panel, control);
  switch (attr) {
    case Attr::Dimmed:
      *value = c.dimmed;
      break;
    case Attr::Visible:
      *value = c.visible;
      break;
    case Attr::MinValue:
      *value = c.minimum;
      break;
    case Attr::MaxValue:
      *value = c.maximum;
      break;
    case Attr::IncrValue:
      *value = c.step;
      break;
    default:
      throw Error("attribute is text: " + Ids(panel, control));
  }
  return 0;
}

int GetCtrlAttribute(int panel, int control, Attr attr, std::string* value) {
  Control& c = ControlRef(panel, control);
  switch (attr) {
    case Attr::LabelText:
      *value = c.label;
      break;
    case Attr::XName:
      *value = GraphRef(panel, control).xName;
      break;
    case Attr::YName:
      *value = GraphRef(panel, control).yName;
      break;
    default:
      throw Error("attribute is a number: " + Ids(panel, control));
  }
  return 0;
}

const ControlDef& GetControlDef(int panel, int control) { return *ControlRef(panel, control).def; }
std::vector<int> ControlIds(int panel) { return PanelRef(panel).order; }

std::vector<RingItem> GetRingItems(int panel, int control) {
  return ControlRef(panel, control).items;
}

int GetCtrlIndex(int panel, int control, int* index) {
  *index = ControlRef(panel, control).index;
  return 0;
}

int SetCtrlIndex(int panel, int control, int index) {
  Control& c = ControlRef(panel, control);
  if (c.def->kind == CtrlKind::ListBox) {
    if (index < 0 || index >= static_cast<int>(c.list.size()))
      throw Error("list index " + std::to_string(index) + " out of range: " + Ids(panel, control));
    c.index = index;
  } else {
    if (index < 0 || index >= static_cast<int>(c.items.size()))
      throw Error("item index " + std::to_string(index) + " out of range: " + Ids(panel, control));
    c.index = index;
    c.number = c.items[index].value;
  }
  Notify([&](View& v) { v.ControlChanged(panel, control); });
  return 0;
}

static Control& ListRef(int panel, int control) {
  Control& c = ControlRef(panel, control);
  if (c.def->kind != CtrlKind::ListBox)
    throw Error("not a list box: " + Ids(panel, control) + " (" + c.def->constant + ")");
  return c;
}

int InsertListItem(int panel, int control, int index, const std::string& text, float value) {
  Control& c = ListRef(panel, control);
  const int n = static_cast<int>(c.list.size());
  if (index < -1 || index > n)
    throw Error("list index " + std::to_string(index) + " out of range: " + Ids(panel, control));
  const int at = index == -1 ? n : index;
  c.list.insert(c.list.begin() + at, ListItem{text, value});
  if (c.index < 0)
    c.index = 0;
  else if (at <= c.index && n > 0)
    ++c.index;
  Notify([&](View& v) { v.ControlChanged(panel, control); });
  return 0;
}

int DeleteListItem(int panel, int control, int index, int count) {
  Control& c = ListRef(panel, control);
  const int n = static_cast<int>(c.list.size());
  if (index < 0 || index >= n)
    throw Error("list index " + std::to_string(index) + " out of range: " + Ids(panel, control));
  const int last = count < 0 ? n : std::min(n, index + count);
  c.list.erase(c.list.begin() + index, c.list.begin() + last);
  const int left = static_cast<int>(c.list.size());
  if (left == 0)
    c.index = -1;
  else if (c.index >= left)
    c.index = left - 1;
  Notify([&](View& v) { v.ControlChanged(panel, control); });
  return 0;
}

int GetNumListItems(int panel, int control, int* count) {
  *count = static_cast<int>(ListRef(panel, control).list.size());
  return 0;
}

int GetValueFromIndex(int panel, int control, int index, float* value) {
  Control& c = ListRef(panel, control);
  if (index < 0 || index >= static_cast<int>(c.list.size()))
    throw Error("list index " + std::to_string(index) + " out of range: " + Ids(panel, control));
  *value = c.list[index].value;
  return 0;
}

int GetLabelFromIndex(int panel, int control, int index, std::string* text) {
  Control& c = ListRef(panel, control);
  if (index < 0 || index >= static_cast<int>(c.list.size()))
    throw Error("list index " + std::to_string(index) + " out of range: " + Ids(panel, control));
  *text = c.list[index].text;
  return 0;
}

// ------------------------------------------------------------------ menus

int SetMenuBarAttribute(int menuBar, int item, Attr attr, double value) {
  MenuBarState& mb = MenuBarRef(menuBar);
  auto it = mb.items.find(item);
  if (it == mb.items.end())
    throw Error("no menu item " + std::to_string(item) + " on menu bar " + std::to_string(menuBar));
  if (attr != Attr::Dimmed) throw Error("menu items take only the dimmed attribute");
  it->second.dimmed = value != 0.0;
  Notify([&](View& v) { v.MenuItemChanged(menuBar, item); });
  return 0;
}

int GetMenuBarAttribute(int menuBar, int item, Attr attr, double* value) {
  MenuBarState& mb = MenuBarRef(menuBar);
  auto it = mb.items.find(item);
  if (it == mb.items.end())
    throw Error("no menu item " + std::to_string(item) + " on menu bar " + std::to_string(menuBar));
  if (attr != Attr::Dimmed) throw Error("menu items take only the dimmed attribute");
  *value = it->second.dimmed;
  return 0;
}

const std::vector<MenuItemDef>& GetMenuItems(int menuBar) { return *MenuBarRef(menuBar).defs; }
bool MenuBarExists(int menuBar) { return TheModel().menuBars.count(menuBar) != 0; }

// ------------------------------------------------------------------ graph

int PlotXY(int panel, int control, std::vector<double> x, std::vector<double> y, Color color) {
  GraphState& g = GraphRef(panel, control);
  if (x.size() != y.size()) throw Error("plot x and y differ in length: " + Ids(panel, control));
  Plot p;
  p.handle = TheModel().nextHandle++;
  p.x = std::make_shared<const std::vector<double>>(std::move(x));
  p.y = std::make_shared<const std::vector<double>>(std::move(y));
  p.color = color;
  g.plots.push_back(p);
  Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
  return p.handle;
}

int DeleteGraphPlot(int panel, int control, int plotHandle, int /*refresh*/) {
  GraphState& g = GraphRef(panel, control);
  const size_t before = g.plots.size();
  if (plotHandle == -1) {
    g.plots.clear();
  } else {
    std::erase_if(g.plots, [&](const Plot& p) { return p.handle == plotHandle; });
  }
  if (g.plots.size() != before) Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
  return 0;
}

int SetAxisRange(int panel, int control, int xMode, double xMin, double xMax, int yMode,
                 double yMin, double yMax) {
  GraphState& g = GraphRef(panel, control);
  auto usable = [](double lo, double hi) {
    return std::isfinite(lo) && std::isfinite(hi) && lo < hi;
  };
  int status = 0;
  if (xMode == VAL_MANUAL) {
    if (usable(xMin, xMax)) {
      g.xMin = xMin;
      g.xMax = xMax;
      g.xAuto = false;
    } else {
      status = -1;
    }
  } else if (xMode == VAL_AUTOSCALE) {
    g.xAuto = true;
  }
  if (yMode == VAL_MANUAL) {
    if (usable(yMin, yMax)) {
      g.yMin = yMin;
      g.yMax = yMax;
      g.yAuto = false;
    } else {
      status = -1;
    }
  } else if (yMode == VAL_AUTOSCALE) {
    g.yAuto = true;
  }
  Notify([&](View& v) { v.GraphRangeChanged(panel, control); });
  return status;
}

int GetAxisRange(int panel, int control, int* xMode, double* xMin, double* xMax, int* yMode,
                 double* yMin, double* yMax) {
  GraphState& g = GraphRef(panel, control);
  if (xMode) *xMode = g.xAuto ? VAL_AUTOSCALE : VAL_MANUAL;
  if (xMin) *xMin = g.xMin;
  if (xMax) *xMax = g.xMax;
  if (yMode) *yMode = g.yAuto ? VAL_AUTOSCALE : VAL_MANUAL;
  if (yMin) *yMin = g.yMin;
  if (yMax) *yMax = g.yMax;
  return 0;
}

int GetGraphCursor(int panel, int control, int cursor, double* x, double* y) {
  GraphState& g = GraphRef(panel, control);
  if (cursor < 1 || cursor > 2)
    throw Error("no cursor " + std::to_string(cursor) + ": " + Ids(panel, control));
  if (x) *x = g.cursorX[cursor - 1];
  if (y) *y = g.cursorY[cursor - 1];
  return 0;
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
  GraphState& g = GraphRef(panel, control);
  if (cursor < 1 || cursor > 2)
    throw Error("no cursor " + std::to_string(cursor) + ": " + Ids(panel, control));
  if (!std::isfinite(x) || !std::isfinite(y)) return -1;
  g.cursorX[cursor - 1] = x;
  g.cursorY[cursor - 1] = y;
  Notify([&](View& v) { v.GraphCursorsChanged(panel, control); });
  return 0;
}

int RefreshGraph(int panel, int control) {
  GraphRef(panel, control);
  Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
  return 0;
}

std::vector<Plot> GetPlots(int panel, int control) { return GraphRef(panel, control).plots; }

// ------------------------------------------------------------------ popups

void SetPopups(Popups* popups) { TheModel().popups = popups; }
Popups* GetPopups() { return TheModel().popups; }

static Popups& PopupsOrThrow(const std::string& what) {
  Popups* p = TheModel().popups;
  if (!p) throw UnansweredPopup("nobody answers the popup: " + what);
  return *p;
}

int FileSelectPopup(const FileSelectRequest& request, std::string* path) {
  return PopupsOrThrow("file dialog \"" + request.title + "\"").FileSelect(request, path);
}
int DirSelectPopup(const DirSelectRequest& request, std::string* path) {
  return PopupsOrThrow("directory dialog \"" + request.title + "\"").DirSelect(request, path);
}
int MessagePopup(const std::string& title, const std::string& text) {
  PopupsOrThrow("message \"" + title + "\": " + text).Message(title, text);
  return 0;
}
int YGraphPopup(const std::string& title, std::span<const double> values) {
  PopupsOrThrow("graph \"" + title + "\"").GraphPopup(title, values, false);
  return 0;
}
int XGraphPopup(const std::string& title, std::span<const double> values) {
  PopupsOrThrow("graph \"" + title + "\"").GraphPopup(title, values, true);
  return 0;
}
int MultiGraphPopup(const std::string& title, const GraphPopupContent& content) {
  PopupsOrThrow("graph \"" + title + "\"").MultiGraphPopup(title, content);
  return 0;
}

void Popups::MultiGraphPopup(const std::string& title, const GraphPopupContent& content) {
  if (!content.curves.empty()) GraphPopup(title, content.curves.front().y, false);
  std::string text;
  for (const std::string& line : content.lines) text += (text.empty() ? "" : "\n") + line;
  if (!text.empty()) Message(title, text);
}

// ------------------------------------------------------------------ event loop

int SetWaitCursor(int on) {
  Model& m = TheModel();
  const bool want = on != 0;
  if (m.waitCursor != want) {
    m.waitCursor = want;
    Notify([&](View& v) { v.WaitCursorChanged(want); });
  }
  return 0;
}

int GetWaitCursor() { return TheModel().waitCursor ? 1 : 0; }

static void RunPosted() {
  Model& m = TheModel();
  // Only what was pending when called: work posted by a handler waits its turn.
  std::deque<std::function<void()>> pending;
  pending.swap(m.posted);
  while (!pending.empty()) {
    auto action = std::move(pending.front());
    pending.pop_front();
    action();
  }
}

int RunUserInterface() {
  Model& m = TheModel();
  m.quitRequested = false;
  if (m.view) return m.view->RunLoop();
  // Headless: run what operators posted until one of them ends the loop.
  while (!m.quitRequested && !m.posted.empty()) RunPosted();
  return m.quitValue;
}

int QuitUserInterface(int value) {
  Model& m = TheModel();
  m.quitRequested = true;
  m.quitValue = value;
  if (m.view) m.view->QuitLoop(value);
  return 0;
}

int ProcessSystemEvents() {
  if (View* v = TheModel().view) v->ProcessEvents();
  RunPosted();
  return 0;
}

int SetSleepPolicy(int level) {
  TheModel().sleepPolicy = level;
  return 0;
}

int SetStdioWindowVisibility(int /*visible*/) { return 0; }

// With a window attached the wait lets it paint (the splash is up during it).
int Delay(double seconds) {
  const double s = seconds * TheModel().delayScale;
  if (!(s > 0)) return 0;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
    if (View* v = TheModel().view) v->ProcessEvents();
    const Clock::duration slice = std::chrono::milliseconds(10);
    std::this_thread::sleep_for(std::min(until - now, slice));
  }
  return 0;
}

void SetDelayScale(double scale) { TheModel().delayScale = scale; }

void PostEvent(std::function<void()> action) { TheModel().posted.push_back(std::move(action)); }

// ------------------------------------------------------------------ analysis

int MaxMin1D(std::span<const double> values, double* max, int* maxIndex, double* min,
             int* minIndex) {
  double hi = 0.0, lo = 0.0;
  int hiAt = 0, loAt = 0;
  if (!values.empty()) {
    hi = lo = values[0];
    for (size_t i = 1; i < values.size(); ++i) {
      if (values[i] > hi) {
        hi = values[i];
        hiAt = static_cast<int>(i);
      }
      if (values[i] < lo) {
        lo = values[i];
        loAt = static_cast<int>(i);
      }
    }
  }
  if (max) *max = hi;
  if (maxIndex) *maxIndex = hiAt;
  if (min) *min = lo;
  if (minIndex) *minIndex = loAt;
  return 0;
}

// ------------------------------------------------------------------ view

void SetView(View* view) { TheModel().view = view; }
View* GetView() { return TheModel().view; }

void ResetPlatform() {
  Model& m = TheModel();
  View* view = m.view;
  Popups* popups = m.popups;
  m = Model{};
  m.view = view;
  m.popups = popups;
}

}  // namespace tk
