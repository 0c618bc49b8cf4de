// The display check at start-up: the question on a screen of too few
// colours, the warning when the picture preference is larger than the
// screen, and the picture the engine then starts with.
#include <QTest>

#include "engine/entry.h"
#include "host/display_picture.h"
#include "platform/ini_file.h"
#include "shell/display_check.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

// The tests compare these texts whole, line breaks included, and tell the two boxes apart by title
// alone.
const QString kColoursTitle = "VGA Set up Error";
const QString kColoursText =
    "The VGA Display should be\nset up for either 16 or 24\nbits per pixel\n(at least 32768 Colors).\n\nIf you "
    "continue, the\nresults will be unacceptable.\n\nDo you Want to Continue?";
const QString kSizeTitle = "VGA set up Problem";
const QString kSizeText =
    "The Specified image size is larger\nthan the VGA screen dimensions.\nYou should either increase the\nVGA "
    "screen size, or set the\nUser Preferences to a smaller\nimage size.\n\nThe Image size will be adjusted "
    "to\nmatch the screen Dimensions";

// Each comparison adds 0 or 1, so a title that was never shown gives 0.
int32_t Count(const ScriptedPrompts& prompts, const QString& title) {
  int32_t n = 0;
  for (const ScriptedPrompts::Box& b : prompts.boxes) n += b.title == title;
  return n;
}

}  // namespace

// The table test calls CheckDisplay and ConfirmDisplay directly, without an application. The other
// two tests start the whole application through StartOn and read the result back from the engine's
// state.
class DisplayCheckTest : public ShellTest {
  Q_OBJECT

 private:
  // The preference as the User Preferences dialog leaves it; 0: not set.
  void WritePreference(int32_t width, int32_t height) {
    // Starts from an empty IniFile, so a side given as 0 leaves its key out of the saved file
    // altogether.
    IniFile settings;
    if (width != 0) settings.SetInt("RESOLUTION", "HORIZONTAL", width);
    if (height != 0) settings.SetInt("RESOLUTION", "VERTICAL", height);
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(settings.Save(SettingsPath().toStdString()));
  }
  // Starts the application on a screen of the given measure.
  bool StartOn(ScreenMeasure screen) {
    app_ = std::make_unique<Application>(SettingsPath().toStdString());
    // The command recorder and the screen measure have to be in place before Start, which runs the
    // check. The lambda holds its own copy of the measure, so it stays valid after this method
    // returns.
    app_->session().commands = &commands_;
    app_->measureScreen = [screen] { return screen; };
    return app_->Start({});
  }

 private Q_SLOTS:
  // Qt Test runs init and cleanup around every data row, so no row sees settings saved by another.
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void theCheckAsksWarnsAndReduces_data() {
    // The values in each row follow the order of these columns, and QFETCH must name the same
    // types.
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("preferredWidth");
    QTest::addColumn<int>("preferredHeight");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("fits") << 1920 << 1080 << 24 << 640 << 480 << false << false << 640 << 480;
    QTest::newRow("16 bits") << 1024 << 768 << 16 << 720 << 576 << false << false << 720 << 576;
    // A picture exactly as large as the screen still fits; only a larger one warns.
    QTest::newRow("32 bits, the screen's size") << 1024 << 768 << 32 << 1024 << 768 << false << false << 1024 << 768;
    QTest::newRow("8 bits") << 1024 << 768 << 8 << 640 << 480 << true << false << 640 << 480;
    // 15 bits per pixel still brings the question; 16 is the lowest depth here that passes without
    // it.
    QTest::newRow("15 bits") << 1024 << 768 << 15 << 640 << 480 << true << false << 640 << 480;
    QTest::newRow("larger than the screen") << 1024 << 768 << 24 << 1280 << 1024 << false << true << 1024 << 768;
    // Each side is reduced by itself and the proportions are not kept: 1000 becomes 800, while 480
    // stays.
    QTest::newRow("wider only") << 800 << 600 << 24 << 1000 << 480 << false << true << 800 << 480;
    QTest::newRow("taller only") << 800 << 600 << 24 << 640 << 700 << false << true << 640 << 600;
    QTest::newRow("few colours and too small") << 640 << 400 << 8 << 640 << 480 << true << true << 640 << 400;
    // 2000 x 1200 fits this screen, so nothing is shown, yet the picture comes out as 1024 x 768:
    // that limit applies without a warning.
    QTest::newRow("a large screen still 1024 x 768")
        << 2560 << 1440 << 24 << 2000 << 1200 << false << false << 1024 << 768;
  }
  void theCheckAsksWarnsAndReduces() {
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(int, depth);
    QFETCH(int, preferredWidth);
    QFETCH(int, preferredHeight);
    QFETCH(bool, asked);
    QFETCH(bool, warned);
    QFETCH(int, width);
    QFETCH(int, height);
    const DisplayCheck check =
        CheckDisplay(ScreenMeasure{screenWidth, screenHeight, depth}, preferredWidth, preferredHeight);
    QCOMPARE(check.fewColours, asked);
    QCOMPARE(check.tooLarge, warned);
    QCOMPARE(check.width, width);
    QCOMPARE(check.height, height);

    // Going on, the operator sees the question and the warning once each.
    prompts_.answers = {Answer::Yes};
    QVERIFY(ConfirmDisplay(check));
    QCOMPARE(Count(prompts_, kColoursTitle), asked ? 1 : 0);
    QCOMPARE(Count(prompts_, kSizeTitle), warned ? 1 : 0);
    // The total rules out a box with some other title, so the else branch below can only meet the
    // size warning.
    QCOMPARE(prompts_.boxes.size(), size_t{asked} + size_t{warned});
    for (const ScriptedPrompts::Box& b : prompts_.boxes) {
      if (b.title == kColoursTitle) {
        QCOMPARE(b.text, kColoursText);
        QCOMPARE(b.icon, MessageIcon::Error);
        QVERIFY(!b.warning);
      } else {
        QCOMPARE(b.text, kSizeText);
        QVERIFY(b.warning);
      }
    }
  }

