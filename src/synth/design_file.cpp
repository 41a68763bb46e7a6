#include "synth/design_file.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>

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

constexpr const char* kFirstLine = "SWIFT design file 1";

std::string Pair(double a, double b) { return ExactNumber(a) + ":" + ExactNumber(b); }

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
        Ends(op, "--notch-freq", ":" + ExactNumber(op.amplitude));
        break;
      case OperationKind::kNotchMz:
        Calibration(op);
        if (!op.mzMode) KeptOpen("notch-mz");
        Ends(op, "--notch-mz", ":" + ExactNumber(op.amplitude));
        break;
      case OperationKind::kNotchList: {
        if (op.mzMode) KeptOpen("notch-file");
        std::string lines;
        for (const core::NotchLine& l : op.lines) {
          if (!lines.empty()) lines += ',';
          lines += Pair(l.lowKHz, l.highKHz) + ":" + ExactNumber(l.amplitude);
        }
        Add({"--notch-list", lines});
        break;
      }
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

  double coeffA_, coeffB_;
};

bool SafeInShell(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_./:,=+-@%", c) != nullptr;
}

}  // namespace

std::string DesignFilePath(const std::string& swfPath) { return swfPath + ".design"; }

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
  std::vector<std::string> words = {
      "--generator", s.tek ? "tek" : "ni",
      "--points",    std::to_string(s.samples),
      "--bandwidth", s.tek ? TekBandwidthText(s.bandwidthKHz) : ExactNumber(s.bandwidthKHz)};
  if (s.mzMode && withMode) words.insert(words.end(), {"--mode", "mz"});
  words.insert(words.end(),
               {"--calib", ExactNumber(s.coeffA) + "," + ExactNumber(s.coeffB), "--trap-voltage",
                ExactNumber(s.trapVoltage), "--cutoff", ExactNumber(s.cutoff)});
  return words;
}

std::vector<std::string> DesignCommandWords(const core::DesignLog& log, const std::string& out,
                                            std::string* why) {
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
  w.insert(w.end(), {"-o", out});
  return w;
}

std::string CommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    bool safe = !word.empty();
    for (char c : word) safe = safe && SafeInShell(c);
    if (safe) {
      line += word;
      continue;
    }
    line += '\'';
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

std::optional<std::vector<std::string>> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '\'') {
      const std::size_t close = line.find('\'', i + 1);
      if (close == std::string::npos) return std::nullopt;
      word += line.substr(i + 1, close - i - 1);
      i = close;
      inWord = true;
    } else if (c == '\\') {
      if (i + 1 >= line.size()) return std::nullopt;
      word += line[++i];
      inWord = true;
    } else if (c == '"') {
      return std::nullopt;  // never written; refused rather than half understood
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string DesignFileText(const DesignFile& f) {
  std::ostringstream text;
  text << kFirstLine << "\n";
  text << "Program: " << f.program << "\n";
  text << "Date: " << f.date << "\n";
  text << "Waveform: " << f.waveform << "\n";
  text << "SHA-256: " << f.sha256 << "\n";
  if (!f.dataFile.empty()) {
    text << "Data file: " << f.dataFile << "\n";
    text << "Data SHA-256: " << f.dataSha256 << "\n";
  }
  if (f.command.empty())
    text << "Command: none (" << f.noCommand << ")\n";
  else
    text << "Command: " << f.command << "\n";
  if (!f.eject.empty()) text << "Eject: " << f.eject << "\n";
  text << "History:\n";
  for (const std::string& line : f.history) text << "  " << line << "\n";
  return text.str();
}

std::optional<DesignFile> ParseDesignFile(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<DesignFile> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine)
    return fail("the first line is not \"" + std::string(kFirstLine) + "\"");
  DesignFile f;
  bool hasCommand = false, hasSha = false, inHistory = false;
  int number = 1;
  while (std::getline(in, line)) {
    ++number;
    if (inHistory && line.rfind("  ", 0) == 0) {
      f.history.push_back(line.substr(2));
      continue;
    }
    const std::size_t colon = line.find(": ");
    const std::string key = line == "History:" ? "History" : line.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
    if (key == "History") {
      inHistory = true;
    } else if (colon == std::string::npos) {
      return fail("line " + std::to_string(number) + " is not \"Key: value\": " + line);
    } else if (key == "Program") {
      f.program = value;
    } else if (key == "Date") {
      f.date = value;
    } else if (key == "Waveform") {
      f.waveform = value;
    } else if (key == "SHA-256" || key == "Data SHA-256") {
      bool hex = value.size() == 64;
      for (char c : value) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
      if (!hex)
        return fail("line " + std::to_string(number) + ": " + key + " is not 64 hex digits");
      (key == "SHA-256" ? f.sha256 : f.dataSha256) = value;
      hasSha = hasSha || key == "SHA-256";
    } else if (key == "Data file") {
      f.dataFile = value;
    } else if (key == "Eject") {
      f.eject = value;
    } else if (key == "Command") {
      hasCommand = true;
      if (value.rfind("none (", 0) == 0 && value.back() == ')')
        f.noCommand = value.substr(6, value.size() - 7);
      else
        f.command = value;
    } else {
      return fail("line " + std::to_string(number) + " has an unknown key \"" + key + "\"");
    }
  }
  if (!hasSha) return fail("no \"SHA-256:\" line");
  if (!hasCommand) return fail("no \"Command:\" line");
  if (!f.dataFile.empty() && f.dataSha256.empty()) return fail("a data file without its SHA-256");
  return f;
}

