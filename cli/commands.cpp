#include "commands.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <system_error>

#include "history/design_log.h"
#include "core/files.h"
#include "core/stopwatch.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "design/calibration_op.h"
#include "design/mode_switch_op.h"
#include "design/notch_freq_op.h"
#include "design/notch_list_op.h"
#include "ui/dialogs/setup_dialog.h"
#include "design/smooth_op.h"
#include "synth/batch_notch_kernels.h"
#include "session.h"
#include "ui/dialogs/hadamard_dialog.h"
#include "sets/hadamard_row_op.h"
#include "sets/swim_op.h"
#include "synth/swf_file.h"
#include "synth/swift_kernels.h"
#include "synth/waveform_file.h"
#include "ui/dialogs/smooth_dialog.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/operator.h"
#include "ui/veldran.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

bool IsTek(const Arguments& a) {
  const std::string g = a.Get("--generator").value_or("ni");
  if (g != "ni" && g != "tek") throw UsageError("--generator takes ni or tek, not \"" + g + "\"");
  return g == "tek";
}

// Says what the path is when it is no file to read ("is a directory, not a file").
// `option` names where the path came from ("--pks"); "" for a command's own input file, which
// the message's "swiftgen COMMAND:" already names.
void RequireReadable(const std::string& option, const std::string& path) {
  const core::Outcome readable = core::CheckReadable(path);
  if (!readable)
    throw OperationError((option.empty() ? "" : option + ": ") + path + ": " + readable.why());
}

// Calibration values go into the calibration dialog, where the Set/Reset OK,
// the notches and the batch take them from; Cancel keeps what was typed.
void TypeCalibration(Session& s, const Arguments& a) {
  if (auto calib = a.Get("--calib")) {
    const auto parts = SplitFields("--calib", *calib, ',', 2, 2);
    s.Enter(gWindow.calibPanel, CALIB_ACOEF, ParseDouble("--calib", parts[0]), "--calib");
    s.Enter(gWindow.calibPanel, CALIB_BCOEF, ParseDouble("--calib", parts[1]), "--calib");
  }
  if (auto v = a.Get("--trap-voltage"))
    s.Enter(gWindow.calibPanel, CALIB_TRAPV, ParseDouble("--trap-voltage", *v), "--trap-voltage");
  if (auto v = a.Get("--cutoff"))
    s.Enter(gWindow.calibPanel, CALIB_HMASS, ParseDouble("--cutoff", *v), "--cutoff");
}

bool WantsCalibration(const Arguments& a) {
  return a.Has("--calib") || a.Has("--trap-voltage") || a.Has("--cutoff");
}

// A Tektronix bandwidth in kHz. The field would put its last valid value back for one without a
// clock divider, so that is a usage error here.
double TekBandwidth(const std::string& text) {
  const double kHz = ParseDouble("--bandwidth", text);
  if (!design::TekBandwidthHasDivider(kHz))
    throw UsageError("--bandwidth: " + text +
                     " kHz is no Tektronix bandwidth: 12500 / g kHz for a whole divider g of 2 "
                     "or more, so above 0 and at most 6250 kHz");
  return kHz;
}

// Set/Reset with the generator, its data points and bandwidth, and the mode.
void SetUp(Session& s, const Arguments& a, bool allowMz) {
  if (WantsCalibration(a)) {
    s.ChooseMenu(MENU_SPEC_CALIB, "Mass Calibration is not offered");
    TypeCalibration(s, a);
    s.Click(gWindow.calibPanel, CALIB_CANCEL);
  }
  s.ChooseMenu(MENU_SPEC_SETRESET, "Set/Reset is not offered");
  const int panel = gWindow.setResetPanel;
  const bool tek = IsTek(a);
  s.SetToggle(panel, tek ? SRESET_TEKARB : SRESET_NIARB, true);
  s.Pick(panel, tek ? SRESET_DATAPTEK : SRESET_DATAPNI, a.Require("--points"), "--points");
  const std::string bandwidth = a.Require("--bandwidth");
  if (tek) {
    s.Enter(panel, SRESET_BANDWIDTHTEK, TekBandwidth(bandwidth), "--bandwidth");
  } else {
    s.Pick(panel, SRESET_BANDWIDTHNI, bandwidth, "--bandwidth");
  }
  const std::string mode = a.Get("--mode").value_or("freq");
  if (mode != "freq" && mode != "mz") throw UsageError("--mode takes freq or mz");
  if (mode == "mz") {
    if (!allowMz) throw UsageError("--mode mz is not offered here");
    s.SetToggle(panel, SRESET_USEMZ, true);  // opens the calibration dialog
    if (tk::IsPanelVisible(gWindow.calibPanel)) s.Click(gWindow.calibPanel, CALIB_CANCEL);
  }
  s.Click(panel, SRESET_OK);
}

// The two notch dialogs take the same three fields under other ids.
struct NotchDialog {
  const char* option;
  int menuItem;
  const char* notOffered;
  int WindowHandles::*panel;
  int cursor, low, high, amp, ok;
};