  // The preference larger than the screen: one warning, the engine's
  // picture at the screen's size, the preference kept for a later start.
  void aPictureLargerThanTheScreenStartsAtTheScreensSize() {
    WritePreference(1280, 1024);
    QVERIFY(StartOn(ScreenMeasure{1024, 768, 24}));
    QCOMPARE(Count(prompts_, kSizeTitle), 1);
    QCOMPARE(Count(prompts_, kColoursTitle), 0);
    QCOMPARE(ReadEngineState().rasterWidth, 1024);
    QCOMPARE(ReadEngineState().rasterHeight, 768);
    QCOMPARE(EngineDisplayPicture().Width(), 1024);
    QCOMPARE(EngineDisplayPicture().Height(), 768);
    const IniFile& settings = app_->session().settings;
    // The settings still hold 1280 x 1024 although the engine runs at 1024 x 768.
    QCOMPARE(settings.GetInt("RESOLUTION", "HORIZONTAL", 0), 1280);
    QCOMPARE(settings.GetInt("RESOLUTION", "VERTICAL", 0), 1024);

    // A smaller screen reduces the side that does not fit only.
    app_.reset();
    // The engine's state lives outside the application object, so destroying that is not enough
    // for a fresh start.
    ResetEngine();
    // Drops the boxes of the first start; otherwise the count below would be 2.
    prompts_ = ScriptedPrompts{};
    // With no height set, the default of 480 applies. On a screen 400 high it becomes 400, while
    // the width of 720 fits within 1024.
    WritePreference(720, 0);
    QVERIFY(StartOn(ScreenMeasure{1024, 400, 24}));
    QCOMPARE(Count(prompts_, kSizeTitle), 1);
    QCOMPARE(ReadEngineState().rasterWidth, 720);
    QCOMPARE(ReadEngineState().rasterHeight, 400);
    QVERIFY(!app_->session().settings.Get("RESOLUTION", "VERTICAL").has_value());
  }

  // No preference is written here, so both starts use the default 640 x 480, which fits the screen
  // and leaves the colours as the only question.
  void tooFewColoursAskWhetherToGoOn() {
    // No, the default: start-up ends before the engine starts.
    QVERIFY(!StartOn(ScreenMeasure{1024, 768, 8}));
    QCOMPARE(Count(prompts_, kColoursTitle), 1);
    // The count above returns from the test unless one such box exists, so front() never reads an
    // empty list.
    QCOMPARE(prompts_.boxes.front().text, kColoursText);
    QVERIFY(!EngineStarted());

    // Yes: the program runs, at the preference's size.
    app_.reset();
    ResetEngine();
    prompts_ = ScriptedPrompts{};
    prompts_.answers = {Answer::Yes};
    QVERIFY(StartOn(ScreenMeasure{1024, 768, 8}));
    QCOMPARE(Count(prompts_, kColoursTitle), 1);
    QCOMPARE(Count(prompts_, kSizeTitle), 0);
    QVERIFY(EngineStarted());
    QCOMPARE(ReadEngineState().rasterWidth, 640);
    QCOMPARE(ReadEngineState().rasterHeight, 480);
  }
};

QTEST_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
