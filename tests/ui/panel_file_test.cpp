/*
 * Checks the panel definitions that VeldranPanels returns, field by field against tables of
 * expected values and then against rules that hold for whole groups of controls and menu items.
 * The table tests look up each row through Panel and Control, which throw when nothing matches, so
 * a removed entry fails the test instead of being passed over. The later tests walk the
 * definitions themselves, so a newly added control or command is covered without a new row. The
 * tests read plain data and open no window; the one that checks callback names first has to
 * register the handlers those names refer to.
 */
#include "ui/veldran.h"

#include "app/handlers.h"
#include "app/open_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace {

using tk::CtrlKind;
using tk::ValType;

// Finds a panel by a linear search on its resource number. The reference points into the
// collection VeldranPanels returns, so that collection has to outlive every use of the result.
const tk::PanelDef& Panel(int resource) {
  for (const tk::PanelDef& p : VeldranPanels())
    if (p.resource == resource) return p;
  // A throw is used because gtest's ASSERT macros can only return from void functions, and there
  // is no panel to return a reference to. By default gtest catches the exception and reports the
  // calling test as failed.
  throw std::runtime_error("no panel " + std::to_string(resource));
}

// An id has meaning only together with its panel, so the search is limited to the controls of one
// panel. The first match wins: with a duplicate id the later control could not be reached from
// here, which is one reason EveryControlIsConsistentWithItsKind checks that ids are unique.
const tk::ControlDef& Control(int resource, int id) {
  for (const tk::ControlDef& c : Panel(resource).controls)
    if (c.id == id) return c;
  throw std::runtime_error("no control " + std::to_string(id));
}

// Stands for an absent limit in the tables below. Rows write -kInf for no minimum and kInf for no
// maximum, and both are compared for equality with the definition.
constexpr double kInf = tk::kNoLimit;

}  // namespace

TEST(PanelFile, PanelsByResourceWithTheirTitles) {
  struct Case {
    int resource;
    const char* constant;
    const char* title;
  };
  // Each panel appears as a number and as text, because the name of the constant cannot be
  // recovered from its value. A definition that pairs the right number with another panel's name
  // therefore fails.
  const Case cases[] = {
      {AWG, "AWG", "Select AWG"},
      {BATCH, "BATCH", "Batch Create SWIFT Files"},
      {CALIB, "CALIB", "Calibration"},
      {HADAMARD, "HADAMARD", "Hadamard Transformation"},
      {NOTCHES, "NOTCHES", "Load Notches from File"},
      {NOTCHFREQ, "NOTCHFREQ", "Make Notch - Frequency"},
      {NOTCHMZ, "NOTCHMZ", "Make Notch - m/z"},
      {PROCESS, "PROCESS", "Process Swift"},
      {SMOOTH, "SMOOTH", "Smooth Spectrum"},
      {SRESET, "SRESET", "Set/Reset"},
      {SWIFT, "SWIFT", "Swift Waveform Generator"},
      {SWIM, "SWIM", "Make SWIM"},
      {TITLE, "TITLE", ""},
      {HISTORY, "HISTORY", "Design History"},
  };
  // With as many panels as rows, and each row's resource found below, a new panel cannot slip in
  // without a row of its own. ASSERT stops the test here on a mismatch, so the count is reported
  // before a lookup can throw.
  ASSERT_EQ(VeldranPanels().size(), std::size(cases));
  for (const Case& c : cases) {
    // EXPECT_STREQ compares the characters; a plain EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(Panel(c.resource).constant, c.constant) << c.resource;
    EXPECT_EQ(Panel(c.resource).title, c.title) << c.resource;
  }
}

