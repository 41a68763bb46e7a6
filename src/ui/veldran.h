// The panel file "veldran.uir": resource numbers of the panels, ids of their
// controls and of the menu bar's items. The definitions themselves (labels,
// kinds, defaults, ranges, ring items, start states, handler names) are data
// in veldran.cpp.
#pragma once

#include <vector>

#include "core/version.h"
#include "ui/toolkit/toolkit.h"

inline constexpr const char* kPanelFile = "veldran.uir";

// Panels, by resource number.
inline constexpr int AWG = 1;
inline constexpr int BATCH = 2;
inline constexpr int CALIB = 3;
inline constexpr int HADAMARD = 4;
inline constexpr int NOTCHES = 5;
inline constexpr int NOTCHFREQ = 6;
inline constexpr int NOTCHMZ = 7;
inline constexpr int PROCESS = 8;
inline constexpr int SMOOTH = 9;
inline constexpr int SRESET = 10;
inline constexpr int SWIFT = 11;
inline constexpr int SWIM = 12;
inline constexpr int TITLE = 13;
inline constexpr int HISTORY = 14;

inline constexpr int AWG_TEKARB = 2;
inline constexpr int AWG_NIARB = 3;
inline constexpr int AWG_DONE = 4;
inline constexpr int AWG_TEXTMSG = 5;

inline constexpr int BATCH_DATAPNI = 2;
inline constexpr int BATCH_BANDWIDTHNI = 3;
inline constexpr int BATCH_DATAPTEK = 4;
inline constexpr int BATCH_BANDWIDTHTEK = 5;
inline constexpr int BATCH_SWEEP = 6;
inline constexpr int BATCH_USEMZ = 7;
inline constexpr int BATCH_USEFREQ = 8;
inline constexpr int BATCH_NIARB = 9;
inline constexpr int BATCH_TEKARB = 10;
inline constexpr int BATCH_EJECT = 11;
inline constexpr int BATCH_WIDTH = 12;
inline constexpr int BATCH_STEP = 13;
inline constexpr int BATCH_FINALMZ = 14;
inline constexpr int BATCH_INITMZ = 15;
inline constexpr int BATCH_DIRECTORY = 16;
inline constexpr int BATCH_CANCEL = 17;
inline constexpr int BATCH_OK = 18;
inline constexpr int BATCH_LOAD = 19;
inline constexpr int BATCH_SMOOTHVAL = 20;
inline constexpr int BATCH_SMOOTH = 21;
inline constexpr int BATCH_PROGRESS = 22;
inline constexpr int BATCH_CANCEL2 = 23;
inline constexpr int BATCH_SERIES = 24;  // what OK will write

inline constexpr int CALIB_ACOEF = 2;
inline constexpr int CALIB_BCOEF = 3;
inline constexpr int CALIB_TRAPV = 4;
inline constexpr int CALIB_INIREAD = 5;
inline constexpr int CALIB_OK = 6;
inline constexpr int CALIB_CANCEL = 7;
inline constexpr int CALIB_ = 8;  // the field strength display
inline constexpr int CALIB_HMASS = 9;
inline constexpr int CALIB_BATCH = 10;

inline constexpr int HADAMARD_FREQLIST = 2;
inline constexpr int HADAMARD_FREQVAL = 3;
inline constexpr int HADAMARD_ADDTOLIST = 4;
inline constexpr int HADAMARD_DELFREQLIST = 5;
inline constexpr int HADAMARD_READFREQLIST = 6;
inline constexpr int HADAMARD_TEXTMSG = 7;
inline constexpr int HADAMARD_HADAM_N = 8;
inline constexpr int HADAMARD_BATCH = 9;
inline constexpr int HADAMARD_WIDTH = 10;
inline constexpr int HADAMARD_DO = 11;
inline constexpr int HADAMARD_CANCEL = 12;

inline constexpr int NOTCHES_CANCEL = 2;
inline constexpr int NOTCHES_TEXT = 3;
inline constexpr int NOTCHES_NUMERIC = 4;
inline constexpr int NOTCHES_FILELOAD = 5;

inline constexpr int NOTCHFREQ_CURSOR = 2;
inline constexpr int NOTCHFREQ_CANCEL = 3;
inline constexpr int NOTCHFREQ_OK = 4;
inline constexpr int NOTCHFREQ_AMP = 5;
inline constexpr int NOTCHFREQ_LOWFREQUENCY = 6;
inline constexpr int NOTCHFREQ_HIGHFREQUENCY = 7;
inline constexpr int NOTCHFREQ_TEXT = 8;

inline constexpr int NOTCHMZ_CURSOR = 2;
inline constexpr int NOTCHMZ_CANCEL = 3;
inline constexpr int NOTCHMZ_OK = 4;
inline constexpr int NOTCHMZ_AMP = 5;
inline constexpr int NOTCHMZ_LOWMZ = 6;
inline constexpr int NOTCHMZ_HIGHMZ = 7;
inline constexpr int NOTCHMZ_TEXT = 8;

inline constexpr int PROCESS_FLATTOP = 2;
inline constexpr int PROCESS_DISPLAYOUT = 3;
inline constexpr int PROCESS_CANCEL = 4;
inline constexpr int PROCESS_OK = 5;
inline constexpr int PROCESS_DISPLAYSWIFT = 6;
inline constexpr int PROCESS_DIRECTION = 7;
inline constexpr int PROCESS_PERCENT = 8;

