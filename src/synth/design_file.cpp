#include "synth/design_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "core/files.h"
#include "core/sha256.h"
#include "design/setup.h"
#include "ui/history_view.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace synth {

namespace {

using core::DesignOperation;
using core::ExactNumber;
using core::OperationKind;

std::string Pair(double a, double b) { return ExactNumber(a) + ":" + ExactNumber(b); }

// ":AMP", the amplitude that ends a notch's value.
std::string AmplitudeField(double amplitude) {
  std::string field = ":";
  field += ExactNumber(amplitude);
  return field;
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The emitted command as the command line drives the dialogs: the calibration dialog's A and B
// follow the log, so an operation that read other coefficients than the dialog holds is preceded
// by the values it read.
class CommandWriter {
 public:
  explicit CommandWriter(const core::SetUpRecord& setUp)
      : coeffA_(setUp.coeffA), coeffB_(setUp.coeffB) {}

  std::vector<std::string> words;

  void Calibration(const DesignOperation& op) {
    if (op.coeffA == coeffA_ && op.coeffB == coeffB_) return;
    Add({"--calibrate", ExactNumber(op.coeffA) + "," + ExactNumber(op.coeffB)});
    coeffA_ = op.coeffA;
    coeffB_ = op.coeffB;
  }

  void Operation(const DesignOperation& op) {
    switch (op.kind) {
      case OperationKind::kNotchFreq:
        Calibration(op);
        if (op.mzMode) KeptOpen("notch-freq");
        Ends(op, "--notch-freq", AmplitudeField(op.amplitude));
        break;
      case OperationKind::kNotchMz:
        Calibration(op);
        if (!op.mzMode) KeptOpen("notch-mz");
        Ends(op, "--notch-mz", AmplitudeField(op.amplitude));
        break;
      case OperationKind::kNotchList:
        NotchList(op);
        break;
      case OperationKind::kSmooth:
        Add({"--smooth", std::to_string(op.window)});
        break;
      case OperationKind::kSwim:
        Swim(op);
        break;
      case OperationKind::kHadamard:
        Hadamard(op);
        break;
      case OperationKind::kModeSwitch:
        Add({"--switch-mode", op.mzMode ? "mz" : "freq"});
        break;
      case OperationKind::kCalibration:
        Add({"--calibrate", ExactNumber(op.coeffA) + "," + ExactNumber(op.coeffB) + "," +
                                ExactNumber(op.trapVoltage) + "," + ExactNumber(op.cutoff)});
        coeffA_ = op.coeffA;
        coeffB_ = op.coeffB;
        break;
      case OperationKind::kProcess:
        break;  // the synthesis options close the command
      case OperationKind::kSetReplaced:
        if (op.swimSet)
          Swim(op);
        else
          Hadamard(op);
        if (op.smooth) Add({"--smooth", "3"});
        break;
    }
  }

 private:
  void Add(std::initializer_list<std::string> more) { words.insert(words.end(), more); }

  // A notch dialog used in the mode whose menu does not offer it: the operator opened it before
  // and left it open across the Set/Reset or the switch of mode.
  void KeptOpen(const char* dialog) { Add({"--open-dialog", dialog}); }

  // Ends typed into the fields, or the graph cursors placed first and then used.
  void Ends(const DesignOperation& op, const char* option, const std::string& rest) {
    if (op.fromCursors) {
      Add({"--cursors", Pair(op.end1, op.end2), option, "cursors" + rest});
    } else {
      Add({option, Pair(op.end1, op.end2) + rest});
    }
  }

  void Swim(const DesignOperation& op) {
    Calibration(op);
    std::string rest;
    for (const std::string& field : {ExactNumber(op.minAmp), ExactNumber(op.maxAmp),
                                     std::to_string(op.nodes), std::to_string(op.shape)}) {
      rest += ':';
      rest += field;
    }
    Ends(op, "--swim", rest);
  }

  void Hadamard(const DesignOperation& op) {
    std::string list;
    for (float f : op.frequencies) {
      if (!list.empty()) list += ',';
      list += ExactNumber(f);
    }
    Add({"--hadamard", std::to_string(op.row) + ":" + ExactNumber(op.widthHz) + ":" + list});
  }

  // The applied lines as one word; a list too long for one word of a command is loaded again
  // from its file, which the design file names by path and SHA-256.
  void NotchList(const DesignOperation& op) {
    if (op.mzMode) KeptOpen("notch-file");
    std::string lines;
    for (const core::NotchLine& l : op.lines) {
      if (!lines.empty()) lines += ',';
      lines += Pair(l.lowKHz, l.highKHz) + AmplitudeField(l.amplitude);
    }
    if (lines.size() <= kLongestListWord) {
      Add({"--notch-list", lines});
      return;
    }
    // The file must still be there: a list given on a command line was loaded from a temporary
    // file that is gone.
    if (op.file.empty() || op.fileSha256.empty() || !core::WhyNotReadable(op.file).empty()) {
      if (failure.empty())
        failure = "a notch list of " + std::to_string(op.lines.size()) +
                  " lines is too long for a command word, and its file cannot be read";
      return;
    }
    std::error_code ec;
    const std::string path = std::filesystem::absolute(op.file, ec).lexically_normal().string();
    Add({"--notch-file", path});
    files.push_back({path, op.fileSha256});
  }

  // The system takes an argument of 128 KiB at most, its terminating NUL included.
  static constexpr std::size_t kLongestListWord = 128 * 1024 - 1;
  double coeffA_, coeffB_;

 public:
  std::vector<RecordedFile> files;  // the notch list files the words load
  std::string failure;              // why the words cannot write the design, "" when they can
};

// A file name as a command's value: one that starts with '-' would be taken for an option.
std::string ValueWord(const std::string& name) {
  return name.rfind('-', 0) == 0 ? "./" + name : name;
}

// The words with every output named so that the command line takes it as a value.
std::vector<std::string> RunnableWords(std::vector<std::string> words) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == "-o" || words[i] == "--dir") words[i + 1] = ValueWord(words[i + 1]);
  return words;
}

}  // namespace

