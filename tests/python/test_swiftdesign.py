"""The swiftdesign module against the swiftgen command line: the same files, the arrays of those
files, the program's messages, and an interrupted series that leaves nothing half-written."""
import gc
import os
import re
import signal
from pathlib import Path

import numpy as np
import pytest

import swiftdesign as sd

SET_UP = ["--generator", "ni", "--points", "64K", "--bandwidth", "10000", "--mode", "freq"]

# Each design built with the module, and the swiftgen design words (without -o) written out by
# hand that make the same file.
DESIGNS = [
    (
        "notches and smoothing",
        lambda: sd.Design(generator="ni", points="64K", bandwidth_khz=10000)
        .notch_khz(1, 100)
        .notch_khz(250, 300, amplitude=0)
        .smooth(3),
        {},
        SET_UP + ["--notch-freq", "1:100:100", "--notch-freq", "250:300:0", "--smooth", "3",
                  "--direction", "down"],
    ),
    (
        "an m/z notch after a kHz one switches the mode",
        lambda: sd.Design(generator="ni", points="64K", bandwidth_khz=10000)
        .notch_khz(1, 100, amplitude=100)
        .notch_mz(990, 1010, amplitude=0)
        .smooth(3),
        {"direction": "down", "flat_top_percent": 99},
        SET_UP + ["--notch-freq", "1:100:100", "--switch-mode", "mz", "--notch-mz", "990:1010:0",
                  "--smooth", "3", "--direction", "down", "--flat-top", "99"],
    ),
    (
        "Tektronix in m/z with a calibration, swept up",
        lambda: sd.Design(generator="tek", points="16K", bandwidth_khz=1250, mode="mz",
                          calibration=(144000000, -350000000))
        .notch_mz(400, 600.25, amplitude=100),
        {"direction": "up"},
        ["--generator", "tek", "--points", "16K", "--bandwidth", "1250", "--mode", "mz",
         "--calib", "144000000,-350000000", "--notch-mz", "400:600.25:100", "--direction", "up"],
    ),
    (
        "SWIM",
        lambda: sd.Design(points=32768, bandwidth_khz=1000).swim_khz(100, 500, 0, 100, 4,
                                                                      "sine-square"),
        {},
        ["--generator", "ni", "--points", "32768", "--bandwidth", "1000", "--mode", "freq",
         "--swim", "100:500:0:100:4:sine-square", "--direction", "down"],
    ),
    (
        "SWIM in m/z after a kHz notch",
        lambda: sd.Design(points="32K", bandwidth_khz=1000).notch_khz(100, 900)
        .swim_mz(300, 500, 20, 80, 3),
        {},
        ["--generator", "ni", "--points", "32K", "--bandwidth", "1000", "--mode", "freq",
         "--notch-freq", "100:900:100", "--switch-mode", "mz", "--swim", "300:500:20:80:3:sine",
         "--direction", "down"],
    ),
    (
        "a Hadamard row",
        lambda: sd.Design(points="8K", bandwidth_khz=1000).hadamard(3, 500, [100, 200, 300, 400.5]),
        {},
        ["--generator", "ni", "--points", "8K", "--bandwidth", "1000", "--mode", "freq",
         "--hadamard", "3:500:100,200,300,400.5", "--direction", "down"],
    ),
]


def without_temporary_names(text):
    """The text with the name of the temporary directory a notch list is loaded from, which
    differs from run to run, left out."""
    return re.sub(r"swiftgen-notches-[0-9]+-[A-Za-z0-9]{6}", "swiftgen-notches", text)


def design_lines(path):
    """The design file's lines but the date it was written, without temporary names."""
    return [without_temporary_names(line) for line in Path(path).read_text().splitlines()
            if not line.startswith("Date:")]


def file_codes(path, dtype):
    data = Path(path).read_bytes()
    start = data.index(b"Data:\n") + len(b"Data:\n")
    return np.frombuffer(data[start:], dtype=np.dtype(dtype).newbyteorder("<"))


def assert_saved_file_is_the_command_lines(w, words, tmp_path, monkeypatch, swiftgen):
    mine, theirs = tmp_path / "module", tmp_path / "swiftgen"
    mine.mkdir()
    theirs.mkdir()
    monkeypatch.chdir(mine)
    w.save("x.swf")
    r = swiftgen(["design", *words, "-o", "x.swf"], theirs)
    assert r.returncode == 0, r.stderr
    assert (mine / "x.swf").read_bytes() == (theirs / "x.swf").read_bytes()
    assert design_lines(mine / "x.swf.design") == design_lines(theirs / "x.swf.design")

    # The arrays are the file's codes, and the samples they were coded from.
    dtype = np.uint16 if w.generator == "tek" else np.int16
    assert w.codes.dtype == dtype
    assert np.array_equal(w.codes, file_codes(mine / "x.swf", dtype))
    assert np.array_equal(sd.read_swf("x.swf").codes, w.codes)
    assert w.samples.dtype == np.float64 and w.samples.size == w.codes.size
    if "--flat-top" not in words:
        assert np.max(np.abs(w.samples)) == pytest.approx(1.0, abs=1e-12)
    full_scale = 2047.5 if w.generator == "tek" else 32767
    offset = 2047.5 if w.generator == "tek" else 0
    assert np.max(np.abs(w.codes.astype(np.float64) - offset - w.samples * full_scale)) <= 1


