#include "operator_walk.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "app_fixture.h"
#include "picture_check.h"
#include "core/calibration.h"
#include "core/sha256.h"
#include "app/open_design.h"
#include "history/design_log.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/shell.h"
#include "synth/design_file.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/operator.h"
#include "synth/ejection_window.h"
#include "synth/open_waveform.h"
#include "synth/swf_file.h"
#include "ui/veldran.h"

namespace walk {

namespace fs = std::filesystem;

namespace {

// A broken invariant or a handler that threw: ends the walk.
struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Num(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// A number as an operator types it: six significant digits.
std::string Short(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

// The bandwidth the conversion moves a data file's bandwidth to: K / floor(K / b), cut to whole
// kHz, with K = 40000 (National Instruments) or 25000 (Tektronix).
double ConvertedBandwidthKHz(bool tek, double bandwidthKHz) {
  const double k = tek ? 25000.0 : 40000.0;
  const int n = static_cast<int>(std::floor(k / bandwidthKHz));
  return static_cast<double>(static_cast<int>(k) / n);
}

bool IsPlayable(const Generator& g, int dataPoints) {
  const std::vector<tk::RingItem>& items =
      tk::GetControlDef(gWindow.setResetPanel, g.tek ? SRESET_DATAPTEK : SRESET_DATAPNI).items;
  return std::any_of(items.begin(), items.end(),
                     [&](const tk::RingItem& i) { return i.value == dataPoints; });
}

class Walk;

// Every modal dialog is answered by the walk, at random, when it comes up.
class WalkPopups : public tk::Popups {
 public:
  explicit WalkPopups(Walk& walk) : walk_(walk) {}
  int FileSelect(const tk::FileSelectRequest& request, std::string* path) override;
  int DirSelect(const tk::DirSelectRequest& request, std::string* path) override;
  void Message(const std::string& title, const std::string& text, tk::MessageKind kind) override;
  bool Confirm(const std::string& title, const std::string& text, const std::string& yes) override;
  int Ask(const std::string& title, const std::string& text,
          const std::vector<std::string>& answers) override;
  // The popups' pictures are judged as they come up.
  void GraphPopup(const std::string& title, std::span<const double> values, bool) override;
  void MultiGraphPopup(const std::string& title, const tk::GraphPopupContent& content) override;

 private:
  Walk& walk_;
};

struct StepKind {
  const char* name;
  std::function<bool(Walk&)> available;
  std::function<void(Walk&)> act;
};

const std::vector<StepKind>& StepKinds();

class Walk {
 public:
  Walk(std::uint64_t seed, fs::path directory, int largestDataPoints)
      : rng_(seed),
        directory_(std::move(directory)),
        largestDataPoints_(largestDataPoints),
        popups_(*this) {}

  WalkResult Run(int steps);

  // --- what the steps use ------------------------------------------------
  Workspace& ws() { return gWorkspace; }
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double UniformReal(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(Uniform(0, static_cast<int>(v.size()) - 1))];
  }
  void Log(const std::string& what) { result_.log.push_back(what); }

  bool Shown(int panel) { return tk::PanelExists(panel) && tk::IsPanelVisible(panel); }
  bool Operable(int panel, int control) {
    return tk::PanelExists(panel) && tk::op::IsOperable(panel, control);
  }
  bool Offered(int item) { return tk::op::IsMenuItemOffered(gWindow.menuBar, item); }

  void Menu(int item, const char* label) {
    Log(std::string("menu \"") + label + "\"");
    tk::op::ChooseMenuItem(gWindow.menuBar, item);
  }
  void Click(int panel, int control) {
    Log("click " + Constant(panel, control));
    tk::op::Click(panel, control);
  }
  void Toggle(int panel, int control) {
    Log("toggle " + Constant(panel, control));
    tk::op::Toggle(panel, control);
  }
  void Close(int panel) {
    Log(std::string("close box of ") + tk::PanelRef(panel).def->title);
    tk::op::ClosePanel(panel);
  }
  void Choose(int panel, int control) {
    const std::vector<tk::RingItem>& items = tk::GetControlDef(panel, control).items;
    const std::string label = items[static_cast<std::size_t>(RingPick(panel, control))].label;
    Log("choose " + Constant(panel, control) + " \"" + label + "\"");
    tk::op::Choose(panel, control, label);
  }
  // Text typed into a number field and Enter, as at the window: numbers inside the range, at its
  // limits and beyond them, with and without an exponent, and text that is no number. The field
  // takes a number it can hold as typed (to its shown decimals) and refuses everything else,
  // keeping its value and saying why; it never puts another number in place of the typed one.
  void Type(int panel, int control, double lo, double hi) {
    const tk::Control& c = tk::ControlRef(panel, control);
    std::string text;
    switch (Uniform(0, 7)) {
      case 0:
        text = Short(c.minimum);
        break;
      case 1:
        text = Short(c.maximum);
        break;
      case 2:
        text = Short(std::isfinite(c.maximum) ? c.maximum * 1.5 + 1.0 : hi * 10.0);
        break;
      case 3:
        text = Short(std::isfinite(c.minimum) ? c.minimum - 1.0 : -hi);
        break;
      case 4: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2e", UniformReal(lo, hi));
        text = buffer;
        break;
      }
      case 5:
        text = Pick(std::vector<std::string>{"", "abc", "12,5", "1,5", "12kHz", "1.2.3", "--1",
                                             "1e400", "0x10", "5 5", "e3"});
        break;
      default:
        text = Short(UniformReal(lo, hi));
        break;
    }
    TypeText(panel, control, text);
  }
  void TypeText(int panel, int control, const std::string& text) {
    Log("type \"" + text + "\" into " + Constant(panel, control) + " and Enter");
    const double before = tk::ControlRef(panel, control).number;
    const tk::FieldReading reading = tk::op::TypeNumber(panel, control, text);
    CheckFieldRule(panel, control, text, before, reading);
  }
  void Retype(int panel, int control) {
    const std::string text = tk::ShownText(panel, control);
    Log("press Enter again in " + Constant(panel, control) + " showing \"" + text + "\"");
    const double before = tk::ControlRef(panel, control).number;
    const tk::FieldReading reading = tk::op::TypeNumber(panel, control, text);
    if (!reading.accepted || tk::ControlRef(panel, control).number != before)
      throw Broken(Constant(panel, control) + " did not take back the text it shows, \"" + text +
                   "\"");
  }
  // The rule, judged from the typed text alone: a number the field can hold (within its range,
  // whole where it takes whole numbers, within half its last shown decimal) is held as typed;
  // anything else is refused with a reason, and the field keeps its value.
  void CheckFieldRule(int panel, int control, const std::string& text, double before,
                      const tk::FieldReading& reading) {
    const tk::Control& c = tk::ControlRef(panel, control);
    const std::string where = Constant(panel, control) + " given \"" + text + "\"";
    double typed = std::numeric_limits<double>::quiet_NaN();
    const char* end = text.data() + text.size();
    if (std::from_chars(text.data(), end, typed).ptr != end || text.empty())
      typed = std::numeric_limits<double>::quiet_NaN();
    const bool whole = c.def->type == tk::ValType::Int || c.def->type == tk::ValType::UInt;
    const double slack = 0.0;  // a field holds what was typed, whatever decimals it shows
    const double scale = std::max(1.0, std::fabs(typed)) * 1e-6;  // float fields
    const bool clearlyTaken = std::isfinite(typed) && (!whole || typed == std::trunc(typed)) &&
                              typed >= c.minimum + slack && typed <= c.maximum - slack;
    const bool clearlyRefused = !std::isfinite(typed) || (whole && typed != std::trunc(typed)) ||
                                typed < c.minimum - slack - scale ||
                                typed > c.maximum + slack + scale;
    // What a handler makes of a value it was given (the Tektronix bandwidth moves to the clock's
    // grid) is its own rule, shown in the field; the field's rule is what it reads.
    if (reading.accepted) {
      if (clearlyRefused) throw Broken(where + " took it as " + Num(reading.value));
      if (std::fabs(reading.value - typed) > slack + scale)
        throw Broken(where + " read it as " + Num(reading.value));
      return;
    }
    if (clearlyTaken) throw Broken(where + " refused it: " + reading.problem);
    if (!(c.number == before))
      throw Broken(where + " refused it but changed from " + Num(before) + " to " + Num(c.number));
    if (reading.problem.empty()) throw Broken(where + " refused it without a reason");
    // A refused number names the range, or the one limit a one-ended range has.
    const std::string& why = reading.problem;
    const bool namesRange = why.find(tk::FieldRangeText(panel, control)) != std::string::npos ||
                            why.find("the minimum") != std::string::npos ||
                            why.find("the maximum") != std::string::npos;
    if (std::isfinite(typed) && !namesRange)
      throw Broken(where + " was refused without the range: " + why);
  }
  void Drag(int cursor) {
    double lo = 0.0, hi = 0.0;
    tk::GetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, nullptr, &lo, &hi, nullptr, nullptr,
                     nullptr);
    const double x = UniformReal(lo, hi);
    Log("drag cursor " + std::to_string(cursor) + " to " + Num(x));
    tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, cursor, x);
  }

