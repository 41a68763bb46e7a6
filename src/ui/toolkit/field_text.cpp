/*
 * Turns a number field's value into text, and typed text back into a value or a refusal worded for
 * the operator. The label gives the name and unit used in the messages, while the control and its
 * definition give type, decimals, limits and step. Reading compares the typed text with the
 * field's own display first, then checks its form, converts it, and checks the result for
 * wholeness and range. Nothing here writes to the control, so storing an accepted value is left to
 * the caller.
 */
#include "ui/toolkit/field_text.h"

#include <cctype>
#include <cmath>

#include "ui/toolkit/events.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/number_text.h"
#include "ui/toolkit/panel_file.h"

namespace tk {

namespace {

std::string Trimmed(const std::string& text) {
  const char* space = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(space);
  // Blank text ends here, so the search from the end below is sure to find a character.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A number in the program's messages: the shortest text that reads back as it.
std::string Plain(double value) { return NumberText(value, ValType::Double, -1); }

std::string WithUnit(const std::string& number, const std::string& unit) {
  return unit.empty() ? number : number + " " + unit;
}

// Digits with an optional point and exponent, an optional sign in front; the
// whole text, nothing else.
bool IsDecimalNumber(const std::string& t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  // Digits on both sides of the point count together: "5." and ".5" pass, while "." and "+" do
  // not.
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  // Anything left over refuses the text, such as the "kHz" in "12kHz".
  return i == t.size();
}

// The field's name as it opens a sentence: "Rate: (Hz)" loses its unit in FieldName, then its
// colon here, giving "Rate".
std::string NameOf(const Control& c) {
  std::string name = FieldName(c.label);
  while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
  return name.empty() ? "The value" : name;
}

// The 0.0 only fills the slot; callers must look at accepted before using value.
FieldReading Refused(std::string problem) { return {false, 0.0, std::move(problem)}; }

}  // namespace

// A trailing "(...)" without spaces is the unit; "(use odd)" is a remark.
size_t UnitStart(const std::string& label) {
  const size_t open = label.rfind('(');
  // The parenthesis must be the very last character, so "Rate (Hz):" counts as having no unit.
  if (open == std::string::npos || label.empty() || label.back() != ')') return std::string::npos;
  if (label.find(' ', open) != std::string::npos) return std::string::npos;
  return open;
}

std::string FieldName(const std::string& label) {
  const size_t open = UnitStart(label);
  return Trimmed(open == std::string::npos ? label : label.substr(0, open));
}

std::string FieldUnit(const std::string& label) {
  const size_t open = UnitStart(label);
  if (open == std::string::npos) return "";
  // Leaves out both parentheses: in "Amplitude(%)" open is 9 and the size 12, so one character is
  // taken.
  return label.substr(open + 1, label.size() - open - 2);
}

std::string FormatFieldValue(const ControlDef& def, double value) {
  // A negative displayDecimals means none are set, and precision then serves as the least number
  // of decimals.
  std::string text = def.displayDecimals >= 0 ? NumberText(value, def.type, def.displayDecimals)
                                              : NumberTextAtLeast(value, def.type, def.precision);
  return text == "-0" ? "0" : text;
}

std::string FieldText(int panel, int control) {
  const Control& c = ControlRef(panel, control);
  return FormatFieldValue(*c.def, c.number);
}

std::string FieldRangeText(int panel, int control) {
  const Control& c = ControlRef(panel, control);
  const std::string unit = FieldUnit(c.label);
  // An infinite limit stands for no limit at that end.
  const bool low = std::isfinite(c.minimum), high = std::isfinite(c.maximum);
  if (low && high) return Plain(c.minimum) + " … " + WithUnit(Plain(c.maximum), unit);
  if (low) return "at least " + WithUnit(Plain(c.minimum), unit);
  if (high) return "at most " + WithUnit(Plain(c.maximum), unit);
  return "any number";
}

std::string FieldRangeHelp(int panel, int control) {
  const Control& c = ControlRef(panel, control);
  const bool whole = c.def->type == ValType::Int || c.def->type == ValType::UInt;
  return std::string("Allowed: ") + FieldRangeText(panel, control) +
         (whole ? ", whole numbers" : "") + "; arrow step " +
         WithUnit(Plain(c.step), FieldUnit(c.label)) + ".";
}

std::string OutOfRangeText(int panel, int control, double value) {
  const Control& c = ControlRef(panel, control);
  const std::string unit = FieldUnit(c.label);
  const std::string what = NameOf(c) + " " + WithUnit(Plain(value), unit) + " is ";
  if (std::isfinite(c.minimum) && std::isfinite(c.maximum))
    return what + "outside " + FieldRangeText(panel, control);
  // The value must already be known to be out of range: whatever is not below the minimum is
  // reported as above the maximum.
  if (value < c.minimum) return what + "below the minimum " + WithUnit(Plain(c.minimum), unit);
  return what + "above the maximum " + WithUnit(Plain(c.maximum), unit);
}

FieldReading ReadFieldText(int panel, int control, const std::string& text) {
  const Control& c = ControlRef(panel, control);
  if (c.def->kind != CtrlKind::Numeric)
    throw Error(std::string("not a number field: ") + c.def->constant);
  const std::string t = Trimmed(text);
  // Comes before any parsing because the display may be rounded: if 1.23456 shows as "1.23",
  // leaving that text untouched returns 1.23456, not 1.23. This path also skips the range check.
  if (t == FieldText(panel, control)) return {true, c.number, ""};
  if (t.empty())
    return Refused(NameOf(c) + " needs a number (" + FieldRangeText(panel, control) + ").");
  if (!IsDecimalNumber(t)) {
    if (t.find(',') != std::string::npos)
      return Refused("\"" + t + "\" is not a number: decimals are written with a point (12.5).");
    return Refused("\"" + t + "\" is not a number.");
  }
  const double value = ReadNumberText(t, c.def->type);
  // IsDecimalNumber lets no word for infinity or NaN through, so a non-finite value here comes
  // from the conversion.
  if (!std::isfinite(value))
    return Refused("\"" + t + "\" is too large a number for " + NameOf(c) + ".");
  const bool whole = c.def->type == ValType::Int || c.def->type == ValType::UInt;
  // Judged by value, not spelling: "1e3" and "2.0" are whole, "2.5" is refused.
  if (whole && value != std::trunc(value))
    return Refused(NameOf(c) + " takes whole numbers (" + FieldRangeText(panel, control) + "); " +
                   t + " is not one.");
  // Both limits are themselves allowed, and an infinite one refuses nothing.
  if (value < c.minimum || value > c.maximum)
    return Refused(OutOfRangeText(panel, control, value) + ".");
  // Negative zero equals 0.0, so "-0" is handed on as plain zero.
  return {true, value == 0.0 ? 0.0 : value, ""};
}

}  // namespace tk
