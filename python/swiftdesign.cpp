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
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "args.h"
#include "commands.h"
#include "history/design_log.h"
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
// The exception objects are made once in the module's initialiser and these globals keep their own
// references, so they stay valid even if a script deletes the names from the module. Refused is
// also a ValueError and FileError also an OSError, so a script may catch either family.
PyObject* gRefused = nullptr;
PyObject* gFileError = nullptr;
// Unlike the three above, this one is no failure: RunCommand hands it to Python's warning filters
// after the command has ended.
PyObject* gWarning = nullptr;

// What a command failed with, carried from the thread that ran it to the caller's.
struct Failure {
  // kRefused, kFile and kMemory each have their own Python exception in Raise; kNone and kOther
  // both end in the plain Error there.
  enum class Kind { kNone, kRefused, kFile, kMemory, kOther } kind = Kind::kNone;
  std::string message;
};

// Usage errors are values or steps the program does not take; an operation error is a refusal
// while designing and a file that could not be read or written otherwise.
Failure FailureOf(std::exception_ptr thrown, bool operationIsFile) {
  // Rethrowing is the way to sort a stored exception by type. The first handler that matches wins,
  // so a handler for a derived class has to stand above its base: bad_alloc comes before
  // std::exception, or running out of memory would be reported as a plain Error instead of
  // MemoryError.
  try {
    std::rethrow_exception(thrown);
  } catch (const cli::UsageError& e) {
    return {Failure::Kind::kRefused, e.what()};
  } catch (const cli::StatusError& e) {
    // A file failure whatever operationIsFile says.
    return {Failure::Kind::kFile, e.what()};
  } catch (const cli::OperationError& e) {
    // The same exception type means different things to different callers: Synthesize passes
    // false, so its operation errors reach the script as Refused, while SaveWaveform, the series
    // and convert pass true and give FileError.
    return {operationIsFile ? Failure::Kind::kFile : Failure::Kind::kRefused, e.what()};
  } catch (const tk::UnansweredPopup& e) {
    // No operator sits at a headless session, so a popup left unanswered becomes a refusal, with
    // the exception's own text after the lead-in.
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

// Must be called with the GIL held: it sets Python's error indicator and then throws
// error_already_set, whose constructor takes that pending error over. pybind11 hands it back to
// Python when it leaves the bound function, so the script sees the class picked here.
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

// The running command's files and steps, told on the thread that runs it, and its end.
struct CommandState {
  // Guards the vectors, the four counters and finished, which both threads touch while the command
  // runs. waitForCallback and the two step offsets need no lock, because RunCommand fills them in
  // before it starts the work's thread and nothing changes them later.
  std::mutex mutex;
  // One condition variable serves both directions: the work's thread announces counts, checkpoints
  // and its end, and the caller's thread announces that counts were given and checkpoints
  // answered. So notify_all is needed, and each wait tests its own condition.
  std::condition_variable changed;
  // Paths in the order told; a file whose writing failed is counted but not listed here.
  std::vector<std::string> written;
  std::vector<std::pair<int, int>> counts;  // (done, total) not yet given to the callback
  std::vector<std::string> warnings;        // what the program said of a result it made
  std::size_t told = 0, given = 0;          // file counts told, and counts given to the callback
  // Ticket numbers: a checkpoint takes the next asked and waits until answered reaches it.
  // RunCommand notes asked before it runs the callbacks and the signal check and stores that noted
  // value afterwards, so a checkpoint asked in between, say number 2 while 1 was noted, waits for
  // another round.
  std::size_t asked = 0, answered = 0;      // checkpoints asked by the work, and answered
  bool waitForCallback = false;             // a writer waits until its count has been given
  // Steps told before a command's files and after its synthesis: a save is the synthesis's steps
  // and then its file.
  int stepsBeforeFiles = 0, stepsAfterSynthesis = 0;
  // Atomic because RunCommand sets it without the mutex and DesignView reads it without the mutex
  // whenever the toolkit calls it. Once true it stays true for the rest of the command.
  std::atomic<bool> interrupted{false};
  // Set by the work's thread as its last step, after any exception has been stored.
  bool finished = false;

  // On the work's thread: waits until the caller's thread has given every count told so far to
  // the callback and then looked for Ctrl+C. Returns whether the work is to stop.
  bool Checkpoint() {
    std::unique_lock<std::mutex> lock(mutex);
    const std::size_t mine = ++asked;
    changed.notify_all();
    // An interrupt ends the wait as well as an answer does. RunCommand sets the flag before it
    // takes the mutex and notifies, so a thread already asleep here is woken after the flag can be
    // seen and does not wait for good.
    changed.wait(lock, [&] { return answered >= mine || interrupted; });
    return interrupted;
  }
};
// Points at the CommandState on RunCommand's stack, from before the work's thread starts until
// after it has been joined, and is null otherwise. OnFileCounted and OnWarning get no context
// argument, so this is how they find it; one pointer is enough because gCommandMutex lets one
// command run at a time.
CommandState* gState = nullptr;

// The work stopped at a checkpoint; the caller raises what stopped it.
struct Interrupted {};

// Called on the thread that does the work, with each file the command counts. The offset puts
// files that follow a synthesis on one scale with its steps: with three steps before them, file 1
// of 1 is told as 4 of 4.
void OnFileCounted(const std::string& path, bool ok, int done, int total) {
  CommandState* state = gState;
  if (state == nullptr) return;
  std::unique_lock<std::mutex> lock(state->mutex);
  if (ok) state->written.push_back(path);
  state->counts.emplace_back(done + state->stepsBeforeFiles, total + state->stepsBeforeFiles);
  const std::size_t mine = ++state->told;
  state->changed.notify_all();
  // With a callback the series goes on when it has returned, so what it does (an interrupt
  // among them) happens at that file.
  if (state->waitForCallback)
    state->changed.wait(lock, [&] { return state->given >= mine || state->interrupted; });
  // An interrupt stops a series before its next file, as the operator's Cancel does.
  if (state->interrupted) tk::CancelLongWork();
}

// Runs on the work's thread, which does not hold the GIL, so the text is only stored; RunCommand
// passes it to Python's warnings once the thread has been joined. Without a running command the
// warning is dropped.
void OnWarning(const std::string& warning) {
  if (CommandState* state = gState) {
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->warnings.push_back(warning);
  }
}

// The view of a session that designs: it tells the caller how far the synthesis is, and it
// turns an interrupt into a message of the program. The session ends its command at its next
// check after an operator action, as for any message a handler raises, so a design stops
// between two of its operations, where the program itself may stop it. The synthesis itself
// runs to its end (nothing in it reads a request to stop); the work then stops at its next
// checkpoint. Runs on the session's thread; the synthesis's count comes from its worker
// through the toolkit.
class DesignView : public tk::View {
 public:
  // The view registers itself for its whole lifetime, withdraws in the destructor and cannot be
  // copied, since the toolkit is given its bare address. Session and state are held by reference
  // and have to outlive it.
  DesignView(cli::Session& session, CommandState& state) : session_(session), state_(state) {
    tk::SetView(this);
  }
  ~DesignView() override { tk::SetView(nullptr); }
  DesignView(const DesignView&) = delete;
  DesignView& operator=(const DesignView&) = delete;

  // The end of a kernel off the session's thread is looked for at once and then ever less
  // often, up to each millisecond: a design runs several short ones, each of which the
  // default's polls every 2 ms would lengthen by up to 2 ms.
  void WaitUntil(const std::function<bool()>& finished) override {
    // The pauses run 1, 2, 4 and so on to 512 microseconds and then stay at 1000, since twice 512
    // is 1024 and is cut to the limit. The ten short pauses add up to about 1 ms, so the end of a
    // shorter kernel is noticed, give or take the scheduler, after no more than about its own
    // length again.
    for (auto pause = std::chrono::microseconds(1); !finished();
         pause = std::min(2 * pause, std::chrono::microseconds(1000)))
      std::this_thread::sleep_for(pause);
  }
  // These callbacks have nothing to show here. They are the places where a design that changes a
  // control, a panel, a graph or a menu notices an interrupt.
  void ControlChanged(int, int) override { StopIfAsked(); }
  void PanelShown(int, bool) override { StopIfAsked(); }
  void GraphPlotsChanged(int, int) override { StopIfAsked(); }
  void MenuItemChanged(int, int) override { StopIfAsked(); }
  void LongWorkChanged() override {
    const tk::LongWorkState work = tk::GetLongWork();
    // The long work titled Process is the synthesis whose steps the script is told; other long
    // work and a total of zero are passed over. Repeated states are dropped by comparing with
    // told_, which starts at (-1, -1) so that even a first state of 0 steps done is told once.
    if (work.active && work.request.title == "Process" && work.total > 0 &&
        std::make_pair(work.done, work.total) != told_) {
      told_ = {work.done, work.total};
      const std::lock_guard<std::mutex> lock(state_.mutex);
      // The total takes in what follows the synthesis: for a save, step 2 of 3 is told as 2 of 4,
      // because one file is still to come. The mutex is released at the end of this block, before
      // StopIfAsked may raise a message.
      state_.counts.emplace_back(work.done, work.total + state_.stepsAfterSynthesis);
      state_.changed.notify_all();
    }
    StopIfAsked();
  }

 private:
  void StopIfAsked() {
    // Raises the message at most once per view. The flag is set before the message is shown, so
    // that a callback the message itself might cause finds it set and does not show another.
    if (stopped_ || !state_.interrupted.load()) return;
    stopped_ = true;
    // The text is for the program, not for the script: RunCommand throws the stored Python
    // exception before it looks at what the command failed with.
    session_.popups().Message("Interrupted", "KeyboardInterrupt", tk::MessageKind::Error);
  }

  cli::Session& session_;
  CommandState& state_;
  std::pair<int, int> told_{-1, -1};
  bool stopped_ = false;
};

struct RunResult {
  std::vector<std::string> written;  // the files the command wrote, in the order written
};

// Runs `work` on a thread of its own with the interpreter released. Ctrl+C (or any signal
// handler that raises) is seen within a tenth of a second: a series is stopped before its next
// file, a design between two operations, any work at its next checkpoint; the work is waited for
// and the exception is raised; a file being written when it came is finished whole or removed by
// its writer. `progress(done, total)` is called on the caller's thread with each count the work
// tells (a series' files, a synthesis's steps); an exception it raises stops the work as an
// interrupt does.
RunResult RunCommand(const std::function<void()>& work, const py::object& progress,
                     bool operationIsFile, int stepsBeforeFiles = 0, int stepsAfterSynthesis = 0) {
  // A callback of a running command that starts another would wait for itself.
  thread_local bool running = false;
  // Locking a std::mutex twice on one thread could hang for good, so a nested call is refused
  // before it reaches the lock. The flag is per thread: a command started from another Python
  // thread is not refused but waits its turn below.
  if (running)
    Raise({Failure::Kind::kRefused,
           "a command was started from the callback of a running one: one runs at a time"});
  // The GIL is given up while waiting. The command that holds the mutex needs the GIL in its loop
  // to run callbacks and check signals; waiting here with the GIL held would stop both threads.
  // The lock is returned from the lambda and held until this function ends.
  const std::unique_lock<std::mutex> only = [] {
    py::gil_scoped_release released;
    return std::unique_lock<std::mutex>(gCommandMutex);
  }();
  // Clears the flag however the function is left, by an exception too; otherwise one failed
  // command would make this thread refuse all later ones.
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } const mark(running);
  // Lives on this stack while the other thread uses it, so the function must not be left between
  // the start of the thread and its join. That is also why a callback's exception is kept in
  // raised instead of being let through: destroying a std::thread that is still joinable ends the
  // process.
  CommandState state;
  // Without a callback a series has nothing to wait for and goes straight on to its next file.
  state.waitForCallback = !progress.is_none();
  state.stepsBeforeFiles = stepsBeforeFiles;
  state.stepsAfterSynthesis = stepsAfterSynthesis;
  // State, observer and warning sink have to be in place before the thread starts, because the
  // work may tell something at once; they are taken away again after the join.
  gState = &state;
  cli::SetFileCountObserver(&OnFileCounted);
  cli::SetWarningSink(&OnWarning);
  std::exception_ptr thrown;
  bool stopped = false;
  // An exception that left a thread's function would end the process, so whatever the work throws
  // is caught and carried over. Interrupted is kept apart from the rest, since it is a stop that
  // was asked for and no failure of the command.
  std::thread runner([&] {
    try {
      work();
    } catch (const Interrupted&) {
      stopped = true;
    } catch (...) {
      // current_exception keeps the exception object alive after the handler has ended, until
      // FailureOf rethrows it on the caller's thread.
      thrown = std::current_exception();
    }
    // finished is set under the mutex so that the caller cannot test it, find it false and fall
    // asleep just after the notification has passed.
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.finished = true;
    state.changed.notify_all();
  });
  std::optional<py::error_already_set> raised;
  // Each round collects what the work has told with the GIL released, then runs Python code with
  // the GIL held, then wakes whoever waits for that. The loop ends with the round that saw
  // finished, even when an exception was raised earlier, because the work has to be waited for.
  for (;;) {
    std::vector<std::pair<int, int>> counts;
    bool over = false;
    std::size_t asked = 0;
    {
      // The two are destroyed in reverse order: the mutex is unlocked before the GIL is asked for
      // again. Taking the GIL with the mutex still held would make the work's thread wait for
      // whichever Python thread has the interpreter.
      py::gil_scoped_release released;
      std::unique_lock<std::mutex> lock(state.mutex);
      // The time limit gives the signal check below a turn even when the work tells nothing for
      // long: a silent command is looked at about ten times a second. A wake-up by timeout simply
      // runs a round with no counts.
      state.changed.wait_for(lock, std::chrono::milliseconds(100), [&] {
        return state.finished || !state.counts.empty() || state.asked > state.answered;
      });
      // The swap takes the whole batch and leaves an empty vector, which makes that part of the
      // wait's condition false again. finished and asked are read under the same lock, so counts
      // told before the work ended are in this batch and still reach the callback in the last
      // round.
      counts.swap(state.counts);
      over = state.finished;
      asked = state.asked;
    }
    // After the first exception no further callback is made and no signal is looked for; the
    // rounds go on only to release waiting threads until the work has ended.
    if (!raised) {
      // After the callbacks, so that what they do (a signal they send among it) counts here.
      try {
        if (!progress.is_none())
          for (const auto& [done, total] : counts) progress(done, total);
        // While this loop runs no Python bytecode, a Python signal handler gets its turn through
        // this call, and only on the main thread; elsewhere the call returns 0. A non-zero result
        // means that a handler raised, and error_already_set takes over the pending exception.
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      } catch (py::error_already_set& e) {
        // Kept until after the join; the flag set next tells the work to stop at the next place
        // where it looks.
        raised.emplace(std::move(e));
        state.interrupted = true;
      }
    }
    {
      // The writers waiting for these counts, and the checkpoints asked before them, go on.
      const std::lock_guard<std::mutex> lock(state.mutex);
      // Counts are marked as given even when an earlier exception kept them from the callback, so
      // a writer waiting in OnFileCounted is let go rather than left asleep.
      state.given += counts.size();
      // This is the value noted at the start of the round and not state.asked, which may have
      // grown while the callbacks ran.
      state.answered = std::max(state.answered, asked);
      state.changed.notify_all();
    }
    if (over) break;
  }
  // The join orders all the thread's writes before the reads below, so written, warnings, thrown
  // and stopped are used without the mutex from here on.
  runner.join();
  // Taken away while gCommandMutex is still held, so this command cannot remove the observers the
  // next one has set.
  cli::SetFileCountObserver(nullptr);
  cli::SetWarningSink(nullptr);
  gState = nullptr;
  // What the script raised comes first: a command stopped by an interrupt may end with an error of
  // its own, and that error would hide the KeyboardInterrupt.
  if (raised) throw std::move(*raised);
  // Checkpoint asks for a stop only when interrupted is set, and that happens only beside raised,
  // so the line above has thrown by then. This keeps a stop from being taken for a success should
  // that ever change.
  if (stopped) Raise({Failure::Kind::kOther, "the work stopped without a reason"});
  // What the program said of a result it made (an empty spectrum's all-zero waveform, a file
  // written in place) is a warning; a filter that makes warnings errors raises it.
  for (const std::string& warning : state.warnings)
    if (PyErr_WarnEx(gWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
  // The failure comes after the warnings, so what the program said before it failed is not lost.
  // If a filter turns a warning into an exception, that exception is raised in place of the
  // failure.
  if (thrown) Raise(FailureOf(thrown, operationIsFile));
  return {std::move(state.written)};
}

// ---------------------------------------------------------------- words

// The shortest text that reads back as the same double, as the design file writes numbers.
std::string Number(double v) { return core::ExactNumber(v); }

std::string Whole(long long v) { return std::to_string(v); }

// No separator stands before the first value or after the last: three values give two separators,
// and an empty list gives an empty text.
std::string Joined(const std::vector<double>& values, char separator) {
  std::string text;
  for (double v : values) text += (text.empty() ? "" : std::string(1, separator)) + Number(v);
  return text;
}

// Data points as Set/Reset's ring takes them: "512K", "4M" or a count.
std::string PointsWord(const py::object& points) {
  // A label is passed on as it stands; nothing beyond the type is checked here.
  if (py::isinstance<py::str>(points)) return points.cast<std::string>();
  // Python's bool is a kind of int, so True would arrive as 1. An integer too large for long long
  // makes the cast throw.
  if (py::isinstance<py::int_>(points)) return std::to_string(points.cast<long long>());
  throw py::type_error("points takes a ring label such as \"512K\" or a sample count");
}

// The order of the options is kept, which matters for a design: its operations are applied in the
// order they stand. An option that is a mere switch carries an empty value.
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
  // Serves as check and as answer in one: the Design constructor calls it just for the refusal.
  // The comparison is exact, so "NI" in capitals is refused.
  if (generator != "ni" && generator != "tek")
    Raise({Failure::Kind::kRefused, "generator takes ni or tek, not \"" + generator + "\""});
  return generator == "tek";
}

// The set-up a design, a SWIM set and a Hadamard set start from.
struct SetUpWords {
  // points and bandwidth are words already, made by PointsWord and Number, so a design and the two
  // kinds of set write them alike.
  std::string generator, points, bandwidth;
  std::optional<std::pair<double, double>> calibration;
  std::optional<double> trapVoltage, cutoffMz;

  std::vector<cli::Option> Options(const std::string& mode) const {
    std::vector<cli::Option> o{{"--generator", generator},
                               {"--points", points},
                               {"--bandwidth", bandwidth},
                               {"--mode", mode}};
    // What was not given is left out of the words instead of being filled in here, so the choice
    // of a default stays with the command.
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
  // Naming an owner makes the array a view; without one pybind11 would copy the data. The array
  // keeps the vector's bare address, so the vector must not be resized or moved from afterwards.
  // owner has to be the Python object that holds the storage, or the reference would keep the
  // wrong thing alive.
  py::array_t<T> a(static_cast<py::ssize_t>(storage.size()), storage.data(), owner);
  // The storage is shared, so the array is made read-only: a script that changed samples in place
  // would change what profile, ejection_map and the comparison in save read.
  py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return a;
}

// The same for the workspace's own array type, which is no std::vector and so is not covered by
// the template.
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
  // Only the vector of the waveform's own generator is filled and the other stays empty; tektronix
  // says which one to use.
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

// Works for both sources: a Waveform passes its samples and its design but no codes, a file passes
// its codes alone. An empty span stands for what the source does not have.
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
    // The interpreter is free for other Python threads during the measurement, which touches no
    // Python object. The block ends before the check below, because Raise needs the GIL again.
    py::gil_scoped_release released;
    out.p = synth::ProfileOfCodes(request);
  }
  if (!out.p.ok()) Raise({Failure::Kind::kRefused, out.p.error});
  return out;
}

// ---------------------------------------------------------------- the design

const char* const kShapes = "sine, abs-sine, square, sine-square, inverse, or 1 to 5";

// A path as the command reads it, made absolute now: the design is made again by save, perhaps
// after the script has changed its working directory.
std::string AbsolutePath(const std::string& path) {
  // The overload with an error code reports a failure without throwing. An empty path, or one that
  // cannot be made absolute, goes on unchanged, so the complaint comes from the code that later
  // tries the file. The file need not exist at this point.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return path.empty() || ec ? path : absolute.string();
}

// Collects words and runs nothing: the operations append options in the order of the calls, and
// Command turns them into one swiftgen design command. Values are judged when that command runs;
// the methods themselves check little more than which arguments go together. The operations return
// this, so calls can be chained.
struct Design {
  SetUpWords setUp;
  std::string startMode = "freq";
  std::string mode = "freq";
  // Holds the mode switches too, so the list replays the whole design when it is started in
  // startMode.
  std::vector<cli::Option> operations;
  // The peak list the Hadamard rows of --hadamard-row read and the window width they take: the
  // command takes one of each (--pks, --width).
  std::optional<std::string> peakList;
  // Empty when the script gave no width; Command then writes no --width. It is set together with
  // peakList, by a row read from a peak list.
  std::optional<double> peakListWidthHz;

  // A kHz operation in m/z mode, or an m/z one in frequency mode, switches the mode first, as
  // the operator does with Set/Reset.
  void InMode(const std::string& wanted) {
    // The first notch_mz on a design in frequency mode appends --switch-mode mz and then its own
    // option; a second one appends its option only.
    if (mode == wanted) return;
    operations.push_back({"--switch-mode", wanted});
    mode = wanted;
  }

  // "LO:HI" of a notch or SWIM typed into its dialog, or "cursors" for the graph cursors.
  static std::string Ends(const std::string& method, const std::string& unit,
                          std::optional<double> low, std::optional<double> high, bool cursors) {
    // Typed ends and cursors exclude each other: with cursors even one typed end is an error, and
    // without them both ends are needed, so low alone fails as well.
    if (cursors ? (low || high) : (!low || !high))
      throw py::type_error(method + "() takes low_" + unit + " and high_" + unit +
                           ", or cursors=True");
    return cursors ? "cursors" : Number(*low) + ":" + Number(*high);
  }

  // --notch-freq (kHz, frequency mode) or --notch-mz (m/z, m/z mode): ENDS:AMP.
  Design* Notch(const std::string& inMode, const char* option, const std::string& method,
                std::optional<double> low, std::optional<double> high, double amplitude,
                bool cursors) {
    // The ends are checked before anything is appended, so a call that fails leaves the design as
    // it was, without a stray mode switch. With cursors=True and an amplitude of 50 the value
    // reads "cursors:50".
    const std::string ends = Ends(method, inMode == "mz" ? "mz" : "khz", low, high, cursors);
    InMode(inMode);
    operations.push_back({option, ends + ":" + Number(amplitude)});
    return this;
  }

  // --swim ENDS:MIN:MAX:NODES:SHAPE, in kHz (frequency mode) or m/z (m/z mode).
  Design* Swim(const std::string& inMode, const std::string& method, std::optional<double> low,
               std::optional<double> high, std::optional<double> minAmplitude,
               std::optional<double> maxAmplitude, std::optional<long long> nodes,
               const std::string& shape, bool cursors) {
    const std::string ends = Ends(method, inMode == "mz" ? "mz" : "khz", low, high, cursors);
    // Needed in each call, yet optional in the signature: they stand after low and high, which
    // have defaults so that cursors=True can do without them, and a required positional argument
    // cannot follow one with a default. Hence the check by hand, made before the mode is touched.
    if (!minAmplitude || !maxAmplitude || !nodes)
      throw py::type_error(method + "() needs min_amplitude, max_amplitude and nodes");
    InMode(inMode);
    // Six fields for typed ends and five with cursors, since the word "cursors" stands for both
    // ends. The shape is passed on unchecked.
    operations.push_back({"--swim", ends + ":" + Number(*minAmplitude) + ":" +
                                        Number(*maxAmplitude) + ":" + Whole(*nodes) + ":" + shape});
    return this;
  }

  // --cursors X1:X2 on the graph of the mode's axis.
  Design* Cursors(const std::string& inMode, double x1, double x2) {
    InMode(inMode);
    operations.push_back({"--cursors", Number(x1) + ":" + Number(x2)});
    return this;
  }

  // The notch list dialog is offered in frequency mode; its lines are in kHz in either mode.
  Design* NotchList(const std::vector<std::tuple<double, double, double>>& lines) {
    // An empty list would give an option with an empty value, which names no notch.
    if (lines.empty())
      Raise({Failure::Kind::kRefused,
             "notch_list takes one line (low_khz, high_khz, amplitude) or more"});
    std::string value;
    for (const auto& [low, high, amplitude] : lines) {
      if (!value.empty()) value += ',';
      // Colons stand within a line and commas between lines: (1, 2, 0) and (3, 4, 50) become
      // 1:2:0,3:4:50. The order of the lines is kept, because they are applied one after the
      // other.
      value += Number(low) + ":" + Number(high) + ":" + Number(amplitude);
    }
    InMode("freq");
    operations.push_back({"--notch-list", value});
    return this;
  }

  Design* NotchFile(const std::string& path) {
    InMode("freq");
    // Only the path is recorded and the file is not opened here. Synthesize checks that it can be
    // read before the command starts.
    operations.push_back({"--notch-file", AbsolutePath(path)});
    return this;
  }

  Design* Calibrate(double a, double b, std::optional<double> trapVoltage,
                    std::optional<double> cutoffMz) {
    // Both present or both absent pass. One alone would leave three numbers in the option, which
    // is written here with either two or four.
    if (trapVoltage.has_value() != cutoffMz.has_value())
      Raise({Failure::Kind::kRefused,
             "calibrate takes trap_voltage_v and cutoff_mz together, or neither"});
    std::string value = Number(a) + "," + Number(b);
    if (trapVoltage) value += "," + Number(*trapVoltage) + "," + Number(*cutoffMz);
    // Does not go through InMode, so a calibration typed during the design leaves the mode as it
    // is.
    operations.push_back({"--calibrate", value});
    return this;
  }

  Design* SwitchMode(const std::string& wanted) {
    if (wanted != "freq" && wanted != "mz")
      Raise({Failure::Kind::kRefused, "switch_mode takes freq or mz, not \"" + wanted + "\""});
    // Appended even when the design is in that mode already, unlike InMode, which skips such a
    // switch. mode has to follow, or the next notch or cursor call would judge by the old one.
    operations.push_back({"--switch-mode", wanted});
    mode = wanted;
    return this;
  }

  // --hadamard ROW:WIDTH:F1,... empties the list and fills it; --hadamard-row ROW adds the peak
  // list's frequencies to the list, as Read Freq List does.
  Design* Hadamard(long long row, std::optional<double> widthHz,
                   const std::optional<std::vector<double>>& frequenciesKHz,
                   const std::optional<std::string>& pks) {
    // True when both or neither are given; exactly one source of frequencies is accepted.
    if (frequenciesKHz.has_value() == pks.has_value())
      throw py::type_error("hadamard() takes frequencies_khz or pks");
    if (frequenciesKHz) {
      if (!widthHz) throw py::type_error("hadamard() with frequencies_khz needs width_hz");
      // Width and frequencies travel inside the option, so rows given this way may differ in both,
      // and the peak list fields stay untouched.
      operations.push_back(
          {"--hadamard", Whole(row) + ":" + Number(*widthHz) + ":" + Joined(*frequenciesKHz, ',')});
      return this;
    }
    const std::string path = AbsolutePath(*pks);
    // Two optional widths are equal when both are empty or both hold the same number: a first row
    // with width_hz 50 and a second without one is refused, since one --width serves all rows.
    // Paths are compared as absolute text, so two spellings of one file count as two files.
    if (peakList && (*peakList != path || peakListWidthHz != widthHz))
      Raise({Failure::Kind::kRefused,
             "the Hadamard rows of a design read one peak list with one width_hz (the command's "
             "--pks and --width): " +
                 *peakList + " was given before"});
    peakList = path;
    peakListWidthHz = widthHz;
    operations.push_back({"--hadamard-row", Whole(row)});
    return this;
  }

  // Builds the words afresh at each call and changes nothing, so the command property and
  // Synthesize can both use it. The set-up comes first with startMode, then the operations in call
  // order. The peak list, its width, the direction and the flat top follow at most once each,
  // however many rows were asked for.
  cli::Arguments Command(const std::string& direction, std::optional<double> flatTop) const {
    std::vector<cli::Option> o = setUp.Options(startMode);
    o.insert(o.end(), operations.begin(), operations.end());
    if (peakList) o.push_back({"--pks", *peakList});
    if (peakListWidthHz) o.push_back({"--width", Number(*peakListWidthHz)});
    o.push_back({"--direction", direction});
    if (flatTop) o.push_back({"--flat-top", Number(*flatTop)});
    return Words("design", std::move(o));
  }
};

// Designs of fewer points take milliseconds, and the design view makes them slower: with a view
// the toolkit runs each kernel on a thread of its own, and on a loaded machine each hand-over
// may wait for a core. They are watched only for a progress callback; Ctrl+C stops them at the
// checkpoint after their synthesis.
constexpr std::size_t kWatchedPoints = std::size_t{1} << 20;

// The design's set-up, operations and Process in a session of its own, which the design view
// watches; the work stops at the checkpoint after it when asked to.
void DesignInSession(cli::Session& s, const cli::Arguments& a, bool watched) {
  {
    // The optional lets the view exist only when the design is watched. The inner block ends its
    // life, and with it its place in the toolkit, before the thread waits at the checkpoint.
    std::optional<DesignView> view;
    if (watched) view.emplace(s, *gState);
    cli::SynthesizeDesign(s, a);
  }
  // Waits until the caller's thread has dealt with the counts told so far and looked for signals,
  // so an interrupt during the last step still stops the work here. The throw skips what would
  // come next: Synthesize takes no arrays and SaveWaveform writes no file. gState is set, because
  // this runs inside RunCommand's work.
  if (gState->Checkpoint()) throw Interrupted{};
}

bool Watched(const cli::Arguments& a, const py::object& progress) {
  // A progress callback has the design watched at any size, because the synthesis's counts reach
  // it through DesignView. Otherwise the limit of 1,048,576 points decides.
  return !progress.is_none() ||
         cli::GuessedPoints(a.Get("--points").value_or("")) >= kWatchedPoints;
}

std::shared_ptr<Waveform> Synthesize(const Design& d, const std::string& direction,
                                     std::optional<double> flatTop, const py::object& progress) {
  auto w = std::make_shared<Waveform>();
  // Kept with the result, because save makes the waveform again from these words.
  w->command = d.Command(direction, flatTop);
  w->tektronix = IsTek(d.setUp.generator);
  // A notch file or peak list that cannot be read is a file error, in the command's words.
  for (const cli::Option& o : w->command.options)
    if (o.name == "--notch-file" || o.name == "--pks")
      if (const core::Outcome readable = core::CheckReadable(o.value); !readable)
        Raise({Failure::Kind::kFile, o.name + ": " + o.value + ": " + readable.why()});
  // The lambda runs on the work's thread and fills w by reference. RunCommand joins that thread
  // before it returns or throws, so the waveform is either complete afterwards or dropped with the
  // exception.
  RunCommand(
      [&] {
        cli::CheckDesignWords(w->command);
        cli::Session s(false);
        DesignInSession(s, w->command, Watched(w->command, progress));
        // The results must be taken here, inside the work: the workspace is shared by the whole
        // process, and another command may use it as soon as this one ends. Moving the arrays
        // saves a copy of 2N doubles and of the N bins.
        w->bandwidthKHz = gWorkspace.bandwidthKHz;
        w->samples = std::move(gWorkspace.waveform);
        w->design = std::move(gWorkspace.spectrum);
      },
      progress, false);
  {
    // This part needs neither the workspace nor the command lock: it works on w alone, which no
    // script has seen yet. The codes are made now, so the codes property can give a view without
    // further work.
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

// The design is made again and saved as swiftgen design -o saves it, once it has given this
// waveform's very samples: a notch file or peak list changed since would give another.
void SaveWaveform(const Waveform& w, const std::string& path, bool designFile,
                  const py::object& progress) {
  // A copy, since the waveform's own command must stay free of --no-design: the command property
  // shows it, and a later save may want the design file.
  cli::Arguments a = w.command;
  if (!designFile) a.options.push_back({"--no-design", ""});
  // The two offsets put both parts on one scale: with three synthesis steps and one file the
  // callback sees a total of 4 throughout, the steps up to 3 and then the file as 4. An operation
  // error counts as a file failure here, so the refusal to write below reaches the script as
  // FileError.
  RunCommand(
      [&] {
        cli::CheckDesignWords(a);
        cli::Session s(false);
        DesignInSession(s, a, Watched(a, progress));
        const core::BigArray& made = gWorkspace.waveform;
        // The sizes are compared first, which keeps memcmp inside both arrays. Comparing bytes is
        // stricter than comparing values: even 0.0 against -0.0 counts as a difference.
        if (made.size() != w.samples.size() ||
            std::memcmp(made.data(), w.samples.data(), made.size() * sizeof(double)) != 0)
          throw cli::OperationError(
              path +
              " was not written: the design made again gives another waveform than this one (a "
              "notch file or peak list it reads has changed since it was synthesized)");
        // Uses the session that has just made the design, so it has to stay inside the work, while
        // s is alive.
        cli::SaveWaveform(s, path);
      },
      progress, true, synth::kSynthesisSteps, 1);
}

// Gives separate words and not one quoted line, so a path with blanks stays one word. An option
// with an empty value, such as --no-design, gives its name alone; positional arguments come last.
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
  // Kept beside the values made from them: the Python constructor derives in from these words, so
  // the two describe the same cell.
  cli::Arguments words;
  synth::Instrument in;
};

// asked is remembered for the lines property, which hands it to the formatter beside the map.
struct EjectionMap {
  synth::EjectionMap map;
  bool asked = false;  // keep or eject ranges were given
};

using MzRanges = std::vector<std::pair<double, double>>;

// A waveform's samples, coded as they are read, or a file's codes.
synth::SampleSource SourceOf(std::span<const double> samples, std::span<const uint16_t> codes,
                             bool tektronix) {
  // The source looks into the caller's storage, which has to stay alive while it is used. Of the
  // two spans one is empty: a Waveform gives its samples, a file its codes.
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
  // Either end may come first: (600, 500) becomes 500 to 600. Equal ends stay as they are.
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
    // Only C++ values are used in this block, so other Python threads can run meanwhile; the
    // refusal below needs the GIL back.
    py::gil_scoped_release released;
    out.map = synth::EjectionMapOf(request);
  }
  if (!out.map.ok()) Raise({Failure::Kind::kRefused, out.map.error});
  // The map keeps the source for exact points; the caller's arrays do not outlive this call.
  out.map.source = {};
  return out;
}

// Copies the values into a plain dict, so what a script does with the result leaves the map
// unchanged.
py::dict RangeDict(const synth::StatusRange& r) {
  return py::dict(py::arg("status") = synth::IonStatusName(r.status), py::arg("low_mz") = r.lowMz,
                  py::arg("high_mz") = r.highMz, py::arg("low_khz") = r.lowKHz,
                  py::arg("high_khz") = r.highKHz, py::arg("image") = r.image);
}

// The swiftgen verify runs: the one installed with the module (PREFIX/bin beside
// PREFIX/lib/python3/dist-packages), else the build tree's.
std::string SwiftgenBesideModule() {
  namespace fs = std::filesystem;
  // The module has been imported by the time this runs, so the import only looks it up, and
  // __file__ tells where it was loaded from. It needs the GIL, so it has to be called outside
  // RunCommand's work.
  const fs::path module = py::module_::import("swiftdesign").attr("__file__").cast<std::string>();
  // Three steps up from the module's directory: from PREFIX/lib/python3/dist-packages to python3,
  // to lib and to PREFIX, where bin/swiftgen is looked for.
  const fs::path installed = module.parent_path() / ".." / ".." / ".." / "bin" / "swiftgen";
  std::error_code ec;
  // With an error code a missing file just gives false and no exception. weakly_canonical takes
  // the parent steps out of the path.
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

// Runs once at import. The exceptions are made first, because Raise needs the globals. The classes
// are registered before the functions and methods that take or return them, so that the signatures
// pybind11 puts into the help text show Python names instead of C++ ones.
PYBIND11_MODULE(swiftdesign, m) {
  m.doc() =
      "SWIFT excitation waveforms for FT-ICR mass spectrometry: the designs, series and\n"
      "conversions of the Swift Waveform Generator, writing byte for byte the files its window\n"
      "and swiftgen write, and giving the waveform's arrays without a file.\n\n"
      "Frequencies are in kHz (widths of Hadamard windows in Hz), masses in m/z, amplitudes in\n"
      "percent of full scale (0 to 100). Failures raise Refused (a value or step the program\n"
      "does not take) or FileError (a file not read or written), with the program's message.\n"
      "Long work releases the interpreter and stops at Ctrl+C (KeyboardInterrupt): a series\n"
      "before its next file, a design of 1M points or more (or given progress) after the\n"
      "operation under way, a synthesis at its end; no partly written file is left.\n"
      "progress=callback(done, total) tells how far it is.";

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
  // A UserWarning and not an Error, so under Python's default filters it is printed and the call
  // still returns its result.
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
            // Without an owner pybind11 copies the data, so this array can be written to and does
            // not depend on the Profile, unlike the views ViewOf makes. Each access makes a new
            // copy, so a loop over bins should keep the array in a variable.
            return py::array_t<double>(static_cast<py::ssize_t>(p.p.levelDb.size()),
                                       p.p.levelDb.data());
          },
          "Level of each of the N bins in dB relative to the excited band (numpy float64, a "
          "copy).")
      .def_property_readonly(
          "frequency_khz",
          [](const Profile& p) {
            // Computed at each access and not stored. mutable_unchecked leaves out the bounds
            // checks; the loop keeps within bounds because it runs over the same count of bins the
            // array was sized with.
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
             // The three with a text default are passed in any case, the others only when given,
             // so a value left out is left to InstrumentOf. Nothing is checked at this point.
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
             // Starts with the words and an empty instrument; the values are filled in from the
             // words below.
             Instrument in{Words("eject", std::move(o)), {}};
             try {
               // Called on the caller's own thread and not through RunCommand, so it does not wait
               // for a running command. Its exceptions therefore have to be translated here, in
               // the same way RunCommand does it; an operation error becomes Refused.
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
            // Ranges that are partly ejected are left out here; they are found in ranges, with
            // their status.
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
            // None instead of a pair, so a script cannot take leftover numbers for amplitudes. The
            // two kinds of result are the reason for the return type py::object.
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
            // The map holds radii in metres and the dict gives centimetres, hence the factor 100:
            // 0.0254 becomes 2.54.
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

  // Held by shared_ptr, the type Synthesize returns, so the arrays are not copied on the way to
  // Python.
  py::class_<Waveform, std::shared_ptr<Waveform>>(
      m, "Waveform", "A waveform Process made from a Design (Design.synthesize).")
      .def_property_readonly(
          "codes",
          [](const py::object& self) -> py::object {
            // The lambda takes the Python object and not a Waveform, because ViewOf needs it as
            // the owner of the view. The two branches give arrays of different element types, so
            // the return type is py::object.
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
          [](const Waveform& w, const std::string& path, bool designFile,
             const py::object& progress) { SaveWaveform(w, path, designFile, progress); },
          py::arg("path"), py::arg("design_file") = true, py::kw_only(),
          py::arg("progress") = py::none(),
          "Writes the .swf file and, unless design_file is False, PATH.design beside it: the same "
          "bytes as the window's Save Swift and swiftgen design (the design is made again, and "
          "written only when it gives this waveform's very samples: FileError when a notch "
          "file or peak list has changed it). Raises FileError when the file is not written; "
          "an existing file is replaced whole or not at all. progress(done, total) is called "
          "with the synthesis's steps and then the file written (total 4). Ctrl+C, or an "
          "exception raised by progress, before the file is begun raises KeyboardInterrupt (or "
          "that exception) and writes nothing, no temporary file either; once the file is "
          "begun it is finished whole with its design file, then the exception is raised.")
      .def(
          "profile",
          [](const Waveform& w, const std::vector<std::pair<double, double>>& notchesKHz) {
            // Passes samples without codes, and the design's bins with them; a file read back has
            // no such bins to give.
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
            // The result is dropped: the call is there to refuse a wrong generator when the Design
            // is made instead of at synthesize.
            IsTek(generator);
            if (mode != "freq" && mode != "mz")
              Raise({Failure::Kind::kRefused, "mode takes freq or mz, not \"" + mode + "\""});
            Design d;
            // PointsWord raises TypeError here for anything but a text or an integer. Whether the
            // points and the bandwidth are accepted shows only when the command runs.
            d.setUp = {generator,   PointsWord(points), Number(bandwidthKHz),
                       calibration, trapVoltage,        cutoffMz};
            // Both start alike; from here on mode follows the operations, while startMode stays
            // for the --mode option.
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
          [](Design& d, std::optional<double> lowKHz, std::optional<double> highKHz,
             double amplitude, bool cursors) {
            // Notch returns the Design it was called on, and pybind11 finds the Python object
            // already registered for that address. So the script gets the same object back and can
            // chain calls; no second Design is made.
            return d.Notch("freq", "--notch-freq", "notch_khz", lowKHz, highKHz, amplitude,
                           cursors);
          },
          py::arg("low_khz") = py::none(), py::arg("high_khz") = py::none(),
          py::arg("amplitude") = 100.0, py::kw_only(), py::arg("cursors") = false,
          py::return_value_policy::reference_internal,
          "Make Notch - frequency: sets the bins from low_khz to high_khz (kHz, 0 to the "
          "bandwidth) to amplitude (percent, 0 to 100; 0 is a notch). cursors=True takes the "
          "graph cursors where they stand instead of low_khz and high_khz (\"Use Cursor "
          "Positions\"; see cursors_khz). In m/z mode the mode is switched to frequency first.")
      .def(
          "notch_mz",
          [](Design& d, std::optional<double> lowMz, std::optional<double> highMz, double amplitude,
             bool cursors) {
            return d.Notch("mz", "--notch-mz", "notch_mz", lowMz, highMz, amplitude, cursors);
          },
          py::arg("low_mz") = py::none(), py::arg("high_mz") = py::none(),
          py::arg("amplitude") = 100.0, py::kw_only(), py::arg("cursors") = false,
          py::return_value_policy::reference_internal,
          "Make Notch m/z: sets the bins of m/z low_mz to high_mz (through the mass calibration) "
          "to amplitude (percent, 0 to 100). cursors=True takes the graph cursors (m/z) where "
          "they stand instead (see cursors_mz). In frequency mode the mode is switched to m/z "
          "first.")
      .def(
          "notch_list",
          [](Design& d, const std::vector<std::tuple<double, double, double>>& lines) {
            return d.NotchList(lines);
          },
          py::arg("lines"), py::return_value_policy::reference_internal,
          "Insert Notches - frequency with a notch list of these lines: each (low_khz, high_khz, "
          "amplitude) is applied in order as a line of a notch list file is, as if typed into "
          "Make Notch - frequency (kHz 0 to the bandwidth, either end first; amplitude in "
          "percent, 0 to 100). The dialog is offered in frequency mode: in m/z mode the mode "
          "is switched to frequency first.")
      .def(
          "notch_file", [](Design& d, const std::string& path) { return d.NotchFile(path); },
          py::arg("path"), py::return_value_policy::reference_internal,
          "Insert Notches - frequency from the notch list file at path (text, one notch per "
          "line: low kHz, a word, high kHz, a word, amplitude in percent, as \"1 - 100 - 0\"; "
          "lines that do not read so are skipped). The path is taken as absolute now and the "
          "file is read when synthesize runs (and again by save, which refuses to write when "
          "the file has changed the waveform meanwhile). In m/z mode the mode is switched to "
          "frequency first.")
      .def(
          "cursors_khz",
          [](Design& d, double x1KHz, double x2KHz) { return d.Cursors("freq", x1KHz, x2KHz); },
          py::arg("x1_khz"), py::arg("x2_khz"), py::return_value_policy::reference_internal,
          "Places the graph's two cursors at x1_khz and x2_khz (kHz), as a drag on the graph "
          "in frequency mode places them, for the operations that take cursors=True. In m/z "
          "mode the mode is switched to frequency first.")
      .def(
          "cursors_mz",
          [](Design& d, double x1Mz, double x2Mz) { return d.Cursors("mz", x1Mz, x2Mz); },
          py::arg("x1_mz"), py::arg("x2_mz"), py::return_value_policy::reference_internal,
          "Places the graph's two cursors at m/z x1_mz and x2_mz, as a drag on the graph in m/z "
          "mode places them, for the operations that take cursors=True. In frequency mode the "
          "mode is switched to m/z first.")
      .def(
          "smooth",
          [](Design& d, long long windowBins) {
            // Written without InMode, so it is applied in whatever mode the design has reached.
            // The window is not checked here but when the command runs.
            d.operations.push_back({"--smooth", Whole(windowBins)});
            return &d;
          },
          py::arg("window_bins"), py::return_value_policy::reference_internal,
          "Smooths the spectrum with a moving window of window_bins bins (odd, 3 to 1001).")
      .def(
          "swim_khz",
          [](Design& d, std::optional<double> lowKHz, std::optional<double> highKHz,
             std::optional<double> minAmplitude, std::optional<double> maxAmplitude,
             std::optional<long long> nodes, const std::string& shape, bool cursors) {
            return d.Swim("freq", "swim_khz", lowKHz, highKHz, minAmplitude, maxAmplitude, nodes,
                          shape, cursors);
          },
          py::arg("low_khz") = py::none(), py::arg("high_khz") = py::none(),
          py::arg("min_amplitude") = py::none(), py::arg("max_amplitude") = py::none(),
          py::arg("nodes") = py::none(), py::arg("shape") = "sine", py::kw_only(),
          py::arg("cursors") = false, py::return_value_policy::reference_internal,
          (std::string("Make SWIM over low_khz to high_khz (kHz, 0 to the bandwidth), or over "
                       "the graph cursors with cursors=True: the amplitude (percent, 0 to 100) "
                       "modulated between min_amplitude and max_amplitude with nodes nodes (0 to "
                       "1024); shape: ") +
           kShapes + ". In m/z mode the mode is switched to frequency first.")
              .c_str())
      .def(
          "swim_mz",
          [](Design& d, std::optional<double> lowMz, std::optional<double> highMz,
             std::optional<double> minAmplitude, std::optional<double> maxAmplitude,
             std::optional<long long> nodes, const std::string& shape, bool cursors) {
            return d.Swim("mz", "swim_mz", lowMz, highMz, minAmplitude, maxAmplitude, nodes, shape,
                          cursors);
          },
          py::arg("low_mz") = py::none(), py::arg("high_mz") = py::none(),
          py::arg("min_amplitude") = py::none(), py::arg("max_amplitude") = py::none(),
          py::arg("nodes") = py::none(), py::arg("shape") = "sine", py::kw_only(),
          py::arg("cursors") = false, py::return_value_policy::reference_internal,
          (std::string("Make SWIM over m/z low_mz to high_mz, or over the graph cursors (m/z) "
                       "with cursors=True, in m/z mode (switched to first when needed); "
                       "otherwise as swim_khz. shape: ") +
           kShapes + ".")
              .c_str())
      .def(
          "hadamard",
          [](Design& d, long long row, std::optional<double> widthHz,
             const std::optional<std::vector<double>>& frequenciesKHz,
             const std::optional<std::string>& pks) {
            return d.Hadamard(row, widthHz, frequenciesKHz, pks);
          },
          py::arg("row"), py::arg("width_hz") = py::none(), py::arg("frequencies_khz") = py::none(),
          py::kw_only(), py::arg("pks") = py::none(), py::return_value_policy::reference_internal,
          "Make Hadamard, one row (0 to N-1 for a list of n frequencies, N the power of two "
          "above n) of the Hadamard encoding: a window of width_hz (Hz, 0 to 10000) around "
          "each list frequency that the row switches on. With frequencies_khz (kHz) the list "
          "is emptied and holds exactly these, and width_hz is needed. With pks, the path of "
          "a .pks peak list, its peak frequencies (Hz in the file) are added to the list in "
          "kHz, as Read from file adds them, and width_hz is the dialog's when not given; "
          "every row of a design read from a peak list reads the same file with the same "
          "width_hz.")
      .def(
          "calibrate",
          [](Design& d, double a, double b, std::optional<double> trapVoltage,
             std::optional<double> cutoffMz) { return d.Calibrate(a, b, trapVoltage, cutoffMz); },
          py::arg("a"), py::arg("b"), py::arg("trap_voltage_v") = py::none(),
          py::arg("cutoff_mz") = py::none(), py::return_value_policy::reference_internal,
          "Types the mass calibration's coefficients into the calibration dialog during the "
          "design, where the next operations read them: a in m/z·Hz and b in m/z·Hz², for "
          "m/z = a / f + b / f² (f in Hz). With trap_voltage_v (V) and cutoff_mz (the high mass "
          "cutoff, m/z, -1 or above) as well the dialog is confirmed with OK, which Mass "
          "Calibration offers only before the first notch (Refused after it).")
      .def(
          "switch_mode", [](Design& d, const std::string& mode) { return d.SwitchMode(mode); },
          py::arg("mode"), py::return_value_policy::reference_internal,
          "The Set/Reset panel's mode switch during the design: \"freq\" (the graph and the "
          "dialogs in kHz) or \"mz\" (in m/z, through the mass calibration). The notch and "
          "cursor methods switch by themselves when they need another mode.")
      .def_property_readonly(
          "mode", [](const Design& d) { return d.mode; },
          "The mode the design is in after the operations so far: \"freq\" or \"mz\".")
      .def_property_readonly(
          "command", [](const Design& d) { return CommandLine(d.Command("down", std::nullopt)); },
          "The swiftgen design command of the design so far (Process downwards, without -o).")
      .def(
          "synthesize",
          [](const Design& d, const std::string& direction, std::optional<double> flatTopPercent,
             const py::object& progress) {
            return Synthesize(d, direction, flatTopPercent, progress);
          },
          py::kw_only(), py::arg("direction") = "down", py::arg("flat_top_percent") = py::none(),
          py::arg("progress") = py::none(),
          "Process: the waveform of the design, swept \"down\" or \"up\" in frequency, with a "
          "flat top of flat_top_percent percent (1 to 100) of full scale when given. Raises "
          "Refused with the program's message when a value or step is refused. "
          "progress(done, total) is called with the synthesis's steps as they pass (total 3; "
          "a step that passes quickly may not be told, the last always is). Ctrl+C, or an "
          "exception raised by progress, raises KeyboardInterrupt (or that exception) and "
          "drops the waveform: during the operations of a design of 1M data points or more, "
          "or of one given progress, it stops the design after the operation under way; the "
          "synthesis itself, and a smaller design, run to their end first.");

  py::class_<SwfFile>(m, "SwfFile", "A .swf waveform file read back (read_swf).")
      .def_property_readonly(
          "codes",
          [](const py::object& self) -> py::object {
            const SwfFile& f = self.cast<const SwfFile&>();
            // Stored unsigned for both generators. For National Instruments the same memory is
            // looked at as int16, without conversion: a stored 65535 shows as -1. C++ allows this
            // access because the two types differ only in sign.
            const std::vector<uint16_t>& c = f.contents.codes;
            if (f.tektronix) return ViewOf(c, self);
            // The same bytes seen as the signed codes the National Instruments generator plays.
            py::array_t<int16_t> a(static_cast<py::ssize_t>(c.size()),
                                   reinterpret_cast<const int16_t*>(c.data()), self);
            // Done by hand, as this array is made without ViewOf; its storage is shared with the
            // file object just the same.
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
            // The reverse of Waveform's call: codes without samples, and an empty design. The
            // header's bandwidth is in Hz, so 10000000 becomes 10000 kHz.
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
        // Reads outside RunCommand, so a running command does not hold it up. The lambda limits
        // the time without the GIL to the reading itself; the error below is raised with the GIL
        // back.
        core::Result<synth::SwfContents> read = [&] {
          py::gil_scoped_release released;
          return synth::ReadSwf(path);
        }();
        if (!read) Raise({Failure::Kind::kFile, path + ": " + read.why()});
        f.contents = std::move(read).value();
        if (generator) {
          // The caller's word is taken without a look at the codes. A wrong word is refused only
          // after the file has been read, so an unreadable file is reported first.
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
        // Values are only turned into words here; the command that runs on them judges them.
        std::vector<cli::Option> o{{"--dir", directory},
                                   {"--init", Number(initMz)},
                                   {"--final", Number(finalMz)},
                                   {"--step", Number(stepMz)},
                                   {"--width", Number(widthMz)},
                                   {"--eject", Number(ejectWidthMz)},
                                   {"--generator", generator},
                                   {"--sweep", sweep},
                                   {"--quiet", ""}};
        // Points and bandwidth may be left out here, and the choice is then the command's; Design
        // and the other two sets require both.
        if (points) o.push_back({"--points", PointsWord(*points)});
        if (bandwidthKHz) o.push_back({"--bandwidth", Number(*bandwidthKHz)});
        // smooth and smooth_bins are passed on independently: smooth=False together with a window
        // gives both options and leaves the outcome to the command.
        if (!smooth) o.push_back({"--no-smooth", ""});
        if (smoothBins) o.push_back({"--smooth", Whole(*smoothBins)});
        if (calibration)
          o.push_back({"--calib", Number(calibration->first) + "," + Number(calibration->second)});
        if (stopAfter) o.push_back({"--stop-after", Whole(*stopAfter)});
        if (!designFiles) o.push_back({"--no-design", ""});
        const cli::Arguments a = Words("batch-notch", std::move(o));
        // The words can be captured by reference because RunCommand joins its thread before it
        // returns. When the command fails, the exception takes the place of the list, so files
        // written before the failure are not reported to the script.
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
         std::optional<double> lowMz, std::optional<double> highMz,
         std::optional<std::pair<double, double>> cursorsKHz,
         std::optional<std::pair<double, double>> cursorsMz, double minAmplitude,
         double maxAmplitude, long long firstNodes, long long lastNodes, const std::string& shape,
         bool smooth, std::optional<std::pair<double, double>> calibration,
         std::optional<double> trapVoltage, std::optional<double> cutoffMz,
         std::optional<long long> stopAfter, bool designFiles, const py::object& progress) {
        // The range typed in kHz or m/z, or the graph cursors placed in the one or the other.
        const bool typedKHz = lowKHz && highKHz, typedMz = lowMz && highMz;
        // Counts the complete ways of giving the range: low_khz and high_khz together with
        // cursors_khz make 2 and are refused, and so is nothing at all, which makes 0.
        const int ways =
            (typedKHz ? 1 : 0) + (typedMz ? 1 : 0) + (cursorsKHz ? 1 : 0) + (cursorsMz ? 1 : 0);
        // A lone end is not seen by the count: cursors_mz with only low_khz beside it still gives
        // 1. The two further comparisons refuse such half pairs, which would otherwise be ignored
        // in silence.
        if (ways != 1 || lowKHz.has_value() != highKHz.has_value() ||
            lowMz.has_value() != highMz.has_value())
          Raise({Failure::Kind::kRefused,
                 "swim_set takes low_khz and high_khz, low_mz and high_mz, cursors_khz or "
                 "cursors_mz"});
        const bool inMz = typedMz || cursorsMz;
        const SetUpWords setUp{generator,   PointsWord(points), Number(bandwidthKHz),
                               calibration, trapVoltage,        cutoffMz};
        // The axis of the range decides the mode the set starts in, so the numbers are read in the
        // unit they were given in.
        std::vector<cli::Option> o = setUp.Options(inMz ? "mz" : "freq");
        // Cursors take two options: one places them, the other says that the range is to be read
        // from them.
        if (const auto cursors = cursorsKHz ? cursorsKHz : cursorsMz) {
          o.push_back({"--cursors", Number(cursors->first) + ":" + Number(cursors->second)});
          o.push_back({"--range", "cursors"});
        } else {
          // Exactly one way was given and it was not the cursors, so the pair inMz picks is
          // complete and both optionals hold a value.
          const double low = inMz ? *lowMz : *lowKHz, high = inMz ? *highMz : *highKHz;
          o.push_back({"--range", Number(low) + ":" + Number(high)});
        }
        // The two node counts share one option: 1 and 8 become 1:8. The base path goes on as given
        // and is not made absolute, since the command runs before this call returns.
        o.insert(o.end(), {{"--min", Number(minAmplitude)},
                           {"--max", Number(maxAmplitude)},
                           {"--nodes", Whole(firstNodes) + ":" + Whole(lastNodes)},
                           {"--shape", shape},
                           {"-o", basePath},
                           {"--quiet", ""}});
        // A switch without a value here, while batch_notch passes the window width under the same
        // option name.
        if (smooth) o.push_back({"--smooth", ""});
        if (stopAfter) o.push_back({"--stop-after", Whole(*stopAfter)});
        if (!designFiles) o.push_back({"--no-design", ""});
        const cli::Arguments a = Words("swim-set", std::move(o));
        return RunCommand([&] { cli::RunSwimSet(a); }, progress, true).written;
      },
      py::kw_only(), py::arg("base_path"), py::arg("generator") = "ni", py::arg("points"),
      py::arg("bandwidth_khz"), py::arg("low_khz") = py::none(), py::arg("high_khz") = py::none(),
      py::arg("low_mz") = py::none(), py::arg("high_mz") = py::none(),
      py::arg("cursors_khz") = py::none(), py::arg("cursors_mz") = py::none(),
      py::arg("min_amplitude"), py::arg("max_amplitude"), py::arg("first_nodes"),
      py::arg("last_nodes"), py::arg("shape") = "sine", py::arg("smooth") = false,
      py::arg("calibration") = py::none(), py::arg("trap_voltage_v") = py::none(),
      py::arg("cutoff_mz") = py::none(), py::arg("stop_after") = py::none(),
      py::arg("design_files") = true, py::arg("progress") = py::none(),
      (std::string(
           "A SWIM set: BASE_0001.swf ... one waveform per node count from first_nodes "
           "to last_nodes (0 to 1024) over low_khz to high_khz (kHz, frequency mode) or "
           "low_mz to high_mz (m/z, m/z mode), or over the graph cursors placed at "
           "cursors_khz=(x1_khz, x2_khz) or cursors_mz=(x1_mz, x2_mz), the amplitude "
           "(percent, 0 to 100) between min_amplitude and max_amplitude; calibration (A, B), "
           "trap_voltage_v (V) and cutoff_mz (m/z) as for Design; shape: ") +
       kShapes + ". Returns the paths written.")
          .c_str());

  m.def(
      "hadamard_set",
      [](const std::string& basePath, const std::string& generator, const py::object& points,
         double bandwidthKHz, const std::optional<std::vector<double>>& frequenciesKHz,
         const std::optional<std::string>& pks, std::optional<double> widthHz,
         std::optional<std::pair<double, double>> calibration, std::optional<long long> stopAfter,
         bool designFiles, const py::object& progress) {
        // True for both and for neither, so exactly one source of frequencies is accepted. The
        // same slip in Design.hadamard raises TypeError instead of Refused.
        if (frequenciesKHz.has_value() == pks.has_value())
          Raise({Failure::Kind::kRefused, "hadamard_set takes frequencies_khz or pks"});
        // This set has no parameters for the trap voltage and the cutoff, so they stay empty and
        // give no words.
        const SetUpWords setUp{generator,   PointsWord(points), Number(bandwidthKHz),
                               calibration, std::nullopt,       std::nullopt};
        std::vector<cli::Option> o = setUp.Options("freq");
        // Options puts in --mode for its other callers, and it is taken out again for
        // hadamard-set. The order of the remaining options is kept.
        o.erase(std::remove_if(o.begin(), o.end(),
                               [](const cli::Option& x) { return x.name == "--mode"; }),
                o.end());
        if (frequenciesKHz)
          o.push_back({"--freqs", Joined(*frequenciesKHz, ',')});
        else
          o.push_back({"--pks", AbsolutePath(*pks)});
        o.insert(o.end(), {{"-o", basePath}, {"--quiet", ""}});
        // Without a width the choice is the command's, for either source of frequencies;
        // Design.hadamard insists on a width when the frequencies are given directly.
        if (widthHz) o.push_back({"--width", Number(*widthHz)});
        if (stopAfter) o.push_back({"--stop-after", Whole(*stopAfter)});
        if (!designFiles) o.push_back({"--no-design", ""});
        const cli::Arguments a = Words("hadamard-set", std::move(o));
        return RunCommand([&] { cli::RunHadamardSet(a); }, progress, true).written;
      },
      py::kw_only(), py::arg("base_path"), py::arg("generator") = "ni", py::arg("points"),
      py::arg("bandwidth_khz"), py::arg("frequencies_khz") = py::none(),
      py::arg("pks") = py::none(), py::arg("width_hz") = py::none(),
      py::arg("calibration") = py::none(), py::arg("stop_after") = py::none(),
      py::arg("design_files") = true, py::arg("progress") = py::none(),
      "A Hadamard set: BASE_0001.swf ... one waveform per row 1 to N-1 of the Hadamard "
      "encoding of frequencies_khz (kHz) or of the peak frequencies of the .pks peak list at "
      "pks (Hz in the file), each a window of width_hz (Hz, 0 to 10000). Returns the paths "
      "written.");

  py::class_<Verified>(m, "Verified", "What verify found; true when the bytes are the same.")
      .def_readonly("same", &Verified::same, "Whether the file is what its design command writes.")
      .def_readonly("reason", &Verified::reason,
                    "What differs (the first differing sample, or a design file that does not "
                    "describe the file); empty when the same.")
      .def("__bool__", [](const Verified& v) { return v.same; })
      .def("__repr__", [](const Verified& v) {
        // Python's own repr puts quotes round the reason and escapes line breaks, so the text
        // stays on one line.
        return v.same ? std::string("Verified(same=True)")
                      : "Verified(same=False, reason=" +
                            py::repr(py::str(v.reason)).cast<std::string>() + ")";
      });

  m.def(
      "verify",
      [](const std::string& path) {
        // Looked up here, with the GIL held, since it asks Python for the module's file, while the
        // work runs on a thread without the GIL. When no swiftgen is found, FileError is raised
        // before the check starts.
        cli::SetVerifyHost(SwiftgenBesideModule());
        const cli::Arguments a = Words("verify", {}, {path});
        Verified v;
        // v is filled on the work's thread and read only after RunCommand has joined it. No
        // progress is passed, so the check runs without callbacks, but signals are still looked
        // for.
        RunCommand(
            [&] {
              // An operation error is taken as the answer no and not as a failure: it is caught
              // before RunCommand sees it, and its text becomes the reason. Other exceptions, such
              // as a StatusError, pass through and are raised in the script.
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
        // No output and an empty text both ask for the default name.
        std::string out = output.value_or("");
        if (out.empty()) {
          std::filesystem::path p(datPath);
          // Swaps the last extension, so a/run.dat gives a/run.swf and run.1.dat gives run.1.swf;
          // a name without an extension gets one added.
          out = p.replace_extension(".swf").string();
        }
        std::vector<cli::Option> o{{"--awg", awg}, {"-o", out}};
        if (!designFile) o.push_back({"--no-design", ""});
        const cli::Arguments a = Words("convert", std::move(o), {datPath});
        // Run for the command lock, the signal checks and the translation of errors; the list of
        // files written is not used.
        RunCommand([&] { cli::RunConvert(a); }, py::none(), true);
        // The name as given or derived above, not one the command reports. A failed conversion has
        // raised before this line.
        return out;
      },
      py::arg("dat_path"), py::kw_only(), py::arg("awg"), py::arg("output") = py::none(),
      py::arg("design_file") = true,
      "Converts a stored .dat acquisition into a .swf file for awg \"ni\" or \"tek\" (the "
      "samples scaled to a peak of 1, the bandwidth moved onto the generator's clock grid), "
      "written to output (default: dat_path with .swf). Returns the path written.");
}
