#!/usr/bin/python3
"""A straightforward numpy version of SWIFT synthesis + save,
the comparison for bench_synthesis. Same design (1..100 kHz at 100 % over a
10000 kHz band, smoothed by 3), same steps, numpy's FFT (one thread).
DESIGN band-notch is bench/one_shot.py's: 100 % over the whole band, 0 % at
4000 ... 4500 kHz, flat top 99.

Usage: /usr/bin/python3 bench/numpy_synthesis.py LOG2_SAMPLES [REPEATS] [DESIGN]
Prints one line per run with the break-down and the process's peak memory.
"""
import os
import resource
import sys
import time

import numpy as np


def design(bins, band_khz=10000.0):
    spectrum = np.zeros(bins)
    first = int(1.0 / band_khz * bins)
    last = int(100.0 / band_khz * bins)
    spectrum[first:last + 1] = 100.0
    smoothed = spectrum.copy()
    smoothed[1:-1] = (spectrum[:-2] + spectrum[1:-1] + spectrum[2:]) / 3
    return smoothed


def band_notch_design(bins, band_khz=10000.0):
    spectrum = np.full(bins, 100.0)
    spectrum[int(4000.0 / band_khz * bins):int(4500.0 / band_khz * bins) + 1] = 0.0
    return spectrum


def synthesize_and_save(spectrum, path, direction=-1, flat_top=None):
    times = {}
    t = time.perf_counter()
    n = spectrum.size
    sq = spectrum * spectrum
    total = sq.sum()
    g = np.cumsum(np.cumsum(sq))
    i = np.arange(n, dtype=np.float64)
    phase = ((direction * 2 * 3.14159) * (n / 2.0 * g / total + n / 4.0 * i)) / n
    record = np.zeros(2 * n, dtype=np.complex128)
    record[:n] = spectrum * np.cos(phase) + 1j * (spectrum * np.sin(phase))
    times["phase"] = time.perf_counter() - t

    t = time.perf_counter()
    transformed = np.fft.fft(record)
    times["fft"] = time.perf_counter() - t

    t = time.perf_counter()
    waveform = transformed.real.copy()
    hi, lo = waveform.max(), waveform.min()
    peak = hi if hi > abs(lo) else abs(lo)
    waveform *= 1 / peak
    if flat_top is not None:
        np.clip(waveform, (-1 * flat_top) / 100, flat_top / 100, out=waveform)
    times["normalize"] = time.perf_counter() - t

    t = time.perf_counter()
    codes = np.clip(np.trunc(waveform * 32767), -32767, 32767).astype("<i2")
    header = "VORNA SWIFT File v3.0\n\nData Points:%i\nBandwidth:%f\nData:\n" % (2 * n, 10000.0 * 1000)
    with open(path, "wb") as out:
        out.write(header.encode("ascii"))
        out.write(codes.tobytes())
    times["code_write"] = time.perf_counter() - t
    return times


def main():
    log2 = int(sys.argv[1])
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    band_notch = len(sys.argv) > 3 and sys.argv[3] == "band-notch"
    spectrum = (band_notch_design if band_notch else design)(2 ** (log2 - 1))
    flat_top = 99.0 if band_notch else None
    path = "/tmp/numpy_synthesis_%d.swf" % os.getpid()
    try:
        for _ in range(repeats):
            t = time.perf_counter()
            times = synthesize_and_save(spectrum, path, flat_top=flat_top)
            whole = time.perf_counter() - t
            peak_mib = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
            print("numpy 2^%d: whole %.3f s  phase %.3f  fft %.3f  normalize %.3f  code+write %.3f"
                  "  peak %.0f MiB" % (log2, whole, times["phase"], times["fft"], times["normalize"],
                                       times["code_write"], peak_mib))
    finally:
        if os.path.exists(path):
            os.remove(path)


if __name__ == "__main__":
    main()
