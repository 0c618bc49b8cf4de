// The Page Transitions tab through the real application: the families the
// list applies, the panels that pick the exact number and what they send,
// the remembered last choices, roll pages, and the two duration edits.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include "core/status.h"
#include "engine/entry.h"
#include "onair/transition_catalogue.h"
#include "shell/control_window.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

// The list's families, as the open list shows them.
enum Family { kCutItem, kWipeItem, kBlockItem, kIrisItem, kSparkleItem };

}  // namespace

class TransitionsTabTest : public ShellTest {
  Q_OBJECT

 private:
  QWidget& Tab() { return *Window().Control()->Tab(ControlTab::PageTransitions); }
  StatusEntry& Status(int32_t entry) { return app_->session().host.tables().status[static_cast<size_t>(entry)]; }
  template <typename T = QWidget>
  T* Find(const QString& name) {
    T* widget = Tab().findChild<T*>(name);
    if (widget == nullptr) qWarning() << "no control" << name;
    return widget;
  }
  QComboBox& List() { return *Find<QComboBox>("TransitionList"); }
  bool Shown(const char* panel) { return Find(panel)->isVisible(); }

  void StartAtTab() {
    Start();
    QVERIFY(Window().Control()->ShowTab(ControlTab::PageTransitions));
    QApplication::processEvents();
  }
  // Opens the list and clicks a family in it, as the operator does.
  void Choose(Family family) {
    QComboBox& list = List();
    list.setFocus(Qt::MouseFocusReason);
    list.showPopup();
    QApplication::processEvents();
    QCOMPARE(list.count(), 5);  // the name makes way for the families
    QAbstractItemView* view = list.view();
    const QRect item = view->visualRect(view->model()->index(family, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QApplication::processEvents();
    app_->IdleUntilQuiet();
  }
  void Click(const QString& name) {
    auto* button = Find<QRadioButton>(name);
    QVERIFY(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    app_->IdleUntilQuiet();
  }
  // The page type the tab left in the table and the engine, and the name it shows.
  void ExpectNumber(int32_t number) {
    QCOMPARE(int32_t{Status(ST_DISPLAY_TYPE).value}, number);
    QCOMPARE(int32_t{ReadEngineState().pageType}, number);
    QCOMPARE(List().count(), 6);
    QCOMPARE(List().currentIndex(), 0);
    QCOMPARE(List().itemText(0), QString::fromLatin1(TransitionName(number)));
  }
  int32_t CountSent(FunctionCode code) const {
    int32_t n = 0;
    for (const testing::Sent& s : commands_.sent) n += s.code == code;
    return n;
  }
  // The page type set from elsewhere than the tab, as opening a page does.
  void SetPageType(int32_t number) {
    Status(ST_DISPLAY_TYPE).value = static_cast<int16_t>(number);
    app_->session().commands->Command(PAGE_TAKE_DISPLAY_TYPE, 0, nullptr);
    app_->IdleUntilQuiet();
  }
  void TypeInto(const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    View().setFocus();  // the edit loses the focus
    app_->IdleUntilQuiet();
  }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void eachFamilyAppliesItsNumberOnAFreshTab() {
    StartAtTab();
    const struct {
      Family family;
      int32_t number;
      const char* panel;  // shown for it, or null
    } cases[] = {{kBlockItem, 124, "BlockPanel"},
                 {kIrisItem, 50, "IrisPanel"},
                 {kSparkleItem, 31, nullptr},
                 {kWipeItem, 6, "WipePanel"},
                 {kCutItem, 0, nullptr}};
    for (const auto& c : cases) {
      commands_.sent.clear();
      Choose(c.family);
      ExpectNumber(c.number);
      QCOMPARE(CountSent(PAGE_TAKE_DISPLAY_TYPE), 1);
      for (const char* panel : {"WipePanel", "BlockPanel", "IrisPanel"}) {
        QCOMPARE(Shown(panel), c.panel != nullptr && QString(panel) == c.panel);
      }
    }
    // Leaving the closed list with its name chosen changes nothing.
    commands_.sent.clear();
    List().setFocus();
    View().setFocus();
    app_->IdleUntilQuiet();
    QCOMPARE(CountSent(PAGE_TAKE_DISPLAY_TYPE), 0);
    ExpectNumber(0);

    // Keys step the closed list past the name; leaving it applies the family.
    List().setFocus();
    QTest::keyClick(&List(), Qt::Key_Down);
    QTest::keyClick(&List(), Qt::Key_Down);
    View().setFocus();
    app_->IdleUntilQuiet();
    ExpectNumber(6);
    QCOMPARE(CountSent(PAGE_TAKE_DISPLAY_TYPE), 1);
  }

  void thePanelsPickTheExactNumber() {
    StartAtTab();
    Choose(kBlockItem);
    Click("BlockZigZag");
    Click("BlockMedium");
    Click("BlockLowerLeft");
    ExpectNumber(113);
    QCOMPARE(List().itemText(0), QString("Zig Zag-Med.-Lower Left"));
    Click("BlockTop");
    Click("BlockLarge");
    ExpectNumber(117);
    // Random reveals go by size alone.
    Click("BlockRandom");
    ExpectNumber(126);
    Click("BlockSpiralIn");
    ExpectNumber(126);

    Choose(kIrisItem);
    Click("IrisClose");
    Click("IrisLowerRight");
    ExpectNumber(63);

    Choose(kWipeItem);
    Click("WipeInFromTopAndBottom");
    ExpectNumber(9);
    QVERIFY(Shown("WipePanel"));
    QVERIFY(!Find("WipeUpperLeft")->isVisible());
    Click("WipeRight");
    ExpectNumber(37);
  }

  void aPanelChoiceComesBackAfterCut() {
    StartAtTab();
    Choose(kBlockItem);
    Click("BlockZigZag");
    Click("BlockMedium");
    Click("BlockLowerLeft");
    Choose(kIrisItem);
    Click("IrisTop");
    Choose(kCutItem);
    ExpectNumber(0);
    Choose(kBlockItem);
    ExpectNumber(113);
    QVERIFY(Find<QRadioButton>("BlockZigZag")->isChecked());
    QVERIFY(Find<QRadioButton>("BlockLowerLeft")->isChecked());
    Choose(kIrisItem);
    ExpectNumber(49);
  }

  void aLoadedNumberIsItsFamilysLastChoice() {
    StartAtTab();
    SetPageType(117);
    ExpectNumber(117);
    QVERIFY(Shown("BlockPanel"));
    QVERIFY(Find<QRadioButton>("BlockLarge")->isChecked());
    Choose(kCutItem);
    Choose(kBlockItem);
    ExpectNumber(117);
  }

  void rollAndCrawlPagesTakeNoTransition() {
    StartAtTab();
    for (int32_t moving : {kRollPage, kCrawlPage}) {
      SetPageType(moving);
      QVERIFY(!List().isEnabled());
      QCOMPARE(List().itemText(0), QString::fromLatin1(TransitionName(moving)));
      auto* edit = Find<QLineEdit>("TransitionDuration");
      bool labelled = false;
      for (QLabel* l : Tab().findChildren<QLabel*>()) labelled |= l->buddy() == edit && l->text() == "&Speed";
      QVERIFY(labelled);
      for (const char* panel : {"WipePanel", "BlockPanel", "IrisPanel"}) QVERIFY(!Shown(panel));
    }
    SetPageType(6);
    QVERIFY(List().isEnabled());
  }

  void durationsAreTakenWithinTheirRange() {
    StartAtTab();
    commands_.sent.clear();
    TypeInto("TransitionDuration", "5");
    QCOMPARE(int32_t{Status(ST_DURATION).value}, 10);
    QCOMPARE(int32_t{ReadEngineState().pageDuration}, 10);
    QCOMPARE(Find<QLineEdit>("TransitionDuration")->text(), QString("10"));
    QCOMPARE(CountSent(PAGE_TAKE_DURATION), 1);

    TypeInto("TransitionDuration", "12345");
    QCOMPARE(int32_t{Status(ST_DURATION).value}, 9999);
    TypeInto("TransitionDuration", "250");
    QCOMPARE(int32_t{ReadEngineState().pageDuration}, 250);
    QCOMPARE(CountSent(PAGE_TAKE_DURATION), 3);

    // The dwell is kept in the table only.
    TypeInto("DwellDuration", "480");
    QCOMPARE(int32_t{Status(ST_DWELL).value}, 480);
    QCOMPARE(CountSent(PAGE_TAKE_DURATION), 3);
    QCOMPARE(commands_.Codes().size(), size_t{3});

    // Focus passing through an unchanged edit takes nothing.
    Find<QLineEdit>("TransitionDuration")->setFocus();
    View().setFocus();
    app_->IdleUntilQuiet();
    QCOMPARE(CountSent(PAGE_TAKE_DURATION), 3);
  }

  // On roll and crawl pages the duration edit is the speed, in pixels per
  // tick: it takes 1..99, and the status table keeps a speed below the
  // least transition duration when the engine reports it.
  void theSpeedOfMovingPagesIsTakenWithinOneTo99() {
    StartAtTab();
    auto* edit = Find<QLineEdit>("TransitionDuration");
    QLabel* hint = Find<QLabel>("DurationRange");
    QVERIFY(hint != nullptr);
    for (int32_t moving : {kRollPage, kCrawlPage}) {
      SetPageType(moving);
      QCOMPARE(hint->text(), QString("(1-99)"));
      TypeInto("TransitionDuration", "150");
      QCOMPARE(int32_t{Status(ST_DURATION).value}, 99);
      QCOMPARE(edit->text(), QString("99"));
      QCOMPARE(Window().statusBar()->currentMessage(), QString("Please enter an integer between 1 and 99."));
      TypeInto("TransitionDuration", "5");
      QCOMPARE(int32_t{Status(ST_DURATION).value}, 5);
      QCOMPARE(int32_t{ReadEngineState().pageDuration}, 5);
      RefreshStatus(ST_DURATION);  // the engine tells the shell of the entry
      app_->IdleUntilQuiet();
      QCOMPARE(int32_t{Status(ST_DURATION).value}, 5);
      QCOMPARE(edit->text(), QString("5"));
      TypeInto("TransitionDuration", "0");
      QCOMPARE(int32_t{Status(ST_DURATION).value}, 1);
    }
    // A still page takes its transition duration again.
    SetPageType(6);
    bool labelled = false;
    for (QLabel* l : Tab().findChildren<QLabel*>())
      labelled |= l->buddy() == edit && l->text() == "&Transition Duration";
    QVERIFY(labelled);
    QCOMPARE(hint->text(), QString("(10-9999)"));
    TypeInto("TransitionDuration", "150");
    QCOMPARE(int32_t{Status(ST_DURATION).value}, 150);
    TypeInto("TransitionDuration", "5");
    QCOMPARE(int32_t{Status(ST_DURATION).value}, 10);
    QCOMPARE(Window().statusBar()->currentMessage(), QString("Please enter an integer between 10 and 9999."));
  }
};

QTEST_MAIN(TransitionsTabTest)
#include "transitions_tab_test.moc"
