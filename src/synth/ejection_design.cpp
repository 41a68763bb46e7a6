/*
 * Works out, from the words of a design command, which frequency ranges lie unexcited between
 * excited ones. Reader replays the options in order, keeping the calibration, mode and cursors as
 * they stand at each point, and collects painted ranges in kHz. NotchesOfDesignWords then flattens
 * these into one level per stretch of the band and returns the low runs between the outermost high
 * ones. A word that cannot be read as ranges ends the work with a reason.
 */
#include "synth/ejection_design.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/calibration.h"

namespace synth {
namespace {

// Paint puts the ends in order, so lowKHz is never above highKHz.
struct Painted {
  double lowKHz, highKHz, amplitude;
};

// The whole text must be one finite number: "5x", an empty text and "inf" all give nullopt.
std::optional<double> Number(const std::string& text) {
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Returns at least one part, even for an empty text, so callers may read f[0] unchecked. Empty
// parts are kept.
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find(by, at)) != std::string::npos; at = end + 1)
    parts.push_back(text.substr(at, end - at));
  parts.push_back(text.substr(at));
  return parts;
}

// The words' spectrum: the painted ranges, each over those before it.
struct Reader {
  double coeffA = 0.0, coeffB = 0.0;
  bool mzMode = false;
  // NaN means not placed; Notch tests for it before using the cursors.
  double cursor1 = std::nan(""), cursor2 = std::nan("");
  std::vector<Painted> painted;
  std::string why;

  // Keeps the first reason and returns false, so a caller can return its result directly.
  bool Fail(const std::string& text) {
    if (why.empty()) why = text;
    return false;
  }

  bool Calibration(const std::string& value) {
    const std::vector<std::string> f = Split(value, ',');
    const auto a = Number(f[0]), b = f.size() > 1 ? Number(f[1]) : std::nullopt;
    if (!a || !b) return Fail("its calibration \"" + value + "\" is not A,B");
    coeffA = *a;
    coeffB = *b;
    return true;
  }

  // The range's ends as kHz, m/z ends through the calibration the design then held.
  bool Paint(double end1, double end2, bool mz, double amplitude, const std::string& word) {
    if (mz) {
      end1 = core::KHzOfMzPoint(coeffA, coeffB, end1);
      end2 = core::KHzOfMzPoint(coeffA, coeffB, end2);
    }
    if (!std::isfinite(end1) || !std::isfinite(end2))
      return Fail("the notch \"" + word + "\" has an end without a frequency");
    // Ends may come in either order, as given or after conversion from m/z, and the coverage test
    // later needs low before high.
    painted.push_back({std::min(end1, end2), std::max(end1, end2), amplitude});
    return true;
  }

  // LO:HI[:AMP] or cursors[:AMP], in the units of the dialog (kHz or m/z).
  bool Notch(const std::string& value, bool mz) {
    const std::vector<std::string> f = Split(value, ':');
    const bool cursors = f[0] == "cursors";
    // The amplitude's index: "200:300:50" has it at 2, "cursors:40" at 1. Left out, it is 100.
    const std::size_t ampAt = cursors ? 1 : 2;
    if (f.size() > ampAt + 1 || (!cursors && f.size() < 2))
      return Fail("the notch \"" + value + "\" is not LO:HI:AMP");
    const std::optional<double> amp = f.size() > ampAt ? Number(f[ampAt]) : 100.0;
    if (!amp) return Fail("the notch \"" + value + "\" has no amplitude");
    if (cursors) {
      // The cursors stand on the graph's axis: kHz in frequency mode, m/z in m/z mode.
      if (!std::isfinite(cursor1) || !std::isfinite(cursor2))
        return Fail("the notch \"" + value + "\" takes cursors that were not placed");
      return Paint(cursor1, cursor2, mzMode, *amp, value);
    }
    const auto lo = Number(f[0]), hi = Number(f[1]);
    if (!lo || !hi) return Fail("the notch \"" + value + "\" has an end that is not a number");
    return Paint(*lo, *hi, mz, *amp, value);
  }