@pytest.mark.parametrize("name,build,process,words", DESIGNS, ids=[d[0] for d in DESIGNS])
def test_saved_file_is_the_command_lines(name, build, process, words, tmp_path, monkeypatch,
                                         swiftgen):
    w = build().synthesize(**process)
    assert_saved_file_is_the_command_lines(w, words, tmp_path, monkeypatch, swiftgen)


NOTCHES = "1 - 5000 - 100\n2000 : 2500 : 0\n10 20 0\n4000 - 3500 - 40\n"
PEAKS = ("Peak list: There were 4 peaks found\n\ncols\n-----\nunits\n\n"
         "1.0 2.0 3 812500\n0.5 0.25 7 1500000\n9 9 9 2500000\n7 7 7 3000000\n")


@pytest.fixture
def inputs(tmp_path):
    """A notch list file and a peak list, in a directory of their own."""
    data = tmp_path / "in"
    data.mkdir()
    (data / "notches.txt").write_text(NOTCHES)
    (data / "peaks.pks").write_text(PEAKS)
    return data


# Designs of the operations that read files, take the graph cursors, type the calibration or
# switch the mode; each with the words that make the same file, given the inputs' directory.
SET_UP_512K = ["--generator", "ni", "--points", "512K", "--bandwidth", "10000"]
READING_DESIGNS = [
    (
        "a notch list in m/z mode switches to frequency first",
        lambda data: sd.Design(points="512K", bandwidth_khz=10000, mode="mz")
        .notch_list([(100, 5000, 100), (250.5, 300, 0), (4000, 3000.25, 40)])
        .notch_mz(999, 1001, amplitude=0),
        lambda data: SET_UP_512K + ["--mode", "mz", "--switch-mode", "freq", "--notch-list",
                                    "100:5000:100,250.5:300:0,4000:3000.25:40", "--switch-mode",
                                    "mz", "--notch-mz", "999:1001:0"],
    ),
    (
        "a notch file, then smoothing",
        lambda data: sd.Design(points="512K", bandwidth_khz=10000)
        .notch_file(str(data / "notches.txt")).smooth(5),
        lambda data: SET_UP_512K + ["--mode", "freq", "--notch-file", str(data / "notches.txt"),
                                    "--smooth", "5"],
    ),
    (
        "cursor notches and SWIM in both modes",
        lambda data: sd.Design(points="512K", bandwidth_khz=10000)
        .notch_khz(1, 9000)
        .cursors_khz(3000, 1000).notch_khz(cursors=True, amplitude=50)
        .cursors_mz(990, 1010.5).notch_mz(cursors=True, amplitude=0)
        .cursors_mz(300, 400).swim_mz(min_amplitude=10, max_amplitude=90, nodes=3, cursors=True)
        .cursors_khz(5000, 7000)
        .swim_khz(min_amplitude=0, max_amplitude=100, nodes=4, shape="square", cursors=True),
        lambda data: SET_UP_512K + ["--mode", "freq", "--notch-freq", "1:9000:100",
                                    "--cursors", "3000:1000", "--notch-freq", "cursors:50",
                                    "--switch-mode", "mz", "--cursors", "990:1010.5",
                                    "--notch-mz", "cursors:0", "--cursors", "300:400",
                                    "--swim", "cursors:10:90:3:sine", "--switch-mode", "freq",
                                    "--cursors", "5000:7000", "--swim", "cursors:0:100:4:square"],
    ),
    (
        "the calibration typed and confirmed during the design",
        lambda data: sd.Design(points="512K", bandwidth_khz=10000)
        .calibrate(144000000, -340000000, trap_voltage_v=1.5, cutoff_mz=2500)
        .switch_mode("mz").notch_mz(400, 2000)
        .calibrate(144300000.5, -354277414.25).notch_mz(999, 1001, amplitude=0)
        .switch_mode("freq").notch_khz(100, 150, amplitude=20),
        lambda data: SET_UP_512K + ["--mode", "freq",
                                    "--calibrate", "1.44e+08,-3.4e+08,1.5,2500",
                                    "--switch-mode", "mz", "--notch-mz", "400:2000:100",
                                    "--calibrate", "144300000.5,-354277414.25",
                                    "--notch-mz", "999:1001:0", "--switch-mode", "freq",
                                    "--notch-freq", "100:150:20"],
    ),
    (
        "Hadamard rows from a peak list, after one of typed frequencies",
        lambda data: sd.Design(points="512K", bandwidth_khz=10000)
        .hadamard(1, 300, [700, 900.5])
        .hadamard(3, 400, pks=str(data / "peaks.pks"))
        .hadamard(5, 400, pks=str(data / "peaks.pks")),
        lambda data: SET_UP_512K + ["--mode", "freq", "--hadamard", "1:300:700,900.5",
                                    "--hadamard-row", "3", "--hadamard-row", "5",
                                    "--pks", str(data / "peaks.pks"), "--width", "400"],
    ),
    (
        "a Hadamard row from a peak list at the dialog's width, swept up",
        lambda data: sd.Design(generator="tek", points="64K", bandwidth_khz=6250)
        .hadamard(2, pks=str(data / "peaks.pks")),
        lambda data: ["--generator", "tek", "--points", "64K", "--bandwidth", "6250", "--mode",
                      "freq", "--hadamard-row", "2", "--pks", str(data / "peaks.pks")],
    ),
]


