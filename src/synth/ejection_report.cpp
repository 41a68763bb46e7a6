/*
 * Turns a finished ejection map into text, either as report lines for a reader or as CSV rows.
 * Both forms check the map's error before touching its figures, and neither changes the map. The
 * map's radii in metres are scaled to centimetres, and Hz to kHz where needed, only as the text is
 * built. The report rounds to fixed decimals, while the CSV writes the shortest digits that read
 * back as the same double.
 */
#include "synth/ejection_report.h"

#include <charconv>
#include <cmath>

namespace synth {
namespace {

// to_chars never looks at the locale, unlike printf under a Qt application.
std::string Fixed(double value, int decimals) {
  // Edge widths are NaN when a side does not pass both levels, so the report reads "none Hz (none
  // m/z)" there.
  if (std::isnan(value)) return "none";
  // The longest finite double has 309 integer digits; with sign, point and the 17 decimals MzSpan
  // may reach, that is 328 characters.
  char text[400];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, end.ptr);
}

std::string Cm(double metres) { return Fixed(metres * 100.0, 4) + " cm"; }

// Four decimals, or as many more as it takes for two different ends to read differently.
std::string MzSpan(double lo, double hi) {
  // 500.00001 and 500.00002 both read 500.0000 at four decimals, so five are used for both ends.
  // Equal ends stay at four, and the cap of 17 ends the search when the ends differ by less than
  // that can show.
  int decimals = 4;
  while (decimals < 17 && lo != hi && Fixed(lo, decimals) == Fixed(hi, decimals)) ++decimals;
  return "m/z " + Fixed(lo, decimals) + " to " + Fixed(hi, decimals);
}

std::string KHzSpan(double lo, double hi) { return Fixed(lo, 6) + " to " + Fixed(hi, 6) + " kHz"; }

void AppendShortest(std::string& out, double value) {
  char number[64];
  out.append(number, std::to_chars(number, number + sizeof number, value).ptr);
}

// Columns are m/z, kHz, final and largest radius in cm, then status; this order has to agree with
// kEjectionCsvHeader. No field can contain a comma, so nothing is quoted.
void AppendRow(std::string& block, double mz, double hz, double finalM, double peakM,
               IonStatus status) {
  AppendShortest(block, mz);
  block += ',';
  AppendShortest(block, hz / 1000.0);
  block += ',';
  AppendShortest(block, finalM * 100.0);
  block += ',';
  AppendShortest(block, peakM * 100.0);
  block += ',';
  block += IonStatusName(status);
  block += '\n';
}

}  // namespace

