#include "synth/fft.h"

#include "core/big_arrays.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Complex = std::complex<long double>;
const long double kTwoPi = 6.283185307179586476925286766559L;

// The definition, O(L^2), in long double: Y[k] = sum x[n] exp(-2 pi i n k / L).
std::vector<Complex> DirectDft(const std::vector<double>& re, const std::vector<double>& im) {
  const std::size_t length = re.size();
  std::vector<Complex> y(length);
  for (std::size_t k = 0; k < length; ++k) {
    Complex sum = 0;
    for (std::size_t n = 0; n < length; ++n) {
      const long double angle = -kTwoPi * static_cast<long double>((n * k) % length) / length;
      sum += Complex(re[n], im[n]) * Complex(std::cos(angle), std::sin(angle));
    }
    y[k] = sum;
  }
  return y;
}

std::vector<double> Random(std::size_t n, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> x(n);
  for (double& v : x) v = value(generator);
  return x;
}

TEST(ForwardDft, MatchesTheDirectDftWithoutScaling) {
  for (std::size_t length : {1u, 2u, 4u, 8u, 16u, 64u, 256u, 1024u}) {
    std::vector<double> re = Random(length, 1);
    std::vector<double> im = Random(length, 2);
    const std::vector<Complex> expected = DirectDft(re, im);
    ASSERT_TRUE(synth::ForwardDft(re, im, 1));
    for (std::size_t k = 0; k < length; ++k) {
      EXPECT_NEAR(re[k], static_cast<double>(expected[k].real()), 1e-12 * length) << length;
      EXPECT_NEAR(im[k], static_cast<double>(expected[k].imag()), 1e-12 * length) << length;
    }
  }
}

// exp(+2 pi i m n / L) lands entirely in bin m with weight L only under the
// exp(-...) sign and without scaling.
TEST(ForwardDft, SignAndScaleOnATone) {
  const std::size_t length = 64;
  const std::size_t m = 5;
  std::vector<double> re(length), im(length);
  for (std::size_t n = 0; n < length; ++n) {
    re[n] = std::cos(kTwoPi * m * n / length);
    im[n] = std::sin(kTwoPi * m * n / length);
  }
  ASSERT_TRUE(synth::ForwardDft(re, im, 1));
  for (std::size_t k = 0; k < length; ++k) {
    EXPECT_NEAR(re[k], k == m ? 64.0 : 0.0, 1e-12) << k;
    EXPECT_NEAR(im[k], 0.0, 1e-12) << k;
  }
}

TEST(ForwardDft, ManyThreadsGiveTheSameTransform) {
  const std::size_t length = std::size_t{1} << 18;
  std::vector<double> re = Random(length, 3), im = Random(length, 4);
  std::vector<double> re16 = re, im16 = im;
  ASSERT_TRUE(synth::ForwardDft(re, im, 1));
  ASSERT_TRUE(synth::ForwardDft(re16, im16, 16));
  for (std::size_t k = 0; k < length; k += 97) {
    EXPECT_NEAR(re16[k], re[k], 1e-9) << k;
    EXPECT_NEAR(im16[k], im[k], 1e-9) << k;
  }
}

