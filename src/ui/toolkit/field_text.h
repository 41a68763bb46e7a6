// How a number field shows its value and reads what the operator types, the
// same in the window and on the command line.
//
// The rule for typed text: a field never changes what was typed on its own.
// Text that is not a number, a fraction in a field of whole numbers, or a value
// outside the field's range is refused: the field keeps its last value and
// says why. Numbers are read the same way whatever the system's locale: a
// decimal point, an optional exponent ("1e3", "2.5E-2"); a comma is never a
// thousands separator, so "12,5" is refused rather than read as 125. A field
// takes the number typed in its own precision (a single-precision field the
// nearest float, a double field the nearest double) and shows as many digits
// as that value needs, never fewer decimals than it is defined to show.
#pragma once

#include <string>

#include "ui/toolkit/panel_file.h"

namespace tk {

// The label's name and unit: "Low Frequency (kHz)" is "Low Frequency" in "kHz",
// "Amplitude(%)" is "Amplitude" in "%"; a label without a unit in parentheses
// at its end ("Nodes", "Smooth value in bins (use odd)") has none.
std::string FieldName(const std::string& label);
std::string FieldUnit(const std::string& label);

// A number as a field of this definition shows it (tk::NumberTextAtLeast with
// the field's decimals; a derived value to its display decimals).
std::string FormatFieldValue(const ControlDef& def, double value);
// The control's current value as its field shows it.
std::string FieldText(int panel, int control);

// "0 … 10000 kHz", "at least -1 m/z", "any number".
std::string FieldRangeText(int panel, int control);
// What the field's tooltip says about its range and arrow step.
std::string FieldRangeHelp(int panel, int control);
// "Low Frequency 12000 kHz is outside 0 … 10000 kHz"; "High Mass Cutoff -2 m/z
// is below the minimum -1 m/z" where the range has one end.
std::string OutOfRangeText(int panel, int control, double value);

struct FieldReading {
  bool accepted = false;
  double value = 0.0;   // what the field takes when accepted
  std::string problem;  // why the text was refused, for the operator
};
// Reads typed text against the control's type, range and decimals. The text the
// field shows for its current value always reads back as that value.
FieldReading ReadFieldText(int panel, int control, const std::string& text);

}  // namespace tk