  // The x range the graph shows.
  std::pair<double, double> View() {
    double lo = 0.0, hi = 0.0;
    tk::GetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, nullptr, &lo, &hi, nullptr, nullptr,
                     nullptr);
    return {lo, hi};
  }
  double GraphCursor(int cursor) {
    double x = 0.0;
    tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, cursor, &x, nullptr);
    return x;
  }

  // Small data-point choices keep a walk fast; now and then a larger one.
  int RingPick(int panel, int control) {
    const std::vector<tk::RingItem>& items = tk::GetControlDef(panel, control).items;
    const bool dataPoints = (panel == gWindow.setResetPanel &&
                             (control == SRESET_DATAPNI || control == SRESET_DATAPTEK)) ||
                            (panel == gWindow.batchPanel && control == BATCH_DATAPNI);
    std::vector<int> small;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (!dataPoints || items[static_cast<std::size_t>(i)].value <= largestDataPoints_)
        small.push_back(i);
    if (dataPoints && Chance(0.03)) {
      for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[static_cast<std::size_t>(i)].value == 262144) return i;
    }
    return Pick(small);
  }

  // The set-up the Set/Reset panel shows.
  Generator SetResetShows() {
    const int p = gWindow.setResetPanel;
    Generator g;
    int tek = 0;
    tk::GetCtrlVal(p, SRESET_TEKARB, &tek);
    g.tek = tek != 0;
    tk::GetCtrlVal(p, g.tek ? SRESET_DATAPTEK : SRESET_DATAPNI, &g.dataPoints);
    tk::GetCtrlVal(p, g.tek ? SRESET_BANDWIDTHTEK : SRESET_BANDWIDTHNI, &g.bandwidthKHz);
    return g;
  }

  // What produced the waveform "Save Swift" writes, and what the next conversion reads.
  std::optional<Generator> design, waveform, conversion, batch;
  bool awgTek = false;
  int datCount = 0;
  double datBandwidthKHz = 0.0;
  fs::path batchDirectory;
  std::string setBase;  // file names of the members of the last SWIM or Hadamard set
  std::map<fs::path, Generator> expectedFiles;
  std::optional<Generator> opened;  // the waveform file Open Waveform was given
  int allowedMessages = 0;  // refusals the current step may provoke
  fs::path exported;        // the file Export Data or Export Plot was given

  int NextNumber() { return ++counter_; }
  const fs::path& directory() const { return directory_; }

  std::string Constant(int panel, int control) {
    return tk::GetControlDef(panel, control).constant;
  }

  // A false picture a popup drew during the step; the step's checks report it.
  void PictureFault(const std::string& fault) {
    if (pictureFault_.empty()) pictureFault_ = fault;
  }

  void MessageShown(const std::string& title, const std::string& text) {
    Log("  message \"" + title + "\": " + text.substr(0, text.find('\n')));
    messages_.push_back(title + ": " + text);
  }

 private:
  void Step();
  void CheckInvariants();
  void CheckControls();
  void CheckDesignOffer();
  void CheckCursors();
  void CheckCursorReadout();
  void CheckPictures();

 public:
  // The graph shows the design the last Set/Reset OK made, on the band the workspace holds: a
  // conversion or a batch since changes the band under the plot drawn before it.
  bool GraphShowsTheDesign() {
    const Workspace& w = ws();
    return design && w.spectrumPlotShown && w.spectrumAllocated &&
           w.bandwidthKHz == design->bandwidthKHz &&
           2 * w.spectrum.size() == static_cast<std::size_t>(design->dataPoints);
  }

 private:
  void CheckNewFiles();
  void CheckDesignFile(const fs::path& swf, const std::string& bytes);

  std::mt19937_64 rng_;
  fs::path directory_;
  int largestDataPoints_ = kWalkDataPoints;
  WalkPopups popups_;
  WalkResult result_;
  std::vector<std::string> messages_;
  std::string pictureFault_;
  std::map<fs::path, fs::file_time_type> seen_;
  int counter_ = 0;
};

// --- popups -------------------------------------------------------------

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string DatFile(Walk& w) {
  // Now and then a count that is also a design's bin count.
  w.datCount = w.Chance(0.3) ? 512 << w.Uniform(0, 3) : w.Uniform(64, 3000);
  w.datBandwidthKHz = w.UniformReal(300.0, 12000.0);
  std::string text = "Acquisition\nData Points: " + std::to_string(w.datCount) +
                     "\nBandwidth: " + Num(w.datBandwidthKHz * 1000.0) + "\nData:\n";
  for (int i = 0; i < w.datCount; ++i) {
    const float v = static_cast<float>(std::sin(0.01 * i * i) * w.UniformReal(0.1, 2.0));
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    text.append(bytes, 4);
  }
  return text;
}

std::string NotchList(Walk& w) {
  std::string text;
  const int lines = w.Uniform(1, 4);
  for (int i = 0; i < lines; ++i) {
    const double band = std::max(w.ws().bandwidthKHz, 1.0);
    switch (w.Uniform(0, 3)) {
      case 0:
        text += "garbage line\n";
        break;
      case 1:
        text += Num(w.UniformReal(0, band * 1.5)) + " - " + Num(w.UniformReal(0, band * 1.5)) +
                " - " + Num(w.UniformReal(0, 120)) + "\n";
        break;
      default:
        text += Num(w.UniformReal(0, band)) + " - " + Num(w.UniformReal(0, band)) + " - " +
                Num(w.UniformReal(0, 100)) + "\n";
        break;
    }
  }
  return text;
}

int WalkPopups::FileSelect(const tk::FileSelectRequest& request, std::string* path) {
  Walk& w = walk_;
  // The conversion asks for its output once the workspace holds the data file's waveform.
  const bool conversionOutput =
      request.defaultSpec == "*.swf" && request.title.find("swf File") != std::string::npos;
  if (conversionOutput) w.waveform = w.conversion;
  if (w.Chance(0.1)) {
    w.Log("  file dialog \"" + request.title + "\": cancel");
    return tk::VAL_NO_FILE_SELECTED;
  }
  const fs::path name = w.directory() / ("f" + std::to_string(w.NextNumber()));
  fs::path chosen;
  if (request.title == "Open Waveform") {
    // A waveform a save or a series of this walk wrote, with the count and band of its header.
    if (w.expectedFiles.empty()) {
      w.Log("  file dialog \"" + request.title + "\": cancel (no waveform file yet)");
      return tk::VAL_NO_FILE_SELECTED;
    }
    std::vector<fs::path> saved;
    for (const auto& [path, g] : w.expectedFiles) saved.push_back(path);
    chosen = w.Pick(saved);
    const core::Result<synth::SwfContents> header = synth::ReadSwf(chosen.string());
    if (header) w.opened = Generator{false, header->numPoints, header->bandwidthHz / 1000.0};
    w.Log("  file dialog \"" + request.title + "\": " + chosen.filename().string());
    *path = chosen.string();
    return tk::VAL_EXISTING_FILE_SELECTED;
  }
  if (request.defaultSpec == "*.swf") {
    chosen = name.string() + ".swf";
    if (request.title == "Save Batch") {
      // A SWIM or Hadamard set: members base_0001.swf ... of the design set up last.
      w.setBase = name.filename().string() + "_";
      w.waveform = w.design;
    } else if (w.waveform) {
      // Save Swift writes the waveform as it stands: the last synthesis, series or conversion.
      w.expectedFiles[chosen] = *w.waveform;
    }
    w.Log("  file dialog \"" + request.title + "\": " + chosen.filename().string());
    *path = chosen.string();
    return tk::VAL_NEW_FILE_SELECTED;
  }
  if (request.defaultSpec == "*.csv" || request.defaultSpec == "*.png") {
    // Export Data and Export Plot: a new file, which the step reads and takes away.
    chosen = name.string() + request.defaultSpec.substr(1);
    w.exported = chosen;
    w.Log("  file dialog \"" + request.title + "\": " + chosen.filename().string());
    *path = chosen.string();
    return tk::VAL_NEW_FILE_SELECTED;
  }
  if (request.defaultSpec == "*.dat") {
    chosen = name.string() + ".dat";
    WriteFile(chosen, DatFile(w));
    w.conversion =
        Generator{w.awgTek, w.datCount, ConvertedBandwidthKHz(w.awgTek, w.datBandwidthKHz)};
  } else if (request.defaultSpec == "*.txt") {
    chosen = name.string() + ".txt";
    WriteFile(chosen, NotchList(w));
  } else if (request.defaultSpec == "*.csv") {
    chosen = name.string() + ".csv";  // the ejection map's export
    w.Log("  file dialog \"" + request.title + "\": " + chosen.filename().string());
    *path = chosen.string();
    return tk::VAL_NEW_FILE_SELECTED;
  } else if (request.defaultSpec == "*.design") {
    // A design file a save of this walk left, or the waveform beside it.
    std::vector<fs::path> designs;
    for (const auto& entry : fs::recursive_directory_iterator(w.directory()))
      if (entry.path().extension() == ".design") designs.push_back(entry.path());
    std::sort(designs.begin(), designs.end());
    if (designs.empty()) {
      w.Log("  file dialog \"" + request.title + "\": cancel (no design file yet)");
      return tk::VAL_NO_FILE_SELECTED;
    }
    chosen = w.Pick(designs);
    if (w.Chance(0.5)) chosen = chosen.parent_path() / chosen.stem();  // the .swf beside it
  } else if (request.defaultSpec == "*.ini") {
    chosen = name.string() + ".ini";
    WriteFile(chosen, "Source Coeff0: " + Num(w.UniformReal(1.0e8, 2.0e8)) +
                          "\nSource Coeff1: " + Num(w.UniformReal(-5e8, 0)) +
                          "\nTrap Voltage: " + Num(w.UniformReal(0.5, 2.0)) + "\n");
  } else {
    w.Log("  file dialog \"" + request.title + "\": cancel (nothing to offer)");
    return tk::VAL_NO_FILE_SELECTED;
  }
  w.Log("  file dialog \"" + request.title + "\": " + chosen.filename().string());
  *path = chosen.string();
  return tk::VAL_EXISTING_FILE_SELECTED;
}

