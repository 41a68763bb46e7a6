// swiftgen eject: the ejection map of a .swf file under an instrument.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "core/sha256.h"
#include "sets/pks_reader.h"
#include "synth/ejection_design.h"
#include "synth/ejection_map.h"
#include "synth/ejection_report.h"
#include "synth/swf_file.h"

namespace cli {
namespace {

// Exit 1 says the waveform does not keep or eject what is asked; 3 that no map could be made
// to say either.
constexpr int kCannotMap = 3;

// Ends the command with status 3, which main takes from the StatusError. Being [[noreturn]], it
// can stand alone after a failed Result test, and the lines below it may use the value without
// another check.
[[noreturn]] void CannotMap(const std::string& why) { throw StatusError(kCannotMap, why); }

// The fallback is returned unchecked when the option is absent, so a caller passes 0.0 where it
// has already made sure that the option is there. Written as !(v > 0.0), the test refuses a NaN as
// well as zero and negatives.
double Positive(const Arguments& a, const std::string& option, double fallback) {
  const auto text = a.Get(option);
  if (!text) return fallback;
  const double v = ParseDouble(option, *text);
  if (!(v > 0.0)) throw UsageError(option + " must be above 0");
  return v;
}

// The word must match exactly, case included. The fallback is not compared with the list, so it
// has to be one of the words. A refusal spells the list out, as in: --dac takes hold|ideal, not
// "x".
std::string Choice(const Arguments& a, const std::string& option,
                   const std::vector<std::string>& words, const std::string& fallback) {
  const auto text = a.Get(option);
  if (!text) return fallback;
  for (const std::string& w : words)
    if (*text == w) return w;
  std::string list;
  for (const std::string& w : words) list += (list.empty() ? "" : "|") + w;
  throw UsageError(option + " takes " + list + ", not \"" + *text + "\"");
}

// Collects every occurrence of the option in command-line order, each holding one or more LO:HI
// pairs. Overlapping and repeated ranges are kept as given. An absent option gives an empty list,
// which RunEject reads as nothing asked.
std::vector<synth::MzRange> Ranges(const Arguments& a, const std::string& option) {
  std::vector<synth::MzRange> out;
  for (const Option& o : a.options) {
    if (o.name != option) continue;
    for (const std::string& pair : SplitFields(option, o.value, ',', 1, 1000)) {
      const auto ends = SplitFields(option, pair, ':', 2, 2);
      const double lo = ParseDouble(option, ends[0]), hi = ParseDouble(option, ends[1]);
      if (!(lo > 0.0) || !(hi > 0.0)) throw UsageError(option + " takes m/z above 0");
      // The ends may come in either order: 1100:1001 is stored as 1001 to 1100.
      out.push_back({std::min(lo, hi), std::max(lo, hi)});
    }
  }
  return out;
}

// The notches the waveform's design file asks for: the file --design names, or FILE.swf.design
// beside it, when the SHA-256 it records is the waveform's. *said tells which file, or why the
// notches are found in the coded spectrum instead.
synth::AskedNotches DesignNotches(const Arguments& a, const std::string& swf, double bandwidthKHz,
                                  std::string* said) {
  synth::AskedNotches none;
  // A path given with --design wins; otherwise iso.swf looks for iso.swf.design.
  const std::string path = a.Get("--design").value_or(swf + ".design");
  synth::DesignFile design;
  try {
    // A design file that is missing, malformed or unreadable does not end the command here, not
    // even one named with --design. Its reason becomes the text of the report's "design:" line.
    design = ReadDesignFile(path);
  } catch (const StatusError& e) {
    *said = std::string("none: ") + e.what();
    return none;
  }
  // Failing to hash the waveform itself does end the command, since without the digest no design
  // file can be matched to it.
  const core::Result<std::string> sha = core::FileSha256Hex(swf);
  if (!sha) CannotMap(swf + ": " + sha.why());
  std::string recorded = design.sha256;
  // The comparison below is byte by byte, so a digest recorded in capitals is lowered first. The
  // cast to unsigned char is needed because std::tolower is undefined for negative values.
  for (char& c : recorded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (recorded != *sha) {
    *said = "none: " + path + " describes other bytes (SHA-256 " + recorded + ", the file's " +
            *sha + ")";
    return none;
  }
  const std::optional<std::vector<std::string>> words = synth::SplitCommandLine(design.command);
  if (!words) {
    *said = "none: " + path + " holds no command line";
    return none;
  }
  // The result is returned whether or not it holds notches: its asked flag tells the caller which,
  // and why gives the reason when it is false.
  synth::AskedNotches asked = synth::NotchesOfDesignWords(*words, bandwidthKHz);
  *said = asked.asked ? path + " (its SHA-256 is the file's)"
                      : "none: " + path + " asks for no notches of its own: " + asked.why;
  return asked;
}

}  // namespace

// Turns the options into one checked instrument. Lengths are given in centimetres and stored in
// metres. Whatever contradicts itself is refused with a UsageError, not silently ignored, so main
// exits with 2.
synth::Instrument InstrumentOf(const Arguments& a) {
  synth::Instrument in;
  std::vector<std::string> cells;
  // The accepted words come from the preset table, so a cell added there is accepted here. The
  // word custom has to be in that table too, or Choice would refuse it before the --beta test is
  // reached.
  for (const synth::CellPreset& c : synth::kCellPresets) cells.push_back(c.name);
  in.cell = Choice(a, "--cell", cells, "cube");
  for (const synth::CellPreset& c : synth::kCellPresets)
    if (in.cell == c.name) in.beta = c.beta;
  if (in.cell == "custom") {
    if (!a.Has("--beta")) throw UsageError("--cell custom needs --beta");
    in.beta = Positive(a, "--beta", 0.0);
  } else if (a.Has("--beta")) {
    throw UsageError("--beta goes with --cell custom");
  }
  const double spacingCm = Positive(a, "--spacing-cm", 5.08);
  in.spacingM = spacingCm / 100.0;
  // The default radius follows the spacing given: 5.08 cm gives 2.54 cm, and --spacing-cm 6 gives
  // 3 cm.
  const double radiusCm = Positive(a, "--cell-radius-cm", in.spacingM * 100.0 / 2.0);
  in.cellRadiusM = radiusCm / 100.0;
  // The plates stand half the spacing from the centre: no orbit reaches farther.
  if (std::string e = synth::RadiusBeyondPlates("--cell-radius-cm", radiusCm, spacingCm);
      !e.empty())
    throw UsageError(e);

  const bool direct = a.Has("--amplitude-vpp");
  // Any one word of the amplifier chain counts, so --drive alone already conflicts with
  // --amplitude-vpp, and without it still needs --full-scale-vpp.
  const bool chain = a.Has("--full-scale-vpp") || a.Has("--gain") || a.Has("--drive");
  if (direct && chain)
    throw UsageError("--amplitude-vpp stands alone: not with --full-scale-vpp, --gain, --drive");
  if (direct) {
    in.amplitudeVpp = Positive(a, "--amplitude-vpp", 0.0);
    in.amplitudeNote = "given";
  } else {
    if (!a.Has("--full-scale-vpp"))
      throw UsageError("eject needs --amplitude-vpp K or --full-scale-vpp V [--gain G]");
    const double v = Positive(a, "--full-scale-vpp", 0.0), g = Positive(a, "--gain", 1.0);
    const std::string drive = Choice(a, "--drive", {"push-pull", "single-ended"}, "push-pull");
    // With V = 10 and G = 10, push-pull gives 100 V plate to plate and single-ended 50 V, as only
    // one plate moves.
    in.amplitudeVpp = drive == "push-pull" ? v * g : v * g / 2.0;
    in.amplitudeNote = drive + ": " + (drive == "push-pull" ? "V x G" : "V x G / 2");
  }
  in.dac = Choice(a, "--dac", {"hold", "ideal"}, "hold") == "hold" ? synth::DacModel::kHold
                                                                   : synth::DacModel::kIdeal;
  // Without --calib the instrument keeps its own default coefficients. Only A has to be above 0; B
  // may be zero or negative.
  if (auto calib = a.Get("--calib")) {
    const auto parts = SplitFields("--calib", *calib, ',', 2, 2);
    in.coeffA = ParseDouble("--calib", parts[0]);
    in.coeffB = ParseDouble("--calib", parts[1]);
    if (!(in.coeffA > 0.0)) throw UsageError("--calib needs A above 0");
  }
  in.criterion = Choice(a, "--criterion", {"peak", "final"}, "peak") == "peak"
                     ? synth::EjectCriterion::kPeak
                     : synth::EjectCriterion::kFinal;
  in.ejectMargin = Positive(a, "--eject-margin", 1.0);
  in.keepThreshold = Positive(a, "--keep-threshold", 0.1);
  // Defaults take part in this test: --eject-margin 0.05 alone is refused, because the keep
  // threshold is still 0.1. Equal values are refused too.
  if (!(in.keepThreshold < in.ejectMargin))
    throw UsageError("--keep-threshold must be below --eject-margin");
  in.charge = Positive(a, "--charge", 1.0);
  if (auto shift = a.Get("--shift-hz")) {
    in.shiftHz = ParseDouble("--shift-hz", *shift);
    if (in.shiftHz < 0.0) throw UsageError("--shift-hz takes a shift at or above 0");
  }
  return in;
}

// The instrument, ion and range options are checked before the file is opened, so a mistake in
// them exits with 2 even when the file is missing. Later failures to read, map or write go through
// CannotMap and exit with 3.
void RunEject(const Arguments& a) {
  RequirePositional(a, 1, "eject takes one file: eject FILE.swf");
  if (a.Has("--ions") && a.Has("--pks")) throw UsageError("give --ions or --pks, not both");
  const synth::Instrument in = InstrumentOf(a);
  std::vector<double> ions;
  if (auto list = a.Get("--ions"))
    for (const std::string& v : SplitFields("--ions", *list, ',', 1, 100000))
      ions.push_back(ParseDouble("--ions", v));
  const std::vector<synth::MzRange> keep = Ranges(a, "--keep"), eject = Ranges(a, "--eject");

  const std::string path = a.positional[0];
  const core::Result<synth::SwfContents> r = synth::ReadSwf(path);
  if (!r) CannotMap(path + ": " + r.why());
  if (auto pks = a.Get("--pks")) {
    const core::Result<sets::PksContents> peaks = sets::ReadPksFile(*pks);
    if (!peaks) CannotMap(*pks + ": " + peaks.why());
    // Peaks are in kHz and the calibration in Hz: m/z = A/f + B/f^2. With A = 1e8, B = -1e8 and a
    // peak at 100 kHz, f is 1e5 and the ion is 1000 - 0.01 = 999.99.
    for (float kHz : peaks->peaksKHz)
      ions.push_back(in.coeffA / (kHz * 1000.0) + in.coeffB / (kHz * 1000.0 * kHz * 1000.0));
  }
  GeneratorGuess guess = GuessGenerator(*r);
  // Choice lets only ni and tek through, which is what the dereference relies on. Its fallback is
  // not used here, as the option is present.
  if (auto g = a.Get("--generator"))
    guess = {*core::GeneratorOfWord(Choice(a, "--generator", {"ni", "tek"}, "ni")), "as given"};

  synth::EjectionRequest request;
  request.source.codes = r->codes;
  request.source.generator = guess.generator;
  request.bandwidthKHz = r->bandwidthHz / 1000.0;
  request.instrument = in;
  request.ionsMz = ions;
  request.keep = keep;
  request.eject = eject;
  request.threads = 0;
  std::string designSaid;
  const synth::AskedNotches asked = DesignNotches(a, path, request.bandwidthKHz, &designSaid);
  request.notchesAsked = asked.asked;
  request.askedNotches = asked.ranges;
  const synth::EjectionMap map = synth::EjectionMapOf(request);
  if (!map.ok()) CannotMap(path + ": " + map.error);
  std::printf("file: %s\n", path.c_str());
  std::printf("generator: %s (%s)\n", core::GeneratorWord(guess.generator), guess.source.c_str());
  std::printf("design: %s\n", designSaid.c_str());
  for (const std::string& line : synth::FormatEjectionLines(map, !keep.empty() || !eject.empty()))
    std::printf("%s\n", line.c_str());
  if (auto csv = a.Get("--csv")) {
    const core::Outcome written = synth::WriteEjectionCsv(*csv, map);
    if (!written) CannotMap(*csv + ": " + written.why());
  }
  // A map that did not reach its reader is no answer, neither the 0 nor the 1.
  try {
    FinishReport();
  } catch (const OperationError& e) {
    CannotMap(e.what());
  }
  // Thrown last, so that the report and the CSV are already written when the answer is no.
  if (!map.keepMet || !map.ejectMet)
    throw OperationError(path + ": the waveform does not keep and eject what --keep / --eject ask");
}

}  // namespace cli
