/*
 * Asks for the cell, drive and calibration in a dialog, computes where the workspace waveform
 * sends each ion, and shows the result as a graph or writes it as CSV. The handlers must be
 * registered before the menu entry can load the panel. A press of OK or Export goes through
 * Instrument_Callback, which checks the fields, remembers them, builds one synth::Instrument and
 * hands it to ShowMap or ExportCsv; both compute off the user-interface thread through
 * MapOffTheWindow. A map that was shown leaves its instrument, ions and generator in gLast, from
 * which EjectCommandOfWorkspace later writes the matching command line. That record holds only for
 * the waveform it was made from, so new waveform data calls for ForgetEjectionMap.
 */
#include "synth/ejection_window.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <cmath>
#include <memory>
#include <vector>

#include "core/big_arrays.h"
#include "core/calibration.h"
#include "history/design_log.h"
#include "core/workspace.h"
#include "ui/control_builders.h"
#include "synth/design_file.h"
#include "synth/ejection_design.h"
#include "synth/ejection_report.h"
#include "synth/excitation_profile.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

using tk::ControlDef;
using tk::CtrlKind;
using tk::PanelDef;
using tk::RingItem;
using tk::ValType;

constexpr const char* kTitle = "Ejection Map";
// Points drawn at most: each stands for the largest radii of its run of bins.
constexpr std::size_t kMaxShownPoints = std::size_t{1} << 20;

// The dialog's numbers are doubles stepped by 0.1, its choices whole numbers, each with its
// tooltip.
ControlDef Field(int id, const char* constant, const char* label, double def, double min,
                 double max, const char* help) {
  // The 0.1 is the step of the control and not a rounding: limits such as 0.001 for the keep
  // threshold are finer than it.
  return ui::builders::Help(
      ui::builders::Numeric(id, constant, label, ValType::Double, def, min, max, 0.1), help);
}

ControlDef Choice(int id, const char* constant, const char* label, std::vector<RingItem> items,
                  const char* help) {
  // The ring's default is the number 0.0, so the item whose value is 0 is the one selected until a
  // remembered value replaces it.
  return ui::builders::Help(
      ui::builders::Ring(id, constant, label, ValType::Int, 0.0, std::move(items)), help);
}

ControlDef Button(int id, const char* constant, const char* label) {
  // The callback is bound by name: this string must stay the one RegisterEjectionMapHandlers
  // registers, and the three buttons are told apart there by their control id.
  return ui::builders::Button(id, constant, label, "Instrument_Callback");
}

std::vector<RingItem> CellItems() {
  std::vector<RingItem> items;
  // An item's value is items.size() taken before the push, so the values run 0, 1, 2 in the order
  // of kCellPresets. InstrumentOfDialog uses that number as an index into the same table, so an
  // entry may not be skipped or sorted here. A preset with a beta of 0 or less has no beta of its
  // own and shows its bare label.
  for (const synth::CellPreset& c : synth::kCellPresets)
    items.push_back({c.beta > 0.0 ? std::string(c.label) + " (beta " +
                                        tk::NumberText(c.beta, ValType::Double, -1) + ")"
                                  : std::string(c.label),
                     static_cast<double>(items.size())});
  return items;
}

