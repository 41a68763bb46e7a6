/*
 * Checks the numeric kernels behind the sets of designs: drawing a shape into a range of spectrum
 * bins, turning a frequency and a width into bins, and formatting and placing the items of a
 * frequency list. The two kinds of range differ: SwimShape takes a start and an end that is itself
 * not written, while HadamardWindow returns a first and a last bin that both belong to the window,
 * with first above last meaning an empty one.
 */
#include "sets/sets_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

constexpr double kLo = 10.0;
constexpr double kHi = 90.0;
constexpr int kAllShapes[] = {sets::kShapeSinusoidal, sets::kShapeAbsoluteSine, sets::kShapeSquare,
                              sets::kShapeSineSquare, sets::kShapeSinOneOverX};

std::vector<double> Shape(int code, std::uint32_t nodes, int start = 1000, int end = 9000,
                          std::size_t bins = 10000) {
  // -1 lies outside kLo .. kHi, so a bin that the shape did not write can be told from one that it
  // did.
  std::vector<double> spectrum(bins, -1.0);
  sets::SwimShape(spectrum, start, end, kLo, kHi, nodes, code);
  return spectrum;
}

TEST(SwimShape, WritesOnlyTheRange) {
  for (int code : kAllShapes) {
    const std::vector<double> spectrum = Shape(code, 3);
    for (std::size_t j = 0; j < spectrum.size(); ++j) {
      if (j >= 1000 && j < 9000) {
        // The small margin allows for rounding at the extremes; the bins outside the range are
        // compared exactly.
        ASSERT_TRUE(spectrum[j] >= kLo - 1e-9 && spectrum[j] <= kHi + 1e-9) << code << " " << j;
      } else {
        ASSERT_EQ(spectrum[j], -1.0) << code << " bin " << j;
      }
    }
  }
}

TEST(SwimShape, NoNodesGiveTheMinimumEverywhere) {
  for (int code : kAllShapes) {
    const std::vector<double> spectrum = Shape(code, 0);
    for (std::size_t j = 1000; j < 9000; ++j) ASSERT_EQ(spectrum[j], kLo) << code << " " << j;
  }
}

TEST(SwimShape, EveryShapeStartsAtTheMinimum) {
  for (int code : kAllShapes) {
    for (std::uint32_t nodes : {1u, 2u, 7u, 1024u}) {
      EXPECT_NEAR(Shape(code, nodes)[1000], kLo, 1e-9) << code << " nodes " << nodes;
    }
  }
}

// By the half-angle identity, (1 + sin(a - pi/2)) / 2 equals the square of sin(a / 2), so the two
// codes draw the same curve and may differ only by rounding.
TEST(SwimShape, SinusoidalEqualsSineSquare) {
  const std::vector<double> sinusoidal = Shape(sets::kShapeSinusoidal, 5);
  const std::vector<double> sineSquare = Shape(sets::kShapeSineSquare, 5);
  for (std::size_t j = 1000; j < 9000; ++j) ASSERT_NEAR(sinusoidal[j], sineSquare[j], 1e-12);
}

