// The user-interface platform the handlers are written against: panels loaded
// by resource number from a built-in panel file, controls addressed by
// (panel, control id) with values in the control's own type, list boxes, a
// menu bar, a graph with plots, axis ranges and two cursors, modal popups, the
// busy cursor and the event loop.
//
// The model here is the truth and knows nothing of Qt. A View (the Qt window)
// is told of every change; with no view attached everything runs headless, and
// tests or the command line act as the operator through operator.h.
//
// Misuse (an unknown panel or control, a value of the wrong type) is a
// programming error and throws tk::Error naming the ids.
//
// This header only gathers the platform's parts for the handlers; the toolkit's own sources and
// the Qt view include the parts they use.
#pragma once

#include "ui/toolkit/events.h"              // tk::Error, event codes, handler shapes
#include "ui/toolkit/panel_file.h"          // panel, control and menu definitions
#include "ui/toolkit/panels.h"              // panels, controls, list boxes, status bar
#include "ui/toolkit/number_text.h"         // numbers as text and back
#include "ui/toolkit/menus.h"               // menu bars
#include "ui/toolkit/graph_control.h"       // graphs: plots, ranges, cursors, pictures
#include "ui/toolkit/popups.h"              // modal popups and who answers them
#include "ui/toolkit/event_loop.h"          // the event loop and long work
#include "ui/toolkit/clipboard_settings.h"  // the clipboard and remembered settings
#include "ui/toolkit/view.h"                // the view told of every change
