// Loaded panels and their controls, addressed by (panel, control id): values in the control's
// own type, attributes, ring items, list boxes and the panel's status bar.
#pragma once

#include <string>
#include <vector>

#include "ui/toolkit/panel_file.h"

namespace tk {

// ---------------------------------------------------------------- panels

int LoadPanel(int parent, const std::string& fileName, int resource);
void DisplayPanel(int panel);
void HidePanel(int panel);
void DiscardPanel(int panel);
int GetPanelMenuBar(int panel);
void SetActivePanel(int panel);
int GetActivePanel();
bool PanelExists(int panel);
bool IsPanelVisible(int panel);
const PanelDef& GetPanelDef(int panel);
std::vector<int> LoadedPanels();  // in load order
// The title a panel's window shows: its definition's at load.
void SetPanelTitle(int panel, const std::string& title);
std::string GetPanelTitle(int panel);

// ---------------------------------------------------------------- controls

void GetCtrlVal(int panel, int control, int* value);
void GetCtrlVal(int panel, int control, unsigned* value);
void GetCtrlVal(int panel, int control, double* value);
void GetCtrlVal(int panel, int control, float* value);
void GetCtrlVal(int panel, int control, std::string* value);
void SetCtrlVal(int panel, int control, int value);
void SetCtrlVal(int panel, int control, unsigned value);
void SetCtrlVal(int panel, int control, double value);
void SetCtrlVal(int panel, int control, float value);
void SetCtrlVal(int panel, int control, const std::string& value);
void SetCtrlVal(int panel, int control, const char* value);

enum class Attr {
  Dimmed,     // int 0/1
  Visible,    // int 0/1
  LabelText,  // text
  MinValue,   // double
  MaxValue,   // double
  IncrValue,  // double: arrow step
  XName,      // text: graph x-axis label
  YName,      // text: graph y-axis label
  Checked,    // int 0/1: a checkable menu item's tick
};
void SetCtrlAttribute(int panel, int control, Attr attr, double value);
void SetCtrlAttribute(int panel, int control, Attr attr, const std::string& value);
void GetCtrlAttribute(int panel, int control, Attr attr, double* value);
void GetCtrlAttribute(int panel, int control, Attr attr, std::string* value);
const ControlDef& GetControlDef(int panel, int control);
std::vector<int> ControlIds(int panel);  // in definition order

// Ring and switch items as the operator sees them.
std::vector<RingItem> GetRingItems(int panel, int control);
void GetCtrlIndex(int panel, int control, int* index);  // rings and list boxes
void SetCtrlIndex(int panel, int control, int index);

// List boxes: each item has a text and a single-precision value.
void InsertListItem(int panel, int control, int index, const std::string& text, float value);
void DeleteListItem(int panel, int control, int index, int count);
void GetNumListItems(int panel, int control, int* count);
void GetValueFromIndex(int panel, int control, int index, float* value);
void GetLabelFromIndex(int panel, int control, int index, std::string* text);

// ---------------------------------------------------------------- status bar

// The fields of a panel's status bar: what the graph cursors read, where the pointer is, and
// what the last long piece of work did.
enum class StatusField { Cursors, Pointer, Message };
void SetStatusText(int panel, StatusField field, const std::string& text);
std::string GetStatusText(int panel, StatusField field);

}  // namespace tk