// Pins the whole definition of each listed control. No count is compared, unlike for the panels,
// so a control without a row here is checked only by the general tests further down.
TEST(PanelFile, ControlsCarryTheirDefinitions) {
  struct Case {
    int panel, id;
    const char* constant;
    const char* label;
    CtrlKind kind;
    ValType type;
    // Rows of type None or Text hold no number and carry 0 as the default, with open limits and a
    // step of 1. An Int numeric that is open on both sides has the 32-bit integer bounds instead
    // of kInf, as BATCH_SMOOTHVAL does. The step can carry a rule too: SMOOTH_WSIZE starts at 3
    // and moves by 2 up to 1001, so stepping gives 3, 5, 7 and so on, always an odd window.
    double def, min, max, step;
    // An empty string means that the control names no handler; it is compared like any other
    // value, so adding a callback to such a control also needs a change in its row.
    const char* callback;
  };
  const Case cases[] = {
      {AWG, AWG_TEKARB, "AWG_TEKARB", "Use Tek Arb", CtrlKind::Toggle, ValType::Int, 0, 0, 1, 1,
       "AWGcallback"},
      {AWG, AWG_NIARB, "AWG_NIARB", "Use NI Arb", CtrlKind::Toggle, ValType::Int, 1, 0, 1, 1,
       "AWGcallback"},
      {AWG, AWG_DONE, "AWG_DONE", "OK", CtrlKind::Button, ValType::None, 0, -kInf, kInf, 1,
       "AWGcallback"},
      {BATCH, BATCH_DATAPNI, "BATCH_DATAPNI", "Data Points (K)", CtrlKind::Ring, ValType::Int,
       524288, -kInf, kInf, 1, ""},
      {BATCH, BATCH_BANDWIDTHNI, "BATCH_BANDWIDTHNI", "Bandwidth", CtrlKind::Ring, ValType::Double,
       50000, -kInf, kInf, 1, ""},
      {BATCH, BATCH_DATAPTEK, "BATCH_DATAPTEK", "Data Points (K)", CtrlKind::Ring, ValType::Int,
       65536, -kInf, kInf, 1, ""},
      {BATCH, BATCH_BANDWIDTHTEK, "BATCH_BANDWIDTHTEK", "Bandwidth (kHz)", CtrlKind::Numeric,
       ValType::Double, 625, 0, 6250, 19.25, ""},
      {BATCH, BATCH_SWEEP, "BATCH_SWEEP", "Sweep Direction", CtrlKind::BinarySwitch, ValType::Int,
       -1, -kInf, kInf, 1, ""},
      {BATCH, BATCH_EJECT, "BATCH_EJECT", "Eject Width (m/z)", CtrlKind::Numeric, ValType::Double,
       10, -kInf, kInf, 1, ""},
      {BATCH, BATCH_WIDTH, "BATCH_WIDTH", "Notch Width (m/z)", CtrlKind::Numeric, ValType::Double,
       0.5, -kInf, kInf, 1, ""},
      {BATCH, BATCH_STEP, "BATCH_STEP", "Step Size (m/z)", CtrlKind::Numeric, ValType::Double, 0.25,
       -kInf, kInf, 1, "BatchSeries_callback"},
      {BATCH, BATCH_FINALMZ, "BATCH_FINALMZ", "Final Notch (m/z)", CtrlKind::Numeric,
       ValType::Double, 2000, -kInf, kInf, 1, "BatchSeries_callback"},
      {BATCH, BATCH_INITMZ, "BATCH_INITMZ", "Initial Notch (m/z)", CtrlKind::Numeric,
       ValType::Double, 200, -kInf, kInf, 1, "BatchSeries_callback"},
      {BATCH, BATCH_SERIES, "BATCH_SERIES", "", CtrlKind::TextMsg, ValType::Text, 0, -kInf, kInf, 1,
       ""},
      {BATCH, BATCH_DIRECTORY, "BATCH_DIRECTORY", "File Directory", CtrlKind::String, ValType::Text,
       0, -kInf, kInf, 1, "BatchDirectory_callback"},
      {BATCH, BATCH_CANCEL, "BATCH_CANCEL", "Cancel", CtrlKind::Button, ValType::None, 0, -kInf,
       kInf, 1, "Batch_callback"},
      {BATCH, BATCH_OK, "BATCH_OK", "OK", CtrlKind::Button, ValType::None, 0, -kInf, kInf, 1,
       "Batch_callback"},
      {BATCH, BATCH_LOAD, "BATCH_LOAD", "Load Directory", CtrlKind::Button, ValType::None, 0, -kInf,
       kInf, 1, "BatchLoad_callback"},
      {BATCH, BATCH_SMOOTHVAL, "BATCH_SMOOTHVAL", "Smooth value in bins (use odd)",
       CtrlKind::Numeric, ValType::Int, 3, -2147483648.0, 2147483647.0, 1, ""},
      {BATCH, BATCH_SMOOTH, "BATCH_SMOOTH", "Smooth Data", CtrlKind::Toggle, ValType::Int, 1, 0, 1,
       1, ""},
      {BATCH, BATCH_PROGRESS, "BATCH_PROGRESS", "File Progress", CtrlKind::Slide, ValType::Int, 0,
       0, 10, 1, ""},
      {BATCH, BATCH_CANCEL2, "BATCH_CANCEL2", "Panel Cancelled", CtrlKind::Toggle, ValType::Int, 0,
       0, 1, 1, ""},
      {CALIB, CALIB_ACOEF, "CALIB_ACOEF", "A Coefficient (m/z·Hz)", CtrlKind::Numeric,
       ValType::Double, 144294492.759753, -kInf, kInf, 1, "ACoeff_Callback"},
      {CALIB, CALIB_BCOEF, "CALIB_BCOEF", "B Coefficient (m/z·Hz²)", CtrlKind::Numeric,
       ValType::Double, -354277414.101084, -kInf, kInf, 1, ""},
      {CALIB, CALIB_TRAPV, "CALIB_TRAPV", "Trap Voltage (V)", CtrlKind::Numeric, ValType::Double,
       1.0, -kInf, kInf, 1, ""},
      {CALIB, CALIB_INIREAD, "CALIB_INIREAD", "Load Vorna.ini", CtrlKind::Button, ValType::None, 0,
       -kInf, kInf, 1, "LoadIni_Callback"},
      {CALIB, CALIB_OK, "CALIB_OK", "OK", CtrlKind::Button, ValType::None, 0, -kInf, kInf, 1,
       "Calib_Callback"},
      {CALIB, CALIB_CANCEL, "CALIB_CANCEL", "CANCEL", CtrlKind::Button, ValType::None, 0, -kInf,
       kInf, 1, "Calib_Callback"},
      {CALIB, CALIB_, "CALIB_", "Field Strength (T)", CtrlKind::Numeric, ValType::Double, 0, -kInf,
       kInf, 1, ""},
      {CALIB, CALIB_HMASS, "CALIB_HMASS", "High Mass Cutoff (m/z)", CtrlKind::Numeric,
       ValType::Double, 3000, -1, kInf, 1, ""},
      {CALIB, CALIB_BATCH, "CALIB_BATCH", "Batch Switch", CtrlKind::Toggle, ValType::Int, 0, 0, 1,
       1, ""},
      {HADAMARD, HADAMARD_FREQLIST, "HADAMARD_FREQLIST", "Frequency list (kHz)", CtrlKind::ListBox,
       ValType::Float, 0, -kInf, kInf, 1, ""},
      {HADAMARD, HADAMARD_FREQVAL, "HADAMARD_FREQVAL", "New frequency (kHz)", CtrlKind::Numeric,
       ValType::Float, 0, 0, kInf, 1, ""},
      {HADAMARD, HADAMARD_HADAM_N, "HADAMARD_HADAM_N", "Select spectrum: ", CtrlKind::Numeric,
       ValType::Int, 0, 0, 15, 1, ""},
      {HADAMARD, HADAMARD_BATCH, "HADAMARD_BATCH", "Batch processing", CtrlKind::Toggle,
       ValType::Int, 1, 0, 1, 1, "HadamBatchCallback"},
      {HADAMARD, HADAMARD_WIDTH, "HADAMARD_WIDTH", "Width (Hz)", CtrlKind::Numeric, ValType::Double,
       500, 0, 10000, 1, ""},
      {HADAMARD, HADAMARD_DO, "HADAMARD_DO", "OK", CtrlKind::Button, ValType::None, 0, -kInf, kInf,
       1, "DoHadamardCallback"},
      {HADAMARD, HADAMARD_CANCEL, "HADAMARD_CANCEL", "Cancel", CtrlKind::Button, ValType::None, 0,
       -kInf, kInf, 1, "DoHadamardCallback"},
      {HADAMARD, HADAMARD_ADDTOLIST, "HADAMARD_ADDTOLIST", "Add to List", CtrlKind::Button,
       ValType::None, 0, -kInf, kInf, 1, "FreqListCallback"},
      {NOTCHES, NOTCHES_NUMERIC, "NOTCHES_NUMERIC", "Number of Notches Found", CtrlKind::Numeric,
       ValType::Int, 0, -2147483648.0, 2147483647.0, 1, ""},
      {NOTCHES, NOTCHES_FILELOAD, "NOTCHES_FILELOAD", "Load File", CtrlKind::Button, ValType::None,
       0, -kInf, kInf, 1, "FileLoadCallback"},
      {NOTCHES, NOTCHES_CANCEL, "NOTCHES_CANCEL", "CANCEL", CtrlKind::Button, ValType::None, 0,
       -kInf, kInf, 1, "FileLoadCancelCallback"},
      {NOTCHFREQ, NOTCHFREQ_AMP, "NOTCHFREQ_AMP", "Amplitude(%)", CtrlKind::Numeric,
       ValType::Double, 100, 0, 100, 5, ""},
      {NOTCHFREQ, NOTCHFREQ_LOWFREQUENCY, "NOTCHFREQ_LOWFREQUENCY", "Low Frequency (kHz)",
       CtrlKind::Numeric, ValType::Double, 1, 0, 10000, 1, ""},
      {NOTCHFREQ, NOTCHFREQ_HIGHFREQUENCY, "NOTCHFREQ_HIGHFREQUENCY", "High Frequency (kHz)",
       CtrlKind::Numeric, ValType::Double, 100, 0, 10000, 1, ""},
      {NOTCHFREQ, NOTCHFREQ_OK, "NOTCHFREQ_OK", "OK", CtrlKind::Button, ValType::None, 0, -kInf,
       kInf, 1, "MakeNotchFreq_Callback"},
      {NOTCHFREQ, NOTCHFREQ_CURSOR, "NOTCHFREQ_CURSOR", "Use Cursor Positions", CtrlKind::Toggle,
       ValType::Int, 0, 0, 1, 1, ""},
      {NOTCHMZ, NOTCHMZ_AMP, "NOTCHMZ_AMP", "Amplitude(%)", CtrlKind::Numeric, ValType::Double, 100,
       0, 100, 5, ""},
      {NOTCHMZ, NOTCHMZ_LOWMZ, "NOTCHMZ_LOWMZ", "Low Mass (m/z)", CtrlKind::Numeric,
       ValType::Double, 100, 0, 200000, 1, ""},
      {NOTCHMZ, NOTCHMZ_HIGHMZ, "NOTCHMZ_HIGHMZ", "High Mass (m/z)", CtrlKind::Numeric,
       ValType::Double, 1500, 0, 200000, 1, ""},
      {NOTCHMZ, NOTCHMZ_CANCEL, "NOTCHMZ_CANCEL", "CANCEL", CtrlKind::Button, ValType::None, 0,
       -kInf, kInf, 1, "MakeNotchMz_Callback"},
      {PROCESS, PROCESS_FLATTOP, "PROCESS_FLATTOP", "Flat Top Waveform", CtrlKind::Toggle,
       ValType::Int, 0, 0, 1, 1, "FlatTop_Callback"},
      {PROCESS, PROCESS_DISPLAYOUT, "PROCESS_DISPLAYOUT", "Display Actual Output", CtrlKind::Toggle,
       ValType::Int, 0, 0, 1, 1, ""},
      {PROCESS, PROCESS_DISPLAYSWIFT, "PROCESS_DISPLAYSWIFT", "Display Swift Waveform",
       CtrlKind::Toggle, ValType::Int, 0, 0, 1, 1, ""},
      {PROCESS, PROCESS_DIRECTION, "PROCESS_DIRECTION", "Sweep Direction", CtrlKind::BinarySwitch,
       ValType::Int, -1, -kInf, kInf, 1, ""},
      {PROCESS, PROCESS_PERCENT, "PROCESS_PERCENT", "Percent FT (%)", CtrlKind::Numeric,
       ValType::Float, 99, 1, 100, 1, ""},
      {PROCESS, PROCESS_OK, "PROCESS_OK", "OK", CtrlKind::Button, ValType::None, 0, -kInf, kInf, 1,
       "Process_Callback"},
      {SMOOTH, SMOOTH_WSIZE, "SMOOTH_WSIZE", "Window Size (bins)", CtrlKind::Numeric, ValType::Int,
       3, 3, 1001, 2, ""},
      {SMOOTH, SMOOTH_OK, "SMOOTH_OK", "OK", CtrlKind::Button, ValType::None, 0, -kInf, kInf, 1,
       "Smooth_Callback"},
      {SRESET, SRESET_DATAPNI, "SRESET_DATAPNI", "Data Points (K)", CtrlKind::Ring, ValType::Int,
       524288, -kInf, kInf, 1, "SWIFTCallback"},
      {SRESET, SRESET_BANDWIDTHNI, "SRESET_BANDWIDTHNI", "Bandwidth", CtrlKind::Ring,
       ValType::Double, 10000, -kInf, kInf, 1, "SWIFTCallback"},
      {SRESET, SRESET_DATAPTEK, "SRESET_DATAPTEK", "Data Points (K)", CtrlKind::Ring, ValType::Int,
       65536, -kInf, kInf, 1, "SWIFTCallback"},
      {SRESET, SRESET_BANDWIDTHTEK, "SRESET_BANDWIDTHTEK", "Bandwidth (kHz)", CtrlKind::Numeric,
       ValType::Double, 625, 0, 6250, 19.25, "SWIFTCallback"},
      {SRESET, SRESET_OK, "SRESET_OK", "OK", CtrlKind::Button, ValType::None, 0, -kInf, kInf, 1,
       "SetReset_Callback"},
      {SRESET, SRESET_CANCEL, "SRESET_CANCEL", "CANCEL", CtrlKind::Button, ValType::None, 0, -kInf,
       kInf, 1, "SetReset_Callback"},
      {SRESET, SRESET_USEMZ, "SRESET_USEMZ", "m/z Mode", CtrlKind::Toggle, ValType::Int, 0, 0, 1, 1,
       "Mode_callback"},
      {SRESET, SRESET_USEFREQ, "SRESET_USEFREQ", "Frequency Mode", CtrlKind::Toggle, ValType::Int,
       1, 0, 1, 1, "Mode_callback"},
      {SRESET, SRESET_NIARB, "SRESET_NIARB", "Use NI Arb", CtrlKind::Toggle, ValType::Int, 1, 0, 1,
       1, "Arbcallback"},
      {SRESET, SRESET_TEKARB, "SRESET_TEKARB", "Use Tek Arb", CtrlKind::Toggle, ValType::Int, 0, 0,
       1, 1, "Arbcallback"},
      {SWIFT, SWIFT_WAVEFORM, "SWIFT_WAVEFORM", "", CtrlKind::Graph, ValType::None, 0, -kInf, kInf,
       1, "Graph_Callback"},
      {SWIM, SWIM_LOWFREQUENCY, "SWIM_LOWFREQUENCY", "Low Frequency (kHz)", CtrlKind::Numeric,
       ValType::Double, 1, 0, 10000, 1, ""},
      {SWIM, SWIM_HIGHFREQUENCY, "SWIM_HIGHFREQUENCY", "High Frequency (kHz)", CtrlKind::Numeric,
       ValType::Double, 100, 0, 10000, 1, ""},
      {SWIM, SWIM_MINAMP, "SWIM_MINAMP", "Min Amplitude (%)", CtrlKind::Numeric, ValType::Double, 0,
       0, 100, 1, ""},
      {SWIM, SWIM_MAXAMP, "SWIM_MAXAMP", "Max Amplitude(%)", CtrlKind::Numeric, ValType::Double,
       100, 0, 100, 5, ""},
      {SWIM, SWIM_FUNCTION, "SWIM_FUNCTION", "Modulation function", CtrlKind::Ring, ValType::Int, 1,
       -kInf, kInf, 1, ""},
      {SWIM, SWIM_NODES, "SWIM_NODES", "Nodes", CtrlKind::Numeric, ValType::UInt, 1, 0, 1024, 1,
       ""},
      {SWIM, SWIM_NODESMAX, "SWIM_NODESMAX", "Maximum Nodes", CtrlKind::Numeric, ValType::UInt, 256,
       0, 1024, 1, ""},
      {SWIM, SWIM_BATCH, "SWIM_BATCH", "Batch Process", CtrlKind::Toggle, ValType::Int, 0, 0, 1, 1,
       "SwimBatch_Callback"},
      {SWIM, SWIM_SMOOTH, "SWIM_SMOOTH", "Smooth", CtrlKind::Toggle, ValType::Int, 0, 0, 1, 1, ""},
      {SWIM, SWIM_OK, "SWIM_OK", "OK", CtrlKind::Button, ValType::None, 0, -kInf, kInf, 1,
       "MakeSWIM_Callback"},
  };
  for (const Case& c : cases) {
    const tk::ControlDef& d = Control(c.panel, c.id);
    // The trace lasts until the end of this pass of the loop and adds the control's name to each
    // failure below, which would otherwise show only two differing values.
    SCOPED_TRACE(c.constant);
    EXPECT_STREQ(d.constant, c.constant);
    EXPECT_EQ(d.label, c.label);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.type, c.type);
    // Numbers are compared exactly, with no tolerance. A fraction such as 144294492.759753 has to
    // be written in the row so that it rounds to the same double as in the definition; dropping
    // its last digits would fail the test.
    EXPECT_EQ(d.defaultNumber, c.def);
    EXPECT_EQ(d.minimum, c.min);
    EXPECT_EQ(d.maximum, c.max);
    EXPECT_EQ(d.step, c.step);
    EXPECT_EQ(d.callback, c.callback);
  }
}

