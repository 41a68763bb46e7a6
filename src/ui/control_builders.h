// Builders of control definitions, one control to a line of a panel's table: the panel file's
// and the panels other modules define (the ejection map's Instrument dialog).
#pragma once

#include <utility>
#include <vector>

#include "ui/toolkit/toolkit.h"

namespace ui::builders {

using tk::ControlDef;
using tk::CtrlKind;
using tk::RingItem;
using tk::ValType;

inline ControlDef Numeric(int id, const char* constant, const char* label, ValType type, double def,
                          double min, double max, double step, const char* callback = "") {
  ControlDef c;
  c.id = id;
  c.constant = constant;
  c.label = label;
  c.kind = CtrlKind::Numeric;
  c.type = type;
  c.defaultNumber = def;
  c.minimum = min;
  c.maximum = max;
  c.step = step;
  c.callback = callback;
  return c;
}

inline ControlDef Ring(int id, const char* constant, const char* label, ValType type, double def,
                       std::vector<RingItem> items, const char* callback = "") {
  ControlDef c;
  c.id = id;
  c.constant = constant;
  c.label = label;
  c.kind = CtrlKind::Ring;
  c.type = type;
  c.defaultNumber = def;
  c.items = std::move(items);
  c.callback = callback;
  return c;
}

inline ControlDef Toggle(int id, const char* constant, const char* label, int def,
                         const char* callback = "") {
  ControlDef c;
  c.id = id;
  c.constant = constant;
  c.label = label;
  c.kind = CtrlKind::Toggle;
  c.type = ValType::Int;
  c.defaultNumber = def;
  c.minimum = 0;
  c.maximum = 1;
  c.callback = callback;
  return c;
}

inline ControlDef Switch(int id, const char* constant, const char* label, double def,
                         std::vector<RingItem> positions) {
  ControlDef c = Ring(id, constant, label, ValType::Int, def, std::move(positions));
  c.kind = CtrlKind::BinarySwitch;
  return c;
}

// A list of items, each a text and a single-precision value.
inline ControlDef ListBox(int id, const char* constant, const char* label) {
  ControlDef c;
  c.id = id;
  c.constant = constant;
  c.label = label;
  c.kind = CtrlKind::ListBox;
  c.type = ValType::Float;
  return c;
}

inline ControlDef Button(int id, const char* constant, const char* label,
                         const char* callback = "") {
  ControlDef c;
  c.id = id;
  c.constant = constant;
  c.label = label;
  c.kind = CtrlKind::Button;
  c.callback = callback;
  return c;
}

inline ControlDef Text(int id, const char* constant, const char* label, const char* text) {
  ControlDef c;
  c.id = id;
  c.constant = constant;
  c.label = label;
  c.kind = CtrlKind::TextMsg;
  c.type = ValType::Text;
  c.defaultText = text;
  c.indicator = true;
  return c;
}

inline ControlDef Hidden(ControlDef c) {
  c.visible = false;
  return c;
}
inline ControlDef Dimmed(ControlDef c) {
  c.dimmed = true;
  return c;
}
inline ControlDef Indicator(ControlDef c) {
  c.indicator = true;
  return c;
}
inline ControlDef NoEvents(ControlDef c) {
  c.noEvents = true;
  return c;
}
inline ControlDef Decimals(ControlDef c, int precision) {
  c.precision = precision;
  return c;
}
// Enter in the field presses `button`, the command that takes the value into a list.
inline ControlDef EnterPresses(ControlDef c, int button) {
  c.enterButton = button;
  return c;
}
// Shown to a few decimals, held exact: the field's value is derived, not typed to the decimal.
inline ControlDef ShownDecimals(ControlDef c, int decimals) {
  c.displayDecimals = decimals;
  return c;
}

// The text a view shows as the control's tooltip.
inline ControlDef Help(ControlDef c, const char* text) {
  c.help = text;
  return c;
}

}  // namespace ui::builders