// A design dialog from its menu while that offers it, else the one left open (--open-dialog): a
// notch dialog opened in one mode stays open and usable across a Set/Reset or a switch of mode,
// though its menu is then dimmed.
void UseDialog(Session& s, int menuItem, int panel, const std::string& notOffered) {
  if (tk::op::IsMenuItemOffered(gWindow.menuBar, menuItem) || !tk::IsPanelVisible(panel))
    s.ChooseMenu(menuItem, notOffered);
}

// LO:HI[:AMP] typed into the fields, or cursors[:AMP] for the graph cursors as they stand.
void Notch(Session& s, const NotchDialog& d, const std::string& value) {
  const design::NotchWords words = design::ParseNotchWords(d.option, value);
  const int p = gWindow.*d.panel;
  UseDialog(s, d.menuItem, p, d.notOffered);
  s.SetToggle(p, d.cursor, words.fromCursors);
  if (!words.fromCursors) {
    s.Enter(p, d.low, words.end1, d.option);
    s.Enter(p, d.high, words.end2, d.option);
  }
  s.Enter(p, d.amp, words.amplitudePercent, d.option);
  s.Click(p, d.ok);
}

// Both graph cursors placed, as a drag on the graph places them.
void Cursors(Session& s, const std::string& value) {
  const auto f = SplitFields("--cursors", value, ':', 2, 2);
  const int panel = gWindow.swiftPanel;
  s.MoveCursor(panel, SWIFT_WAVEFORM, 1, ParseDouble("--cursors", f[0]));
  s.MoveCursor(panel, SWIFT_WAVEFORM, 2, ParseDouble("--cursors", f[1]));
}

// A,B into the calibration dialog's fields, which the next operations read; with a trap voltage
// and a cutoff as well the dialog is confirmed with OK. The dialog comes from its menu while
// that offers it; after a notch (the menu dimmed) the fields are those of the dialog the
// operator kept open.
void Calibrate(Session& s, const std::string& value) {
  const design::CalibrateWords words = design::ParseCalibrateWords(value);
  const bool confirm = words.confirmed;
  if (tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_SPEC_CALIB)) {
    s.ChooseMenu(MENU_SPEC_CALIB, "Mass Calibration is not offered");
  } else if (confirm) {
    throw UsageError("--calibrate A,B,TRAPV,CUTOFF: Mass Calibration is not offered here");
  } else if (!tk::IsPanelVisible(gWindow.calibPanel)) {
    tk::DisplayPanel(gWindow.calibPanel);
  }
  s.Enter(gWindow.calibPanel, CALIB_ACOEF, words.values.coeffA, "--calibrate");
  s.Enter(gWindow.calibPanel, CALIB_BCOEF, words.values.coeffB, "--calibrate");
  if (!confirm) return;
  s.Enter(gWindow.calibPanel, CALIB_TRAPV, words.values.trapVoltageV, "--calibrate");
  s.Enter(gWindow.calibPanel, CALIB_HMASS, words.values.cutoffMz, "--calibrate");
  s.Click(gWindow.calibPanel, CALIB_OK);
}

// The Set/Reset panel's mode switch during a design; m/z mode brings up the calibration dialog,
// which is left as Cancel leaves it.
void SwitchMode(Session& s, const std::string& value) {
  const bool mz = design::ParseModeSwitchWords(value).mzMode;
  s.ChooseMenu(MENU_SPEC_SETRESET, "Set/Reset is not offered");
  s.SetToggle(gWindow.setResetPanel, mz ? SRESET_USEMZ : SRESET_USEFREQ, true);
  if (mz && tk::IsPanelVisible(gWindow.calibPanel)) s.Click(gWindow.calibPanel, CALIB_CANCEL);
  s.Click(gWindow.setResetPanel, SRESET_CANCEL);
}

const NotchDialog kNotchFreq{"--notch-freq",
                             MENU_SPEC_NOTCHFREQ,
                             "--notch-freq is offered in frequency mode only (in m/z mode: "
                             "--open-dialog notch-freq before the set-up or the switch of mode)",
                             &WindowHandles::notchFreqPanel,
                             NOTCHFREQ_CURSOR,
                             NOTCHFREQ_LOWFREQUENCY,
                             NOTCHFREQ_HIGHFREQUENCY,
                             NOTCHFREQ_AMP,
                             NOTCHFREQ_OK};
const NotchDialog kNotchMz{"--notch-mz",
                           MENU_SPEC_NOTCHMZ,
                           "--notch-mz is offered in m/z mode only (--mode mz; in frequency "
                           "mode: --open-dialog notch-mz before the switch of mode)",
                           &WindowHandles::notchMzPanel,
                           NOTCHMZ_CURSOR,
                           NOTCHMZ_LOWMZ,
                           NOTCHMZ_HIGHMZ,
                           NOTCHMZ_AMP,
                           NOTCHMZ_OK};