inline constexpr int SMOOTH_WSIZE = 2;
inline constexpr int SMOOTH_CANCEL = 3;
inline constexpr int SMOOTH_OK = 4;
inline constexpr int SMOOTH_TEXT = 5;

inline constexpr int SRESET_DATAPNI = 2;
inline constexpr int SRESET_BANDWIDTHNI = 3;
inline constexpr int SRESET_DATAPTEK = 4;
inline constexpr int SRESET_BANDWIDTHTEK = 5;
inline constexpr int SRESET_CANCEL = 6;
inline constexpr int SRESET_OK = 7;
inline constexpr int SRESET_USEMZ = 8;
inline constexpr int SRESET_USEFREQ = 9;
inline constexpr int SRESET_NIARB = 10;
inline constexpr int SRESET_TEKARB = 11;
inline constexpr int SRESET_TEXTMSG = 12;
inline constexpr int SRESET_TEXTMSG_2 = 13;

inline constexpr int SWIFT_WAVEFORM = 2;

inline constexpr int SWIM_LOWFREQUENCY = 2;
inline constexpr int SWIM_HIGHFREQUENCY = 3;
inline constexpr int SWIM_CURSOR = 4;
inline constexpr int SWIM_MINAMP = 5;
inline constexpr int SWIM_MAXAMP = 6;
inline constexpr int SWIM_FUNCTION = 7;
inline constexpr int SWIM_NODES = 8;
inline constexpr int SWIM_NODESMAX = 9;
inline constexpr int SWIM_BATCH = 10;
inline constexpr int SWIM_SMOOTH = 11;
inline constexpr int SWIM_OK = 12;
inline constexpr int SWIM_CANCEL = 13;
inline constexpr int SWIM_TEXT = 14;

// The design history: the operations since the last Set/Reset, the one in force marked.
inline constexpr int HISTORY_LIST = 2;
inline constexpr int HISTORY_UNDO = 3;
inline constexpr int HISTORY_REDO = 4;
inline constexpr int HISTORY_CLOSE = 5;

// The splash panel: twelve texts (2..13), a picture and a decoration.
inline constexpr int TITLE_TEXT_FIRST = 2;
inline constexpr int TITLE_TEXT_LAST = 13;
inline constexpr int TITLE_PICTURE = 14;
inline constexpr int TITLE_DECORATION = 15;

// The main panel's menu bar.
inline constexpr int MENU = 1;
inline constexpr int MENU_FILE = 2;
inline constexpr int MENU_FILE_SAVESW = 3;
inline constexpr int MENU_FILE_LVORNA = 4;
inline constexpr int MENU_FILE_EXIT = 5;
inline constexpr int MENU_GRAPH = 6;
inline constexpr int MENU_GRAPH_CP = 7;
inline constexpr int MENU_SPEC = 8;
inline constexpr int MENU_SPEC_NOTCHMZ = 9;
inline constexpr int MENU_SPEC_NOTCHFREQ = 10;
inline constexpr int MENU_SPEC_NOTCHES = 11;
inline constexpr int MENU_SPEC_SWIM = 12;
inline constexpr int MENU_SPEC_HADAMARD = 13;
inline constexpr int MENU_SPEC_SMOOTH = 14;
inline constexpr int MENU_SPEC_PROCESS = 15;
inline constexpr int MENU_SPEC_SETRESET = 16;
inline constexpr int MENU_SPEC_BATCH = 17;
inline constexpr int MENU_SPEC_CALIB = 18;
inline constexpr int MENU_SPEC_SEPARATOR = 19;
inline constexpr int MENU_SPEC_ZIN = 20;
inline constexpr int MENU_SPEC_ZLAST = 21;
inline constexpr int MENU_SPEC_ZFULL = 22;
inline constexpr int MENU_GRAPH_PROFILE = 23;  // "Excitation Profile", in the Edit menu
inline constexpr int MENU_GRAPH_EJECT = 30;    // "Ejection Map", in the Edit menu
inline constexpr int MENU_HELP = 40;
inline constexpr int MENU_HELP_ABOUT = 41;
// The design log's commands, in the Edit menu.
inline constexpr int MENU_GRAPH_UNDO = 24;
inline constexpr int MENU_GRAPH_REDO = 25;
inline constexpr int MENU_GRAPH_HISTORY = 26;
inline constexpr int MENU_GRAPH_COPYDESIGN = 27;
inline constexpr int MENU_GRAPH_DESIGNFILES = 28;  // check box: a .design file beside each .swf
inline constexpr int MENU_GRAPH_SEPARATOR = 29;
// The main graph's picture and data, in the Edit menu after "Copy Plot".
inline constexpr int MENU_GRAPH_EXPORTPLOT = 50;
inline constexpr int MENU_GRAPH_EXPORTDATA = 51;
inline constexpr int MENU_FILE_OPENDESIGN = 31;  // "Open Design...", in the File menu
inline constexpr int MENU_FILE_OPENWAVEFORM = 52;  // "Open Waveform...", in the File menu

// The panel definitions, registered with the toolkit under kPanelFile.
const std::vector<tk::PanelDef>& VeldranPanels();
void RegisterVeldranPanelFile();

// Version line shown on the splash panel.
inline constexpr const char* kVersionLine = "Version " SWIFT_VERSION;
