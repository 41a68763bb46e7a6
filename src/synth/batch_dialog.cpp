/*
 * Keeps the batch panel's text and its OK button in step with the fields while the operator edits
 * them. A committed series field rebuilds the whole text from the panel's current values, and a
 * committed directory decides whether OK is offered; no file is written here.
 */
#include "synth/batch_dialog.h"

#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

// Centres as the member files name them, four decimals.
std::string Centre(double mz) { return tk::NumberText(mz, tk::ValType::Double, 4); }

}  // namespace

std::string BatchSeriesText(const synth::NotchSeries& series) {
  const synth::SeriesCount members = synth::CountMembers(series);
  // Returns before MemberCentre is asked for index count - 1, which would be -1 here.
  if (members.count == 0) return members.problem + " OK writes no file.";
  // Starting at 200 with final notch 200.75 and step 0.25, there are 3 members, and index 2 gives
  // 200.5000.
  const std::string last = Centre(synth::MemberCentre(series, members.count - 1)) + " m/z";
  const std::string centres = members.count == 1
                                  ? "1 file, centred on " + last
                                  : std::to_string(members.count) + " files, centred on " +
                                        Centre(synth::MemberCentre(series, 0)) + " to " + last;
  return "OK writes " + centres + ";\nthe final notch " + Centre(series.finalMz) +
         " m/z is not one of them.";
}

int BatchSeries_callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                         int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  // Only the three fields the text depends on are read; the widths keep their defaults.
  synth::NotchSeries series;
  tk::GetCtrlVal(panel, BATCH_INITMZ, &series.initMz);
  tk::GetCtrlVal(panel, BATCH_FINALMZ, &series.finalMz);
  tk::GetCtrlVal(panel, BATCH_STEP, &series.stepMz);
  tk::SetCtrlVal(panel, BATCH_SERIES, BatchSeriesText(series));
  return 0;
}

int BatchDirectory_callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                            int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  std::string directory;
  tk::GetCtrlVal(panel, BATCH_DIRECTORY, &directory);
  tk::SetCtrlAttribute(panel, BATCH_OK, tk::Attr::Dimmed, directory.empty() ? 1 : 0);
  return 0;
}

void RegisterBatchDialogHandlers() {
  tk::RegisterCallback("BatchSeries_callback", &BatchSeries_callback);
  tk::RegisterCallback("BatchDirectory_callback", &BatchDirectory_callback);
}