// With no thread to be had (another user limited to one process), a transform planned for 16
// threads runs on the calling thread and gives the same result; it never waits for a worker
// that was never created. The child has 60 s; the test fails instead of hanging.
TEST(ForwardDft, RefusedThreadsNeverHang) {
  const std::size_t length = std::size_t{1} << 18;
  std::vector<double> re = Random(length, 3), im = Random(length, 4);
  std::vector<double> reference = re, ignored = im;
  ASSERT_TRUE(synth::ForwardDft(reference, ignored, 1));
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit one{1, 1};
    if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0)
      ::_exit(200);
    try {
      std::thread probe([] {});
      probe.join();
      ::_exit(201);  // threads could still be made: nothing is shown
    } catch (const std::system_error&) {
    }
    ::alarm(60);
    if (!synth::ForwardDft(re, im, 16)) ::_exit(1);
    for (std::size_t k = 0; k < length; ++k)
      if (std::fabs(re[k] - reference[k]) > 1e-9) ::_exit(2);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 200) GTEST_SKIP() << "needs root to limit nobody";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 201)
    GTEST_SKIP() << "the process limit did not stop a thread (other processes of nobody?)";
  ASSERT_TRUE(WIFEXITED(status)) << "the transform hung (killed by signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ForwardDft, RefusesOtherLengthsAndLeavesTheData) {
  std::vector<double> re = {1, 2, 3}, im = {0, 0, 0};
  EXPECT_FALSE(synth::ForwardDft(re, im, 1));
  EXPECT_EQ(re, (std::vector<double>{1, 2, 3}));
  std::vector<double> shortIm = {0, 0};
  std::vector<double> re4 = {1, 2, 3, 4};
  EXPECT_FALSE(synth::ForwardDft(re4, shortIm, 1));
  std::vector<double> none;
  EXPECT_TRUE(synth::ForwardDft(none, none, 1));
}

// Batches may synthesize several members at once: planning is serialized
// inside, executing is not, and the results must not interfere.
TEST(ForwardDft, ConcurrentCallsFromSeveralThreads) {
  const std::size_t length = 4096;
  const std::vector<double> re0 = Random(length, 5), im0 = Random(length, 6);
  std::vector<double> expectedRe = re0, expectedIm = im0;
  ASSERT_TRUE(synth::ForwardDft(expectedRe, expectedIm, 1));
  std::vector<std::vector<double>> re(8, re0), im(8, im0);
  std::vector<int> ok(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int repeat = 0; repeat < 20; ++repeat) {
        re[t] = re0;
        im[t] = im0;
        ok[t] = synth::ForwardDft(re[t], im[t], t % 2 + 1);
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) {
    ASSERT_TRUE(ok[t]);
    for (std::size_t k = 0; k < length; ++k) ASSERT_NEAR(re[t][k], expectedRe[k], 1e-10);
  }
}

TEST(FftThreads, PowersOfTwoUpToSixteen) {
  struct Case {
    int requested;
    int used;
  };
  const Case cases[] = {{1, 1}, {2, 2},  {3, 4},  {4, 4},   {5, 4},   {7, 8},
                        {8, 8}, {12, 8}, {14, 8}, {15, 16}, {16, 16}, {64, 16}};
  for (const Case& c : cases) EXPECT_EQ(synth::FftThreads(c.requested), c.used) << c.requested;
  const int all = synth::FftThreads(0);
  EXPECT_GE(all, 1);
  EXPECT_LE(all, 16);
}

// Backward: Z[m] = sum z[k] exp(+2 pi i k m / N), the conjugate of the
// forward transform of the conjugate; no scaling. The input is written by
// fill, after planning.
TEST(BackwardDftInterleaved, MatchesTheDirectDftWithoutScaling) {
  for (std::size_t count : {1u, 2u, 4u, 16u, 256u, 1024u}) {
    const std::vector<double> re = Random(count, 21), im = Random(count, 22);
    std::vector<double> conjugate(im);
    for (double& v : conjugate) v = -v;
    const std::vector<Complex> forward = DirectDft(re, conjugate);
    std::vector<double> z(2 * count, 0.0);
    int fills = 0;
    ASSERT_TRUE(synth::BackwardDftInterleaved(z, 2, [&] {
      for (std::size_t k = 0; k < count; ++k) {
        z[2 * k] = re[k];
        z[2 * k + 1] = im[k];
      }
      ++fills;
    }));
    EXPECT_EQ(fills, 1);
    for (std::size_t m = 0; m < count; ++m) {
      EXPECT_NEAR(z[2 * m], static_cast<double>(forward[m].real()), 1e-12 * count) << count;
      EXPECT_NEAR(z[2 * m + 1], static_cast<double>(-forward[m].imag()), 1e-12 * count) << count;
    }
  }
}

