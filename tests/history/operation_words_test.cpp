// The words a record writes into the design command are the words its parser reads back as the
// same values: the `.design` file and the command line speak the same records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/words.h"
#include "history/design_operation.h"

namespace {

// The value that follows `option` in the words; fails the test when it is missing.
std::string ValueOf(const std::vector<std::string>& words, const std::string& option) {
  // Stops one word early, so an option standing last counts as having no value, and an empty list
  // gives no round at all. The first match wins.
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == option) return words[i + 1];
  // A non-fatal failure: the caller goes on with the empty string, so a parser error may follow
  // the real cause.
  ADD_FAILURE() << option << " is not among the words";
  return "";
}

// Each call has a writer of its own, so no coefficients carry over from an earlier operation. The
// calibration test below shares one writer on purpose.
std::vector<std::string> WordsOf(const history::DesignOperation& op, double coeffA = 0.0,
                                 double coeffB = 0.0) {
  core::WordWriter writer(coeffA, coeffB);
  history::WriteOperationWords(op, writer);
  EXPECT_TRUE(writer.failure.empty()) << writer.failure;
  return writer.words;
}

// Values whose shortest text is long or easily rounded.
const double kAwkward[] = {0.1 + 0.2,      1.0 / 3.0, 4.9406564584124654e-324, 1e-300,
                           12500.0 / 12.0, -0.0,      999.5000000000001,       3e6};

// Compares with EXPECT_EQ rather than a tolerance, because a number must come back from its text
// as the very same double.
TEST(OperationWords, NotchesReadBackAsTheirEnds) {
  for (double v : kAwkward) {
    SCOPED_TRACE(v);
    design::NotchFreqOp freq;
    freq.end1 = v;
    // Keeps the two ends apart for each value in the table, so swapped ends would show: -0.0 gives
    // 1.0, and 3e6 gives 6000001.
    freq.end2 = v * 2.0 + 1.0;
    freq.amplitudePercent = std::fabs(v);
    const design::NotchWords f =
        design::ParseNotchWords("--notch-freq", ValueOf(WordsOf(freq), "--notch-freq"));
    EXPECT_FALSE(f.fromCursors);
    EXPECT_EQ(f.end1, freq.end1);
    // EXPECT_EQ holds -0.0 and 0.0 equal, so a lost minus sign shows only in the sign bit.
    EXPECT_EQ(std::signbit(f.end1), std::signbit(freq.end1));
    EXPECT_EQ(f.end2, freq.end2);
    EXPECT_EQ(f.amplitudePercent, freq.amplitudePercent);

    design::NotchMzOp mz;
    // With the ends taken from the cursors, the notch word carries the amplitude and that fact,
    // while the ends themselves travel in a separate --cursors word, joined by a colon.
    mz.fromCursors = true;
    mz.end1 = v;
    mz.end2 = -v;
    mz.amplitudePercent = 0.5;
    const std::vector<std::string> words = WordsOf(mz);
    const design::NotchWords m =
        design::ParseNotchWords("--notch-mz", ValueOf(words, "--notch-mz"));
    EXPECT_TRUE(m.fromCursors);
    EXPECT_EQ(m.amplitudePercent, 0.5);
    const std::vector<std::string> cursors =
        core::SplitWord("--cursors", ValueOf(words, "--cursors"), ':', 2, 2);
    EXPECT_EQ(core::ParseNumber("--cursors", cursors[0]), mz.end1);
    EXPECT_EQ(core::ParseNumber("--cursors", cursors[1]), mz.end2);
  }
}

TEST(OperationWords, ListsSmoothingSwimAndHadamardReadBack) {
  design::NotchListOp list;
  // Eight lines go into one word, so this also covers how lines are kept apart. At 3e6 the
  // amplitude is 3000050: the test is about the text of numbers, not sensible percentages.
  for (double v : kAwkward) list.lines.push_back({v, v + 1.0, 50.0 + v});
  const std::vector<design::NotchListOp::Line> lines =
      design::ParseNotchListWords(ValueOf(WordsOf(list), "--notch-list"));
  // Fatal, because the loop below indexes list.lines by the parsed count.
  ASSERT_EQ(lines.size(), list.lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].lowKHz, list.lines[i].lowKHz);
    EXPECT_EQ(lines[i].highKHz, list.lines[i].highKHz);
    EXPECT_EQ(lines[i].amplitudePercent, list.lines[i].amplitudePercent);
  }

  EXPECT_EQ(design::ParseSmoothWords(ValueOf(WordsOf(design::SmoothOp{1001}), "--smooth")), 1001);

  for (int shape = 1; shape <= 5; ++shape) {
    sets::SwimOp swim;
    swim.end1 = 1.0 / 3.0;
    swim.end2 = 12500.0 / 7.0;
    // The sum is 0.30000000000000004 as a double; text cut to 15 digits would read back as 0.3 and
    // fail.
    swim.minAmplitudePercent = 0.1 + 0.2;
    swim.maxAmplitudePercent = 87.4;
    swim.nodes = 1024;
    swim.shape = shape;
    const sets::SwimWords w = sets::ParseSwimWords(ValueOf(WordsOf(swim), "--swim"));
    EXPECT_EQ(w.end1, swim.end1);
    EXPECT_EQ(w.end2, swim.end2);
    EXPECT_EQ(w.minAmplitudePercent, swim.minAmplitudePercent);
    EXPECT_EQ(w.maxAmplitudePercent, swim.maxAmplitudePercent);
    EXPECT_EQ(w.nodes, 1024);
    EXPECT_EQ(w.shape, shape);
  }

  // The list is single precision, as its list box holds it: every float reads back exactly.
  sets::HadamardRowOp row;
  // nextafter gives the largest float below 500, about 499.99997, which text with too few digits
  // would turn into 500. denorm_min is the smallest positive float.
  row.frequenciesKHz = {3.0f, 1041.66667f, std::nextafter(500.0f, 0.0f),
                        std::numeric_limits<float>::denorm_min()};
  row.widthHz = 0.1 + 0.2;
  row.row = 7;
  const sets::HadamardWords h = sets::ParseHadamardWords(ValueOf(WordsOf(row), "--hadamard"));
  EXPECT_EQ(h.row, 7);
  EXPECT_EQ(h.widthHz, row.widthHz);
  ASSERT_EQ(h.frequenciesKHz.size(), row.frequenciesKHz.size());
  // The cast back to float matters: short text that identifies a float need not, when read at
  // higher precision, equal that float widened.
  for (std::size_t i = 0; i < h.frequenciesKHz.size(); ++i)
    EXPECT_EQ(static_cast<float>(h.frequenciesKHz[i]), row.frequenciesKHz[i]);
}

