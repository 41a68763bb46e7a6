#include "synth/excitation_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/big_arrays.h"
#include "core/calibration.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "synth/ejection_window.h"
#include "synth/profile_report.h"
#include "synth/swift_kernels.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Excitation Profile";

// Levels below this are drawn on the graph's bottom line: nothing a 16-bit
// generator plays comes near it, and exactly silent bins (the design's zeros)
// would otherwise stretch the axis to the floor of the levels.
constexpr double kLowestShownDb = -200.0;

// The bins shown: the excited band with half its width on either side, so the
// skirts show next to the notches.
struct ShownBins {
  std::size_t first, last;
};
ShownBins BinsToShow(const synth::ExcitationProfile& p) {
  const std::size_t margin = (p.bandLastBin - p.bandFirstBin + 1) / 2;
  return {p.bandFirstBin > margin ? p.bandFirstBin - margin : 0,
          std::min(p.bins - 1, p.bandLastBin + margin)};
}

// The m/z of a bin as the profile's axis draws it.
double MzOfProfileBin(std::size_t bin, const synth::ExcitationProfile& p) {
  return MzOfHz(synth::BinFrequencyKHz(bin, p.bandwidthKHz, p.bins) * 1000.0);
}

// In m/z mode only bins with a place on the m/z axis are shown: none of the lowest bins whose
// frequency lies on the rising branch of the calibration (core::FirstMzBin), where an m/z names
// two frequencies or none, and none whose m/z lies above the high mass cutoff. Bin 0, at 0 Hz,
// takes bin 1's m/z when bin 1 starts the axis, as on the main graph. May leave no bin
// (first > last).
ShownBins BinsOnMzAxis(const synth::ExcitationProfile& p, ShownBins shown) {
  const Workspace& w = gWorkspace;
  const double firstOnAxis =
      core::FirstMzBin(static_cast<double>(p.bins), w.coeffA, w.coeffB, p.bandwidthKHz);
  std::size_t first = shown.first;
  if (firstOnAxis > 1.0)
    first = std::max(first,
                     static_cast<std::size_t>(std::min(firstOnAxis, static_cast<double>(p.bins))));
  double cutoff = 0.0;
  if (gWindow.calibPanel > 0 && tk::PanelExists(gWindow.calibPanel))
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_HMASS, &cutoff);
  if (cutoff > 0.0) {
    // The m/z falls with the bin from here on: the first bin at or below the cutoff.
    std::size_t lo = std::max<std::size_t>(first, 1), hi = shown.last + 1;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (MzOfProfileBin(mid, p) > cutoff)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo > std::max<std::size_t>(first, 1)) first = lo;
  }
  return {first, shown.last};
}

// The x of each shown bin in the main graph's units, computed as drawn: kHz, or in m/z mode the
// m/z of its frequency (bin 0, at 0 Hz, takes bin 1's m/z as on the main graph).
tk::PlotAxis AxisOf(const synth::ExcitationProfile& p, ShownBins shown) {
  const double bandwidthKHz = p.bandwidthKHz;
  const std::size_t bins = p.bins, first = shown.first;
  if (gWorkspace.mzMode != 1)
    return [=](std::size_t i) { return synth::BinFrequencyKHz(first + i, bandwidthKHz, bins); };
  return [=](std::size_t i) {
    const std::size_t bin = std::max<std::size_t>(first + i, 1);
    return MzOfHz(synth::BinFrequencyKHz(bin, bandwidthKHz, bins) * 1000.0);
  };
}

// The shown bins of levels, each raised to at least `lowest`, where they are: at 64M samples the
// profile's levels are 256 MiB, and the popup borrows them instead of holding a copy.
template <class Levels>
std::span<const double> Shown(Levels& levels, ShownBins shown, double lowest) {
  const std::span<double> y(levels.data() + shown.first, shown.last - shown.first + 1);
  for (double& v : y) v = std::max(v, lowest);
  return y;
}

// The popup's content; its curves borrow the profile's levels and `designLevels`, which must
// outlive it.
tk::GraphPopupContent PopupContent(synth::ExcitationProfile& p, std::span<const double> design,
                                   std::vector<double>& designLevels) {
  ShownBins shown = BinsToShow(p);
  if (gWorkspace.mzMode == 1) shown = BinsOnMzAxis(p, shown);
  tk::GraphPopupContent content;
  content.xName = gWorkspace.mzMode == 1 ? "Mass (m/z)" : "Frequency (kHz)";
  content.yName = "Level (dB)";
  content.lines = synth::FormatProfileLines(p);
  if (shown.first > shown.last) {
    content.lines.insert(content.lines.begin(), "No bin of the band lies on the m/z axis.");
    return content;
  }
  const auto [low, high] =
      std::minmax_element(p.levelDb.begin() + static_cast<std::ptrdiff_t>(shown.first),
                          p.levelDb.begin() + static_cast<std::ptrdiff_t>(shown.last) + 1);
  content.yMin = std::max(std::floor(*low / 10.0) * 10.0, kLowestShownDb);
  content.yMax = std::ceil(*high / 10.0) * 10.0 + 10.0;
  content.xAt = AxisOf(p, shown);
  content.points = shown.last - shown.first + 1;
  content.curves.push_back(
      {"Profile", {}, tk::VAL_BLUE, Shown(p.levelDb, shown, content.yMin), nullptr});
  if (!design.empty()) {
    designLevels = synth::DesignLevelDb(design, p);
    content.curves.push_back(
        {"Design", {}, tk::VAL_RED, Shown(designLevels, shown, content.yMin), nullptr});
  }
  return content;
}

}  // namespace

