// Control values in their own types, attributes, ring items and list boxes.
#include "ui/toolkit/panels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "ui/toolkit/events.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/number_text.h"
#include "ui/toolkit/panel_file.h"
#include "ui/toolkit/view.h"

namespace tk {

namespace {

// SetCtrlAttribute asks this before it limits a value again, so text, list and graph kinds keep
// their number untouched when a maximum is set.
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

// Turns a requested value into one the control can hold: first the type's range and whole numbers,
// then the control's own limits, then 0 or 1 for a toggle. It stores nothing itself; SetNumber and
// SetCtrlAttribute put the result in the control.
double Coerce(const Control& c, double v) {
  if (std::isnan(v)) return c.number;  // a field never takes "not a number"
  switch (c.def->type) {
    case ValType::Int:
      // Clamping before truncating sends values beyond the type to its nearest end, so 3e9 becomes
      // 2147483647, while -2.7 drops its fraction and becomes -2.
      v = std::trunc(std::clamp(v, -2147483648.0, 2147483647.0));
      break;
    case ValType::UInt:
      v = std::trunc(std::clamp(v, 0.0, 4294967295.0));
      break;
    case ValType::Float:
      // Rounding to float here makes the stored double equal to what a float read gives back.
      v = static_cast<double>(static_cast<float>(v));
      break;
    default:
      break;
  }
  // std::clamp requires minimum <= maximum, so the two limits must be in order whenever a value
  // passes through here.
  if (c.def->kind == CtrlKind::Numeric || c.def->kind == CtrlKind::Slide)
    v = std::clamp(v, c.minimum, c.maximum);
  if (c.def->kind == CtrlKind::Toggle) v = (v != 0.0) ? 1.0 : 0.0;
  return v;
}

// All numeric SetCtrlVal overloads end here. Type and item are checked before anything is stored,
// so a call that throws leaves the control as it was and the view unnotified.
void SetNumber(int panel, int control, ValType type, double v) {
  Control& c = ControlRef(panel, control);
  CheckType(c, type, panel, control);
  if (c.def->kind == CtrlKind::Ring || c.def->kind == CtrlKind::BinarySwitch) {
    // A ring or binary switch takes just the values of its items, compared exactly and without
    // rounding or clamping. When two items share a value, the first one is selected.
    auto it = std::find_if(c.items.begin(), c.items.end(),
                           [&](const RingItem& i) { return i.value == v; });
    if (it == c.items.end())
      throw Error("no item with value " + std::to_string(v) + " in " + Ids(panel, control) + " (" +
                  c.def->constant + ")");
    // Index and number change together, so GetCtrlIndex and GetCtrlVal describe the same item.
    c.index = static_cast<int>(it - c.items.begin());
    c.number = v;
  } else {
    c.number = Coerce(c, v);
  }
  Notify([&](View& view) { view.ControlChanged(panel, control); });
}

// Hands back the stored double; the typed GetCtrlVal overloads cast it to their own type once the
// type check has passed.
double GetNumber(int panel, int control, ValType type) {
  Control& c = ControlRef(panel, control);
  CheckType(c, type, panel, control);
  return c.number;
}

}  // namespace

// Fixed notation throughout, without an exponent. Negative decimals ask for the shortest text that
// reads back as the same number; zero or more ask for that many digits, rounded. Integer types get
// no decimals whatever the caller passes.
std::string NumberText(double value, ValType type, int decimals) {
  if (type == ValType::Int || type == ValType::UInt) decimals = 0;
  char buffer[400];
  std::to_chars_result r{};
  if (decimals >= 0) {
    // The cap of 40 keeps the text inside the buffer: the largest double has 309 digits before the
    // point, which with sign, point and 40 decimals makes 351 characters.
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                      std::min(decimals, 40));
  } else if (type == ValType::Float) {
    // The shortest text depends on the type: 0.1f printed as a float gives 0.1, but widened to
    // double it would give 0.10000000149011612.
    r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                      std::chars_format::fixed);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  }
  if (r.ec != std::errc()) return std::to_string(value);
  return std::string(buffer, r.ptr);
}