int WalkPopups::DirSelect(const tk::DirSelectRequest& request, std::string* path) {
  Walk& w = walk_;
  if (w.Chance(0.15)) {
    w.Log("  directory dialog \"" + request.title + "\": cancel");
    return 0;
  }
  w.batchDirectory = w.directory() / ("batch" + std::to_string(w.NextNumber()));
  fs::create_directories(w.batchDirectory);
  w.Log("  directory dialog: " + w.batchDirectory.filename().string());
  *path = w.batchDirectory.string();
  return tk::VAL_DIRECTORY_SELECTED;
}

void WalkPopups::GraphPopup(const std::string& title, std::span<const double> values, bool) {
  for (const auto& [width, height] : kPictureSizes)
    walk_.PictureFault(CheckIndexPopup(title, values, width, height));
}

void WalkPopups::MultiGraphPopup(const std::string& title, const tk::GraphPopupContent& content) {
  for (const auto& [width, height] : kPictureSizes)
    walk_.PictureFault(CheckGraphPopup(title, content, width, height));
}

void WalkPopups::Message(const std::string& title, const std::string& text, tk::MessageKind) {
  walk_.MessageShown(title, text);
}

// "Discard the unsaved waveform?": now and then the operator keeps it, and the command does
// nothing.
bool WalkPopups::Confirm(const std::string& title, const std::string&, const std::string& yes) {
  const bool go = walk_.Chance(0.7);
  walk_.Log("  question \"" + title + "\": " + (go ? yes : "Cancel"));
  return go;
}

// "Save the design before it is lost?": mostly Discard, now and then Save Swift (which processes
// an unprocessed design with the Process dialog's settings, then asks for the file) or Cancel,
// after which the command does nothing.
int WalkPopups::Ask(const std::string& title, const std::string&,
                    const std::vector<std::string>& answers) {
  const int last = static_cast<int>(answers.size()) - 1;
  const int roll = walk_.Uniform(0, 9);
  const int answer = roll < 2 ? 0 : roll < 8 ? last - 1 : last;
  walk_.Log("  question \"" + title + "\": " + answers[static_cast<std::size_t>(answer)]);
  if (answer == 0 && !WaveformInForce()) {
    // What Process makes of the design in force: its generator, twice its bins, its band.
    const Workspace& ws = gWorkspace;
    walk_.waveform =
        Generator{ws.generator == core::Generator::kTektronix, 2 * ws.numPoints, ws.bandwidthKHz};
    walk_.allowedMessages += 1;  // the empty spectrum
  }
  return answer;
}

// --- the steps ----------------------------------------------------------

std::function<bool(Walk&)> PanelUp(int WindowHandles::*panel) {
  return [panel](Walk& w) { return w.Shown(gWindow.*panel); };
}

std::function<bool(Walk&)> MenuOffered(int item) {
  return [item](Walk& w) { return w.Offered(item); };
}

void UndoThenRedo(Walk& w);

void SetResetOk(Walk& w) {
  const Generator shown = w.SetResetShows();
  w.Click(gWindow.setResetPanel, SRESET_OK);
  if (w.Shown(gWindow.setResetPanel)) return;  // refused (memory): the dialog stays up
  Workspace& ws = w.ws();
  if ((ws.generator == core::Generator::kTektronix) != shown.tek ||
      ws.numPoints * 2 != shown.dataPoints || ws.bandwidthKHz != shown.bandwidthKHz)
    throw Broken("after the Set/Reset OK the workspace holds " +
                 std::string(ws.generator == core::Generator::kTektronix ? "Tek" : "NI") + " " +
                 std::to_string(ws.numPoints) + " bins at " + Num(ws.bandwidthKHz) +
                 " kHz, the panel showed " + (shown.tek ? "Tek " : "NI ") +
                 std::to_string(shown.dataPoints) + " points at " + Num(shown.bandwidthKHz) +
                 " kHz");
  w.design = shown;
}

// A synthesis doubles the design's count; a refused OK (no design offered) leaves it.
void ProcessOk(Walk& w) {
  const int bins = w.ws().numPoints;
  const bool inDesign = w.ws().spectrum.size() == static_cast<std::size_t>(bins);
  w.Click(gWindow.processPanel, PROCESS_OK);
  if (inDesign && w.ws().numPoints == 2 * bins) w.waveform = w.design;
  // The operator looks at the waveform's excitation profile, whose picture the popup check
  // judges; it changes nothing the walk goes on from.
  if (w.Offered(MENU_GRAPH_PROFILE)) {
    w.allowedMessages += 1;  // no waveform of the point count to profile
    w.Menu(MENU_GRAPH_PROFILE, "Excitation Profile");
  }
}

// A press of Cancel while a series runs, after a few of its files: pressed once the series has
// let events through `pass` times (0: before its first file). Disarmed when the series is over,
// so a press it never reached stays unpressed.
struct CancelDuringSeries {
  std::function<void()> press;
  bool armed = true;
  bool pressed = false;
};

void PostCancelAtPass(int pass, const std::shared_ptr<CancelDuringSeries>& cancel) {
  tk::PostEvent([pass, cancel] {
    if (!cancel->armed) return;
    if (pass > 0) {
      PostCancelAtPass(pass - 1, cancel);
      return;
    }
    if (!tk::IsLongWorkActive()) return;
    cancel->pressed = true;
    cancel->press();
  });
}

// Now and then a Cancel while the series that `start` begins runs: one of `presses` (the
// progress display's Cancel is always one), after 0 to 3 files. A press the series took must
// show in the status bar's summary.
void RunSeriesMaybeCancelled(Walk& w, const std::function<void()>& start,
                             std::vector<std::pair<const char*, std::function<void()>>> presses) {
  presses.emplace_back("Cancel of the progress display", [] { tk::op::CancelWork(); });
  std::shared_ptr<CancelDuringSeries> cancel;
  if (w.Chance(0.25)) {
    const auto& [name, press] = w.Pick(presses);
    const int pass = w.Uniform(0, 3);
    w.Log("  (during the run, after " + std::to_string(pass) + " files: " + name + ")");
    cancel = std::make_shared<CancelDuringSeries>();
    cancel->press = press;
    PostCancelAtPass(pass, cancel);
  }
  start();
  if (!cancel) return;
  cancel->armed = false;
  const std::string said = tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Message);
  const std::string tail = ", cancelled";
  if (cancel->pressed &&
      (said.size() < tail.size() || said.compare(said.size() - tail.size(), tail.size(), tail)))
    throw Broken("Cancel was pressed while the series ran, and the status bar says \"" + said +
                 "\"");
}

// The OK of the SWIM or Hadamard dialog: a set when its batch box is on, a single design
// otherwise.
void SetOk(Walk& w, int panel, int ok, int batchBox) {
  int batch = 0;
  tk::GetCtrlVal(panel, batchBox, &batch);
  if (batch)
    RunSeriesMaybeCancelled(w, [&] { w.Click(panel, ok); }, {});
  else
    w.Click(panel, ok);
}

// The number of files the panel says OK writes, from its series text; 0 when it writes none.
int FilesSaid(int panel) {
  std::string said;
  tk::GetCtrlVal(panel, BATCH_SERIES, &said);
  const std::string lead = "OK writes ";
  if (said.find(lead) == std::string::npos || said.find("OK writes no file") != std::string::npos)
    return 0;
  return std::stoi(said.substr(said.find(lead) + lead.size()));
}

void BatchOk(Walk& w) {
  const int p = gWindow.batchPanel;
  Generator g;
  tk::GetCtrlVal(p, BATCH_DATAPNI, &g.dataPoints);
  tk::GetCtrlVal(p, BATCH_BANDWIDTHNI, &g.bandwidthKHz);
  w.batch = g;
  std::string directory;
  tk::GetCtrlVal(p, BATCH_DIRECTORY, &directory);
  w.allowedMessages = 1;  // an empty series or a bad smoothing window is refused with a message
  const auto Listing = [&] {
    std::map<fs::path, fs::file_time_type> files;
    for (const auto& entry : fs::directory_iterator(directory))
      if (entry.path().extension() == ".swf") files[entry.path()] = entry.last_write_time();
    return files;
  };
  const std::map<fs::path, fs::file_time_type> before = Listing();
  const int said = FilesSaid(p);
  RunSeriesMaybeCancelled(w, [&] { w.Click(p, BATCH_OK); },
                          {{"close box of the batch window", [p] { tk::op::ClosePanel(p); }},
                           {"Cancel", [p] { tk::op::Click(p, BATCH_CANCEL); }}});
  const std::map<fs::path, fs::file_time_type> after = Listing();
  // A stopped series writes fewer files than the panel said, never more.
  int written = 0;
  for (const auto& [path, time] : after) {
    const auto was = before.find(path);
    written += was == before.end() || was->second != time;
  }
  if (written > said)
    throw Broken("the batch panel said OK writes " + std::to_string(said) + " files, but " +
                 std::to_string(written) + " were written");
  for (const auto& [path, time] : after) w.expectedFiles[path] = g;
  // The workspace keeps the last member: Save Swift then writes it for the batch's generator.
  if (after != before) w.waveform = g;
}

// A directory typed into the field instead of chosen; now and then the field emptied, which
// takes OK away until a directory is there again.
void TypeBatchDirectory(Walk& w) {
  const int p = gWindow.batchPanel;
  std::string text;
  if (!w.Chance(0.15)) {
    w.batchDirectory = w.directory() / ("typed" + std::to_string(w.NextNumber()));
    fs::create_directories(w.batchDirectory);
    text = w.batchDirectory.string();
  }
  w.Log("type \"" + fs::path(text).filename().string() + "\" into BATCH_DIRECTORY");
  tk::op::EnterText(p, BATCH_DIRECTORY, text);
  if (w.Operable(p, BATCH_OK) == text.empty())
    throw Broken(std::string("OK is ") + (text.empty() ? "offered without" : "not offered with") +
                 " a typed directory");
}

