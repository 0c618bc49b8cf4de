// Safetitle Margins and Set up Tabs, opened from their menu items over the
// running engine: what each control sends, what the dialogs show of the
// engine's answers, and what each way of closing them leaves on the page.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "engine/entry.h"
#include "shell/margins_dialog.h"
#include "shell/tabs_dialog.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

// How a test closes a dialog.
enum class Closing { Button, Escape, CloseButton };

void Close(QDialog& dialog, Closing how, QAbstractButton* button) {
  switch (how) {
    case Closing::Button: QTest::mouseClick(button, Qt::LeftButton); break;
    case Closing::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
    case Closing::CloseButton: dialog.close(); break;  // what the window manager's button does
  }
}

TabStops Stops(std::initializer_list<std::pair<int32_t, int32_t>> slots) {
  TabStops stops{};
  for (const auto& [slot, x] : slots) stops[slot] = x;
  return stops;
}

}  // namespace

Q_DECLARE_METATYPE(Closing)

class MarginsTabsTest : public ShellTest {
  Q_OBJECT

 private:
  // Runs the menu item; body gets its modal dialog. A dialog the body left
  // open (a failed check) is closed, so that the test ends.
  template <class D>
  void Open(int32_t id, const std::function<void(D&)>& body) {
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      seen = true;
      body(*dialog);
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
    Trigger(id);
    QVERIFY(seen);
  }
  int32_t Status(int32_t entry) { return app_->session().host.StatusValueAt(entry); }
  static int32_t Margin(MarginsDialog::Margin m) {
    const EngineState& s = State();
    const int16_t values[] = {s.topMargin, s.bottomMargin, s.leftMargin, s.rightMargin};
    return values[m];
  }
  static QString Shown(MarginsDialog& dialog, MarginsDialog::Margin m) { return dialog.Edit(m)->text(); }
  void PutTabs(TabStops stops) { UI_Command(SET_PUT_TABS, kTabStopCount, stops.data()); }
  // The stops the dialog sent last.
  std::vector<int32_t> LastPut() const {
    for (auto s = commands_.sent.rbegin(); s != commands_.sent.rend(); ++s) {
      if (s->code == SET_PUT_TABS) return s->stops;
    }
    return {};
  }
  int32_t Puts() const {
    return static_cast<int32_t>(std::count_if(commands_.sent.begin(), commands_.sent.end(),
                                              [](const Sent& s) { return s.code == SET_PUT_TABS; }));
  }
  static QPoint On(TabRuler& ruler, int32_t x) { return QPoint(x, ruler.height() / 2); }
  // The page position a tab set or moved to ruler pixel x takes.
  static int32_t PageAt(TabRuler& ruler, int32_t x) {
    return (x * State().rasterWidth + ruler.width() - 1) / ruler.width();
  }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void theItemsAreEnabled() {
    Start();
    QVERIFY(Window().Action(ID_MARGINS)->isEnabled());
    QVERIFY(Window().Action(ID_TABS)->isEnabled());
  }