const std::vector<PanelDef>& Panels() {
  // Built on the first call and kept for the life of the program: RegisterPanelFile is given the
  // address of this vector, and SettingKey searches it again for each setting.
  static const std::vector<PanelDef> panels = [] {
    PanelDef p{INSTRUMENT, "INSTRUMENT", "Instrument", "", {}, {}};
    ControlDef field =
        Field(INSTRUMENT_FIELD, "INSTRUMENT_FIELD", "Field (T)", 0.0, -tk::kNoLimit, tk::kNoLimit,
              "The magnetic field, A x 6.512114795548e-8 T, from the "
              "calibration (Spectrum > Mass Calibration).");
    // An indicator only displays. EjectionMap_Callback fills the field, A and B at each opening,
    // and InstrumentOfDialog takes A and B from the workspace instead of reading them back here.
    field.indicator = true;
    field.precision = 6;
    ControlDef a = Field(INSTRUMENT_ACOEF, "INSTRUMENT_ACOEF", "Calibration A (m/z·Hz)", 0.0,
                         -tk::kNoLimit, tk::kNoLimit, "The calibration's A, m/z = A/f + B/f².");
    a.indicator = true;
    ControlDef b = Field(INSTRUMENT_BCOEF, "INSTRUMENT_BCOEF", "Calibration B (m/z·Hz²)", 0.0,
                         -tk::kNoLimit, tk::kNoLimit, "The calibration's B, m/z = A/f + B/f².");
    b.indicator = true;
    // Set up member by member because Field makes numeric controls only; the list stays free text
    // until IonsOfDialog parses it.
    ControlDef ions;
    ions.id = INSTRUMENT_IONS;
    ions.constant = "INSTRUMENT_IONS";
    ions.label = "Ions to list (m/z)";
    ions.kind = CtrlKind::String;
    ions.type = ValType::Text;
    ions.help =
        "m/z values separated by commas, e.g. 999.5, 1000, 1000.5: each is listed with "
        "its final and largest radius, kinetic energy and status.";
    // The numbers given to the ring items are what InstrumentOfDialog compares with 0 and what
    // Remember stores. Renumbering them would change both the computed instrument and the meaning
    // of values already saved: a stored drive of 1 has to go on meaning single-ended.
    p.controls = {
        Choice(INSTRUMENT_CELL, "INSTRUMENT_CELL", "Cell", CellItems(),
               "The cell, for beta, the centre field over V/d: cube 0.7217, closed cylinder "
               "0.809 (length d) or 0.898 (length 2d), long cylinder 0.9003, parallel plates 1, "
               "or Custom (the Beta field)."),
        Field(INSTRUMENT_BETA, "INSTRUMENT_BETA", "Beta (custom cell)", 0.7217, 0.01, 2.0,
              "Beta of a custom cell, no unit, 0.01 to 2; used with the Custom cell only."),
        Field(INSTRUMENT_SPACING, "INSTRUMENT_SPACING", "Electrode spacing d (cm)", 5.08, 0.1,
              100.0, "Spacing of the excitation electrodes, cm, 0.1 to 100 (2-inch cube: 5.08)."),
        Field(INSTRUMENT_RADIUS, "INSTRUMENT_RADIUS", "Cell radius (cm)", 0.0, 0.0, 50.0,
              "The radius at which an ion is lost, cm, 0 to 50; 0: half the spacing."),
        Field(INSTRUMENT_FULLSCALE, "INSTRUMENT_FULLSCALE", "Generator full scale (V p-p)", 10.0,
              0.0, 1000.0, "The generator's output at full scale, V peak to peak, 0 to 1000."),
        Field(INSTRUMENT_GAIN, "INSTRUMENT_GAIN", "Amplifier gain", 10.0, 0.0, 1000.0,
              "The amplifier's voltage gain, no unit, 0 to 1000."),
        Choice(INSTRUMENT_DRIVE, "INSTRUMENT_DRIVE", "Drive",
               {{"Push-pull", 0}, {"Single-ended", 1}},
               "Push-pull: each plate at +-V x G / 2, so K = V x G plate to plate. Single-ended: "
               "one plate driven, the other at ground, so K = V x G / 2."),
        Field(INSTRUMENT_AMPLITUDE, "INSTRUMENT_AMPLITUDE", "Or plate-to-plate K (V p-p)", 0.0, 0.0,
              10000.0,
              "K, the plate-to-plate amplitude at full scale given directly, V peak to peak, 0 to "
              "10000; 0: from the full scale, gain and drive."),
        Choice(INSTRUMENT_DAC, "INSTRUMENT_DAC", "DAC", {{"Zero-order hold", 0}, {"Ideal", 1}},
               "Zero-order hold: the generator holds each sample (sinc droop, images above the "
               "band). Ideal: neither."),
        field,
        a,
        b,
        Field(INSTRUMENT_CHARGE, "INSTRUMENT_CHARGE", "Charge z", 1.0, 1.0, 100.0,
              "The ions' charge number, for the kinetic energy, 1 to 100."),
        Field(INSTRUMENT_MARGIN, "INSTRUMENT_MARGIN", "Eject margin (x cell radius)", 1.0, 0.01,
              10.0,
              "Ejected when the criterion radius reaches this share of the cell radius, "
              "0.01 to 10."),
        Field(INSTRUMENT_KEEP, "INSTRUMENT_KEEP", "Keep threshold (x cell radius)", 0.1, 0.001,
              10.0,
              "Kept when the final radius is under this share of the cell radius, 0.001 "
              "to 10, below the eject margin; otherwise partly excited."),
        Choice(INSTRUMENT_CRITERION, "INSTRUMENT_CRITERION", "Criterion",
               {{"Largest radius", 0}, {"Final radius", 1}},
               "Judge ejection by the largest radius during the waveform (an ion that touches "
               "the wall is lost) or by the final one."),
        Field(INSTRUMENT_SHIFT, "INSTRUMENT_SHIFT", "Space-charge shift (+-Hz)", 0.0, 0.0, 1e6,
              "A frequency shift for space charge, Hz, 0 to 1000000: listed ions show the worst "
              "case."),
        ions,
        Button(INSTRUMENT_OK, "INSTRUMENT_OK", "OK"),
        Button(INSTRUMENT_CSV, "INSTRUMENT_CSV", "Export CSV..."),
        Button(INSTRUMENT_CANCEL, "INSTRUMENT_CANCEL", "Cancel"),
    };
    return std::vector<PanelDef>{p};
  }();
  return panels;
}