TEST(BackwardDftInterleaved, RefusesOtherLengthsWithoutFilling) {
  for (std::size_t size : {0u, 3u, 6u, 24u}) {
    std::vector<double> z(size, 7.0);
    bool filled = false;
    EXPECT_FALSE(synth::BackwardDftInterleaved(z, 1, [&] { filled = true; })) << size;
    EXPECT_FALSE(filled) << size;
    EXPECT_EQ(z, std::vector<double>(size, 7.0));
  }
}

// The backward transform of z's values with the input written by the fill.
std::vector<double> Backward(const std::vector<double>& input, int threads) {
  std::vector<double> z(input.size(), 0.0);
  EXPECT_TRUE(synth::BackwardDftInterleaved(
      z, threads, [&] { std::copy(input.begin(), input.end(), z.begin()); }));
  return z;
}

// The plan kept from the last transform and the one made ahead on a thread of its own compute
// the bits a plan made for the transform computes, at each length and thread count, also with
// transforms of other lengths and thread counts in between; a plan made ahead for another length
// serves nothing. (A warm-up transform first: FFTW may plan the first transform of a length in
// a process differently, see fft.h.)
TEST(BackwardDftInterleaved, KeptAndAheadPlansGiveTheBitsOfAFreshPlan) {
  for (std::size_t count : {std::size_t{1} << 10, std::size_t{1} << 14, std::size_t{1} << 18}) {
    for (int threads : {1, 8}) {
      const std::vector<double> input = Random(2 * count, static_cast<unsigned>(count) + threads);
      Backward(input, threads);
      core::ReleaseKeptArrays();
      const std::vector<double> fresh = Backward(input, threads);
      const std::vector<double> kept = Backward(input, threads);
      EXPECT_EQ(kept, fresh) << count << " " << threads;
      synth::PlanBackwardDftAhead(2 * count, threads);  // another length: unused
      EXPECT_EQ(Backward(input, threads), fresh) << count << " " << threads;
      synth::PlanBackwardDftAhead(count, threads);
      EXPECT_EQ(Backward(input, threads), fresh) << count << " " << threads;
      Backward(Random(count, 3), 2);  // a length and thread count in between
      synth::PlanBackwardDftAhead(count, threads);
      core::ReleaseKeptArrays();  // an unused plan made ahead stays for its transform
      EXPECT_EQ(Backward(input, threads), fresh) << count << " " << threads;
    }
  }
}