void NotchFile(Session& s, const std::string& option, const std::string& path) {
  RequireReadable(option, path);
  UseDialog(s, MENU_SPEC_NOTCHES, gWindow.notchesPanel,
            option +
                " is offered in frequency mode only (in m/z mode: --open-dialog notch-file "
                "before the set-up or the switch of mode)");
  s.popups().OpenFile(path);
  s.Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
  if (tk::IsPanelVisible(gWindow.notchesPanel))
    s.Click(gWindow.notchesPanel, NOTCHES_CANCEL);  // a file of no lines leaves it up
}

// LO:HI:AMP,...: the applied lines of a notch list, loaded through the notch list dialog from a
// file of exactly these lines, so that each is applied as a line of the operator's file was.
// Every number is written as the shortest text that reads back as the same double.
void NotchList(Session& s, const std::string& value) {
  std::string text;
  for (const design::NotchListOp::Line& line : design::ParseNotchListWords(value))
    text += core::ExactNumber(line.lowKHz) + " - " + core::ExactNumber(line.highKHz) + " - " +
            core::ExactNumber(line.amplitudePercent) + "\n";
  const TemporaryDirectory temp("swiftgen-notches");
  const std::string path = (fs::path(temp.path) / "notches.txt").string();
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw OperationError("--notch-list: the temporary file " + path + " was not written");
  NotchFile(s, "--notch-list", path);
}

// A design dialog shown as the operator left it open, for the next operation to use.
void OpenDialog(const std::string& name) {
  tk::DisplayPanel(name == "notch-freq" ? gWindow.notchFreqPanel
                   : name == "notch-mz" ? gWindow.notchMzPanel
                                        : gWindow.notchesPanel);
}

// The record applied as the dialog's OK applies it, without the dialog.
void Smooth(Session& s, const std::string& value) {
  if (!DesignCommandsOffered()) throw UsageError("Smooth is not offered");
  const long long window = design::ParseSmoothWords(value);
  core::CheckInRange("--smooth", static_cast<double>(window), design::kSmoothWindowField);
  s.Conclude(PerformSmooth(design::SmoothOp{static_cast<int>(window)}));
}

// The SWIM fields shared by a single design and a set; from the cursors, the ends are the
// graph cursors as they stand.
void TypeSwim(Session& s, const std::string& option, bool cursors, double end1, double end2,
              double minAmp, double maxAmp, int shape) {
  const int p = gWindow.swimPanel;
  s.SetToggle(p, SWIM_CURSOR, cursors);
  if (!cursors) {
    s.Enter(p, SWIM_LOWFREQUENCY, end1, option);
    s.Enter(p, SWIM_HIGHFREQUENCY, end2, option);
  }
  s.Enter(p, SWIM_MINAMP, minAmp, option);
  s.Enter(p, SWIM_MAXAMP, maxAmp, option);
  s.Pick(p, SWIM_FUNCTION, std::to_string(shape), option);
}

void Swim(Session& s, const std::string& value) {
  const sets::SwimWords words = sets::ParseSwimWords(value);
  s.ChooseMenu(MENU_SPEC_SWIM, "Make SWIM is not offered");
  const int p = gWindow.swimPanel;
  s.SetToggle(p, SWIM_BATCH, false);
  TypeSwim(s, "--swim", words.fromCursors, words.end1, words.end2, words.minAmplitudePercent,
           words.maxAmplitudePercent, words.shape);
  s.Enter(p, SWIM_NODES, static_cast<double>(words.nodes), "--swim");
  s.Click(p, SWIM_OK);
}

// Frequencies into the Hadamard list, typed or from a peak list.
void FillHadamardList(Session& s, const Arguments& a) {
  const int p = gWindow.hadamardPanel;
  if (auto freqs = a.Get("--freqs")) {
    for (double f : sets::ParseFrequencyListWords("--freqs", *freqs)) {
      s.Enter(p, HADAMARD_FREQVAL, f, "--freqs");
      s.Click(p, HADAMARD_ADDTOLIST);
    }
  } else if (auto pks = a.Get("--pks")) {
    RequireReadable("--pks", *pks);
    s.popups().OpenFile(*pks);
    s.Click(p, HADAMARD_READFREQLIST);
  } else {
    throw UsageError(a.command + " needs --freqs or --pks");
  }
  int n = 0;
  tk::GetNumListItems(p, HADAMARD_FREQLIST, &n);
  if (n == 0) throw OperationError("the frequency list is empty");
  if (auto width = a.Get("--width"))
    s.Enter(p, HADAMARD_WIDTH, ParseDouble("--width", *width), "--width");
}

void HadamardRow(Session& s, const Arguments& a, const std::string& row) {
  s.ChooseMenu(MENU_SPEC_HADAMARD, "Make Hadamard is not offered");
  const int p = gWindow.hadamardPanel;
  FillHadamardList(s, a);
  s.SetToggle(p, HADAMARD_BATCH, false);
  s.Enter(p, HADAMARD_HADAM_N, static_cast<double>(ParseInteger("--hadamard-row", row)),
          "--hadamard-row");
  s.Click(p, HADAMARD_DO);
}