// The dialog's values remembered between runs, under "ejection/<control>".
constexpr int kRemembered[] = {INSTRUMENT_CELL,      INSTRUMENT_BETA,      INSTRUMENT_SPACING,
                               INSTRUMENT_RADIUS,    INSTRUMENT_FULLSCALE, INSTRUMENT_GAIN,
                               INSTRUMENT_DRIVE,     INSTRUMENT_AMPLITUDE, INSTRUMENT_DAC,
                               INSTRUMENT_CHARGE,    INSTRUMENT_MARGIN,    INSTRUMENT_KEEP,
                               INSTRUMENT_CRITERION, INSTRUMENT_SHIFT};

// The key uses the control's constant and not its number, for example "ejection/INSTRUMENT_GAIN",
// so renumbering a control keeps its saved value while renaming its constant loses it. An id that
// is not on the panel gives an empty key.
std::string SettingKey(int control) {
  for (const ControlDef& c : Panels()[0].controls)
    if (c.id == control) return std::string("ejection/") + c.constant;
  return {};
}

int gPanel = 0;

// The last map shown: for which waveform, under which instrument.
struct LastMap {
  bool valid = false;
  // Compared with the workspace's address and never read through, so it may outlive the waveform
  // it pointed to.
  const double* data = nullptr;
  std::size_t size = 0;
  core::Generator generator = core::Generator::kNationalInstruments;
  synth::Instrument instrument;
  std::vector<double> ions;
};
LastMap gLast;

// Without a format or precision, to_chars writes the fewest digits that read back as the same
// double, with a '.' in any locale: 0.7217 gives "0.7217". No double needs more than a few dozen
// characters that way, so the 64 suffice and the error code is not looked at.
std::string Shortest(double v) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Declared ahead because Remember reads the controls before the two readers are defined.
double Value(int panel, int control);
int Index(int panel, int control);

void Remember(int panel) {
  for (int control : kRemembered) {
    // Rings are declared Int and the fields Double, so each kind is read into a variable of its
    // own type; the result is widened to double so that one text format serves both.
    const bool ring = tk::GetControlDef(panel, control).kind == CtrlKind::Ring;
    const double v = ring ? Index(panel, control) : Value(panel, control);
    tk::PutSetting(SettingKey(control), tk::NumberText(v, ValType::Double, -1));
  }
}

// Kept apart from kRemembered because the list is text and is stored exactly as typed.
void RememberIons(int panel) {
  std::string text;
  tk::GetCtrlVal(panel, INSTRUMENT_IONS, &text);
  tk::PutSetting("ejection/INSTRUMENT_IONS", text);
}