void OfferExcitationProfile(bool fromDesign, core::Generator generator) {
  Workspace& w = gWorkspace;
  w.waveformNote = {true, fromDesign, generator, w.waveform.data(), w.waveform.size()};
  tk::SetMenuBarAttribute(gWindow.menuBar, MENU_GRAPH_PROFILE, tk::Attr::Dimmed, 0);
  tk::SetMenuBarAttribute(gWindow.menuBar, MENU_GRAPH_EJECT, tk::Attr::Dimmed, 0);
  ForgetEjectionMap();
}

std::string WorkspaceProfileRequest(synth::ProfileRequest* request, bool* withDesign) {
  const Workspace& w = gWorkspace;
  *withDesign = false;
  if (w.numPoints <= 0 || w.waveform.size() != static_cast<std::size_t>(w.numPoints))
    return "the point count (" + std::to_string(w.numPoints) +
           ") is not the number of waveform samples (" + std::to_string(w.waveform.size()) +
           "); choose Process to synthesize the design";
  const Workspace::WaveformNote& note = w.waveformNote;
  const bool noted = note.valid && note.data == w.waveform.data() && note.size == w.waveform.size();
  const core::Generator generator = noted ? note.generator : w.generator;
  *withDesign = (noted ? note.fromDesign : true) && 2 * w.spectrum.size() == w.waveform.size();

  // The samples coded exactly as StoreSwift codes them, as they are read.
  *request = {};
  request->waveform = w.waveform;
  request->generator = generator;
  request->bandwidthKHz = w.bandwidthKHz;
  // The band and the notches are found in the measured spectrum of the codes, by the rule
  // `swiftgen info --profile` applies to the file Save Swift writes, so that both give the same
  // depths for the same waveform; the design is drawn over the profile, not measured against.
  request->threads = 0;  // the operator waits for this
  request->progress = tk::LongWorkProgress;
  return {};
}

synth::ExcitationProfile ProfileOfWorkspace(bool* withDesign) {
  synth::ProfileRequest request;
  if (std::string error = WorkspaceProfileRequest(&request, withDesign); !error.empty()) {
    synth::ExcitationProfile failed;
    failed.error = error;
    return failed;
  }
  return synth::ProfileOfCodes(request);
}

void ExcitationProfile_Callback(int /*menuBar*/, int /*menuItem*/, void* /*callbackData*/,
                                int /*panel*/) {
  tk::SetWaitCursor(1);
  synth::ExcitationProfile profile;
  std::vector<double> designLevels;
  tk::GraphPopupContent content;
  const bool drawn = tk::GetView() != nullptr;
  {
    // Off the user-interface thread, so the window keeps painting: the profile, and what the
    // popup shows of it (at 64M samples a second of levels, scales and pyramids). The popup is
    // outside it.
    const tk::LongWork work(tk::LongWorkRequest{kTitle});
    tk::SetLongWorkStep("profile of " + std::to_string(gWorkspace.waveform.size()) +
                        " samples, step");
    tk::RunOffUiThread([&] {
      bool withDesign = false;
      profile = ProfileOfWorkspace(&withDesign);
      // Arrays kept for a next operation of this size would only stand beside the popup's
      // curves while it is up.
      core::ReleaseKeptArrays();
      if (!profile.ok()) return;
      content = PopupContent(
          profile,
          withDesign ? std::span<const double>(gWorkspace.spectrum) : std::span<const double>(),
          designLevels);
      if (drawn)
        for (tk::GraphPopupCurve& curve : content.curves)
          curve.pyramid = tk::BuildPlotPyramid(curve.Values());
    });
  }
  if (!profile.ok()) {
    tk::SetWaitCursor(0);
    tk::MessagePopup(kTitle, "There is no excitation profile to show: " + profile.error + ".",
                     tk::MessageKind::Warning);
    return;
  }
  tk::SetWaitCursor(0);
  tk::MultiGraphPopup(kTitle, content);
  // The levels (512 MiB at 64M samples) go while the window goes on.
  content = {};
  tk::ReleaseOffUiThread(
      std::make_shared<const std::pair<synth::ExcitationProfile, std::vector<double>>>(
          std::move(profile), std::move(designLevels)));
}

void RegisterExcitationProfileHandlers() {
  tk::RegisterMenuCallback("ExcitationProfile_Callback", &ExcitationProfile_Callback);
}