  // Options that do not bear on the notches return true and are passed over. Order matters: a
  // calibration or cursor change affects only the notches after it.
  bool Word(const std::string& option, const std::string& value) {
    if (option == "--calib" || option == "--calibrate") return Calibration(value);
    if (option == "--mode" || option == "--switch-mode") {
      mzMode = value == "mz";
      return true;
    }
    if (option == "--cursors") {
      const std::vector<std::string> f = Split(value, ':');
      const auto a = Number(f[0]), b = f.size() == 2 ? Number(f[1]) : std::nullopt;
      if (!a || !b) return Fail("its cursors \"" + value + "\" are not A:B");
      cursor1 = *a;
      cursor2 = *b;
      return true;
    }
    if (option == "--notch-freq") return Notch(value, false);
    if (option == "--notch-mz") return Notch(value, true);
    if (option == "--notch-list") {
      for (const std::string& line : Split(value, ',')) {
        const std::vector<std::string> f = Split(line, ':');
        if (f.size() != 3) return Fail("the notch list line \"" + line + "\" is not LO:HI:AMP");
        if (!Notch(line, false)) return false;
      }
      return true;
    }
    if (option == "--notch-file") return Fail("it loads a notch list file");
    if (option == "--swim" || option == "--hadamard")
      return Fail("it is shaped by " + option.substr(2) + " as well as by notches");
    return true;
  }
};

}  // namespace

AskedNotches NotchesOfDesignWords(const std::vector<std::string>& words, double bandwidthKHz) {
  AskedNotches out;
  if (words.size() < 2 || words[1] != "design") {
    out.why = "its command is not a design's";
    return out;
  }
  Reader r;
  // Steps by one word, not two, so an option without a value cannot hide the option after it.
  for (std::size_t i = 2; i + 1 < words.size(); ++i)
    if (words[i].rfind("--", 0) == 0 && !r.Word(words[i], words[i + 1])) {
      out.why = r.why;
      return out;
    }
  if (r.painted.empty()) {
    out.why = "it has no notch words";
    return out;
  }
  // The spectrum between consecutive ends, each stretch at the amplitude painted last over it,
  // within the band.
  std::vector<double> ends = {0.0, bandwidthKHz};
  // A range wholly outside the band shrinks to a point on its edge, which the removal of
  // duplicates below absorbs.
  for (const Painted& p : r.painted)
    for (double e : {p.lowKHz, p.highKHz}) ends.push_back(std::clamp(e, 0.0, bandwidthKHz));
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  std::vector<double> level(ends.size() - 1, 0.0);
  double peak = 0.0;
  for (std::size_t s = 0; s < level.size(); ++s) {
    // The midpoint lies on no range's end, so it speaks for the whole stretch. The loop does not
    // stop at a match, so the range painted last wins.
    const double mid = 0.5 * (ends[s] + ends[s + 1]);
    for (const Painted& p : r.painted)
      if (p.lowKHz <= mid && mid <= p.highKHz) level[s] = p.amplitude;
    peak = std::max(peak, level[s]);
  }
  if (!(peak > 0.0)) {
    out.why = "its notch words excite nothing";
    return out;
  }
  const double threshold = kNotchLevel * peak;
  // With a band of 1000, 100 to 900 painted at 100 and then 400 to 500 at 0, the ends are 0, 100,
  // 400, 500, 900, 1000 and the levels 0, 100, 0, 100, 0. For a threshold between 0 and 100, first
  // is 1, last is 3, and the one range returned is 400 to 500.
  std::size_t first = level.size(), last = 0;
  for (std::size_t s = 0; s < level.size(); ++s)
    if (level[s] >= threshold) {
      first = std::min(first, s);
      last = s;
    }
  for (std::size_t s = first; s < last; ++s) {
    if (level[s] >= threshold) continue;
    // Joins neighbouring low stretches into one range. The search needs no bound because
    // level[last] reaches the threshold.
    std::size_t e = s;
    while (level[e + 1] < threshold) ++e;
    out.ranges.push_back({ends[s], ends[e + 1]});
    s = e;
  }
  // Also set when ranges is empty, as for a single excited block without a gap.
  out.asked = true;
  return out;
}

}  // namespace synth