@pytest.mark.parametrize("name,build,words", READING_DESIGNS, ids=[d[0] for d in READING_DESIGNS])
def test_designs_reading_files_and_cursors_are_the_command_lines(name, build, words, inputs,
                                                                 tmp_path, monkeypatch, swiftgen):
    d = build(inputs)
    assert d.command[2:] == words(inputs) + ["--direction", "down"]
    w = d.synthesize(direction="up" if name.endswith("swept up") else "down")
    assert_saved_file_is_the_command_lines(w, w.command[2:], tmp_path, monkeypatch, swiftgen)


def test_design_file_can_be_left_out(in_dir):
    w = sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 20).synthesize()
    w.save("a.swf", design_file=False)
    assert Path("a.swf").exists() and not Path("a.swf.design").exists()


def test_arrays_are_views_that_keep_the_waveform():
    w = sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 200).synthesize()
    codes, samples = w.codes, w.samples
    kept_codes, kept_samples = codes.copy(), samples.copy()
    assert not codes.flags.owndata and not codes.flags.writeable
    assert np.shares_memory(codes, w.codes) and np.shares_memory(samples, w.samples)
    del w
    gc.collect()
    # Another synthesis reuses the program's storage: the views must still see their own.
    sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 300).synthesize()
    assert np.array_equal(codes, kept_codes) and np.array_equal(samples, kept_samples)


def refusal(swiftgen, tmp_path, words):
    """What swiftgen says when it refuses the same words."""
    r = swiftgen(words, tmp_path)
    assert r.returncode != 0
    prefix = "swiftgen " + words[0] + ": "
    last = r.stderr.rstrip("\n").split("\n")[-1]
    assert last.startswith(prefix), r.stderr
    return last[len(prefix):]


REFUSALS = [
    ("points no ring offers",
     lambda: sd.Design(points="3K", bandwidth_khz=10000), sd.Refused),
    ("an amplitude above full scale",
     lambda: sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 200, amplitude=150),
     sd.Refused),
    ("no Tektronix bandwidth",
     lambda: sd.Design(generator="tek", points="16K", bandwidth_khz=7000), sd.Refused),
    ("a Hadamard row beyond the matrix",
     lambda: sd.Design(points="8K", bandwidth_khz=1000).hadamard(9, 500, [100, 200, 300]),
     sd.Refused),
    ("a notch list of no line that can be applied",
     lambda: sd.Design(points="8K", bandwidth_khz=1000).notch_list([(10, 20, 150)]), sd.Refused),
    ("the calibration confirmed after a notch",
     lambda: sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 200)
     .calibrate(1.4e8, -3.5e8, trap_voltage_v=1, cutoff_mz=3000), sd.Refused),
    ("a notch file that is not there",
     lambda: sd.Design(points="8K", bandwidth_khz=1000, mode="mz")
     .notch_file("/nonexistent-swiftdesign/notches.txt"), sd.FileError),
    ("a peak list that is not there",
     lambda: sd.Design(points="8K", bandwidth_khz=1000)
     .hadamard(1, pks="/nonexistent-swiftdesign/peaks.pks"), sd.FileError),
]