// An operation that read other coefficients than the calibration dialog holds is preceded by
// them; a confirmed calibration changes what the dialog holds for the operations after it.
TEST(OperationWords, TheCalibrationFollowsWhatTheOperationsRead) {
  // The writer starts out holding 1.0 and 2.0 and serves both notches, so what it holds decides
  // whether --calibrate is written.
  core::WordWriter writer(1.0, 2.0);
  design::NotchMzOp same;
  same.coeffA = 1.0;
  same.coeffB = 2.0;
  history::WriteOperationWords(same, writer);
  EXPECT_EQ(writer.words[0], "--open-dialog");  // an m/z notch in frequency mode
  EXPECT_EQ(std::count(writer.words.begin(), writer.words.end(), "--calibrate"), 0);

  design::NotchMzOp other = same;
  other.coeffA = 1.0 / 3.0;
  history::WriteOperationWords(other, writer);
  // ValueOf finds the first --calibrate; the count of zero above shows that it can only come from
  // the second notch. Only coeffA differs, yet both coefficients are written.
  const design::CalibrateWords read =
      design::ParseCalibrateWords(ValueOf(writer.words, "--calibrate"));
  EXPECT_FALSE(read.confirmed);
  EXPECT_EQ(read.values.coeffA, 1.0 / 3.0);
  EXPECT_EQ(read.values.coeffB, 2.0);

  // A calibration operation reads back as confirmed, unlike the one written just to supply a notch
  // with its coefficients.
  design::CalibrationOp confirmed{5.0, 6.0, 1.5, 3000.0};
  core::WordWriter after(1.0, 2.0);
  history::WriteOperationWords(confirmed, after);
  const design::CalibrateWords c = design::ParseCalibrateWords(ValueOf(after.words, "--calibrate"));
  EXPECT_TRUE(c.confirmed);
  EXPECT_EQ(c.values.trapVoltageV, 1.5);
  EXPECT_EQ(c.values.cutoffMz, 3000.0);
  design::NotchMzOp read5 = same;
  read5.coeffA = 5.0;
  read5.coeffB = 6.0;
  // The confirmed calibration has already put one --calibrate among the words, so only those from
  // here on are counted. The notch reads 5.0 and 6.0, which the writer now holds; had it kept 1.0
  // and 2.0, a second one would appear.
  const std::size_t before = after.words.size();
  history::WriteOperationWords(read5, after);
  EXPECT_EQ(std::count(after.words.begin() + static_cast<std::ptrdiff_t>(before), after.words.end(),
                       "--calibrate"),
            0);
}

TEST(OperationWords, ModeSwitchAndProcessWords) {
  for (bool mz : {false, true})
    EXPECT_EQ(
        design::ParseModeSwitchWords(ValueOf(WordsOf(design::ModeSwitchOp{mz}), "--switch-mode"))
            .mzMode,
        mz);
  synth::ProcessOp process;
  process.direction = 1;
  process.flatTop = true;
  // 99.9f is not the double 99.9, so the parsed number is narrowed to float before the comparison.
  process.flatTopPercent = 99.9f;
  process.displayOutput = true;
  const std::vector<std::string> words = WordsOf(process);
  EXPECT_EQ(ValueOf(words, "--direction"), "up");
  EXPECT_EQ(static_cast<float>(core::ParseNumber("--flat-top", ValueOf(words, "--flat-top"))),
            99.9f);
  // A flag without a value, written last, so ValueOf could not look it up.
  EXPECT_EQ(words.back(), "--display-output");
  // An unknown word has to throw rather than fall back to one of the two modes.
  EXPECT_THROW(design::ParseModeSwitchWords("MZ"), core::WordError);
}

}  // namespace
