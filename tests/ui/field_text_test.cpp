// What the operator types into a number field and what the field makes of it,
// read against the program's own fields.
#include "ui/toolkit/field_text.h"
#include "ui/window_handles.h"

#include <cmath>

#include "app_fixture.h"

namespace {

using FieldTextTest = AppTest;

TEST_F(FieldTextTest, TypedTextGivesItsValueOrARefusalNamingWhy) {
  struct Case {
    int WindowHandles::*panel;
    int control;
    const char* typed;
    bool accepted;
    double value;         // when accepted
    const char* problem;  // when refused: the start of the reason
  };
  const Case cases[] = {
      // 0 … 10000 kHz
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "20000", false, 0,
       "High Frequency 20000 kHz is outside 0 … 10000 kHz."},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "1e3", true, 1000, ""},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "2.5E-2", true, 0.025, ""},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, " +250 ", true, 250, ""},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, ".5", true, 0.5, ""},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "12,5", false, 0,
       "\"12,5\" is not a number: decimals are written with a point"},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "1,000", false, 0,
       "\"1,000\" is not"},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "-5", false, 0,
       "High Frequency -5 kHz is outside 0 … 10000 kHz."},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "12abc", false, 0,
       "\"12abc\" is not"},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "1e", false, 0, "\"1e\" is not"},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "nan", false, 0, "\"nan\" is not"},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "inf", false, 0, "\"inf\" is not"},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "1e999", false, 0,
       "\"1e999\" is too"},
      {&WindowHandles::notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, "", false, 0,
       "High Frequency needs a number (0 … 10000 kHz)."},
      // whole numbers 3 … 1001; an even window is the smoothing's to refuse
      {&WindowHandles::smoothPanel, SMOOTH_WSIZE, "1e2", true, 100, ""},
      {&WindowHandles::smoothPanel, SMOOTH_WSIZE, "4", true, 4, ""},
      {&WindowHandles::smoothPanel, SMOOTH_WSIZE, "2.5", false, 0,
       "Window Size takes whole numbers (3 … 1001 bins); 2.5 is not one."},
      {&WindowHandles::smoothPanel, SMOOTH_WSIZE, "1002", false, 0,
       "Window Size 1002 bins is outside 3 … 1001 bins."},
      {&WindowHandles::swimPanel, SWIM_NODES, "-5", false, 0, "Nodes -5 is outside 0 … 1024."},
      // the decimals a field shows never round what was typed, nor its range check
      {&WindowHandles::swimPanel, SWIM_LOWFREQUENCY, "1.234", true, 1.234, ""},
      {&WindowHandles::swimPanel, SWIM_LOWFREQUENCY, "100.126", true, 100.126, ""},
      {&WindowHandles::swimPanel, SWIM_LOWFREQUENCY, "10000.004", false, 0,
       "Low Frequency 10000.004 kHz is outside"},
      {&WindowHandles::swimPanel, SWIM_MINAMP, "12.5", true, 12.5, ""},
      {&WindowHandles::swimPanel, SWIM_MAXAMP, "87.4", true, 87.4, ""},
      {&WindowHandles::swimPanel, SWIM_MAXAMP, "100.4", false, 0,
       "Max Amplitude 100.4 % is outside"},
      {&WindowHandles::hadamardPanel, HADAMARD_WIDTH, "500.125", true, 500.125, ""},
      // single precision: the nearest float, not the nearest double
      {&WindowHandles::processPanel, PROCESS_PERCENT, "99.9", true, static_cast<float>(99.9), ""},
      {&WindowHandles::hadamardPanel, HADAMARD_FREQVAL, "1000.001", true,
       static_cast<float>(1000.001), ""},
      {&WindowHandles::hadamardPanel, HADAMARD_FREQVAL, "1041.66667", true,
       static_cast<float>(1041.66667), ""},
      // one end only
      {&WindowHandles::calibPanel, CALIB_HMASS, "-2", false, 0,
       "High Mass Cutoff -2 m/z is below the minimum -1 m/z."},
      {&WindowHandles::calibPanel, CALIB_HMASS, "1e6", true, 1e6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const tk::FieldReading r = tk::ReadFieldText(gWindow.*c.panel, c.control, c.typed);
    EXPECT_EQ(r.accepted, c.accepted) << r.problem;
    if (c.accepted)
      EXPECT_EQ(r.value, c.value);
    else
      EXPECT_EQ(r.problem.substr(0, std::string(c.problem).size()), c.problem);
  }
}

