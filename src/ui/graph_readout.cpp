/*
 * Turns x positions on the main graph into status-bar text giving frequency, m/z, bin and
 * amplitude. UpdateGraphReadout fetches the two cursors and the pointer from the toolkit, and
 * ReadPosition converts each x according to the mode and calibration in gWorkspace. The text
 * helpers then format the result, with NaN marking a value that cannot be given. Nothing is
 * cached, so the text follows the workspace as it stands at each call.
 */
#include "ui/graph_readout.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/calibration.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The bins of the design on the graph: the spectrum's own length (after a synthesis numPoints
// counts samples, twice as many).
long long Bins() {
  const Workspace& w = gWorkspace;
  // Zero without a spectrum, which keeps ReadPosition from indexing into it.
  return w.spectrumAllocated ? static_cast<long long>(w.spectrum.size()) : 0;
}

// Enough decimals of kHz to tell neighbouring bins apart, and one more.
int KHzDecimals() {
  const Workspace& w = gWorkspace;
  const long long bins = Bins();
  // Negated comparison, so that a NaN bandwidth also takes the default.
  if (bins <= 0 || !(w.bandwidthKHz > 0)) return 3;
  const double binKHz = w.bandwidthKHz / static_cast<double>(bins);
  // For example, 2000 kHz over 524288 bins is about 0.0038 kHz a bin: -log10 gives 2.42, rounded
  // up 3, plus one 4 decimals.
  const int decimals = static_cast<int>(std::ceil(-std::log10(binKHz))) + 1;
  return decimals < 1 ? 1 : (decimals > 6 ? 6 : decimals);
}

// The format must take an int precision and then a double, in that order; text beyond 63
// characters is cut.
std::string Format(const char* format, int decimals, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, decimals, value);
  return text;
}

std::string KHzText(double kHz) { return Format("%.*f kHz", KHzDecimals(), kHz); }
std::string MzText(double mz) { return Format("m/z %.*f", 3, mz); }

// "1500.000 kHz (m/z 96.197)" or, in m/z mode, "m/z 96.197 (1500.000 kHz)".
std::string BothUnits(double kHz, double mz) {
  const bool mzFirst = gWorkspace.mzMode == 1;
  const double first = mzFirst ? mz : kHz;
  const double second = mzFirst ? kHz : mz;
  std::string text = mzFirst ? MzText(first) : KHzText(first);
  // The unit of the mode is always printed; the other is dropped when NaN or infinite.
  if (std::isfinite(second)) text += " (" + (mzFirst ? KHzText(second) : MzText(second)) + ")";
  return text;
}

std::string Describe(const GraphPosition& p) {
  std::string text = BothUnits(p.kHz, p.mz);
  if (p.bin < 0) return text + ", outside the band";
  text += ", bin " + std::to_string(p.bin);
  if (std::isfinite(p.amplitude)) text += Format(", %.*f %%", 2, p.amplitude);
  return text;
}

}  // namespace

GraphPosition ReadPosition(double x) {
  const Workspace& w = gWorkspace;
  GraphPosition p;
  p.amplitude = kNaN;
  if (w.mzMode == 1) {
    p.mz = x;
    p.kHz = x > 0.0 ? KHzOfMz(x) : kNaN;
  } else {
    p.kHz = x;
    p.mz = x > 0.0 ? MzOfHz(x * 1000.0) : kNaN;
  }
  if (!std::isfinite(p.kHz)) p.kHz = kNaN;
  // With both coefficients zero there is no calibration, so m/z is withheld.
  if (!std::isfinite(p.mz) || (w.coeffA == 0.0 && w.coeffB == 0.0)) p.mz = kNaN;
  const long long bins = Bins();
  if (bins > 0 && w.bandwidthKHz > 0 && std::isfinite(p.kHz)) {
    // The bin a frequency falls in: division first, truncated toward zero.
    const double at = std::trunc(p.kHz / w.bandwidthKHz * static_cast<double>(bins));
    // The upper bound is exclusive: a frequency equal to the bandwidth gives at == bins, one past
    // the last element.
    if (at >= 0.0 && at < static_cast<double>(bins)) {
      p.bin = static_cast<long long>(at);
      p.amplitude = w.spectrum[static_cast<std::size_t>(p.bin)];
    }
  }
  return p;
}

std::string CursorsReadout(double cursor1X, double cursor2X) {
  if (!(gWorkspace.bandwidthKHz > 0)) return {};
  const GraphPosition one = ReadPosition(cursor1X);
  const GraphPosition two = ReadPosition(cursor2X);
  // Each unit's difference is taken separately, since an m/z difference cannot be converted from a
  // kHz difference alone. A NaN in either position carries into the difference.
  std::string text = "1: " + Describe(one) + "   2: " + Describe(two) + "   \u0394 " +
                     BothUnits(std::fabs(two.kHz - one.kHz), std::fabs(two.mz - one.mz));
  if (one.bin >= 0 && two.bin >= 0)
    text += ", " + std::to_string(std::llabs(two.bin - one.bin)) + " bins";
  return text;
}

std::string PointerReadout(double x) {
  if (!(gWorkspace.bandwidthKHz > 0)) return {};
  return "Pointer: " + Describe(ReadPosition(x));
}

void UpdateGraphReadout() {
  // The existence test comes first, so the definition is read only from a live panel.
  if (!tk::PanelExists(gWindow.swiftPanel) || !tk::GetPanelDef(gWindow.swiftPanel).statusBar)
    return;
  double one = 0.0, two = 0.0, pointer = 0.0;
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, &one, nullptr);
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, &two, nullptr);
  const bool over = tk::GetGraphPointer(gWindow.swiftPanel, SWIFT_WAVEFORM, &pointer) == 1;
  tk::SetStatusText(gWindow.swiftPanel, tk::StatusField::Cursors, CursorsReadout(one, two));
  // Empty text clears the last reading once the pointer is off the graph.
  tk::SetStatusText(gWindow.swiftPanel, tk::StatusField::Pointer,
                    over ? PointerReadout(pointer) : "");
}
