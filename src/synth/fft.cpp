#include "synth/fft.h"

#include <fftw3.h>

#include <climits>
#include <cstddef>
#include <mutex>

#include "synth/parallel.h"

namespace synth {
namespace {

// Guards every FFTW planner call and FFTW's global thread settings.
std::mutex gPlannerMutex;
bool gThreadsReady = false;

bool IsPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Caller holds gPlannerMutex.
void PreparePlanner(int threads) {
  if (!gThreadsReady) gThreadsReady = fftw_init_threads() != 0;
  if (gThreadsReady) fftw_plan_with_nthreads(threads);
}

void DestroyPlan(fftw_plan plan) {
  std::lock_guard<std::mutex> lock(gPlannerMutex);
  fftw_destroy_plan(plan);
}

}  // namespace

// Powers of two only: with 12, 14 or 15 threads ESTIMATE planning at 2^26
// took 3-4 s, with 8 or 16 milliseconds (MEASURED.md). One thread short of a
// power of two (3, 7, 15 hardware threads) rounds up: on the 15-core build
// machine 16 threads ran the 2^26 transform in 0.64-0.79 s against 1.2 s on 8.
int FftThreads(int threads) {
  const int wanted = ResolveThreads(threads);
  int power = 1;
  while (power * 2 <= 16 && (power * 2 <= wanted || (wanted >= 3 && power * 2 == wanted + 1)))
    power *= 2;
  return power;
}

bool ForwardDft(std::span<double> re, std::span<double> im, int threads) {
  if (re.size() != im.size()) return false;
  if (re.empty()) return true;
  if (!IsPowerOfTwo(re.size())) return false;
  fftw_iodim dim{};
  dim.n = static_cast<int>(re.size());
  dim.is = 1;
  dim.os = 1;
  fftw_plan plan;
  {
    std::lock_guard<std::mutex> lock(gPlannerMutex);
    PreparePlanner(FftThreads(threads));
    // ESTIMATE never touches the arrays while planning. The split-array
    // interface is forward with (ri, ii, ro, io) in their natural places;
    // swapping real and imaginary pointers would give the backward transform.
    plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, re.data(), im.data(), re.data(),
                                    im.data(), FFTW_ESTIMATE);
  }
  if (plan == nullptr) return false;
  fftw_execute(plan);
  DestroyPlan(plan);
  return true;
}

bool RealPartOfForwardDft(std::span<double> re, std::span<double> im, std::span<double> out,
                          int threads) {
  const std::size_t length = out.size();
  if (length < 2 || !IsPowerOfTwo(length)) return false;
  if (re.size() < length / 2 + 1 || im.size() < length / 2 + 1) return false;
  fftw_iodim dim{};
  dim.n = static_cast<int>(length);
  dim.is = 1;
  dim.os = 1;
  fftw_plan plan;
  {
    std::lock_guard<std::mutex> lock(gPlannerMutex);
    PreparePlanner(FftThreads(threads));
    plan = fftw_plan_guru_split_dft_c2r(1, &dim, 0, nullptr, re.data(), im.data(), out.data(),
                                        FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  }
  if (plan == nullptr) return false;
  fftw_execute(plan);
  DestroyPlan(plan);
  return true;
}

bool RealForwardDft(std::span<const double> x, std::span<double> re, std::span<double> im,
                    int threads) {
  const std::size_t length = x.size();
  if (length < 2 || length > static_cast<std::size_t>(INT_MAX)) return false;
  if (re.size() < length / 2 + 1 || im.size() < length / 2 + 1) return false;
  fftw_iodim dim{};
  dim.n = static_cast<int>(length);
  dim.is = 1;
  dim.os = 1;
  fftw_plan plan;
  {
    std::lock_guard<std::mutex> lock(gPlannerMutex);
    PreparePlanner(FftThreads(threads));
    // Out-of-place real-to-complex plans keep their input by default, so the
    // const_cast only meets FFTW's signature.
    plan = fftw_plan_guru_split_dft_r2c(1, &dim, 0, nullptr, const_cast<double*>(x.data()),
                                        re.data(), im.data(), FFTW_ESTIMATE);
  }
  if (plan == nullptr) return false;
  fftw_execute(plan);
  DestroyPlan(plan);
  return true;
}

void MakeHermitianHalf(std::span<double> re, std::span<double> im) {
  const std::size_t half = re.size() - 1;  // N
  im[0] = 0.0;
  for (std::size_t n = 1; n < half; ++n) {
    re[n] = re[n] * 0.5;
    im[n] = -(im[n] * 0.5);
  }
  re[half] = 0.0;
  im[half] = 0.0;
}

}  // namespace synth
