// Help › Help Topics: the operator's part of the README, built into the
// program and shown in a window of its own.
#include <QTest>
#include <QTextBrowser>

#include "shell/help_window.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

class HelpWindowTest : public ShellTest {
  Q_OBJECT

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void theSectionRunsToTheNextHeadingOfItsLevel_data() {
    QTest::addColumn<QString>("readme");
    QTest::addColumn<QString>("section");
    QTest::newRow("between two sections")
        << "# Q\n## Build\nb\n## The desktop application\nuse it\n### Menus\nm\n## CLI\nc\n"
        << "## The desktop application\nuse it\n### Menus\nm";
    QTest::newRow("last section") << "## The desktop application\nend\n"
                                  << "## The desktop application\nend\n";
    QTest::newRow("a heading inside code is text")
        << "## The desktop application\n```\n## not a heading\n```\nafter\n## Next\n"
        << "## The desktop application\n```\n## not a heading\n```\nafter";
    QTest::newRow("no such section") << "## Build\n## The desktop applications\n"
                                     << "";
  }
  void theSectionRunsToTheNextHeadingOfItsLevel() {
    QFETCH(QString, readme);
    QFETCH(QString, section);
    QCOMPARE(HelpTopicsText(readme), section);
  }

  // The menu item opens the built-in README's desktop section; asking again
  // brings the same window forward instead of opening a second one.
  void theMenuItemShowsTheDesktopSection() {
    Start();
    QVERIFY(Window().Action(ID_HELP_TOPICS)->isEnabled());
    Trigger(ID_HELP_TOPICS);
    HelpWindow* help = Window().Help();
    QVERIFY(help != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->windowTitle(), QString("Quillion Help Topics"));
    const QString text = help->Browser()->toPlainText();
    QVERIFY(text.startsWith("The desktop application"));
    QVERIFY(text.contains("Control Window"));
    QVERIFY(!text.contains("## "));  // shown as Markdown, not as its source
    Trigger(ID_HELP_TOPICS);
    QCOMPARE(Window().Help(), help);
    help->close();
    QApplication::processEvents();
    QTest::qWait(0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Window().Help() == nullptr);
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