std::string TekBandwidthText(double bandwidthKHz) {
  // A divider's values reach down towards the next one's; the middle of that stretch is the
  // value farthest from both ends, and the bandwidth itself the one an operator reads.
  const double divider = std::round(12500.0 / bandwidthKHz);
  const double middle = 12500.0 / (divider + 0.5);
  for (int decimals = 0; decimals <= 15; ++decimals) {
    for (double candidate : {bandwidthKHz, middle}) {
      char text[40];
      std::snprintf(text, sizeof text, "%.*f", decimals, candidate);
      if (QuantizedTekBandwidthKHz(std::strtod(text, nullptr)) == bandwidthKHz) return text;
    }
  }
  // Off the clock grid (never quantized): the field will move it, and verify will say so.
  return ExactNumber(bandwidthKHz);
}

std::vector<std::string> SetUpWords(const core::SetUpRecord& s, bool withMode) {
  const bool tek = s.generator == core::Generator::kTektronix;
  std::vector<std::string> words = {
      "--generator", core::GeneratorWord(s.generator),
      "--points",    std::to_string(s.samples),
      "--bandwidth", tek ? TekBandwidthText(s.bandwidthKHz) : ExactNumber(s.bandwidthKHz)};
  if (s.mzMode && withMode) words.insert(words.end(), {"--mode", "mz"});
  words.insert(words.end(),
               {"--calib", ExactNumber(s.coeffA) + "," + ExactNumber(s.coeffB), "--trap-voltage",
                ExactNumber(s.trapVoltage), "--cutoff", ExactNumber(s.cutoff)});
  return words;
}

std::vector<std::string> DesignCommandWords(const core::DesignLog& log, const std::string& out,
                                            std::string* why, std::vector<RecordedFile>* files) {
  auto none = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return std::vector<std::string>{};
  };
  if (!log.active) return none(log.endedBy.empty() ? "no design since start" : log.endedBy);
  // A switch of mode or a calibration is an operation only while the design commands are
  // offered, so nothing follows the synthesis that made the waveform.
  const std::size_t end = log.current;
  if (end == 0 || log.operations[end - 1].kind != OperationKind::kProcess)
    return none("the design in force was not processed");
  // A set's last member replaced everything designed before it; what set the mode and the
  // calibration before it still counts.
  std::size_t from = 0;
  for (std::size_t i = 0; i < end; ++i)
    if (log.operations[i].kind == OperationKind::kSetReplaced) from = i;
  CommandWriter writer(log.setUp);
  writer.words = {"swiftgen", "design"};
  const std::vector<std::string> setUp = SetUpWords(log.setUp);
  writer.words.insert(writer.words.end(), setUp.begin(), setUp.end());
  for (std::size_t i = 0; i < end; ++i) {
    const DesignOperation& op = log.operations[i];
    const bool stateOnly =
        op.kind == OperationKind::kModeSwitch || op.kind == OperationKind::kCalibration;
    if (i >= from || stateOnly) writer.Operation(op);
  }
  const DesignOperation& process = log.operations[end - 1];
  std::vector<std::string>& w = writer.words;
  w.insert(w.end(), {"--direction", process.direction == 1 ? "up" : "down"});
  if (process.flatTop) w.insert(w.end(), {"--flat-top", ExactNumber(process.percent)});
  if (process.displayOut) w.push_back("--display-output");
  w.insert(w.end(), {"-o", ValueWord(out)});
  if (!writer.failure.empty()) return none(writer.failure);
  if (files != nullptr) *files = std::move(writer.files);
  return w;
}