// A walk runs only series of a few members (the panel's defaults would write 7200 files).
bool SmallBatch(Walk& /*w*/) {
  const int p = gWindow.batchPanel;
  double init = 0.0, fin = 0.0, step = 0.0;
  tk::GetCtrlVal(p, BATCH_INITMZ, &init);
  tk::GetCtrlVal(p, BATCH_FINALMZ, &fin);
  tk::GetCtrlVal(p, BATCH_STEP, &step);
  return step == 0.0 || std::fabs((fin - init) / step) <= 6.0;
}

void SetBatchRange(Walk& w) {
  const int p = gWindow.batchPanel;
  const double init = w.UniformReal(150.0, 1500.0);
  const int members = w.Uniform(0, 3);
  const double step = w.Chance(0.1) ? 0.0 : w.UniformReal(0.2, 5.0);
  const double fin = init + members * step + (w.Chance(0.5) ? 0.0 : step / 2);
  w.TypeText(p, BATCH_INITMZ, Short(init));
  w.TypeText(p, BATCH_FINALMZ, Short(fin));
  w.TypeText(p, BATCH_STEP, Short(step));
  w.TypeText(p, BATCH_WIDTH, Short(w.UniformReal(0.1, 2.0)));
  w.TypeText(p, BATCH_EJECT, Short(w.UniformReal(1.0, 20.0)));
}

// --- the mouse on the graph ----------------------------------------------

// The plot area as the window shows it, about a thousand pixels wide: a press within a few
// of them takes a cursor where it is.
double GrabReach(Walk& w) {
  const auto [lo, hi] = w.View();
  return (hi - lo) * 6.0 / 1000.0;
}

bool GraphOperable(Walk& w) {
  return w.Shown(gWindow.swiftPanel) && w.Operable(gWindow.swiftPanel, SWIFT_WAVEFORM);
}

// A press as an operator makes it: on or beside a cursor, or anywhere in the view; plain, with
// Shift (cursor 2) or with Ctrl (cursor 1); then, as often as not, a drag of what it took.
void PressOnGraph(Walk& w) {
  const int panel = gWindow.swiftPanel;
  const auto [lo, hi] = w.View();
  const double reach = GrabReach(w);
  const double before[2] = {w.GraphCursor(1), w.GraphCursor(2)};
  double x = w.UniformReal(lo, hi);
  if (w.Chance(0.5)) x = std::clamp(before[w.Uniform(0, 1)] + w.UniformReal(-reach, reach), lo, hi);
  const int keys = w.Uniform(0, 3);  // plain twice as often as with a modifier
  const tk::op::PressPick pick = keys == 2   ? tk::op::PressPick::kCursor2
                                 : keys == 3 ? tk::op::PressPick::kCursor1
                                             : tk::op::PressPick::kNearer;
  w.Log(std::string(keys == 2   ? "Shift+press"
                    : keys == 3 ? "Ctrl+press"
                                : "press") +
        " on the graph at " + Num(x));
  const int taken = tk::op::PressGraph(panel, SWIFT_WAVEFORM, x, pick, reach);
  // What the operator expects: the named cursor, or the nearer one (cursor 1 when as near),
  // left where it is when the press was on it and brought to the press otherwise.
  const int expected = pick == tk::op::PressPick::kCursor2                   ? 2
                       : pick == tk::op::PressPick::kCursor1                 ? 1
                       : std::fabs(before[1] - x) < std::fabs(before[0] - x) ? 2
                                                                             : 1;
  if (taken != expected)
    throw Broken("the press took cursor " + std::to_string(taken) + ", not cursor " +
                 std::to_string(expected));
  const double other = w.GraphCursor(3 - taken);
  const double at = w.GraphCursor(taken);
  const double wanted = std::fabs(before[taken - 1] - x) <= reach ? before[taken - 1] : x;
  if (at != wanted || other != before[2 - taken])
    throw Broken("after the press cursor " + std::to_string(taken) + " is at " + Num(at) +
                 " (expected " + Num(wanted) + ") and the other at " + Num(other) + " (was " +
                 Num(before[2 - taken]) + ")");
  const int drags = w.Uniform(0, 2);
  for (int i = 0; i < drags; ++i) {
    const double to = w.UniformReal(lo, hi);
    w.Log("  drag to " + Num(to));
    tk::op::MoveCursor(panel, SWIFT_WAVEFORM, taken, to);
    if (w.GraphCursor(taken) != to || w.GraphCursor(3 - taken) != other)
      throw Broken("the drag to " + Num(to) + " left cursor " + std::to_string(taken) + " at " +
                   Num(w.GraphCursor(taken)));
  }
}

// The bin the status bar must name for an x of the graph: the frequency's share of the band,
// truncated; -1 off the band or without a spectrum.
long long ExpectedBin(double x) {
  const Workspace& ws = gWorkspace;
  if (!ws.spectrumAllocated || !(ws.bandwidthKHz > 0)) return -1;
  // An m/z at or below 0 has no frequency.
  const double kHz = ws.mzMode ? (x > 0.0 ? KHzOfMz(x) : std::nan("")) : x;
  const double bins = static_cast<double>(ws.spectrum.size());
  const double at = std::trunc(kHz / ws.bandwidthKHz * bins);
  return std::isfinite(at) && at >= 0.0 && at < bins ? static_cast<long long>(at) : -1;
}

// One position of the readout ("..., bin 39321, 49.50 %" or "..., outside the band") against
// the bin and the designed amplitude there.
void CheckPositionText(const std::string& what, const std::string& text, double x) {
  const long long bin = ExpectedBin(x);
  std::string expected = ", outside the band";
  if (bin >= 0) {
    char amplitude[48];
    std::snprintf(amplitude, sizeof amplitude, ", %.2f %%",
                  gWorkspace.spectrum[static_cast<std::size_t>(bin)]);
    expected = ", bin " + std::to_string(bin) + amplitude;
  }
  if (text.find(expected) == std::string::npos)
    throw Broken(what + " at " + Num(x) + " reads \"" + text + "\", not \"" + expected + "\"");
}

// The mouse over the plot: its readout names the bin under it; gone from the plot, none.
void HoverOverGraph(Walk& w) {
  const int panel = gWindow.swiftPanel;
  const auto [lo, hi] = w.View();
  const bool inside = w.Chance(0.8);
  const double x = w.UniformReal(lo, hi);
  w.Log(inside ? "pointer over the graph at " + Num(x) : std::string("pointer off the graph"));
  tk::op::MovePointer(panel, SWIFT_WAVEFORM, inside, x);
  const std::string text = tk::GetStatusText(panel, tk::StatusField::Pointer);
  if (!inside) {
    if (!text.empty()) throw Broken("with the pointer off the graph the status bar reads " + text);
    return;
  }
  if (!w.GraphShowsTheDesign()) return;
  if (text.rfind("Pointer: ", 0) != 0) throw Broken("the pointer's readout is \"" + text + "\"");
  CheckPositionText("the pointer", text, x);
}

// --- the wheel, the rubber band, a pan, the arrow keys, the plot's data -----

// Zoom Full's view: every view the operator asks for is kept within it.
std::pair<double, double> FullView(Walk& w) {
  const Workspace& ws = w.ws();
  return ws.mzMode ? std::pair{ws.mzLow, ws.mzHigh} : std::pair{0.0, ws.bandwidthKHz};
}

// The wheel about a point, a rubber band between two, or a pan, as one gesture: the view asked
// for when it lies on the band, else one of its width (all of the band when wider) on the band;
// the cursors stay in the view, and Zoom Last goes back to the view before the gesture.
void ZoomWithTheMouse(Walk& w) {
  const int panel = gWindow.swiftPanel;
  const auto [lo, hi] = w.View();
  const auto [fullLo, fullHi] = FullView(w);
  double askLo = lo, askHi = hi;
  std::string what;
  switch (w.Uniform(0, 2)) {
    case 0: {
      const double at = w.UniformReal(lo, hi);
      const int notches = w.Pick(std::vector<int>{-2, -1, 1, 2, 3});
      const double share = std::pow(0.8, notches);
      askLo = at - (at - lo) * share;
      askHi = at + (hi - at) * share;
      what = "wheel " + std::to_string(notches) + " notches at " + Num(at);
      break;
    }
    case 1: {
      const double a = w.UniformReal(lo, hi), b = w.UniformReal(lo, hi);
      askLo = std::min(a, b);
      askHi = std::max(a, b);
      what = "rubber band from " + Num(a) + " to " + Num(b);
      break;
    }
    default: {
      const double dx = (w.Chance(0.5) ? 0.1 : -0.1) * w.Uniform(1, 3) * (hi - lo);
      askLo = lo + dx;
      askHi = hi + dx;
      what = "pan by " + Num(dx);
      break;
    }
  }
  w.Log(what);
  tk::op::RequestGraphRange(panel, SWIFT_WAVEFORM, askLo, askHi, true);
  const auto [nowLo, nowHi] = w.View();
  const std::string shown = "the view " + Num(nowLo) + " ... " + Num(nowHi);
  for (int c = 1; c <= 2; ++c)
    if (w.GraphCursor(c) < nowLo || w.GraphCursor(c) > nowHi)
      throw Broken("cursor " + std::to_string(c) + " at " + Num(w.GraphCursor(c)) + " is off " +
                   shown);
  if (nowLo == lo && nowHi == hi) return;
  const double full = fullHi - fullLo;
  if (nowLo < fullLo || nowHi > fullHi)
    throw Broken(shown + " leaves the band's " + Num(fullLo) + " ... " + Num(fullHi));
  if (std::fabs((nowHi - nowLo) - std::min(askHi - askLo, full)) > 1e-9 * full)
    throw Broken(shown + " is not as wide as the asked " + Num(askLo) + " ... " + Num(askHi));
  if (askLo >= fullLo && askHi <= fullHi && (nowLo != askLo || nowHi != askHi))
    throw Broken(shown + " is not the asked " + Num(askLo) + " ... " + Num(askHi));
  if (w.Offered(MENU_SPEC_ZLAST) && w.Chance(0.3)) {
    w.Menu(MENU_SPEC_ZLAST, "Zoom Last");
    const auto [backLo, backHi] = w.View();
    // The view the gesture started from; where that view had left the band (the band of a
    // conversion under the earlier design's axis), it or a view kept to the band.
    const bool onBand = lo >= fullLo && hi <= fullHi;
    const bool same = std::pair{backLo, backHi} == std::pair{lo, hi};
    if (!same && (onBand || backLo < fullLo || backHi > fullHi))
      throw Broken("Zoom Last after the gesture shows " + Num(backLo) + " ... " + Num(backHi) +
                   ", not " + Num(lo) + " ... " + Num(hi) +
                   (onBand ? "" : " kept to the band's " + Num(fullLo) + " ... " + Num(fullHi)));
  }
}

