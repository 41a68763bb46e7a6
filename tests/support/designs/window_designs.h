// A table of designs made through the window's handlers, the way an operator makes them: between
// them every design operation (typed and cursor notches in kHz and m/z, a notch list, smoothing,
// SWIM from fields and cursors, a Hadamard row, a mode switch, a calibration OK, a SWIM set and a
// Hadamard set that the design goes on from) on both generators and in both modes, each ending
// with a synthesis; and the calibration dialog kept open while its coefficients change between
// notches; notch dialogs left open across a change of mode. The design log and the `.design` file
// are tested against them. Conversions and batch notch series, which end the design, are steps
// for the tests of what they leave.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace window_designs {

// A command that would lose the design in force asks first; a step that goes on to a new design
// answers Discard, as an operator who means it does.
inline void DiscardIfAsked() {
  if (!DesignWouldBeLost()) return;
  auto* scripted = dynamic_cast<tk::ScriptedPopups*>(tk::GetPopups());
  if (scripted != nullptr && !scripted->QuestionAnswered()) scripted->AnswerChoice(1);
}

struct Step {
  std::string name;
  std::function<void(tk::ScriptedPopups&, const std::filesystem::path& dir)> run;
};

struct Design {
  std::string name;
  std::vector<Step> steps;
};

inline Workspace& W() { return gWorkspace; }
inline void Menu(int item) { tk::op::ChooseMenuItem(gWindow.menuBar, item); }
inline void SetToggle(int panel, int control, bool on) {
  int state = 0;
  tk::GetCtrlVal(panel, control, &state);
  if ((state != 0) != on) tk::op::Toggle(panel, control);
}

// bandwidth: a ring label ("10 MHz") for National Instruments, typed kHz for Tektronix.
inline Step SetUp(bool tek, const std::string& points, const std::string& bandwidth, bool mz) {
  return {"Set/Reset", [=](tk::ScriptedPopups&, const std::filesystem::path&) {
            Menu(MENU_SPEC_SETRESET);
            const int p = gWindow.setResetPanel;
            SetToggle(p, tek ? SRESET_TEKARB : SRESET_NIARB, true);
            tk::op::Choose(p, tek ? SRESET_DATAPTEK : SRESET_DATAPNI, points);
            if (tek)
              tk::op::Enter(p, SRESET_BANDWIDTHTEK, std::stod(bandwidth));
            else
              tk::op::Choose(p, SRESET_BANDWIDTHNI, bandwidth);
            SetToggle(p, mz ? SRESET_USEMZ : SRESET_USEFREQ, true);
            if (tk::IsPanelVisible(gWindow.calibPanel))
              tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);
            DiscardIfAsked();
            tk::op::Click(p, SRESET_OK);
          }};
}

// A dialog opened from its menu and left open, for a later step to use after the mode changed.
inline Step OpenDialog(int menuItem) {
  return {"dialog left open",
          [=](tk::ScriptedPopups&, const std::filesystem::path&) { Menu(menuItem); }};
}

// keptOpen: the dialog opened earlier and left open (OpenDialog), whatever its menu offers now.
inline Step Notch(bool mzDialog, double low, double high, double amplitude, bool cursors = false,
                  bool keptOpen = false) {
  return {mzDialog ? "notch m/z" : "notch kHz",
          [=](tk::ScriptedPopups&, const std::filesystem::path&) {
            if (!keptOpen) Menu(mzDialog ? MENU_SPEC_NOTCHMZ : MENU_SPEC_NOTCHFREQ);
            const int p = mzDialog ? gWindow.notchMzPanel : gWindow.notchFreqPanel;
            tk::op::SetValue(p, NOTCHFREQ_CURSOR, cursors ? 1 : 0);  // same ids in both dialogs
            if (!cursors) {
              tk::op::Enter(p, NOTCHFREQ_LOWFREQUENCY, low);
              tk::op::Enter(p, NOTCHFREQ_HIGHFREQUENCY, high);
            }
            tk::op::Enter(p, NOTCHFREQ_AMP, amplitude);
            tk::op::Click(p, NOTCHFREQ_OK);
          }};
}

inline Step Cursors(double x1, double x2) {
  return {"cursors", [=](tk::ScriptedPopups&, const std::filesystem::path&) {
            tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, x1);
            tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, x2);
          }};
}

