// Auto Sequence through the real windows: a page list written by the engine
// plays in the output window, paced by a clock the test moves by hand, and
// stopping it gives the editor back the page as it was.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "host/display_picture.h"
#include "host/tick_pacer.h"
#include "onair/sequencer.h"
#include "shell/auto_sequence.h"
#include "shell/command_line.h"
#include "shell/output_window.h"
#include "shell/preferences_dialog.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

Q_DECLARE_METATYPE(std::vector<QRect>)

namespace {

constexpr int32_t kDwell = 10;  // the shortest dwell: ticks a cut page holds the air
constexpr int16_t kOnAirHeight = 90;
constexpr int16_t kDraftHeight = 40;

bool WasSent(const RecordingCommands& commands, FunctionCode code) {
  const std::vector<FunctionCode> codes = commands.Codes();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

class AutoSequenceTest : public ShellTest {
  Q_OBJECT

  TickPacer::Clock::time_point now_{};

  Session& S() { return app_->session(); }
  AutoSequence* Sequence() { return Window().Sequence(); }
  std::string Text(int32_t entry) { return S().host.StatusTextAt(entry); }
  std::string ShowFolder() const { return dir_.filePath("SHOW").toStdString(); }
  std::string SavedResumeKey() const {
    IniFile written;
    return written.Load(SettingsPath().toStdString()) ? written.GetText("PROJECTS", "AUTO_SEQUENCING", "?") : "?";
  }

  // Starts with a converted typeface, so that pages show their text, and
  // with the timer's clock in the test's hand.
  void StartWithClock() {
    Start({}, true);
    app_->SetClock([this] { return now_; });
    app_->Tick();  // the clock's count starts here
    QVERIFY(std::filesystem::create_directories(ShowFolder()));
  }

  // A cut page with its name as its text, written by the engine's page writer.
  void WritePage(const std::string& name) {
    S().Send(EDIT_NEW_PAGE);
    S().host.tables().status[ST_DISPLAY_TYPE].value = 0;
    S().Send(PAGE_TAKE_DISPLAY_TYPE);
    S().host.tables().status[ST_DWELL].value = kDwell;
    S().host.tables().status[ST_HEIGHT].value = kOnAirHeight;
    Type(QString::fromStdString(name));
    QCOMPARE(S().SendPath(PAGE_SAVE_AS, 1, ShowFolder() + "/" + name + ".PAG"), 0);
  }

  // The list written by the engine's list writer; the entries it needed for
  // that are put back.
  void WriteList(const std::vector<std::string>& names) {
    HostTables& t = S().host.tables();
    const std::string pages = Text(ST_PAGES_DIRECTORY), list = Text(ST_PAGE_LIST_NAME);
    t.sequenceList.fill('\0');
    for (size_t i = 0; i < names.size(); ++i) {
      std::memcpy(t.sequenceList.data() + i * kSequenceNameSize, names[i].data(), names[i].size());
    }
    S().host.SetStatusText(ST_PAGES_DIRECTORY, ShowFolder());
    S().host.SetStatusText(ST_PAGE_LIST_NAME, "EVENING");
    QCOMPARE(S().Send(SET_SAVE_PAGE_LIST), 0);
    S().host.SetStatusText(ST_PAGES_DIRECTORY, pages);
    S().host.SetStatusText(ST_PAGE_LIST_NAME, list);
    prompts_.fileName = QString::fromStdString(ShowFolder() + "/EVENING.PGL");
  }

  // The page being edited: saved as DRAFT, then changed without saving.
  void EditDraft() {
    S().Send(EDIT_NEW_PAGE);
    app_->IdleUntilQuiet();
    S().host.tables().status[ST_HEIGHT].value = kDraftHeight;
    Type("Draft");
    prompts_.fileName = dir_.filePath("DRAFT.PAG");
    Trigger(ID_SAVE_PAGE_AS);
    Type(" more");
    QVERIFY(S().PageHasUnsavedChanges());
  }

  // Ticks of the timer as a busy machine gives them: the clock moves on and
  // one timer event runs what is due (at most a few at once).
  void Ticks(int32_t n) {
    while (n > 0) {
      const int32_t step = std::min(n, 3);
      now_ += step * TickPacer::kPeriod;
      app_->Tick();
      app_->IdleUntilQuiet(3);
      n -= step;
    }
  }

  void PressInOutput(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QVERIFY(Sequence() != nullptr && Sequence()->Output() != nullptr);
    QTest::keyClick(Sequence()->Output(), key, modifiers);
    QApplication::processEvents();
    app_->IdleUntilQuiet(3);
  }

  // The first pixel of the on-air picture that is not black.
  static QPoint InkedPixel() {
    const DisplayPicture& air = EngineOnAirPicture();
    for (int32_t y = 0; y < air.Height(); ++y)
      for (int32_t x = 0; x < air.Width(); ++x) {
        if ((PictureAt(air, x, y) & 0xFFFFFF) != 0) return QPoint(x, y);
      }
    return QPoint(-1, -1);
  }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void aListPlaysInTheOutputAndStoppingGivesThePageBack() {
    StartWithClock();
    WritePage("ONE");
    WritePage("TWO");
    EditDraft();
    WriteList({"ONE", "TWO"});
    const std::string pages = Text(ST_PAGES_DIRECTORY), list = Text(ST_PAGE_LIST_NAME);
    commands_.sent.clear();

    Trigger(ID_AUTO_SEQUENCE);
    QVERIFY(Sequence() != nullptr);
    FullScreenWindow* output = Sequence()->Output();
    QVERIFY(output != nullptr && output->isVisible());
    QVERIFY(output->isFullScreen());
    QCOMPARE(output->cursor().shape(), Qt::BlankCursor);
    QVERIFY(Sequence()->Window()->isVisible());
    QVERIFY(Sequence()->Window()->isModal());
    QCOMPARE(Sequence()->Window()->List()->count(), 2);
    QCOMPARE(Sequence()->Window()->List()->currentRow(), 0);
    QCOMPARE(Text(ST_PAGES_DIRECTORY), ShowFolder());
    QCOMPARE(SavedResumeKey(), ShowFolder() + "/EVENING.PGL");
    const std::vector<FunctionCode> codes = commands_.Codes();
    QVERIFY(std::find(codes.begin(), codes.end(), AIR_ENTER) < std::find(codes.begin(), codes.end(), AIR_TAKE_NEXT));

    // The output shows the on-air picture, centred at its own size.
    Ticks(1);
    const QPoint ink = InkedPixel();
    QVERIFY2(ink.x() >= 0, "the first page is on air");
    const QImage shown = output->grab().toImage();
    const QRect target = output->Target();
    QCOMPARE(target.size(), QSize(640, 480));
    QCOMPARE(shown.pixel(target.topLeft() + ink) & 0xFFFFFF,
             PictureAt(EngineOnAirPicture(), ink.x(), ink.y()) & 0xFFFFFF);
    QCOMPARE(shown.pixel(target.topLeft() + ink - QPoint(ink.x() + 1, 0)) & 0xFFFFFF, 0u);  // black around it

    // The next page comes at the end of the first one's dwell.
    Ticks(kDwell - 2);
    QCOMPARE(Sequence()->Window()->List()->currentRow(), 0);
    Ticks(1);
    QCOMPARE(Sequence()->Window()->List()->currentRow(), 1);
    QCOMPARE(Text(ST_PAGE_NAME), std::string("TWO"));
    // Space pauses and resumes.
    PressInOutput(Qt::Key_Space);
    QVERIFY(S().host.StatusValueAt(ST_AIR_PAUSE) != 0);
    PressInOutput(Qt::Key_Space);
    QCOMPARE(S().host.StatusValueAt(ST_AIR_PAUSE), 0);

    PressInOutput(Qt::Key_Escape);
    QApplication::processEvents();
    QVERIFY(Sequence() == nullptr);
    const std::vector<FunctionCode> after = commands_.Codes();
    const auto leave = std::find(after.begin(), after.end(), AIR_LEAVE);
    QVERIFY(leave != after.end());
    QVERIFY(std::find(leave, after.end(), PAGE_OPEN) != after.end());
    QCOMPARE(RowText(0), std::string("Draft more"));
    QCOMPARE(S().host.StatusValueAt(ST_HEIGHT), int32_t{kDraftHeight});  // typing goes on as before
    QCOMPARE(S().PageName(), std::string("DRAFT"));
    QCOMPARE(S().lastPagePath, dir_.filePath("DRAFT.PAG").toStdString());
    QCOMPARE(Text(ST_PAGES_DIRECTORY), pages);
    QCOMPARE(Text(ST_PAGE_LIST_NAME), list);
    QCOMPARE(SavedResumeKey(), std::string());
    QCOMPARE(Window().windowTitle(), QString("Brackenfield' Quillion - DRAFT"));
    QVERIFY(prompts_.boxes.empty());
    QVERIFY(!std::filesystem::exists(dir_.filePath("ON_AIR_EDIT.PAG").toStdString()));
  }

  // The speed keys reach the engine through the key poll. The engine tells
  // of a change of speed as it tells of a take; the list keeps showing the
  // page on air, not the next one already prepared.
  void cursorKeysInTheOutputChangeTheSpeed() {
    StartWithClock();
    WritePage("ONE");
    WritePage("TWO");
    WriteList({"ONE", "TWO"});
    Trigger(ID_AUTO_SEQUENCE);
    Ticks(1);
    QCOMPARE(Text(ST_PAGE_NAME), std::string("TWO"));  // prepared while ONE holds the air
    const int32_t speed = S().host.StatusValueAt(ST_DURATION);
    PressInOutput(Qt::Key_Up, Qt::ShiftModifier);
    PressInOutput(Qt::Key_Down);
    QCOMPARE(S().host.StatusValueAt(ST_DURATION), speed + 9);
    QCOMPARE(Sequence()->Window()->List()->currentRow(), 0);
    Ticks(kDwell);
    QCOMPARE(Sequence()->Window()->List()->currentRow(), 1);
    Sequence()->Window()->StopButton()->click();
    QApplication::processEvents();
    QVERIFY(Sequence() == nullptr);
  }

  void aMissingPageIsReportedInTheStatusLineNotInABox() {
    StartWithClock();
    WritePage("ONE");
    WriteList({"ONE", "MISSING"});
    Trigger(ID_AUTO_SEQUENCE);
    // ONE holds the air for its dwell; MISSING is tried once it has settled.
    Ticks(kDwell / 2);
    QVERIFY(Sequence() != nullptr && Sequence()->Output() != nullptr);
    const QString status = Sequence()->Window()->StatusLine()->text();
    QVERIFY2(status.contains("MISSING.PAG"), qPrintable(status));
    QCOMPARE(status.count("MISSING.PAG"), 1);
    // ONE plays on; the next cycle tries (and reports) MISSING once again.
    Ticks(kDwell);
    QCOMPARE(Sequence()->Window()->List()->currentRow(), 0);
    QCOMPARE(Sequence()->Window()->StatusLine()->text().count("MISSING.PAG"), 2);
    QVERIFY(prompts_.boxes.empty());
    QTest::keyClick(Sequence()->Window(), Qt::Key_Escape);
    QApplication::processEvents();
    QVERIFY(Sequence() == nullptr);
    QVERIFY(prompts_.boxes.empty());
  }

  // When no page of the list can be read the engine gives the sequence up:
  // the output closes so that the operator sees the editing screen, and the
  // sequencing window says why until it is stopped.
  void aListWithoutReadablePagesClosesTheOutputAndSaysWhy() {
    StartWithClock();
    WriteList({"GONE"});
    commands_.sent.clear();
    Trigger(ID_AUTO_SEQUENCE);
    QApplication::processEvents();
    QVERIFY(Sequence() != nullptr);
    QVERIFY(Sequence()->Output() == nullptr);
    QVERIFY(WasSent(commands_, AIR_LEAVE));
    QVERIFY(Sequence()->Window()->isVisible());
    const QString status = Sequence()->Window()->StatusLine()->text();
    QVERIFY2(status.contains("GONE.PAG"), qPrintable(status));
    QVERIFY(status.contains(QString(kNoReadablePage).replace('\n', ' ')));
    QVERIFY(prompts_.boxes.empty());
    QCOMPARE(SavedResumeKey(), ShowFolder() + "/EVENING.PGL");
    QTest::keyClick(Sequence()->Window(), Qt::Key_Return);
    QApplication::processEvents();
    QVERIFY(Sequence() == nullptr);
    QCOMPARE(SavedResumeKey(), std::string());
  }

  void cancellingTheListChangesNothing() {
    Start();
    prompts_.fileName.clear();
    const std::string pages = Text(ST_PAGES_DIRECTORY);
    commands_.sent.clear();
    Trigger(ID_AUTO_SEQUENCE);
    QVERIFY(Sequence() == nullptr);
    QVERIFY(!WasSent(commands_, AIR_ENTER));
    QCOMPARE(Text(ST_PAGES_DIRECTORY), pages);
  }

  // A sequence that was running when the program ended resumes without a
  // question; --no-resume starts without it and forgets it.
  void noResumeStartsWithoutTheSequenceAndForgetsIt() {
    {
      IniFile settings;
      settings.Set("PROJECTS", "AUTO_SEQUENCING", "EVENING.PGL");
      QVERIFY(settings.Save(SettingsPath().toStdString()));
    }
    const ShellOptions options = ParseShellOptions({"--no-resume", "--settings", SettingsPath().toStdString()});
    QVERIFY(!options.resume);
    QCOMPARE(options.settingsPath, SettingsPath().toStdString());
    QVERIFY(options.words.empty());
    app_ = std::make_unique<Application>(options.settingsPath);
    app_->session().commands = &commands_;
    QVERIFY(app_->Start(options.words, false, options.resume));
    std::vector<int32_t> run;
    Window().onRunCommand = [&run](int32_t id) { run.push_back(id); };
    QCoreApplication::processEvents();
    QVERIFY(run.empty());
    QVERIFY(!WasSent(commands_, AIR_ENTER));
    QCOMPARE(SavedResumeKey(), std::string());
    QVERIFY(ParseShellOptions({"--home", "SHOW.SET"}).resume);
  }

  void outputScreens_data() {
    QTest::addColumn<std::vector<QRect>>("screens");
    QTest::addColumn<int>("mainScreen");
    QTest::addColumn<int>("fillPreference");
    QTest::addColumn<int>("keyPreference");
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("key");
    const QRect a(0, 0, 1920, 1080), b(1920, 0, 1024, 768), c(2944, 0, 1024, 768);
    // clang-format off
    QTest::newRow("one screen: the main window's") << std::vector<QRect>{a} << 0 << 0 << 0 << 0 << -1;
    QTest::newRow("two: the other one") << std::vector<QRect>{a, b} << 0 << 0 << 0 << 1 << -1;
    QTest::newRow("two, main on the second") << std::vector<QRect>{a, b} << 1 << 0 << 0 << 0 << -1;
    QTest::newRow("three: key on the third") << std::vector<QRect>{a, b, c} << 0 << 0 << 0 << 1 << 2;
    QTest::newRow("three, key never") << std::vector<QRect>{a, b, c} << 0 << 0 << -1 << 1 << -1;
    QTest::newRow("screen named") << std::vector<QRect>{a, b, c} << 0 << 3 << -1 << 2 << -1;
    QTest::newRow("named screen gone") << std::vector<QRect>{a, b} << 0 << 5 << 0 << 1 << -1;
    QTest::newRow("key named") << std::vector<QRect>{a, b} << 1 << 1 << 2 << 0 << 1;
    QTest::newRow("key never shares the fill") << std::vector<QRect>{a, b} << 0 << 2 << 2 << 1 << -1;
    // clang-format on
  }
  void outputScreens() {
    QFETCH(std::vector<QRect>, screens);
    QFETCH(int, mainScreen);
    QFETCH(int, fillPreference);
    QFETCH(int, keyPreference);
    const OutputScreens chosen = ChooseOutputScreens(screens, mainScreen, fillPreference, keyPreference);
    QTEST(chosen.fill, "fill");
    QTEST(chosen.key, "key");
  }

  void pictureRect_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("scale");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("centred") << QSize(1920, 1080) << QSize(640, 480) << false << QRect(640, 300, 640, 480);
    QTest::newRow("odd room") << QSize(801, 601) << QSize(640, 480) << false << QRect(80, 60, 640, 480);
    QTest::newRow("larger than the screen")
        << QSize(800, 600) << QSize(1024, 768) << false << QRect(-112, -84, 1024, 768);
    QTest::newRow("fit, wide screen") << QSize(1920, 1080) << QSize(640, 480) << true << QRect(240, 0, 1440, 1080);
    QTest::newRow("fit, tall screen") << QSize(768, 1024) << QSize(640, 480) << true << QRect(0, 224, 768, 576);
    QTest::newRow("fit, smaller screen") << QSize(800, 600) << QSize(1024, 768) << true << QRect(0, 0, 800, 600);
  }
  void pictureRect() {
    QFETCH(QSize, screen);
    QFETCH(QSize, picture);
    QFETCH(bool, scale);
    QTEST(PictureRect(screen, picture, scale), "expected");
  }

  // The key window paints the key of the same picture as grey levels.
  void theKeyWindowShowsTheKeyAsGrey() {
    StartWithClock();
    WritePage("ONE");
    WriteList({"ONE"});
    Trigger(ID_AUTO_SEQUENCE);
    Ticks(1);
    const QPoint ink = InkedPixel();
    QVERIFY(ink.x() >= 0);
    FullScreenWindow key(EngineOnAirPicture(), OutputKind::Key, true, nullptr);
    key.resize(1280, 960);  // twice the picture: each picture pixel is 2 x 2
    const QImage shown = key.grab().toImage();
    const uint32_t keyLevel = PictureAt(EngineOnAirPicture(), ink.x(), ink.y()) >> 24;
    QVERIFY(keyLevel != 0);
    QCOMPARE(qGray(shown.pixel(ink * 2 + QPoint(1, 1))), static_cast<int>(keyLevel));
    Sequence()->Window()->StopButton()->click();
    QApplication::processEvents();
  }

  void preferencesWriteTheOutputScreens() {
    Start();
    IniFile settings;
    PreferencesDialog dialog(settings);
    QCOMPARE(dialog.OutputScreenList()->currentData().toInt(), 0);
    QCOMPARE(dialog.KeyScreenList()->currentData().toInt(), 0);
    QVERIFY(!dialog.ScaleToFitBox()->isChecked());
    dialog.OutputScreenList()->setCurrentIndex(dialog.OutputScreenList()->findData(1));
    dialog.KeyScreenList()->setCurrentIndex(dialog.KeyScreenList()->findData(-1));
    dialog.ScaleToFitBox()->setChecked(true);
    QVERIFY(dialog.Apply());
    QCOMPARE(settings.GetInt("PREFERENCES", kOutputScreenKey, 9), 1);
    QCOMPARE(settings.GetInt("PREFERENCES", kKeyOutputScreenKey, 9), -1);
    QCOMPARE(settings.GetInt("PREFERENCES", kOutputScaleToFitKey, 9), 1);
    // A screen the settings name stays in the list while it is not connected.
    settings.SetInt("PREFERENCES", kOutputScreenKey, 3);
    PreferencesDialog again(settings);
    QCOMPARE(again.OutputScreenList()->currentData().toInt(), 3);
    QVERIFY(again.ScaleToFitBox()->isChecked());
  }
};

QTEST_MAIN(AutoSequenceTest)
#include "auto_sequence_test.moc"
