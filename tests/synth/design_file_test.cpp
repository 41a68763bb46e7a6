// The text forms of the design file: numbers that read back as the same double, command lines a
// shell splits into the same words, and the file read back as written.
#include "synth/design_file.h"

#include "ui/dialogs/setup_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// The values include fractions with no finite binary form and both ends of the exponent range,
// where too few printed digits would give back a neighbouring double.
TEST(DesignFile, NumbersReadBackAsTheSameDouble) {
  for (double v : {0.0, 1.0, 0.1, 1.0 / 3.0, 144294492.759753, -354277414.101084, 1e-300,
                   12500.0 / 23.0, std::numeric_limits<double>::max()}) {
    const std::string text = core::ExactNumber(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
  // An exact text must also stay short: no padding zeros or exponent for a whole number.
  EXPECT_EQ(core::ExactNumber(100.0), "100");
}

// Blanks, an apostrophe, a semicolon and a dollar sign each need quoting, or a shell would split
// or interpret the word.
TEST(DesignFile, CommandLinesSplitIntoTheirWords) {
  const std::vector<std::vector<std::string>> cases = {
      {"swiftgen", "design", "-o", "notch.swf"},
      {"swiftgen", "batch-notch", "--dir", "runs/Mass 200.0000 Width 0.5000"},
      {"swiftgen", "convert", "it's here.dat", "-o", "a;b$c.swf"},
      {"swiftgen", "design", "--notch-freq", "1e-05:2.5:100"},
  };
  for (const std::vector<std::string>& words : cases) {
    const std::string line = synth::CommandLine(words);
    EXPECT_EQ(synth::SplitCommandLine(line), words) << line;
  }
  EXPECT_EQ(synth::CommandLine({"swiftgen", "a b"}), "swiftgen 'a b'");
  // An open quote gives an empty result instead of a guess at the last word.
  EXPECT_FALSE(synth::SplitCommandLine("swiftgen 'unclosed"));
}

TEST(DesignFile, TextReadsBackAsWritten) {
  synth::DesignFile f;
  f.program = "swift-designer Version 1.0.0";
  f.date = "2026-12-31T09:00:00Z";
  f.waveform = "scan.swf";
  // A SHA-256 sum is 64 hex digits; the two sums use different letters so that swapped fields are
  // noticed.
  f.sha256 = std::string(64, 'a');
  f.dataFile = "/data/scan.dat";
  f.dataSha256 = std::string(64, 'b');
  f.command = "swiftgen convert /data/scan.dat --awg ni -o scan.swf";
  f.history = {"Converted from /data/scan.dat"};
  std::string error;
  const std::optional<synth::DesignFile> back =
      synth::ParseDesignFile(synth::DesignFileText(f), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->waveform, f.waveform);
  EXPECT_EQ(back->sha256, f.sha256);
  EXPECT_EQ(back->dataFile, f.dataFile);
  EXPECT_EQ(back->dataSha256, f.dataSha256);
  EXPECT_EQ(back->command, f.command);
  EXPECT_EQ(back->history, f.history);
  // The same record is reused without a command: the reason must come back in its own field and
  // leave the command empty.
  f.command.clear();
  f.noCommand = "no design since start";
  const std::optional<synth::DesignFile> none =
      synth::ParseDesignFile(synth::DesignFileText(f), &error);
  ASSERT_TRUE(none) << error;
  EXPECT_TRUE(none->command.empty());
  EXPECT_EQ(none->noCommand, f.noCommand);
}

// The text must keep enough digits to stay on its divider. For 12499 the bandwidth is about
// 1.00008 kHz, while 12500 gives exactly 1, so a text of "1.0000" would land on the wrong one.
TEST(DesignFile, TektronixBandwidthTextFallsOnTheSameDivider) {
  // 12500 / g kHz for a few dividers, among them those whose own value falls on the next one.
  for (int divider : {2, 12, 20, 23, 100, 12499}) {
    const double kHz = 1.0 / (divider * 4e-8 * 1000.0 * 2.0);
    const std::string text = design::TekBandwidthText(kHz);
    // Compares for the identical double, so a neighbouring divider cannot pass as a rounding
    // difference.
    EXPECT_EQ(design::QuantizedTekBandwidthKHz(std::strtod(text.c_str(), nullptr)), kHz) << text;
  }
}

}  // namespace
