/*
 * Checks the power-of-two helpers and the fast Hadamard transform, which works in place on 2^order
 * floats and returns 0, or -1 for arguments it refuses. Small cases are worked out by hand; larger
 * ones are held against matrix elements computed from the bits of row and column, or against the
 * rule that two transforms multiply by n. Several transform tests size their arrays with Exp_2_N,
 * so a fault there spreads to them. Unit vectors and small integers are compared exactly, random
 * data within 1e-5.
 */
#include "sets/fasthadamard.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

namespace {

// The Sylvester matrix element, straight from its definition.
float SylvesterElement(unsigned row, unsigned column) {
  // Row 3, column 5: 3 & 5 = 1 has one bit set, giving -1. Row 3, column 3 shares two bits, giving
  // +1. Swapping row and column changes nothing, so the matrix is symmetric.
  return std::popcount(row & column) % 2 == 0 ? 1.0f : -1.0f;
}

std::vector<float> RandomData(int n, unsigned seed) {
  // The fixed seed repeats the same data on each run, though the standard leaves the
  // distribution's algorithm open, so another library may give other values.
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::vector<float> data(n);
  for (float& x : data) x = value(generator);
  return data;
}

TEST(Exp2N, PowersOfTwo) {
  struct Case {
    int n;
    int power;
  };
  const Case cases[] = {{0, 1}, {1, 2}, {2, 4}, {10, 1024}, {30, 1073741824}};
  for (const Case& c : cases) EXPECT_EQ(Exp_2_N(c.n), c.power) << c.n;
}

TEST(Exp2N, OutsideZeroToThirtyIsZero) {
  // Zero is no power of two, so it can stand for a refused exponent; 2^31 would no longer fit a
  // 32-bit int.
  for (int n : {-5, -1, 31, 40}) EXPECT_EQ(Exp_2_N(n), 0) << n;
}

TEST(Log2N, RoundsDown) {
  struct Case {
    int a;
    int log;
  };
  const Case cases[] = {{1, 0}, {2, 1}, {3, 1},  {4, 2},  {5, 2},  {7, 2},
                        {8, 3}, {9, 3}, {15, 3}, {16, 4}, {17, 4}, {2147483647, 30}};
  for (const Case& c : cases) EXPECT_EQ(Log_2_N(c.a), c.log) << c.a;
}

TEST(Log2N, AroundEveryPowerOfTwo) {
  for (int m = 0; m <= 30; ++m) {
    EXPECT_EQ(Log_2_N(Exp_2_N(m)), m);
    // Left out at m = 0, where 1 + 1 = 2 is already the next power.
    if (m >= 1) {
      EXPECT_EQ(Log_2_N(Exp_2_N(m) + 1), m);
    }
    // Left out at m = 30, since Exp_2_N(31) is 0 and there would be no upper neighbour to test.
    if (m <= 29) {
      EXPECT_EQ(Log_2_N(Exp_2_N(m + 1) - 1), m);
    }
  }
}

TEST(Log2N, NonPositiveIsMinusOne) {
  for (int a : {0, -1, -1024}) EXPECT_EQ(Log_2_N(a), -1) << a;
}

TEST(Hadamard, OrderZeroLeavesTheElement) {
  float data[1] = {3.5f};
  EXPECT_EQ(Hadamard(data, 0), 0);
  EXPECT_EQ(data[0], 3.5f);
}

TEST(Hadamard, OrderOneIsSumAndDifference) {
  float data[2] = {3.0f, 5.0f};
  EXPECT_EQ(Hadamard(data, 1), 0);
  EXPECT_EQ(data[0], 8.0f);
  EXPECT_EQ(data[1], -2.0f);
}

TEST(Hadamard, OrderTwoGivesTheNaturalOrderedRows) {
  // The four results are 15, -5, -9 and 3, all different, so rows in another order would fail.
  const float x[4] = {1.0f, 2.0f, 4.0f, 8.0f};
  float y[4] = {x[0], x[1], x[2], x[3]};
  EXPECT_EQ(Hadamard(y, 2), 0);
  EXPECT_EQ(y[0], x[0] + x[1] + x[2] + x[3]);
  EXPECT_EQ(y[1], x[0] - x[1] + x[2] - x[3]);
  EXPECT_EQ(y[2], x[0] + x[1] - x[2] - x[3]);
  EXPECT_EQ(y[3], x[0] - x[1] - x[2] + x[3]);
}

TEST(Hadamard, OrderThreeUnitVectors) {
  // A single 1 at index 3 picks out row 3: at k = 5 the shared bits are 3 & 5 = 1, hence -1.
  float e3[8] = {0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(Hadamard(e3, 3), 0);
  const float row3[8] = {1, -1, -1, 1, 1, -1, -1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e3[i], row3[i]) << i;

  float e0[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Hadamard(e0, 3), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e0[i], 1.0f) << i;
}

// Odd orders end in the scratch array and are copied back; even ones end in
// place. Both must give every row of the matrix exactly.
TEST(Hadamard, UnitVectorsGiveMatrixRowsAtOddAndEvenOrders) {
  for (int order = 1; order <= 6; ++order) {
    const int n = Exp_2_N(order);
    for (int r = 0; r < n; ++r) {
      std::vector<float> data(n, 0.0f);
      data[r] = 1.0f;
      ASSERT_EQ(Hadamard(data.data(), order), 0);
      for (int k = 0; k < n; ++k)
        ASSERT_EQ(data[k], SylvesterElement(r, k)) << "order " << order << " row " << r;
    }
  }
}

TEST(Hadamard, MatchesTheMatrixProductOnRandomData) {
  // One even and one odd order, to take both ways the transform can end.
  for (int order : {4, 5}) {
    const int n = Exp_2_N(order);
    const std::vector<float> x = RandomData(n, 7);
    std::vector<float> y = x;
    ASSERT_EQ(Hadamard(y.data(), order), 0);
    for (int k = 0; k < n; ++k) {
      double expected = 0.0;
      // Summed in double, so the rounding that the tolerance absorbs is nearly all the transform's
      // own.
      for (int j = 0; j < n; ++j) expected += SylvesterElement(j, k) * x[j];
      EXPECT_NEAR(y[k], expected, 1e-5) << order << " " << k;
    }
  }
}

TEST(Hadamard, TwiceMultipliesByN) {
  for (int order : {3, 4, 7}) {
    const int n = Exp_2_N(order);
    // Small integers stay exact in single precision through both transforms.
    std::vector<float> x(n);
    // Values run from -2 to 2. At order 7 the first pass stays within 256 and the second within
    // 32768, far below 2^24, up to which a float holds every integer.
    for (int i = 0; i < n; ++i) x[i] = static_cast<float>(i % 5 - 2);
    std::vector<float> y = x;
    ASSERT_EQ(Hadamard(y.data(), order), 0);
    ASSERT_EQ(Hadamard(y.data(), order), 0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(y[i], n * x[i]) << order << " " << i;
  }
}

// Two plain transforms multiply by n, so the inverse has to divide by n, by 32 at order 5. Running
// it first as well as second shows that the scaling belongs to it alone.
TEST(InvHadamard, RoundTripsBothWays) {
  for (int order : {0, 1, 5, 10}) {
    const int n = Exp_2_N(order);
    const std::vector<float> x = RandomData(n, 11);
    std::vector<float> forwardFirst = x;
    ASSERT_EQ(Hadamard(forwardFirst.data(), order), 0);
    ASSERT_EQ(InvHadamard(forwardFirst.data(), order), 0);
    std::vector<float> inverseFirst = x;
    ASSERT_EQ(InvHadamard(inverseFirst.data(), order), 0);
    ASSERT_EQ(Hadamard(inverseFirst.data(), order), 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(forwardFirst[i], x[i], 1e-5) << order << " " << i;
      EXPECT_NEAR(inverseFirst[i], x[i], 1e-5) << order << " " << i;
    }
  }
}

TEST(Hadamard, InvalidArgumentsAreRefusedAndLeaveTheData) {
  float data[2] = {1.0f, 2.0f};
  EXPECT_EQ(Hadamard(data, -1), -1);
  EXPECT_EQ(Hadamard(data, 31), -1);
  // Order 1 is valid here, so the null pointer alone is what gets refused.
  EXPECT_EQ(Hadamard(nullptr, 1), -1);
  EXPECT_EQ(InvHadamard(data, -1), -1);
  // Read after all the refused calls: the arguments must be checked before anything is written.
  EXPECT_EQ(data[0], 1.0f);
  EXPECT_EQ(data[1], 2.0f);
}

}  // namespace
