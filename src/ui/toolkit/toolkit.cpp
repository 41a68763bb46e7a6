// The model's one instance, the lookups every part of the platform shares, and the view it
// reports to.
#include "ui/toolkit/view.h"

#include <string>

#include "ui/toolkit/events.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/panel_file.h"

namespace tk {

// Built on the first call, so it is ready however early another file's initialisation asks for it.
Model& TheModel() {
  static Model model;
  return model;
}

std::string Ids(int panel, int control) {
  return "panel " + std::to_string(panel) + ", control " + std::to_string(control);
}

void Notify(const std::function<void(View&)>& f) {
  // With no view attached, f is not called, so it must not hold work the model depends on.
  if (View* v = TheModel().view) f(*v);
}

// ControlRef throws first for an unknown panel or control; the kind is tested only on a control
// that exists.
GraphState& GraphRef(int panel, int control) {
  Control& c = ControlRef(panel, control);
  if (c.def->kind != CtrlKind::Graph)
    throw Error("not a graph: " + Ids(panel, control) + " (" + c.def->constant + ")");
  return c.graph;
}

// The reference is to the model's own entry, so changes through it change the model.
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

// ------------------------------------------------------------------ view

void SetView(View* view) { TheModel().view = view; }
View* GetView() { return TheModel().view; }

// Assigns into the one Model, so its address stays the same. Whatever is not copied into fresh
// returns to its default, and the view is not notified.
void ResetPlatform() {
  Model& m = TheModel();
  Model fresh;
  fresh.view = m.view;
  fresh.popups = m.popups;
  fresh.settings = m.settings;
  m = std::move(fresh);
}

}  // namespace tk