inline Step NotchList(const std::string& lines, bool keptOpen = false) {
  return {"notch list", [=](tk::ScriptedPopups& popups, const std::filesystem::path& dir) {
            const std::filesystem::path file = dir / "notches.txt";
            std::ofstream(file) << lines;
            if (!keptOpen) Menu(MENU_SPEC_NOTCHES);
            popups.OpenFile(file.string());
            tk::op::Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
          }};
}

inline Step Smooth(int window) {
  return {"smooth", [=](tk::ScriptedPopups&, const std::filesystem::path&) {
            Menu(MENU_SPEC_SMOOTH);
            tk::op::Enter(gWindow.smoothPanel, SMOOTH_WSIZE, window);
            tk::op::Click(gWindow.smoothPanel, SMOOTH_OK);
          }};
}

// Cancel pressed on the progress display once the series has let events through `pass` times:
// after its first `pass` files. Nothing is pressed when no series is running by then.
inline void CancelAtPass(int pass) {
  tk::PostEvent([pass] {
    if (pass > 0)
      CancelAtPass(pass - 1);
    else if (tk::IsLongWorkActive())
      tk::op::CancelWork();
  });
}

// A single SWIM design, or (setLast > 0) the set of node counts nodes .. setLast into `dir`,
// stopped by Cancel after cancelAfter files when that is 0 or more.
inline Step Swim(double low, double high, double minAmp, double maxAmp, unsigned nodes, int shape,
                 bool cursors = false, unsigned setLast = 0, int cancelAfter = -1) {
  return {setLast ? "SWIM set" : "SWIM",
          [=](tk::ScriptedPopups& popups, const std::filesystem::path& dir) {
            Menu(MENU_SPEC_SWIM);
            const int p = gWindow.swimPanel;
            SetToggle(p, SWIM_BATCH, setLast > 0);
            tk::op::SetValue(p, SWIM_CURSOR, cursors ? 1 : 0);
            if (!cursors) {
              tk::op::Enter(p, SWIM_LOWFREQUENCY, low);
              tk::op::Enter(p, SWIM_HIGHFREQUENCY, high);
            }
            tk::op::Enter(p, SWIM_MINAMP, minAmp);
            tk::op::Enter(p, SWIM_MAXAMP, maxAmp);
            tk::op::SelectIndex(p, SWIM_FUNCTION, shape - 1);
            tk::op::Enter(p, SWIM_NODES, nodes);
            if (setLast > 0) {
              tk::op::Enter(p, SWIM_NODESMAX, setLast);
              popups.SaveFile((dir / "swim.swf").string());
            }
            if (cancelAfter >= 0) CancelAtPass(cancelAfter);
            tk::op::Click(p, SWIM_OK);
          }};
}

// One row of the list, or (row < 0) the whole set into `dir`, stopped by Cancel after
// cancelAfter files when that is 0 or more.
inline Step Hadamard(int row, double widthHz, const std::vector<double>& frequencies,
                     int cancelAfter = -1) {
  return {row < 0 ? "Hadamard set" : "Hadamard",
          [=](tk::ScriptedPopups& popups, const std::filesystem::path& dir) {
            Menu(MENU_SPEC_HADAMARD);
            const int p = gWindow.hadamardPanel;
            for (int n = 0; tk::GetNumListItems(p, HADAMARD_FREQLIST, &n), n > 0;) {
              tk::op::SelectIndex(p, HADAMARD_FREQLIST, 0);
              tk::op::Click(p, HADAMARD_DELFREQLIST);
            }
            for (double f : frequencies) {
              tk::op::Enter(p, HADAMARD_FREQVAL, f);
              tk::op::Click(p, HADAMARD_ADDTOLIST);
            }
            tk::op::Enter(p, HADAMARD_WIDTH, widthHz);
            SetToggle(p, HADAMARD_BATCH, row < 0);
            if (row >= 0) tk::op::Enter(p, HADAMARD_HADAM_N, row);
            if (row < 0) popups.SaveFile((dir / "had.swf").string());
            if (cancelAfter >= 0) CancelAtPass(cancelAfter);
            tk::op::Click(p, HADAMARD_DO);
          }};
}

inline Step SwitchMode(bool mz) {
  return {"mode switch", [=](tk::ScriptedPopups&, const std::filesystem::path&) {
            Menu(MENU_SPEC_SETRESET);
            tk::op::Toggle(gWindow.setResetPanel, mz ? SRESET_USEMZ : SRESET_USEFREQ);
            if (tk::IsPanelVisible(gWindow.calibPanel))
              tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);
            tk::op::Click(gWindow.setResetPanel, SRESET_CANCEL);
          }};
}