TEST(SwimShape, ValuesAtChosenBinsOfALongRange) {
  // 1024 nodes over 4000000 bins from bin 3, min 10 %, max 90 %: the node count times the bin
  // offset (above 2^31 at these bins) is taken in double. The values are the shapes' formulas
  // evaluated to 40 digits.
  struct Case {
    int code;
    int bin;
    double value;
  };
  // The two square cases straddle a switch. With 1024 nodes over 4000000 bins, bin 3001485 has
  // offset 3001482 and lies at 768.379 nodes, before the half node, so it is low; bin 3001957 lies
  // at 768.5002, the first bin past it, so it is high.
  const Case cases[] = {
      {sets::kShapeSinusoidal, 3001485, 35.204006588655194},
      {sets::kShapeAbsoluteSine, 3000799, 35.172204218757209},
      {sets::kShapeSquare, 3001485, kLo},
      {sets::kShapeSquare, 3001957, kHi},
      {sets::kShapeSineSquare, 3001485, 35.204006588655194},
      {sets::kShapeSinOneOverX, 5, 82.315237925831785},
      {sets::kShapeSinOneOverX, 9, 69.888456869063259},
      {sets::kShapeSinOneOverX, 1000, 13.940087879927878},
      {sets::kShapeSinOneOverX, 3999999, 10.0},
  };
  // The spectrum is not cleared between cases; each call rewrites the whole range, so the checked
  // bin holds the value of the current shape.
  std::vector<double> spectrum(4000010, 0.0);
  for (const Case& c : cases) {
    sets::SwimShape(spectrum, 3, 4000003, kLo, kHi, 1024, c.code);
    EXPECT_NEAR(spectrum[c.bin], c.value, 1e-9) << c.code << " bin " << c.bin;
  }
}

TEST(SwimShape, SquareHasTwoValuesAndTwoNodesFillTheMiddleHalf) {
  const std::vector<double> spectrum = Shape(sets::kShapeSquare, 2);
  std::set<double> values(spectrum.begin() + 1000, spectrum.begin() + 9000);
  EXPECT_EQ(values, (std::set<double>{kLo, kHi}));
  // sin(2 pi x - pi/2) > 0 for x in (1/4, 3/4) of the 8000-bin range: bins 3000 .. 7000.
  for (int j = 1000; j < 9000; ++j) {
    // Bins within five of a switch are left unchecked, since the sine is close to 0 there and
    // rounding may decide the side.
    if (j <= 2995 || j >= 7005) {
      ASSERT_EQ(spectrum[j], kLo) << j;
    } else if (j >= 3005 && j <= 6995) {
      ASSERT_EQ(spectrum[j], kHi) << j;
    }
  }
}

// Counts the neighbouring pairs in start .. end - 1 that lie on different sides of 50. A value of
// exactly 50 counts as above, so 40, 60, 70, 30 gives 2.
int MidpointCrossings(const std::vector<double>& spectrum, int start, int end) {
  const double mid = (kLo + kHi) / 2;
  int crossings = 0;
  for (int j = start + 1; j < end; ++j) {
    if ((spectrum[j - 1] < mid) != (spectrum[j] < mid)) ++crossings;
  }
  return crossings;
}

TEST(SwimShape, SinOneOverXCrossesItsMidpointTwicePerNode) {
  for (std::uint32_t k : {1u, 3u, 10u}) {
    const std::vector<double> spectrum = Shape(sets::kShapeSinOneOverX, k);
    // A node is a full period in this shape, hence two crossings each; the square shape above
    // switches only twice for two nodes.
    EXPECT_EQ(MidpointCrossings(spectrum, 1000, 9000), static_cast<int>(2 * k)) << k;
  }
  // Evenly spaced in 1/bin, the crossings crowd toward the low-frequency end: with 2 nodes
  // over bins 1000 .. 9000 they lie near 1125, 1500, 2250 and 4500.
  const std::vector<double> two = Shape(sets::kShapeSinOneOverX, 2);
  // The first window holds only the crossing near 1125, the second those near 1125, 1500 and 2250,
  // and the third the last one near 4500.
  EXPECT_EQ(MidpointCrossings(two, 1000, 1130), 1);
  EXPECT_EQ(MidpointCrossings(two, 1000, 3000), 3);
  EXPECT_EQ(MidpointCrossings(two, 4490, 4510), 1);
}

TEST(SwimShape, SinOneOverXAtBinZeroGivesTheMinimum) {
  std::vector<double> spectrum(100, -1.0);
  // Bin 0 has no reciprocal, so it needs its own value; a plain division would put infinities or
  // NaN into the spectrum.
  sets::SwimShape(spectrum, 0, 100, kLo, kHi, 3, sets::kShapeSinOneOverX);
  EXPECT_EQ(spectrum[0], kLo);
  for (double v : spectrum) ASSERT_TRUE(std::isfinite(v));
}