// Values off FFTW's alignment are planned on themselves; transforms from several threads at once
// take the kept plan or make their own, each giving the right values.
TEST(BackwardDftInterleaved, UnalignedAndConcurrentTransformsAreRight) {
  const std::size_t count = 4096;
  const std::vector<double> input = Random(2 * count, 41);
  const std::vector<double> expected = Backward(input, 1);
  std::vector<double> shifted(2 * count + 1, 0.0);
  const std::span<double> z(shifted.data() + 1, 2 * count);
  ASSERT_TRUE(synth::BackwardDftInterleaved(
      z, 1, [&] { std::copy(input.begin(), input.end(), z.begin()); }));
  for (std::size_t i = 0; i < 2 * count; ++i) ASSERT_NEAR(z[i], expected[i], 1e-9) << i;

  std::vector<std::vector<double>> out(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int repeat = 0; repeat < 20; ++repeat) {
        if (t == 0 && repeat % 5 == 0) synth::PlanBackwardDftAhead(count, 1);
        out[t] = Backward(input, 1);
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(out[t], expected) << t;
}

// The real record's half spectrum against the definition, at even lengths
// that are and are not powers of two (N = L/2 odd and even).
TEST(RealForwardDftInPlace, MatchesTheDirectDft) {
  for (std::size_t length : {2u, 4u, 6u, 10u, 16u, 64u, 250u, 512u}) {
    const std::vector<double> x = Random(length, 11);
    std::vector<double> record(x);
    record.resize(2 * (length / 2 + 1), 99.0);
    ASSERT_TRUE(synth::RealForwardDftInPlace(record, length, 1)) << length;
    const std::vector<Complex> expected = DirectDft(x, std::vector<double>(length, 0.0));
    const double tolerance = 1e-12 * std::sqrt(static_cast<double>(length));
    for (std::size_t k = 0; k <= length / 2; ++k) {
      ASSERT_NEAR(record[2 * k], static_cast<double>(expected[k].real()), tolerance)
          << length << " " << k;
      ASSERT_NEAR(record[2 * k + 1], static_cast<double>(expected[k].imag()), tolerance)
          << length << " " << k;
    }
  }
}

// At 2^18 samples the pairs are split among threads; each pair is computed as
// on one thread (the transforms' last bits may differ between plans).
TEST(RealForwardDftInPlace, ThreadsSplitThePairsWithoutChangingThem) {
  const std::size_t length = std::size_t{1} << 18;
  const std::vector<double> x = Random(length, 12);
  std::vector<double> one(x), many(x);
  one.resize(length + 2);
  many.resize(length + 2);
  ASSERT_TRUE(synth::RealForwardDftInPlace(one, length, 1));
  ASSERT_TRUE(synth::RealForwardDftInPlace(many, length, 8));
  for (std::size_t i = 0; i < one.size(); ++i) ASSERT_NEAR(many[i], one[i], 1e-9) << i;
}

// The powers are the squares of the split spectrum, bit for bit, for N odd
// and even (the middle pair k = N - k) and when threads split the pairs.
// The powers end in the record's first L/2 places, the bits of the squared spectrum, at lengths
// with N odd and even, a power of two or not, and past the rounds that move them on threads.
TEST(RealForwardPowersInPlace, AreTheSquaresOfTheSpectrum) {
  struct Case {
    std::size_t length;
    int threads;
  };
  for (const Case c : {Case{2, 1}, Case{6, 1}, Case{16, 1}, Case{250, 1}, Case{1u << 18, 8},
                       Case{(1u << 20) + 6, 8}}) {
    const std::vector<double> x = Random(c.length, 13);
    std::vector<double> spectrum(x), record(x);
    spectrum.resize(c.length + 2);
    record.resize(c.length + 2);
    ASSERT_TRUE(synth::RealForwardDftInPlace(spectrum, c.length, c.threads));
    ASSERT_TRUE(synth::RealForwardPowersInPlace(record, c.length, c.threads));
    for (std::size_t k = 0; k < c.length / 2; ++k)
      ASSERT_EQ(record[k],
                spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1])
          << c.length << " " << k;
  }
  std::vector<double> record(9, 7.0);
  EXPECT_FALSE(synth::RealForwardPowersInPlace(record, 8, 1));  // needs 10 doubles
  EXPECT_EQ(record, std::vector<double>(9, 7.0));
}

TEST(RealForwardDftInPlace, RefusesSizesThatDoNotFit) {
  std::vector<double> record(8, 0.0);
  EXPECT_FALSE(synth::RealForwardDftInPlace(record, 0, 1));
  EXPECT_FALSE(synth::RealForwardDftInPlace(record, 5, 1));  // odd
  EXPECT_FALSE(synth::RealForwardDftInPlace(record, 8, 1));  // needs 10 doubles
  EXPECT_TRUE(synth::RealForwardDftInPlace(record, 6, 1));
}

}  // namespace

// The same transform must be computed by the same code whatever the process
// allocated before: otherwise a design's bytes depend on the session's history.
TEST(ForwardDft, SameBitsWhateverTheHeapLooksLike) {
  const std::size_t n = 4096;
  std::vector<double> re0(n), im0(n);
  for (std::size_t k = 0; k < n; ++k) {
    re0[k] = std::sin(0.001 * k * k) * (k < n / 2 ? 1.0 : 0.0);
    im0[k] = std::cos(0.002 * k * k) * (k < n / 2 ? 1.0 : 0.0);
  }
  std::vector<double> first;
  std::vector<std::vector<double>> clutter;
  for (int round = 0; round < 60; ++round) {
    clutter.emplace_back(1 + (round * 37) % 700, 0.0);  // moves later allocations around
    std::vector<double> re = re0, im = im0;
    ASSERT_TRUE(synth::ForwardDft(re, im, 1));
    if (first.empty()) {
      first = re;
      continue;
    }
    ASSERT_TRUE(re == first) << "round " << round;
  }
}