// ROW:WIDTH:F1,F2,...: the list emptied and filled with exactly these frequencies, then one row.
void Hadamard(Session& s, const std::string& value) {
  const sets::HadamardWords words = sets::ParseHadamardWords(value);
  s.ChooseMenu(MENU_SPEC_HADAMARD, "Make Hadamard is not offered");
  const int p = gWindow.hadamardPanel;
  for (int n = 0; tk::GetNumListItems(p, HADAMARD_FREQLIST, &n), n > 0;) {
    tk::op::SelectIndex(p, HADAMARD_FREQLIST, 0);
    s.Click(p, HADAMARD_DELFREQLIST);
  }
  for (double freq : words.frequenciesKHz) {
    s.Enter(p, HADAMARD_FREQVAL, freq, "--hadamard");
    s.Click(p, HADAMARD_ADDTOLIST);
  }
  s.Enter(p, HADAMARD_WIDTH, words.widthHz, "--hadamard");
  s.SetToggle(p, HADAMARD_BATCH, false);
  s.Enter(p, HADAMARD_HADAM_N, static_cast<double>(words.row), "--hadamard");
  s.Click(p, HADAMARD_DO);
}

void Process(Session& s, const Arguments& a) {
  s.ChooseMenu(MENU_SPEC_PROCESS, "Process is not offered");
  const int p = gWindow.processPanel;
  const std::string direction = a.Get("--direction").value_or("down");
  if (direction != "up" && direction != "down") throw UsageError("--direction takes up or down");
  s.Pick(p, PROCESS_DIRECTION, direction, "--direction");
  s.SetToggle(p, PROCESS_FLATTOP, a.Has("--flat-top"));
  s.SetToggle(p, PROCESS_DISPLAYOUT, a.Has("--display-output"));
  if (auto pct = a.Get("--flat-top"))
    s.Enter(p, PROCESS_PERCENT, ParseDouble("--flat-top", *pct), "--flat-top");
  // A waveform made (Save Swift offered) with a message is a warning: an empty spectrum gives
  // the all-zero waveform, written like any other.
  s.ClickKeepingMessages(p, PROCESS_OK);
  s.ConcludeMessages(tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_FILE_SAVESW));
}

// Counts the files a command writes, and shows a series' count and the time
// left on a terminal when the series has no progress slide of its own.
struct WriteCount {
  std::atomic<int> written{0};
  std::atomic<int> failed{0};
  int total = 0;
  bool show = false;
  std::chrono::steady_clock::time_point start;
};
WriteCount gWrites;

FileCountObserver gFileCountObserver = nullptr;

void OnFileWritten(const std::string& path, bool ok) {
  (ok ? gWrites.written : gWrites.failed)++;
  if (gFileCountObserver != nullptr)
    gFileCountObserver(path, ok, gWrites.written + gWrites.failed, gWrites.total);
  if (!gWrites.show || gWrites.total <= 0) return;
  const int done = gWrites.written + gWrites.failed;
  const double elapsed = core::SecondsSince(gWrites.start);
  std::fprintf(stderr, "\r%d/%d files, %.0f s left ", done, gWrites.total,
               done > 0 ? elapsed / done * (gWrites.total - done) : 0.0);
  std::fflush(stderr);
}

// Counts from its start to its end.
struct WatchWrites {
  explicit WatchWrites(int total = 0, bool show = false) {
    gWrites.written = 0;
    gWrites.failed = 0;
    gWrites.total = total;
    gWrites.show = show;
    gWrites.start = std::chrono::steady_clock::now();
    synth::SetSwfWriteObserver(&OnFileWritten);
  }
  ~WatchWrites() { synth::SetSwfWriteObserver(nullptr); }
  bool AllWritten() const { return gWrites.failed == 0 && gWrites.written == gWrites.total; }
};

// Save Swift. After a batch notch series the window offers it only when a synthesis before the
// series did (the series changes no menu item); the waveform is the series' last member either
// way, and afterSeries saves it without the menu.
void Save(Session& s, const std::string& path, bool afterSeries = false) {
  const WatchWrites watch(1);
  s.popups().SaveFile(path);
  if (afterSeries)
    SaveSwift_Callback(gWindow.menuBar, MENU_FILE_SAVESW, nullptr, gWindow.swiftPanel);
  else
    s.ChooseMenuKeepingMessages(MENU_FILE_SAVESW, "Save Swift is not offered");
  s.ConcludeMessages(watch.AllWritten());
  if (!watch.AllWritten()) throw OperationError(path + " was not written");
}

// Runs the click that starts a series of `total` files and prints the one-line summary whether
// or not the series failed. A series that wrote all its files succeeds, and what it said is
// printed as warnings; one that did not fails with the first message, or the count.
// Cancel pressed once the series has let events through `pass` times: after `pass` files.
void CancelAtPass(int pass) {
  tk::PostEvent([pass] {
    if (pass > 0)
      CancelAtPass(pass - 1);
    else if (tk::IsLongWorkActive())
      tk::op::CancelWork();
  });
}

