#include "synth/conversion.h"

#include <filesystem>
#include <optional>
#include <string>

#include "core/sha256.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "synth/design_file.h"
#include "synth/dat_reader.h"
#include "synth/synthesis.h"
#include "synth/excitation_profile.h"
#include "synth/swift_kernels.h"
#include "synth/waveform_file.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Load VORNA dat File";

// The data reader's choice of generator: 1 Tektronix, 2 National Instruments.
int DatChoice(core::Generator generator) {
  return generator == core::Generator::kTektronix ? 1 : 2;
}

// The two toggles act as one choice: exactly one is ticked after any press.
void ShowChoice(int panel, core::Generator generator) {
  const bool tek = generator == core::Generator::kTektronix;
  tk::SetCtrlVal(panel, AWG_TEKARB, tek ? 1 : 0);
  tk::SetCtrlVal(panel, AWG_NIARB, tek ? 0 : 1);
}

// The generator a press leaves chosen: the toggle pressed, or the other one when it was turned
// off.
core::Generator ChosenBy(bool tekToggle, int on) {
  return (tekToggle ? on != 0 : on == 0) ? core::Generator::kTektronix
                                         : core::Generator::kNationalInstruments;
}

// With two copies of the panel up (the menu command loads one per use), each acts on its own
// copy; awgPanel names the newest while it is up.
void DiscardAwgPanel(int panel) {
  tk::DiscardPanel(panel);
  if (gWindow.awgPanel == panel) gWindow.awgPanel = 0;
}

// The data points each generator can play: its Set/Reset ring runs from 1K to 64M (National
// Instruments) or 1M (Tektronix).
constexpr int kFewestPoints = 1024;
constexpr int kMostPointsNI = 67108864;
constexpr int kMostPointsTek = 1048576;

// A stored acquisition may hold any count; the file is written as asked, but the operator hears
// when the chosen generator cannot take it.
std::string PointsWarning(core::Generator generator, int points) {
  const bool tek = generator == core::Generator::kTektronix;
  const int most = tek ? kMostPointsTek : kMostPointsNI;
  if (points >= kFewestPoints && points <= most) return {};
  return std::string("The file holds ") + std::to_string(points) + " data points: the " +
         core::GeneratorName(generator) + " generator takes " + std::to_string(kFewestPoints) +
         " to " + std::to_string(most) + " (" + (tek ? "1K to 1M" : "1K to 64M") + ").";
}

// The converted waveform is the workspace's now: its count and band replace the design's, and it
// is coded for the generator chosen for it. So the workspace's generator becomes that one (what
// "Save Swift" codes by, as after a batch), and the design commands go until the next Set/Reset
// OK: a spectrum with the converted count and band is no design the Set/Reset panel made.
void TakeConvertedWaveform(core::Generator generator, synth::DatContents& data) {
  Workspace& w = gWorkspace;
  w.numPoints = data.numPoints;
  w.bandwidthKHz = data.bandwidthKHz;
  w.waveform.swap(data.samples);
  w.generator = generator;
  TakeShownCalibration();
  EnterPhase(core::Phase::kConverted, PhaseStep::kSeriesOrConversion);
}

// The conversion's file dialogs: no default directory, the pattern also as the only file type,
// any extension accepted, with a cancel button. False when no file was chosen.
bool AskForFile(const char* title, tk::FileButton button, const char* pattern,
                bool allowMakeDirectory, std::string* path) {
  const tk::FileSelectRequest request{.defaultDirectory = "",
                                      .defaultSpec = pattern,
                                      .suggestedName = "",
                                      .typeList = pattern,
                                      .title = title,
                                      .button = button,
                                      .restrictDirectory = false,
                                      .restrictExtension = false,
                                      .allowCancel = true,
                                      .allowMakeDirectory = allowMakeDirectory};
  return tk::FileSelectPopup(request, path) > 0;
}

// A conversion is made again from its data file, which the design file names by path and by the
// digest of the bytes just read (a data file written over afterwards is then seen as another).
history::WaveformSource ConversionSource(const std::string& dataPath, core::Generator generator) {
  history::WaveformSource source;
  source.dataFile = std::filesystem::absolute(dataPath).lexically_normal().string();
  {
    // At 64M samples the data file is 256 MiB.
    const tk::LongWork work(tk::LongWorkRequest{kTitle});
    tk::SetLongWorkStep("digest of " + std::filesystem::path(dataPath).filename().string());
    tk::RunOffUiThread([&] { source.dataSha256 = core::FileSha256Hex(dataPath).value_or(""); });
  }
  if (!source.dataSha256.empty())
    source.words = {"swiftgen", "convert", source.dataFile, "--awg", core::GeneratorWord(generator),
                    "-o",       ""};
  source.history = {"Converted from " + source.dataFile + " for the " +
                    core::GeneratorName(generator) + " generator"};
  return source;
}

}  // namespace