// Runs once after the panel is loaded, when the controls still hold their defaults.
void Recall(int panel) {
  tk::SetCtrlVal(panel, INSTRUMENT_IONS, tk::GetSetting("ejection/INSTRUMENT_IONS", ""));
  for (int control : kRemembered) {
    const std::string text = tk::GetSetting(SettingKey(control), "");
    // A setting never saved becomes NaN and is skipped with the unreadable ones, which leaves the
    // control at its default. Zero could not play that part, since it is a real value for several
    // fields.
    const double v = text.empty() ? std::nan("") : tk::ReadNumberText(text, ValType::Double);
    if (!std::isfinite(v)) continue;
    // The cast makes the value an int to match the ring's declared type; the fields take the
    // double itself.
    if (tk::GetControlDef(panel, control).kind == CtrlKind::Ring)
      tk::SetCtrlVal(panel, control, static_cast<int>(v));
    else
      tk::SetCtrlVal(panel, control, v);
  }
}

double Value(int panel, int control) {
  double v = 0.0;
  tk::GetCtrlVal(panel, control, &v);
  return v;
}

int Index(int panel, int control) {
  int v = 0;
  tk::GetCtrlVal(panel, control, &v);
  return v;
}

// The shown bins: the excited band with an eighth of its width on either side, and below it no
// further than half its lowest frequency (twice its highest m/z), from the first bin with an m/z.
tk::GraphPopupContent PopupContent(const synth::EjectionMap& m, std::span<const double> design) {
  tk::GraphPopupContent content;
  content.lines = synth::FormatEjectionLines(m, false);
  content.linesBeside = true;
  // With a band from bin 4000 to 11999 the margin is 8000 / 8 = 1000, so bins 3000 to 12999 are
  // shown. With a band from 1000 to 8999 the margin reaches bin 0, and half the lowest bin wins:
  // the plot starts at 500. The comparison before the subtraction keeps the unsigned difference
  // from wrapping, and the 1 keeps bin 0 out.
  const std::size_t margin = (m.bandLastBin - m.bandFirstBin + 1) / 8;
  std::size_t first = std::max<std::size_t>(
      {1, m.bandFirstBin / 2, m.bandFirstBin > margin ? m.bandFirstBin - margin : 1});
  const std::size_t last = std::min(m.bins - 1, m.bandLastBin + margin);
  synth::MapPoint p;
  while (first <= last && !m.GridPoint(first, &p)) ++first;
  // When no bin in reach has an m/z, the popup gets the text lines alone and no curves. Past this
  // point the last run holds at least one bin, and content.x is not empty when its ends are read
  // below.
  if (first > last) return content;
  const std::size_t count = last - first + 1;
  // Both divisions round up, so the points stay within the limit and the last, shorter run still
  // gets one. For 3000000 bins the stride is 3 and 1000000 points are drawn; up to 1048576 bins
  // the stride is 1 and each bin is its own point.
  const std::size_t stride = (count + kMaxShownPoints - 1) / kMaxShownPoints;
  const std::size_t shown = (count + stride - 1) / stride;
  const double rc = m.instrument.cellRadiusM * 100.0;
  double designPeak = 0.0;
  // A design that is zero throughout leaves designPeak at 0; the test in the loop then avoids
  // dividing by it and the curve lies flat at 0.
  for (double d : design) designPeak = std::max(designPeak, d);
  std::vector<double> peak(shown), fin(shown), scaled(design.empty() ? 0 : shown);
  content.x.resize(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    // The end is cut at last + 1 because the last run may be shorter than the stride.
    const std::size_t k0 = first + i * stride, k1 = std::min(last + 1, k0 + stride);
    double pk = 0.0, fi = 0.0, de = 0.0;
    for (std::size_t k = k0; k < k1; ++k) {
      if (!m.GridPoint(k, &p)) continue;
      // The two maxima are taken separately, so the largest and the final radius drawn at one
      // point may come from different bins of the run. Taking maxima keeps a narrow peak visible
      // where picking one bin in each stride could miss it.
      pk = std::max(pk, p.peakM * 100.0);
      fi = std::max(fi, p.finalM * 100.0);
      // The design has no radius of its own, so it is scaled to the plot: with a cell radius of
      // 2.54 cm its highest bin is drawn at 1.27. It is indexed by the map's bin number and must
      // reach as far as last.
      if (!design.empty() && designPeak > 0.0) de = std::max(de, design[k] / designPeak * rc / 2);
    }
    m.GridPoint(k0, &p);
    // The point is placed at the m/z of the first bin of its run, wherever in the run the maxima
    // were found.
    content.x[i] = p.mz;
    peak[i] = pk;
    fin[i] = fi;
    if (!scaled.empty()) scaled[i] = de;
  }
  const tk::Color gray{128, 128, 128}, green{0, 150, 0}, orange{230, 140, 0};
  if (!scaled.empty())
    content.curves.push_back({"Design (peak at half the cell radius)", scaled, gray});
  content.curves.push_back({"Largest radius (cm)", peak, tk::VAL_RED});
  content.curves.push_back({"Final radius (cm)", fin, tk::VAL_BLUE});
  // The three levels are constant but are filled out to the full number of points, since the
  // curves share the one content.x.
  content.curves.push_back({"Cell radius", std::vector<double>(shown, rc), {0, 0, 0}});
  content.curves.push_back(
      {"Ejected at", std::vector<double>(shown, m.instrument.ejectMargin * rc), orange});
  content.curves.push_back(
      {"Kept under", std::vector<double>(shown, m.instrument.keepThreshold * rc), green});
  content.xName = "Mass (m/z)";
  content.yName = "Radius (cm)";
  // The ranges shaded by status over the shown m/z, and the frequency of each m/z on top.
  const double shownLo = std::min(content.x.front(), content.x.back());
  const double shownHi = std::max(content.x.front(), content.x.back());
  for (const synth::StatusRange& r : m.ranges) {
    // Each range is clipped to what is plotted. One that lies outside ends with lo above hi and is
    // dropped, as is one of no width.
    const double lo = std::max(r.lowMz, shownLo), hi = std::min(r.highMz, shownHi);
    if (!(lo < hi)) continue;
    const tk::Color shade = r.status == synth::IonStatus::kEjected  ? tk::Color{220, 0, 0}
                            : r.status == synth::IonStatus::kPartly ? orange
                                                                    : green;
    content.spans.push_back({lo, hi, shade});
  }
  // The coefficients are copied into the function because ShowMap clears the map before the popup
  // that uses it opens.
  const double a = m.instrument.coeffA, b = m.instrument.coeffB;
  content.topOf = [a, b](double mz) { return core::KHzOfMzPoint(a, b, mz); };
  content.topName = "Frequency (kHz)";
  return content;
}

