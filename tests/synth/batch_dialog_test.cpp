// The batch panel before OK: what it says the series will write, as the operator types the
// initial notch, final notch and step, and a directory typed instead of chosen.
#include "synth/batch_dialog.h"
#include "ui/window_handles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_fixture.h"
#include "ui/toolkit/operator.h"

namespace fs = std::filesystem;

namespace {

class BatchDialogTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_BATCH);
    tk::op::Click(gWindow.calibPanel, CALIB_OK);
  }
  int panel() { return gWindow.batchPanel; }
  std::string Said() {
    std::string text;
    tk::GetCtrlVal(panel(), BATCH_SERIES, &text);
    return text;
  }
};

TEST_F(BatchDialogTest, SaysHowManyFilesOkWritesAndThatTheFinalNotchIsNotOne) {
  // As the panel opens, for its defaults.
  EXPECT_EQ(Said(), BatchSeriesText({200.0, 2000.0, 0.25, 0.5, 10.0}));
  EXPECT_EQ(Said(),
            "OK writes 7200 files, centred on 200.0000 to 1999.7500 m/z;\nthe final notch "
            "2000.0000 m/z is not one of them.");
  struct Case {
    const char* init;
    const char* final;
    const char* step;
    const char* says;
  };
  const Case cases[] = {
      {"200", "201", "0.3",
       "OK writes 4 files, centred on 200.0000 to 200.9000 m/z;\nthe final notch 201.0000 m/z is "
       "not one of them."},
      {"200", "200.5", "0.25",
       "OK writes 2 files, centred on 200.0000 to 200.2500 m/z;\nthe final notch 200.5000 m/z is "
       "not one of them."},
      {"300", "300.1", "1",
       "OK writes 1 file, centred on 300.0000 m/z;\nthe final notch 300.1000 m/z is not one of "
       "them."},
      {"300", "299", "0.5",  // final below initial: the centres still go up from the initial
       "OK writes 2 files, centred on 300.0000 to 300.5000 m/z;\nthe final notch 299.0000 m/z is "
       "not one of them."},
      {"300", "300", "0.5",
       "The final notch equals the initial notch, so the series has no members. OK writes no "
       "file."},
      {"300", "301", "0", "The step size is 0, so the series has no members. OK writes no file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // Each field typed, in the order of the panel; the text follows every change.
    ASSERT_TRUE(tk::op::TypeNumber(panel(), BATCH_INITMZ, c.init).accepted);
    ASSERT_TRUE(tk::op::TypeNumber(panel(), BATCH_FINALMZ, c.final).accepted);
    ASSERT_TRUE(tk::op::TypeNumber(panel(), BATCH_STEP, c.step).accepted);
    EXPECT_EQ(Said(), c.says);
  }
}

// What the panel says is what OK writes.
TEST_F(BatchDialogTest, ATypedDirectoryOffersOkAndTakesTheFiles) {
  EXPECT_FALSE(tk::op::IsOperable(panel(), BATCH_OK));
  const fs::path dir = TempDir() / "typed";
  fs::create_directories(dir);
  tk::op::EnterText(panel(), BATCH_DIRECTORY, dir.string());
  EXPECT_TRUE(tk::op::IsOperable(panel(), BATCH_OK));
  tk::op::EnterText(panel(), BATCH_DIRECTORY, "");
  EXPECT_FALSE(tk::op::IsOperable(panel(), BATCH_OK));
  tk::op::EnterText(panel(), BATCH_DIRECTORY, dir.string());

  tk::op::Choose(panel(), BATCH_DATAPNI, "8K");
  tk::op::Choose(panel(), BATCH_BANDWIDTHNI, "1 MHz");
  tk::op::TypeNumber(panel(), BATCH_INITMZ, "300");
  tk::op::TypeNumber(panel(), BATCH_FINALMZ, "301");
  tk::op::TypeNumber(panel(), BATCH_STEP, "0.3");
  EXPECT_NE(Said().find("OK writes 4 files"), std::string::npos) << Said();
  tk::op::Click(panel(), BATCH_OK);
  int written = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    written += e.path().extension() == ".swf";
  EXPECT_EQ(written, 4);
  EXPECT_TRUE(fs::exists(dir / "Mass 300.9000 Width0.5000.swf"));
  EXPECT_FALSE(fs::exists(dir / "Mass 301.2000 Width0.5000.swf"));
}

}  // namespace