// Whatever the value, the field's text reads back as exactly that value: a
// person who leaves a field as it is, or types what it shows, changes nothing.
TEST_F(FieldTextTest, ShownTextReadsBackAsTheValue) {
  const int calib = gWindow.calibPanel;
  for (double v : {1.0 / 3.0, 0.1, 1e-7, 123456789.123, std::ldexp(1.0, -30), -354277414.101084,
                   6.02e23, 9.396623012345678}) {
    tk::SetCtrlVal(calib, CALIB_TRAPV, v);
    const std::string shown = tk::FieldText(calib, CALIB_TRAPV);
    tk::SetCtrlVal(calib, CALIB_TRAPV, 0.0);
    const tk::FieldReading r = tk::ReadFieldText(calib, CALIB_TRAPV, shown);
    ASSERT_TRUE(r.accepted) << shown;
    EXPECT_EQ(r.value, v) << shown;
  }
  // Plain decimals for ordinary sizes, never an exponent there.
  tk::SetCtrlVal(calib, CALIB_HMASS, 200000.0);
  EXPECT_EQ(tk::FieldText(calib, CALIB_HMASS), "200000");
  EXPECT_EQ(tk::FieldText(calib, CALIB_ACOEF), "144294492.759753");

  // A Tektronix bandwidth shows three decimals; its shown text is its own value, not
  // the nearby 657.895 that would land on another divider.
  const int setReset = gWindow.setResetPanel;
  tk::SetCtrlVal(setReset, SRESET_BANDWIDTHTEK, 12500.0 / 19.0);
  EXPECT_EQ(tk::FieldText(setReset, SRESET_BANDWIDTHTEK), "657.895");
  const tk::FieldReading same = tk::ReadFieldText(setReset, SRESET_BANDWIDTHTEK, "657.895");
  EXPECT_TRUE(same.accepted);
  EXPECT_EQ(same.value, 12500.0 / 19.0);
  EXPECT_EQ(tk::ReadFieldText(setReset, SRESET_BANDWIDTHTEK, "657.8950").value, 657.895);
}

// A field shows every digit its value needs and at least the decimals it is defined to show, so
// a value given by the command line or typed reads back from the field as itself.
TEST_F(FieldTextTest, FieldShowsAtLeastItsDecimalsAndEveryDigitTheValueNeeds) {
  struct Case {
    int WindowHandles::*panel;
    int control;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {&WindowHandles::swimPanel, SWIM_LOWFREQUENCY, 1.0, "1.00"},
      {&WindowHandles::swimPanel, SWIM_LOWFREQUENCY, 100.5, "100.50"},
      {&WindowHandles::swimPanel, SWIM_LOWFREQUENCY, 100.126, "100.126"},
      {&WindowHandles::swimPanel, SWIM_HIGHFREQUENCY, 200.004, "200.004"},
      {&WindowHandles::swimPanel, SWIM_MINAMP, 12.5, "12.5"},
      {&WindowHandles::swimPanel, SWIM_MAXAMP, 87.0, "87"},
      {&WindowHandles::hadamardPanel, HADAMARD_WIDTH, 500.0, "500.00"},
      {&WindowHandles::hadamardPanel, HADAMARD_FREQVAL, 1000.001, "1000.001"},
      {&WindowHandles::hadamardPanel, HADAMARD_FREQVAL, 0.1, "0.10"},
  };
  for (const Case& c : cases) {
    const int panel = gWindow.*c.panel;
    SCOPED_TRACE(c.shown);
    if (tk::GetControlDef(panel, c.control).type == tk::ValType::Float) {
      tk::SetCtrlVal(panel, c.control, static_cast<float>(c.value));
      float held = 0.0f;
      tk::GetCtrlVal(panel, c.control, &held);
      EXPECT_EQ(held, static_cast<float>(c.value));
    } else {
      tk::SetCtrlVal(panel, c.control, c.value);
      double held = 0.0;
      tk::GetCtrlVal(panel, c.control, &held);
      EXPECT_EQ(held, c.value);
    }
    EXPECT_EQ(tk::FieldText(panel, c.control), c.shown);
    EXPECT_EQ(tk::ShownText(panel, c.control), c.shown);
    EXPECT_TRUE(tk::ReadFieldText(panel, c.control, c.shown).accepted);
  }
}

TEST_F(FieldTextTest, TooltipRangeNamesRangeUnitAndStep) {
  EXPECT_EQ(tk::FieldRangeHelp(gWindow.notchFreqPanel, NOTCHFREQ_AMP),
            "Allowed: 0 … 100 %; arrow step 5 %.");
  EXPECT_EQ(tk::FieldRangeHelp(gWindow.smoothPanel, SMOOTH_WSIZE),
            "Allowed: 3 … 1001 bins, whole numbers; arrow step 2 bins.");
  EXPECT_EQ(tk::FieldRangeHelp(gWindow.calibPanel, CALIB_ACOEF),
            "Allowed: any number; arrow step 1 m/z·Hz.");
  EXPECT_EQ(tk::FieldName("Smooth value in bins (use odd)"), "Smooth value in bins (use odd)");
  EXPECT_EQ(tk::FieldUnit("Smooth value in bins (use odd)"), "");
  EXPECT_EQ(tk::FieldName("Amplitude(%)"), "Amplitude");
}

}  // namespace