@pytest.mark.parametrize("name,build,error", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_refusals_carry_the_programs_message(name, build, error, tmp_path, swiftgen):
    d = build()
    with pytest.raises(error) as raised:
        d.synthesize()
    assert without_temporary_names(str(raised.value)) == without_temporary_names(
        refusal(swiftgen, tmp_path, d.command[1:] + ["-o", "x.swf"]))
    assert isinstance(raised.value, (sd.Error, ValueError))
    assert not list(tmp_path.glob("*.swf*"))


def test_calls_that_say_no_operation_are_refused_and_change_nothing(inputs):
    d = sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 300)
    before = d.command
    peaks = str(inputs / "peaks.pks")
    for call, error, text in [
        (lambda: d.notch_khz(10), TypeError,
         "notch_khz() takes low_khz and high_khz, or cursors=True"),
        (lambda: d.notch_mz(900, 1000, cursors=True), TypeError,
         "notch_mz() takes low_mz and high_mz, or cursors=True"),
        (lambda: d.swim_mz(cursors=True, min_amplitude=0, max_amplitude=100), TypeError,
         "swim_mz() needs min_amplitude, max_amplitude and nodes"),
        (lambda: d.hadamard(1, 500), TypeError, "hadamard() takes frequencies_khz or pks"),
        (lambda: d.hadamard(1, 500, [100], pks=peaks), TypeError,
         "hadamard() takes frequencies_khz or pks"),
        (lambda: d.hadamard(1, frequencies_khz=[100]), TypeError,
         "hadamard() with frequencies_khz needs width_hz"),
        (lambda: d.calibrate(1.4e8, -3.5e8, trap_voltage_v=1), sd.Refused,
         "calibrate takes trap_voltage_v and cutoff_mz together, or neither"),
        (lambda: d.switch_mode("kHz"), sd.Refused, 'switch_mode takes freq or mz, not "kHz"'),
        (lambda: d.notch_list([]), sd.Refused,
         "notch_list takes one line (low_khz, high_khz, amplitude) or more"),
    ]:
        with pytest.raises(error) as raised:
            call()
        assert str(raised.value) == text
    assert d.command == before and d.mode == "freq"

    # The command reads one peak list with one window width for all its rows.
    d.hadamard(1, 400, pks=peaks)
    before = d.command
    (inputs / "other.pks").write_text(PEAKS)
    for width, path in [(500, peaks), (None, peaks), (400, str(inputs / "other.pks"))]:
        with pytest.raises(sd.Refused, match="read one peak list with one width_hz"):
            d.hadamard(2, width, pks=path)
    assert d.command == before


def test_file_errors_carry_the_programs_message(tmp_path, swiftgen):
    w = sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 300).synthesize()
    target = str(tmp_path / "missing" / "x.swf")
    with pytest.raises(sd.FileError) as raised:
        w.save(target)
    assert str(raised.value) == refusal(swiftgen, tmp_path, w.command[1:] + ["-o", target])
    assert isinstance(raised.value, OSError)
    assert not (tmp_path / "missing").exists()

    not_swf = tmp_path / "notes.txt"
    not_swf.write_text("not a waveform\n")
    with pytest.raises(sd.FileError, match="notes.txt"):
        sd.read_swf(str(not_swf))
    with pytest.raises(sd.FileError) as raised:
        sd.convert(str(tmp_path / "scan.dat"), awg="ni")
    assert str(raised.value) == refusal(swiftgen, tmp_path,
                                        ["convert", str(tmp_path / "scan.dat"), "--awg", "ni",
                                         "-o", str(tmp_path / "scan.swf")])
    with pytest.raises(sd.Refused, match="generator takes ni or tek"):
        sd.Design(generator="agilent", points="8K", bandwidth_khz=1000)
    for ranges in [dict(low_khz=100, high_mz=400), dict(low_khz=100),
                   dict(low_khz=100, high_khz=400, cursors_mz=(300, 400)), {}]:
        with pytest.raises(sd.Refused, match="swim_set takes low_khz and high_khz, low_mz and "
                                             "high_mz, cursors_khz or cursors_mz"):
            sd.swim_set(base_path=str(tmp_path / "s.swf"), points="8K", bandwidth_khz=1000,
                        **ranges, min_amplitude=0, max_amplitude=100, first_nodes=1,
                        last_nodes=2)
    for lists in [{}, dict(frequencies_khz=[100, 200], pks=str(tmp_path / "p.pks"))]:
        with pytest.raises(sd.Refused, match="hadamard_set takes frequencies_khz or pks"):
            sd.hadamard_set(base_path=str(tmp_path / "s.swf"), points="8K", bandwidth_khz=1000,
                            **lists)
    assert not list(tmp_path.glob("s_*"))


BATCH = dict(init_mz=300, final_mz=302, step_mz=0.25, width_mz=0.5, eject_width_mz=10,
             points="8K", bandwidth_khz=1000)