int AWGcallback(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  Workspace& w = gWorkspace;
  int on = 0;
  switch (control) {
    case AWG_TEKARB:
      tk::GetCtrlVal(panel, AWG_TEKARB, &on);
      w.conversionGenerator = ChosenBy(true, on);
      ShowChoice(panel, *w.conversionGenerator);
      break;
    case AWG_NIARB:
      tk::GetCtrlVal(panel, AWG_NIARB, &on);
      w.conversionGenerator = ChosenBy(false, on);
      ShowChoice(panel, *w.conversionGenerator);
      break;
    case AWG_DONE: {
      // OK converts for the generator the panel shows ticked, which is also what a fresh panel
      // shows before any press (National Instruments): what is seen is what is used.
      tk::GetCtrlVal(panel, AWG_TEKARB, &on);
      w.conversionGenerator = ChosenBy(true, on);
      DiscardAwgPanel(panel);
      FinishSwiftSave(*w.conversionGenerator);
      break;
    }
    default:
      break;
  }
  return 0;
}

int AwgPCallback(int panel, int event, void* /*callbackData*/, int /*eventData1*/,
                 int /*eventData2*/) {
  if (event != tk::EVENT_CLOSE) return 0;
  tk::MessagePopup("Make SWIFT Terminated", "SWIFT creation terminated by user");
  DiscardAwgPanel(panel);
  return 0;
}

void FinishSwiftSave(core::Generator generator) {
  std::string dataPath;
  if (!AskForFile("Please Select Dat File for Processing", tk::FileButton::Load, "*.dat", false,
                  &dataPath))
    return;

  // The file is read and checked whole before the workspace takes anything from it, off the
  // user-interface thread: 64M samples take seconds to read.
  tk::SetWaitCursor(1);
  const std::string dataName = std::filesystem::path(dataPath).filename().string();
  std::optional<core::Result<synth::DatContents>> read;
  {
    const tk::LongWork work(tk::LongWorkRequest{kTitle});
    tk::SetLongWorkStep("reading " + dataName);
    tk::RunOffUiThread([&] {
      read = synth::ReadDatFile(dataPath, DatChoice(generator));
      if (*read) synth::Normalize((*read)->samples, 0);
    });
  }
  if (!*read) {
    tk::SetWaitCursor(0);
    tk::MessagePopup(kTitle,
                     read->why() +
                         "\nNothing was converted: the workspace is as it was and no "
                         "file was written.",
                     tk::MessageKind::Error);
    return;
  }
  Workspace& w = gWorkspace;
  TakeConvertedWaveform(generator, read->value());
  history::WaveformSource source = ConversionSource(dataPath, generator);
  EndDesignLogAndShow(source.words.empty() ? "the data file could not be read back"
                                           : "the waveform was converted from " + dataPath,
                      std::move(source));
  w.waveformUnsaved = 0;  // the stored data holds it
  // The profile then shows the codes of the file written below, without a design.
  OfferExcitationProfile(false, w.generator);
  tk::SetWaitCursor(0);
  // The index along x, as every waveform is drawn.
  tk::YGraphPopup("Check Data", w.waveform, kSampleAxis, kWaveformAxis);

  const std::string converted = "Converted " + dataName;
  SayWorkDone(converted + ": " + std::to_string(w.numPoints) + " samples, not saved");
  std::string swfPath;
  if (!AskForFile("Select File Name to Store swf File", tk::FileButton::Save, "*.swf", true,
                  &swfPath))
    return;
  const core::Result<synth::SwfWritten> stored = [&] {
    const tk::LongWork work(tk::LongWorkRequest{kTitle});
    tk::SetLongWorkStep("writing " + std::filesystem::path(swfPath).filename().string());
    return StoreSwift(swfPath);
  }();
  if (!stored) {
    tk::MessagePopup(kTitle, "The waveform could not be saved as\n" + swfPath + "\n" + stored.why(),
                     tk::MessageKind::Error);
    return;
  }
  NoteDocumentSaved(swfPath);
  SayWorkDone(converted + " into " + std::filesystem::path(swfPath).filename().string() + ": " +
              StoredSizeText(swfPath));
  const std::string points = PointsWarning(generator, w.numPoints);
  for (const std::string& said : {points, stored->note})
    if (!said.empty())
      tk::MessagePopup(kTitle, "The waveform was saved as\n" + swfPath + "\n" + said,
                       tk::MessageKind::Warning);
  synth::WriteDesignFileIfWanted(kTitle, swfPath,
                                 synth::DesignFileOfLog(history::gDesignLog, swfPath));
}

void RegisterConversionHandlers() {
  tk::RegisterCallback("AWGcallback", &AWGcallback);
  tk::RegisterPanelCallback("AwgPCallback", &AwgPCallback);
}