TEST(SwimShape, RangesOutsideTheSpectrumAreClamped) {
  // What lies inside looks as it would in a spectrum large enough for the whole range.
  std::vector<double> wide(300, -1.0);
  sets::SwimShape(wide, 50, 250, kLo, kHi, 4, sets::kShapeSinusoidal);
  // The span covers elements 1 to 100 of the 102, which leaves a guard element on each side to
  // catch a write one past either end.
  std::vector<double> storage(102, -1.0);
  std::span<double> narrow(storage.data() + 1, 100);
  sets::SwimShape(narrow, 50, 250, kLo, kHi, 4, sets::kShapeSinusoidal);
  // Clamping may only limit which bins are written, not rescale the shape: bin 99 stays 49/200 of
  // the way through the range, although the spectrum ends there.
  for (int j = 50; j < 100; ++j) EXPECT_EQ(narrow[j], wide[j]) << j;
  EXPECT_EQ(storage.back(), -1.0);

  sets::SwimShape(narrow, -50, 20, kLo, kHi, 4, sets::kShapeAbsoluteSine);
  EXPECT_EQ(storage.front(), -1.0);
  EXPECT_NE(narrow[0], -1.0);
  EXPECT_EQ(narrow[20], -1.0);

  std::vector<double> untouched(10, -1.0);
  for (int code : kAllShapes) {
    // In turn: a range wholly above the spectrum, one wholly below it, an empty one and a reversed
    // one. None may write a bin.
    sets::SwimShape(untouched, 20, 30, kLo, kHi, 1, code);
    sets::SwimShape(untouched, -30, -20, kLo, kHi, 1, code);
    sets::SwimShape(untouched, 5, 5, kLo, kHi, 1, code);
    sets::SwimShape(untouched, 8, 2, kLo, kHi, 1, code);
  }
  // Here the range is valid but the codes 0 and 6 select no shape, so the bins must stay as they
  // were.
  sets::SwimShape(untouched, 0, 10, kLo, kHi, 1, 0);
  sets::SwimShape(untouched, 0, 10, kLo, kHi, 1, 6);
  EXPECT_EQ(untouched, std::vector<double>(10, -1.0));
}

TEST(HadamardWindow, SpansTheWidthAroundTheFrequency) {
  // Default width 500 Hz: f +- 0.25 kHz, at 10000 kHz over 262144 bins.
  const sets::BinRange range = sets::HadamardWindow(100.0f, 500.0, 10000.0, 262144);
  EXPECT_EQ(range.first, static_cast<long long>((100.0f - 0.25f) / 10000.0 * 262144));
  EXPECT_EQ(range.last, static_cast<long long>((100.0f + 0.25f) / 10000.0 * 262144));
  EXPECT_EQ(range.first, 2614);
  EXPECT_EQ(range.last, 2627);
}

TEST(HadamardWindow, SumsAreFormedInSinglePrecision) {
  // 0.1 kHz with a 0.05 Hz width: in float, 0.1f - 2.5e-5f differs from the double sum.
  const float f = 0.1f;
  const float w = static_cast<float>(0.05 / 1000 / 2);
  // With 2^30 bins over 1 kHz, one float step near 0.1 spans eight bins, so the rounding of the
  // single-precision sum shows up in the result.
  const sets::BinRange range = sets::HadamardWindow(f, 0.05, 1.0, 1 << 30);
  EXPECT_EQ(range.first, static_cast<long long>(static_cast<double>(f - w) / 1.0 * (1 << 30)));
  EXPECT_EQ(range.last, static_cast<long long>(static_cast<double>(f + w) / 1.0 * (1 << 30)));
  EXPECT_NE(range.first,
            static_cast<long long>((static_cast<double>(f) - static_cast<double>(w)) * (1 << 30)));
}