BATCH_WORDS = ["--init", "300", "--final", "302", "--step", "0.25", "--width", "0.5", "--eject",
               "10", "--points", "8K", "--bandwidth", "1000", "--quiet"]


def test_batch_notch_writes_the_command_lines_files_and_tells_progress(tmp_path, swiftgen):
    counts = []
    written = sd.batch_notch(directory=str(tmp_path / "module"), **BATCH,
                             progress=lambda done, total: counts.append((done, total)))
    r = swiftgen(["batch-notch", *BATCH_WORDS, "--dir", str(tmp_path / "cli")], tmp_path)
    assert r.returncode == 0, r.stderr
    swf = sorted(p.name for p in (tmp_path / "cli").glob("*.swf"))
    assert len(swf) > 2
    assert sorted(Path(p).name for p in written) == swf
    names = sorted(p.name for p in (tmp_path / "cli").iterdir())
    assert sorted(p.name for p in (tmp_path / "module").iterdir()) == names
    for name in swf:
        assert (tmp_path / "module" / name).read_bytes() == (tmp_path / "cli" / name).read_bytes()
    assert counts == [(done, len(swf)) for done in range(1, len(swf) + 1)]


def test_a_command_from_a_progress_callback_is_refused(tmp_path):
    refused = []

    def start_another(done, total):
        try:
            sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 300).synthesize()
        except sd.Refused as e:
            refused.append(str(e))

    sd.batch_notch(directory=str(tmp_path), **BATCH, stop_after=1, progress=start_another)
    assert refused == ["a command was started from the callback of a running one: one runs at "
                       "a time"]


@pytest.mark.parametrize("series,words", [
    (lambda base, data: sd.swim_set(base_path=base, points="8K", bandwidth_khz=1000, low_khz=100,
                                    high_khz=400, min_amplitude=0, max_amplitude=100,
                                    first_nodes=1, last_nodes=3, shape="square"),
     ["swim-set", "--points", "8K", "--bandwidth", "1000", "--range", "100:400", "--min", "0",
      "--max", "100", "--nodes", "1:3", "--shape", "square", "--quiet"]),
    (lambda base, data: sd.hadamard_set(base_path=base, points="8K", bandwidth_khz=1000,
                                        frequencies_khz=[100, 200, 300], width_hz=400),
     ["hadamard-set", "--points", "8K", "--bandwidth", "1000", "--freqs", "100,200,300",
      "--width", "400", "--quiet"]),
    (lambda base, data: sd.swim_set(base_path=base, points="8K", bandwidth_khz=1000, low_mz=300,
                                    high_mz=800, min_amplitude=10, max_amplitude=90,
                                    first_nodes=2, last_nodes=3),
     ["swim-set", "--points", "8K", "--bandwidth", "1000", "--mode", "mz", "--range", "300:800",
      "--min", "10", "--max", "90", "--nodes", "2:3", "--shape", "sine", "--quiet"]),
    (lambda base, data: sd.swim_set(base_path=base, points="8K", bandwidth_khz=1000,
                                    cursors_khz=(400, 100.5), min_amplitude=0, max_amplitude=100,
                                    first_nodes=1, last_nodes=2, shape="inverse"),
     ["swim-set", "--points", "8K", "--bandwidth", "1000", "--cursors", "400:100.5", "--range",
      "cursors", "--min", "0", "--max", "100", "--nodes", "1:2", "--shape", "inverse",
      "--quiet"]),
    (lambda base, data: sd.swim_set(base_path=base, points="8K", bandwidth_khz=1000,
                                    cursors_mz=(300, 800), min_amplitude=10, max_amplitude=90,
                                    first_nodes=2, last_nodes=3),
     ["swim-set", "--points", "8K", "--bandwidth", "1000", "--mode", "mz", "--cursors",
      "300:800", "--range", "cursors", "--min", "10", "--max", "90", "--nodes", "2:3",
      "--shape", "sine", "--quiet"]),
    (lambda base, data: sd.hadamard_set(base_path=base, points="8K", bandwidth_khz=10000,
                                        pks=str(data / "peaks.pks"), width_hz=2000),
     lambda data: ["hadamard-set", "--points", "8K", "--bandwidth", "10000", "--pks",
                   str(data / "peaks.pks"), "--width", "2000", "--quiet"]),
    (lambda base, data: sd.swim_set(base_path=base, points="8K", bandwidth_khz=1000, low_mz=300,
                                    high_mz=2500, min_amplitude=10, max_amplitude=90,
                                    first_nodes=2, last_nodes=3, calibration=(1.4e8, -3.3e8),
                                    trap_voltage_v=1.25, cutoff_mz=2000),
     ["swim-set", "--points", "8K", "--bandwidth", "1000", "--mode", "mz", "--calib",
      "1.4e+08,-3.3e+08", "--trap-voltage", "1.25", "--cutoff", "2000", "--range", "300:2500",
      "--min", "10", "--max", "90", "--nodes", "2:3", "--shape", "sine", "--quiet"]),
], ids=["swim", "hadamard", "swim in m/z", "swim over the cursors", "swim over the cursors in m/z",
        "hadamard from a peak list", "swim with the calibration's trap voltage and cutoff"])