// Returns NaN for text that is not wholly a number. Coerce answers a NaN by keeping the present
// value, so unreadable text set on a double or float numeric field changes nothing.
double ReadNumberText(const std::string& text, ValType type) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over here.
  if (begin < end && *begin == '+') ++begin;
  double value = 0.0;
  float single = 0.0f;
  // Locale-free: a '.' is the decimal point whatever the desktop's language.
  const std::from_chars_result r = type == ValType::Float ? std::from_chars(begin, end, single)
                                                          : std::from_chars(begin, end, value);
  // The whole trimmed text must be used up: "12 Hz" stops before the end and fails, as do empty
  // text and a number too large for the type, such as 1e999.
  if (r.ec != std::errc() || r.ptr != end || begin == end)
    return std::numeric_limits<double>::quiet_NaN();
  return type == ValType::Float ? static_cast<double>(single) : value;
}

// Pads with zeros but does not round, so no stored digit is hidden: with 3 decimals, 2.5 becomes
// 2.500 and 0.12345 stays as it is.
std::string NumberTextAtLeast(double value, ValType type, int decimals) {
  std::string text = NumberText(value, type, -1);
  // Infinity and NaN print as words, which must not get a point and zeros.
  if (type == ValType::Int || type == ValType::UInt || decimals <= 0 || !std::isfinite(value))
    return text;
  size_t point = text.find('.');
  // A whole number prints without a point. For 5 with 2 decimals, the point goes in at position 1,
  // no digits follow it yet, and two zeros make 5.00.
  if (point == std::string::npos) {
    point = text.size();
    text += '.';
  }
  const size_t shown = text.size() - point - 1;
  if (shown < static_cast<size_t>(decimals))
    text.append(static_cast<size_t>(decimals) - shown, '0');
  return text;
}

// Reads the number without naming a type, so one call serves every numeric control; the control's
// defined precision is the least number of decimals shown.
std::string ShownText(int panel, int control) {
  const Control& c = ControlRef(panel, control);
  return NumberTextAtLeast(c.number, c.def->type, c.def->precision);
}

void GetCtrlVal(int panel, int control, int* value) {
  *value = static_cast<int>(GetNumber(panel, control, ValType::Int));
}
void GetCtrlVal(int panel, int control, unsigned* value) {
  *value = static_cast<unsigned>(GetNumber(panel, control, ValType::UInt));
}
void GetCtrlVal(int panel, int control, double* value) {
  *value = GetNumber(panel, control, ValType::Double);
}
void GetCtrlVal(int panel, int control, float* value) {
  *value = static_cast<float>(GetNumber(panel, control, ValType::Float));
}
void GetCtrlVal(int panel, int control, std::string* value) {
  Control& c = ControlRef(panel, control);
  CheckType(c, ValType::Text, panel, control);
  *value = c.text;
}
// The argument's C++ type picks the overload and so the type that is checked: a literal 1 on a
// double control throws, where 1.0 is accepted.
void SetCtrlVal(int panel, int control, int value) {
  SetNumber(panel, control, ValType::Int, value);
}
void SetCtrlVal(int panel, int control, unsigned value) {
  SetNumber(panel, control, ValType::UInt, value);
}
void SetCtrlVal(int panel, int control, double value) {
  SetNumber(panel, control, ValType::Double, value);
}
void SetCtrlVal(int panel, int control, float value) {
  SetNumber(panel, control, ValType::Float, value);
}
void SetCtrlVal(int panel, int control, const std::string& value) {
  Control& c = ControlRef(panel, control);
  CheckType(c, ValType::Text, panel, control);
  c.text = value;
  Notify([&](View& v) { v.ControlChanged(panel, control); });
}
void SetCtrlVal(int panel, int control, const char* value) {
  SetCtrlVal(panel, control, std::string(value));
}