TEST(HadamardWindow, ClampsToTheSpectrum) {
  struct Case {
    float kHz;
    double widthHz;
    long long first, last;
  };
  const int n = 1000;  // 1 bin per kHz over a 1000 kHz band
  // Only the first bin is raised to 0 and only the last is lowered to n - 1. A window wholly
  // outside therefore comes out with first above last, as in 0, -9 for -11 .. -9 kHz, and a loop
  // from first to last does nothing.
  const Case cases[] = {
      {500.0f, 0.0, 500, 500},       // width 0 sets one bin
      {1000.0f, 0.0, 1000, 999},     // exactly at the band: empty
      {1000.0f, 4000.0, 998, 999},   // cut at the last bin
      {0.5f, 4000.0, 0, 2},          // starts below 0: from bin 0
      {-10.0f, 2000.0, 0, -9},       // wholly below the band: empty
      {2000.0f, 2000.0, 1999, 999},  // wholly above the band: empty
  };
  for (const Case& c : cases) {
    const sets::BinRange range = sets::HadamardWindow(c.kHz, c.widthHz, 1000.0, n);
    EXPECT_EQ(range.first, c.first) << c.kHz << " " << c.widthHz;
    EXPECT_EQ(range.last, c.last) << c.kHz << " " << c.widthHz;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A band of 0 or a NaN width would give a quotient that is not finite, and converting that to an
  // integer is undefined, so an empty window is expected instead.
  const sets::BinRange noBand = sets::HadamardWindow(5.0f, 500.0, 0.0, n);
  const sets::BinRange noWidth = sets::HadamardWindow(5.0f, nan, 1000.0, n);
  EXPECT_GT(noBand.first, noBand.last);
  EXPECT_GT(noWidth.first, noWidth.last);
}

TEST(FloatListItemText, FixedSixDecimalsInFifteenCharacters) {
  struct Case {
    float value;
    const char* text;
  };
  // Floats near 123456789 are 8 apart, so the stored value is 123456792. The last case shows that
  // the text can lose the value altogether, so it cannot stand in for the item's number.
  const Case cases[] = {
      {0.8125f, "       0.812500"},
      {100.0f, "     100.000000"},
      {-2.5f, "      -2.500000"},
      {0.1f, "       0.100000"},
      {1234567.0f, " 1234567.000000"},
      {123456789.0f, "123456792.000000"},  // wider than the field: every digit kept
      {1e-7f, "       0.000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(sets::FloatListItemText(c.value), c.text) << c.value;
}

TEST(FloatListInsertPosition, KeepsTheListAscendingWithoutEqualValues) {
  std::vector<float> list;
  for (float value : {5.0f, 1.0f, 3.0f, 5.0f, 9.0f, 1.0f, 0.5f, 3.0f}) {
    // Starting from true makes the function clear the flag itself; if it left the flag alone,
    // nothing would be inserted and the list check at the end would fail.
    bool duplicate = true;
    const std::size_t at = sets::FloatListInsertPosition(list, value, &duplicate);
    if (duplicate) {
      // For a value already listed, the position returned is that of the equal item.
      EXPECT_EQ(list[at], value);
    } else {
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), value);
    }
  }
  EXPECT_EQ(list, (std::vector<float>{0.5f, 1.0f, 3.0f, 5.0f, 9.0f}));

  bool duplicate = false;
  // NaN has no place in an ordered list, so it is reported as a duplicate and a caller that
  // honours the flag does not insert it.
  EXPECT_EQ(sets::FloatListInsertPosition(list, std::nanf(""), &duplicate), 0u);
  EXPECT_TRUE(duplicate);
  // The flag pointer may be null when only the position is wanted; 10 is above every item, so it
  // goes to the end.
  EXPECT_EQ(sets::FloatListInsertPosition(list, 10.0f, nullptr), 5u);
}

}  // namespace