def test_sets_write_the_command_lines_files(series, words, inputs, tmp_path, swiftgen):
    (tmp_path / "module").mkdir()
    (tmp_path / "cli").mkdir()
    written = series(str(tmp_path / "module" / "s.swf"), inputs)
    words = words(inputs) if callable(words) else words
    r = swiftgen([*words, "-o", str(tmp_path / "cli" / "s.swf")], tmp_path)
    assert r.returncode == 0, r.stderr
    names = sorted(p.name for p in (tmp_path / "cli").iterdir())
    assert sorted(p.name for p in (tmp_path / "module").iterdir()) == names
    assert sorted(Path(p).name for p in written) == [n for n in names if n.endswith(".swf")]
    assert len(written) >= 2
    for name in names:
        if name.endswith(".swf"):
            assert (tmp_path / "module" / name).read_bytes() == (tmp_path / "cli" / name).read_bytes()
        else:
            assert design_lines(tmp_path / "module" / name) == design_lines(tmp_path / "cli" / name)


def test_interrupt_stops_a_series_and_leaves_no_temporary_file(tmp_path):
    def interrupt(done, total):
        if done == 2:
            os.kill(os.getpid(), signal.SIGINT)

    directory = tmp_path / "runs"
    with pytest.raises(KeyboardInterrupt):
        sd.batch_notch(directory=str(directory), **BATCH, progress=interrupt)
    left = sorted(p.name for p in directory.iterdir())
    swf = [n for n in left if n.endswith(".swf")]
    assert len(swf) == 2
    assert not [n for n in left if n.endswith(".tmp") or n.startswith(".swift-series")], left
    for name in swf:
        assert sd.read_swf(str(directory / name)).points == 8192
    # The module goes on working after the interrupt.
    assert sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 300).synthesize().codes.size == 8192


def test_synthesis_tells_its_steps_and_save_its_file(in_dir):
    d = sd.Design(points="512K", bandwidth_khz=10000).notch_khz(100, 5000).smooth(3)
    steps = []
    w = d.synthesize(progress=lambda done, total: steps.append((done, total)))
    assert steps[-1] == (3, 3) and steps == sorted(set(steps))
    saved = []
    w.save("p.swf", progress=lambda done, total: saved.append((done, total)))
    assert saved[-2:] == [(3, 4), (4, 4)] and saved == sorted(set(saved))
    assert np.array_equal(sd.read_swf("p.swf").codes, w.codes)


def interrupt(done, total):
    os.kill(os.getpid(), signal.SIGINT)


def stop(done, total):
    raise ValueError("stopped by the callback")


@pytest.mark.parametrize("callback,error", [(interrupt, KeyboardInterrupt), (stop, ValueError)],
                         ids=["Ctrl+C", "an exception of the callback"])
def test_a_stopped_save_writes_nothing_and_keeps_the_file_it_would_replace(callback, error,
                                                                          in_dir):
    d = sd.Design(points="64K", bandwidth_khz=10000).notch_khz(100, 5000)
    d.synthesize().save("x.swf")
    kept = {name: Path(name).read_bytes() for name in ("x.swf", "x.swf.design")}
    w = d.notch_khz(200, 300, amplitude=0).synthesize()
    with pytest.raises(error):
        w.save("x.swf", progress=callback)
    with pytest.raises(error):
        w.save("new.swf", progress=callback)
    assert sorted(os.listdir(in_dir)) == ["x.swf", "x.swf.design"]
    assert {name: Path(name).read_bytes() for name in kept} == kept
    # Neither stops the module: the next synthesis and save are whole.
    w = d.synthesize(progress=lambda done, total: None)
    w.save("new.swf")
    assert np.array_equal(sd.read_swf("new.swf").codes, w.codes)


def test_a_stopped_synthesis_raises_and_gives_no_waveform():
    d = sd.Design(points="64K", bandwidth_khz=10000).notch_khz(100, 5000)
    for callback, error in [(interrupt, KeyboardInterrupt), (stop, ValueError)]:
        got = []
        with pytest.raises(error):
            got.append(d.synthesize(progress=callback))
        assert got == []
    assert d.synthesize().codes.size == 65536