// Pins which controls start hidden and which start visible but dimmed; the two flags are
// independent. The states agree with the defaults in the table above: SRESET_NIARB starts at 1 and
// SRESET_TEKARB at 0, and accordingly SRESET_DATAPNI is visible while SRESET_DATAPTEK is hidden. A
// change to one of those defaults should be checked against these rows.
TEST(PanelFile, StartStates) {
  struct Case {
    int panel, id;
    bool visible, dimmed;
  };
  const Case cases[] = {
      {SRESET, SRESET_DATAPTEK, false, false}, {SRESET, SRESET_BANDWIDTHTEK, false, false},
      {SRESET, SRESET_TEXTMSG, false, false},  {SRESET, SRESET_TEXTMSG_2, false, false},
      {SRESET, SRESET_DATAPNI, true, false},   {SWIFT, SWIFT_WAVEFORM, true, true},
      {CALIB, CALIB_BATCH, false, false},      {BATCH, BATCH_OK, true, true},
      {BATCH, BATCH_PROGRESS, false, false},   {BATCH, BATCH_CANCEL2, false, false},
      {BATCH, BATCH_DATAPTEK, false, false},   {BATCH, BATCH_USEFREQ, true, true},
      {BATCH, BATCH_TEKARB, true, true},       {HADAMARD, HADAMARD_HADAM_N, true, true},
      {SWIM, SWIM_NODESMAX, true, true},       {SWIM, SWIM_SMOOTH, true, true},
      {PROCESS, PROCESS_PERCENT, true, true},
  };
  for (const Case& c : cases) {
    const tk::ControlDef& d = Control(c.panel, c.id);
    EXPECT_EQ(d.visible, c.visible) << d.constant;
    EXPECT_EQ(d.dimmed, c.dimmed) << d.constant;
  }
}