// The map of the workspace waveform, then(map) with it when it holds, off the user-interface
// thread so the window keeps painting, with the step shown.
template <class Then>
synth::EjectionMap MapOffTheWindow(const synth::Instrument& instrument,
                                   std::span<const double> ions, Then&& then) {
  synth::EjectionMap map;
  // Lives until the function returns, so the work is announced for the whole computation,
  // including what then does with the map.
  const tk::LongWork work(tk::LongWorkRequest{kTitle});
  tk::SetLongWorkStep("ejection map");
  // Everything is captured by reference and the map is returned right after, so this relies on the
  // call coming back only once the work is done. The callable given as then runs on the other
  // thread too: it should compute or write files and leave windows to the caller.
  tk::RunOffUiThread([&] {
    map = EjectionMapOfWorkspace(instrument, ions);
    core::ReleaseKeptArrays();
    if (map.ok()) then(map);
  });
  return map;
}

void ShowMap(const synth::Instrument& instrument, const std::vector<double>& ions) {
  tk::GraphPopupContent content;
  synth::EjectionMap map = MapOffTheWindow(instrument, ions, [&](const synth::EjectionMap& m) {
    synth::ProfileRequest request;
    bool withDesign = false;
    // Called again only to learn whether there is a design spectrum. Its error text is not needed,
    // because EjectionMapOfWorkspace made the same call and this code runs only when that map
    // held.
    WorkspaceProfileRequest(&request, &withDesign);
    content = PopupContent(
        m, withDesign ? std::span<const double>(gWorkspace.spectrum) : std::span<const double>());
  });
  if (!map.ok()) {
    tk::MessagePopup(kTitle, "There is no ejection map to show: " + map.error + ".",
                     tk::MessageKind::Warning);
    return;
  }
  const Workspace& w = gWorkspace;
  // Recorded before the map is cleared, since the generator comes from it, and only after success:
  // a failed attempt leaves the record of the previous map in place.
  gLast = {true, w.waveform.data(), w.waveform.size(), map.generator, instrument, ions};
  map = {};  // its amplitudes (256 MiB at 64M samples) go before the popup is up
  tk::MultiGraphPopup(kTitle, content);
}

