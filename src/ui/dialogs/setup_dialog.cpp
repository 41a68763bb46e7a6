#include "ui/dialogs/setup_dialog.h"

#include "core/big_arrays.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/calibration.h"
#include "history/design_log.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/graph.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Set/Reset";
// The frequency fields' maximum in the panel file.
constexpr double kFrequencyFieldMaximumKHz = 10000.0;

// The workspace fields a Set/Reset OK changes before its allocation, so that an OK whose
// spectrum cannot be had leaves the workspace as it found it.
struct SetUpFields {
  double coeffA, coeffB, trapVoltage, bandwidthKHz, mzLow, mzHigh;
  int numPoints;
  core::Generator generator;
};

SetUpFields Capture() {
  const Workspace& w = gWorkspace;
  return {w.coeffA, w.coeffB, w.trapVoltage, w.bandwidthKHz,
          w.mzLow,  w.mzHigh, w.numPoints,   w.generator};
}

void Restore(const SetUpFields& f) {
  Workspace& w = gWorkspace;
  w.coeffA = f.coeffA;
  w.coeffB = f.coeffB;
  w.trapVoltage = f.trapVoltage;
  w.bandwidthKHz = f.bandwidthKHz;
  w.mzLow = f.mzLow;
  w.mzHigh = f.mzHigh;
  w.numPoints = f.numPoints;
  w.generator = f.generator;
}

using design::TekBandwidthKHz;
using design::TekQuotient;

// One press of the down arrow lands 0.01 kHz below the next lower bandwidth (divider g + 1),
// which the next quantization raises to exactly that bandwidth.
double TekArrowStep(int divider) {
  return 0.01 + TekBandwidthKHz(divider) - 1.0 / ((divider + 1) * 4e-8 * 1000.0 * 2.0);
}

// A typed value with no divider (0, whose quotient is infinite, or one so small that the divider
// does not fit an int; the field's maximum 6250 kHz is divider 2) puts the last quantized bandwidth
// back; while the field still carries the step that one set it is the field's own last valid
// value. A field never quantized (a freshly loaded panel) still has its panel-file step and goes
// back to its panel-file value.
void QuantizeTekBandwidth(int raisingPanel) {
  Workspace::TekBandwidthMemory& last = gWorkspace.lastTekBandwidth;
  const int panel = gWindow.setResetPanel;
  double typed = 0.0;
  tk::GetCtrlVal(raisingPanel, SRESET_BANDWIDTHTEK, &typed);
  const double quotient = TekQuotient(typed);
  if (!design::TekBandwidthHasDivider(typed)) {
    double step = 0.0;
    tk::GetCtrlAttribute(panel, SRESET_BANDWIDTHTEK, tk::Attr::IncrValue, &step);
    const double kept = step == last.step
                            ? last.bandwidthKHz
                            : tk::GetControlDef(panel, SRESET_BANDWIDTHTEK).defaultNumber;
    tk::SetCtrlVal(panel, SRESET_BANDWIDTHTEK, kept);
    return;
  }
  const int divider = static_cast<int>(quotient);
  last = {TekBandwidthKHz(divider), TekArrowStep(divider)};
  tk::SetCtrlAttribute(panel, SRESET_BANDWIDTHTEK, tk::Attr::IncrValue, last.step);
  tk::SetCtrlVal(panel, SRESET_BANDWIDTHTEK, last.bandwidthKHz);
}

// The generator toggles choose what the panel shows; the workspace takes the generator at OK, so
// a design in progress keeps the generator it was set up for.
void ShowGenerator(int panel, core::Generator generator) {
  const bool tek = generator == core::Generator::kTektronix;
  tk::SetCtrlVal(panel, SRESET_NIARB, tek ? 0 : 1);
  tk::SetCtrlVal(panel, SRESET_TEKARB, tek ? 1 : 0);
  for (int control : {SRESET_BANDWIDTHTEK, SRESET_DATAPTEK})
    tk::SetCtrlAttribute(panel, control, tk::Attr::Visible, tek ? 1 : 0);
  for (int control : {SRESET_BANDWIDTHNI, SRESET_DATAPNI, SRESET_TEXTMSG, SRESET_TEXTMSG_2})
    tk::SetCtrlAttribute(panel, control, tk::Attr::Visible, tek ? 0 : 1);
}

}  // namespace