// Checks the length of each ring and a few items by position, so inserting or reordering items
// fails even when the set of values stays the same.
TEST(PanelFile, RingItemsInOrder) {
  const tk::ControlDef& ni = Control(SRESET, SRESET_DATAPNI);
  // The length is asserted before the list is indexed, since front, back and items[4] need those
  // items to exist. The count fits a list that halves at each item: 67108864 is 2^26 and 1024 is
  // 2^10, which makes 26 - 10 + 1 = 17 sizes, and the fifth, 2^22, is the one labelled 4 M.
  ASSERT_EQ(ni.items.size(), 17u);
  EXPECT_EQ(ni.items.front().label, "***64M");
  EXPECT_EQ(ni.items.front().value, 67108864);
  EXPECT_EQ(ni.items[4].label, "4 M");
  EXPECT_EQ(ni.items.back().label, "1K");
  EXPECT_EQ(ni.items.back().value, 1024);
  // Again one item per power of two fits the count: from 1048576, which is 2^20, down to 2^10
  // there are 11.
  EXPECT_EQ(Control(SRESET, SRESET_DATAPTEK).items.size(), 11u);
  EXPECT_EQ(Control(SRESET, SRESET_DATAPTEK).items.front().value, 1048576);
  const tk::ControlDef& bw = Control(SRESET, SRESET_BANDWIDTHNI);
  ASSERT_EQ(bw.items.size(), 6u);
  EXPECT_EQ(bw.items[4].label, "2.5 MHz");
  // The value is in kHz although the label is in MHz: 2.5 MHz is stored as 2500.
  EXPECT_EQ(bw.items[4].value, 2500.0);
  EXPECT_EQ(Control(BATCH, BATCH_DATAPNI).items.size(), 17u);
  const tk::ControlDef& fn = Control(SWIM, SWIM_FUNCTION);
  ASSERT_EQ(fn.items.size(), 5u);
  EXPECT_EQ(fn.items[4].label, "Sin(1/x)");
  // The item at index 4 has the value 5, so position and value are not interchangeable, and a
  // default number refers to the value.
  EXPECT_EQ(fn.items[4].value, 5);
  // Both panels have a sweep switch and must agree on its coding, with 1 for Up and -1 for the
  // other item. Their common default of -1 therefore starts each switch on the item that is not
  // Up.
  for (int panel : {PROCESS, BATCH}) {
    const tk::ControlDef& sweep =
        Control(panel, panel == PROCESS ? PROCESS_DIRECTION : BATCH_SWEEP);
    ASSERT_EQ(sweep.items.size(), 2u);
    for (const tk::RingItem& i : sweep.items)
      EXPECT_EQ(i.value, i.label == std::string("Up") ? 1 : -1);
  }
}

