/*
 * Describes the program's panels and main menu as plain data and registers them under one panel
 * file name. A builder function for each layout fills a PanelDef with controls, their start
 * values, ranges and callback names, and wraps some in modifiers such as Hidden or Dimmed.
 * BuildPanels gathers the panels, then AddHelp matches the kHelp table to controls and menu items
 * by the text of their constants. VeldranPanels does this once and keeps the result, and
 * RegisterVeldranPanelFile passes its address to the toolkit. No handler runs here.
 */
#include "ui/veldran.h"

#include "design/smooth_op.h"

#include "ui/control_builders.h"

namespace {

using tk::ControlDef;
using tk::CtrlKind;
using tk::kNoLimit;
using tk::MenuItemDef;
using tk::PanelDef;
using tk::RingItem;
using tk::ValType;
using namespace ui::builders;

// Each label goes with the value the ring holds, a point count that is a power of two: "512K" is
// 512 x 1024 = 524288. Start values are given as such counts, not as positions in the list. The
// Batch and Set/Reset panels share this list, so a change here reaches both. The entries marked
// *** are the ones the hardware note in the Set/Reset panel speaks of.
const std::vector<RingItem> kNiDataPoints = {
    {"***64M", 67108864}, {"***32M", 33554432}, {"***16M", 16777216}, {"***8M", 8388608},
    {"4 M", 4194304},     {"2M", 2097152},      {"1M", 1048576},      {"512K", 524288},
    {"256K", 262144},     {"128K", 131072},     {"64K", 65536},       {"32K", 32768},
    {"16K", 16384},       {"8K", 8192},         {"4K", 4096},         {"2K", 2048},
    {"1K", 1024}};

// The same counts as the lower part of the NI list, but ending at 1M. Both panels with Tek
// controls start at 65536, which has to remain an entry here.
const std::vector<RingItem> kTekDataPoints = {{"1M", 1048576},  {"512K", 524288}, {"256K", 262144},
                                              {"128K", 131072}, {"64K", 65536},   {"32K", 32768},
                                              {"16K", 16384},   {"8K", 8192},     {"4K", 4096},
                                              {"2K", 2048},     {"1K", 1024}};

// Labels are in MHz and values in kHz, the unit the Tek bandwidth fields use too: "2.5 MHz" is
// held as 2500.
const std::vector<RingItem> kNiBandwidths = {{"50 MHz", 50000}, {"25 MHz", 25000},
                                             {"10 MHz", 10000}, {"5 MHz", 5000},
                                             {"2.5 MHz", 2500}, {"1 MHz", 1000}};

// The sign carries the direction: -1 sweeps from high to low frequency, 1 from low to high. The
// Batch and Process panels both start at -1, which is "Down".
const std::vector<RingItem> kSweep = {{"Down", -1}, {"Up", 1}};

// The two toggles start as a pair, NI on and Tek off. Nothing in these definitions ties them
// together, so keeping exactly one on is left to AWGcallback. That name serves the OK button too,
// so the callback has to tell the controls apart by their ids.
PanelDef AwgPanel() {
  // The braces give the resource number, the constant's text, the window title and the panel's own
  // callback. The controls are filled in below. The constant is repeated as text because AddHelp
  // and the toolkit's error messages use it.
  PanelDef p{AWG, "AWG", "Select AWG", "AwgPCallback", {}, {}};
  p.controls = {
      Toggle(AWG_TEKARB, "AWG_TEKARB", "Use Tek Arb", 0, "AWGcallback"),
      Toggle(AWG_NIARB, "AWG_NIARB", "Use NI Arb", 1, "AWGcallback"),
      Button(AWG_DONE, "AWG_DONE", "OK", "AWGcallback"),
      Text(AWG_TEXTMSG, "AWG_TEXTMSG", "", "Please Select AWG to be Used"),
  };
  return p;
}

// Holds both generators' data point and bandwidth controls, with the NI pair visible and the Tek
// pair hidden. This agrees with the indicators, where NI is 1 and Tek is 0. If the default
// generator changes, the visible pair, the two toggles and their dimming must change together. The
// m/z and frequency indicators form a second pair of the same sort.
PanelDef BatchPanel() {
  PanelDef p{BATCH, "BATCH", "Batch Create SWIFT Files", "BatchPanel_Callback", {}, {}};
  // Filled field by field instead of through a builder: a text control that starts without a value
  // of its own. OK starts dimmed in the same panel.
  ControlDef directory;
  directory.id = BATCH_DIRECTORY;
  directory.constant = "BATCH_DIRECTORY";
  directory.label = "File Directory";
  directory.kind = CtrlKind::String;
  directory.type = ValType::Text;
  directory.callback = "BatchDirectory_callback";
  // Numeric supplies the value, range and step, and the kind is then changed to a slide. The range
  // of 0 to 10 is only a starting one, far below the 7200 files of the default series. The control
  // is hidden when it joins the list.
  ControlDef progress =
      Numeric(BATCH_PROGRESS, "BATCH_PROGRESS", "File Progress", ValType::Int, 0, 0, 10, 1);
  progress.kind = CtrlKind::Slide;
  // The BATCH_SERIES text is written out for the start values of the three series fields, so
  // changing one of those means changing the text. From 200 to 2000 in steps of 0.25 there are
  // 1800 / 0.25 = 7200 files. The first is centred on 200, so the last is at 200 + 7199 x 0.25 =
  // 1999.75 and the final value itself is left out. BATCH_CANCEL2 is a hidden toggle that holds
  // state and is not offered to the operator.
  p.controls = {
      Ring(BATCH_DATAPNI, "BATCH_DATAPNI", "Data Points (K)", ValType::Int, 524288, kNiDataPoints),
      NoEvents(Ring(BATCH_BANDWIDTHNI, "BATCH_BANDWIDTHNI", "Bandwidth", ValType::Double, 50000,
                    kNiBandwidths)),
      Hidden(NoEvents(Ring(BATCH_DATAPTEK, "BATCH_DATAPTEK", "Data Points (K)", ValType::Int, 65536,
                           kTekDataPoints))),
      Hidden(ShownDecimals(Numeric(BATCH_BANDWIDTHTEK, "BATCH_BANDWIDTHTEK", "Bandwidth (kHz)",
                                   ValType::Double, 625.0, 0, 6250, 19.25),
                           3)),
      Switch(BATCH_SWEEP, "BATCH_SWEEP", "Sweep Direction", -1, kSweep),
      Indicator(Toggle(BATCH_USEMZ, "BATCH_USEMZ", "m/z Mode", 1)),
      Indicator(Dimmed(Toggle(BATCH_USEFREQ, "BATCH_USEFREQ", "Frequency Mode", 0))),
      Indicator(Toggle(BATCH_NIARB, "BATCH_NIARB", "Use NI Arb", 1)),
      Indicator(Dimmed(Toggle(BATCH_TEKARB, "BATCH_TEKARB", "Use Tek Arb", 0))),
      NoEvents(Numeric(BATCH_EJECT, "BATCH_EJECT", "Eject Width (m/z)", ValType::Double, 10.0,
                       -kNoLimit, kNoLimit, 1.0)),
      NoEvents(Numeric(BATCH_WIDTH, "BATCH_WIDTH", "Notch Width (m/z)", ValType::Double, 0.5,
                       -kNoLimit, kNoLimit, 1.0)),
      // Initial above Final, then the step, as the series runs; a change of any of the three
      // says again what OK will write.
      Numeric(BATCH_INITMZ, "BATCH_INITMZ", "Initial Notch (m/z)", ValType::Double, 200.0,
              -kNoLimit, kNoLimit, 1.0, "BatchSeries_callback"),
      Numeric(BATCH_FINALMZ, "BATCH_FINALMZ", "Final Notch (m/z)", ValType::Double, 2000.0,
              -kNoLimit, kNoLimit, 1.0, "BatchSeries_callback"),
      Numeric(BATCH_STEP, "BATCH_STEP", "Step Size (m/z)", ValType::Double, 0.25, -kNoLimit,
              kNoLimit, 1.0, "BatchSeries_callback"),
      Text(BATCH_SERIES, "BATCH_SERIES", "",
           "OK writes 7200 files, centred on 200.0000 to 1999.7500 m/z;\n"
           "the final notch "
           "2000.0000 m/z is not one of them."),
      directory,
      Button(BATCH_CANCEL, "BATCH_CANCEL", "Cancel", "Batch_callback"),
      Dimmed(Button(BATCH_OK, "BATCH_OK", "OK", "Batch_callback")),
      Button(BATCH_LOAD, "BATCH_LOAD", "Load Directory", "BatchLoad_callback"),
      NoEvents(Numeric(BATCH_SMOOTHVAL, "BATCH_SMOOTHVAL", "Smooth value in bins (use odd)",
                       ValType::Int, 3, -2147483648.0, 2147483647.0, 1)),
      NoEvents(Toggle(BATCH_SMOOTH, "BATCH_SMOOTH", "Smooth Data", 1)),
      Hidden(Indicator(progress)),
      Hidden(Indicator(Toggle(BATCH_CANCEL2, "BATCH_CANCEL2", "Panel Cancelled", 0))),
  };
  return p;
}

// OK and CANCEL name the same callback, which must tell them apart by id. Of the number fields,
// only the A coefficient names a callback; the field strength is an indicator beside it and starts
// at 0.
PanelDef CalibPanel() {
  PanelDef p{CALIB, "CALIB", "Calibration", "", {}, {}};
  // The coefficients belong to m/z = A/f + B/f² with f in Hz, although the rest of the program
  // shows kHz. With these start values, 100 kHz gives 144294492.76 / 100000 = 1442.945, less
  // 354277414.1 / 10^10 = 0.035, so about 1442.909 m/z. Entering f in kHz would make the first
  // term a thousand times too large. The hidden CALIB_BATCH toggle carries a flag between
  // handlers: whether OK goes on to the batch series.
  p.controls = {
      Numeric(CALIB_ACOEF, "CALIB_ACOEF", "A Coefficient (m/z·Hz)", ValType::Double,
              144294492.759753, -kNoLimit, kNoLimit, 1.0, "ACoeff_Callback"),
      Numeric(CALIB_BCOEF, "CALIB_BCOEF", "B Coefficient (m/z·Hz²)", ValType::Double,
              -354277414.101084, -kNoLimit, kNoLimit, 1.0),
      Numeric(CALIB_TRAPV, "CALIB_TRAPV", "Trap Voltage (V)", ValType::Double, 1.0, -kNoLimit,
              kNoLimit, 1.0),
      Button(CALIB_INIREAD, "CALIB_INIREAD", "Load Vorna.ini", "LoadIni_Callback"),
      Button(CALIB_OK, "CALIB_OK", "OK", "Calib_Callback"),
      Button(CALIB_CANCEL, "CALIB_CANCEL", "CANCEL", "Calib_Callback"),
      Indicator(Numeric(CALIB_, "CALIB_", "Field Strength (T)", ValType::Double, 0.0, -kNoLimit,
                        kNoLimit, 1.0)),
      Numeric(CALIB_HMASS, "CALIB_HMASS", "High Mass Cutoff (m/z)", ValType::Double, 3000.0, -1.0,
              kNoLimit, 1.0),
      Hidden(Toggle(CALIB_BATCH, "CALIB_BATCH", "Batch Switch", 0)),
  };
  return p;
}

// Batch processing starts on, and the field that selects a single spectrum starts dimmed to match,
// since a batch writes every row. If one of these start states changes, the other has to follow.
// The three list buttons share FreqListCallback, and OK and Cancel share DoHadamardCallback.
PanelDef HadamardPanel() {
  PanelDef p{HADAMARD, "HADAMARD", "Hadamard Transformation", "", {}, {}};
  // EnterPresses links the new-frequency field to the Add to List button, so a list can be typed
  // without leaving the field. The link is by id and therefore needs a button with that id in this
  // panel. The new frequency is a Float in kHz while the window width is a Double in Hz: a width
  // of 500 is 0.5 kHz on the frequency field's scale.
  p.controls = {
      ListBox(HADAMARD_FREQLIST, "HADAMARD_FREQLIST", "Frequency list (kHz)"),
      EnterPresses(Decimals(Numeric(HADAMARD_FREQVAL, "HADAMARD_FREQVAL", "New frequency (kHz)",
                                    ValType::Float, 0.0, 0.0, kNoLimit, 1.0),
                            2),
                   HADAMARD_ADDTOLIST),
      Button(HADAMARD_ADDTOLIST, "HADAMARD_ADDTOLIST", "Add to List", "FreqListCallback"),
      Button(HADAMARD_DELFREQLIST, "HADAMARD_DELFREQLIST", "Remove from list", "FreqListCallback"),
      Button(HADAMARD_READFREQLIST, "HADAMARD_READFREQLIST", "Read from file", "FreqListCallback"),
      Text(HADAMARD_TEXTMSG, "HADAMARD_TEXTMSG", "", "Hadamard transform:"),
      Dimmed(Numeric(HADAMARD_HADAM_N, "HADAMARD_HADAM_N", "Select spectrum: ", ValType::Int, 0, 0,
                     15, 1)),
      Toggle(HADAMARD_BATCH, "HADAMARD_BATCH", "Batch processing", 1, "HadamBatchCallback"),
      Decimals(Numeric(HADAMARD_WIDTH, "HADAMARD_WIDTH", "Width (Hz)", ValType::Double, 500.0, 0.0,
                       10000.0, 1.0),
               2),
      Button(HADAMARD_DO, "HADAMARD_DO", "OK", "DoHadamardCallback"),
      Button(HADAMARD_CANCEL, "HADAMARD_CANCEL", "Cancel", "DoHadamardCallback"),
  };
  return p;
}

// The count is an indicator that starts at 0 and shows how many notches of the last file were
// applied. Its limits are the full range of a 32-bit signed integer, so they hold back no count.
// Load File and CANCEL name separate callbacks here, unlike most of the dialogs with OK.
PanelDef NotchesPanel() {
  PanelDef p{NOTCHES, "NOTCHES", "Load Notches from File", "", {}, {}};
  p.controls = {
      Button(NOTCHES_CANCEL, "NOTCHES_CANCEL", "CANCEL", "FileLoadCancelCallback"),
      Text(NOTCHES_TEXT, "NOTCHES_TEXT", "", "User Defined Notches"),
      Indicator(Numeric(NOTCHES_NUMERIC, "NOTCHES_NUMERIC", "Number of Notches Found", ValType::Int,
                        0, -2147483648.0, 2147483647.0, 1)),
      Button(NOTCHES_FILELOAD, "NOTCHES_FILELOAD", "Load File", "FileLoadCallback"),
  };
  return p;
}

// The two notch dialogs differ only in their bounds' names and ranges.
// The frequency and m/z notch dialogs have one layout: their controls share the same ids, so
// one builder makes both from the frequency dialog's constants.
static_assert(NOTCHMZ_CURSOR == NOTCHFREQ_CURSOR && NOTCHMZ_CANCEL == NOTCHFREQ_CANCEL &&
              NOTCHMZ_OK == NOTCHFREQ_OK && NOTCHMZ_AMP == NOTCHFREQ_AMP &&
              NOTCHMZ_LOWMZ == NOTCHFREQ_LOWFREQUENCY &&
              NOTCHMZ_HIGHMZ == NOTCHFREQ_HIGHFREQUENCY && NOTCHMZ_TEXT == NOTCHFREQ_TEXT);
// The names are taken by position: cursor, cancel, OK, amplitude, low, high, text. The vector
// needs seven entries in that order. A shorter one would be read past its end, and a swapped pair
// would give two controls each other's help. The same ids in both dialogs do not clash, because a
// control is addressed by its panel together with its id.
PanelDef NotchPanel(int resource, const char* constant, const char* title,
                    const std::vector<const char*>& names, const char* lowLabel,
                    const char* highLabel, double lowDef, double highDef, double max,
                    const char* callback) {
  PanelDef p{resource, constant, title, "", {}, {}};
  // Both bounds run from 0 to max in the dialog's own unit: kHz up to 10000 for one, m/z up to
  // 200000 for the other. No limit keeps the low field below the high one, so the callback can
  // receive them in either order.
  p.controls = {
      Toggle(NOTCHFREQ_CURSOR, names[0], "Use Cursor Positions", 0),
      Button(NOTCHFREQ_CANCEL, names[1], "CANCEL", callback),
      Button(NOTCHFREQ_OK, names[2], "OK", callback),
      Numeric(NOTCHFREQ_AMP, names[3], "Amplitude(%)", ValType::Double, 100.0, 0, 100, 5),
      Numeric(NOTCHFREQ_LOWFREQUENCY, names[4], lowLabel, ValType::Double, lowDef, 0, max, 1),
      Numeric(NOTCHFREQ_HIGHFREQUENCY, names[5], highLabel, ValType::Double, highDef, 0, max, 1),
      Text(NOTCHFREQ_TEXT, names[6], "", "User Defined Notch"),
  };
  return p;
}

// The percentage applies only with Flat Top, which starts off, so its field starts dimmed.
// FlatTop_Callback is named on the toggle alone; the two display toggles name no callback. The
// percentage is a Float from 1 to 100, so a clip level of 0 cannot be entered.
PanelDef ProcessPanel() {
  PanelDef p{PROCESS, "PROCESS", "Process Swift", "", {}, {}};
  p.controls = {
      Toggle(PROCESS_FLATTOP, "PROCESS_FLATTOP", "Flat Top Waveform", 0, "FlatTop_Callback"),
      Toggle(PROCESS_DISPLAYOUT, "PROCESS_DISPLAYOUT", "Display Actual Output", 0),
      Button(PROCESS_CANCEL, "PROCESS_CANCEL", "CANCEL", "Process_Callback"),
      Button(PROCESS_OK, "PROCESS_OK", "OK", "Process_Callback"),
      Toggle(PROCESS_DISPLAYSWIFT, "PROCESS_DISPLAYSWIFT", "Display Swift Waveform", 0),
      Switch(PROCESS_DIRECTION, "PROCESS_DIRECTION", "Sweep Direction", -1, kSweep),
      Dimmed(Numeric(PROCESS_PERCENT, "PROCESS_PERCENT", "Percent FT (%)", ValType::Float, 99.0,
                     1.0, 100.0, 1.0)),
  };
  return p;
}

// The label and limits come from the design code's description of the smoothing window, so the
// dialog follows when those change. The start value and step are set here: from 3 in steps of 2
// the field goes 5, 7, 9 and stays odd. An even start value would make every step even.
PanelDef SmoothPanel() {
  PanelDef p{SMOOTH, "SMOOTH", "Smooth Spectrum", "", {}, {}};
  p.controls = {
      Numeric(SMOOTH_WSIZE, "SMOOTH_WSIZE", design::kSmoothWindowField.label, ValType::Int, 3,
              design::kSmoothWindowField.minimum, design::kSmoothWindowField.maximum, 2),
      Button(SMOOTH_CANCEL, "SMOOTH_CANCEL", "CANCEL", "Smooth_Callback"),
      Button(SMOOTH_OK, "SMOOTH_OK", "OK", "Smooth_Callback"),
      Text(SMOOTH_TEXT, "SMOOTH_TEXT", "", "(Use ODD values )"),
  };
  return p;
}

// Like the Batch panel, this one keeps both generators' controls, with the NI pair shown and the
// Tek pair hidden. Here, however, the NI bandwidth starts at 10000 kHz instead of 50000, and
// frequency mode is the one switched on. All four of these controls name SWIFTCallback, while the
// mode and generator pairs have a callback each.
PanelDef SetResetPanel() {
  PanelDef p{SRESET, "SRESET", "Set/Reset", "", {}, {}};
  // The Tek bandwidth is 12500 kHz divided by a whole number, which explains its values: divider 2
  // gives the upper limit of 6250, divider 20 the start value of 625. Many dividers give no round
  // number, 7 for example 1785.714, hence the three decimals shown. A new start value should be
  // one of these quotients. The two hidden texts at the end explain the *** marks in the NI list
  // and read as one sentence, so they are to be shown together.
  p.controls = {
      Ring(SRESET_DATAPNI, "SRESET_DATAPNI", "Data Points (K)", ValType::Int, 524288, kNiDataPoints,
           "SWIFTCallback"),
      Ring(SRESET_BANDWIDTHNI, "SRESET_BANDWIDTHNI", "Bandwidth", ValType::Double, 10000,
           kNiBandwidths, "SWIFTCallback"),
      Hidden(Ring(SRESET_DATAPTEK, "SRESET_DATAPTEK", "Data Points (K)", ValType::Int, 65536,
                  kTekDataPoints, "SWIFTCallback")),
      Hidden(ShownDecimals(Numeric(SRESET_BANDWIDTHTEK, "SRESET_BANDWIDTHTEK", "Bandwidth (kHz)",
                                   ValType::Double, 625.0, 0, 6250, 19.25, "SWIFTCallback"),
                           3)),
      Button(SRESET_CANCEL, "SRESET_CANCEL", "CANCEL", "SetReset_Callback"),
      Button(SRESET_OK, "SRESET_OK", "OK", "SetReset_Callback"),
      Toggle(SRESET_USEMZ, "SRESET_USEMZ", "m/z Mode", 0, "Mode_callback"),
      Toggle(SRESET_USEFREQ, "SRESET_USEFREQ", "Frequency Mode", 1, "Mode_callback"),
      Toggle(SRESET_NIARB, "SRESET_NIARB", "Use NI Arb", 1, "Arbcallback"),
      Toggle(SRESET_TEKARB, "SRESET_TEKARB", "Use Tek Arb", 0, "Arbcallback"),
      Hidden(Text(SRESET_TEXTMSG, "SRESET_TEXTMSG", "", "Datapoint selections denoted with *** ")),
      Hidden(Text(SRESET_TEXTMSG_2, "SRESET_TEXTMSG_2", "", "require NI PXIe 5442 hardware")),
  };
  return p;
}

// Returns one flat list in which menus and their items stand side by side. An item belongs to a
// menu through the parent id in its menu field, not through nesting, though each menu is listed
// just before its items. Commands that need a design, a waveform or an earlier step start dimmed;
// those that can begin the work, such as Open Design, Set/Reset and Batch, do not.
std::vector<MenuItemDef> MainMenuBar() {
  // Makes a top-level entry. It has no parent, shortcut or callback, since a menu only opens.
  auto menu = [](int id, const char* constant, const char* label) {
    MenuItemDef m;
    m.id = id;
    m.constant = constant;
    m.label = label;
    m.isMenu = true;
    return m;
  };
  // Makes a command under the menu whose id is parent. Many commands name the same callback,
  // Spectrum_Callback for instance, so that handler chooses what to do by the item's id. No two
  // items in this list have the same shortcut.
  auto item = [](int id, const char* constant, const char* label, int parent, const char* shortcut,
                 const char* callback, bool dimmed) {
    MenuItemDef m;
    m.id = id;
    m.constant = constant;
    m.label = label;
    m.menu = parent;
    m.shortcut = shortcut;
    m.callback = callback;
    m.dimmed = dimmed;
    return m;
  };
  // Separators are entries with an id and a constant of their own, as commands are, but no label
  // or callback. Both are built before the list and placed in it by name.
  MenuItemDef separator;
  separator.id = MENU_SPEC_SEPARATOR;
  separator.constant = "MENU_SPEC_SEPARATOR";
  separator.menu = MENU_SPEC;
  separator.separator = true;
  // The copy brings the separator flag along. Its id, constant and menu must all be replaced, or
  // there would be two entries with one id and the line would belong to the Spectrum menu.
  MenuItemDef editSeparator = separator;
  editSeparator.id = MENU_GRAPH_SEPARATOR;
  editSeparator.constant = "MENU_GRAPH_SEPARATOR";
  editSeparator.menu = MENU_GRAPH;
  // Built outside the list because the item lambda has no parameter for a check mark. The
  // MENU_GRAPH constants belong to the menu labelled "Edit".
  MenuItemDef designFiles = item(MENU_GRAPH_DESIGNFILES, "MENU_GRAPH_DESIGNFILES",
                                 "Write Design Files", MENU_GRAPH, "", "DesignLog_Callback", false);
  designFiles.checkable = true;
  // Checked from the start, so .design files are written beside saved waveforms until the operator
  // turns this off.
  designFiles.checked = true;
  // The zoom commands take single navigation keys without a modifier. Undo, Redo, Save Swift,
  // Exit and Copy take the desktop's own keys; the design commands keep letters of their own
  // beside them. Several keys of one command are separated by "; ".
  return {
      menu(MENU_FILE, "MENU_FILE", "File"),
      item(MENU_FILE_OPENDESIGN, "MENU_FILE_OPENDESIGN", "Open Design\u2026", MENU_FILE, "Ctrl+O",
           "OpenDesign_Callback", false),
      item(MENU_FILE_OPENWAVEFORM, "MENU_FILE_OPENWAVEFORM", "Open Waveform\u2026", MENU_FILE, "",
           "OpenWaveform_Callback", false),
      item(MENU_FILE_SAVESW, "MENU_FILE_SAVESW", "Save Swift", MENU_FILE, "Ctrl+S",
           "SaveSwift_Callback", true),
      item(MENU_FILE_LVORNA, "MENU_FILE_LVORNA", "Load VORNA dat File", MENU_FILE, "",
           "Lvornacallback", false),
      item(MENU_FILE_EXIT, "MENU_FILE_EXIT", "Exit", MENU_FILE, "Ctrl+Q", "Finished_Callback",
           false),
      menu(MENU_GRAPH, "MENU_GRAPH", "Edit"),
      item(MENU_GRAPH_CP, "MENU_GRAPH_CP", "Copy Plot", MENU_GRAPH, "", "PlotCommands_Callback",
           true),
      item(MENU_GRAPH_EXPORTPLOT, "MENU_GRAPH_EXPORTPLOT", "Export Plot…", MENU_GRAPH, "",
           "PlotCommands_Callback", true),
      item(MENU_GRAPH_EXPORTDATA, "MENU_GRAPH_EXPORTDATA", "Export Data…", MENU_GRAPH, "",
           "PlotCommands_Callback", true),
      item(MENU_GRAPH_PROFILE, "MENU_GRAPH_PROFILE", "Excitation Profile", MENU_GRAPH, "",
           "ExcitationProfile_Callback", true),
      item(MENU_GRAPH_EJECT, "MENU_GRAPH_EJECT", "Ejection Map", MENU_GRAPH, "",
           "EjectionMap_Callback", true),
      editSeparator,
      item(MENU_GRAPH_UNDO, "MENU_GRAPH_UNDO", "Undo", MENU_GRAPH, "Ctrl+Z", "DesignLog_Callback",
           true),
      item(MENU_GRAPH_REDO, "MENU_GRAPH_REDO", "Redo", MENU_GRAPH, "Ctrl+Shift+Z; Ctrl+Y",
           "DesignLog_Callback", true),
      item(MENU_GRAPH_HISTORY, "MENU_GRAPH_HISTORY", "Design History", MENU_GRAPH, "",
           "DesignLog_Callback", false),
      item(MENU_GRAPH_COPYDESIGN, "MENU_GRAPH_COPYDESIGN", "Copy Design as Command", MENU_GRAPH, "",
           "DesignLog_Callback", true),
      designFiles,
      menu(MENU_SPEC, "MENU_SPEC", "Spectrum"),
      item(MENU_SPEC_NOTCHMZ, "MENU_SPEC_NOTCHMZ", "Make Notch m/z", MENU_SPEC, "Ctrl+Shift+M",
           "Spectrum_Callback", true),
      item(MENU_SPEC_NOTCHFREQ, "MENU_SPEC_NOTCHFREQ", "Make Notch - frequency", MENU_SPEC,
           "Ctrl+M", "Spectrum_Callback", true),
      item(MENU_SPEC_NOTCHES, "MENU_SPEC_NOTCHES", "Insert Notches - frequency", MENU_SPEC, "",
           "Spectrum_Callback", true),
      item(MENU_SPEC_SWIM, "MENU_SPEC_SWIM", "Make SWIM", MENU_SPEC, "Ctrl+W", "Spectrum_Callback",
           true),
      item(MENU_SPEC_HADAMARD, "MENU_SPEC_HADAMARD", "Make Hadamard", MENU_SPEC, "Ctrl+H",
           "Spectrum_Callback", true),
      item(MENU_SPEC_SMOOTH, "MENU_SPEC_SMOOTH", "Smooth", MENU_SPEC, "Ctrl+T", "Spectrum_Callback",
           true),
      item(MENU_SPEC_PROCESS, "MENU_SPEC_PROCESS", "Process", MENU_SPEC, "Ctrl+P",
           "Spectrum_Callback", true),
      item(MENU_SPEC_SETRESET, "MENU_SPEC_SETRESET", "Set/Reset", MENU_SPEC, "Ctrl+R",
           "Spectrum_Callback", false),
      item(MENU_SPEC_BATCH, "MENU_SPEC_BATCH", "Batch Create SWIFT", MENU_SPEC, "Ctrl+B",
           "Spectrum_Callback", false),
      item(MENU_SPEC_CALIB, "MENU_SPEC_CALIB", "Mass Calibration", MENU_SPEC, "Ctrl+L",
           "Spectrum_Callback", false),
      separator,
      item(MENU_SPEC_ZIN, "MENU_SPEC_ZIN", "Zoom In", MENU_SPEC, "PgDown", "Zoom_Callback", true),
      item(MENU_SPEC_ZLAST, "MENU_SPEC_ZLAST", "Zoom Last", MENU_SPEC, "PgUp", "Zoom_Callback",
           true),
      item(MENU_SPEC_ZFULL, "MENU_SPEC_ZFULL", "Zoom Full", MENU_SPEC, "Home", "Zoom_Callback",
           true),
      // The splash is gone once the window is up; the About box says again what it said.
      menu(MENU_HELP, "MENU_HELP", "Help"),
      item(MENU_HELP_ABOUT, "MENU_HELP_ABOUT", "About Swift Waveform Generator", MENU_HELP, "",
           "About_Callback", false),
  };
}

// The main window, and the only panel here with a menu bar and a status bar. Its one control is
// the graph. The menu has to be in place when this returns, because AddHelp later looks through
// each panel's menuBar for the MENU_ entries of the help table.
PanelDef SwiftPanel() {
  PanelDef p{SWIFT, "SWIFT", "Swift Waveform Generator", "MainPanelCallback", {}, {}};
  ControlDef graph;
  graph.id = SWIFT_WAVEFORM;
  graph.constant = "SWIFT_WAVEFORM";
  graph.kind = CtrlKind::Graph;
  // The graph starts dimmed, like the plot commands in the menu.
  graph.dimmed = true;
  graph.callback = "Graph_Callback";
  // Titles for a design in kHz, which matches the frequency mode the Set/Reset panel starts in. A
  // design in m/z needs another x title.
  graph.xName = "Frequency (kHz)";
  graph.yName = "Amplitude(%)";
  p.controls = {graph};
  p.menuBar = MainMenuBar();
  p.statusBar = true;
  return p;
}

// Batch starts off, so Maximum Nodes and Smooth, which serve only a batch, start dimmed;
// SwimBatch_Callback hangs on the toggle that decides this. The node counts are unsigned, from 0
// to 1024. In a batch, Nodes is the first count and Maximum Nodes the last: the start values 1 and
// 256 would give one waveform for each count between them, 256 in all.
PanelDef SwimPanel() {
  PanelDef p{SWIM, "SWIM", "Make SWIM", "", {}, {}};
  ControlDef text = Text(SWIM_TEXT, "SWIM_TEXT", "", "User defined modulation");
  // The modulation ring holds the number beside each label, not its position: "Sinusoidal" is
  // first and has the value 1. Entries can be reordered freely, but changing a number changes
  // which function an existing handler picks. Low and high start at 1 and 100 kHz, the same as in
  // the frequency notch dialog.
  p.controls = {
      Decimals(Numeric(SWIM_LOWFREQUENCY, "SWIM_LOWFREQUENCY", "Low Frequency (kHz)",
                       ValType::Double, 1.0, 0.0, 10000.0, 1.0),
               2),
      Decimals(Numeric(SWIM_HIGHFREQUENCY, "SWIM_HIGHFREQUENCY", "High Frequency (kHz)",
                       ValType::Double, 100.0, 0.0, 10000.0, 1.0),
               2),
      Toggle(SWIM_CURSOR, "SWIM_CURSOR", "Use Cursor Positions", 0),
      Decimals(Numeric(SWIM_MINAMP, "SWIM_MINAMP", "Min Amplitude (%)", ValType::Double, 0.0, 0.0,
                       100.0, 1.0),
               0),
      Decimals(Numeric(SWIM_MAXAMP, "SWIM_MAXAMP", "Max Amplitude(%)", ValType::Double, 100.0, 0.0,
                       100.0, 5.0),
               0),
      Ring(SWIM_FUNCTION, "SWIM_FUNCTION", "Modulation function", ValType::Int, 1,
           {{"Sinusoidal", 1},
            {"Absolute Sine", 2},
            {"Square", 3},
            {"Sine Square", 4},
            {"Sin(1/x)", 5}}),
      Numeric(SWIM_NODES, "SWIM_NODES", "Nodes", ValType::UInt, 1, 0, 1024, 1),
      Dimmed(
          Numeric(SWIM_NODESMAX, "SWIM_NODESMAX", "Maximum Nodes", ValType::UInt, 256, 0, 1024, 1)),
      Toggle(SWIM_BATCH, "SWIM_BATCH", "Batch Process", 0, "SwimBatch_Callback"),
      Dimmed(Toggle(SWIM_SMOOTH, "SWIM_SMOOTH", "Smooth", 0)),
      Button(SWIM_OK, "SWIM_OK", "OK", "MakeSWIM_Callback"),
      Button(SWIM_CANCEL, "SWIM_CANCEL", "CANCEL", "SwimCancel_Callback"),
      text,
  };
  return p;
}

// Shows twelve lines of text, then a picture and a decoration. Each line is a control of its own,
// so the text, its id and its constant have to stay in step by index.
PanelDef TitlePanel() {
  PanelDef p{TITLE, "TITLE", "", "", {}, {}};
  // The size is fixed at 12, as in the names array and the loop. A thirteenth line would not
  // compile, but one line too few would leave a null pointer in the last place, which the loop
  // would pass on to Text. Change all three together.
  static const char* const lines[12] = {
      "Swift Waveform Generator",
      "Excitation waveforms for FT-ICR mass spectrometry",
      "by the SWIFT method (Stored Waveform Inverse Fourier Transform)",
      kVersionLine,
      "",
      "Design a magnitude spectrum in kHz or m/z:",
      "notches, smoothing, SWIM modulation, Hadamard encoding.",
      "Writes .swf files for National Instruments and Tektronix generators,",
      "batch notch series, SWIM sets and Hadamard sets.",
      "",
      "Free software under the GNU GPL, version 3 or later.",
      "Made by its developers and contributors.",
  };
  // Ids are computed from TITLE_TEXT_FIRST, so the ids of these texts must be consecutive and in
  // this order. The suffix in the name is one more than the index: for i = 3 the id is
  // TITLE_TEXT_FIRST + 3, the name TITLE_TEXTMSG_4 and the text kVersionLine.
  for (int i = 0; i < 12; ++i) {
    static const char* const names[12] = {
        "TITLE_TEXTMSG",   "TITLE_TEXTMSG_2",  "TITLE_TEXTMSG_3",  "TITLE_TEXTMSG_4",
        "TITLE_TEXTMSG_5", "TITLE_TEXTMSG_6",  "TITLE_TEXTMSG_7",  "TITLE_TEXTMSG_8",
        "TITLE_TEXTMSG_9", "TITLE_TEXTMSG_10", "TITLE_TEXTMSG_11", "TITLE_TEXTMSG_12"};
    p.controls.push_back(Text(TITLE_TEXT_FIRST + i, names[i], "", lines[i]));
  }
  // Picture and decoration have only an id, a constant and a kind. They are added after the loop
  // and so stand behind the text lines in the control list.
  ControlDef picture;
  picture.id = TITLE_PICTURE;
  picture.constant = "TITLE_PICTURE";
  picture.kind = CtrlKind::Picture;
  ControlDef decoration;
  decoration.id = TITLE_DECORATION;
  decoration.constant = "TITLE_DECORATION";
  decoration.kind = CtrlKind::Decoration;
  p.controls.push_back(picture);
  p.controls.push_back(decoration);
  return p;
}

// The list is an indicator: it shows the operations but is not the way to choose one. Undo and
// Redo move one operation at a time, and they share History_Callback with Close, so the handler
// goes by the button's id.
PanelDef HistoryPanel() {
  PanelDef p{HISTORY, "HISTORY", "Design History", "", {}, {}};
  p.controls = {
      Indicator(ListBox(HISTORY_LIST, "HISTORY_LIST", "Operations since the last Set/Reset")),
      Button(HISTORY_UNDO, "HISTORY_UNDO", "Undo", "History_Callback"),
      Button(HISTORY_REDO, "HISTORY_REDO", "Redo", "History_Callback"),
      Button(HISTORY_CLOSE, "HISTORY_CLOSE", "Close", "History_Callback"),
  };
  return p;
}

// What each control and command does, for tooltips; the view adds a number
// field's range and step. Mnemonics are unique within their menu.
struct Help {
  // The text of a control's or menu item's constant; it must match the definition letter for
  // letter, including case.
  const char* constant;
  // For menus themselves this is left blank, and the entry serves only to give the mnemonic.
  const char* text;
  // Used for menu items only. It is a letter of the item's label in the same case, such as 'x' in
  // "Exit" or 'j' in "Ejection Map"; 0 means none.
  char mnemonic = 0;
};

// Entries may stand in any order, since AddHelp searches by constant; the grouping by panel is for
// the reader. An entry that matches nothing is passed over without an error, so renaming a
// constant in a builder without renaming it here quietly loses the help. Captions and separators
// have no entry. The two notch dialogs need separate entries although they share a builder,
// because their constants differ.
const Help kHelp[] = {
    // Main window and menus
    {"SWIFT_WAVEFORM",
     "The designed spectrum (red) and the spectrum of the actual output (blue). Drag the two "
     "cursors; the arrow keys move the last one taken by a point (Shift: a tenth of the view). "
     "The wheel zooms about the pointer, a drag of the right button zooms to its band, the middle "
     "button or Shift+wheel pans; Zoom Last goes back."},
    {"MENU_FILE", "", 'F'},
    {"MENU_FILE_OPENDESIGN",
     "Read a .design file (or the one beside a .swf) and make its design again, to continue or "
     "change it.",
     'O'},
    {"MENU_FILE_OPENWAVEFORM",
     "Read a .swf file as the waveform in force, for its excitation profile and ejection map.",
     'W'},
    {"MENU_FILE_SAVESW", "Write the synthesized waveform as a .swf file for the generator.", 'S'},
    {"MENU_FILE_LVORNA", "Convert a stored acquisition (.dat) into a .swf file for a generator.",
     'L'},
    {"MENU_FILE_EXIT", "End the program.", 'x'},
    {"MENU_GRAPH", "", 'E'},
    {"MENU_GRAPH_CP",
     "Put a picture of the graph on the clipboard (Ctrl+C while the graph has the focus).", 'C'},
    {"MENU_GRAPH_EXPORTPLOT",
     "Write a picture of the graph as PNG, SVG or PDF, at its size on the screen or another.", 'E'},
    {"MENU_GRAPH_EXPORTDATA",
     "Write every point of the graph's curves as CSV, with their units in the first line.", 'a'},
    {"MENU_GRAPH_PROFILE",
     "Show what the generator will excite: the spectrum of the coded waveform beside the design.",
     'P'},
    {"MENU_GRAPH_EJECT",
     "Show which m/z the waveform ejects and which it keeps, for an instrument you describe.", 'j'},
    {"MENU_GRAPH_UNDO", "Take back the last design operation.", 'U'},
    {"MENU_GRAPH_REDO", "Do again the operation last taken back.", 'R'},
    {"MENU_GRAPH_HISTORY", "List the design operations since the last Set/Reset.", 'H'},
    {"MENU_GRAPH_COPYDESIGN", "Copy the design as a swiftgen command line.", 'D'},
    {"MENU_GRAPH_DESIGNFILES", "Write a .design file beside every waveform file saved.", 'W'},
    {"MENU_SPEC", "", 'S'},
    {"MENU_SPEC_NOTCHMZ", "Set an m/z range of the spectrum to one amplitude.", 'N'},
    {"MENU_SPEC_NOTCHFREQ", "Set a frequency range of the spectrum to one amplitude.", 'f'},
    {"MENU_SPEC_NOTCHES", "Read notches from a text file, one frequency range a line.", 'I'},
    {"MENU_SPEC_SWIM", "Modulate a range of the spectrum with a periodic pattern.", 'W'},
    {"MENU_SPEC_HADAMARD", "Encode windows around listed frequencies by a Hadamard matrix.", 'H'},
    {"MENU_SPEC_SMOOTH", "Soften the spectrum's edges with a centred moving average.", 'o'},
    {"MENU_SPEC_PROCESS", "Synthesize the waveform from the designed spectrum.", 'P'},
    {"MENU_SPEC_SETRESET",
     "Choose the generator, data points, bandwidth and mode, and clear the spectrum.", 'R'},
    {"MENU_SPEC_BATCH", "Write a series of notched waveforms stepped across an m/z range.", 'B'},
    {"MENU_SPEC_CALIB", "Set the mass calibration that ties the band to m/z.", 'C'},
    {"MENU_SPEC_ZIN", "Show the range between the two cursors.", 'Z'},
    {"MENU_SPEC_ZLAST", "Go back to the view before the last zoom.", 'L'},
    {"MENU_SPEC_ZFULL", "Show the whole band.", 'u'},
    {"MENU_HELP", "", 'H'},
    {"MENU_HELP_ABOUT", "The program's name, version, purpose and licence.", 'A'},
    // Design History
    {"HISTORY_LIST", "The design operations since the last Set/Reset, oldest first."},
    {"HISTORY_UNDO", "Take back the last operation."},
    {"HISTORY_REDO", "Do again the operation last taken back."},
    {"HISTORY_CLOSE", "Close the list."},
    // Select AWG
    {"AWG_TEKARB", "Convert for the Tektronix generator (unsigned 12-bit codes)."},
    {"AWG_NIARB", "Convert for the National Instruments generator (signed 16-bit codes)."},
    {"AWG_DONE", "Choose the .dat file to convert, then the .swf file to write."},
    // Batch Create SWIFT Files
    {"BATCH_DATAPNI", "Data points of every waveform of the series."},
    {"BATCH_BANDWIDTHNI", "Bandwidth of every waveform of the series."},
    {"BATCH_DATAPTEK", "Data points of every waveform of the series."},
    {"BATCH_BANDWIDTHTEK", "Bandwidth of every waveform of the series."},
    {"BATCH_SWEEP", "Whether each waveform sweeps from high to low frequency or the reverse."},
    {"BATCH_USEMZ", "The series is designed in m/z."},
    {"BATCH_USEFREQ", "The series is designed in m/z, never in frequency."},
    {"BATCH_NIARB", "The series is written for the National Instruments generator."},
    {"BATCH_TEKARB", "The series is written for the National Instruments generator only."},
    {"BATCH_EJECT", "Width of the ejection window around each notch."},
    {"BATCH_WIDTH", "Width of the notch kept in every waveform."},
    {"BATCH_STEP", "How far the notch moves from one waveform to the next."},
    {"BATCH_FINALMZ", "Where the last notch of the series lies."},
    {"BATCH_INITMZ", "Where the first notch of the series lies."},
    {"BATCH_DIRECTORY", "The directory the series is written to; choose it with Load Directory."},
    {"BATCH_CANCEL", "Close the panel; while a series is written, stop it after the current file."},
    {"BATCH_OK", "Write the series into the chosen directory."},
    {"BATCH_LOAD", "Choose the directory the series is written to."},
    {"BATCH_SMOOTHVAL", "Window of the smoothing applied to every waveform; use an odd number."},
    {"BATCH_SMOOTH", "Smooth every waveform's spectrum before synthesis."},
    {"BATCH_PROGRESS", "Files written so far."},
    {"BATCH_CANCEL2", "Whether the series was stopped."},
    // Calibration
    {"CALIB_ACOEF", "A of the calibration m/z = A/f + B/f², f in Hz."},
    {"CALIB_BCOEF", "B of the calibration m/z = A/f + B/f², f in Hz."},
    {"CALIB_TRAPV", "The trap voltage; it enters the m/z limits of the band."},
    {"CALIB_INIREAD", "Read A, B and the trap voltage from the acquisition system's vorna.ini."},
    {"CALIB_OK", "Take the calibration and show the band in m/z."},
    {"CALIB_CANCEL", "Close the dialog; what was typed stays in its fields."},
    {"CALIB_", "The magnetic field strength that the A coefficient stands for."},
    {"CALIB_HMASS", "The highest m/z the band is shown to."},
    {"CALIB_BATCH", "Whether OK goes on to the batch series."},
    // Hadamard Transformation
    {"HADAMARD_FREQLIST", "The frequencies encoded, in increasing order."},
    {"HADAMARD_FREQVAL", "A frequency to add to the list."},
    {"HADAMARD_ADDTOLIST", "Add the new frequency to the list."},
    {"HADAMARD_DELFREQLIST", "Remove the chosen frequency from the list."},
    {"HADAMARD_READFREQLIST", "Add the peaks of a peak list (.pks) to the list."},
    {"HADAMARD_HADAM_N", "The row of the Hadamard matrix for a single spectrum."},
    {"HADAMARD_BATCH", "Write one waveform for every row of the Hadamard matrix."},
    {"HADAMARD_WIDTH", "Width of the window around each listed frequency."},
    {"HADAMARD_DO", "Encode the spectrum, or write the whole set in batch processing."},
    {"HADAMARD_CANCEL", "Close the dialog; the list stays."},
    // Load Notches from File
    {"NOTCHES_CANCEL", "Close the dialog."},
    {"NOTCHES_NUMERIC", "How many notches of the last file were applied."},
    {"NOTCHES_FILELOAD", "Choose a text file of notches, one \"low high amplitude\" line each."},
    // Make Notch
    {"NOTCHFREQ_CURSOR", "Take the range from the graph's two cursors instead of the fields."},
    {"NOTCHFREQ_CANCEL", "Close the dialog; the spectrum is not changed."},
    {"NOTCHFREQ_OK", "Set the range of the spectrum to the amplitude."},
    {"NOTCHFREQ_AMP", "The amplitude the range is set to."},
    {"NOTCHFREQ_LOWFREQUENCY", "Low end of the range."},
    {"NOTCHFREQ_HIGHFREQUENCY", "High end of the range."},
    {"NOTCHMZ_CURSOR", "Take the range from the graph's two cursors instead of the fields."},
    {"NOTCHMZ_CANCEL", "Close the dialog; the spectrum is not changed."},
    {"NOTCHMZ_OK", "Set the range of the spectrum to the amplitude."},
    {"NOTCHMZ_AMP", "The amplitude the range is set to."},
    {"NOTCHMZ_LOWMZ", "Low end of the range."},
    {"NOTCHMZ_HIGHMZ", "High end of the range."},
    // Process Swift
    {"PROCESS_FLATTOP",
     "Clip the waveform at a percentage of its peak, then bring it to full scale."},
    {"PROCESS_DISPLAYOUT", "Show the spectrum of the actual output on the graph."},
    {"PROCESS_CANCEL", "Close the dialog; nothing is synthesized."},
    {"PROCESS_OK", "Synthesize the waveform."},
    {"PROCESS_DISPLAYSWIFT", "Show the waveform itself in a graph."},
    {"PROCESS_DIRECTION", "Whether the waveform sweeps from high to low frequency or the reverse."},
    {"PROCESS_PERCENT",
     "Where the flat top clips, in percent of the peak; used with Flat Top only."},
    // Smooth Spectrum
    {"SMOOTH_WSIZE", "Number of bins averaged around each bin; use an odd number."},
    {"SMOOTH_CANCEL", "Close the dialog; the spectrum is not changed."},
    {"SMOOTH_OK", "Smooth the spectrum."},
    // Set/Reset
    {"SRESET_DATAPNI", "Number of waveform samples; *** needs NI PXIe 5442 hardware."},
    {"SRESET_BANDWIDTHNI", "The band the spectrum covers, from 0."},
    {"SRESET_DATAPTEK", "Number of waveform samples."},
    {"SRESET_BANDWIDTHTEK",
     "The band the spectrum covers: 12500 kHz divided by a whole number, the 25 MHz clock's "
     "divider; a typed value moves to the next bandwidth the clock can play."},
    {"SRESET_CANCEL", "Close the dialog; the design is not changed."},
    {"SRESET_OK", "Clear the spectrum for the chosen generator, points and bandwidth."},
    {"SRESET_USEMZ", "Design in m/z through the mass calibration."},
    {"SRESET_USEFREQ", "Design in kHz."},
    {"SRESET_NIARB", "The National Instruments generator: 1K to 64M points, 1 to 50 MHz."},
    {"SRESET_TEKARB", "The Tektronix generator: 1K to 1M points, bandwidth from a 25 MHz clock."},
    // Make SWIM
    {"SWIM_LOWFREQUENCY", "Low end of the modulated range."},
    {"SWIM_HIGHFREQUENCY", "High end of the modulated range."},
    {"SWIM_CURSOR", "Take the range from the graph's two cursors instead of the fields."},
    {"SWIM_MINAMP", "The amplitude at the pattern's nodes."},
    {"SWIM_MAXAMP", "The amplitude at the pattern's peaks."},
    {"SWIM_FUNCTION", "The shape of the modulation."},
    {"SWIM_NODES", "Number of nodes across the range; the first of a batch."},
    {"SWIM_NODESMAX", "The last node count of a batch."},
    {"SWIM_BATCH", "Write one waveform for every node count from Nodes to Maximum Nodes."},
    {"SWIM_SMOOTH", "Smooth every waveform of a batch."},
    {"SWIM_OK", "Modulate the spectrum, or write the whole set in batch processing."},
    {"SWIM_CANCEL", "Close the dialog; the spectrum is not changed."},
};

// Changes the definitions in place, so it must run after all panels are built and before they are
// handed out. Each help entry is compared with every control and menu item; that is slow in
// principle, but the tables are small and it happens once.
void AddHelp(std::vector<PanelDef>& panels) {
  for (const Help& h : kHelp) {
    // The search does not stop at a match. Constants begin with their panel's name, which keeps an
    // entry from reaching a second panel; if two entries had the same constant, the later one
    // would win.
    for (PanelDef& p : panels) {
      // Compared as strings, because comparing two const char* would compare addresses, and equal
      // literals need not share one.
      for (ControlDef& c : p.controls)
        if (std::string(c.constant) == h.constant) c.help = h.text;
      for (MenuItemDef& m : p.menuBar) {
        if (std::string(m.constant) != h.constant) continue;
        m.help = h.text;
        // Controls get no mnemonic: one given in a control's entry would have no effect.
        m.mnemonic = h.mnemonic;
      }
    }
  }
}

// NotchPanel is called twice, with names in the order it expects and with the range and unit of
// each dialog. A new panel has to be added to this list, or it is neither registered nor given
// help.
std::vector<PanelDef> BuildPanels() {
  std::vector<PanelDef> panels = {
      AwgPanel(),
      BatchPanel(),
      CalibPanel(),
      HadamardPanel(),
      NotchesPanel(),
      NotchPanel(NOTCHFREQ, "NOTCHFREQ", "Make Notch - Frequency",
                 {"NOTCHFREQ_CURSOR", "NOTCHFREQ_CANCEL", "NOTCHFREQ_OK", "NOTCHFREQ_AMP",
                  "NOTCHFREQ_LOWFREQUENCY", "NOTCHFREQ_HIGHFREQUENCY", "NOTCHFREQ_TEXT"},
                 "Low Frequency (kHz)", "High Frequency (kHz)", 1.0, 100.0, 10000.0,
                 "MakeNotchFreq_Callback"),
      NotchPanel(NOTCHMZ, "NOTCHMZ", "Make Notch - m/z",
                 {"NOTCHMZ_CURSOR", "NOTCHMZ_CANCEL", "NOTCHMZ_OK", "NOTCHMZ_AMP", "NOTCHMZ_LOWMZ",
                  "NOTCHMZ_HIGHMZ", "NOTCHMZ_TEXT"},
                 "Low Mass (m/z)", "High Mass (m/z)", 100.0, 1500.0, 200000.0,
                 "MakeNotchMz_Callback"),
      ProcessPanel(),
      SmoothPanel(),
      SetResetPanel(),
      SwiftPanel(),
      SwimPanel(),
      TitlePanel(),
      HistoryPanel(),
  };
  // Must come after the list is complete, since AddHelp sees only the panels already in it.
  AddHelp(panels);
  return panels;
}

}  // namespace

// The static is built on the first call and lives until the program ends, so the reference and the
// addresses inside it stay good. The first call must not come from another file's static
// initialisation: the ring lists above are themselves filled at start-up and could still be empty
// then, leaving rings without entries.
const std::vector<tk::PanelDef>& VeldranPanels() {
  static const std::vector<tk::PanelDef> panels = BuildPanels();
  return panels;
}

// Passes the address of the shared vector, which is why VeldranPanels must return a reference to a
// static and not a copy. It has to be called before a panel is loaded from kPanelFile. The first
// call also builds all the definitions.
void RegisterVeldranPanelFile() { tk::RegisterPanelFile(kPanelFile, &VeldranPanels()); }