inline Step CalibrationOk(double a, double b, double trapVoltage, double cutoff) {
  return {"calibration", [=](tk::ScriptedPopups&, const std::filesystem::path&) {
            Menu(MENU_SPEC_CALIB);
            const int p = gWindow.calibPanel;
            tk::op::Enter(p, CALIB_ACOEF, a);
            tk::op::Enter(p, CALIB_BCOEF, b);
            tk::op::Enter(p, CALIB_TRAPV, trapVoltage);
            tk::op::Enter(p, CALIB_HMASS, cutoff);
            tk::op::Click(p, CALIB_OK);
          }};
}

// A and B typed into the calibration dialog, which stays open: the next notches read them. The
// dialog comes from its menu while that offers it, and is the one left open after a notch.
inline Step TypeCalibration(double a, double b) {
  return {"calibration typed", [=](tk::ScriptedPopups&, const std::filesystem::path&) {
            const int p = gWindow.calibPanel;
            if (!tk::IsPanelVisible(p)) Menu(MENU_SPEC_CALIB);
            tk::op::Enter(p, CALIB_ACOEF, a);
            tk::op::Enter(p, CALIB_BCOEF, b);
          }};
}

inline Step Process(bool up, bool flatTop, double percent) {
  return {"process", [=](tk::ScriptedPopups&, const std::filesystem::path&) {
            Menu(MENU_SPEC_PROCESS);
            const int p = gWindow.processPanel;
            tk::op::SelectItem(p, PROCESS_DIRECTION, up ? "Up" : "Down");
            // The percentage is offered only with the flat top on.
            tk::op::Enter(p, PROCESS_FLATTOP, flatTop ? 1 : 0);
            if (flatTop) tk::op::SetValue(p, PROCESS_PERCENT, percent);
            tk::op::Click(p, PROCESS_OK);
          }};
}

// Load VORNA dat File: a small stored acquisition converted for the generator and saved.
inline Step Convert(bool tek) {
  return {"conversion", [=](tk::ScriptedPopups& popups, const std::filesystem::path& dir) {
            const std::filesystem::path dat = dir / "scan.dat";
            std::string data = "Data Points:1024\nBandwidth:2000000\nData:\n";
            for (int i = 0; i < 1024; ++i) {
              const float v = static_cast<float>((i * 37 % 101) - 50) / 64.0f;
              data.append(reinterpret_cast<const char*>(&v), sizeof v);
            }
            std::ofstream(dat, std::ios::binary) << data;
            if (W().waveformUnsaved) popups.AnswerQuestion(true);  // discard it
            Menu(MENU_FILE_LVORNA);
            // A press records the choice: pressed until the panel holds the wanted generator.
            for (int press = 0; press < 3 && W().conversionGenerator !=
                                                 (tek ? core::Generator::kTektronix
                                                      : core::Generator::kNationalInstruments);
                 ++press)
              tk::op::Toggle(gWindow.awgPanel, tek ? AWG_TEKARB : AWG_NIARB);
            popups.OpenFile(dat.string());
            popups.SaveFile((dir / "converted.swf").string());
            tk::op::Click(gWindow.awgPanel, AWG_DONE);
          }};
}

// Batch Create SWIFT into dir/batch: the calibration dialog confirmed, the series' fields, the
// directory and OK. The panel's generator indicator cannot be switched by the operator; `tek`
// sets it as the program would. Cancel is pressed after cancelAfter files when that is 0 or more.
inline Step BatchNotch(double initMz, double finalMz, double stepMz, const std::string& points,
                       bool tek = false, int cancelAfter = -1) {
  return {"batch notch", [=](tk::ScriptedPopups& popups, const std::filesystem::path& dir) {
            Menu(MENU_SPEC_BATCH);
            tk::op::Click(gWindow.calibPanel, CALIB_OK);
            const int p = gWindow.batchPanel;
            tk::op::Enter(p, BATCH_INITMZ, initMz);
            tk::op::Enter(p, BATCH_FINALMZ, finalMz);
            tk::op::Enter(p, BATCH_STEP, stepMz);
            tk::op::Enter(p, BATCH_WIDTH, 0.5);
            tk::op::Enter(p, BATCH_EJECT, 10.0);
            if (tek) {
              tk::SetCtrlVal(p, BATCH_NIARB, 0);
              tk::SetCtrlVal(p, BATCH_TEKARB, 1);
              tk::SetCtrlVal(p, BATCH_DATAPTEK, std::stoi(points));
            } else {
              tk::op::Choose(p, BATCH_DATAPNI, points);
            }
            const std::filesystem::path batch = dir / "batch";
            std::filesystem::create_directories(batch);
            popups.ChooseDir(batch.string());
            tk::op::Click(p, BATCH_LOAD);
            if (cancelAfter >= 0) CancelAtPass(cancelAfter);
            tk::op::Click(p, BATCH_OK);
          }};
}