namespace {

// Whether the regular file at path holds exactly text.
bool ReadsAs(const std::string& path, const std::string& text) {
  core::InputFile in(path);
  if (!in.ok() || in.size() != text.size()) return false;
  std::string bytes(text.size(), '\0');
  return in.stream().read(bytes.data(), static_cast<std::streamsize>(bytes.size())) &&
         bytes == text;
}

}  // namespace

DesignWrite WriteDesignFile(const std::string& swfPath, DesignFile file, std::string* error) {
  auto fail = [&](DesignWrite result, const std::string& why) {
    if (error != nullptr) *error = why;
    return result;
  };
  struct stat info {};
  if (::stat(swfPath.c_str(), &info) != 0)
    return fail(DesignWrite::kFailed,
                "the waveform file cannot be found: " + std::generic_category().message(errno));
  if (!S_ISREG(info.st_mode))
    return fail(DesignWrite::kNotBeside, "it is " + core::FileKind(info.st_mode) +
                                             ", not a file: no design file is written beside it");
  // Only the digest of the bytes written counts: a file read back might be another's by now.
  std::string why;
  const std::optional<std::string> sha = WrittenSha256(swfPath, &why);
  if (!sha) return fail(DesignWrite::kFailed, "the waveform file " + why);
  file.sha256 = *sha;
  file.program = std::string("swift-designer ") + kVersionLine;
  file.date = Now();
  const std::string text = DesignFileText(file);
  // The writer of the waveform: a link's target is written, a read-only file refused, a FIFO or
  // device written in place, a new file made exclusively and given the waveform's permissions
  // (or those of the design file it replaces).
  // A design file removed before the waveform was replaced gives its permissions to the new one.
  const unsigned mode = RemovedDesignFileMode(swfPath).value_or(info.st_mode & 0666);
  core::OutputFile out;
  if (!out.Open(DesignFilePath(swfPath), static_cast<int>(mode)) ||
      !out.Write(text.data(), text.size()) || !out.Commit())
    return fail(DesignWrite::kFailed, out.errorText());
  // Another writer of the same name may have replaced the waveform since its digest was taken: a
  // design file of this process beside another's waveform is taken away again (that writer
  // writes its own).
  if (!WrittenSha256(swfPath, &why)) {
    if (out.way() == core::OutputWay::kReplace && ReadsAs(out.target(), text))
      ::unlink(out.target().c_str());
    return fail(DesignWrite::kFailed, "the waveform file " + why);
  }
  return DesignWrite::kWritten;
}

namespace {
std::atomic<int> gDesignFileFailures{0};
}  // namespace

int DesignFileFailures() { return gDesignFileFailures.load(); }

void WriteDesignFileIfWanted(const std::string& title, const std::string& swfPath,
                             DesignFile file) {
  if (!DesignFilesWanted()) return;
  std::string error;
  DesignWrite written = DesignWrite::kFailed;
  {
    const tk::LongWork work(tk::LongWorkRequest{title});
    tk::SetLongWorkStep("design file");
    tk::RunOffUiThread([&] { written = WriteDesignFile(swfPath, std::move(file), &error); });
  }
  if (written == DesignWrite::kNotBeside) {
    tk::MessagePopup(title, "The waveform was written to\n" + swfPath + "\nbut " + error + ".",
                     tk::MessageKind::Warning);
  } else if (written == DesignWrite::kFailed) {
    ++gDesignFileFailures;
    tk::MessagePopup(title,
                     "The waveform was saved as\n" + swfPath +
                         "\nbut its design file could not be written:\n" + DesignFilePath(swfPath) +
                         "\n" + error,
                     tk::MessageKind::Warning);
  }
}

DesignFile DesignFileOfLog(const core::DesignLog& log, const std::string& swfPath) {
  DesignFile f;
  f.waveform = std::filesystem::path(swfPath).filename().string();
  const core::WaveformSource& source = log.source;
  if (!log.active && !source.words.empty()) {
    std::vector<std::string> words = source.words;
    words.back() = f.waveform;
    f.command = CommandLine(RunnableWords(words));
    f.dataFile = source.dataFile;
    f.dataSha256 = source.dataSha256;
    f.history = source.history;
    return f;
  }
  f.command = CommandLine(DesignCommandWords(log, f.waveform, &f.noCommand, &f.notchFiles));
  core::DesignHistoryText history = core::DescribeDesignLog(log);
  if (!history.lines.empty()) history.lines.resize(history.marked + 1);  // what is in force
  f.history = std::move(history.lines);
  return f;
}

DesignFile SeriesDesignFile(const std::string& firstMember, const std::vector<std::string>& words,
                            const std::string& why, std::vector<std::string> history) {
  DesignFile f;
  f.waveform = std::filesystem::path(firstMember).filename().string();
  f.command = CommandLine(RunnableWords(words));
  f.noCommand = words.empty() ? why : "";
  f.history = std::move(history);
  return f;
}

}  // namespace synth
