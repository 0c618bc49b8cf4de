// The "Edge 2 & Shadows" tab through the real application: what each
// control of the second edge and of the three shadows applies, the scope
// sent before it, the offset pad's corners, centre and drags, the clamped
// edits, and the tab following values the engine set.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>

#include "core/char_cell.h"
#include "engine/entry.h"
#include "page/text_buffer.h"
#include "shell/control_window.h"
#include "shell/edge_shadows_tab.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

constexpr int32_t kEntireRow = 4;  // the toolbar's scope "Entire Row"

// One applied entry as the tab sends it: the scope through the inner
// dispatch, then the apply with the entry's bit alone.
struct Applied {
  int32_t scope;
  uint32_t mask;
  friend bool operator==(const Applied&, const Applied&) = default;
};
using AppliedList = std::vector<Applied>;
// How a failed comparison prints one.
[[maybe_unused]] char* toString(const Applied& a) {
  return QTest::toString(QString("scope %1 mask %2").arg(a.scope).arg(a.mask, 0, 16));
}

}  // namespace

Q_DECLARE_METATYPE(AppliedList)

class EdgeShadowsTabTest : public ShellTest {
  Q_OBJECT

 private:
  StatusEntry& Status(int32_t entry) { return app_->session().host.tables().status[static_cast<size_t>(entry)]; }
  QWidget& Tab() { return *Window().Control()->Tab(ControlTab::EdgeShadows); }
  template <typename T = QWidget>
  T* Find(const QString& name) {
    T* widget = Tab().findChild<T*>(name);
    if (widget == nullptr) qWarning() << "no control" << name;
    return widget;
  }
  // The application with "Go" typed, the tab in front and the scope the whole row.
  void StartOnTab() {
    Start();
    Type("Go");
    Window().findChild<QComboBox*>("ScopeList")->setCurrentIndex(kEntireRow);
    QVERIFY(Window().Control()->ShowTab(ControlTab::EdgeShadows));
    QApplication::processEvents();
    commands_.recordInner = true;
    commands_.sent.clear();
  }
  // The scopes and applies sent since the last clear; false when anything
  // else came between them or an apply had no scope before it.
  [[nodiscard]] bool Applies(AppliedList& out) const {
    out.clear();
    int32_t scope = -1;
    for (const Sent& s : commands_.sent) {
      if (s.code == SYS_IDLE) continue;
      if (s.inner && s.code == ATTR_SET_SCOPE) {
        scope = s.value;
      } else if (s.code == ATTR_APPLY && scope >= 0 && s.masks[1] == 0) {
        out.push_back({scope, static_cast<uint32_t>(s.masks[0])});
        scope = -1;
      } else {
        return false;
      }
    }
    return true;
  }
  static uint32_t Bit(int32_t entry) { return kAttributeMaskBits[entry]; }
  // Both typed characters carry the value.
  void ExpectCells(int32_t entry, int32_t value) {
    QCOMPARE(CellAttribute(*CellAt(0, 0), entry), value);
    QCOMPARE(CellAttribute(*CellAt(0, 1), entry), value);
  }
  void PadMouse(QWidget* pad, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), pad->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(pad, &event);
    app_->IdleUntilQuiet();
  }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void controlsApplyTheirEntries_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("value");
    const struct {
      const char* control;
      int32_t entry;
      int32_t value;
    } rows[] = {
        {"EdgeKind0", ATTR_EDGE2_TYPE, 0},
        {"EdgeKind4", ATTR_EDGE2_TYPE, 4},
        {"EdgeKind8", ATTR_EDGE2_TYPE, 8},
        {"EdgeKind10", ATTR_EDGE2_TYPE, 10},
        {"EdgeKind9", ATTR_EDGE2_TYPE, 9},
        {"Direction0", ATTR_EDGE2_DIRECTION, 0},
        {"Direction3", ATTR_EDGE2_DIRECTION, 3},
        {"Direction7", ATTR_EDGE2_DIRECTION, 7},
        {"DirectionPicture", ATTR_EDGE2_DIRECTION, 1},
        {"DepthUp", ATTR_EDGE2_DEPTH, 5},
        {"DepthDown", ATTR_EDGE2_DEPTH, 3},
        {"BlurUp", ATTR_EDGE2_BLUR, 3},
        {"Shadow1XUp", ATTR_SHADOW1_X, 1},
        {"Shadow2YDown", ATTR_SHADOW2_Y, -1},
        {"Shadow3XDown", ATTR_SHADOW3_X, -1},
        {"Shadow3YUp", ATTR_SHADOW3_Y, 1},
    };
    for (const auto& r : rows) QTest::newRow(r.control) << QString(r.control) << int{r.entry} << int{r.value};
  }
  void controlsApplyTheirEntries() {
    QFETCH(QString, control);
    QFETCH(int, entry);
    QFETCH(int, value);
    StartOnTab();
    QTest::mouseClick(Find<QAbstractButton>(control), Qt::LeftButton);
    app_->IdleUntilQuiet();
    AppliedList applied;
    QVERIFY(Applies(applied));
    QCOMPARE(applied, (AppliedList{{kEntireRow, Bit(entry)}}));
    QCOMPARE(int{Status(entry).value}, value);
    ExpectCells(entry, value);
    // The first edge, whose controls the Text tab shows the same way, stays as it was.
    QCOMPARE(int{CellAt(0, 0)->edge1Type}, int{Status(ATTR_EDGE1_TYPE).value});
    QCOMPARE(int{Status(ATTR_EDGE1_DIRECTION).value}, 0);
    QCOMPARE(int{Status(ATTR_EDGE1_DEPTH).value}, 4);
    QVERIFY(View().hasFocus());
  }

  void theDepthEditIsClampedToItsRange() {
    StartOnTab();
    auto* edit = Find<QLineEdit>("DepthEdit");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "150");
    View().setFocus();
    app_->IdleUntilQuiet();
    QCOMPARE(int{Status(ATTR_EDGE2_DEPTH).value}, 99);
    QCOMPARE(edit->text(), QString("99"));
    ExpectCells(ATTR_EDGE2_DEPTH, 99);
    QCOMPARE(Window().statusBar()->currentMessage(), QString("Please enter an integer between 0 and 99."));
    QCOMPARE(int{Status(ATTR_EDGE1_DEPTH).value}, 4);
    // A shadow's offset edit the same way, at its negative end.
    auto* x = Find<QLineEdit>("Shadow2XEdit");
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "-300");
    QTest::keyClick(x, Qt::Key_Return);
    app_->IdleUntilQuiet();
    QCOMPARE(int{Status(ATTR_SHADOW2_X).value}, -100);
    ExpectCells(ATTR_SHADOW2_X, -100);
  }

  void aShapeChoiceAppliesTheShape_data() {
    QTest::addColumn<int>("shadow");
    QTest::addColumn<int>("downs");  // key presses down the list from "None"
    QTest::addColumn<QString>("shown");
    QTest::newRow("shadow 1 face") << 1 << 1 << "Face";
    QTest::newRow("shadow 2 edge 1") << 2 << 2 << "Edge 1";
    QTest::newRow("shadow 3 edge 2") << 3 << 3 << "Edge 2";
    QTest::newRow("shadow 3 past the end") << 3 << 5 << "Edge 2";
  }
  void aShapeChoiceAppliesTheShape() {
    QFETCH(int, shadow);
    QFETCH(int, downs);
    QFETCH(QString, shown);
    StartOnTab();
    auto* shape = Find<QComboBox>(QString("Shadow%1Shape").arg(shadow));
    QCOMPARE(shape->currentText(), QString("None"));
    for (int i = 0; i < downs; ++i) QTest::keyClick(shape, Qt::Key_Down);
    app_->IdleUntilQuiet();
    const ShadowEntries entries = ShadowEntriesOf(shadow);
    const int32_t value = std::min(downs, 3);
    AppliedList applied;
    QVERIFY(Applies(applied));
    QCOMPARE(applied.size(), size_t(value));
    QCOMPARE(applied.back(), (Applied{kEntireRow, Bit(entries.shape)}));
    QCOMPARE(int{Status(entries.shape).value}, value);
    ExpectCells(entries.shape, value);
    QCOMPARE(shape->currentText(), shown);
    // The other shadows keep no shape.
    for (int other = 1; other <= 3; ++other) {
      if (other != shadow) QCOMPARE(int{Status(ShadowEntriesOf(other).shape).value}, 0);
    }
  }

  void thePadSetsBothOffsets_data() {
    const int last = OffsetPad::kSide - 1;
    QTest::addColumn<int>("shadow");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("drag");  // where it is let go; the press point for a click
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("upper left corner") << 1 << QPoint(0, 0) << QPoint(0, 0) << QPoint(-100, -100);
    QTest::newRow("lower right corner") << 2 << QPoint(last, last) << QPoint(last, last) << QPoint(100, 100);
    QTest::newRow("centre") << 3 << QPoint(last / 2, last / 2) << QPoint(last / 2, last / 2) << QPoint(0, 0);
    QTest::newRow("right and down are positive")
        << 1 << QPoint(last, last / 2) << QPoint(last, last / 2) << QPoint(100, 0);
    QTest::newRow("drag to a quarter") << 2 << QPoint(last / 2, last / 2) << QPoint(last * 3 / 4, last / 4)
                                       << QPoint(50, -50);
    QTest::newRow("drag beyond the pad") << 3 << QPoint(last / 2, last / 2) << QPoint(-30, last + 40)
                                         << QPoint(-100, 100);
  }
  void thePadSetsBothOffsets() {
    QFETCH(int, shadow);
    QFETCH(QPoint, press);
    QFETCH(QPoint, drag);
    QFETCH(QPoint, offset);
    StartOnTab();
    const ShadowEntries entries = ShadowEntriesOf(shadow);
    auto* pad = Find(QString("Shadow%1Pad").arg(shadow));
    PadMouse(pad, QEvent::MouseButtonPress, press);
    // The press sets both offsets, applied together after the scope.
    const Applied both{kEntireRow, Bit(entries.x) | Bit(entries.y)};
    AppliedList applied;
    QVERIFY(Applies(applied));
    QCOMPARE(applied, AppliedList{both});
    if (drag != press) {
      // Halfway, then to the end: each move applies both again.
      PadMouse(pad, QEvent::MouseMove, (press + drag) / 2);
      PadMouse(pad, QEvent::MouseMove, drag);
      QVERIFY(Applies(applied));
      QCOMPARE(applied, (AppliedList{both, both, both}));
    }
    PadMouse(pad, QEvent::MouseButtonRelease, drag);
    QCOMPARE(int{Status(entries.x).value}, offset.x());
    QCOMPARE(int{Status(entries.y).value}, offset.y());
    ExpectCells(entries.x, offset.x());
    ExpectCells(entries.y, offset.y());
    QCOMPARE(Find<QLineEdit>(QString("Shadow%1XEdit").arg(shadow))->text(), QString::number(offset.x()));
    QCOMPARE(Find<QLineEdit>(QString("Shadow%1YEdit").arg(shadow))->text(), QString::number(offset.y()));
    QVERIFY(View().hasFocus());
    // A move without the button held sets nothing.
    commands_.sent.clear();
    QMouseEvent hover(QEvent::MouseMove, QPointF(3, 3), pad->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(pad, &hover);
    QVERIFY(Applies(applied));
    QVERIFY(applied.empty());
    // The press and its drag undo in one step.
    Trigger(ID_UNDO);
    ExpectCells(entries.x, 0);
    ExpectCells(entries.y, 0);
  }

  void theTabFollowsValuesTheEngineSet() {
    Start();
    Type("a");
    // "b" is typed with other shadows; the current ones go back.
    const struct {
      int32_t entry;
      int16_t value;
    } typed[] = {{ATTR_SHADOW1_SHAPE, 2},
                 {ATTR_SHADOW1_X, -6},
                 {ATTR_SHADOW1_Y, 9},
                 {ATTR_SHADOW2_SHAPE, 1},
                 {ATTR_SHADOW2_X, 100}};
    for (const auto& t : typed) Status(t.entry).value = t.value;
    Type("b");
    for (const auto& t : typed) Status(t.entry).value = 0;
    QVERIFY(Window().Control()->ShowTab(ControlTab::EdgeShadows));
    app_->IdleUntilQuiet();
    QCOMPARE(Find<QComboBox>("Shadow1Shape")->currentText(), QString("None"));
    // The cursor onto "b", and its attributes taken into the current ones.
    Key(Qt::Key_Left);
    Trigger(ID_GRAB_ALL);
    QCOMPARE(Find<QComboBox>("Shadow1Shape")->currentText(), QString("Edge 1"));
    QCOMPARE(Find<QLineEdit>("Shadow1XEdit")->text(), QString("-6"));
    QCOMPARE(Find<QLineEdit>("Shadow1YEdit")->text(), QString("9"));
    QCOMPARE(Find<QComboBox>("Shadow2Shape")->currentText(), QString("Face"));
    QCOMPARE(Find<QLineEdit>("Shadow2XEdit")->text(), QString("100"));
    QCOMPARE(Find<QComboBox>("Shadow3Shape")->currentText(), QString("None"));

    // Grabbing leaves the second edge and the third shadow alone; any other
    // engine write marks the entry changed, as it does here.
    const struct {
      int32_t entry;
      int16_t value;
    } written[] = {{ATTR_EDGE2_TYPE, 8}, {ATTR_EDGE2_DIRECTION, 5}, {ATTR_EDGE2_DEPTH, 7},
                   {ATTR_EDGE2_BLUR, 6}, {ATTR_SHADOW3_SHAPE, 3},   {ATTR_SHADOW3_Y, 40}};
    for (const auto& w : written) {
      Status(w.entry).value = w.value;
      Status(w.entry).changed = -1;
    }
    app_->IdleUntilQuiet();
    QVERIFY(Find<QAbstractButton>("EdgeKind8")->isChecked());
    QVERIFY(!Find<QAbstractButton>("EdgeKind0")->isChecked());
    QVERIFY(Find<QAbstractButton>("Direction5")->isChecked());
    QVERIFY(!Find<QAbstractButton>("Direction0")->isChecked());
    QCOMPARE(Find<QLineEdit>("DepthEdit")->text(), QString("7"));
    QCOMPARE(Find<QLineEdit>("BlurEdit")->text(), QString("6"));
    QCOMPARE(Find<QComboBox>("Shadow3Shape")->currentText(), QString("Edge 2"));
    QCOMPARE(Find<QLineEdit>("Shadow3YEdit")->text(), QString("40"));
    // The Text tab's first edge shows its own entries, untouched.
    QWidget* text = Window().Control()->Tab(ControlTab::Text);
    QVERIFY(text->findChild<QAbstractButton*>("EdgeKind4")->isChecked());
    QVERIFY(text->findChild<QAbstractButton*>("Direction0")->isChecked());
    QCOMPARE(text->findChild<QLineEdit*>("DepthEdit")->text(), QString("4"));
  }
};

QTEST_MAIN(EdgeShadowsTabTest)
#include "edge_shadows_tab_test.moc"