bool WriteDesignFile(const std::string& swfPath, DesignFile file, std::string* error) {
  file.program = std::string("swift-designer ") + kVersionLine;
  file.date = Now();
  if (file.sha256.empty()) {
    std::string why;
    const std::optional<std::string> sha = core::FileSha256Hex(swfPath, &why);
    if (!sha) {
      if (error != nullptr) *error = "the waveform file cannot be read back: " + why;
      return false;
    }
    file.sha256 = *sha;
  }
  const std::string target = DesignFilePath(swfPath);
  const std::string temporary = target + "-" + std::to_string(getpid()) + ".tmp";
  const std::string text = DesignFileText(file);
  // A signal while it is written leaves no temporary file behind.
  core::RegisterCleanupPath(temporary);
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  bool ok = out != nullptr;
  int code = errno;
  if (ok) {
    ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    code = errno;
    ok = (std::fclose(out) == 0) && ok;
    if (ok) {
      ok = std::rename(temporary.c_str(), target.c_str()) == 0;
      code = errno;
    }
    if (!ok) std::remove(temporary.c_str());
  }
  core::UnregisterCleanupPath(temporary);
  if (!ok && error != nullptr) *error = std::strerror(code);
  return ok;
}

void WriteDesignFileIfWanted(const std::string& title, const std::string& swfPath,
                             DesignFile file) {
  if (!DesignFilesWanted()) return;
  std::string error;
  bool written = false;
  {
    // The waveform is read back whole for its digest: at 64M samples that is 128 MiB, so the
    // window goes on meanwhile.
    const tk::LongWork work(tk::LongWorkRequest{title});
    tk::SetLongWorkStep("design file");
    tk::RunOffUiThread([&] { written = WriteDesignFile(swfPath, std::move(file), &error); });
  }
  if (!written)
    tk::MessagePopup(title,
                     "The waveform was saved as\n" + swfPath +
                         "\nbut its design file could not be written:\n" + DesignFilePath(swfPath) +
                         "\n" + error,
                     tk::MessageKind::Warning);
}

DesignFile DesignFileOfLog(const core::DesignLog& log, const std::string& swfPath) {
  DesignFile f;
  f.waveform = std::filesystem::path(swfPath).filename().string();
  const core::WaveformSource& source = log.source;
  if (!log.active && !source.words.empty()) {
    std::vector<std::string> words = source.words;
    words.back() = f.waveform;
    f.command = CommandLine(words);
    f.dataFile = source.dataFile;
    f.dataSha256 = source.dataSha256;
    f.history = source.history;
    return f;
  }
  f.command = CommandLine(DesignCommandWords(log, f.waveform, &f.noCommand));
  core::DesignHistoryText history = core::DescribeDesignLog(log);
  if (!history.lines.empty()) history.lines.resize(history.marked + 1);  // what is in force
  f.history = std::move(history.lines);
  return f;
}

DesignFile SeriesDesignFile(const std::string& firstMember, const std::vector<std::string>& words,
                            const std::string& why, std::vector<std::string> history) {
  DesignFile f;
  f.waveform = std::filesystem::path(firstMember).filename().string();
  f.command = CommandLine(words);
  f.noCommand = words.empty() ? why : "";
  f.history = std::move(history);
  return f;
}

}  // namespace synth