  // The dialog reads the margins with the query value -1, shows them on the
  // page while it is open, and "&Default" shows the engine's defaults at once.
  void defaultShowsTheEngineDefaultsAtOnce() {
    Start();
    UI_Command(SET_TOP_MARGIN, 71, nullptr);
    UI_Command(SET_LEFT_MARGIN, 33, nullptr);
    Open<MarginsDialog>(ID_MARGINS, [&](MarginsDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), QString("Safetitle Margins"));
      QVERIFY(!dialog.DisplayBox()->isChecked());
      QCOMPARE(Status(ST_MARGINS_SHOWN), 1);
      QCOMPARE(Shown(dialog, MarginsDialog::kTop), QString("71"));
      QCOMPARE(Shown(dialog, MarginsDialog::kLeft), QString("33"));
      for (int32_t m = 0; m < 4; ++m) {
        QCOMPARE(Shown(dialog, MarginsDialog::Margin(m)).toInt(), Margin(MarginsDialog::Margin(m)));
      }
      commands_.sent.clear();
      QTest::mouseClick(dialog.findChild<QPushButton*>("default"), Qt::LeftButton);
      const int32_t w = State().rasterWidth, h = State().rasterHeight;
      QCOMPARE(Shown(dialog, MarginsDialog::kTop).toInt(), h / 10);
      QCOMPARE(Shown(dialog, MarginsDialog::kBottom).toInt(), h - h / 10);
      QCOMPARE(Shown(dialog, MarginsDialog::kLeft).toInt(), w / 10);
      QCOMPARE(Shown(dialog, MarginsDialog::kRight).toInt(), w - w / 10);
      QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{SET_DEFAULT_MARGINS, SET_TOP_MARGIN, SET_BOTTOM_MARGIN,
                                                             SET_LEFT_MARGIN, SET_RIGHT_MARGIN}));
      for (const Sent& s : commands_.sent) QVERIFY(s.code == SET_DEFAULT_MARGINS || s.value == -1);
    });
  }

  void arrowButtonsSendTheirCodesAndShowTheAnswers_data() {
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("change");
    QTest::newRow("top up") << 0 << 0 << SET_TOP_MARGIN_UP << -1;
    QTest::newRow("top down") << 0 << 1 << SET_TOP_MARGIN_DOWN << 1;
    QTest::newRow("bottom up") << 1 << 0 << SET_BOTTOM_MARGIN_UP << -1;
    QTest::newRow("bottom down") << 1 << 1 << SET_BOTTOM_MARGIN_DOWN << 1;
    QTest::newRow("left margin left") << 2 << 0 << SET_LEFT_MARGIN_LEFT << -1;
    QTest::newRow("left margin right") << 2 << 1 << SET_LEFT_MARGIN_RIGHT << 1;
    QTest::newRow("right margin left") << 3 << 0 << SET_RIGHT_MARGIN_LEFT << -1;
    QTest::newRow("right margin right") << 3 << 1 << SET_RIGHT_MARGIN_RIGHT << 1;
  }
  void arrowButtonsSendTheirCodesAndShowTheAnswers() {
    QFETCH(int, margin);
    QFETCH(int, which);
    QFETCH(int, code);
    QFETCH(int, change);
    Start();
    UI_Command(SET_DEFAULT_MARGINS, 0, nullptr);
    const auto m = MarginsDialog::Margin(margin);
    const int32_t before = Margin(m);
    Open<MarginsDialog>(ID_MARGINS, [&](MarginsDialog& dialog) {
      commands_.sent.clear();
      QToolButton* arrow = dialog.Arrow(m, which);
      QTest::mouseClick(arrow, Qt::LeftButton);
      QTest::mouseClick(arrow, Qt::LeftButton);
      QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{code, code}));
      QCOMPARE(Margin(m), before + 2 * change);
      QCOMPARE(Shown(dialog, m).toInt(), Margin(m));
    });
  }

  // Leaving an edit after a change sends its value with the margin's query
  // code; the edit then shows what the engine accepted.
  void anEditsValueIsSentWhenItLosesTheFocus_data() {
    QTest::addColumn<int>("margin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sent");      // -1: only asked
    QTest::addColumn<int>("accepted");  // -1: the margin as it was
    QTest::newRow("top, taken") << 0 << "100" << 100 << 100;
    QTest::newRow("left beyond its limit") << 2 << "5000" << 5000 << 575;  // right margin 576 less 1
    QTest::newRow("bottom below the top") << 1 << "10" << 10 << 49;        // top margin 48 plus 1
    QTest::newRow("not a number") << 3 << "abc" << -1 << -1;
  }
  void anEditsValueIsSentWhenItLosesTheFocus() {
    QFETCH(int, margin);
    QFETCH(QString, typed);
    QFETCH(int, sent);
    QFETCH(int, accepted);
    Start();
    UI_Command(SET_DEFAULT_MARGINS, 0, nullptr);  // 64, 576, 48, 432 on the 640 x 480 page
    const auto m = MarginsDialog::Margin(margin);
    const int32_t before = Margin(m);
    const FunctionCode query = SET_TOP_MARGIN + margin;
    Open<MarginsDialog>(ID_MARGINS, [&](MarginsDialog& dialog) {
      QApplication::setActiveWindow(&dialog);
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      QLineEdit* edit = dialog.Edit(m);
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, typed);
      commands_.sent.clear();
      dialog.DisplayBox()->setFocus();
      QCOMPARE(commands_.Codes(), std::vector<FunctionCode>{query});
      QCOMPARE(commands_.sent[0].value, sent);
      const int32_t expected = accepted < 0 ? before : accepted;
      QCOMPARE(Margin(m), expected);
      QCOMPARE(edit->text(), QString::number(expected));
      // Passing through the edit again without a change sends nothing.
      commands_.sent.clear();
      edit->setFocus();
      dialog.DisplayBox()->setFocus();
      QVERIFY(commands_.Codes().empty());
    });
  }

  // Done, Esc and the close button all leave the page showing the margins
  // as the check box says.
  void everyWayOfClosingMarginsActsAsDone_data() {
    QTest::addColumn<Closing>("how");
    QTest::addColumn<bool>("tick");
    QTest::newRow("Done, ticked") << Closing::Button << true;
    QTest::newRow("Done, unticked") << Closing::Button << false;
    QTest::newRow("Esc, ticked") << Closing::Escape << true;
    QTest::newRow("Esc, unticked") << Closing::Escape << false;
    QTest::newRow("close button, ticked") << Closing::CloseButton << true;
    QTest::newRow("close button, unticked") << Closing::CloseButton << false;
  }
  void everyWayOfClosingMarginsActsAsDone() {
    QFETCH(Closing, how);
    QFETCH(bool, tick);
    Start();
    Open<MarginsDialog>(ID_MARGINS, [&](MarginsDialog& dialog) {
      QApplication::setActiveWindow(&dialog);
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      dialog.DisplayBox()->setChecked(tick);
      // A value typed and not yet taken is taken as well.
      dialog.Edit(MarginsDialog::kTop)->setFocus();
      dialog.Edit(MarginsDialog::kTop)->selectAll();
      QTest::keyClicks(dialog.Edit(MarginsDialog::kTop), "90");
      commands_.sent.clear();
      Close(dialog, how, dialog.findChild<QPushButton*>("done"));
      QVERIFY(!dialog.isVisible());
    });
    QVERIFY(!commands_.Codes().empty());
    QCOMPARE(commands_.Codes().back(), tick ? SET_SHOW_MARGINS : SET_HIDE_MARGINS);
    QCOMPARE(Status(ST_MARGINS_SHOWN), tick ? 1 : 0);
    QCOMPARE(State().topMargin, int16_t{90});
    // The box closed once: the display command went once.
    QCOMPARE(std::count_if(commands_.sent.begin(), commands_.sent.end(),
                           [](const Sent& s) { return s.code == SET_SHOW_MARGINS || s.code == SET_HIDE_MARGINS; }),
             1);
  }

  // Opening reads the 16 stops, shows them on the page and brings up the
  // Control Window when it was hidden.
  void openingShowsTheTabsAndTheControlWindow() {
    Start();
    Trigger(ID_VIEW_CONTROL);
    QVERIFY(!Window().Control()->isVisible());
    PutTabs(Stops({{0, 160}, {3, 320}}));
    commands_.sent.clear();
    Open<TabsDialog>(ID_TABS, [&](TabsDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), QString("SET UP TABS"));
      QVERIFY(Window().Control()->isVisible());
      QCOMPARE(Status(ST_TABS_SHOWN), 1);
      QVERIFY(!dialog.DisplayBox()->isChecked());
      QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{SET_GET_TABS, SET_SHOW_TABS}));
      QCOMPARE(commands_.sent[0].value, kTabStopCount);
      TabRuler& ruler = *dialog.Ruler();
      QCOMPARE(ruler.RulerX(0), 160 * ruler.width() / State().rasterWidth);
      QCOMPARE(ruler.RulerX(3), 320 * ruler.width() / State().rasterWidth);
      QCOMPARE(ruler.Selected(), -1);
    });
  }

  // A press away from the tabs sets a new one in the first free slot; one
  // at the ruler's left end still lands on page pixel 1 or beyond, since 0
  // would mean a free slot.
  void aPressSetsANewTabInTheFirstFreeSlot() {
    Start();
    PutTabs(Stops({{0, 400}, {2, 500}}));
    int32_t set = 0;
    Open<TabsDialog>(ID_TABS, [&](TabsDialog& dialog) {
      TabRuler& ruler = *dialog.Ruler();
      commands_.sent.clear();
      QTest::mouseClick(&ruler, Qt::LeftButton, {}, On(ruler, 0));
      QCOMPARE(ruler.Selected(), 1);
      QCOMPARE(Puts(), 1);
      QVERIFY(LastPut().at(1) >= 1);
      QCOMPARE(State().tabStops[1], LastPut().at(1));
      QCOMPARE(State().tabStops[0], 400);
      QCOMPARE(State().tabStops[2], 500);
      QTest::mouseClick(&ruler, Qt::LeftButton, {}, On(ruler, 150));
      QCOMPARE(ruler.Selected(), 3);
      QCOMPARE(State().tabStops[3], PageAt(ruler, 150));
      QCOMPARE(ruler.RulerX(3), 150);
      set = State().tabStops[3];
      dialog.accept();
    });
    QVERIFY(set > 0);
    QCOMPARE(State().tabStops[3], set);
  }

  // With all 16 slots taken a press sets nothing, and the move that follows
  // drags nothing.
  void theSeventeenthTabIsRefused() {
    Start();
    TabStops full{};
    for (int32_t i = 0; i < kTabStopCount; ++i) full[i] = 20 + 25 * i;  // 20 .. 395
    PutTabs(full);
    Open<TabsDialog>(ID_TABS, [&](TabsDialog& dialog) {
      TabRuler& ruler = *dialog.Ruler();
      commands_.sent.clear();
      QTest::mousePress(&ruler, Qt::LeftButton, {}, On(ruler, ruler.width() - 20));
      QTest::mouseMove(&ruler, On(ruler, ruler.width() - 60));
      QTest::mouseRelease(&ruler, Qt::LeftButton, {}, On(ruler, ruler.width() - 60));
      QCOMPARE(Puts(), 0);
      QCOMPARE(ruler.Stops(), full);
      QCOMPARE(State().tabStops, full);
    });
  }

  // A drag and the cursor keys convert only the tab that moves: the others
  // keep the exact page positions they had, however often the ruler's
  // rounding is passed through.
  void movingATabLeavesTheOthersWhereTheyWere() {
    Start();
    const TabStops opened = Stops({{0, 101}, {1, 203}, {2, 307}, {5, 413}});
    PutTabs(opened);
    Open<TabsDialog>(ID_TABS, [&](TabsDialog& dialog) {
      TabRuler& ruler = *dialog.Ruler();
      QApplication::setActiveWindow(&dialog);
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      const int32_t from = ruler.RulerX(1);
      QTest::mousePress(&ruler, Qt::LeftButton, {}, On(ruler, from + 3));
      QCOMPARE(ruler.Selected(), 1);
      for (int32_t x : {from + 40, from + 70, from + 55}) QTest::mouseMove(&ruler, On(ruler, x));
      QTest::mouseRelease(&ruler, Qt::LeftButton, {}, On(ruler, from + 55));
      QCOMPARE(State().tabStops[1], PageAt(ruler, from + 55));
      QCOMPARE(ruler.RulerX(1), from + 55);
      // Tab selects the next tab, the keys nudge it by one ruler pixel.
      ruler.setFocus();
      QTest::keyClick(&ruler, Qt::Key_Tab);
      QCOMPARE(ruler.Selected(), 2);
      const int32_t at = ruler.RulerX(2);
      for (int32_t i = 0; i < 3; ++i) QTest::keyClick(&ruler, Qt::Key_Right);
      QTest::keyClick(&ruler, Qt::Key_Left);
      QCOMPARE(ruler.RulerX(2), at + 2);
      QCOMPARE(State().tabStops[2], PageAt(ruler, at + 2));
      QCOMPARE(State().tabStops[0], 101);
      QCOMPARE(State().tabStops[5], 413);
      dialog.accept();
    });
    QCOMPARE(State().tabStops[0], 101);
    QCOMPARE(State().tabStops[5], 413);
  }

  // The cursor keys keep a tab on the ruler: not below 1, not beyond its width less 1.
  void theKeysStopAtTheRulerEnds() {
    Start();
    PutTabs(Stops({{4, 2}, {9, State().rasterWidth - 2}}));
    Open<TabsDialog>(ID_TABS, [&](TabsDialog& dialog) {
      TabRuler& ruler = *dialog.Ruler();
      ruler.setFocus();
      QTest::keyClick(&ruler, Qt::Key_Tab);
      QCOMPARE(ruler.Selected(), 4);
      for (int32_t i = 0; i < 4; ++i) QTest::keyClick(&ruler, Qt::Key_Left);
      QCOMPARE(ruler.RulerX(4), 1);
      QVERIFY(State().tabStops[4] >= 1);
      QTest::keyClick(&ruler, Qt::Key_Tab);
      QCOMPARE(ruler.Selected(), 9);
      for (int32_t i = 0; i < 4; ++i) QTest::keyClick(&ruler, Qt::Key_Right);
      QCOMPARE(ruler.RulerX(9), ruler.width() - 1);
    });
  }

  // Tab walks through the used slots only, and wraps after the sixteenth.
  void theTabKeySelectionWraps() {
    Start();
    PutTabs(Stops({{2, 100}, {7, 50}, {15, 300}}));
    Open<TabsDialog>(ID_TABS, [&](TabsDialog& dialog) {
      TabRuler& ruler = *dialog.Ruler();
      QApplication::setActiveWindow(&dialog);
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      ruler.setFocus();
      std::vector<int32_t> selected;
      for (int32_t i = 0; i < 5; ++i) {
        QTest::keyClick(&ruler, Qt::Key_Tab);
        selected.push_back(ruler.Selected());
      }
      QCOMPARE(selected, (std::vector<int32_t>{2, 7, 15, 2, 7}));
      QVERIFY(ruler.hasFocus());
    });
  }

  void deletingRemovesTheSelectedTab_data() {
    QTest::addColumn<bool>("button");
    QTest::newRow("Delete key") << false;
    QTest::newRow("Delete Tab") << true;
  }
  void deletingRemovesTheSelectedTab() {
    QFETCH(bool, button);
    Start();
    PutTabs(Stops({{0, 100}, {1, 300}}));
    Open<TabsDialog>(ID_TABS, [&](TabsDialog& dialog) {
      TabRuler& ruler = *dialog.Ruler();
      QCOMPARE(dialog.DeleteButton()->text(), QString("Delete Tab"));
      QTest::mouseClick(&ruler, Qt::LeftButton, {}, On(ruler, ruler.RulerX(1) - 4));
      QCOMPARE(ruler.Selected(), 1);
      if (button) {
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
      } else {
        ruler.setFocus();
        QTest::keyClick(&ruler, Qt::Key_Delete);
      }
      QCOMPARE(ruler.Selected(), -1);
      QCOMPARE(State().tabStops[1], 0);
      QCOMPARE(State().tabStops[0], 100);
      // Nothing selected: a second delete changes nothing.
      const int32_t puts = Puts();
      QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
      QCOMPARE(Puts(), puts);
      dialog.accept();
    });
    QCOMPARE(State().tabStops[1], 0);
  }

  // OK keeps the changes and follows the check box; Cancel, Esc and the
  // close button give back the stops read at opening and the display state
  // the page had.
  void closingTheTabsDialog_data() {
    QTest::addColumn<Closing>("how");
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << Closing::Button << true;
    QTest::newRow("Cancel") << Closing::Button << false;
    QTest::newRow("Esc") << Closing::Escape << false;
    QTest::newRow("close button") << Closing::CloseButton << false;
  }
  void closingTheTabsDialog() {
    QFETCH(Closing, how);
    QFETCH(bool, ok);
    Start();
    const TabStops opened = Stops({{0, 101}, {1, 203}, {4, 350}});
    PutTabs(opened);
    TabStops changed{};
    Open<TabsDialog>(ID_TABS, [&](TabsDialog& dialog) {
      TabRuler& ruler = *dialog.Ruler();
      QApplication::setActiveWindow(&dialog);
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      dialog.DisplayBox()->setChecked(true);
      QTest::mouseClick(&ruler, Qt::LeftButton, {}, On(ruler, ruler.width() - 30));  // a new tab
      QTest::mousePress(&ruler, Qt::LeftButton, {}, On(ruler, ruler.RulerX(0)));
      QTest::mouseMove(&ruler, On(ruler, ruler.RulerX(0) + 33));
      QTest::mouseRelease(&ruler, Qt::LeftButton, {}, On(ruler, ruler.RulerX(0) + 33));
      QTest::mouseClick(&ruler, Qt::LeftButton, {}, On(ruler, ruler.RulerX(4)));
      QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
      changed = ruler.Stops();
      QVERIFY(changed != opened);
      QCOMPARE(State().tabStops, changed);
      commands_.sent.clear();
      Close(dialog, how, dialog.findChild<QPushButton*>(ok ? "ok" : "cancel"));
      QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(State().tabStops, ok ? changed : opened);
    QCOMPARE(Status(ST_TABS_SHOWN), ok ? 1 : 0);
    const std::vector<FunctionCode> closing =
        ok ? std::vector<FunctionCode>{SET_SHOW_TABS} : std::vector<FunctionCode>{SET_PUT_TABS, SET_HIDE_TABS};
    QCOMPARE(commands_.Codes(), closing);
  }
};

QTEST_MAIN(MarginsTabsTest)
#include "margins_tabs_test.moc"