def test_ctrl_c_during_the_operations_stops_the_design_after_the_one_under_way(tmp_path,
                                                                              monkeypatch):
    import threading
    import time

    temp = tmp_path / "temp"
    temp.mkdir()
    monkeypatch.setenv("TMPDIR", str(temp))
    # Two long notch lists, each loaded from a temporary directory of its own while it is
    # applied, with smoothing between them that takes many times the tenth of a second in which
    # Ctrl+C is seen.
    lines = [(10 + i * 0.1, 10.05 + i * 0.1, 0) for i in range(20000)]
    d = sd.Design(points="1M", bandwidth_khz=10000).notch_khz(1, 9000).notch_list(lines)
    for _ in range(300):
        d.smooth(1001)
    d.notch_list(lines)

    seen = set()
    over = threading.Event()

    def interrupt_while_the_first_list_loads():
        while not over.is_set():
            names = {p.name for p in temp.iterdir()}
            if names and not seen:
                os.kill(os.getpid(), signal.SIGINT)
            seen.update(names)
            time.sleep(0.001)

    watcher = threading.Thread(target=interrupt_while_the_first_list_loads)
    watcher.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            d.synthesize()
    finally:
        over.set()
        watcher.join()
    # The second list was never loaded, and the first one's temporary directory is gone.
    assert len(seen) == 1
    assert list(temp.iterdir()) == []


def test_save_refuses_a_waveform_its_notch_file_no_longer_gives(inputs, tmp_path, monkeypatch):
    out = tmp_path / "out"
    out.mkdir()
    monkeypatch.chdir(inputs)
    w = sd.Design(points="8K", bandwidth_khz=10000).notch_file("notches.txt").synthesize()
    # The file is read where it was when the design was made, whatever the directory now.
    monkeypatch.chdir(out)
    (inputs / "notches.txt").write_text("1 - 5000 - 100\n")
    with pytest.raises(sd.FileError, match="the design made again gives another waveform"):
        w.save("x.swf")
    assert list(out.iterdir()) == []
    (inputs / "notches.txt").write_text(NOTCHES)
    w.save("x.swf")
    assert np.array_equal(sd.read_swf("x.swf").codes, w.codes)


def test_convert_writes_the_command_lines_file(tmp_path, swiftgen):
    dat = tmp_path / "scan.dat"
    dat.write_bytes(b"VORNA data\nData Points: 4\nBandwidth: 1500000\nData:\n" +
                    np.array([0.5, -2.0, 1.0, 0.25], dtype="<f4").tobytes())
    with pytest.warns(sd.ProgramWarning, match="The file holds 4 data points"):
        out = sd.convert(str(dat), awg="ni")
    assert out == str(tmp_path / "scan.swf")
    r = swiftgen(["convert", str(dat), "--awg", "ni", "-o", str(tmp_path / "cli.swf")], tmp_path)
    assert r.returncode == 0, r.stderr
    assert Path(out).read_bytes() == (tmp_path / "cli.swf").read_bytes()
    f = sd.read_swf(out)
    assert (f.points, f.bandwidth_khz, f.generator) == (4, 1538.0, "ni")
    # Scaled to a peak of 1, then coded with truncation toward zero.
    assert f.codes.tolist() == np.trunc(np.array([0.25, -1, 0.5, 0.125]) * 32767).tolist()


def test_profile_shows_the_designed_notch():
    w = (sd.Design(points="64K", bandwidth_khz=10000).notch_khz(100, 5000)
         .notch_khz(2000, 3000, amplitude=0).synthesize())
    p = w.profile()
    assert p.level_db.size == p.frequency_khz.size == 32768
    assert p.frequency_khz[0] == 0 and p.frequency_khz[-1] < 10000
    [notch] = p.notches
    assert notch["low_khz"] == pytest.approx(2000, abs=1) and notch["high_khz"] == pytest.approx(3000, abs=1)
    assert notch["depth_db"] < -40
    inside = (p.frequency_khz > 2100) & (p.frequency_khz < 2900)
    assert np.max(p.level_db[inside]) < -40
    # The file read back measures the same notch.
    [measured] = w.profile(notches_khz=[(2000, 3000)]).notches
    assert measured["depth_db"] == pytest.approx(notch["depth_db"], abs=3)


def readme_block_after(lines, intro, fence):
    """The fenced block (opened by `fence`) that follows the line `intro`."""
    at = lines.index(intro)
    start = next(i for i in range(at, len(lines)) if lines[i].startswith(fence)) + 1
    end = next(i for i in range(start, len(lines)) if lines[i].startswith("```"))
    return "".join(line + "\n" for line in lines[start:end])


