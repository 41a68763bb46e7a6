// The FFTW wrapper: a backward, unscaled, in-place complex DFT on interleaved values (the
// synthesis's real-output path: one transform of N complex values per waveform of 2N samples,
// N = 2^9 .. 2^25), a forward one of a real record (the excitation profile), and a forward one on
// split real/imaginary arrays, which the reference synthesis of the tests and the benchmarks use.
//
// Plans are made with FFTW_ESTIMATE only: FFTW_MEASURE took 2-9 s at 2^19 and
// 20-100 s at 2^23 here, which no operator should wait for.
// FFTW's planner is not thread-safe, so every planner call in the program
// goes through this module under one mutex; executing is thread-safe, so
// several batch members may be transformed at once from different threads.
// No other module may call the FFTW planner directly.
//
// FFTW ends the process when one of its own allocations fails. Every plan is made only when
// room for it can be had, and under an address-space limit (RLIMIT_AS) no plan is made ahead on
// a thread of its own and every transform runs on one thread, so that a limit gives a failed
// transform (false) instead of an abort.
//
// Rounding is not reproducible to the last bit across plans: FFTW 3.3.10
// chose a different ESTIMATE plan for the first 2^14 transform of a process
// than for later ones (15502 of 16384 outputs differed in the last bits),
// whatever the alignment and even after fftw_cleanup. The waveform's 16-bit
// codes do not see this, except that the peak sample, x * (1 / m), may round
// to 1 or to 1 - 2^-53 and so code as 32767 or 32766 (see the tests).
#pragma once

#include <cstddef>
#include <functional>
#include <span>

namespace synth {

// The FFTW thread count used for a request of `threads` threads (<= 0: all
// hardware threads): a power of two, at most 16, see fft.cpp for why.
int FftThreads(int threads);

// Y[k] = sum over n = 0 .. L-1 of (re[n] + i im[n]) exp(-2 pi i n k / L),
// written over re and im; no scaling. L = re.size() = im.size() must be a
// power of two >= 1; L = 0 is a no-op. Returns false (arrays untouched) when
// FFTW cannot make a plan, e.g. for lack of memory, or the sizes differ.
// The program transforms backward only (BackwardDftInterleaved); this serves the tests' complex
// synthesis and the benchmarks, and stays here because every plan is made under this module's lock.
bool ForwardDft(std::span<double> re, std::span<double> im, int threads);

// The backward, unscaled, in-place complex DFT of the N = z.size() / 2 values
// interleaved in z (re, im, re, im ...): Z[m] = sum over k of z[k] exp(+2 pi i k m / N).
// N must be a power of two. fill() is called to write the input after the
// plan is made and before it runs, so that when FFTW cannot plan (false), z
// is untouched and fill is never called.
// The synthesis takes the real part of its transform through this at half the
// length rather than through FFTW's complex-to-real transform, whose planner
// computes a twiddle table of the whole length (0.45-0.6 s and about 400 MiB
// at 2^26), longer than the transform itself.
// Its plan is kept for the next transform of the same length and thread request, and given back
// with the kept arrays (core::ReleaseKeptArrays).
bool BackwardDftInterleaved(std::span<double> z, int threads, const std::function<void()>& fill);

// Starts making the plan BackwardDftInterleaved will want for `count` complex values and `threads`
// on a thread of its own, and returns; the transform waits for it if it comes first. Nothing is
// made for a count it would refuse.
void PlanBackwardDftAhead(std::size_t count, int threads);

// The forward, unscaled transform of a real record of any even length L >= 2
// (a stored data file need not hold a power of two; powers of two are the
// fastest), in place: record holds the L samples followed by room for two more
// doubles, 2 (L/2 + 1) in all; afterwards record[2k] and record[2k + 1] are the
// real and imaginary parts of Y[k] = sum over n of x[n] exp(-2 pi i n k / L),
// k = 0 .. L/2 (the other half is the conjugate mirror). The samples are read
// as L/2 complex values (even samples real, odd imaginary) and transformed
// with FFTW's interleaved complex transform, then split into the spectrum of
// the real record. FFTW's own real-to-complex planner took about 1 s to plan
// at 2^26 (against 0.02 s for the complex transform of 2^25), longer than
// the transform itself. Returns false when no plan can be made or the sizes
// do not fit. The profile takes RealForwardPowersInPlace; the tests hold those powers to this
// spectrum, made by the same split.
bool RealForwardDftInPlace(std::span<double> record, std::size_t length, int threads);

// The same transform reduced to its powers, in the record itself: afterwards record[k] =
// Re Y[k]^2 + Im Y[k]^2 for k = 0 .. L/2 - 1, the same bits as squaring RealForwardDftInPlace's
// output, written as the spectrum is split; the rest of the record is left over. So a profile
// needs no array of powers beside the record (256 MiB at 2^26 samples). False as above.
bool RealForwardPowersInPlace(std::span<double> record, std::size_t length, int threads);

// Whether the process runs under an address-space limit (RLIMIT_AS). A thread's first
// allocation makes its own malloc arena, 64 MiB of address space; under a limit that can fail, and
// an allocation of FFTW on such a thread (while it plans, or while it runs a threaded plan's loops
// on the pool) then fails where nothing can check it, and FFTW ends the process. So under a limit
// no plan is made on a thread of its own, every transform runs on the calling thread alone (which
// needs no allocation at all), and a series makes its members one at a time.
bool AddressSpaceLimited();

}  // namespace synth
