// View Title Full Size: where the window goes on the screen, the item that
// shows and hides it, Esc in it, and the picture it shows: the engine's, at
// its own size, with the page edited there as in the editing view.
#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>

#include "engine/entry.h"
#include "host/display_picture.h"
#include "host/scaled_picture.h"
#include "shell/full_size_window.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

class FullSizeWindowTest : public ShellTest {
  Q_OBJECT

 private:
  QAction& Item() { return *Window().Action(ID_FULL_SIZE); }
  bool Shown() { return Window().FullSize() != nullptr && Window().FullSize()->isVisible(); }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void placement_data() {
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("placed");
    const QRect desk(0, 0, 1920, 1080);
    QTest::newRow("room enough") << QPoint(100, 120) << QSize(646, 506) << desk << QPoint(100, 120);
    QTest::newRow("near the bottom-right corner") << QPoint(1500, 800) << QSize(646, 506) << desk << QPoint(1274, 574);
    QTest::newRow("near the right edge only") << QPoint(1700, 40) << QSize(646, 506) << desk << QPoint(1274, 40);
    QTest::newRow("exactly fits") << QPoint(0, 0) << QSize(1920, 1080) << desk << QPoint(0, 0);
    QTest::newRow("larger than the screen")
        << QPoint(300, 200) << QSize(1030, 800) << QRect(0, 0, 800, 600) << QPoint(0, 0);
    QTest::newRow("wider than the screen, room below")
        << QPoint(300, 50) << QSize(1030, 500) << QRect(0, 0, 800, 600) << QPoint(0, 50);
    // A second screen right of the first, a panel along its top.
    const QRect second(1920, 28, 1280, 996);
    QTest::newRow("second screen, bottom-right") << QPoint(3000, 900) << QSize(640, 480) << second << QPoint(2560, 544);
    QTest::newRow("second screen, under its panel")
        << QPoint(1900, 10) << QSize(640, 480) << second << QPoint(1920, 28);
    QTest::newRow("second screen, larger") << QPoint(2500, 400) << QSize(1400, 1100) << second << QPoint(1920, 28);
  }
  void placement() {
    QFETCH(QPoint, wanted);
    QFETCH(QSize, frame);
    QFETCH(QRect, screen);
    QFETCH(QPoint, placed);
    QCOMPARE(PlaceOnScreen(wanted, frame, screen), placed);
  }

  void theItemShowsAndHidesTheWindow() {
    Start();
    QVERIFY(Item().isEnabled());
    QVERIFY(Item().isCheckable());
    QVERIFY(!Item().isChecked());
    Trigger(ID_FULL_SIZE);
    QVERIFY(Shown());
    QVERIFY(Item().isChecked());
    FullSizeWindow& window = *Window().FullSize();
    QCOMPARE(window.size(), QSize(640, 480));
    QCOMPARE(window.View()->DisplaySize(), QSize(640, 480));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.View());
    QCOMPARE(Window().ShownView(), window.View());
    // Wholly on the editing view's screen, as far right and down as the view.
    const QRect screen = View().screen()->availableGeometry();
    QVERIFY(screen.contains(window.frameGeometry()));
    const QPoint view = View().mapToGlobal(QPoint(0, 0));
    QCOMPARE(window.frameGeometry().topLeft(), PlaceOnScreen(view, window.frameGeometry().size(), screen));

    // Esc hides it and reaches nothing of the page.
    commands_.sent.clear();
    QTest::keyClick(window.View(), Qt::Key_Escape);
    app_->IdleUntilQuiet();
    QVERIFY(!Shown());
    QVERIFY(!Item().isChecked());
    QCOMPARE(commands_.Codes(), std::vector<FunctionCode>{});
    QCOMPARE(Window().ShownView(), &View());

    // The item again shows it, and once more hides it.
    Trigger(ID_FULL_SIZE);
    QVERIFY(Shown());
    QVERIFY(Item().isChecked());
    Trigger(ID_FULL_SIZE);
    QVERIFY(!Shown());
    QVERIFY(!Item().isChecked());

    // Ctrl+B in the window hides it too.
    Trigger(ID_FULL_SIZE);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.View(), Qt::Key_B, Qt::ControlModifier);
    app_->IdleUntilQuiet();
    QVERIFY(!Shown());
    QVERIFY(!Item().isChecked());

    // Closing the window is hiding it.
    Trigger(ID_FULL_SIZE);
    window.close();
    app_->IdleUntilQuiet();
    QVERIFY(!Shown());
    QVERIFY(!Item().isChecked());
  }

  // Typed while it is shown, the title is in the full-size window pixel
  // for pixel as in the engine's picture; hidden again, the editing view
  // shows it at its reduced size.
  void theWindowShowsTheEnginesPictureAtItsOwnSize() {
    Start({}, true);
    View().resize(320, 240);
    app_->IdleUntilQuiet();
    QCOMPARE(View().DisplaySize(), QSize(320, 240));
    Trigger(ID_FULL_SIZE);
    EditingView& full = *Window().FullSize()->View();
    QTest::keyClicks(&full, "News");
    app_->IdleUntilQuiet();
    QCOMPARE(RowText(0), std::string("News"));

    const DisplayPicture& picture = EngineDisplayPicture();
    QPoint ink(-1, -1);
    int32_t inked = 0;
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; ++x) {
        if ((PictureAt(picture, x, y) & 0xFFFFFF) == 0) continue;
        ++inked;
        if (ink.x() < 0 && (PictureAt(picture, x, y) & 0xFFFFFF) != 0xFFFFFF) ink = QPoint(x, y);
      }
    QVERIFY2(inked > 300, "the typed title is in the display picture");
    QVERIFY(ink.x() >= 0);
    const QImage shown = full.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(640, 480));
    QCOMPARE(shown.pixel(ink) & 0xFFFFFF, PictureAt(picture, ink.x(), ink.y()) & 0xFFFFFF);
    QCOMPARE(Mismatches(shown, picture.Pixels(), 640, 480, picture.RowPixels()), 0);

    Trigger(ID_FULL_SIZE);
    ScaledPicture expected;
    QVERIFY(expected.SetSizes(640, 480, 320, 240));
    expected.Update(picture, 0, 479);
    const QImage half = View().grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(Mismatches(half, expected.Pixels(), 320, 240, 320), 0);
  }
};

QTEST_MAIN(FullSizeWindowTest)
#include "full_size_window_test.moc"