def test_readme_example_runs_as_written_and_prints_what_it_shows(readme_path, tmp_path):
    import subprocess
    import sys

    lines = Path(readme_path).read_text().splitlines()
    code = readme_block_after(lines, "## From Python", "```python")
    shown = readme_block_after(lines, "It prints:", "```")
    r = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    assert r.stdout == shown
    assert (tmp_path / "iso.swf").exists() and (tmp_path / "iso.swf.design").exists()


def test_verify_says_whether_the_file_is_its_designs(in_dir):
    sd.Design(points="8K", bandwidth_khz=1000).notch_khz(10, 300).smooth(5).synthesize().save("v.swf")
    found = sd.verify("v.swf")
    assert found and found.same and found.reason == ""
    data = bytearray(Path("v.swf").read_bytes())
    data[-1] ^= 1
    Path("v.swf").write_bytes(bytes(data))
    found = sd.verify("v.swf")
    assert not found and "the design file does not describe this waveform" in found.reason
    Path("v.swf.design").unlink()
    with pytest.raises(sd.FileError, match="v.swf.design"):
        sd.verify("v.swf")


def test_interrupted_verify_leaves_the_interpreter_and_no_temporary_directory(tmp_path):
    import subprocess
    import sys

    # The series takes swiftgen a few tenths of a second to write again; Ctrl+C comes during it.
    script = """
import os, signal, threading
import swiftdesign as sd
sd.batch_notch(directory="runs", init_mz=300, final_mz=310, step_mz=0.25, width_mz=0.5,
               eject_width_mz=10, points="512K", bandwidth_khz=10000)
first = sorted(n for n in os.listdir("runs") if n.endswith(".swf"))[0]
threading.Timer(0.05, os.kill, (os.getpid(), signal.SIGINT)).start()
try:
    sd.verify(os.path.join("runs", first))
    print("not interrupted")
except KeyboardInterrupt:
    print("interrupted")
print(sorted(n for n in os.listdir(os.environ["TMPDIR"]) if n.startswith("swiftgen")))
"""
    temp = tmp_path / "temp"
    temp.mkdir()
    r = subprocess.run([sys.executable, "-c", script], cwd=tmp_path, capture_output=True,
                       text=True, env={**os.environ, "TMPDIR": str(temp)})
    assert r.returncode == 0, r.stderr
    assert r.stdout == "interrupted\n[]\n"


def test_ejection_map_is_swiftgen_ejects(in_dir, swiftgen):
    w = (sd.Design(points="64K", bandwidth_khz=1000).notch_khz(50, 500)
         .notch_mz(999.5, 1000.5, amplitude=0).synthesize())
    w.save("iso.swf")
    # The module finds the notches in the coded spectrum, as swiftgen eject does for a file
    # without its design file beside it.
    if os.path.exists("iso.swf.design"):
        os.remove("iso.swf.design")
    m = w.ejection_map(sd.Instrument(cell="cube", spacing_cm=5.08, amplitude_vpp=200),
                       ions_mz=[1000, 600], keep_mz=[(999.9, 1000.1)],
                       eject_mz=[(900, 999), (1001, 1100)])
    r = swiftgen(["eject", "iso.swf", "--cell", "cube", "--spacing-cm", "5.08",
                  "--amplitude-vpp", "200", "--ions", "1000,600", "--keep", "999.9:1000.1",
                  "--eject", "900:999,1001:1100"], in_dir)
    assert r.returncode == (0 if m.met else 1), r.stderr
    assert r.stdout.splitlines()[3:] == m.lines
    read = sd.read_swf("iso.swf").ejection_map(
        sd.Instrument(amplitude_vpp=200), ions_mz=[1000, 600], keep_mz=[(999.9, 1000.1)],
        eject_mz=[(900, 999), (1001, 1100)])
    assert read.lines == m.lines
    assert any(lo <= 1000 <= hi for lo, hi in m.kept)
    assert [i["status"] for i in m.ions] == ["kept", "ejected"]
    assert m.ranges and all(r["low_mz"] <= r["high_mz"] for r in m.ranges)
    with pytest.raises(sd.Refused, match="--cell custom needs --beta"):
        sd.Instrument(cell="custom", amplitude_vpp=200)


def test_the_programs_warnings_are_python_warnings(tmp_path, swiftgen, capfd):
    d = sd.Design(points="8K", bandwidth_khz=1000)
    with pytest.warns(sd.ProgramWarning) as warned:
        w = d.synthesize()
    assert not np.any(w.codes)
    assert capfd.readouterr().err == ""
    r = swiftgen(d.command[1:] + ["-o", "x.swf"], tmp_path)
    assert r.returncode == 0
    assert [f"warning: {m.message}" for m in warned] == r.stderr.splitlines()