// The map of every point, mz,frequency_khz,final_radius_cm,peak_radius_cm,status, as
// swiftgen eject --csv writes it for the saved file.
void ExportCsv(const synth::Instrument& instrument, const std::vector<double>& ions) {
  const tk::FileSelectRequest request{.defaultDirectory = "",
                                      .defaultSpec = "*.csv",
                                      .suggestedName = "ejection-map.csv",
                                      .typeList = "",
                                      .title = "Export Ejection Map",
                                      .button = tk::FileButton::Save,
                                      .restrictDirectory = false,
                                      .restrictExtension = true,
                                      .allowCancel = true,
                                      .allowMakeDirectory = false};
  std::string path;
  // A cancelled choice ends here, before the costly map is computed.
  if (tk::FileSelectPopup(request, &path) <= 0) return;
  core::Outcome written;
  const synth::EjectionMap map = MapOffTheWindow(
      instrument, ions,
      [&](const synth::EjectionMap& m) { written = synth::WriteEjectionCsv(path, m); });
  // The map is tested first because written is assigned only when the map held; otherwise it would
  // say nothing about the file.
  if (!map.ok())
    tk::MessagePopup(kTitle, "There is no ejection map to export: " + map.error + ".",
                     tk::MessageKind::Warning);
  else if (!written)
    tk::MessagePopup(kTitle, "The map could not be written to\n" + path + "\n" + written.why(),
                     tk::MessageKind::Error);
}

// Nothing is remembered until both checks have passed, so a refused entry leaves the panel open
// and the saved settings as they were.
int Instrument_Callback(int panel, int control, int event, void* /*callbackData*/,
                        int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  // Comes before the checks so that an invalid entry cannot keep the dialog from closing.
  if (control == INSTRUMENT_CANCEL) {
    tk::HidePanel(panel);
    return 0;
  }
  // A radius typed beyond the plates is refused as the command refuses it.
  if (const double radius = Value(panel, INSTRUMENT_RADIUS); radius > 0.0) {
    // A radius of 0 stands for half the spacing and skips this check. The control's own label is
    // passed so that the message names the field as the user sees it.
    const std::string beyond =
        synth::RadiusBeyondPlates(tk::GetControlDef(panel, INSTRUMENT_RADIUS).label, radius,
                                  Value(panel, INSTRUMENT_SPACING));
    if (!beyond.empty()) {
      tk::MessagePopup(kTitle, beyond + ".", tk::MessageKind::Warning);
      return 0;
    }
  }
  const synth::Instrument instrument = InstrumentOfDialog(panel);
  std::vector<double> ions;
  if (!IonsOfDialog(panel, &ions)) {
    tk::MessagePopup(kTitle,
                     "The ions to list are not a list of m/z: give numbers separated by commas.",
                     tk::MessageKind::Warning);
    return 0;
  }
  // Done before the map is computed, so the entries are kept even when the map then fails.
  Remember(panel);
  RememberIons(panel);
  // Export leaves the dialog open for another try, while OK hides it before the map is shown.
  if (control == INSTRUMENT_CSV) {
    ExportCsv(instrument, ions);
    return 0;
  }
  tk::HidePanel(panel);
  ShowMap(instrument, ions);
  return 0;
}

}  // namespace

