// The fast Walsh-Hadamard transform and the two integer helpers
// that size it. The Hadamard sets call Hadamard once per member to
// get one row of a Sylvester matrix, so each call is cheap next to what its
// caller does with the result; the transform allocates one scratch array per
// call and keeps no state, so every routine here is re-entrant.
#pragma once

// Replaces data[0 .. 2^order - 1] by H·data, H the Sylvester Hadamard matrix
// (H[i][j] = (-1)^popcount(i & j)), natural order, unscaled, all sums in
// single precision. Constant-geometry passes: each reads neighbouring pairs and
// writes sums to the lower half and differences to the upper half of the other
// array. Returns 0, or -1 with data untouched when the scratch array of
// 2^order floats cannot be allocated, when data is null or when order lies
// outside 0 .. 30.
int Hadamard(float* data, int order);

// Hadamard, then every element divided by 2^order in single precision, so it
// undoes Hadamard up to rounding. Returns Hadamard's result; on -1 the data is
// untouched.
// The program itself never calls it: it completes the transform's interface, and the tests use
// it to check Hadamard.
int InvHadamard(float* data, int order);

// 2^n for 0 <= n <= 30. Outside that range the power is not an int the
// callers could use (below 1, or 2^31 and up overflow the sign bit), and the
// result is 0, which no valid size equals.
int Exp_2_N(int n);

// floor(log2 a) for a >= 1: how often a can be shifted right before it is 1,
// so non-powers of two round down. For a <= 0 the logarithm is undefined and
// the result is -1.
int Log_2_N(int a);
