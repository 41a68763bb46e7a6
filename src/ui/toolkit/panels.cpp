// Panel files, handlers registered by name, panels loaded from their definitions, and their
// menu bars.
#include "ui/toolkit/panels.h"

#include <algorithm>
#include <map>
#include <string>

#include "ui/toolkit/events.h"
#include "ui/toolkit/menus.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/panel_file.h"
#include "ui/toolkit/view.h"

namespace tk {

namespace {

// Holds plain pointers to the definitions, which must outlive every panel loaded from them, since
// panels, controls and menu items point into them too. Handlers are kept in one map per signature,
// so the same name may stand in more than one.
struct Registry {
  std::map<std::string, const std::vector<PanelDef>*> files;
  std::map<std::string, CtrlCallbackPtr> controls;
  std::map<std::string, PanelCallbackPtr> panels;
  std::map<std::string, MenuCallbackPtr> menus;
};

Registry& TheRegistry() {
  // Built at first use, so registrations made by static initialisers elsewhere work in whatever
  // order they run.
  static Registry registry;
  return registry;
}

}  // namespace

// ------------------------------------------------------------------ registry

void RegisterPanelFile(const std::string& fileName, const std::vector<PanelDef>* panels) {
  // Registering a file name again replaces the list for later loads; panels already loaded keep
  // pointing into the old one.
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
  // The pointer is copied into each control by LoadPanel, so a handler must be registered before
  // the panel is loaded; later registration does not reach existing controls.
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
  // Tells that some kind of handler has the name, not which kind.
  return r.controls.count(name) || r.panels.count(name) || r.menus.count(name);
}

// The return type is spelled out because nullptr and the mapped pointer are different types and
// could not be deduced together. An empty or unknown name gives nullptr, which callers such as
// Fire treat as no handler.
template <class Map>
static auto Lookup(const Map& map, const std::string& name) -> typename Map::mapped_type {
  if (name.empty()) return nullptr;
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ panels

int LoadPanel(int /*parent*/, const std::string& fileName, int resource) {
  // Looked up first because it may throw: a failed load then uses up no handle and leaves the
  // model as it was.
  const PanelDef& def = FindPanelDef(fileName, resource);
  Model& m = TheModel();
  Panel p;
  // Panels and menu bars draw on one counter, so their handles never coincide. With the counter at
  // 1, a panel with a menu bar takes 1, its bar 2, and the next panel 3.
  p.handle = m.nextHandle++;
  p.def = &def;
  p.title = def.title;
  p.callback = Lookup(TheRegistry().panels, def.callback);
  for (const ControlDef& cd : def.controls) {
    // Whatever can change at run time is copied from the definition, which stays constant and can
    // serve several loads of the same panel.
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
    // Finds the item that matches the default: values 1, 2, 4 with default 4 give index 2. Without
    // a match the index stays -1, and among equal values the last one wins.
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
    // The controls map sorts by id, so the order of definition is kept separately.
    p.order.push_back(cd.id);
    p.controls.emplace(cd.id, std::move(c));
  }
  // A panel without menu items keeps menuBar at 0, which GetPanelMenuBar returns and DiscardPanel
  // tests.
  if (!def.menuBar.empty()) {
    MenuBarState mb;
    mb.handle = m.nextHandle++;
    mb.panel = p.handle;
    mb.defs = &def.menuBar;
    for (const MenuItemDef& md : def.menuBar) {
      MenuItemState s;
      s.def = &md;
      s.dimmed = md.dimmed;
      s.checked = md.checked;
      s.callback = Lookup(TheRegistry().menus, md.callback);
      mb.items.emplace(md.id, s);
    }
    p.menuBar = mb.handle;
    m.menuBars.emplace(mb.handle, std::move(mb));
  }
  const int handle = p.handle;
  m.panels.emplace(handle, std::move(p));
  m.loadOrder.push_back(handle);
  // Sent last, when the panel and its menu bar are in the model and the view can look them up. The
  // panel stays hidden until DisplayPanel.
  Notify([&](View& v) { v.PanelLoaded(handle); });
  return handle;
}

void DisplayPanel(int panel) {
  Panel& p = PanelRef(panel);
  p.visible = true;
  TheModel().active = panel;
  // The state is set before the view hears of it, and the view learns that the panel is shown
  // before it is told to activate it.
  Notify([&](View& v) {
    v.PanelShown(panel, true);
    v.PanelActivated(panel);
  });
}

// Only visibility changes: the controls keep their values, and the active panel is not reassigned.
void HidePanel(int panel) {
  Panel& p = PanelRef(panel);
  p.visible = false;
  Notify([&](View& v) { v.PanelShown(panel, false); });
}

void DiscardPanel(int panel) {
  Model& m = TheModel();
  Panel& p = PanelRef(panel);
  // The view is told while the panel still exists, so it can still look up what it is letting go.
  Notify([&](View& v) { v.PanelDiscarded(panel); });
  // Must come before the panel is erased, because p refers into the map and dangles afterwards.
  if (p.menuBar) m.menuBars.erase(p.menuBar);
  m.panels.erase(panel);
  m.loadOrder.erase(std::remove(m.loadOrder.begin(), m.loadOrder.end(), panel), m.loadOrder.end());
  if (m.active == panel) m.active = 0;
}

int GetPanelMenuBar(int panel) { return PanelRef(panel).menuBar; }

void SetActivePanel(int panel) {
  // The result is dropped; the handle is looked up before it is stored as the active one.
  PanelRef(panel);
  TheModel().active = panel;
  Notify([&](View& v) { v.PanelActivated(panel); });
}

int GetActivePanel() { return TheModel().active; }

void SetPanelTitle(int panel, const std::string& title) {
  Panel& p = PanelRef(panel);
  if (p.title == title) return;
  p.title = title;
  Notify([&](View& v) { v.PanelTitleChanged(panel); });
}

std::string GetPanelTitle(int panel) { return PanelRef(panel).title; }
bool PanelExists(int panel) { return TheModel().panels.count(panel) != 0; }
bool IsPanelVisible(int panel) { return PanelRef(panel).visible; }
const PanelDef& GetPanelDef(int panel) { return *PanelRef(panel).def; }
// Returned by value, so a caller can load or discard panels while walking the list.
std::vector<int> LoadedPanels() { return TheModel().loadOrder; }

// ------------------------------------------------------------------ menus

// Menu items have two attributes: dimmed, and the tick of a checkable item.
static MenuItemState& MenuItemOf(int menuBar, int item, Attr attr) {
  MenuBarState& mb = MenuBarRef(menuBar);
  auto it = mb.items.find(item);
  if (it == mb.items.end())
    throw Error("no menu item " + std::to_string(item) + " on menu bar " + std::to_string(menuBar));
  // Checked is refused for reading as well as writing when the item is not checkable, since both
  // accessors come through here.
  if (attr == Attr::Checked && !it->second.def->checkable)
    throw Error("menu item " + std::to_string(item) + " has no tick");
  if (attr != Attr::Dimmed && attr != Attr::Checked)
    throw Error("menu items take only the dimmed and checked attributes");
  return it->second;
}

void SetMenuBarAttribute(int menuBar, int item, Attr attr, double value) {
  MenuItemState& state = MenuItemOf(menuBar, item, attr);
  (attr == Attr::Checked ? state.checked : state.dimmed) = value != 0.0;
  // Sent even when the state is the same as before, unlike SetPanelTitle and SetStatusText, which
  // return early on equal text.
  Notify([&](View& v) { v.MenuItemChanged(menuBar, item); });
}

void GetMenuBarAttribute(int menuBar, int item, Attr attr, double* value) {
  const MenuItemState& state = MenuItemOf(menuBar, item, attr);
  *value = attr == Attr::Checked ? state.checked : state.dimmed;
}

const std::vector<MenuItemDef>& GetMenuItems(int menuBar) { return *MenuBarRef(menuBar).defs; }

static std::function<std::string(int, int)>& HintProvider() {
  static std::function<std::string(int, int)> provider;
  return provider;
}

void SetDimmedHintProvider(std::function<std::string(int menuBar, int item)> provider) {
  HintProvider() = std::move(provider);
}

std::string DimmedHint(int menuBar, int item) {
  double dimmed = 0.0;
  // Asked first, so an unknown item throws whether or not a provider is set. The provider is
  // called only for an item that is dimmed at this moment.
  GetMenuBarAttribute(menuBar, item, Attr::Dimmed, &dimmed);
  if (dimmed == 0.0 || !HintProvider()) return "";
  return HintProvider()(menuBar, item);
}
bool MenuBarExists(int menuBar) { return TheModel().menuBars.count(menuBar) != 0; }

// A panel's status bar.
void SetStatusText(int panel, StatusField field, const std::string& text) {
  Panel& p = PanelRef(panel);
  if (!p.def->statusBar) throw Error("panel has no status bar: " + std::to_string(panel));
  // The enum value is the index into the panel's three status texts, so StatusField has to stay
  // within 0 to 2.
  std::string& held = p.status[static_cast<std::size_t>(field)];
  // Repeating the same text, as a progress loop may, costs the view no update.
  if (held == text) return;
  held = text;
  Notify([&](View& v) { v.StatusChanged(panel); });
}

std::string GetStatusText(int panel, StatusField field) {
  const Panel& p = PanelRef(panel);
  if (!p.def->statusBar) throw Error("panel has no status bar: " + std::to_string(panel));
  return p.status[static_cast<std::size_t>(field)];
}

}  // namespace tk