// With --stop-after N the operator's Cancel stops the series after its first N files, as the
// design file of a series stopped in the window records it.
void RunSeries(Session& s, const Arguments& a, int panel, int control, int total, bool show) {
  if (auto stop = a.Get("--stop-after")) {
    const long long files = ParseInteger("--stop-after", *stop);
    if (files < 1) throw UsageError("--stop-after takes a count of files from 1");
    if (files < total) {
      total = static_cast<int>(files);
      CancelAtPass(total);
    }
  }
  const WatchWrites watch(total, show && !a.Has("--quiet") && isatty(STDERR_FILENO));
  auto summary = [&] {
    if (gWrites.show) std::fprintf(stderr, "\n");
    if (a.Has("--quiet")) return;
    const double seconds = core::SecondsSince(gWrites.start);
    std::fprintf(stderr, "%d files written, %d files failed, %.1f s\n", gWrites.written.load(),
                 gWrites.failed.load(), seconds);
  };
  try {
    s.ClickKeepingMessages(panel, control);
  } catch (...) {
    summary();
    throw;
  }
  summary();
  const bool done = total > 0 && watch.AllWritten();
  s.ConcludeMessages(done);
  if (!done)
    throw OperationError(std::to_string(gWrites.written) + " of " + std::to_string(total) +
                         " files written");
}

// The directories a series made for itself are removed again when it wrote nothing into them
// (and on SIGINT, SIGTERM or SIGHUP while they are still empty).
struct MadeDirectories {
  fs::path deepest, first;  // the series' directory and the first of its parents made with it
  ~MadeDirectories() {
    if (first.empty()) return;
    core::UnregisterCleanupPath(first.string());
    std::error_code ec;
    for (fs::path p = deepest; fs::is_empty(p, ec) && fs::remove(p, ec); p = p.parent_path())
      if (p == first) break;
  }
};

// Makes dir and the parents it lacks; returns the first directory made, or "" when dir was there.
fs::path MakeDirectories(const fs::path& dir, const std::string& option) {
  fs::path firstMissing;
  for (fs::path p = dir; !p.empty() && !fs::exists(p); p = p.parent_path()) {
    firstMissing = p;
    if (p == p.parent_path()) break;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    throw OperationError(option + ": the directory " + dir.string() +
                         " cannot be made: " + ec.message());
  if (!fs::is_directory(dir, ec))
    throw OperationError(option + ": " + dir.string() + " is not a directory");
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    throw OperationError(option + ": no file can be written into " + dir.string() + ": " +
                         std::generic_category().message(errno));
  if (!firstMissing.empty()) core::RegisterCleanupPath(firstMissing.string(), true);
  return firstMissing;
}

// Every word is checked before the command does anything: the words that name a choice and the
// syntax of every number. Ranges are the dialogs' own and are checked as the values are typed,
// still before any file is written.
void CheckWord(const std::string& option, const std::string& value,
               std::initializer_list<const char*> allowed) {
  std::string list;
  for (const char* word : allowed) {
    if (value == word) return;
    list += (list.empty() ? "" : " or ") + std::string(word);
  }
  throw UsageError(option + " takes " + list + ", not \"" + value + "\"");
}

void CheckChoice(const Arguments& a, const std::string& option,
                 std::initializer_list<const char*> allowed) {
  if (auto v = a.Get(option)) CheckWord(option, *v, allowed);
}

// Each value of the option: `count` numbers (or minCount to count) separated by `separator`.
void CheckNumbers(const Arguments& a, const std::string& option, char separator = ':',
                  size_t minCount = 1, size_t count = 1, bool whole = false) {
  for (const Option& o : a.options) {
    if (o.name != option) continue;
    for (const std::string& field : SplitFields(option, o.value, separator, minCount, count)) {
      if (whole)
        ParseInteger(option, field);
      else
        ParseDouble(option, field);
    }
  }
}

void CheckSetUpWords(const Arguments& a) {
  CheckChoice(a, "--generator", {"ni", "tek"});
  CheckNumbers(a, "--calib", ',', 2, 2);
  for (const char* option : {"--trap-voltage", "--cutoff"}) CheckNumbers(a, option);
  if (auto bandwidth = a.Get("--bandwidth"); bandwidth && IsTek(a)) TekBandwidth(*bandwidth);
}

}  // namespace