// Texts are compared character for character, including spaces at the end, as in the first one
// below.
TEST(PanelFile, TextsAsShown) {
  EXPECT_EQ(Control(SRESET, SRESET_TEXTMSG).defaultText, "Datapoint selections denoted with *** ");
  EXPECT_EQ(Control(SRESET, SRESET_TEXTMSG_2).defaultText, "require NI PXIe 5442 hardware");
  EXPECT_EQ(Control(SMOOTH, SMOOTH_TEXT).defaultText, "(Use ODD values )");
  EXPECT_EQ(Control(AWG, AWG_TEXTMSG).defaultText, "Please Select AWG to be Used");
  EXPECT_EQ(Control(NOTCHES, NOTCHES_TEXT).defaultText, "User Defined Notches");
  EXPECT_EQ(Control(NOTCHMZ, NOTCHMZ_TEXT).defaultText, "User Defined Notch");
  EXPECT_EQ(Control(SWIFT, SWIFT_WAVEFORM).xName, "Frequency (kHz)");
  EXPECT_EQ(Control(SWIFT, SWIFT_WAVEFORM).yName, "Amplitude(%)");
  int texts = 0;
  // The comparison yields a bool that adds 1 for each text message and 0 for other kinds of
  // control.
  for (const tk::ControlDef& c : Panel(TITLE).controls) texts += c.kind == CtrlKind::TextMsg;
  EXPECT_EQ(texts, 12);
  // The splash's version line is the project's version, as the build was told it.
  EXPECT_EQ(Control(TITLE, TITLE_TEXT_FIRST + 3).defaultText, "Version " SWIFT_PROJECT_VERSION);
}