inline std::vector<Design> Designs() {
  return {
      {"NI, frequency mode",
       {SetUp(false, "64K", "10 MHz", false), Notch(false, 100, 300, 20),
        NotchList("400 - 500 - 0\n700 - 650 - 30\n"), Smooth(5), Swim(1000, 2000, 0, 100, 3, 1),
        Hadamard(2, 800, {500, 1500, 2500}), Cursors(3000.5, 3333.25), Notch(false, 0, 0, 0, true),
        Process(true, true, 95)}},
      {"Tektronix, m/z mode",
       {SetUp(true, "16K", "1000", true), CalibrationOk(144000000.0, -350000000.0, 1.5, 2500),
        Notch(true, 300, 400, 0), Cursors(600, 900), Notch(true, 0, 0, 50, true),
        Cursors(1500, 1000), Swim(0, 0, 10, 90, 4, 2, true), SwitchMode(false),
        Notch(false, 10, 50, 0), Smooth(3), Process(false, false, 99)}},
      {"NI, a Hadamard set, then on",
       {SetUp(false, "32K", "5 MHz", false), Notch(false, 100, 200, 0),
        Hadamard(-1, 1000, {300, 900, 1700}), Swim(2000, 3000, 20, 80, 2, 5), Smooth(7),
        Process(false, false, 99)}},
      {"Tektronix, a SWIM set in m/z, then on",
       {SetUp(true, "8K", "500", true), Swim(2000, 900, 0, 100, 1, 3, false, 3), SwitchMode(false),
        Notch(false, 20, 40, 0), Process(true, false, 99)}},
      {"NI, m/z mode, the calibration dialog kept open",
       {SetUp(false, "16K", "10 MHz", true), TypeCalibration(145000000.0, -360000000.0),
        Notch(true, 300, 400, 0), TypeCalibration(143000000.0, -340000000.0),
        Notch(true, 500, 650, 30), Process(false, false, 99)}},
      {"NI, notch dialogs left open across a Set/Reset and a switch of mode",
       {SetUp(false, "16K", "10 MHz", false), OpenDialog(MENU_SPEC_NOTCHFREQ),
        OpenDialog(MENU_SPEC_NOTCHES), SetUp(false, "16K", "10 MHz", true),
        Notch(false, 900, 600, 40, false, true), NotchList("100 - 200 - 10\n", true),
        OpenDialog(MENU_SPEC_NOTCHMZ), SwitchMode(false), Notch(true, 500, 700, 20, false, true),
        Process(true, false, 99)}},
      {"NI, a SWIM set from the cursors, then a synthesis",
       {SetUp(false, "16K", "5 MHz", false), Cursors(500, 1500), Swim(0, 0, 10, 90, 2, 4, true, 4),
        Process(true, true, 90)}},
      {"NI, a switch to m/z after the synthesis, which is no operation of the design",
       {SetUp(false, "8K", "10 MHz", false), Notch(false, 100, 900, 30), Process(true, false, 99),
        SwitchMode(true)}},
      {"NI, a SWIM set and a Hadamard set stopped by Cancel, then on",
       {SetUp(false, "16K", "10 MHz", false), Swim(1000, 3000, 0, 100, 1, 2, false, 5, 2),
        Hadamard(-1, 500, {300, 900, 1700, 2500}, 3), Smooth(3), Process(true, false, 99)}},
      {"NI, a switch to m/z, then a SWIM set and a synthesis after it",
       {SetUp(false, "8K", "10 MHz", false), SwitchMode(true),
        TypeCalibration(144000000.0, -350000000.0), Swim(800, 400, 0, 100, 1, 2, false, 2),
        SwitchMode(false), Process(false, false, 99)}},
  };
}

}  // namespace window_designs
