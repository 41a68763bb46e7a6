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
#include "design/setup_op.h"
#include "synth/process_op.h"
#include "ui/history_view.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace synth {

namespace {

using core::ExactNumber;

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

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

std::vector<std::string> DesignCommandWords(const history::DesignLog& log, const std::string& out,
                                            std::string* why, std::vector<RecordedFile>* files,
                                            const ProcessOp* pending) {
  auto none = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return std::vector<std::string>{};
  };
  if (!log.active) return none(log.endedBy.empty() ? "no design since start" : log.endedBy);
  // A switch of mode or a calibration is an operation only while the design commands are
  // offered, so nothing follows the synthesis that made the waveform.
  std::size_t end = log.current;
  const bool processed = end > 0 && history::Is<ProcessOp>(log.operations[end - 1].op);
  if (!processed && pending == nullptr) return none("the design in force was not processed");
  const ProcessOp& process =
      pending != nullptr ? *pending : std::get<ProcessOp>(log.operations[end - 1].op);
  // The synthesis closes the command: the one in force, or the pending one instead of it.
  if (processed) --end;
  // A set's last member replaced everything designed before it; what set the mode and the
  // calibration before it still counts.
  std::size_t from = 0;
  for (std::size_t i = 0; i < end; ++i)
    if (history::ReplacesDesign(log.operations[i].op)) from = i;
  core::WordWriter writer(log.setUp.coeffA, log.setUp.coeffB);
  writer.words = {"swiftgen", "design"};
  const std::vector<std::string> setUp = design::SetUpWords(log.setUp);
  writer.words.insert(writer.words.end(), setUp.begin(), setUp.end());
  for (std::size_t i = 0; i < end; ++i) {
    const history::DesignOperation& op = log.operations[i].op;
    // Only the synthesis in force closes the command.
    if (history::Is<ProcessOp>(op)) continue;
    if (i >= from || history::StateOnly(op)) history::WriteOperationWords(op, writer);
  }
  WriteWords(process, writer);
  std::vector<std::string>& w = writer.words;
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
  const core::Result<std::string> sha = WrittenSha256(swfPath);
  if (!sha) return fail(DesignWrite::kFailed, "the waveform file " + sha.why());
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
    return fail(DesignWrite::kFailed, out.outcome().why());
  // Another writer of the same name may have replaced the waveform since its digest was taken: a
  // design file of this process beside another's waveform is taken away again (that writer
  // writes its own).
  if (const core::Result<std::string> still = WrittenSha256(swfPath); !still) {
    if (out.way() == core::OutputWay::kReplace && ReadsAs(out.target(), text))
      ::unlink(out.target().c_str());
    return fail(DesignWrite::kFailed, "the waveform file " + still.why());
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

DesignFile DesignFileOfLog(const history::DesignLog& log, const std::string& swfPath) {
  DesignFile f;
  f.waveform = std::filesystem::path(swfPath).filename().string();
  const history::WaveformSource& source = log.source;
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
  history::DesignHistoryText text = history::DescribeDesignLog(log);
  if (!text.lines.empty()) text.lines.resize(text.marked + 1);  // what is in force
  f.history = std::move(text.lines);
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