void CheckDesignWords(const Arguments& a) {
  CheckSetUpWords(a);
  CheckChoice(a, "--mode", {"freq", "mz"});
  CheckChoice(a, "--direction", {"up", "down"});
  CheckNumbers(a, "--cursors", ':', 2, 2);
  // Each operation's words through the parser of its record, in the order given.
  for (const Option& o : a.options) {
    if (o.name == "--notch-freq" || o.name == "--notch-mz")
      design::ParseNotchWords(o.name, o.value);
    if (o.name == "--calibrate") design::ParseCalibrateWords(o.value);
    if (o.name == "--switch-mode") design::ParseModeSwitchWords(o.value);
    if (o.name == "--open-dialog")
      CheckWord(o.name, o.value, {"notch-freq", "notch-mz", "notch-file"});
    if (o.name == "--notch-list") design::ParseNotchListWords(o.value);
    if (o.name == "--hadamard") sets::ParseHadamardWords(o.value);
    if (o.name == "--smooth") design::ParseSmoothWords(o.value);
    if (o.name == "--swim") sets::ParseSwimWords(o.value);
  }
  CheckNumbers(a, "--hadamard-row", ':', 1, 1, true);
  for (const char* option : {"--width", "--flat-top"}) CheckNumbers(a, option);
  if (auto freqs = a.Get("--freqs")) sets::ParseFrequencyListWords("--freqs", *freqs);
}

namespace {

void CheckBatchWords(const Arguments& a) {
  CheckChoice(a, "--generator", {"ni", "tek"});
  if (auto bandwidth = a.Get("--bandwidth"); bandwidth && IsTek(a)) TekBandwidth(*bandwidth);
  CheckNumbers(a, "--calib", ',', 2, 2);
  for (const char* option :
       {"--init", "--final", "--step", "--width", "--eject", "--trap-voltage", "--cutoff"})
    CheckNumbers(a, option);
  CheckNumbers(a, "--smooth", ':', 1, 1, true);
  CheckChoice(a, "--sweep", {"up", "down"});
  if (a.Has("--no-smooth") && a.Has("--smooth"))
    throw UsageError("--smooth and --no-smooth exclude each other");
}

void CheckSetWords(const Arguments& a, bool swim) {
  CheckSetUpWords(a);
  if (!swim) {
    CheckNumbers(a, "--freqs", ',', 1, 1u << 20);
    CheckNumbers(a, "--width");
    return;
  }
  CheckChoice(a, "--mode", {"freq", "mz"});
  CheckNumbers(a, "--cursors", ':', 2, 2);
  if (a.Get("--range") != "cursors") CheckNumbers(a, "--range", ':', 2, 2);
  if (a.Get("--range") == "cursors" && !a.Has("--cursors"))
    throw UsageError("--range cursors takes the cursors that --cursors X1:X2 places");
  for (const char* option : {"--min", "--max"}) CheckNumbers(a, option);
  if (auto shape = a.Get("--shape")) sets::ParseShapeWord(*shape);
  if (auto nodes = a.Get("--nodes")) {
    const auto ends = SplitFields("--nodes", *nodes, ':', 2, 2);
    if (ParseInteger("--nodes", ends[0]) > ParseInteger("--nodes", ends[1]))
      throw UsageError("--nodes " + *nodes + ": the first node count is above the last");
  }
}

// The window writes a .design file beside every waveform unless the operator turned it off; here
// --no-design does.
void ChooseDesignFiles(const Arguments& a) { SetDesignFilesWanted(!a.Has("--no-design")); }

}  // namespace

void SetFileCountObserver(FileCountObserver observer) { gFileCountObserver = observer; }

void CheckInfoWords(const Arguments& a) {
  CheckChoice(a, "--generator", {"ni", "tek"});
  CheckNumbers(a, "--design-notch", ':', 2, 2);
  if (a.Has("--design-notch") && !a.Has("--profile") && !a.Has("--csv"))
    throw UsageError("--design-notch goes with --profile or --csv");
}