// Takes the attributes that are numbers or flags; the string overload below takes the rest. An
// attribute of the other sort throws before the view is notified.
void SetCtrlAttribute(int panel, int control, Attr attr, double value) {
  Control& c = ControlRef(panel, control);
  switch (attr) {
    case Attr::Dimmed:
      c.dimmed = value != 0.0;
      break;
    case Attr::Visible:
      c.visible = value != 0.0;
      break;
    case Attr::MinValue:
      // The value is not limited again here, because a new range may pass through a state with its
      // minimum above the old maximum. Going from 0..10 to 20..30, set the minimum first: a value
      // of 5 stays until the maximum arrives and then becomes 20.
      c.minimum = value;
      break;
    case Attr::MaxValue:
      c.maximum = value;
      // A ring is left out because its number belongs to the item at its index, not to a range.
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
}

// The label is kept on the control itself, while the axis names are kept in the graph's own
// record, reached through GraphRef.
void SetCtrlAttribute(int panel, int control, Attr attr, const std::string& value) {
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
}

// Flags come back as 1 or 0, the counterpart of the nonzero test in the setter.
void GetCtrlAttribute(int panel, int control, Attr attr, double* value) {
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
}

void GetCtrlAttribute(int panel, int control, Attr attr, std::string* value) {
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
}

const ControlDef& GetControlDef(int panel, int control) { return *ControlRef(panel, control).def; }
std::vector<int> ControlIds(int panel) { return PanelRef(panel).order; }

// The result is a copy, so changing it does not alter the control's items.
std::vector<RingItem> GetRingItems(int panel, int control) {
  return ControlRef(panel, control).items;
}

void GetCtrlIndex(int panel, int control, int* index) { *index = ControlRef(panel, control).index; }

// For a list box this moves the selection; for other kinds it also takes over the item's value,
// with no type check, so callers need not know the ring's type. A control without items throws for
// each index, and -1 is refused, so a selection cannot be cleared here.
void SetCtrlIndex(int panel, int control, int index) {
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
}

static Control& ListRef(int panel, int control) {
  Control& c = ControlRef(panel, control);
  if (c.def->kind != CtrlKind::ListBox)
    throw Error("not a list box: " + Ids(panel, control) + " (" + c.def->constant + ")");
  return c;
}

// An index of -1 or of the present count appends; anything else in range inserts before that item.
void InsertListItem(int panel, int control, int index, const std::string& text, float value) {
  Control& c = ListRef(panel, control);
  const int n = static_cast<int>(c.list.size());
  if (index < -1 || index > n)
    throw Error("list index " + std::to_string(index) + " out of range: " + Ids(panel, control));
  const int at = index == -1 ? n : index;
  c.list.insert(c.list.begin() + at, ListItem{text, value});
  // The first item of an empty list becomes selected. Later the selection follows its item: with B
  // selected in A, B, C, inserting at 0 moves the index from 1 to 2, still B. The n > 0 test keeps
  // an index of 0 on an empty list from being pushed past the sole new item.
  if (c.index < 0)
    c.index = 0;
  else if (at <= c.index && n > 0)
    ++c.index;
  Notify([&](View& v) { v.ControlChanged(panel, control); });
}

// A negative count deletes from index to the end, a count reaching past the end is cut short, and
// 0 deletes nothing. An empty list throws, since no index is in range.
void DeleteListItem(int panel, int control, int index, int count) {
  Control& c = ListRef(panel, control);
  const int n = static_cast<int>(c.list.size());
  if (index < 0 || index >= n)
    throw Error("list index " + std::to_string(index) + " out of range: " + Ids(panel, control));
  const int last = count < 0 ? n : std::min(n, index + count);
  c.list.erase(c.list.begin() + index, c.list.begin() + last);
  const int left = static_cast<int>(c.list.size());
  // The selection keeps its position rather than its item, and moves back when that position is
  // gone: with index 2 of three items, deleting one leaves two and index 1. An emptied list has
  // index -1.
  if (left == 0)
    c.index = -1;
  else if (c.index >= left)
    c.index = left - 1;
  Notify([&](View& v) { v.ControlChanged(panel, control); });
}

void GetNumListItems(int panel, int control, int* count) {
  *count = static_cast<int>(ListRef(panel, control).list.size());
}

// GetCtrlIndex gives -1 once a list has been emptied, and that index throws here, so check the
// count or index before asking for the selected item's value.
void GetValueFromIndex(int panel, int control, int index, float* value) {
  Control& c = ListRef(panel, control);
  if (index < 0 || index >= static_cast<int>(c.list.size()))
    throw Error("list index " + std::to_string(index) + " out of range: " + Ids(panel, control));
  *value = c.list[index].value;
}

// Same index rule as GetValueFromIndex; text and value at one index belong to the same item.
void GetLabelFromIndex(int panel, int control, int index, std::string* text) {
  Control& c = ListRef(panel, control);
  if (index < 0 || index >= static_cast<int>(c.list.size()))
    throw Error("list index " + std::to_string(index) + " out of range: " + Ids(panel, control));
  *text = c.list[index].text;
}

}  // namespace tk
