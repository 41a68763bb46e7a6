#include "synth/excitation_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/calibration.h"
#include "core/workspace.h"
#include "synth/profile_report.h"
#include "synth/swift_kernels.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Excitation Profile";

// What made the workspace waveform, for as long as it is that waveform.
struct WaveformNote {
  bool valid = false;
  bool fromDesign = false;
  bool tektronix = false;
  const double* data = nullptr;
  std::size_t size = 0;
};
WaveformNote gNote;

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

// The x of each shown bin in the main graph's units: kHz, or in m/z mode the
// m/z of its frequency (bin 0, at 0 Hz, takes bin 1's m/z as on the main graph).
std::vector<double> AxisOf(const synth::ExcitationProfile& p, ShownBins shown) {
  std::vector<double> x;
  x.reserve(shown.last - shown.first + 1);
  for (std::size_t k = shown.first; k <= shown.last; ++k) {
    const double kHz = synth::BinFrequencyKHz(k, p.bandwidthKHz, p.bins);
    if (gWorkspace.mzMode != 1) {
      x.push_back(kHz);
      continue;
    }
    const std::size_t bin = std::max<std::size_t>(k, 1);
    x.push_back(MzOfFrequency(synth::BinFrequencyKHz(bin, p.bandwidthKHz, p.bins) * 1000.0));
  }
  return x;
}

std::vector<double> Shown(std::span<const double> levels, ShownBins shown, double lowest) {
  std::vector<double> y(levels.begin() + static_cast<std::ptrdiff_t>(shown.first),
                        levels.begin() + static_cast<std::ptrdiff_t>(shown.last) + 1);
  for (double& v : y) v = std::max(v, lowest);
  return y;
}

tk::GraphPopupContent PopupContent(const synth::ExcitationProfile& p,
                                   std::span<const double> design) {
  const ShownBins shown = BinsToShow(p);
  const auto [low, high] =
      std::minmax_element(p.levelDb.begin() + static_cast<std::ptrdiff_t>(shown.first),
                          p.levelDb.begin() + static_cast<std::ptrdiff_t>(shown.last) + 1);
  tk::GraphPopupContent content;
  content.yMin = std::max(std::floor(*low / 10.0) * 10.0, kLowestShownDb);
  content.yMax = std::ceil(*high / 10.0) * 10.0 + 10.0;
  content.x = AxisOf(p, shown);
  content.xName = gWorkspace.mzMode == 1 ? "Mass (m/z)" : "Frequency (kHz)";
  content.yName = "Level (dB)";
  content.curves.push_back({"Profile", Shown(p.levelDb, shown, content.yMin), tk::VAL_BLUE});
  if (!design.empty())
    content.curves.push_back(
        {"Design", Shown(synth::DesignLevelDb(design, p), shown, content.yMin), tk::VAL_RED});
  content.lines = synth::FormatProfileLines(p);
  return content;
}

}  // namespace

void OfferExcitationProfile(bool fromDesign, bool tektronix) {
  const Workspace& w = gWorkspace;
  gNote = {true, fromDesign, tektronix, w.waveform.data(), w.waveform.size()};
  tk::SetMenuBarAttribute(w.menuBar, MENU_GRAPH_PROFILE, tk::Attr::Dimmed, 0);
}

synth::ExcitationProfile ProfileOfWorkspace(bool* withDesign) {
  const Workspace& w = gWorkspace;
  *withDesign = false;
  if (w.numPoints <= 0 || w.waveform.size() != static_cast<std::size_t>(w.numPoints)) {
    synth::ExcitationProfile failed;
    failed.error = "the point count (" + std::to_string(w.numPoints) +
                   ") is not the number of waveform samples (" + std::to_string(w.waveform.size()) +
                   "); choose Process to synthesize the design";
    return failed;
  }
  const bool noted =
      gNote.valid && gNote.data == w.waveform.data() && gNote.size == w.waveform.size();
  const bool tektronix = noted ? gNote.tektronix : w.useTekArb == 1;
  *withDesign = (noted ? gNote.fromDesign : true) && 2 * w.spectrum.size() == w.waveform.size();

  // The codes exactly as StoreSwift writes them.
  std::vector<uint16_t> tekCodes;
  std::vector<int16_t> niCodes;
  if (tektronix) {
    tekCodes.resize(w.waveform.size());
    synth::CodeTek(w.waveform, tekCodes, 0);
  } else {
    niCodes.resize(w.waveform.size());
    synth::CodeNI(w.waveform, niCodes, 0);
  }
  synth::ProfileRequest request;
  request.codes = tektronix ? std::span<const uint16_t>(tekCodes) : synth::RawCodes(niCodes);
  request.generator =
      tektronix ? synth::Generator::kTektronix : synth::Generator::kNationalInstruments;
  request.bandwidthKHz = w.bandwidthKHz;
  if (*withDesign) request.design = w.spectrum;
  request.threads = 0;  // the operator waits for this
  return synth::ProfileOfCodes(request);
}

void ExcitationProfile_Callback(int /*menuBar*/, int /*menuItem*/, void* /*callbackData*/,
                                int /*panel*/) {
  tk::SetWaitCursor(1);
  bool withDesign = false;
  const synth::ExcitationProfile profile = ProfileOfWorkspace(&withDesign);
  if (!profile.ok()) {
    tk::SetWaitCursor(0);
    tk::MessagePopup(kTitle, "There is no excitation profile to show: " + profile.error + ".");
    return;
  }
  const tk::GraphPopupContent content =
      PopupContent(profile, withDesign ? std::span<const double>(gWorkspace.spectrum)
                                       : std::span<const double>());
  tk::SetWaitCursor(0);
  tk::MultiGraphPopup(kTitle, content);
}

void RegisterExcitationProfileHandlers() {
  tk::RegisterMenuCallback("ExcitationProfile_Callback", &ExcitationProfile_Callback);
}
