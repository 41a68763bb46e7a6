// Menu bars of loaded panels: their items' dimmed and checked states, and why a dimmed item is
// dimmed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/panel_file.h"
#include "ui/toolkit/panels.h"

namespace tk {

void SetMenuBarAttribute(int menuBar, int item, Attr attr, double value);  // Dimmed, Checked
void GetMenuBarAttribute(int menuBar, int item, Attr attr, double* value);
const std::vector<MenuItemDef>& GetMenuItems(int menuBar);
bool MenuBarExists(int menuBar);
// Why a dimmed menu item is dimmed now and what to do about it ("Process the design first."), for
// a view to show on the item and when its key is pressed; empty when it is not dimmed or nothing
// can be said. The application provides it; without one there is no hint.
void SetDimmedHintProvider(std::function<std::string(int menuBar, int item)> provider);
std::string DimmedHint(int menuBar, int item);

}  // namespace tk