// Right or Left: the cursor last taken goes to the next bin that way (in kHz exactly bin i's
// i x band / bins, with no bin between), or to the view's end; with Shift a tenth of the view.
// The other cursor stays.
void ArrowKeys(Walk& w) {
  const int panel = gWindow.swiftPanel;
  const int cursor = tk::GetActiveGraphCursor(panel, SWIFT_WAVEFORM);
  const double before = w.GraphCursor(cursor), other = w.GraphCursor(3 - cursor);
  const auto [lo, hi] = w.View();
  const bool right = w.Chance(0.5);
  const std::string key = right ? "Right" : "Left";
  if (w.Chance(0.3)) {
    const double dx = (right ? 0.1 : -0.1) * (hi - lo);
    w.Log("Shift+" + key + " on the graph (cursor " + std::to_string(cursor) + ")");
    tk::op::ShiftCursor(panel, SWIFT_WAVEFORM, dx);
    if (w.GraphCursor(cursor) != std::clamp(before + dx, lo, hi))
      throw Broken("Shift+" + key + " took cursor " + std::to_string(cursor) + " from " +
                   Num(before) + " to " + Num(w.GraphCursor(cursor)));
  } else {
    w.Log(key + " on the graph (cursor " + std::to_string(cursor) + ")");
    tk::op::StepCursor(panel, SWIFT_WAVEFORM, right ? 1 : -1);
    const double now = w.GraphCursor(cursor);
    const std::string moved =
        key + " took cursor " + std::to_string(cursor) + " from " + Num(before) + " to " + Num(now);
    if (right ? now < before : now > before) throw Broken(moved + ": the wrong way");
    const Workspace& ws = w.ws();
    const double bins = static_cast<double>(ws.spectrum.size());
    if (!ws.mzMode && bins > 0 && now != before && now != lo && now != hi) {
      // Bin i, and the one before it that way, if any, not past where the cursor was.
      const double i = std::round(now / ws.bandwidthKHz * bins);
      const double j = i + (right ? -1 : 1);
      const double previous = (j * ws.bandwidthKHz) / bins;
      const bool between = j >= 0 && j < bins && (right ? previous > before : previous < before);
      if ((i * ws.bandwidthKHz) / bins != now || between)
        throw Broken(moved + ", not to the next bin of " + Num(bins) + " over " +
                     Num(ws.bandwidthKHz) + " kHz (view " + Num(lo) + " ... " + Num(hi) + ")");
    }
  }
  if (w.GraphCursor(3 - cursor) != other) throw Broken(key + " moved the other cursor too");
}

// Export Data: the file holds a line of column titles, then a line for every point of the
// longest plot; the lines checked read back as the plots' very x and values.
void ExportData(Walk& w) {
  w.exported.clear();
  w.allowedMessages = 1;  // no curve on the graph yet
  w.Menu(MENU_GRAPH_EXPORTDATA, "Export Data\u2026");
  if (w.exported.empty()) return;
  const std::vector<tk::Plot> plots = tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM);
  std::vector<std::string> lines;
  {
    std::ifstream in(w.exported);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  std::error_code ec;
  fs::remove(w.exported, ec);
  std::size_t points = 0;
  for (const tk::Plot& p : plots) points = std::max(points, p.Y().size());
  if (lines.size() != points + 1)
    throw Broken("Export Data wrote " + std::to_string(lines.size()) + " lines for " +
                 std::to_string(points) + " points");
  std::string xName;
  tk::GetCtrlAttribute(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::Attr::XName, &xName);
  if (lines[0].rfind(xName + ",", 0) != 0)
    throw Broken("Export Data's titles are \"" + lines[0] + "\"");
  bool oneLength = true;
  for (const tk::Plot& p : plots) oneLength = oneLength && p.Y().size() == points;
  for (int k = 0; k < 6 && points > 0; ++k) {
    const std::size_t i = k == 0 ? 0 : k == 1 ? points - 1 : w.Uniform(0, int(points) - 1);
    std::vector<std::string> cells;
    std::stringstream split(lines[i + 1]);
    for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
    std::vector<double> expected;
    for (std::size_t p = 0; p < plots.size(); ++p) {
      if (p == 0 || !oneLength) expected.push_back(plots[p].X(i));
      expected.push_back(plots[p].Y()[i]);
    }
    bool same = cells.size() == expected.size();
    for (std::size_t c = 0; same && c < cells.size(); ++c)
      same = std::strtod(cells[c].c_str(), nullptr) == expected[c];
    if (!same)
      throw Broken("Export Data's point " + std::to_string(i) + " reads \"" + lines[i + 1] + "\"");
  }
}

