// Panel files: the declarative definitions of panels, their controls and menu bars, registered
// under a file name, and the handlers bound to them by name when a panel is loaded.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "ui/toolkit/events.h"

namespace tk {

enum class CtrlKind {
  Numeric,       // number field with range and arrow step
  Ring,          // choice among labelled values
  Toggle,        // on/off switch, check box or toggle button: int 0/1
  BinarySwitch,  // two-position switch with a value per position (items[0] off, items[1] on)
  Button,        // command button: commit only, no value
  TextMsg,       // text shown, not edited by the operator
  String,        // text field
  ListBox,       // list of items, each a text and a value
  Graph,         // x/y graph with plots and two cursors
  Slide,         // progress slide: int value in a range
  Picture,
  Decoration,
};

enum class ValType { None, Int, UInt, Double, Float, Text };

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

struct RingItem {
  std::string label;
  double value = 0.0;
};

struct ControlDef {
  int id = 0;
  const char* constant = "";  // e.g. "SRESET_OK"
  std::string label;
  CtrlKind kind = CtrlKind::Numeric;
  ValType type = ValType::None;
  double defaultNumber = 0.0;  // numerics, rings, toggles, switches, slides
  std::string defaultText;     // texts and strings
  double minimum = -kNoLimit;
  double maximum = kNoLimit;
  double step = 1.0;
  int precision = -1;  // decimals shown at least; -1: as many as the value needs
  // Decimals a derived value is shown to without being rounded to them (the Tektronix
  // bandwidth 12500 / g kHz); -1: as precision says.
  int displayDecimals = -1;
  std::vector<RingItem> items;  // rings and binary switches
  bool visible = true;
  bool dimmed = false;
  bool indicator = false;    // the operator cannot change it
  bool noEvents = false;     // changes raise no commit event
  std::string callback;      // handler name, bound through RegisterCallback
  std::string xName, yName;  // graphs: axis labels at load
  std::string help;          // what the control does, for its tooltip
  int enterButton = 0;       // numerics: the button Enter in the field presses (the one that
                             // takes its value into a list), instead of the default button
  double xMin = 0.0, xMax = 100.0, yMin = 0.0, yMax = 100.0;  // graphs: ranges at load
};

struct MenuItemDef {
  int id = 0;
  const char* constant = "";
  std::string label;  // empty for a separator
  int menu = 0;       // id of the menu the item belongs to; 0 for a menu itself
  bool isMenu = false;
  bool separator = false;
  std::string shortcut;  // as shown, e.g. "Ctrl+R", "Home"; several keys: "Ctrl+Shift+Z; Ctrl+Y"
  char mnemonic = 0;     // the letter of the label that Alt+letter chooses
  std::string help;      // what the command does
  std::string callback;
  bool dimmed = false;
  bool checkable = false;  // a check box in the menu; `checked` is its state at load
  bool checked = false;
};

struct PanelDef {
  int resource = 0;
  const char* constant = "";
  std::string title;
  std::string callback;  // panel handler name
  std::vector<ControlDef> controls;
  std::vector<MenuItemDef> menuBar;  // empty: the panel has no menu bar
  bool statusBar = false;            // a status bar along the bottom (SetStatusText)
};

// A panel file is a list of panel definitions registered under a file name.
void RegisterPanelFile(const std::string& fileName, const std::vector<PanelDef>* panels);
const PanelDef& FindPanelDef(const std::string& fileName, int resource);

// Handlers are bound by name when a panel is loaded; a name without a
// registered function leaves the control without a handler.
void RegisterCallback(const std::string& name, CtrlCallbackPtr fn);
void RegisterPanelCallback(const std::string& name, PanelCallbackPtr fn);
void RegisterMenuCallback(const std::string& name, MenuCallbackPtr fn);
bool IsCallbackRegistered(const std::string& name);

}  // namespace tk