// The frequency fields of the design dialogs reach the whole band of the set-up: their panel-file
// maximum of 10000 kHz would cut a 25 or 50 MHz band short.
void ReachTheBand(double bandwidthKHz) {
  const double top = std::max(kFrequencyFieldMaximumKHz, bandwidthKHz);
  const struct {
    int panel, control;
  } fields[] = {{gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY},
                {gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY},
                {gWindow.swimPanel, SWIM_LOWFREQUENCY},
                {gWindow.swimPanel, SWIM_HIGHFREQUENCY}};
  for (const auto& f : fields) tk::SetCtrlAttribute(f.panel, f.control, tk::Attr::MaxValue, top);
}

namespace {

// What the design log keeps of a set-up: the choices as the OK used them.
design::SetUpOp SetUpOfWorkspace() {
  const Workspace& w = gWorkspace;
  design::SetUpOp r;
  r.generator = w.generator;
  r.samples = w.numPoints * 2;
  r.bandwidthKHz = w.bandwidthKHz;
  r.mzMode = w.mzMode != 0;
  r.coeffA = w.coeffA;
  r.coeffB = w.coeffB;
  r.trapVoltageV = w.trapVoltage;
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_HMASS, &r.cutoffMz);
  return r;
}

void ConfirmSetUp(int panel) {
  Workspace& w = gWorkspace;
  tk::SetWaitCursor(1);
  const SetUpFields before = Capture();
  // The band limits use the calibration shown in its dialog, confirmed or not.
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &w.coeffA);
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, &w.coeffB);
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_TRAPV, &w.trapVoltage);
  // The generator is the one the panel shows ticked: a batch in between may have left the
  // workspace on another.
  int tek = 0;
  tk::GetCtrlVal(panel, SRESET_TEKARB, &tek);
  w.generator = tek ? core::Generator::kTektronix : core::Generator::kNationalInstruments;
  if (w.generator == core::Generator::kTektronix) {
    tk::GetCtrlVal(panel, SRESET_BANDWIDTHTEK, &w.bandwidthKHz);
    tk::GetCtrlVal(panel, SRESET_DATAPTEK, &w.numPoints);
  } else {
    tk::GetCtrlVal(panel, SRESET_BANDWIDTHNI, &w.bandwidthKHz);
    tk::GetCtrlVal(panel, SRESET_DATAPNI, &w.numPoints);
  }
  if (SetResetSWIFT() != 0) {
    // The dialog stays up for a smaller choice.
    Restore(before);
    return;
  }
  if (w.freqMode)
    tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 0.0, w.bandwidthKHz,
                     tk::VAL_NO_CHANGE, 0.0, 0.0);
  if (w.mzMode)
    tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, w.mzLow, w.mzHigh,
                     tk::VAL_NO_CHANGE, 0.0, 0.0);
  SpreadCoincidingCursors();
  tk::SetCtrlAttribute(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::Attr::Dimmed, 0);
  ReachTheBand(w.bandwidthKHz);
  EnterPhase(core::Phase::kDesigning, PhaseStep::kDesign);
  tk::HidePanel(panel);
  StartDesignLogAndShow(SetUpOfWorkspace());
  SayWorkDone(std::string(kTitle) + ": " + std::to_string(w.numPoints) + " bins over 0 to " +
              tk::NumberText(w.bandwidthKHz, tk::ValType::Double, -1) + " kHz for the " +
              core::GeneratorName(w.generator) + " generator");
}

}  // namespace