// Pins the label, parent menu, shortcut and starting state of the commands. Six rows start
// enabled: loading a VORNA file, exit, set/reset, batch, calibration and about; the rest start
// dimmed. The parent is matched by id and not by label: Undo belongs to MENU_GRAPH, the menu whose
// label is Edit.
TEST(PanelFile, MenuBarItems) {
  struct Case {
    int id;
    const char* label;
    int menu;
    // Alternative shortcuts share one string, separated by a semicolon and a space, and their
    // order counts in this comparison.
    const char* shortcut;
    bool dimmed;
  };
  const Case cases[] = {
      {MENU_FILE_SAVESW, "Save Swift", MENU_FILE, "Ctrl+S", true},
      {MENU_FILE_LVORNA, "Load VORNA dat File", MENU_FILE, "", false},
      {MENU_FILE_EXIT, "Exit", MENU_FILE, "Ctrl+Q", false},
      {MENU_GRAPH_CP, "Copy Plot", MENU_GRAPH, "", true},
      {MENU_GRAPH_EXPORTPLOT, "Export Plot\u2026", MENU_GRAPH, "", true},
      {MENU_GRAPH_EXPORTDATA, "Export Data\u2026", MENU_GRAPH, "", true},
      {MENU_GRAPH_PROFILE, "Excitation Profile", MENU_GRAPH, "", true},
      {MENU_SPEC_NOTCHMZ, "Make Notch m/z", MENU_SPEC, "Ctrl+Shift+M", true},
      {MENU_SPEC_NOTCHFREQ, "Make Notch - frequency", MENU_SPEC, "Ctrl+M", true},
      {MENU_SPEC_NOTCHES, "Insert Notches - frequency", MENU_SPEC, "", true},
      {MENU_SPEC_SWIM, "Make SWIM", MENU_SPEC, "Ctrl+W", true},
      {MENU_SPEC_HADAMARD, "Make Hadamard", MENU_SPEC, "Ctrl+H", true},
      {MENU_SPEC_SMOOTH, "Smooth", MENU_SPEC, "Ctrl+T", true},
      {MENU_SPEC_PROCESS, "Process", MENU_SPEC, "Ctrl+P", true},
      {MENU_SPEC_SETRESET, "Set/Reset", MENU_SPEC, "Ctrl+R", false},
      {MENU_SPEC_BATCH, "Batch Create SWIFT", MENU_SPEC, "Ctrl+B", false},
      {MENU_SPEC_CALIB, "Mass Calibration", MENU_SPEC, "Ctrl+L", false},
      {MENU_GRAPH_UNDO, "Undo", MENU_GRAPH, "Ctrl+Z", true},
      {MENU_GRAPH_REDO, "Redo", MENU_GRAPH, "Ctrl+Shift+Z; Ctrl+Y", true},
      {MENU_SPEC_ZIN, "Zoom In", MENU_SPEC, "PgDown", true},
      {MENU_SPEC_ZLAST, "Zoom Last", MENU_SPEC, "PgUp", true},
      {MENU_SPEC_ZFULL, "Zoom Full", MENU_SPEC, "Home", true},
      {MENU_HELP_ABOUT, "About Swift Waveform Generator", MENU_HELP, "", false},
  };
  // Menus and their commands sit together in this one flat list. A command names its menu through
  // the menu field, and the entries that are menus themselves have isMenu set.
  const auto& items = Panel(SWIFT).menuBar;
  for (const Case& c : cases) {
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const tk::MenuItemDef& m) { return m.id == c.id; });
    // ASSERT is needed because the end iterator must not be dereferenced by the checks that
    // follow. It leaves the whole test, so later rows are not compared once an item is missing.
    ASSERT_NE(it, items.end()) << c.label;
    EXPECT_EQ(it->label, c.label);
    EXPECT_EQ(it->menu, c.menu) << c.label;
    EXPECT_EQ(it->shortcut, c.shortcut) << c.label;
    EXPECT_EQ(it->dimmed, c.dimmed) << c.label;
  }
  for (int menu : {MENU_FILE, MENU_GRAPH, MENU_SPEC, MENU_HELP}) {
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const tk::MenuItemDef& m) { return m.id == menu; });
    ASSERT_NE(it, items.end());
    EXPECT_TRUE(it->isMenu);
  }
  EXPECT_EQ(std::find_if(items.begin(), items.end(),
                         [](const tk::MenuItemDef& m) { return m.label == "Edit"; })
                ->id,
            MENU_GRAPH);
}