std::vector<std::string> FormatEjectionLines(const EjectionMap& m, bool asked) {
  // Returning here also keeps a failed map, whose duration may still be 0, away from the 1 / T
  // division below.
  if (!m.ok()) return {"Error: " + m.error};
  const Instrument& in = m.instrument;
  std::vector<std::string> lines;
  lines.push_back("Waveform: " + std::to_string(m.samples) + " samples, " +
                  (m.generator == Generator::kTektronix ? "Tektronix" : "National Instruments") +
                  " codes, " + Fixed(m.bandwidthKHz, 6) + " kHz band, T " +
                  Fixed(m.durationS * 1000.0, 6) + " ms, resolution 1/T " +
                  Fixed(1.0 / m.durationS, 6) + " Hz");
  lines.push_back("Instrument: " + in.cell + " cell, beta " + Fixed(in.beta, 4) + ", spacing " +
                  Cm(in.spacingM) + ", cell radius " + Cm(in.cellRadiusM) + ", K " +
                  Fixed(in.amplitudeVpp, 4) + " V p-p plate to plate" +
                  (in.amplitudeNote.empty() ? "" : " (" + in.amplitudeNote + ")") + ", " +
                  (in.dac == DacModel::kHold ? "zero-order hold" : "ideal DAC"));
  lines.push_back("Field: " + Fixed(m.fieldT, 6) + " T from the calibration (A " +
                  Fixed(in.coeffA, 6) + ", B " + Fixed(in.coeffB, 6) + ")");
  lines.push_back(std::string("Criterion: ") +
                  (in.criterion == EjectCriterion::kPeak ? "largest radius during the waveform"
                                                         : "final radius") +
                  "; ejected at " + Fixed(in.ejectMargin, 4) + " x cell radius, kept under " +
                  Fixed(in.keepThreshold, 4) + " x cell radius");
  lines.push_back("Ranges: " + std::to_string(m.ranges.size()));
  // Frequency falls as m/z rises, so the high kHz end is passed first to stand opposite the low
  // m/z. The notch lines below give the low kHz end first instead.
  for (const StatusRange& r : m.ranges)
    lines.push_back(std::string("  ") + IonStatusName(r.status) + ": " + MzSpan(r.lowMz, r.highMz) +
                    " (" + KHzSpan(r.highKHz, r.lowKHz) + ")" + (r.image ? ", image" : ""));
  lines.push_back(
      "Notches: " + std::to_string(m.notches.size()) +
      (m.notchesAsked ? " asked by the design's notch words" : " found in the coded spectrum"));
  for (std::size_t i = 0; i < m.notches.size(); ++i) {
    const NotchFigures& n = m.notches[i];
    std::string line = "Notch " + std::to_string(i + 1) + ": asked " +
                       MzSpan(n.askedLowMz, n.askedHighMz) + " (" +
                       KHzSpan(n.askedLowKHz, n.askedHighKHz) + "), kept ";
    line += n.anyKept ? MzSpan(n.keptLowMz, n.keptHighMz) + " (" +
                            KHzSpan(n.keptLowKHz, n.keptHighKHz) + ")"
                      : std::string("none");
    // The 10 % in this text is written out, so it must be changed together with kEdgeLowShare.
    line += "; edges 10 % to 100 %: low-frequency side " + Fixed(n.lowEdgeHz, 3) + " Hz (" +
            Fixed(n.lowEdgeMz, 4) + " m/z), high-frequency side " + Fixed(n.highEdgeHz, 3) +
            " Hz (" + Fixed(n.highEdgeMz, 4) + " m/z); resolution 1/T " + Fixed(n.resolutionHz, 3) +
            " Hz (" + Fixed(n.resolutionMz, 4) + " m/z); criterion radius at the centre " +
            Fixed(100.0 * n.centrePeakShare, 1) + " % of the cell radius";
    if (n.narrow) line += "; warning: narrower than 2/T";
    lines.push_back(line);
  }
  for (const ListedIon& ion : m.ions) {
    // An untrapped ion has no frequency, so its radii, energies and status would be mere defaults.
    if (!ion.trapped) {
      lines.push_back("Ion m/z " + Fixed(ion.mz, 4) + ": no frequency (not trapped)");
      continue;
    }
    std::string line = "Ion m/z " + Fixed(ion.mz, 4) + " at " + Fixed(ion.frequencyHz / 1000.0, 6) +
                       " kHz: final " + Cm(ion.finalM) + " (" + Fixed(ion.finalEv, 4) +
                       " eV), largest " + Cm(ion.peakM) + " (" + Fixed(ion.peakEv, 4) + " eV), " +
                       IonStatusName(ion.status);
    if (in.shiftHz > 0.0)
      line += "; shifted by -" + Fixed(in.shiftHz, 3) + " Hz " + IonStatusName(ion.lowShifted) +
              ", by +" + Fixed(in.shiftHz, 3) + " Hz " + IonStatusName(ion.highShifted);
    lines.push_back(line);
  }
  if (m.window.possible)
    lines.push_back("Operating window: K " + Fixed(m.window.lowestVpp, 4) + " to " +
                    Fixed(m.window.highestVpp, 4) + " V p-p (now " + Fixed(in.amplitudeVpp, 4) +
                    ")");
  else
    lines.push_back("Operating window: impossible: " + m.window.reason);
  // Both flags start out true, so without this test the line would claim "met" when nothing had
  // been asked.
  if (asked)
    lines.push_back(std::string("Asked: keep ") + (m.keepMet ? "met" : "not met") + ", eject " +
                    (m.ejectMet ? "met" : "not met"));
  for (const std::string& flag : m.flags) lines.push_back("Flag: " + flag);
  for (const std::string& warning : m.warnings) lines.push_back("Model: " + warning);
  return lines;
}

std::string RadiusBeyondPlates(const std::string& name, double radiusCm, double spacingCm) {
  // Takes centimetres, unlike the map. With a spacing of 5.08 the limit is 2.54: a radius of 2.54
  // gives empty text, 2.6 gives the message. The negated test also returns empty text for NaN.
  if (!(radiusCm > spacingCm / 2.0)) return {};
  std::string text = name + " ";
  AppendShortest(text, radiusCm);
  text += " is above half the electrode spacing (";
  AppendShortest(text, spacingCm);
  return text + " cm): the plates stand half the spacing from the centre";
}

core::Outcome WriteEjectionCsv(const std::string& path, const EjectionMap& m) {
  if (!m.ok()) return core::Outcome::Failed("no map to write: " + m.error);
  return WriteCsvFile(
      path, kEjectionCsvHeader, [&m](std::string& block, const std::function<bool()>& flush) {
        // Listed ions replace the grid, in list order. If none of them is trapped, no rows are
        // added, rather than falling back to the grid.
        if (!m.ions.empty()) {
          for (const ListedIon& ion : m.ions)
            if (ion.trapped)
              AppendRow(block, ion.mz, ion.frequencyHz, ion.finalM, ion.peakM, ion.status);
          return;
        }
        // Grid point k = 2N - 1 - i runs in increasing m/z with i.
        MapPoint p;
        // With N = 4 bins, GridCount is 7 and k runs from 7 down to 1; GridPoint refuses k = 4,
        // which is N, and bins without an m/z. A map with no bins gives no passes.
        for (std::size_t i = 0; i < m.GridCount(); ++i) {
          if (!m.GridPoint(m.GridCount() - i, &p)) continue;
          AppendRow(block, p.mz, p.frequencyHz, p.finalM, p.peakM, p.status);
          // A false result from flush ends the rows early.
          if (!flush()) return;
        }
      });
}

}  // namespace synth
