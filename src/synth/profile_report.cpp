#include "synth/profile_report.h"

#include "core/files.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace synth {
namespace {

// to_chars never looks at the locale, unlike printf under a Qt application. A value that rounds
// to zero prints as 0, not -0: a DC level of -4e-9 is no negative figure.
std::string Fixed(double value, int decimals) {
  char text[400];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string out(text, end.ptr);
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

std::string Db(double db) { return std::isnan(db) ? std::string("none") : Fixed(db, 2) + " dB"; }

std::string KHz(double kHz) { return Fixed(kHz, 6); }

const char* SourceName(NotchSource source) {
  switch (source) {
    case NotchSource::kDesign:
      return "from the design";
    case NotchSource::kMeasured:
      return "found in the measured spectrum";
    case NotchSource::kNamed:
      return "as named";
  }
  return "";
}

}  // namespace

std::vector<std::string> FormatProfileLines(const ExcitationProfile& p) {
  if (!p.ok()) return {"Error: " + p.error};
  const std::string samples = std::to_string(p.samples);
  std::vector<std::string> lines;
  lines.push_back("Waveform: " + samples + " samples, " + core::GeneratorName(p.generator) +
                  " codes, " + Fixed(p.bandwidthKHz, 6) + " kHz band, " + std::to_string(p.bins) +
                  " bins of " + KHz(p.bandwidthKHz / static_cast<double>(p.bins)) + " kHz");
  lines.push_back("Excited band: " + KHz(p.bandLowKHz) + " to " + KHz(p.bandHighKHz) +
                  " kHz (bins " + std::to_string(p.bandFirstBin) + " to " +
                  std::to_string(p.bandLastBin) + "), " +
                  (p.bandFromDesign ? "from the design" : "from the measured spectrum"));
  lines.push_back("Reference: mean power of the " + std::to_string(p.referenceBins) +
                  " excited bins = 0 dB");
  lines.push_back("Below the band: " + Db(p.belowBandDb) +
                  ", above the band: " + Db(p.aboveBandDb));
  lines.push_back(std::string("Notches (") + SourceName(p.notchSource) +
                  "): " + (p.notches.empty() ? "none" : std::to_string(p.notches.size())));
  for (std::size_t i = 0; i < p.notches.size(); ++i) {
    const ProfileNotch& n = p.notches[i];
    lines.push_back("Notch " + std::to_string(i + 1) + ": " + KHz(n.lowKHz) + " to " +
                    KHz(n.highKHz) + " kHz, " + std::to_string(n.Bins()) + " bins, depth " +
                    Db(n.depthDb));
  }
  if (p.worstNotch >= 0)
    lines.push_back("Worst notch: " + std::to_string(p.worstNotch + 1) + ", " +
                    Db(p.notches[static_cast<std::size_t>(p.worstNotch)].depthDb));
  lines.push_back("Clipped samples: " + std::to_string(p.clippedSamples) + " of " + samples + " (" +
                  Fixed(100.0 * p.clippedShare, 6) + " %), at codes " +
                  std::to_string(p.lowestCode) + " and " + std::to_string(p.highestCode));
  lines.push_back("Mean (DC) level: " + Fixed(p.meanLevel, 6) + " of full scale");
  lines.push_back("Peak " + Fixed(p.peak, 6) + ", RMS " + Fixed(p.rms, 6) + ", crest factor " +
                  Fixed(p.crestFactor, 4) +
                  (p.crestFactor > 0.0 ? " (" + Fixed(20.0 * std::log10(p.crestFactor), 2) + " dB)"
                                       : std::string(" (silent)")));
  return lines;
}

core::Outcome WriteCsvFile(const std::string& path, const std::string& header,
                           const CsvRows& rows) {
  // Through the same safe output as the waveform files: an existing CSV is replaced only by a
  // complete new one, and a device or FIFO is written, never removed or replaced.
  core::OutputFile file;
  if (core::Outcome opened = file.Open(path); !opened) return opened;
  // Lines go out in blocks of about 1 MiB: 2^25 bins make a file of about 1 GB.
  std::string block = header + "\n";
  bool written = true;
  const auto flush = [&](bool last) {
    if (written && (block.size() >= (1u << 20) || last)) {
      written = file.Write(block.data(), block.size()).ok();
      block.clear();
    }
    return written;
  };
  rows(block, [&] { return flush(false); });
  flush(true);
  if (written) static_cast<void>(file.Commit());
  // The first failure, of a write or of the commit, is kept in the file's outcome.
  return file.outcome();
}

core::Outcome WriteProfileCsv(const std::string& path, const ExcitationProfile& p) {
  if (!p.ok()) return core::Outcome::Failed("no profile to write: " + p.error);
  return WriteCsvFile(
      path, "bin,frequency_kHz,level_dB",
      [&p](std::string& block, const std::function<bool()>& flush) {
        char number[64];
        for (std::size_t k = 0; k < p.bins; ++k) {
          block += std::to_string(k);
          block += ',';
          block.append(number, std::to_chars(number, number + sizeof number,
                                             BinFrequencyKHz(k, p.bandwidthKHz, p.bins))
                                   .ptr);
          block += ',';
          block.append(number, std::to_chars(number, number + sizeof number, p.levelDb[k]).ptr);
          block += '\n';
          if (!flush()) return;
        }
      });
}

}  // namespace synth