// What holds for every control whatever its panel: a handler named in the panel file is one the
// program registers (a name without one would leave the control dead), ids and constants are
// unique in their panel and carry its prefix, a number starts inside its range, a toggle is 0 or
// 1, and a ring or switch starts on one of its items.
TEST(PanelFile, EveryControlIsConsistentWithItsKind) {
  // Registration has to come before the first IsCallbackRegistered call, or names that are
  // perfectly valid would be reported as unknown.
  RegisterAllHandlers();
  RegisterOpenDesignHandlers();  // the window binds them beside the others
  for (const tk::PanelDef& p : VeldranPanels()) {
    SCOPED_TRACE(p.constant);
    // An empty name means no handler is wanted, so it is skipped here and likewise for menu items
    // and controls.
    if (!p.callback.empty()) {
      EXPECT_TRUE(tk::IsCallbackRegistered(p.callback)) << p.callback;
    }
    for (const tk::MenuItemDef& m : p.menuBar)
      if (!m.callback.empty()) {
        EXPECT_TRUE(tk::IsCallbackRegistered(m.callback)) << m.callback;
      }
    // Both sets are created anew for each panel, so two panels may use the same id, but one panel
    // may not use it twice.
    std::set<int> ids;
    std::set<std::string> constants;
    const std::string prefix = std::string(p.constant) + "_";
    for (const tk::ControlDef& c : p.controls) {
      SCOPED_TRACE(c.constant);
      // insert returns false in second when the value is already there, which makes a duplicate
      // fail at its second occurrence.
      EXPECT_TRUE(ids.insert(c.id).second);
      EXPECT_TRUE(constants.insert(c.constant).second);
      // With a start position of 0, rfind can match only at the very beginning and otherwise gives
      // npos. CALIB_BATCH in the CALIB panel yields 0, while BATCH_OK placed there would fail. A
      // constant equal to the bare prefix, such as CALIB_, passes.
      EXPECT_EQ(std::string(c.constant).rfind(prefix, 0), 0u);
      if (!c.callback.empty()) {
        EXPECT_TRUE(tk::IsCallbackRegistered(c.callback)) << c.callback;
      }
      switch (c.kind) {
        case CtrlKind::Numeric:
        case CtrlKind::Slide:
          // Both bounds are inclusive, so a control may start right at its limit, as SMOOTH_WSIZE
          // does with a default and minimum of 3.
          EXPECT_LE(c.minimum, c.defaultNumber);
          EXPECT_LE(c.defaultNumber, c.maximum);
          EXPECT_GT(c.step, 0.0);
          break;
        case CtrlKind::Toggle:
          EXPECT_EQ(c.minimum, 0.0);
          EXPECT_EQ(c.maximum, 1.0);
          EXPECT_TRUE(c.defaultNumber == 0.0 || c.defaultNumber == 1.0) << c.defaultNumber;
          break;
        case CtrlKind::Ring:
        case CtrlKind::BinarySwitch: {
          // A ring without items has nothing to start on, so the test stops here. Being an ASSERT,
          // it also leaves the remaining controls and panels unchecked.
          ASSERT_FALSE(c.items.empty());
          if (c.kind == CtrlKind::BinarySwitch) {
            EXPECT_EQ(c.items.size(), 2u);
          }
          // Looks for the default among the item values, not their positions, and compares
          // exactly. SRESET_BANDWIDTHNI defaults to 10000, so one of its six items has to hold
          // precisely that value.
          const bool onAnItem = std::any_of(c.items.begin(), c.items.end(), [&](const auto& i) {
            return i.value == c.defaultNumber;
          });
          EXPECT_TRUE(onAnItem) << c.defaultNumber;
          break;
        }
        // Buttons, texts, graphs and the other kinds have no rule about numbers; the checks before
        // the switch still apply to them.
        default:
          break;
      }
    }
  }
}

