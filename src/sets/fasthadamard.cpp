// The two arrays alternate roles between passes, so nothing is
// copied between passes; only an odd order needs one final copy back.
#include "sets/fasthadamard.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

int Exp_2_N(int n) {
  if (n < 0 || n > 30) return 0;
  int power = 1;
  for (int k = 0; k < n; ++k) power *= 2;
  return power;
}

int Log_2_N(int a) {
  if (a <= 0) return -1;
  int log = 0;
  // Zero and negative values must be turned away before this loop, since shifting them right never
  // arrives at 1. For 6 the values run 6, 3, 1, which gives 2.
  while (a != 1) {
    a >>= 1;
    ++log;
  }
  return log;
}

int Hadamard(float* data, int order) {
  if (data == nullptr || order < 0 || order > 30) return -1;
  const std::size_t n = static_cast<std::size_t>(Exp_2_N(order));
  const std::size_t half = n / 2;
  float* scratch = new (std::nothrow) float[n];
  if (scratch == nullptr) return -1;

  float* in = data;
  float* out = scratch;
  for (int pass = 0; pass < order; ++pass) {
    for (std::size_t i = 0; i < half; ++i) {
      const float even = in[2 * i];
      const float odd = in[2 * i + 1];
      // For order 2, {a, b, c, d} becomes {a+b, c+d, a-b, c-d}; the second pass then gives
      // a+b+c+d, a-b+c-d, a+b-c-d and a-b-c+d, rows 0 to 3 in natural order.
      out[i] = even + odd;
      out[half + i] = even - odd;
    }
    std::swap(in, out);
  }
  if (in != data) std::copy(in, in + n, data);
  delete[] scratch;
  return 0;
}

int InvHadamard(float* data, int order) {
  const int status = Hadamard(data, order);
  if (status != 0) return status;
  // Powers of two up to 2^30 are exact in a float, so the divisor itself adds no rounding.
  const float n = static_cast<float>(Exp_2_N(order));
  const std::size_t count = static_cast<std::size_t>(Exp_2_N(order));
  for (std::size_t i = 0; i < count; ++i) data[i] /= n;
  return 0;
}