synth::Instrument InstrumentOfDialog(int panel) {
  synth::Instrument in;
  // The index is held within the table: a negative one becomes 0 and one past the end becomes the
  // last preset.
  const std::size_t cell =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(0, Index(panel, INSTRUMENT_CELL))),
                            std::size(synth::kCellPresets) - 1);
  in.cell = synth::kCellPresets[cell].name;
  // A preset with a positive beta overrides the Beta field, which counts only for the custom
  // entry.
  in.beta = synth::kCellPresets[cell].beta > 0.0 ? synth::kCellPresets[cell].beta
                                                 : Value(panel, INSTRUMENT_BETA);
  // The dialog works in centimetres and the instrument in metres: 5.08 becomes 0.0508, and a
  // radius left at 0 then becomes 0.0254. The spacing has to be set first because the default
  // radius is taken from it.
  in.spacingM = Value(panel, INSTRUMENT_SPACING) / 100.0;
  const double radius = Value(panel, INSTRUMENT_RADIUS);
  in.cellRadiusM = radius > 0.0 ? radius / 100.0 : in.spacingM / 2.0;
  const double direct = Value(panel, INSTRUMENT_AMPLITUDE);
  // A plate-to-plate amplitude typed directly wins over full scale, gain and drive. Otherwise 10 V
  // at a gain of 10 gives 100 V in push-pull and 50 V single-ended, and the note records which way
  // it was obtained.
  if (direct > 0.0) {
    in.amplitudeVpp = direct;
    in.amplitudeNote = "given";
  } else {
    const double vg = Value(panel, INSTRUMENT_FULLSCALE) * Value(panel, INSTRUMENT_GAIN);
    const bool pushPull = Index(panel, INSTRUMENT_DRIVE) == 0;
    in.amplitudeVpp = pushPull ? vg : vg / 2.0;
    in.amplitudeNote = pushPull ? "push-pull: V x G" : "single-ended: V x G / 2";
  }
  in.dac = Index(panel, INSTRUMENT_DAC) == 0 ? synth::DacModel::kHold : synth::DacModel::kIdeal;
  // Taken from the workspace at the moment of the press, so a calibration changed while the dialog
  // is open counts even if the displayed A and B are older.
  in.coeffA = gWorkspace.coeffA;
  in.coeffB = gWorkspace.coeffB;
  in.charge = Value(panel, INSTRUMENT_CHARGE);
  in.ejectMargin = Value(panel, INSTRUMENT_MARGIN);
  in.keepThreshold = Value(panel, INSTRUMENT_KEEP);
  in.criterion = Index(panel, INSTRUMENT_CRITERION) == 0 ? synth::EjectCriterion::kPeak
                                                         : synth::EjectCriterion::kFinal;
  in.shiftHz = Value(panel, INSTRUMENT_SHIFT);
  return in;
}

bool IonsOfDialog(int panel, std::vector<double>* ions) {
  std::string text;
  tk::GetCtrlVal(panel, INSTRUMENT_IONS, &text);
  // A comma is a separator and never a decimal mark: "999.5, 1000;1000.5" gives three ions, while
  // "999,5" gives the two values 999 and 5.
  for (char& c : text)
    if (c == ',' || c == ';' || c == '\t') c = ' ';
  ions->clear();
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at == text.size()) break;
    const std::size_t end = std::min(text.find(' ', at), text.size());
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, v);
    // The whole entry has to be consumed, so "1000x" is refused rather than read as 1000. The
    // finite test is needed because from_chars also accepts "inf" and "nan". On failure the vector
    // holds the entries before the bad one, and the caller should not use it.
    if (ec != std::errc() || ptr != text.data() + end || !std::isfinite(v)) return false;
    ions->push_back(v);
    at = end;
  }
  // An empty or blank text also ends here, with no ions listed, and counts as valid.
  return true;
}

synth::EjectionMap EjectionMapOfWorkspace(const synth::Instrument& instrument,
                                          std::span<const double> ions) {
  synth::ProfileRequest profile;
  bool withDesign = false;
  // The error travels in the returned map, so callers have just map.ok() and map.error to look at.
  if (std::string error = WorkspaceProfileRequest(&profile, &withDesign); !error.empty()) {
    synth::EjectionMap failed;
    failed.error = error;
    return failed;
  }
  // The notches are those the design file Save Swift writes would ask for, else found in the
  // coded spectrum, as swiftgen eject takes them for the saved file: the two give the same
  // figures.
  synth::EjectionRequest request;
  request.source.waveform = profile.waveform;
  request.source.generator = profile.generator;
  request.bandwidthKHz = profile.bandwidthKHz;
  const auto words =
      synth::SplitCommandLine(synth::DesignFileOfLog(history::gDesignLog, "waveform.swf").command);
  // If the command line cannot be split into words, the default AskedNotches is passed on. Both
  // this parsing and the request get the bandwidth of the same profile, which keeps the notches
  // and the spectrum on one frequency scale.
  const synth::AskedNotches asked =
      words ? synth::NotchesOfDesignWords(*words, profile.bandwidthKHz) : synth::AskedNotches{};
  request.notchesAsked = asked.asked;
  request.askedNotches = asked.ranges;
  request.instrument = instrument;
  request.ionsMz = ions;
  request.threads = 0;
  return synth::EjectionMapOf(request);
}

