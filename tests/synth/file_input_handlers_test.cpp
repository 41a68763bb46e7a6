// The window's four file readers (calibration ini, notch list, peak list, stored data) given a
// path that is no regular file: each says what the path is, changes nothing, and none blocks on
// a FIFO or reads /dev/zero forever.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "ui/window_handles.h"

namespace {

// Drives each file reader through the menu items and buttons an operator would use. A table pairs
// a reader's name and expected message title with a function that scripts the file dialog's answer
// and clicks the button that reads. The test starts the application anew for each pair of reader
// and path, then checks the single message and the workspace and control values a load could have
// altered.
struct Reader {
  const char* name;
  const char* title;  // of the message it shows
  void (*drive)(tk::ScriptedPopups& popups, const std::string& path);
};

void Menu(int item) { tk::op::ChooseMenuItem(gWindow.menuBar, item); }

// A free function, not the fixture's hook: gtest does not call it, so the notch and peak list
// drivers do, before choosing their own menu item.
void SetUp() {
  Menu(MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
}

const Reader kReaders[] = {
    {"calibration ini", "Load Current vorna.ini",
     [](tk::ScriptedPopups& popups, const std::string& path) {
       Menu(MENU_SPEC_CALIB);
       // The path is queued before the click, whose handler asks for it.
       popups.OpenFile(path);
       tk::op::Click(gWindow.calibPanel, CALIB_INIREAD);
     }},
    {"notch list", "Load Notches from File",
     [](tk::ScriptedPopups& popups, const std::string& path) {
       SetUp();
       Menu(MENU_SPEC_NOTCHES);
       popups.OpenFile(path);
       tk::op::Click(gWindow.notchesPanel, NOTCHES_FILELOAD);
     }},
    {"peak list", "Read Peak List",
     [](tk::ScriptedPopups& popups, const std::string& path) {
       SetUp();
       Menu(MENU_SPEC_HADAMARD);
       popups.OpenFile(path);
       tk::op::Click(gWindow.hadamardPanel, HADAMARD_READFREQLIST);
     }},
    {"stored data", "Load VORNA dat File",
     [](tk::ScriptedPopups& popups, const std::string& path) {
       Menu(MENU_FILE_LVORNA);
       popups.OpenFile(path);
       tk::op::Click(gWindow.awgPanel, AWG_DONE);
     }},
};

class FileInputHandlersTest : public AppTest {};

TEST_F(FileInputHandlersTest, PathsThatAreNoFileAreRefusedWithWhatTheyAre) {
  // Nothing holds the write end, so a plain blocking open for reading would wait without end.
  const std::string fifo = (TempDir() / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  struct Path {
    std::string path;
    const char* reason;
  };
  const Path paths[] = {{(TempDir() / "missing").string(), "No such file or directory"},
                        {TempDir().string(), "is a directory, not a file"},
                        {fifo, "is a FIFO (named pipe), not a file"},
                        {"/dev/zero", "is a character device, not a file"}};
  for (const Reader& reader : kReaders) {
    for (const Path& p : paths) {
      SCOPED_TRACE(std::string(reader.name) + ": " + p.path);
      StartHeadlessApplication(&popups);
      // Drops earlier records, so the count of one below covers this drive alone.
      popups.ClearRecords();
      double aBefore = 0.0;
      tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &aBefore);
      reader.drive(popups, p.path);
      ASSERT_EQ(popups.messages().size(), 1u);
      EXPECT_EQ(popups.messages()[0].title, reader.title);
      EXPECT_NE(popups.messages()[0].text.find(p.path), std::string::npos)
          << popups.messages()[0].text;
      EXPECT_NE(popups.messages()[0].text.find(p.reason), std::string::npos)
          << popups.messages()[0].text;
      EXPECT_EQ(ws().waveform.size(), 0u);
      // Only two of the drivers run Set/Reset, so the bin count is compared with numPoints, not a
      // fixed number; whatever the size, each bin must be 0.
      EXPECT_EQ(static_cast<std::size_t>(ws().numPoints), ws().spectrum.size());
      EXPECT_EQ(ws().spectrum, std::vector<double>(ws().spectrum.size(), 0.0));
      // Starting at -1 keeps a call that writes nothing from passing as an empty list.
      int listed = -1;
      tk::GetNumListItems(gWindow.hadamardPanel, HADAMARD_FREQLIST, &listed);
      EXPECT_EQ(listed, 0);
      double a = 0.0;
      tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &a);
      EXPECT_EQ(a, aBefore);
    }
  }
}

}  // namespace