// Alt and a letter reach every menu and command; the letters are in the labels
// and, ignoring case, differ within a menu, so no key is ambiguous.
TEST(PanelFile, EveryMenuAndCommandHasItsOwnMnemonic) {
  // The key 0 can serve for the menu bar only as long as no menu has the id 0; otherwise that
  // menu's commands would be mixed with the menus themselves.
  std::map<int, std::set<char>> used;  // by menu; 0: the menu bar
  for (const tk::MenuItemDef& m : Panel(SWIFT).menuBar) {
    if (m.separator) continue;
    SCOPED_TRACE(m.label);
    // A separator was skipped above, so each entry that gets here needs a mnemonic. A missing one
    // ends the test before the shortcut check further down is reached.
    ASSERT_NE(m.mnemonic, 0);
    // This search respects case: the mnemonic must be stored exactly as it appears in the label,
    // and only the comparison between entries folds it to lower case.
    EXPECT_NE(m.label.find(m.mnemonic), std::string::npos);
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(m.mnemonic)));
    // Menus compete with one another on the bar, while a command competes only with the others in
    // its menu. The same letter may therefore serve in two different menus.
    EXPECT_TRUE(used[m.isMenu ? 0 : m.menu].insert(key).second) << "taken: " << m.mnemonic;
  }
  // No key is used twice, and Ctrl+C stays the copy of what is selected in a field.
  std::set<std::string> shortcuts = {"Ctrl+C"};
  for (const tk::MenuItemDef& m : Panel(SWIFT).menuBar) {
    std::string rest = m.shortcut;
    // Takes one alternative off the front on each pass. For Ctrl+Shift+Z; Ctrl+Y the separator is
    // found at 12, so the first key is Ctrl+Shift+Z and the rest starts at 14 with Ctrl+Y. The
    // next search finds no separator, takes the whole remainder as the key and empties rest, which
    // ends the loop. Items without a shortcut never enter it.
    while (!rest.empty()) {
      const std::size_t end = rest.find("; ");
      const std::string key = rest.substr(0, end);
      // Shortcuts are compared as text across all menus together, unlike mnemonics, since they
      // work without opening a menu. The same combination spelled with its modifiers in another
      // order would count as a different key.
      EXPECT_TRUE(shortcuts.insert(key).second) << key << " of " << m.label;
      rest = end == std::string::npos ? "" : rest.substr(end + 2);
    }
  }
}

// Every control the operator can reach and every command says what it does.
TEST(PanelFile, EveryControlAndCommandHasHelp) {
  for (const tk::PanelDef& p : VeldranPanels()) {
    for (const tk::ControlDef& c : p.controls) {
      // These three kinds only display something, so they need no help. Visibility plays no part:
      // a control that starts hidden, such as BATCH_PROGRESS, must have its help text as well.
      const bool shown = c.kind == CtrlKind::TextMsg || c.kind == CtrlKind::Picture ||
                         c.kind == CtrlKind::Decoration;
      if (!shown) {
        EXPECT_FALSE(c.help.empty()) << c.constant;
      }
    }
    // Menus and separators are exempt because they carry out no command; dimmed commands are still
    // checked.
    for (const tk::MenuItemDef& m : p.menuBar)
      if (!m.isMenu && !m.separator) {
        EXPECT_FALSE(m.help.empty()) << m.constant;
      }
  }
}