// Values are written as resolved, not as typed: the amplitude is the final plate-to-plate one and
// the radius is never the 0 that means half the spacing. Full scale, gain and drive therefore do
// not appear in the command.
std::vector<std::string> EjectCommandWords(const std::string& swf, const synth::Instrument& in,
                                           core::Generator generator,
                                           std::span<const double> ions) {
  std::vector<std::string> words = {
      "swiftgen", "eject", swf, "--generator", core::GeneratorWord(generator), "--cell", in.cell};
  // The name alone fixes beta for the other cells; only the custom one has to state it.
  if (in.cell == "custom") words.insert(words.end(), {"--beta", Shortest(in.beta)});
  words.insert(words.end(),
               {"--spacing-cm", Shortest(in.spacingM * 100.0), "--cell-radius-cm",
                Shortest(in.cellRadiusM * 100.0), "--amplitude-vpp", Shortest(in.amplitudeVpp),
                "--dac", in.dac == synth::DacModel::kHold ? "hold" : "ideal", "--calib",
                Shortest(in.coeffA) + "," + Shortest(in.coeffB), "--criterion",
                in.criterion == synth::EjectCriterion::kPeak ? "peak" : "final", "--eject-margin",
                Shortest(in.ejectMargin), "--keep-threshold", Shortest(in.keepThreshold),
                "--charge", Shortest(in.charge)});
  if (in.shiftHz > 0.0) words.insert(words.end(), {"--shift-hz", Shortest(in.shiftHz)});
  if (!ions.empty()) {
    std::string list;
    // The ions form a single word such as "999.5,1000,1000.5", with no blanks that would split it
    // on the command line.
    for (double mz : ions) list += (list.empty() ? "" : ",") + Shortest(mz);
    words.insert(words.end(), {"--ions", list});
  }
  return words;
}

// Needed because the record knows its waveform by address and length alone: new samples of the
// same length in the same memory would otherwise pass for the old ones.
void ForgetEjectionMap() { gLast = {}; }

std::string EjectCommandOfWorkspace(const std::string& swfPath) {
  const Workspace& w = gWorkspace;
  // A waveform moved or resized since the map was shown no longer matches, and the empty result
  // means there is no command to give.
  if (!gLast.valid || gLast.data != w.waveform.data() || gLast.size != w.waveform.size()) return {};
  return synth::CommandLine(EjectCommandWords(std::filesystem::path(swfPath).filename().string(),
                                              gLast.instrument, gLast.generator, gLast.ions));
}

void EjectionMap_Callback(int /*menuBar*/, int /*menuItem*/, void* /*callbackData*/,
                          int /*panel*/) {
  // The panel is loaded once and afterwards only hidden and shown, so later openings find the
  // entries as they were left, even those abandoned with Cancel. Recall belongs inside this
  // branch, as it would overwrite them.
  if (gPanel == 0 || !tk::PanelExists(gPanel)) {
    gPanel = tk::LoadPanel(0, kEjectionPanelFile, INSTRUMENT);
    Recall(gPanel);
  }
  const Workspace& w = gWorkspace;
  // Refreshed at each opening, because the calibration may have changed while the panel was
  // hidden.
  tk::SetCtrlVal(gPanel, INSTRUMENT_FIELD, synth::FieldTesla(w.coeffA));
  tk::SetCtrlVal(gPanel, INSTRUMENT_ACOEF, w.coeffA);
  tk::SetCtrlVal(gPanel, INSTRUMENT_BCOEF, w.coeffB);
  tk::DisplayPanel(gPanel);
}

void RegisterEjectionMapHandlers() {
  // The panel file has to be registered under the same constant that EjectionMap_Callback passes
  // to LoadPanel.
  tk::RegisterPanelFile(kEjectionPanelFile, &Panels());
  tk::RegisterMenuCallback("EjectionMap_Callback", &EjectionMap_Callback);
  tk::RegisterCallback("Instrument_Callback", &Instrument_Callback);
}
