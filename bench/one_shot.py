#!/usr/bin/python3
"""The whole command as users meet it: a fresh `swiftgen design` process, wall clock from start to
exit and its peak RSS, against the numpy pipeline's own timed steps for the same design, measured
side by side in one run. Then the window figures from bench_window (the window's handlers at 64M
data points, each step in a process of its own, Exit timed to the end of that process), unless
--no-window; the window's series of 100 members at 64M takes minutes and 12.8 GB written (a file
at a time kept), unless --no-series.

Design: NI, 10000 kHz, a 100 % band over all of it with a 0 % notch at 4000 ... 4500 kHz, Down,
flat top 99. swiftgen runs best of RUNS on all the CPUs this process may use and best of RUNS on
one (taskset -c on the first of them); numpy best of NUMPY_RUNS inside one process. The machine's
load (1-minute average) is printed beside each size.

Usage: /usr/bin/python3 bench/one_shot.py [--build DIR] [--sizes 19,23,26] [--runs 3]
                                          [--numpy-runs 2] [--no-window] [--no-series]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
POINTS = {19: "512K", 20: "1M", 21: "2M", 22: "4M", 23: "8M", 24: "16M", 25: "32M", 26: "64M"}


def number(text):
    """A Google Benchmark counter as printed: 1.5k, 6.3m (milli), 80u (micro) or plain."""
    scale = {"k": 1e3, "m": 1e-3, "u": 1e-6}.get(text[-1:])
    return float(text[:-1]) * scale if scale else float(text)


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def run_measured(argv):
    """Wall seconds and peak RSS (MiB) of one child process."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    err = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s\n%s" % (" ".join(argv), err))
    return wall, usage.ru_maxrss / 1024.0


def swiftgen_runs(swiftgen, log2, out, runs, one_core):
    argv = [swiftgen, "design", "--generator", "ni", "--points", POINTS[log2], "--bandwidth",
            "10000", "--notch-freq", "0:10000:100", "--notch-freq", "4000:4500:0",
            "--direction", "down", "--flat-top", "99", "-o", out]
    if one_core:
        argv = ["taskset", "-c", str(min(os.sched_getaffinity(0)))] + argv
    return [run_measured(argv) for _ in range(runs)]


def numpy_best(log2, runs):
    text = subprocess.run(
        ["/usr/bin/python3", os.path.join(ROOT, "bench", "numpy_synthesis.py"), str(log2), str(runs),
         "band-notch"], check=True, capture_output=True, text=True).stdout
    wholes = [float(m) for m in re.findall(r"whole ([0-9.]+) s", text)]
    return min(wholes)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--sizes", default="19,23,26")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--numpy-runs", type=int, default=2)
    parser.add_argument("--no-window", action="store_true")
    parser.add_argument("--no-series", action="store_true",
                        help="leave out the window's series of 100 members at 64M (minutes)")
    args = parser.parse_args()
    swiftgen = os.path.join(args.build, "cli", "swiftgen")
    cpus = len(os.sched_getaffinity(0))

    print("swiftgen design: NI 10000 kHz, band 100 %% with a 0 %% notch at 4000-4500 kHz, Down, "
          "flat top 99; best of %d (all %d CPUs, then one); numpy best of %d" %
          (args.runs, cpus, args.numpy_runs))
    print("| samples | numpy steps | swiftgen, all cores (spread) | ratio | peak RSS | "
          "swiftgen, one core | ratio | peak RSS | load |")
    print("|---|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "one_shot.swf")
        for log2 in [int(s) for s in args.sizes.split(",")]:
            load = load_average()
            numpy = numpy_best(log2, args.numpy_runs)
            every = swiftgen_runs(swiftgen, log2, out, args.runs, False)
            one = swiftgen_runs(swiftgen, log2, out, args.runs, True)
            best = min(w for w, _ in every)
            worst = max(w for w, _ in every)
            best1 = min(w for w, _ in one)
            print("| 2^%d | %.3f s | %.3f s (%.3f ... %.3f) | %.1fx | %.0f MiB | %.3f s | %.1fx | "
                  "%.0f MiB | %.1f |" %
                  (log2, numpy, best, best, worst, numpy / best, max(r for _, r in every), best1,
                   numpy / best1, max(r for _, r in one), load))
            sys.stdout.flush()
    if not args.no_window:
        window_table(os.path.join(args.build, "bench", "bench_window"), args.no_series)


def bench_window_run(bench, name, env=None):
    """One benchmark of bench_window in a process of its own: its counters, the seconds from the
    moment it printed as "exit chosen at" (if any) to the end of the process, and the process's
    peak RSS (MiB)."""
    child = subprocess.Popen([bench, "--benchmark_filter=BM_%s" % name], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=env)
    out, err = child.communicate()
    ended = time.monotonic()
    if child.returncode != 0:
        sys.exit("failed: bench_window %s\n%s" % (name, err.decode(errors="replace")))
    text = out.decode(errors="replace")
    if "ERROR OCCURRED" in text:
        sys.exit("bench_window %s: %s" % (name, text))
    counters = dict(re.findall(r"(\w+)=([0-9.]+[kmu]?)", text))
    chosen = re.search(r"exit chosen at ([0-9.]+)", err.decode(errors="replace"))
    return counters, (ended - float(chosen.group(1))) if chosen else None


def window_table(bench, no_series):
    """The window at 64M data points: each step in its own process (bench_window), its seconds,
    its peak RSS and what it holds afterwards; Exit timed from the choice to the end of the
    process (the printed moment to the end of communicate(), which waits for the process), just
    after start-up, after the design and Process, and so at QT_SCALE_FACTOR=2."""
    print("\nThe window at 64M data points (bench_window, each in its own process):")
    print("| step | seconds | peak RSS | RSS afterwards | load |")
    print("|---|---|---|---|---|")
    names = {"Process/": "Process to the shown waveform",
             "ActualOutput/": "Process with \"Display Actual Output\"",
             "Profile/output_shown:0": "Excitation Profile to its popup",
             "Profile/output_shown:1": "the same with the actual output on the graph"}
    if not no_series:
        names["Series/"] = "after Process, a batch notch series of 100 members at 64M"
    for name, label in names.items():
        load = load_average()
        counters, _ = bench_window_run(bench, name)
        print("| %s | %.3f s | %.0f MiB | %.0f MiB | %.1f |" %
              (label, number(counters["seconds"]), number(counters["peak_MiB"]),
               number(counters["held_MiB"]), load))
        sys.stdout.flush()
    exits = [("Exit/designed:0", None, "Exit just after start-up, to the end of the process"),
             ("Exit/designed:1", None, "Exit after the design and Process, to the end of the process"),
             ("Exit/designed:1", "2", "the same at QT_SCALE_FACTOR=2")]
    for name, scale, label in exits:
        env = dict(os.environ)
        if scale:
            env["QT_SCALE_FACTOR"] = scale
        load = load_average()
        counters, seconds = bench_window_run(bench, name, env)
        print("| %s | %.3f s | %.0f MiB | - | %.1f |" %
              (label, seconds, number(counters["peak_MiB"]), load))
        sys.stdout.flush()

if __name__ == "__main__":
    main()