const std::vector<StepKind>& StepKinds() {
  using W = Walk;
  static const std::vector<StepKind> kinds = {
      // Set/Reset
      {"open Set/Reset", MenuOffered(MENU_SPEC_SETRESET),
       [](W& w) { w.Menu(MENU_SPEC_SETRESET, "Set/Reset"); }},
      {"pick data points", PanelUp(&WindowHandles::setResetPanel),
       [](W& w) {
         const int p = gWindow.setResetPanel;
         w.Choose(p, w.Operable(p, SRESET_DATAPNI) ? SRESET_DATAPNI : SRESET_DATAPTEK);
       }},
      {"pick NI bandwidth",
       [](W& w) { return w.Operable(gWindow.setResetPanel, SRESET_BANDWIDTHNI); },
       [](W& w) { w.Choose(gWindow.setResetPanel, SRESET_BANDWIDTHNI); }},
      {"type Tek bandwidth",
       [](W& w) { return w.Operable(gWindow.setResetPanel, SRESET_BANDWIDTHTEK); },
       [](W& w) {
         const int p = gWindow.setResetPanel;
         if (w.Chance(0.4))
           w.Retype(p, SRESET_BANDWIDTHTEK);
         else
           w.Type(p, SRESET_BANDWIDTHTEK, 100.0, 6250.0);
       }},
      {"switch generator", PanelUp(&WindowHandles::setResetPanel),
       [](W& w) { w.Toggle(gWindow.setResetPanel, w.Chance(0.5) ? SRESET_NIARB : SRESET_TEKARB); }},
      {"switch mode", PanelUp(&WindowHandles::setResetPanel),
       [](W& w) {
         w.Toggle(gWindow.setResetPanel, w.Chance(0.5) ? SRESET_USEMZ : SRESET_USEFREQ);
       }},
      {"Set/Reset OK", PanelUp(&WindowHandles::setResetPanel), SetResetOk},
      {"Set/Reset CANCEL", PanelUp(&WindowHandles::setResetPanel),
       [](W& w) { w.Click(gWindow.setResetPanel, SRESET_CANCEL); }},
      {"Set/Reset close box", PanelUp(&WindowHandles::setResetPanel),
       [](W& w) { w.Close(gWindow.setResetPanel); }},
      // Calibration
      {"open calibration", MenuOffered(MENU_SPEC_CALIB),
       [](W& w) { w.Menu(MENU_SPEC_CALIB, "Mass Calibration"); }},
      {"type calibration", PanelUp(&WindowHandles::calibPanel),
       [](W& w) {
         const int p = gWindow.calibPanel;
         switch (w.Uniform(0, 3)) {
           case 0:
             w.Type(p, CALIB_ACOEF, 1.0e8, 2.0e8);
             break;
           case 1:
             w.Type(p, CALIB_BCOEF, -5.0e8, 0.0);
             break;
           case 2:
             w.Type(p, CALIB_TRAPV, 0.5, 2.0);
             break;
           default:
             w.Type(p, CALIB_HMASS, 100.0, 5000.0);
             break;
         }
       }},
      {"calibration OK", PanelUp(&WindowHandles::calibPanel),
       [](W& w) { w.Click(gWindow.calibPanel, CALIB_OK); }},
      {"load vorna.ini", PanelUp(&WindowHandles::calibPanel),
       [](W& w) { w.Click(gWindow.calibPanel, CALIB_INIREAD); }},
      {"calibration CANCEL", PanelUp(&WindowHandles::calibPanel),
       [](W& w) { w.Click(gWindow.calibPanel, CALIB_CANCEL); }},
      // Notches
      {"open notch kHz", MenuOffered(MENU_SPEC_NOTCHFREQ),
       [](W& w) { w.Menu(MENU_SPEC_NOTCHFREQ, "Make Notch - frequency"); }},
      {"notch kHz values", PanelUp(&WindowHandles::notchFreqPanel),
       [](W& w) {
         const int p = gWindow.notchFreqPanel;
         const double band = std::max(1.0, w.ws().bandwidthKHz);
         w.Type(p, w.Chance(0.5) ? NOTCHFREQ_LOWFREQUENCY : NOTCHFREQ_HIGHFREQUENCY, 0.0, band);
         if (w.Chance(0.3)) w.Type(p, NOTCHFREQ_AMP, 0.0, 100.0);
         if (w.Chance(0.2)) w.Toggle(p, NOTCHFREQ_CURSOR);
       }},
      {"notch kHz OK", PanelUp(&WindowHandles::notchFreqPanel),
       [](W& w) {
         w.allowedMessages = 1;  // cursors off the band, or no design
         w.Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
       }},
      {"open notch m/z", MenuOffered(MENU_SPEC_NOTCHMZ),
       [](W& w) { w.Menu(MENU_SPEC_NOTCHMZ, "Make Notch m/z"); }},
      {"notch m/z values", PanelUp(&WindowHandles::notchMzPanel),
       [](W& w) {
         const int p = gWindow.notchMzPanel;
         w.Type(p, w.Chance(0.5) ? NOTCHMZ_LOWMZ : NOTCHMZ_HIGHMZ, 20.0, 3000.0);
         if (w.Chance(0.2)) w.Toggle(p, NOTCHMZ_CURSOR);
       }},
      {"notch m/z OK", PanelUp(&WindowHandles::notchMzPanel),
       [](W& w) {
         w.allowedMessages = 1;
         w.Click(gWindow.notchMzPanel, NOTCHMZ_OK);
       }},
      {"open notch list", MenuOffered(MENU_SPEC_NOTCHES),
       [](W& w) { w.Menu(MENU_SPEC_NOTCHES, "Insert Notches - frequency"); }},
      {"load notch list", PanelUp(&WindowHandles::notchesPanel),
       [](W& w) {
         w.allowedMessages = 1;  // lines that cannot be applied as written
         w.Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
       }},
      // Smoothing, synthesis, saving
      {"smooth", MenuOffered(MENU_SPEC_SMOOTH),
       [](W& w) {
         w.Menu(MENU_SPEC_SMOOTH, "Smooth");
         w.Type(gWindow.smoothPanel, SMOOTH_WSIZE, 3.0, 31.0);
         w.allowedMessages = 1;  // an even window
         w.Click(gWindow.smoothPanel, w.Chance(0.8) ? SMOOTH_OK : SMOOTH_CANCEL);
       }},
      {"open Process", MenuOffered(MENU_SPEC_PROCESS),
       [](W& w) { w.Menu(MENU_SPEC_PROCESS, "Process"); }},
      {"Process options", PanelUp(&WindowHandles::processPanel),
       [](W& w) {
         const int p = gWindow.processPanel;
         switch (w.Uniform(0, 3)) {
           case 0:
             w.Toggle(p, PROCESS_DISPLAYOUT);
             break;
           case 1:
             w.Toggle(p, PROCESS_FLATTOP);
             break;
           case 2:
             w.Toggle(p, PROCESS_DIRECTION);
             break;
           default:
             // "Percent FT" is offered only with the flat top on.
             if (w.Operable(p, PROCESS_PERCENT))
               w.Type(p, PROCESS_PERCENT, 1.0, 100.0);
             else
               w.Toggle(p, PROCESS_FLATTOP);
             break;
         }
       }},
      {"Process OK", PanelUp(&WindowHandles::processPanel),
       [](W& w) {
         w.allowedMessages = 1;  // the empty spectrum
         ProcessOk(w);
       }},
      {"Process CANCEL", PanelUp(&WindowHandles::processPanel),
       [](W& w) { w.Click(gWindow.processPanel, PROCESS_CANCEL); }},
      {"Save Swift", MenuOffered(MENU_FILE_SAVESW),
       [](W& w) { w.Menu(MENU_FILE_SAVESW, "Save Swift"); }},
      // The graph
      {"drag a cursor",
       [](W& w) {
         return w.Shown(gWindow.swiftPanel) && w.Operable(gWindow.swiftPanel, SWIFT_WAVEFORM);
       },
       [](W& w) { w.Drag(w.Uniform(1, 2)); }},
      {"press on the graph", GraphOperable, PressOnGraph},
      {"pointer over the graph", GraphOperable, HoverOverGraph},
      {"wheel, rubber band or pan", GraphOperable, ZoomWithTheMouse},
      {"arrow keys on the graph", GraphOperable, ArrowKeys},
      {"Export Data", MenuOffered(MENU_GRAPH_EXPORTDATA), ExportData},
      {"Copy Plot", MenuOffered(MENU_GRAPH_CP), [](W& w) { w.Menu(MENU_GRAPH_CP, "Copy Plot"); }},
      {"Export Plot", MenuOffered(MENU_GRAPH_EXPORTPLOT),
       [](W& w) {
         w.exported.clear();
         w.allowedMessages = 1;  // no window to draw the picture in
         w.Menu(MENU_GRAPH_EXPORTPLOT, "Export Plot\u2026");
         if (!w.exported.empty() && fs::exists(w.exported))
           throw Broken("a window-less Export Plot wrote " + w.exported.string());
       }},
      {"zoom", MenuOffered(MENU_SPEC_ZIN),
       [](W& w) {
         const int item = w.Pick(std::vector<int>{MENU_SPEC_ZIN, MENU_SPEC_ZLAST, MENU_SPEC_ZFULL});
         w.Menu(item, item == MENU_SPEC_ZIN     ? "Zoom In"
                      : item == MENU_SPEC_ZLAST ? "Zoom Last"
                                                : "Zoom Full");
       }},
      // SWIM modulation and SWIM sets
      {"open SWIM", MenuOffered(MENU_SPEC_SWIM), [](W& w) { w.Menu(MENU_SPEC_SWIM, "Make SWIM"); }},
      {"SWIM values", PanelUp(&WindowHandles::swimPanel),
       [](W& w) {
         const int p = gWindow.swimPanel;
         const double band = std::max(1.0, w.ws().bandwidthKHz);
         switch (w.Uniform(0, 6)) {
           case 0:
             w.Type(p, SWIM_LOWFREQUENCY, 0.0, band);
             break;
           case 1:
             w.Type(p, SWIM_HIGHFREQUENCY, 0.0, band);
             break;
           case 2:
             w.Choose(p, SWIM_FUNCTION);
             break;
           case 3:
             w.Type(p, SWIM_MINAMP, 0.0, 100.0);
             break;
           case 4:
             w.Toggle(p, SWIM_CURSOR);
             break;
           case 5:
             w.Toggle(p, SWIM_BATCH);
             break;
           default: {
             // Few nodes and a set of at most four members keep the walk quick.
             const int nodes = w.Uniform(0, 8);
             w.TypeText(p, SWIM_NODES, std::to_string(nodes));
             if (w.Operable(p, SWIM_NODESMAX))
               w.TypeText(p, SWIM_NODESMAX, std::to_string(nodes + 3));
             break;
           }
         }
       }},
      {"SWIM OK",
       [](W& w) {
         if (!w.Shown(gWindow.swimPanel)) return false;
         unsigned nodes = 0, most = 0;
         tk::GetCtrlVal(gWindow.swimPanel, SWIM_NODES, &nodes);
         tk::GetCtrlVal(gWindow.swimPanel, SWIM_NODESMAX, &most);
         int batch = 0;
         tk::GetCtrlVal(gWindow.swimPanel, SWIM_BATCH, &batch);
         return !batch || most < nodes + 4;
       },
       [](W& w) {
         w.allowedMessages = 2;  // no design, cursors off the band, failed or empty members
         SetOk(w, gWindow.swimPanel, SWIM_OK, SWIM_BATCH);
       }},
      {"SWIM CANCEL", PanelUp(&WindowHandles::swimPanel),
       [](W& w) { w.Click(gWindow.swimPanel, SWIM_CANCEL); }},
      // Hadamard windows and sets
      {"open Hadamard", MenuOffered(MENU_SPEC_HADAMARD),
       [](W& w) { w.Menu(MENU_SPEC_HADAMARD, "Make Hadamard"); }},
      {"Hadamard list", [](W& w) { return w.Shown(gWindow.hadamardPanel); },
       [](W& w) {
         const int p = gWindow.hadamardPanel;
         int items = 0;
         tk::GetNumListItems(p, HADAMARD_FREQLIST, &items);
         if (items < 3 && w.Chance(0.7)) {
           w.Type(p, HADAMARD_FREQVAL, 1.0, std::max(2.0, w.ws().bandwidthKHz));
           w.allowedMessages = 1;
           w.Click(p, HADAMARD_ADDTOLIST);
         } else if (items > 0) {
           w.Click(p, HADAMARD_DELFREQLIST);
         } else {
           w.Type(p, HADAMARD_WIDTH, 10.0, 5000.0);
         }
         if (w.Chance(0.2)) w.Toggle(p, HADAMARD_BATCH);
       }},
      {"Hadamard OK",
       [](W& w) {
         if (!w.Shown(gWindow.hadamardPanel)) return false;
         int items = 0;
         tk::GetNumListItems(gWindow.hadamardPanel, HADAMARD_FREQLIST, &items);
         return items <= 3;
       },
       [](W& w) {
         w.allowedMessages = 2;  // no design, an empty list, failed or empty members
         SetOk(w, gWindow.hadamardPanel, HADAMARD_DO, HADAMARD_BATCH);
       }},
      {"Hadamard Cancel", PanelUp(&WindowHandles::hadamardPanel),
       [](W& w) { w.Click(gWindow.hadamardPanel, HADAMARD_CANCEL); }},
      // Batch notch series
      {"open batch", MenuOffered(MENU_SPEC_BATCH),
       [](W& w) {
         w.Menu(MENU_SPEC_BATCH, "Batch Create SWIFT");
         w.Click(gWindow.calibPanel, CALIB_OK);
       }},
      {"batch directory", PanelUp(&WindowHandles::batchPanel),
       [](W& w) { w.Click(gWindow.batchPanel, BATCH_LOAD); }},
      {"batch directory typed", PanelUp(&WindowHandles::batchPanel), TypeBatchDirectory},
      {"batch settings", PanelUp(&WindowHandles::batchPanel),
       [](W& w) {
         SetBatchRange(w);
         if (w.Chance(0.3)) w.Choose(gWindow.batchPanel, BATCH_DATAPNI);
         if (w.Chance(0.3)) w.Choose(gWindow.batchPanel, BATCH_BANDWIDTHNI);
       }},
      {"batch OK", [](W& w) { return w.Operable(gWindow.batchPanel, BATCH_OK) && SmallBatch(w); },
       BatchOk},
      {"batch Cancel", PanelUp(&WindowHandles::batchPanel),
       [](W& w) { w.Click(gWindow.batchPanel, BATCH_CANCEL); }},
      {"batch close box", PanelUp(&WindowHandles::batchPanel),
       [](W& w) { w.Close(gWindow.batchPanel); }},
      // The design log
      {"Undo", MenuOffered(MENU_GRAPH_UNDO), [](W& w) { w.Menu(MENU_GRAPH_UNDO, "Undo"); }},
      {"Redo", MenuOffered(MENU_GRAPH_REDO),
       [](W& w) {
         w.allowedMessages = 1;  // a synthesis put back that cannot be had
         w.Menu(MENU_GRAPH_REDO, "Redo");
       }},
      {"Undo then Redo", MenuOffered(MENU_GRAPH_UNDO), UndoThenRedo},
      {"Design History", MenuOffered(MENU_GRAPH_HISTORY),
       [](W& w) {
         w.Menu(MENU_GRAPH_HISTORY, "Design History");
         const int p = gWindow.historyPanel;
         const int button = w.Pick(std::vector<int>{HISTORY_UNDO, HISTORY_REDO, HISTORY_CLOSE});
         if (w.Operable(p, button)) w.Click(p, button);
         if (w.Shown(p)) w.Click(p, HISTORY_CLOSE);
       }},
      {"Copy Design as Command", MenuOffered(MENU_GRAPH_COPYDESIGN),
       [](W& w) {
         w.Menu(MENU_GRAPH_COPYDESIGN, "Copy Design as Command");
         if (tk::GetClipboardText().rfind("swiftgen ", 0) != 0)
           throw Broken("the copied command is \"" + tk::GetClipboardText() + "\"");
       }},
      {"Ejection Map", MenuOffered(MENU_GRAPH_EJECT),
       [](W& w) {
         w.allowedMessages = 1;  // a waveform with no map (a silent one)
         w.Menu(MENU_GRAPH_EJECT, "Ejection Map");
         int p = 0;
         for (int loaded : tk::LoadedPanels())
           if (std::string(tk::GetPanelDef(loaded).constant) == "INSTRUMENT") p = loaded;
         if (p == 0 || !w.Shown(p)) throw Broken("Ejection Map shows no Instrument dialog");
         const int button =
             w.Pick(std::vector<int>{INSTRUMENT_OK, INSTRUMENT_CANCEL, INSTRUMENT_CSV});
         w.Click(p, button);
         if (button == INSTRUMENT_CSV) {
           if (!w.Shown(p)) throw Broken("the Instrument dialog went with Export CSV");
           w.Click(p, INSTRUMENT_CANCEL);
         }
         if (w.Shown(p)) throw Broken("the Instrument dialog stays up after OK or Cancel");
       }},
      {"Write Design Files", MenuOffered(MENU_GRAPH_DESIGNFILES),
       [](W& w) { w.Menu(MENU_GRAPH_DESIGNFILES, "Write Design Files"); }},
      // Conversion of a stored data file
      {"convert a .dat file", MenuOffered(MENU_FILE_LVORNA),
       [](W& w) {
         const int before = gWindow.awgPanel;
         w.Menu(MENU_FILE_LVORNA, "Load VORNA dat File");
         const int p = gWindow.awgPanel;
         if (p == before || !w.Shown(p)) return;  // the unsaved waveform was kept
         if (w.Chance(0.5)) w.Toggle(p, w.Chance(0.5) ? AWG_TEKARB : AWG_NIARB);
         if (w.Chance(0.1)) {
           w.allowedMessages += 1;  // "SWIFT creation terminated by user", after the question's
           w.Close(p);
           return;
         }
         int tek = 0;
         tk::GetCtrlVal(p, AWG_TEKARB, &tek);
         w.awgTek = tek != 0;
         w.allowedMessages += 2;  // a refused data file; a count or waveform the file notes
         w.Click(p, AWG_DONE);
       }},
      // A design file opened again: its design replayed, synthesized, to go on from.
      {"Open Design", MenuOffered(MENU_FILE_OPENDESIGN),
       [](W& w) {
         w.allowedMessages += 2;  // a series' or a conversion's file refused; a replay stopped
         const int panel = gWindow.swiftPanel;
         tk::SetStatusText(panel, tk::StatusField::Message, "");
         w.Menu(MENU_FILE_OPENDESIGN, "Open Design");
         // A replay, whole or stopped, set the design up as its file's command did.
         const history::DesignLog& log = history::gDesignLog;
         if (log.active && !w.Shown(gWindow.setResetPanel)) {
           const Generator made{log.setUp.generator == core::Generator::kTektronix, log.setUp.samples, log.setUp.bandwidthKHz};
           w.design = made;
           if (tk::GetStatusText(panel, tk::StatusField::Message).rfind("Open Design: ", 0) == 0)
             w.waveform = made;
         }
       }},
      // A saved waveform opened again: the workspace's waveform, without a design.
      {"Open Waveform", MenuOffered(MENU_FILE_OPENWAVEFORM),
       [](W& w) {
         w.allowedMessages += 1;  // a file that cannot be read (gone, or taken by a series)
         const int panel = gWindow.swiftPanel;
         tk::SetStatusText(panel, tk::StatusField::Message, "");
         w.opened.reset();
         w.Menu(MENU_FILE_OPENWAVEFORM, "Open Waveform");
         if (tk::GetStatusText(panel, tk::StatusField::Message).rfind("Open Waveform: ", 0) != 0)
           return;
         if (!w.opened) throw Broken("Open Waveform took a file that is not a waveform");
         const Workspace& ws = w.ws();
         if (ws.numPoints != w.opened->dataPoints || ws.bandwidthKHz != w.opened->bandwidthKHz)
           throw Broken("Open Waveform took " + std::to_string(ws.numPoints) + " points over " +
                        Num(ws.bandwidthKHz) + " kHz from a file of " +
                        std::to_string(w.opened->dataPoints) + " over " +
                        Num(w.opened->bandwidthKHz));
         if (!MenuOffered(MENU_GRAPH_EJECT)(w) || !MenuOffered(MENU_GRAPH_PROFILE)(w))
           throw Broken("Open Waveform does not offer the profile and the ejection map");
         if (MenuOffered(MENU_SPEC_PROCESS)(w))
           throw Broken("Open Waveform leaves the design commands offered");
         // Save Swift writes it as the generator its codes told.
         w.waveform =
             Generator{ws.generator == core::Generator::kTektronix, ws.numPoints, ws.bandwidthKHz};
       }},
      // Help
      {"About", MenuOffered(MENU_HELP_ABOUT),
       [](W& w) {
         w.allowedMessages = 1;  // the About box itself; it changes nothing the walk checks
         w.Menu(MENU_HELP_ABOUT, "About Swift Waveform Generator");
       }},
  };
  return kinds;
}