// The sample count --points names when it is a ring label ("512K", "4 M", "***64M") or a plain
// count; 0 otherwise. Only a guess made before the panels exist: the Set/Reset dialog decides.
std::size_t GuessedPoints(const std::string& text) {
  std::string word;
  for (char c : text)
    if (c != ' ' && c != '*')
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t scale = 1;
  if (!word.empty() && (word.back() == 'K' || word.back() == 'M')) {
    scale = word.back() == 'K' ? std::size_t{1} << 10 : std::size_t{1} << 20;
    word.pop_back();
  }
  if (word.empty() || word.size() > 9 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return static_cast<std::size_t>(std::stoul(word)) * scale;
}

const CommandWords kDesignWords = {
    {"--generator",    "--points",      "--bandwidth",    "--mode",       "--calib",
     "--trap-voltage", "--cutoff",      "--notch-freq",   "--notch-mz",   "--notch-file",
     "--smooth",       "--swim",        "--hadamard-row", "--freqs",      "--pks",
     "--width",        "--direction",   "--flat-top",     "-o",           "--cursors",
     "--calibrate",    "--switch-mode", "--hadamard",     "--notch-list", "--open-dialog"},
    {"--display-output", "--no-design"},
    {"--calib", "--trap-voltage", "--cutoff", "--notch-freq", "--notch-mz", "--smooth", "--swim",
     "--hadamard-row", "--freqs", "--width", "--flat-top", "--bandwidth", "--cursors",
     "--calibrate", "--hadamard", "--notch-list"}};

void RunDesign(const Arguments& a) {
  RequirePositional(a, 0, "design takes options only");
  CheckDesignWords(a);
  const std::string out = a.Require("-o");
  // The transform's plan is made on a thread of its own while the panels are built and the
  // design is set up (Process takes all cores); a wrong guess only costs that thread's work.
  if (auto points = a.Get("--points")) synth::PrepareSynthesis(GuessedPoints(*points) / 2, 0);
  Session s(false);
  SynthesizeDesign(s, a);
  Save(s, out);
}

void SynthesizeDesign(Session& s, const Arguments& a) {
  ChooseDesignFiles(a);
  MakeDesign(s, a, true);
}

void SaveWaveform(Session& s, const std::string& path) { Save(s, path); }

void MakeDesign(Session& s, const Arguments& a, bool planAhead) {
  CheckDesignWords(a);
  SetUp(s, a, true);
  if (planAhead) synth::PrepareSynthesis(gWorkspace.spectrum.size(), 0);
  for (const Option& o : a.options) {
    if (o.name == "--notch-freq")
      Notch(s, kNotchFreq, o.value);
    else if (o.name == "--notch-mz")
      Notch(s, kNotchMz, o.value);
    else if (o.name == "--notch-file")
      NotchFile(s, "--notch-file", o.value);
    else if (o.name == "--notch-list")
      NotchList(s, o.value);
    else if (o.name == "--open-dialog")
      OpenDialog(o.value);
    else if (o.name == "--smooth")
      Smooth(s, o.value);
    else if (o.name == "--swim")
      Swim(s, o.value);
    else if (o.name == "--hadamard-row")
      HadamardRow(s, a, o.value);
    else if (o.name == "--hadamard")
      Hadamard(s, o.value);
    else if (o.name == "--cursors")
      Cursors(s, o.value);
    else if (o.name == "--calibrate")
      Calibrate(s, o.value);
    else if (o.name == "--switch-mode")
      SwitchMode(s, o.value);
  }
  Process(s, a);
}

// The panel's generator indicator is never switched by the operator, and its Tektronix fields
// are never shown: the command line sets them as the program sets an indicator.
void ChooseBatchGenerator(Session& s, const Arguments& a) {
  const int p = gWindow.batchPanel;
  const bool tek = IsTek(a);
  tk::SetCtrlVal(p, BATCH_NIARB, tek ? 0 : 1);
  tk::SetCtrlVal(p, BATCH_TEKARB, tek ? 1 : 0);
  if (!tek) {
    if (auto v = a.Get("--points")) s.Pick(p, BATCH_DATAPNI, *v, "--points");
    if (auto v = a.Get("--bandwidth")) s.Pick(p, BATCH_BANDWIDTHNI, *v, "--bandwidth");
    return;
  }
  if (auto v = a.Get("--points")) {
    const int index = s.RingIndex(p, BATCH_DATAPTEK, *v, "--points");
    tk::SetCtrlVal(p, BATCH_DATAPTEK,
                   static_cast<int>(tk::GetRingItems(p, BATCH_DATAPTEK)[index].value));
  }
  if (auto v = a.Get("--bandwidth")) tk::SetCtrlVal(p, BATCH_BANDWIDTHTEK, TekBandwidth(*v));
}

void RunBatchNotch(const Arguments& a) {
  RequirePositional(a, 0, "batch-notch takes options only");
  CheckBatchWords(a);
  const std::optional<std::string> out = a.Get("-o");
  if (!out && !a.Has("--dir")) throw UsageError("batch-notch needs --dir DIR or -o OUT.swf");
  // With -o alone the members go into a directory of their own that is removed afterwards.
  std::optional<TemporaryDirectory> scratch;
  if (!a.Has("--dir")) scratch.emplace("swiftgen-batch");
  const fs::path dir = scratch ? fs::path(scratch->path) / "members" : fs::path(a.Require("--dir"));
  Session s(!a.Has("--quiet"));
  ChooseDesignFiles(a);
  s.ChooseMenu(MENU_SPEC_BATCH, "Batch Create SWIFT is not offered");
  TypeCalibration(s, a);
  s.Click(gWindow.calibPanel, CALIB_OK);
  const int p = gWindow.batchPanel;
  s.Enter(p, BATCH_INITMZ, ParseDouble("--init", a.Require("--init")), "--init");
  s.Enter(p, BATCH_FINALMZ, ParseDouble("--final", a.Require("--final")), "--final");
  s.Enter(p, BATCH_STEP, ParseDouble("--step", a.Require("--step")), "--step");
  s.Enter(p, BATCH_WIDTH, ParseDouble("--width", a.Require("--width")), "--width");
  s.Enter(p, BATCH_EJECT, ParseDouble("--eject", a.Require("--eject")), "--eject");
  ChooseBatchGenerator(s, a);
  if (auto v = a.Get("--sweep")) s.Pick(p, BATCH_SWEEP, *v, "--sweep");
  s.SetToggle(p, BATCH_SMOOTH, !a.Has("--no-smooth"));
  if (auto v = a.Get("--smooth"))
    s.Enter(p, BATCH_SMOOTHVAL, static_cast<double>(ParseInteger("--smooth", *v)), "--smooth");
  synth::NotchSeries series;
  tk::GetCtrlVal(p, BATCH_INITMZ, &series.initMz);
  tk::GetCtrlVal(p, BATCH_FINALMZ, &series.finalMz);
  tk::GetCtrlVal(p, BATCH_STEP, &series.stepMz);
  const MadeDirectories made{dir, MakeDirectories(dir, "--dir")};
  s.popups().ChooseDir(dir.string());
  s.Click(p, BATCH_LOAD);
  // The progress slide shows the count.
  RunSeries(s, a, p, BATCH_OK, synth::CountMembers(series).count, false);
  // Save Swift after the series: the workspace holds its last member.
  if (out) Save(s, *out, true);
}

namespace {

void RunSet(const Arguments& a, bool swim) {
  RequirePositional(a, 0, a.command + " takes options only");
  CheckSetWords(a, swim);
  const fs::path out = a.Require("-o");
  Session s(!a.Has("--quiet"));
  ChooseDesignFiles(a);
  // A SWIM set's members come from the bins of its range, read in the mode of the set-up; a
  // Hadamard set's members do not depend on the mode.
  SetUp(s, a, swim);
  if (swim) {
    if (auto cursors = a.Get("--cursors")) Cursors(s, *cursors);
    const std::string rangeText = a.Require("--range");
    const auto range = rangeText == "cursors" ? std::vector<std::string>{"cursors", ""}
                                              : SplitFields("--range", rangeText, ':', 2, 2);
    const auto nodes = SplitFields("--nodes", a.Require("--nodes"), ':', 2, 2);
    s.ChooseMenu(MENU_SPEC_SWIM, "Make SWIM is not offered");
    const int p = gWindow.swimPanel;
    s.SetToggle(p, SWIM_BATCH, true);
    const double minAmp = ParseDouble("--min", a.Require("--min"));
    const double maxAmp = ParseDouble("--max", a.Require("--max"));
    const int shape = sets::ParseShapeWord(a.Require("--shape"));
    const bool cursors = range[0] == "cursors";
    TypeSwim(s, "--range", cursors, cursors ? 0.0 : ParseDouble("--range", range[0]),
             cursors ? 0.0 : ParseDouble("--range", range[1]), minAmp, maxAmp, shape);
    s.Enter(p, SWIM_NODES, static_cast<double>(ParseInteger("--nodes", nodes[0])), "--nodes");
    s.Enter(p, SWIM_NODESMAX, static_cast<double>(ParseInteger("--nodes", nodes[1])), "--nodes");
    s.SetToggle(p, SWIM_SMOOTH, a.Has("--smooth"));
    s.popups().SaveFile(out.string());
    const long long first = ParseInteger("--nodes", nodes[0]);
    const long long last = ParseInteger("--nodes", nodes[1]);
    RunSeries(s, a, p, SWIM_OK, static_cast<int>(last - first + 1), true);
  } else {
    s.ChooseMenu(MENU_SPEC_HADAMARD, "Make Hadamard is not offered");
    const int p = gWindow.hadamardPanel;
    FillHadamardList(s, a);
    s.SetToggle(p, HADAMARD_BATCH, true);
    s.popups().SaveFile(out.string());
    int n = 0;
    tk::GetNumListItems(p, HADAMARD_FREQLIST, &n);
    RunSeries(s, a, p, HADAMARD_DO, sets::HadamardRows(n) - 1, true);
  }
}

}  // namespace

void RunSwimSet(const Arguments& a) { RunSet(a, true); }
void RunHadamardSet(const Arguments& a) { RunSet(a, false); }

void RunConvert(const Arguments& a) {
  RequirePositional(a, 1, "convert takes one input file: convert IN.dat");
  const std::string in = a.positional[0];
  const std::string out = a.Require("-o");
  const std::string awg = a.Require("--awg");
  CheckWord("--awg", awg, {"ni", "tek"});
  RequireReadable("", in);
  Session s(false);
  ChooseDesignFiles(a);
  s.ChooseMenu(MENU_FILE_LVORNA, "Load VORNA dat File is not offered");
  const Workspace& w = gWorkspace;
  const core::Generator wanted = *core::GeneratorOfWord(awg);
  const int toggle = awg == "tek" ? AWG_TEKARB : AWG_NIARB;
  // A press on a toggle is what records the choice: press until the panel
  // shows and holds the wanted generator.
  for (int press = 0; press < 3 && w.conversionGenerator != wanted; ++press)
    s.Toggle(gWindow.awgPanel, toggle);
  if (w.conversionGenerator != wanted) throw OperationError("the generator could not be chosen");
  s.popups().OpenFile(in);
  s.popups().SaveFile(out);
  // Written: a message (a point count the generator cannot play, a write in place) is a warning.
  const WatchWrites watch(1);
  s.ClickKeepingMessages(gWindow.awgPanel, AWG_DONE);
  s.ConcludeMessages(watch.AllWritten());
  if (!watch.AllWritten()) throw OperationError(out + " was not written");
}

}  // namespace cli
