// swiftdesign: the program's designs, series and conversions for a Python script. Every call
// builds the words of the swiftgen command that does the same and runs that command's own
// function in a headless session, so a file written here is the file swiftgen and the window
// write; the arrays come from the session's workspace without a file.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "args.h"
#include "commands.h"
#include "core/design_log.h"
#include "core/files.h"
#include "core/workspace.h"
#include "session.h"
#include "synth/ejection_map.h"
#include "synth/ejection_report.h"
#include "synth/profile_kernels.h"
#include "synth/swf_file.h"
#include "synth/swift_kernels.h"
#include "ui/toolkit/toolkit.h"

namespace py = pybind11;

namespace {

// ---------------------------------------------------------------- errors

PyObject* gError = nullptr;
PyObject* gRefused = nullptr;
PyObject* gFileError = nullptr;
PyObject* gWarning = nullptr;

// What a command failed with, carried from the thread that ran it to the caller's.
struct Failure {
  enum class Kind { kNone, kRefused, kFile, kMemory, kOther } kind = Kind::kNone;
  std::string message;
};

// Usage errors are values or steps the program does not take; an operation error is a refusal
// while designing and a file that could not be read or written otherwise.
Failure FailureOf(std::exception_ptr thrown, bool operationIsFile) {
  try {
    std::rethrow_exception(thrown);
  } catch (const cli::UsageError& e) {
    return {Failure::Kind::kRefused, e.what()};
  } catch (const cli::StatusError& e) {
    return {Failure::Kind::kFile, e.what()};
  } catch (const cli::OperationError& e) {
    return {operationIsFile ? Failure::Kind::kFile : Failure::Kind::kRefused, e.what()};
  } catch (const tk::UnansweredPopup& e) {
    return {Failure::Kind::kRefused,
            std::string("the program asked for more than the call gives: ") + e.what()};
  } catch (const std::bad_alloc&) {
    return {Failure::Kind::kMemory, "not enough memory"};
  } catch (const std::exception& e) {
    return {Failure::Kind::kOther, e.what()};
  } catch (...) {
    return {Failure::Kind::kOther, "an unknown failure"};
  }
}

[[noreturn]] void Raise(const Failure& f) {
  switch (f.kind) {
    case Failure::Kind::kRefused:
      PyErr_SetString(gRefused, f.message.c_str());
      break;
    case Failure::Kind::kFile:
      PyErr_SetString(gFileError, f.message.c_str());
      break;
    case Failure::Kind::kMemory:
      PyErr_SetString(PyExc_MemoryError, f.message.c_str());
      break;
    default:
      PyErr_SetString(gError, f.message.c_str());
  }
  throw py::error_already_set();
}

// ---------------------------------------------------------------- running a command

// The program's workspace is one per process: one command runs at a time.
std::mutex gCommandMutex;

// The running command's files, told on the writing thread, and its end.
struct CommandState {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> written;
  std::vector<std::pair<int, int>> counts;  // (done, total) not yet given to the callback
  std::vector<std::string> warnings;        // what the program said of a result it made
  std::size_t told = 0, given = 0;          // counts told, and given to the callback
  bool waitForCallback = false;             // a writer waits until its count has been given
  bool interrupted = false;
  bool finished = false;
};
CommandState* gState = nullptr;

void OnFileCounted(const std::string& path, bool ok, int done, int total) {
  CommandState* state = gState;
  if (state == nullptr) return;
  std::unique_lock<std::mutex> lock(state->mutex);
  if (ok) state->written.push_back(path);
  state->counts.emplace_back(done, total);
  const std::size_t mine = ++state->told;
  state->changed.notify_all();
  // With a callback the series goes on when it has returned, so what it does (an interrupt
  // among them) happens at that file.
  if (state->waitForCallback)
    state->changed.wait(lock, [&] { return state->given >= mine || state->interrupted; });
  // An interrupt stops a series before its next file, as the operator's Cancel does.
  if (state->interrupted) tk::CancelLongWork();
}

void OnWarning(const std::string& warning) {
  if (CommandState* state = gState) {
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->warnings.push_back(warning);
  }
}

struct RunResult {
  std::vector<std::string> written;  // the files the command wrote, in the order written
};

// Runs `work` on a thread of its own with the interpreter released. Ctrl+C (or any signal
// handler that raises) is seen within a tenth of a second: a series is stopped before its next
// file, the work is waited for, and the exception is raised; a file being written when it came is
// finished whole or removed by its writer. `progress(done, total)` is called on the caller's
// thread after each file written; an exception it raises stops the work as an interrupt does.
RunResult RunCommand(const std::function<void()>& work, const py::object& progress,
                     bool operationIsFile) {
  // A callback of a running command that starts another would wait for itself.
  thread_local bool running = false;
  if (running)
    Raise({Failure::Kind::kRefused,
           "a command was started from the callback of a running one: one runs at a time"});
  const std::unique_lock<std::mutex> only = [] {
    py::gil_scoped_release released;
    return std::unique_lock<std::mutex>(gCommandMutex);
  }();
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } const mark(running);
  CommandState state;
  state.waitForCallback = !progress.is_none();
  gState = &state;
  cli::SetFileCountObserver(&OnFileCounted);
  cli::SetWarningSink(&OnWarning);
  std::exception_ptr thrown;
  std::thread runner([&] {
    try {
      work();
    } catch (...) {
      thrown = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.finished = true;
    state.changed.notify_all();
  });
  std::optional<py::error_already_set> raised;
  for (;;) {
    std::vector<std::pair<int, int>> counts;
    bool over = false;
    {
      py::gil_scoped_release released;
      std::unique_lock<std::mutex> lock(state.mutex);
      state.changed.wait_for(lock, std::chrono::milliseconds(100),
                             [&] { return state.finished || !state.counts.empty(); });
      counts.swap(state.counts);
      over = state.finished;
    }
    if (!raised) {
      try {
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        if (!progress.is_none())
          for (const auto& [done, total] : counts) progress(done, total);
      } catch (py::error_already_set& e) {
        raised.emplace(std::move(e));
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.interrupted = true;
      }
    }
    {
      // The writers waiting for these counts go on.
      const std::lock_guard<std::mutex> lock(state.mutex);
      state.given += counts.size();
      state.changed.notify_all();
    }
    if (over) break;
  }
  runner.join();
  cli::SetFileCountObserver(nullptr);
  cli::SetWarningSink(nullptr);
  gState = nullptr;
  if (raised) throw std::move(*raised);
  // What the program said of a result it made (an empty spectrum's all-zero waveform, a file
  // written in place) is a warning; a filter that makes warnings errors raises it.
  for (const std::string& warning : state.warnings)
    if (PyErr_WarnEx(gWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
  if (thrown) Raise(FailureOf(thrown, operationIsFile));
  return {std::move(state.written)};
}

// ---------------------------------------------------------------- words

// The shortest text that reads back as the same double, as the design file writes numbers.
std::string Number(double v) { return core::ExactNumber(v); }

std::string Whole(long long v) { return std::to_string(v); }

std::string Joined(const std::vector<double>& values, char separator) {
  std::string text;
  for (double v : values) text += (text.empty() ? "" : std::string(1, separator)) + Number(v);
  return text;
}

// Data points as Set/Reset's ring takes them: "512K", "4M" or a count.
std::string PointsWord(const py::object& points) {
  if (py::isinstance<py::str>(points)) return points.cast<std::string>();
  if (py::isinstance<py::int_>(points)) return std::to_string(points.cast<long long>());
  throw py::type_error("points takes a ring label such as \"512K\" or a sample count");
}

cli::Arguments Words(const std::string& command, std::vector<cli::Option> options,
                     std::vector<std::string> positional = {}) {
  cli::Arguments a;
  a.command = command;
  a.options = std::move(options);
  a.positional = std::move(positional);
  return a;
}

// The generator's words for the codes and the arrays' element type.
bool IsTek(const std::string& generator) {
  if (generator != "ni" && generator != "tek")
    Raise({Failure::Kind::kRefused, "generator takes ni or tek, not \"" + generator + "\""});
  return generator == "tek";
}

// The set-up a design, a SWIM set and a Hadamard set start from.
struct SetUpWords {
  std::string generator, points, bandwidth;
  std::optional<std::pair<double, double>> calibration;
  std::optional<double> trapVoltage, cutoffMz;

  std::vector<cli::Option> Options(const std::string& mode) const {
    std::vector<cli::Option> o{{"--generator", generator},
                               {"--points", points},
                               {"--bandwidth", bandwidth},
                               {"--mode", mode}};
    if (calibration)
      o.push_back({"--calib", Number(calibration->first) + "," + Number(calibration->second)});
    if (trapVoltage) o.push_back({"--trap-voltage", Number(*trapVoltage)});
    if (cutoffMz) o.push_back({"--cutoff", Number(*cutoffMz)});
    return o;
  }
};

// ---------------------------------------------------------------- arrays

// Storage a numpy array is a view of: the array holds a reference to its owner, so the storage
// lives as long as either does.
template <typename T>
py::array_t<T> ViewOf(const std::vector<T>& storage, const py::object& owner) {
  py::array_t<T> a(static_cast<py::ssize_t>(storage.size()), storage.data(), owner);
  py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return a;
}

py::array_t<double> ViewOf(const core::BigArray& storage, const py::object& owner) {
  py::array_t<double> a(static_cast<py::ssize_t>(storage.size()), storage.data(), owner);
  py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return a;
}

// ---------------------------------------------------------------- the profile

struct Profile {
  synth::ExcitationProfile p;
};

// A synthesized waveform: the samples Process made, the codes Save Swift writes for them, and the
// command that makes them.
struct Waveform {
  cli::Arguments command;  // swiftgen design's words, without -o
  bool tektronix = false;
  double bandwidthKHz = 0.0;
  core::BigArray samples;  // 2N, peak 1 before a flat top
  core::BigArray design;   // N bins of the design, in percent
  std::vector<int16_t> codesNI;
  std::vector<uint16_t> codesTek;
};

// A .swf file read back.
struct SwfFile {
  std::string path;
  bool tektronix = false;
  std::string generatorSource;
  synth::SwfContents contents;
  std::vector<double> samples;
};

Profile ProfileOf(std::span<const double> samples, std::span<const uint16_t> codes,
                  std::span<const double> design, bool tektronix, double bandwidthKHz,
                  const std::vector<std::pair<double, double>>& notchesKHz) {
  std::vector<synth::KHzRange> named;
  for (const auto& [lo, hi] : notchesKHz) named.push_back({lo, hi});
  synth::ProfileRequest request;
  request.waveform = samples;
  request.codes = codes;
  request.generator =
      tektronix ? synth::Generator::kTektronix : synth::Generator::kNationalInstruments;
  request.bandwidthKHz = bandwidthKHz;
  request.design = design;
  request.namedNotches = named;
  request.threads = 0;
  Profile out;
  {
    py::gil_scoped_release released;
    out.p = synth::ProfileOfCodes(request);
  }
  if (!out.p.ok()) Raise({Failure::Kind::kRefused, out.p.error});
  return out;
}

// ---------------------------------------------------------------- the design

const char* const kShapes = "sine, abs-sine, square, sine-square, inverse, or 1 to 5";

struct Design {
  SetUpWords setUp;
  std::string startMode = "freq";
  std::string mode = "freq";
  std::vector<cli::Option> operations;

  // A kHz operation in m/z mode, or an m/z one in frequency mode, switches the mode first, as
  // the operator does with Set/Reset.
  void InMode(const std::string& wanted) {
    if (mode == wanted) return;
    operations.push_back({"--switch-mode", wanted});
    mode = wanted;
  }

  // LO:HI:AMP for --notch-freq (kHz, frequency mode) or --notch-mz (m/z, m/z mode).
  Design* Notch(const std::string& inMode, const char* option, double low, double high,
                double amplitude) {
    InMode(inMode);
    operations.push_back({option, Number(low) + ":" + Number(high) + ":" + Number(amplitude)});
    return this;
  }

  // LO:HI:MIN:MAX:NODES:SHAPE for --swim, in kHz (frequency mode) or m/z (m/z mode).
  Design* Swim(const std::string& inMode, double low, double high, double minAmplitude,
               double maxAmplitude, long long nodes, const std::string& shape) {
    InMode(inMode);
    operations.push_back({"--swim", Number(low) + ":" + Number(high) + ":" + Number(minAmplitude) +
                                        ":" + Number(maxAmplitude) + ":" + Whole(nodes) + ":" +
                                        shape});
    return this;
  }

  cli::Arguments Command(const std::string& direction, std::optional<double> flatTop) const {
    std::vector<cli::Option> o = setUp.Options(startMode);
    o.insert(o.end(), operations.begin(), operations.end());
    o.push_back({"--direction", direction});
    if (flatTop) o.push_back({"--flat-top", Number(*flatTop)});
    return Words("design", std::move(o));
  }
};

std::shared_ptr<Waveform> Synthesize(const Design& d, const std::string& direction,
                                     std::optional<double> flatTop) {
  auto w = std::make_shared<Waveform>();
  w->command = d.Command(direction, flatTop);
  w->tektronix = IsTek(d.setUp.generator);
  RunCommand(
      [&] {
        cli::CheckDesignWords(w->command);
        cli::Session s(false);
        cli::SynthesizeDesign(s, w->command);
        w->bandwidthKHz = gWorkspace.bandwidthKHz;
        w->samples = std::move(gWorkspace.waveform);
        w->design = std::move(gWorkspace.spectrum);
      },
      py::none(), false);
  {
    py::gil_scoped_release released;
    if (w->tektronix) {
      w->codesTek.resize(w->samples.size());
      synth::CodeTek(w->samples, w->codesTek, 0);
    } else {
      w->codesNI.resize(w->samples.size());
      synth::CodeNI(w->samples, w->codesNI, 0);
    }
  }
  return w;
}

void SaveWaveform(const Waveform& w, const std::string& path, bool designFile) {
  cli::Arguments a = w.command;
  a.options.push_back({"-o", path});
  if (!designFile) a.options.push_back({"--no-design", ""});
  RunCommand([&] { cli::RunDesign(a); }, py::none(), true);
}

std::vector<std::string> CommandLine(const cli::Arguments& a) {
  std::vector<std::string> words{"swiftgen", a.command};
  for (const cli::Option& o : a.options) {
    words.push_back(o.name);
    if (!o.value.empty()) words.push_back(o.value);
  }
  words.insert(words.end(), a.positional.begin(), a.positional.end());
  return words;
}

// ---------------------------------------------------------------- the ejection map

// The cell and field, from the words swiftgen eject takes for them.
struct Instrument {
  cli::Arguments words;
  synth::Instrument in;
};

struct EjectionMap {
  synth::EjectionMap map;
  bool asked = false;  // keep or eject ranges were given
};

using MzRanges = std::vector<std::pair<double, double>>;

// A waveform's samples, coded as they are read, or a file's codes.
synth::SampleSource SourceOf(std::span<const double> samples, std::span<const uint16_t> codes,
                             bool tektronix) {
  synth::SampleSource source;
  source.waveform = samples;
  source.codes = codes;
  source.generator =
      tektronix ? synth::Generator::kTektronix : synth::Generator::kNationalInstruments;
  return source;
}

EjectionMap EjectionMapOf(synth::SampleSource source, double bandwidthKHz,
                          const Instrument& instrument, const std::vector<double>& ionsMz,
                          const MzRanges& keepMz, const MzRanges& ejectMz) {
  std::vector<synth::MzRange> keep, eject;
  for (const auto& [lo, hi] : keepMz) keep.push_back({std::min(lo, hi), std::max(lo, hi)});
  for (const auto& [lo, hi] : ejectMz) eject.push_back({std::min(lo, hi), std::max(lo, hi)});
  synth::EjectionRequest request;
  request.source = source;
  request.bandwidthKHz = bandwidthKHz;
  request.instrument = instrument.in;
  request.ionsMz = ionsMz;
  request.keep = keep;
  request.eject = eject;
  request.threads = 0;
  EjectionMap out;
  out.asked = !keep.empty() || !eject.empty();
  {
    py::gil_scoped_release released;
    out.map = synth::EjectionMapOf(request);
  }
  if (!out.map.ok()) Raise({Failure::Kind::kRefused, out.map.error});
  // The map keeps the source for exact points; the caller's arrays do not outlive this call.
  out.map.source = {};
  return out;
}

py::dict RangeDict(const synth::StatusRange& r) {
  return py::dict(py::arg("status") = synth::IonStatusName(r.status), py::arg("low_mz") = r.lowMz,
                  py::arg("high_mz") = r.highMz, py::arg("low_khz") = r.lowKHz,
                  py::arg("high_khz") = r.highKHz, py::arg("image") = r.image);
}

// The swiftgen verify runs: the one installed with the module (PREFIX/bin beside
// PREFIX/lib/python3/dist-packages), else the build tree's.
std::string SwiftgenBesideModule() {
  namespace fs = std::filesystem;
  const fs::path module = py::module_::import("swiftdesign").attr("__file__").cast<std::string>();
  const fs::path installed = module.parent_path() / ".." / ".." / ".." / "bin" / "swiftgen";
  std::error_code ec;
  if (fs::is_regular_file(installed, ec)) return fs::weakly_canonical(installed, ec).string();
  if (fs::is_regular_file(SWIFTDESIGN_BUILD_SWIFTGEN, ec)) return SWIFTDESIGN_BUILD_SWIFTGEN;
  Raise({Failure::Kind::kFile, "verify: no swiftgen is installed at " + installed.string()});
}

// What swiftgen verify found.
struct Verified {
  bool same = false;
  std::string reason;  // what differs; empty when the bytes are the same
};

}  // namespace

PYBIND11_MODULE(swiftdesign, m) {
  m.doc() =
      "SWIFT excitation waveforms for FT-ICR mass spectrometry: the designs, series and\n"
      "conversions of the Swift Waveform Generator, writing byte for byte the files its window\n"
      "and swiftgen write, and giving the waveform's arrays without a file.\n\n"
      "Frequencies are in kHz (widths of Hadamard windows in Hz), masses in m/z, amplitudes in\n"
      "percent of full scale (0 to 100). Failures raise Refused (a value or step the program\n"
      "does not take) or FileError (a file not read or written), with the program's message.\n"
      "Long work releases the interpreter and stops at Ctrl+C (KeyboardInterrupt); a series\n"
      "stops before its next file and no partly written file is left.";

  gError = PyErr_NewExceptionWithDoc("swiftdesign.Error", "A failure of the program.",
                                     PyExc_RuntimeError, nullptr);
  gRefused = PyErr_NewExceptionWithDoc(
      "swiftdesign.Refused",
      "A value outside a dialog's range, a step the program does not offer, or a message the "
      "program raised while designing; the text is the program's.",
      py::make_tuple(py::handle(gError), py::handle(PyExc_ValueError)).release().ptr(), nullptr);
  gFileError = PyErr_NewExceptionWithDoc(
      "swiftdesign.FileError", "A file that could not be read, written or checked.",
      py::make_tuple(py::handle(gError), py::handle(PyExc_OSError)).release().ptr(), nullptr);
  gWarning = PyErr_NewExceptionWithDoc(
      "swiftdesign.ProgramWarning",
      "What the program said of a result it made: an empty spectrum gives the all-zero "
      "waveform, a file written in place; the text is the program's.",
      PyExc_UserWarning, nullptr);
  m.add_object("ProgramWarning", py::handle(gWarning));
  m.add_object("Error", py::handle(gError));
  m.add_object("Refused", py::handle(gRefused));
  m.add_object("FileError", py::handle(gFileError));

  py::class_<Profile>(m, "Profile",
                      "The excitation profile: what the generator plays, measured from the "
                      "coded samples.")
      .def_property_readonly(
          "level_db",
          [](const Profile& p) {
            return py::array_t<double>(static_cast<py::ssize_t>(p.p.levelDb.size()),
                                       p.p.levelDb.data());
          },
          "Level of each of the N bins in dB relative to the excited band (numpy float64, a "
          "copy).")
      .def_property_readonly(
          "frequency_khz",
          [](const Profile& p) {
            py::array_t<double> f(static_cast<py::ssize_t>(p.p.bins));
            auto out = f.mutable_unchecked<1>();
            for (std::size_t k = 0; k < p.p.bins; ++k)
              out(static_cast<py::ssize_t>(k)) =
                  synth::BinFrequencyKHz(k, p.p.bandwidthKHz, p.p.bins);
            return f;
          },
          "Frequency of each bin in kHz, 0 to the bandwidth (numpy float64).")
      .def_property_readonly(
          "notches",
          [](const Profile& p) {
            py::list out;
            for (const synth::ProfileNotch& n : p.p.notches)
              out.append(py::dict(py::arg("low_khz") = n.lowKHz, py::arg("high_khz") = n.highKHz,
                                  py::arg("first_bin") = n.firstBin,
                                  py::arg("last_bin") = n.lastBin,
                                  py::arg("depth_db") = n.depthDb));
            return out;
          },
          "Each notch: low_khz, high_khz (the frequencies of its first and last bin), first_bin, "
          "last_bin and depth_db (its level below the band, dB).")
      .def_property_readonly(
          "band_khz",
          [](const Profile& p) { return py::make_tuple(p.p.bandLowKHz, p.p.bandHighKHz); },
          "The excited band's low and high ends in kHz.")
      .def_property_readonly(
          "clipped_samples", [](const Profile& p) { return p.p.clippedSamples; },
          "Samples at either end of the code range.")
      .def_property_readonly(
          "crest_factor", [](const Profile& p) { return p.p.crestFactor; },
          "Peak over RMS of the decoded samples; 0 for a silent waveform.");

  py::class_<Instrument>(m, "Instrument",
                         "The cell, the drive and the criteria of the ejection map, as swiftgen "
                         "eject takes them.")
      .def(py::init([](const std::string& cell, std::optional<double> beta,
                       std::optional<double> spacingCm, std::optional<double> cellRadiusCm,
                       std::optional<double> amplitudeVpp, std::optional<double> fullScaleVpp,
                       std::optional<double> gain, std::optional<std::string> drive,
                       const std::string& dac, std::optional<std::pair<double, double>> calibration,
                       const std::string& criterion, std::optional<double> ejectMargin,
                       std::optional<double> keepThreshold, std::optional<double> charge,
                       std::optional<double> shiftHz) {
             std::vector<cli::Option> o{
                 {"--cell", cell}, {"--dac", dac}, {"--criterion", criterion}};
             const auto add = [&o](const char* option, std::optional<double> v) {
               if (v) o.push_back({option, Number(*v)});
             };
             add("--beta", beta);
             add("--spacing-cm", spacingCm);
             add("--cell-radius-cm", cellRadiusCm);
             add("--amplitude-vpp", amplitudeVpp);
             add("--full-scale-vpp", fullScaleVpp);
             add("--gain", gain);
             if (drive) o.push_back({"--drive", *drive});
             if (calibration)
               o.push_back(
                   {"--calib", Number(calibration->first) + "," + Number(calibration->second)});
             add("--eject-margin", ejectMargin);
             add("--keep-threshold", keepThreshold);
             add("--charge", charge);
             add("--shift-hz", shiftHz);
             Instrument in{Words("eject", std::move(o)), {}};
             try {
               in.in = cli::InstrumentOf(in.words);
             } catch (...) {
               Raise(FailureOf(std::current_exception(), false));
             }
             return in;
           }),
           py::kw_only(), py::arg("cell") = "cube", py::arg("beta") = py::none(),
           py::arg("spacing_cm") = py::none(), py::arg("cell_radius_cm") = py::none(),
           py::arg("amplitude_vpp") = py::none(), py::arg("full_scale_vpp") = py::none(),
           py::arg("gain") = py::none(), py::arg("drive") = py::none(), py::arg("dac") = "hold",
           py::arg("calibration") = py::none(), py::arg("criterion") = "peak",
           py::arg("eject_margin") = py::none(), py::arg("keep_threshold") = py::none(),
           py::arg("charge") = py::none(), py::arg("shift_hz") = py::none(),
           "cell: cube, closed-cylinder, closed-cylinder-2d, long-cylinder, plates or custom "
           "(custom needs beta). spacing_cm: electrode spacing in cm (5.08); cell_radius_cm in "
           "cm (half the spacing). amplitude_vpp: plate-to-plate amplitude at full scale in V, "
           "or full_scale_vpp (V) with gain and drive (\"push-pull\": K = V G, "
           "\"single-ended\": K = V G / 2). dac: \"hold\" or \"ideal\". calibration: (A, B). "
           "criterion: \"peak\" (the largest radius) or \"final\". eject_margin (1) and "
           "keep_threshold (0.1): shares of the cell radius. charge: z. shift_hz: a "
           "space-charge shift in Hz, at or above 0.");

  py::class_<EjectionMap>(m, "EjectionMap",
                          "Which m/z a waveform ejects and which it keeps in the instrument.")
      .def_property_readonly(
          "ranges",
          [](const EjectionMap& e) {
            py::list out;
            for (const synth::StatusRange& r : e.map.ranges) out.append(RangeDict(r));
            return out;
          },
          "The m/z the cell holds, in increasing m/z: status (\"ejected\", \"partly\", "
          "\"kept\"), low_mz, high_mz, low_khz, high_khz, image (played by the hold's image "
          "above the band).")
      .def_property_readonly(
          "kept",
          [](const EjectionMap& e) {
            py::list out;
            for (const synth::StatusRange& r : e.map.ranges)
              if (r.status == synth::IonStatus::kKept)
                out.append(py::make_tuple(r.lowMz, r.highMz));
            return out;
          },
          "The (low_mz, high_mz) ranges kept.")
      .def_property_readonly(
          "amplitude_window",
          [](const EjectionMap& e) -> py::object {
            if (!e.map.window.possible) return py::none();
            return py::make_tuple(e.map.window.lowestVpp, e.map.window.highestVpp);
          },
          "(lowest_vpp, highest_vpp): the amplitudes K (V) that eject every ion to be ejected "
          "and keep every ion to be kept; None when there is none (window_reason says why).")
      .def_property_readonly(
          "window_reason", [](const EjectionMap& e) { return e.map.window.reason; },
          "Why there is no amplitude window; empty when there is one.")
      .def_property_readonly(
          "ions",
          [](const EjectionMap& e) {
            py::list out;
            for (const synth::ListedIon& i : e.map.ions)
              out.append(py::dict(py::arg("mz") = i.mz, py::arg("trapped") = i.trapped,
                                  py::arg("frequency_hz") = i.frequencyHz,
                                  py::arg("final_radius_cm") = i.finalM * 100.0,
                                  py::arg("peak_radius_cm") = i.peakM * 100.0,
                                  py::arg("final_ev") = i.finalEv, py::arg("peak_ev") = i.peakEv,
                                  py::arg("status") = synth::IonStatusName(i.status)));
            return out;
          },
          "Each listed ion: mz, trapped, frequency_hz, final_radius_cm, peak_radius_cm, final_ev, "
          "peak_ev (kinetic energy, eV) and status.")
      .def_property_readonly(
          "met", [](const EjectionMap& e) { return e.map.keepMet && e.map.ejectMet; },
          "Whether the waveform keeps and ejects what keep_mz and eject_mz ask.")
      .def_property_readonly(
          "lines", [](const EjectionMap& e) { return synth::FormatEjectionLines(e.map, e.asked); },
          "The report's lines as swiftgen eject prints them after its file and generator.");

  py::class_<Waveform, std::shared_ptr<Waveform>>(
      m, "Waveform", "A waveform Process made from a Design (Design.synthesize).")
      .def_property_readonly(
          "codes",
          [](const py::object& self) -> py::object {
            const Waveform& w = self.cast<const Waveform&>();
            if (w.tektronix) return ViewOf(w.codesTek, self);
            return ViewOf(w.codesNI, self);
          },
          "The codes the .swf file holds, one per sample: numpy int16 (-32767 to 32767) for the "
          "National Instruments generator, uint16 (0 to 4095) for Tektronix. A read-only view "
          "without copy of the waveform's storage: the array keeps the waveform alive.")
      .def_property_readonly(
          "samples",
          [](const py::object& self) { return ViewOf(self.cast<const Waveform&>().samples, self); },
          "The 2N samples as Process made them, float64 normalized to a peak of 1 before a flat "
          "top. A read-only view without copy: the array keeps the waveform alive.")
      .def_property_readonly(
          "design_percent",
          [](const py::object& self) { return ViewOf(self.cast<const Waveform&>().design, self); },
          "The N bins of the designed magnitude spectrum in percent (0 to 100); read-only view.")
      .def_property_readonly(
          "bandwidth_khz", [](const Waveform& w) { return w.bandwidthKHz; }, "Bandwidth in kHz.")
      .def_property_readonly(
          "generator", [](const Waveform& w) { return w.tektronix ? "tek" : "ni"; },
          "\"ni\" or \"tek\".")
      .def_property_readonly(
          "command", [](const Waveform& w) { return CommandLine(w.command); },
          "The swiftgen design command that makes this waveform (without -o).")
      .def(
          "save",
          [](const Waveform& w, const std::string& path, bool designFile) {
            SaveWaveform(w, path, designFile);
          },
          py::arg("path"), py::arg("design_file") = true,
          "Writes the .swf file and, unless design_file is False, PATH.design beside it: the same "
          "bytes as the window's Save Swift and swiftgen design (the command is run again into "
          "path, which gives the same samples). Raises FileError when the file is not written; "
          "an existing file is replaced whole or not at all. Ctrl+C during the save raises "
          "KeyboardInterrupt once the file is written whole.")
      .def(
          "profile",
          [](const Waveform& w, const std::vector<std::pair<double, double>>& notchesKHz) {
            return ProfileOf(w.samples, {}, w.design, w.tektronix, w.bandwidthKHz, notchesKHz);
          },
          py::arg("notches_khz") = std::vector<std::pair<double, double>>{},
          "The excitation profile of the coded samples, as the window's Excitation Profile "
          "shows it: the band and notches from the design, or measured at notches_khz "
          "[(low_khz, high_khz), ...] when given.")
      .def(
          "ejection_map",
          [](const Waveform& w, const Instrument& instrument, const std::vector<double>& ionsMz,
             const MzRanges& keepMz, const MzRanges& ejectMz) {
            return EjectionMapOf(SourceOf(w.samples, {}, w.tektronix), w.bandwidthKHz, instrument,
                                 ionsMz, keepMz, ejectMz);
          },
          py::arg("instrument"), py::kw_only(), py::arg("ions_mz") = std::vector<double>{},
          py::arg("keep_mz") = MzRanges{}, py::arg("eject_mz") = MzRanges{},
          "The ejection map of the coded samples in the instrument, as swiftgen eject makes it "
          "from the saved file: listed ions_mz (m/z) and the (low_mz, high_mz) ranges to keep and "
          "to eject.");

  py::class_<Design>(
      m, "Design",
      "A design as Set/Reset starts it and the Spectrum menu's operations change it, applied "
      "in the order the methods are called when synthesize runs.")
      .def(
          py::init([](const std::string& generator, const py::object& points, double bandwidthKHz,
                      const std::string& mode, std::optional<std::pair<double, double>> calibration,
                      std::optional<double> trapVoltage, std::optional<double> cutoffMz) {
            IsTek(generator);
            if (mode != "freq" && mode != "mz")
              Raise({Failure::Kind::kRefused, "mode takes freq or mz, not \"" + mode + "\""});
            Design d;
            d.setUp = {generator,   PointsWord(points), Number(bandwidthKHz),
                       calibration, trapVoltage,        cutoffMz};
            d.startMode = d.mode = mode;
            return d;
          }),
          py::kw_only(), py::arg("generator") = "ni", py::arg("points"), py::arg("bandwidth_khz"),
          py::arg("mode") = "freq", py::arg("calibration") = py::none(),
          py::arg("trap_voltage_v") = py::none(), py::arg("cutoff_mz") = py::none(),
          "generator: \"ni\" (National Instruments) or \"tek\" (Tektronix). points: data "
          "points as Set/Reset's ring offers them (\"512K\", \"4M\" or the count). "
          "bandwidth_khz: one of the National Instruments bandwidths, or 12500 / g kHz for a "
          "whole g of 2 or more (Tektronix). mode: \"freq\" or \"mz\". calibration: the mass "
          "calibration's (A, B); trap_voltage_v in V; cutoff_mz in m/z. Values are checked "
          "as the dialogs check them when synthesize runs.")
      .def(
          "notch_khz",
          [](Design& d, double lowKHz, double highKHz, double amplitude) {
            return d.Notch("freq", "--notch-freq", lowKHz, highKHz, amplitude);
          },
          py::arg("low_khz"), py::arg("high_khz"), py::arg("amplitude") = 100.0,
          py::return_value_policy::reference_internal,
          "Sets the bins from low_khz to high_khz (kHz, within the bandwidth) to amplitude "
          "(percent, 0 to 100; 0 is a notch). In m/z mode the mode is switched to frequency "
          "first.")
      .def(
          "notch_mz",
          [](Design& d, double lowMz, double highMz, double amplitude) {
            return d.Notch("mz", "--notch-mz", lowMz, highMz, amplitude);
          },
          py::arg("low_mz"), py::arg("high_mz"), py::arg("amplitude") = 100.0,
          py::return_value_policy::reference_internal,
          "Sets the bins of m/z low_mz to high_mz (through the mass calibration) to amplitude "
          "(percent, 0 to 100). In frequency mode the mode is switched to m/z first.")
      .def(
          "smooth",
          [](Design& d, long long windowBins) {
            d.operations.push_back({"--smooth", Whole(windowBins)});
            return &d;
          },
          py::arg("window_bins"), py::return_value_policy::reference_internal,
          "Smooths the spectrum with a moving window of window_bins bins (odd, 3 to 1001).")
      .def(
          "swim_khz",
          [](Design& d, double lowKHz, double highKHz, double minAmplitude, double maxAmplitude,
             long long nodes, const std::string& shape) {
            return d.Swim("freq", lowKHz, highKHz, minAmplitude, maxAmplitude, nodes, shape);
          },
          py::arg("low_khz"), py::arg("high_khz"), py::arg("min_amplitude"),
          py::arg("max_amplitude"), py::arg("nodes"), py::arg("shape") = "sine",
          py::return_value_policy::reference_internal,
          (std::string("Make SWIM over low_khz to high_khz (kHz): the amplitude (percent) "
                       "modulated between min_amplitude and max_amplitude with nodes nodes; "
                       "shape: ") +
           kShapes + ".")
              .c_str())
      .def(
          "swim_mz",
          [](Design& d, double lowMz, double highMz, double minAmplitude, double maxAmplitude,
             long long nodes, const std::string& shape) {
            return d.Swim("mz", lowMz, highMz, minAmplitude, maxAmplitude, nodes, shape);
          },
          py::arg("low_mz"), py::arg("high_mz"), py::arg("min_amplitude"), py::arg("max_amplitude"),
          py::arg("nodes"), py::arg("shape") = "sine", py::return_value_policy::reference_internal,
          (std::string("Make SWIM over m/z low_mz to high_mz, in m/z mode (switched to first "
                       "when needed); otherwise as swim_khz. shape: ") +
           kShapes + ".")
              .c_str())
      .def(
          "hadamard",
          [](Design& d, long long row, double widthHz, const std::vector<double>& frequenciesKHz) {
            d.operations.push_back({"--hadamard", Whole(row) + ":" + Number(widthHz) + ":" +
                                                      Joined(frequenciesKHz, ',')});
            return &d;
          },
          py::arg("row"), py::arg("width_hz"), py::arg("frequencies_khz"),
          py::return_value_policy::reference_internal,
          "One row (1 to N-1) of the Hadamard encoding of frequencies_khz (kHz), each a window "
          "of width_hz (Hz).")
      .def_property_readonly(
          "command", [](const Design& d) { return CommandLine(d.Command("down", std::nullopt)); },
          "The swiftgen design command of the design so far (Process downwards, without -o).")
      .def(
          "synthesize",
          [](const Design& d, const std::string& direction, std::optional<double> flatTopPercent) {
            return Synthesize(d, direction, flatTopPercent);
          },
          py::kw_only(), py::arg("direction") = "down", py::arg("flat_top_percent") = py::none(),
          "Process: the waveform of the design, swept \"down\" or \"up\" in frequency, with a "
          "flat top of flat_top_percent percent (0 to 100) of the samples when given. Raises "
          "Refused with the program's message when a value or step is refused. The synthesis "
          "itself cannot be stopped: Ctrl+C raises KeyboardInterrupt when it has ended, and the "
          "waveform is dropped.");

  py::class_<SwfFile>(m, "SwfFile", "A .swf waveform file read back (read_swf).")
      .def_property_readonly(
          "codes",
          [](const py::object& self) -> py::object {
            const SwfFile& f = self.cast<const SwfFile&>();
            const std::vector<uint16_t>& c = f.contents.codes;
            if (f.tektronix) return ViewOf(c, self);
            // The same bytes seen as the signed codes the National Instruments generator plays.
            py::array_t<int16_t> a(static_cast<py::ssize_t>(c.size()),
                                   reinterpret_cast<const int16_t*>(c.data()), self);
            py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
            return a;
          },
          "The file's codes: int16 for National Instruments, uint16 for Tektronix; a read-only "
          "view that keeps the file object alive.")
      .def_property_readonly(
          "points", [](const SwfFile& f) { return f.contents.numPoints; },
          "Data points as the header says.")
      .def_property_readonly(
          "bandwidth_khz", [](const SwfFile& f) { return f.contents.bandwidthHz / 1000.0; },
          "Bandwidth in kHz as the header says.")
      .def_property_readonly(
          "generator", [](const SwfFile& f) { return f.tektronix ? "tek" : "ni"; },
          "\"ni\" or \"tek\", as read from the codes unless given to read_swf.")
      .def(
          "profile",
          [](const SwfFile& f, const std::vector<std::pair<double, double>>& notchesKHz) {
            return ProfileOf({}, f.contents.codes, {}, f.tektronix, f.contents.bandwidthHz / 1000.0,
                             notchesKHz);
          },
          py::arg("notches_khz") = std::vector<std::pair<double, double>>{},
          "The excitation profile as swiftgen info --profile measures it: notches found in the "
          "measured spectrum, or measured at notches_khz [(low_khz, high_khz), ...].")
      .def(
          "ejection_map",
          [](const SwfFile& f, const Instrument& instrument, const std::vector<double>& ionsMz,
             const MzRanges& keepMz, const MzRanges& ejectMz) {
            return EjectionMapOf(SourceOf({}, f.contents.codes, f.tektronix),
                                 f.contents.bandwidthHz / 1000.0, instrument, ionsMz, keepMz,
                                 ejectMz);
          },
          py::arg("instrument"), py::kw_only(), py::arg("ions_mz") = std::vector<double>{},
          py::arg("keep_mz") = MzRanges{}, py::arg("eject_mz") = MzRanges{},
          "The ejection map of the file's codes, as swiftgen eject makes it.");

  m.def(
      "read_swf",
      [](const std::string& path, const std::optional<std::string>& generator) {
        SwfFile f;
        f.path = path;
        synth::ReadResult read;
        {
          py::gil_scoped_release released;
          read = synth::ReadSwf(path);
        }
        if (!read.ok) Raise({Failure::Kind::kFile, path + ": " + read.errorText});
        f.contents = std::move(read.contents);
        if (generator) {
          f.tektronix = IsTek(*generator);
        } else {
          const cli::GeneratorGuess guess = cli::GuessGenerator(f.contents);
          f.tektronix = guess.generator == core::Generator::kTektronix;
        }
        return f;
      },
      py::arg("path"), py::arg("generator") = py::none(),
      "Reads a .swf file: its header and codes. generator: \"ni\" or \"tek\"; read from the "
      "codes when not given. Raises FileError with what is wrong with the file.");

  m.def(
      "batch_notch",
      [](const std::string& directory, double initMz, double finalMz, double stepMz, double widthMz,
         double ejectWidthMz, const std::string& generator, const std::optional<py::object>& points,
         std::optional<double> bandwidthKHz, const std::string& sweep,
         std::optional<long long> smoothBins, bool smooth,
         std::optional<std::pair<double, double>> calibration, std::optional<long long> stopAfter,
         bool designFiles, const py::object& progress) {
        std::vector<cli::Option> o{{"--dir", directory},
                                   {"--init", Number(initMz)},
                                   {"--final", Number(finalMz)},
                                   {"--step", Number(stepMz)},
                                   {"--width", Number(widthMz)},
                                   {"--eject", Number(ejectWidthMz)},
                                   {"--generator", generator},
                                   {"--sweep", sweep},
                                   {"--quiet", ""}};
        if (points) o.push_back({"--points", PointsWord(*points)});
        if (bandwidthKHz) o.push_back({"--bandwidth", Number(*bandwidthKHz)});
        if (!smooth) o.push_back({"--no-smooth", ""});
        if (smoothBins) o.push_back({"--smooth", Whole(*smoothBins)});
        if (calibration)
          o.push_back({"--calib", Number(calibration->first) + "," + Number(calibration->second)});
        if (stopAfter) o.push_back({"--stop-after", Whole(*stopAfter)});
        if (!designFiles) o.push_back({"--no-design", ""});
        const cli::Arguments a = Words("batch-notch", std::move(o));
        return RunCommand([&] { cli::RunBatchNotch(a); }, progress, true).written;
      },
      py::kw_only(), py::arg("directory"), py::arg("init_mz"), py::arg("final_mz"),
      py::arg("step_mz"), py::arg("width_mz"), py::arg("eject_width_mz"),
      py::arg("generator") = "ni", py::arg("points") = py::none(),
      py::arg("bandwidth_khz") = py::none(), py::arg("sweep") = "down",
      py::arg("smooth_bins") = py::none(), py::arg("smooth") = true,
      py::arg("calibration") = py::none(), py::arg("stop_after") = py::none(),
      py::arg("design_files") = true, py::arg("progress") = py::none(),
      "Batch Create SWIFT: a notched waveform per m/z from init_mz to final_mz in steps of "
      "step_mz (m/z), each with a notch width_mz wide and an ejection window eject_width_mz "
      "wide, written as \"Mass M Width W.swf\" into directory. sweep: \"down\" or \"up\"; "
      "smooth_bins: the smoothing window (bins), smooth=False for none; calibration: (A, B). "
      "stop_after: stop after that many files, as Cancel does. progress(done, total) is called "
      "as files are written. Returns the paths written.");

  m.def(
      "swim_set",
      [](const std::string& basePath, const std::string& generator, const py::object& points,
         double bandwidthKHz, std::optional<double> lowKHz, std::optional<double> highKHz,
         std::optional<double> lowMz, std::optional<double> highMz, double minAmplitude,
         double maxAmplitude, long long firstNodes, long long lastNodes, const std::string& shape,
         bool smooth, std::optional<std::pair<double, double>> calibration,
         std::optional<long long> stopAfter, bool designFiles, const py::object& progress) {
        const bool inKHz = lowKHz && highKHz && !lowMz && !highMz;
        const bool inMz = lowMz && highMz && !lowKHz && !highKHz;
        if (!inKHz && !inMz)
          Raise({Failure::Kind::kRefused,
                 "swim_set takes low_khz and high_khz, or low_mz and high_mz"});
        const SetUpWords setUp{generator,   PointsWord(points), Number(bandwidthKHz),
                               calibration, std::nullopt,       std::nullopt};
        std::vector<cli::Option> o = setUp.Options(inMz ? "mz" : "freq");
        const double low = inMz ? *lowMz : *lowKHz, high = inMz ? *highMz : *highKHz;
        o.insert(o.end(), {{"--range", Number(low) + ":" + Number(high)},
                           {"--min", Number(minAmplitude)},
                           {"--max", Number(maxAmplitude)},
                           {"--nodes", Whole(firstNodes) + ":" + Whole(lastNodes)},
                           {"--shape", shape},
                           {"-o", basePath},
                           {"--quiet", ""}});
        if (smooth) o.push_back({"--smooth", ""});
        if (stopAfter) o.push_back({"--stop-after", Whole(*stopAfter)});
        if (!designFiles) o.push_back({"--no-design", ""});
        const cli::Arguments a = Words("swim-set", std::move(o));
        return RunCommand([&] { cli::RunSwimSet(a); }, progress, true).written;
      },
      py::kw_only(), py::arg("base_path"), py::arg("generator") = "ni", py::arg("points"),
      py::arg("bandwidth_khz"), py::arg("low_khz") = py::none(), py::arg("high_khz") = py::none(),
      py::arg("low_mz") = py::none(), py::arg("high_mz") = py::none(), py::arg("min_amplitude"),
      py::arg("max_amplitude"), py::arg("first_nodes"), py::arg("last_nodes"),
      py::arg("shape") = "sine", py::arg("smooth") = false, py::arg("calibration") = py::none(),
      py::arg("stop_after") = py::none(), py::arg("design_files") = true,
      py::arg("progress") = py::none(),
      (std::string("A SWIM set: BASE_0001.swf ... one waveform per node count from first_nodes "
                   "to last_nodes over low_khz to high_khz (kHz, frequency mode) or low_mz to "
                   "high_mz (m/z, m/z mode), the amplitude (percent) between min_amplitude and "
                   "max_amplitude; shape: ") +
       kShapes + ". Returns the paths written.")
          .c_str());

  m.def(
      "hadamard_set",
      [](const std::string& basePath, const std::string& generator, const py::object& points,
         double bandwidthKHz, const std::vector<double>& frequenciesKHz,
         std::optional<double> widthHz, std::optional<std::pair<double, double>> calibration,
         std::optional<long long> stopAfter, bool designFiles, const py::object& progress) {
        const SetUpWords setUp{generator,   PointsWord(points), Number(bandwidthKHz),
                               calibration, std::nullopt,       std::nullopt};
        std::vector<cli::Option> o = setUp.Options("freq");
        o.erase(std::remove_if(o.begin(), o.end(),
                               [](const cli::Option& x) { return x.name == "--mode"; }),
                o.end());
        o.insert(o.end(),
                 {{"--freqs", Joined(frequenciesKHz, ',')}, {"-o", basePath}, {"--quiet", ""}});
        if (widthHz) o.push_back({"--width", Number(*widthHz)});
        if (stopAfter) o.push_back({"--stop-after", Whole(*stopAfter)});
        if (!designFiles) o.push_back({"--no-design", ""});
        const cli::Arguments a = Words("hadamard-set", std::move(o));
        return RunCommand([&] { cli::RunHadamardSet(a); }, progress, true).written;
      },
      py::kw_only(), py::arg("base_path"), py::arg("generator") = "ni", py::arg("points"),
      py::arg("bandwidth_khz"), py::arg("frequencies_khz"), py::arg("width_hz") = py::none(),
      py::arg("calibration") = py::none(), py::arg("stop_after") = py::none(),
      py::arg("design_files") = true, py::arg("progress") = py::none(),
      "A Hadamard set: BASE_0001.swf ... one waveform per row 1 to N-1 of the Hadamard "
      "encoding of frequencies_khz (kHz), each a window of width_hz (Hz). Returns the paths "
      "written.");

  py::class_<Verified>(m, "Verified", "What verify found; true when the bytes are the same.")
      .def_readonly("same", &Verified::same, "Whether the file is what its design command writes.")
      .def_readonly("reason", &Verified::reason,
                    "What differs (the first differing sample, or a design file that does not "
                    "describe the file); empty when the same.")
      .def("__bool__", [](const Verified& v) { return v.same; })
      .def("__repr__", [](const Verified& v) {
        return v.same ? std::string("Verified(same=True)")
                      : "Verified(same=False, reason=" +
                            py::repr(py::str(v.reason)).cast<std::string>() + ")";
      });

  m.def(
      "verify",
      [](const std::string& path) {
        cli::SetVerifyHost(SwiftgenBesideModule());
        const cli::Arguments a = Words("verify", {}, {path});
        Verified v;
        RunCommand(
            [&] {
              try {
                cli::RunVerify(a);
                v.same = true;
              } catch (const cli::OperationError& e) {
                v.reason = e.what();
              }
            },
            py::none(), true);
        return v;
      },
      py::arg("path"),
      "swiftgen verify: reads PATH.design, checks that the SHA-256 it records is the file's, runs "
      "its command into a temporary directory and compares the bytes written with the file (a "
      "series: with every member beside it). Returns a Verified, true when the bytes are the "
      "same; raises FileError when the design file is missing or malformed or the check could "
      "not be made. Prints the line swiftgen verify prints.");

  m.def(
      "convert",
      [](const std::string& datPath, const std::string& awg, std::optional<std::string> output,
         bool designFile) {
        std::string out = output.value_or("");
        if (out.empty()) {
          std::filesystem::path p(datPath);
          out = p.replace_extension(".swf").string();
        }
        std::vector<cli::Option> o{{"--awg", awg}, {"-o", out}};
        if (!designFile) o.push_back({"--no-design", ""});
        const cli::Arguments a = Words("convert", std::move(o), {datPath});
        RunCommand([&] { cli::RunConvert(a); }, py::none(), true);
        return out;
      },
      py::arg("dat_path"), py::kw_only(), py::arg("awg"), py::arg("output") = py::none(),
      py::arg("design_file") = true,
      "Converts a stored .dat acquisition into a .swf file for awg \"ni\" or \"tek\" (the "
      "samples scaled to a peak of 1, the bandwidth moved onto the generator's clock grid), "
      "written to output (default: dat_path with .swf). Returns the path written.");
}