int SetResetSWIFT() {
  Workspace& w = gWorkspace;
  const int samples = w.numPoints;
  const double mzLow = w.mzLow, mzHigh = w.mzHigh;
  w.numPoints = w.numPoints / 2;
  BandLimits();
  if (w.mzMode) {
    double cutoff = 0.0;
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_HMASS, &cutoff);
    if (cutoff > 0) w.mzHigh = cutoff;
  }
  const std::size_t bins = static_cast<std::size_t>(std::max(w.numPoints, 0));
  // Arrays kept for a next operation of the last set-up's size serve no operation of a set-up
  // of another size, so they are given back first.
  core::KeepArraysForSize(bins);
  if (!ResizeSpectrumForDesign(bins, kTitle, true)) {
    w.numPoints = samples;
    w.mzLow = mzLow;
    w.mzHigh = mzHigh;
    tk::SetWaitCursor(0);
    return -1;
  }
  w.spectrumPlotShown = 0;
  w.outputPlotShown = 0;
  tk::SetWaitCursor(0);
  return 0;
}

int SetReset_Callback(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                      int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  if (control == SRESET_OK) {
    // A new set-up ends the design in force and the waveform's offer to be saved.
    if (MayDiscardDesign("Set/Reset")) ConfirmSetUp(panel);
  } else if (control == SRESET_CANCEL) {
    // What the rings and toggles changed stays in force.
    tk::HidePanel(panel);
  }
  return 0;
}

int SWIFTCallback(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                  int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  // The data-point rings and the NI bandwidth are read at OK. A pick in a ring does not touch the
  // design: until OK it is only what the panel shows, so a CANCEL leaves the design as it was and
  // no design command ever meets a count the generator cannot play.
  if (control == SRESET_BANDWIDTHTEK) QuantizeTekBandwidth(panel);
  return 0;
}

int Arbcallback(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  if (control != SRESET_TEKARB && control != SRESET_NIARB) return 0;
  int on = 0;
  tk::GetCtrlVal(panel, control, &on);
  const bool tek = control == SRESET_TEKARB ? on != 0 : on == 0;
  ShowGenerator(panel, tek ? core::Generator::kTektronix : core::Generator::kNationalInstruments);
  return 0;
}

void SetPanelforTEK(int panel) { ShowGenerator(panel, core::Generator::kTektronix); }

void SetPanelforNI(int panel) { ShowGenerator(panel, core::Generator::kNationalInstruments); }

void ShowWorkspaceAfterSeries() {
  Workspace& w = gWorkspace;
  // Set/Reset offers again what the workspace holds: a batch may have changed all three.
  const int panel = gWindow.setResetPanel;
  const bool tek = w.generator == core::Generator::kTektronix;
  ShowGenerator(panel, w.generator);
  tk::SetCtrlVal(panel, tek ? SRESET_DATAPTEK : SRESET_DATAPNI,
                 static_cast<int>(2 * w.spectrum.size()));
  tk::SetCtrlVal(panel, tek ? SRESET_BANDWIDTHTEK : SRESET_BANDWIDTHNI, w.bandwidthKHz);
  // The series swapped the arrays under the plots: every plot goes, the spectrum is drawn anew
  // over the whole band of the mode in force.
  tk::DeleteGraphPlot(gWindow.swiftPanel, SWIFT_WAVEFORM, -1, tk::VAL_DELAYED_DRAW);
  w.spectrumPlotShown = 0;
  w.outputPlotShown = 0;
  if (w.mzMode)
    tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, w.mzLow, w.mzHigh,
                     tk::VAL_NO_CHANGE, 0.0, 0.0);
  else
    tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 0.0, w.bandwidthKHz,
                     tk::VAL_NO_CHANGE, 0.0, 0.0);
  ReachTheBand(w.bandwidthKHz);
  // The cursor fields hold the range the set was made over, as its last member's operation
  // records it; drawing the spectrum reads the graph's cursors into them.
  const double cursor1 = w.cursor1X, cursor2 = w.cursor2X;
  ResetMainPanel(gWindow.swiftPanel, 0);
  w.cursor1X = cursor1;
  w.cursor2X = cursor2;
  tk::RefreshGraph(gWindow.swiftPanel, SWIFT_WAVEFORM);
}

void RegisterSetupHandlers() {
  tk::RegisterCallback("SetReset_Callback", &SetReset_Callback);
  tk::RegisterCallback("SWIFTCallback", &SWIFTCallback);
  tk::RegisterCallback("Arbcallback", &Arbcallback);
}