// --- running and checking -----------------------------------------------

// What an Undo and a Redo must give back: the spectrum and the waveform bit for bit and the point
// count. (The cursors come back as the operation left them, not as dragged since.)
struct DesignBits {
  std::vector<double> spectrum, waveform;
  int numPoints = 0;
  bool operator==(const DesignBits& o) const {
    auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
      return a.size() == b.size() &&
             (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
    };
    return same(spectrum, o.spectrum) && same(waveform, o.waveform) && numPoints == o.numPoints;
  }
};

DesignBits TakeDesignBits() {
  const Workspace& w = gWorkspace;
  DesignBits b{{w.spectrum.begin(), w.spectrum.end()}, {}, w.numPoints};
  if (w.numPoints == 2 * static_cast<int>(w.spectrum.size()))
    b.waveform.assign(w.waveform.begin(), w.waveform.end());
  return b;
}

void UndoThenRedo(Walk& w) {
  const DesignBits before = TakeDesignBits();
  w.Menu(MENU_GRAPH_UNDO, "Undo");
  w.Menu(MENU_GRAPH_REDO, "Redo");
  if (!(TakeDesignBits() == before))
    throw Broken("Undo then Redo did not give back the design as it was");
}

void Walk::Step() {
  std::vector<const StepKind*> open;
  for (const StepKind& k : StepKinds())
    if (k.available(*this)) open.push_back(&k);
  if (open.empty()) throw Broken("no step is possible");
  const StepKind& kind = *Pick(open);
  allowedMessages = 0;
  messages_.clear();
  kind.act(*this);
  if (static_cast<int>(messages_.size()) > allowedMessages)
    throw Broken("unexpected message box: " + messages_.back());
}

