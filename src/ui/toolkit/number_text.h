// The text of numbers: how a value is written with a decimal point whatever the locale, as a
// numeric control shows it, and how typed text is read back into a value of a control's type.
#pragma once

#include <string>

#include "ui/toolkit/panel_file.h"

namespace tk {

// A number with '.' as the decimal point: with `decimals` fixed decimals (>= 0), or else the
// shortest text that reads back as exactly this value (single precision for ValType::Float), in
// plain notation.
std::string NumberText(double value, ValType type, int decimals);
// A number as a field shows it: the shortest text that reads back as exactly this value in the
// type, padded with zeros to at least `decimals` decimals. A field holds what was typed, so its
// shown text always reads back as its value and entering it again never moves it.
std::string NumberTextAtLeast(double value, ValType type, int decimals);
// The text a numeric control shows for its value.
std::string ShownText(int panel, int control);
// A field's reading of typed text: the number it holds, or NaN when the text is not a number.
double ReadNumberText(const std::string& text, ValType type);

}  // namespace tk