void Walk::CheckControls() {
  const tk::Model& model = tk::TheModel();
  for (const auto& [handle, panel] : model.panels) {
    for (const auto& [id, c] : panel.controls) {
      const std::string where = std::string(c.def->constant);
      if (c.def->kind == tk::CtrlKind::Numeric || c.def->kind == tk::CtrlKind::Slide) {
        const std::string text = tk::ShownText(handle, id);
        const double read = tk::ReadNumberText(text, c.def->type);
        if (!(read == c.number))
          throw Broken(where + " shows \"" + text + "\" but holds " + Num(c.number));
      } else if (c.def->kind == tk::CtrlKind::Ring || c.def->kind == tk::CtrlKind::BinarySwitch) {
        if (c.index < 0 || c.index >= static_cast<int>(c.items.size()) ||
            c.items[static_cast<std::size_t>(c.index)].value != c.number)
          throw Broken(where + " shows another item than the value it holds");
      }
    }
  }
}

void Walk::CheckDesignOffer() {
  const Workspace& w = ws();
  bool offered = false;
  for (int item : {MENU_SPEC_NOTCHMZ, MENU_SPEC_NOTCHFREQ, MENU_SPEC_NOTCHES, MENU_SPEC_SWIM,
                   MENU_SPEC_HADAMARD, MENU_SPEC_SMOOTH, MENU_SPEC_PROCESS})
    offered = offered || Offered(item);
  if (!offered) return;
  const Generator g{w.generator == core::Generator::kTektronix, w.numPoints * 2, w.bandwidthKHz};
  if (w.spectrum.size() != static_cast<std::size_t>(w.numPoints) || !IsPlayable(g, g.dataPoints))
    throw Broken("design commands are offered with numPoints " + std::to_string(w.numPoints) +
                 " and a spectrum of " + std::to_string(w.spectrum.size()) + " bins for the " +
                 (g.tek ? "Tektronix" : "National Instruments") + " generator");
  if (design && (design->tek != g.tek || design->bandwidthKHz != g.bandwidthKHz ||
                 design->dataPoints != g.dataPoints))
    throw Broken("design commands are offered on another set-up than the last Set/Reset OK made");
}

void Walk::CheckCursors() {
  int xMode = 0;
  double lo = 0.0, hi = 0.0;
  tk::GetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, &xMode, &lo, &hi, nullptr, nullptr, nullptr);
  if (xMode != tk::VAL_MANUAL) return;
  for (int cursor : {1, 2}) {
    double x = 0.0;
    tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, cursor, &x, nullptr);
    if (!(x >= lo && x <= hi))
      throw Broken("cursor " + std::to_string(cursor) + " at " + Num(x) + " is off the axis " +
                   Num(lo) + " .. " + Num(hi));
  }
}

// A file is coded for the generator whose grid it carries: National Instruments codes reach the
// peak (|code| 32766 or 32767), Tektronix codes stay within 0 .. 4095 and reach one end.
void CheckFile(const fs::path& path, const Generator& g, const std::string& bytes) {
  char bandwidth[64];
  std::snprintf(bandwidth, sizeof bandwidth, "%f", g.bandwidthKHz * 1000.0);
  const std::string header =
      "VORNA SWIFT File v3.0\n\nData Points:" + std::to_string(g.dataPoints) +
      "\nBandwidth:" + bandwidth + "\nData:\n";
  const std::string name = path.filename().string();
  if (bytes.compare(0, header.size(), header) != 0)
    throw Broken(name + " begins \"" + bytes.substr(0, 60) + "\", the panel's OK showed \"" +
                 header + "\"");
  if (bytes.size() != header.size() + 2 * static_cast<std::size_t>(g.dataPoints))
    throw Broken(name + " holds " + std::to_string(bytes.size()) + " bytes");
  int lowest = 1 << 20, highest = -(1 << 20);
  bool allZero = true;
  for (std::size_t i = header.size(); i + 1 < bytes.size(); i += 2) {
    const int unsignedCode =
        static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    const int code = g.tek ? unsignedCode : static_cast<std::int16_t>(unsignedCode);
    lowest = std::min(lowest, code);
    highest = std::max(highest, code);
    allZero = allZero && code == (g.tek ? 2047 : 0);
  }
  // Tektronix codes are unsigned 12-bit; National Instruments codes are signed, and a waveform
  // swinging about 0 has negative ones.
  const bool fits =
      g.tek ? lowest >= 0 && highest <= 4095 : lowest >= -32767 && (allZero || lowest < 0);
  if (!fits)
    throw Broken(name + " carries codes " + std::to_string(lowest) + " .. " +
                 std::to_string(highest) + ", not those of the " +
                 (g.tek ? "Tektronix" : "National Instruments") + " generator");
}

void Walk::CheckNewFiles() {
  for (const auto& entry : fs::recursive_directory_iterator(directory_)) {
    if (entry.path().extension() != ".swf") continue;
    const fs::file_time_type time = entry.last_write_time();
    auto it = seen_.find(entry.path());
    if (it != seen_.end() && it->second == time) continue;
    seen_[entry.path()] = time;
    if (!setBase.empty() && design && entry.path().filename().string().rfind(setBase, 0) == 0)
      expectedFiles.emplace(entry.path(), *design);
    auto expected = expectedFiles.find(entry.path());
    if (expected == expectedFiles.end())
      throw Broken(entry.path().filename().string() + " was written by no panel's OK");
    Log("  wrote " + entry.path().filename().string());
    const std::string bytes = ReadFileBytes(entry.path());
    result_.files[entry.path().lexically_relative(directory_).string()] = bytes;
    CheckFile(entry.path(), expected->second, bytes);
    CheckDesignFile(entry.path(), bytes);
  }
}

// A design file written with a waveform names that waveform by its digest, and a command that
// writes it again, unless the waveform was opened from a file (which no command writes).
void Walk::CheckDesignFile(const fs::path& swf, const std::string& bytes) {
  const fs::path path = synth::DesignFilePath(swf.string());
  if (!fs::exists(path) || fs::last_write_time(path) < fs::last_write_time(swf)) return;
  std::string error;
  const std::optional<synth::DesignFile> f = synth::ParseDesignFile(ReadFileBytes(path), &error);
  if (!f) throw Broken(path.filename().string() + " is malformed: " + error);
  if (f->command.empty() && f->noCommand.rfind(kOpenedReason, 0) != 0)
    throw Broken(path.filename().string() + " names no command: " + f->noCommand);
  if (f->waveform == swf.filename().string() && f->sha256 != core::Sha256Hex(bytes))
    throw Broken(path.filename().string() + " names another SHA-256 than its waveform's");
}

// The status bar reads both cursors where they stand: the bin of each and the design there.
void Walk::CheckCursorReadout() {
  if (!GraphShowsTheDesign()) return;
  const std::string text = tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Cursors);
  const std::size_t second = text.find("   2: "), delta = text.find("   \u0394 ");
  if (text.rfind("1: ", 0) != 0 || second == std::string::npos || delta == std::string::npos)
    throw Broken("the cursors' readout is \"" + text + "\"");
  CheckPositionText("cursor 1", text.substr(0, second), GraphCursor(1));
  CheckPositionText("cursor 2", text.substr(second, delta - second), GraphCursor(2));
}

// Every curve drawn is the data it claims to show. Before the first set-up there is no band; a
// series or a conversion changes the band under a plot drawn before it: a plot is judged on the
// band the last set-up made while that band is the workspace's.
void Walk::CheckPictures() {
  if (!pictureFault_.empty()) throw Broken(std::exchange(pictureFault_, {}));
  const Workspace& w = ws();
  if (!design || w.bandwidthKHz != design->bandwidthKHz ||
      2 * w.spectrum.size() != static_cast<std::size_t>(design->dataPoints))
    return;
  for (const auto& [width, height] : kPictureSizes)
    if (std::string fault = CheckMainGraph(width, height); !fault.empty()) throw Broken(fault);
}

void Walk::CheckInvariants() {
  CheckPictures();
  CheckControls();
  CheckDesignOffer();
  CheckCursors();
  CheckCursorReadout();
  CheckNewFiles();
}

WalkResult Walk::Run(int steps) {
  std::error_code ec;
  fs::remove_all(directory_, ec);
  fs::create_directories(directory_);
  RegisterOpenDesignHandlers();  // the window's own, bound when the panels load
  StartHeadlessApplication(&popups_);
  try {
    for (int i = 0; i < steps; ++i) {
      result_.steps = i + 1;
      Step();
      CheckInvariants();
    }
  } catch (const std::exception& e) {
    result_.ok = false;
    result_.failure = "step " + std::to_string(result_.steps) + ": " + e.what();
  }
  tk::SetPopups(nullptr);
  tk::ResetPlatform();
  ResetWorkspace();
  return result_;
}

}  // namespace

std::string WalkResult::Report() const {
  std::ostringstream out;
  out << "seed " << seed << (ok ? " passed" : " FAILED") << " after " << steps << " steps";
  if (!ok) out << "\n  " << failure;
  out << "\n  steps:";
  for (std::size_t i = 0; i < log.size(); ++i) out << "\n    " << log[i];
  return out.str();
}

WalkResult RunWalk(std::uint64_t seed, int steps, const fs::path& directory,
                   int largestDataPoints) {
  Walk w(seed, directory, largestDataPoints);
  WalkResult result = w.Run(steps);
  result.seed = seed;
  return result;
}

WalkResult RunWalkTwice(std::uint64_t seed, int steps, const fs::path& directory,
                        int largestDataPoints) {
  WalkResult first = RunWalk(seed, steps, directory, largestDataPoints);
  if (!first.ok) return first;
  WalkResult second = RunWalk(seed, steps, directory, largestDataPoints);
  if (!second.ok) return second;
  if (second.files != first.files || second.log != first.log) {
    second.ok = false;
    second.failure = "replaying the seed wrote other files or took other steps";
  }
  return second;
}

}  // namespace walk
