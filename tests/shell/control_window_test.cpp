// The Control Window through the real application: the dock and its View
// item, what each control of the Text, Positioning and Row Spacing tabs
// sends, the clamped numeric edits, the auto-repeat buttons on a hand-driven
// tick source, and the tabs following entries the engine changes.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "engine/entry.h"
#include "host/typeface_loading.h"
#include "page/text_buffer.h"
#include "shell/application.h"
#include "shell/control_window.h"
#include "shell/editing_view.h"
#include "shell/main_window.h"
#include "shell/prompter.h"
#include "shell/tab_controls.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

using Commands = std::vector<std::pair<FunctionCode, int32_t>>;

}  // namespace

Q_DECLARE_METATYPE(ControlTab)

class ControlWindowTest : public ShellTest {
  Q_OBJECT

 private:
  ControlTab shown_ = ControlTab::Text;

  ControlWindow& Control() { return *Window().Control(); }
  StatusEntry& Status(int32_t entry) { return app_->session().host.tables().status[static_cast<size_t>(entry)]; }
  // A control of the tab shown last (the tabs' names repeat: "Up", "Down").
  template <typename T = QWidget>
  T* Find(const QString& name) {
    T* widget = Control().Tab(shown_)->findChild<T*>(name);
    if (widget == nullptr) qWarning() << "no control" << name;
    return widget;
  }
  // Brings the tab forward so its controls are laid out, as the operator sees them.
  void ShowTab(ControlTab tab) {
    QVERIFY(Control().ShowTab(tab));
    shown_ = tab;
    QApplication::processEvents();
  }
  void Click(const QString& name) {
    auto* button = Find<QAbstractButton>(name);
    QVERIFY(button != nullptr);
    // Check boxes and radio buttons take clicks on their box.
    const bool boxed = qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, boxed ? QPoint(6, button->height() / 2) : QPoint());
    app_->IdleUntilQuiet();
  }
  // Every command sent through the entry point, in order, with its value.
  Commands SentCommands() const {
    Commands sent;
    for (const testing::Sent& s : commands_.sent) sent.push_back({s.code, s.value});
    return sent;
  }

 private Q_SLOTS:
  void init() {
    EnterScratchDirectory();
    shown_ = ControlTab::Text;  // the tab the window starts at
  }
  void cleanup() { LeaveScratchDirectory(); }

  void theViewItemFollowsTheDock() {
    Start();
    QAction* item = Window().Action(ID_VIEW_CONTROL);
    QVERIFY(Control().isVisible());
    QVERIFY(item->isChecked());
    QCOMPARE(Control().windowTitle(), QString("Control Window"));
    QCOMPARE(Window().dockWidgetArea(&Control()), Qt::BottomDockWidgetArea);
    QVERIFY(Control().features() & QDockWidget::DockWidgetFloatable);
    const auto* tabs = Control().findChild<QTabWidget*>("ControlTabs");
    const QStringList titles{"Text",        "Colors", "Edge 2 & Shadows",   "Positioning",
                             "Row Spacing", "Logos",  "Background - Image", "Page Transitions"};
    QCOMPARE(tabs->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
      // A tab shows "&" where its text holds "&&".
      QCOMPARE(tabs->tabText(i), QString(titles[i]).replace("&", "&&"));
      QCOMPARE(tabs->widget(i), Control().Tab(static_cast<ControlTab>(i)));
    }

    Trigger(ID_VIEW_CONTROL);
    QVERIFY(!Control().isVisible());
    QVERIFY(!item->isChecked());
    Trigger(ID_VIEW_CONTROL);
    QVERIFY(Control().isVisible());
    QVERIFY(item->isChecked());

    // The dock's own close button.
    auto* close = Control().findChild<QAbstractButton*>("qt_dockwidget_closebutton");
    QVERIFY(close != nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    QVERIFY(!Control().isVisible());
    QVERIFY(!item->isChecked());

    // The attribute items show it again, at their tab.
    const struct {
      int32_t id;
      ControlTab tab;
    } items[] = {{ID_ROW_SPACING, ControlTab::RowSpacing},
                 {ID_COLORS_TAB, ControlTab::Colors},
                 {ID_TEXT_TAB, ControlTab::Text},
                 {ID_FINE_POSITION, ControlTab::Positioning}};
    for (const auto& i : items) {
      Trigger(i.id);
      QVERIFY(Control().isVisible());
      QVERIFY(item->isChecked());
      QCOMPARE(tabs->currentWidget(), Control().Tab(i.tab));
    }

    // Hidden at the end, hidden next time.
    QTest::mouseClick(close, Qt::LeftButton);
    prompts_.answers = {Answer::No};
    QVERIFY(app_->Exit());
    IniFile written;
    QVERIFY(written.Load(SettingsPath().toStdString()));
    QCOMPARE(written.GetInt("WINDOW_DISPLAY", "PROPERTIES", -1), 0);
    app_.reset();
    ResetEngine();
    Start();
    QVERIFY(!Control().isVisible());
    QVERIFY(!Window().Action(ID_VIEW_CONTROL)->isChecked());
  }

  void controlsSendTheirCodes_data() {
    QTest::addColumn<ControlTab>("tab");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<Commands>("sent");
    // The entry the clicks change (-1: none) and its value after them.
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("value");
    const ControlTab text = ControlTab::Text;
    const Commands apply{{ATTR_APPLY, 0}};
    QTest::newRow("italicize") << text << QStringList{"Italicize"} << apply << 2 << 11;
    QTest::newRow("italicize twice") << text << QStringList{"Italicize", "Italicize"}
                                     << Commands{{ATTR_APPLY, 0}, {ATTR_APPLY, 0}} << 2 << 0;
    QTest::newRow("edge none") << text << QStringList{"EdgeKind0"} << apply << 7 << 0;
    QTest::newRow("edge outline") << text << QStringList{"EdgeKind4"} << apply << 7 << 4;
    QTest::newRow("edge extrusion") << text << QStringList{"EdgeKind8"} << apply << 7 << 8;
    QTest::newRow("edge outlined extrusion") << text << QStringList{"EdgeKind10"} << apply << 7 << 10;
    QTest::newRow("edge drop") << text << QStringList{"EdgeKind9"} << apply << 7 << 9;
    for (int d = 0; d < 8; ++d) {
      QTest::addRow("direction %d", d) << text << QStringList{QString("Direction%1").arg(d)} << apply << 8 << d;
    }
    QTest::newRow("direction picture") << text << QStringList{"DirectionPicture"} << apply << 8 << 1;
    QTest::newRow("height up") << text << QStringList{"HeightUp"} << apply << 0 << 33;
    QTest::newRow("height down") << text << QStringList{"HeightDown"} << apply << 0 << 31;
    QTest::newRow("width up") << text << QStringList{"WidthUp"} << apply << 1 << 101;
    QTest::newRow("depth down") << text << QStringList{"DepthDown"} << apply << 9 << 3;
    QTest::newRow("blur up") << text << QStringList{"BlurUp"} << apply << 10 << 3;
    QTest::newRow("blur down at its least") << text << QStringList{"BlurDown"} << Commands{} << 10 << 2;
    QTest::newRow("cursor handles") << text << QStringList{"CursorHandles"} << Commands{{SYS_IDLE, 0}}
                                    << int{ST_HANDLES_SHOWN} << 1;

    const ControlTab positioning = ControlTab::Positioning;
    const struct {
      const char* name;
      FunctionCode code;
    } buttons[] = {
        {"WrapWord", EDIT_WRAP_WORD},
        {"WrapLayer", EDIT_WRAP_PAGE},
        {"UnwrapWord", EDIT_UNWRAP_WORD},
        {"UnwrapLayer", EDIT_UNWRAP_PAGE},
        {"RowLeft", POS_ROW_LEFT},
        {"RowRight", POS_ROW_RIGHT},
        {"RowCenter", POS_CENTER_ROW},
        {"RowBoth", POS_ROW_BOTH},
        {"PageLeft", POS_LAYER_LEFT},
        {"PageRight", POS_LAYER_RIGHT},
        {"PageCenterHorizontal", POS_CENTER_LAYER_HORIZONTAL},
        {"PageBoth", POS_LAYER_BOTH},
        {"PageCenterVertical", POS_CENTER_LAYER_VERTICAL},
        {"PageTop", POS_LAYER_TOP},
        {"PageCenter", POS_CENTER_LAYER},
        {"PageBottom", POS_LAYER_BOTTOM},
        {"Up", POS_FINE_SHIFT},
        {"ResetTextPosition", POS_FINE_RESET},
    };
    for (const auto& b : buttons) {
      QTest::newRow(b.name) << positioning << QStringList{b.name} << Commands{{b.code, 0}} << -1 << 0;
    }

    const ControlTab spacing = ControlTab::RowSpacing;
    QTest::newRow("spacing down big") << spacing << QStringList{"DownBig"} << Commands{{POS_SPACING_ROW, -16}} << -1
                                      << 0;
    QTest::newRow("spacing down") << spacing << QStringList{"Down"} << Commands{{POS_SPACING_ROW, -1}} << -1 << 0;
    QTest::newRow("spacing up") << spacing << QStringList{"Up"} << Commands{{POS_SPACING_ROW, 1}} << -1 << 0;
    QTest::newRow("layer spacing up big")
        << spacing << QStringList{"EntireLayer", "UpBig"} << Commands{{POS_SPACING_LAYER, 16}} << -1 << 0;
    QTest::newRow("page default spacing")
        << spacing << QStringList{"EntirePage", "SetDefaultRowSpacing"} << Commands{{POS_SPACING_PAGE, 0}} << -1 << 0;
    QTest::newRow("back to the cursor row")
        << spacing << QStringList{"EntirePage", "CursorRow", "Down"} << Commands{{POS_SPACING_ROW, -1}} << -1 << 0;
  }
  void controlsSendTheirCodes() {
    QFETCH(ControlTab, tab);
    QFETCH(QStringList, clicks);
    QFETCH(Commands, sent);
    QFETCH(int, entry);
    QFETCH(int, value);
    Start();
    Type("Go");
    ShowTab(tab);
    commands_.sent.clear();
    for (const QString& name : clicks) Click(name);
    QCOMPARE(SentCommands(), sent);
    if (entry >= 0) QCOMPARE(int{Status(entry).value}, value);
    // Every click leaves the keyboard with the editing view.
    QVERIFY(View().hasFocus());
  }

  void theTabsApplyToTheToolbarScope() {
    Start();
    Type("abc");
    Key(Qt::Key_Home);
    // Without a selection, "Selected Text" is the cursor character alone.
    ShowTab(ControlTab::Text);
    Click("EdgeKind8");
    QCOMPARE(CellAt(0, 0)->edge1Type, 8);
    QCOMPARE(CellAt(0, 1)->edge1Type, 4);
    Window().findChild<QComboBox*>("ScopeList")->setCurrentIndex(4);  // "Entire Row"
    Click("Italicize");
    for (int32_t c = 0; c < 3; ++c) QCOMPARE(CellAt(0, c)->italic, 11);

    // The typeface list: item 0 is slot 1.
    auto* typeface = Find<QComboBox>("Typeface");
    QCOMPARE(typeface->count(), 10);
    QCOMPARE(typeface->currentIndex(), -1);  // typeface 0
    QTest::keyClick(typeface, Qt::Key_Down);
    app_->IdleUntilQuiet();
    QCOMPARE(int{Status(ST_TYPEFACE).value}, 1);
    QCOMPARE(CellAt(0, 2)->typeface, 1);
    QVERIFY(View().hasFocus());

    // Fine positioning moves the row by 1 or 16 pixels.
    ShowTab(ControlTab::Positioning);
    const struct {
      const char* button;
      int32_t dx;
    } moves[] = {{"RightBig", 16}, {"Left", -1}, {"LeftBig", -16}, {"Right", 1}};
    for (const auto& m : moves) {
      const int32_t left = Row(0).left;
      Click(m.button);
      QCOMPARE(Row(0).left - left, m.dx);
    }
  }

  void anEditOutsideItsRangeIsClampedWithAMessage() {
    Start();
    Type("A");
    QTest::keyClick(&View(), Qt::Key_Left, Qt::ShiftModifier);
    app_->IdleUntilQuiet();
    ShowTab(ControlTab::Text);
    auto* edit = Find<QLineEdit>("HeightEdit");
    QCOMPARE(edit->text(), QString("32"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "300");
    commands_.sent.clear();
    prompts_.boxes.clear();
    View().setFocus();  // the edit loses the focus
    app_->IdleUntilQuiet();
    QCOMPARE(SentCommands(), (Commands{{ATTR_APPLY, 0}}));
    QCOMPARE(int{Status(0).value}, 250);
    QCOMPARE(edit->text(), QString("250"));
    QCOMPARE(Find<QSlider>("HeightSlider")->value(), 250);
    QCOMPARE(CellAt(0, 0)->height, 250);
    QCOMPARE(Window().statusBar()->currentMessage(), QString("Please enter an integer between 10 and 250."));
    QVERIFY(prompts_.boxes.empty());  // no box to dismiss

    // A value in range goes as typed, without a word; leaving an unchanged edit sends nothing.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Return);
    app_->IdleUntilQuiet();
    QCOMPARE(int{Status(0).value}, 12);
    QCOMPARE(CellAt(0, 0)->height, 12);
    commands_.sent.clear();
    edit->setFocus();
    View().setFocus();
    QVERIFY(SentCommands().empty());
  }

  void theDirectionPictureComesRoundInEightClicks() {
    Start();
    ShowTab(ControlTab::Text);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
      Click("DirectionPicture");
      seen.push_back(Status(8).value);
      const auto* radio = Find<QAbstractButton>(QString("Direction%1").arg(seen.back()));
      QVERIFY(radio != nullptr && radio->isChecked());
    }
    QCOMPARE(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    for (int d = 1; d < 8; ++d) QVERIFY(!Find<QAbstractButton>(QString("Direction%1").arg(d))->isChecked());
  }

  void aHeldButtonRepeatsFasterAndFaster() {
    Start();
    ShowTab(ControlTab::Text);
    HandTicks ticks;
    auto* up = Find<RepeatButton>("HeightUp");
    up->UseTickSource(ticks);
    QTest::mousePress(up, Qt::LeftButton);
    QCOMPARE(int{Status(0).value}, 33);  // one step at the press
    std::vector<int> stepped;
    for (int tick = 1; tick <= 60; ++tick) {
      const int before = Status(0).value;
      ticks.Tick();
      if (Status(0).value != before) stepped.push_back(tick);
    }
    // The countdown: 1 tick, then 10, 9, ... down to one step every tick.
    QCOMPARE(stepped, (std::vector<int>{1, 11, 20, 28, 35, 41, 46, 50, 53, 55, 56, 57, 58, 59, 60}));
    QCOMPARE(int{Status(0).value}, 33 + 15);
    QTest::mouseRelease(up, Qt::LeftButton);
    QVERIFY(!ticks.running());
    QVERIFY(View().hasFocus());

    // At the entry's limit the steps stop short of it, and nothing is sent.
    Status(0).value = 249;
    QTest::mousePress(up, Qt::LeftButton);
    QCOMPARE(int{Status(0).value}, 250);
    commands_.sent.clear();
    for (int tick = 0; tick < 20; ++tick) ticks.Tick();
    QCOMPARE(int{Status(0).value}, 250);
    QVERIFY(SentCommands().empty());
    QTest::mouseRelease(up, Qt::LeftButton);
  }

  void theTextTabFollowsEntriesTheEngineChanges() {
    Start();
    Type("a");
    // "b" is typed with other attributes; the shown values go back.
    Status(0).value = 90;
    Status(2).value = 11;
    Status(7).value = 8;
    Status(8).value = 5;
    Type("b");
    Status(0).value = 32;
    Status(2).value = 0;
    Status(7).value = 4;
    Status(8).value = 0;
    ShowTab(ControlTab::Text);
    auto* height = Find<QLineEdit>("HeightEdit");
    QCOMPARE(height->text(), QString("32"));
    // The cursor onto "b", and its attributes taken into the current ones.
    Key(Qt::Key_Left);
    Trigger(ID_GRAB_ALL);
    QCOMPARE(height->text(), QString("90"));
    QCOMPARE(Find<QSlider>("HeightSlider")->value(), 90);
    QVERIFY(Find<QCheckBox>("Italicize")->isChecked());
    QVERIFY(Find<QAbstractButton>("EdgeKind8")->isChecked());
    QVERIFY(!Find<QAbstractButton>("EdgeKind4")->isChecked());
    QVERIFY(Find<QAbstractButton>("Direction5")->isChecked());
    QVERIFY(!Find<QAbstractButton>("Direction0")->isChecked());
  }

  // Every applied change is followed by an idle pass and a cursor report;
  // neither takes the keyboard from a tab's edit while the operator types.
  void typingIntoATabEditKeepsTheKeyboard() {
    Start();
    Type("ab");
    ShowTab(ControlTab::Colors);
    QSpinBox* trans = nullptr;
    for (auto* box : Control().Tab(ControlTab::Colors)->findChildren<QSpinBox*>("trans")) {
      if (box->isVisible()) trans = box;
    }
    QVERIFY(trans != nullptr);
    trans->setFocus(Qt::MouseFocusReason);
    trans->selectAll();
    for (const char key : {'1', '2'}) {
      QTest::keyClick(QApplication::focusWidget(), key);
      app_->IdleUntilQuiet();
    }
    QCOMPARE(trans->value(), 12);
    QVERIFY(trans->hasFocus());
    QCOMPARE(RowText(0), std::string("ab"));
  }

  void theColorsTabFollowsColoursTheEngineChanges() {
    Start({}, true);  // a first start leaves a converted typeface to load again below
    ColourRecord green{0, 200, 0, 200, 255, 0};
    UI_Command(ATTR_SET_COLOUR, ATTR_CHARACTER_TOP, &green);
    UI_Command(ATTR_SET_COLOUR, ATTR_CHARACTER_BOTTOM, &green);
    Type("b");
    ColourRecord white = kOpaqueWhite;
    UI_Command(ATTR_SET_COLOUR, ATTR_CHARACTER_TOP, &white);
    UI_Command(ATTR_SET_COLOUR, ATTR_CHARACTER_BOTTOM, &white);
    ShowTab(ControlTab::Colors);
    auto* red = Find<QSpinBox>("sliderBox0");
    auto* greenBox = Find<QSpinBox>("sliderBox1");
    auto* trans = Find<QSpinBox>("trans");
    QCOMPARE(greenBox->value(), 255);
    QCOMPARE(trans->value(), 0);
    QCOMPARE(Find<QLabel>("legalColor")->text(), QString("Legal Color"));
    // The cursor onto "b", and its colours taken into the current ones.
    Key(Qt::Key_Left);
    Trigger(ID_GRAB_ALL);
    QCOMPARE(red->value(), 0);
    QCOMPARE(greenBox->value(), 200);
    QCOMPARE(trans->value(), 55);
    QCOMPARE(Find<QLabel>("legalColor")->text(), QString("Illegal Color"));

    // The operator edits the bottom only, in HLS, down to a grey that keeps the hue.
    Click("topColor");
    Click("sliders");
    Click("hlsMode");
    Find<QSlider>("slider2")->setValue(0);
    app_->IdleUntilQuiet();
    QCOMPARE(Find<QSpinBox>("sliderBox0")->value(), 120);
    const ColourRecord bottom = State().currentColours[ATTR_CHARACTER_BOTTOM - ATTR_CHARACTER_TOP];
    QCOMPARE(bottom, (ColourRecord{0, 0, 0, 200, 255, 0}));

    // A typeface loaded steps the current slot (entry 59): the typeface list
    // takes the new name, and the colour shown stays as it was.
    QString face;
    for (QDirIterator it(dir_.path(), {"*.FAC"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      face = it.next();
    QVERIFY(!face.isEmpty());
    int16_t result = 0;
    std::string reason;
    commands_.sent.clear();
    QVERIFY(LoadTypefaceSlot(2, face.toStdString(), result, reason));
    app_->IdleUntilQuiet();
    QVERIFY(!Control().Tab(ControlTab::Text)->findChild<QComboBox*>("Typeface")->itemText(1).isEmpty());
    QCOMPARE(Find<QSpinBox>("sliderBox0")->value(), 120);
    QCOMPARE(Find<QSpinBox>("sliderBox1")->value(), 0);
    QCOMPARE(Find<QSpinBox>("sliderBox2")->value(), 0);
    QCOMPARE(Find<QSpinBox>("trans")->value(), 55);
    QVERIFY(!Find<QCheckBox>("topColor")->isChecked());
    QVERIFY(Find<QCheckBox>("bottomColor")->isChecked());
    QVERIFY(Find<QRadioButton>("hlsMode")->isChecked());
    for (const testing::Sent& s : commands_.sent) QVERIFY(s.code != ATTR_SET_COLOUR && s.code != ATTR_APPLY);
  }

  // Each element's edit state is decided by its colours when the Colors tab
  // is first shown, whatever they were at changes while it was hidden.
  void theEditStatesStartWhenTheColorsTabIsFirstShown() {
    Start();
    const auto setCurrent = [](ColourRecord top, ColourRecord bottom) {
      UI_Command(ATTR_SET_COLOUR, ATTR_CHARACTER_TOP, &top);
      UI_Command(ATTR_SET_COLOUR, ATTR_CHARACTER_BOTTOM, &bottom);
    };
    const ColourRecord red{200, 0, 0, 255, 255, 0};
    const ColourRecord blue{0, 0, 200, 255, 255, 0};
    setCurrent(red, red);
    Type("a");
    setCurrent(red, blue);
    Type("b");
    QVERIFY(Control().Tab(ControlTab::Colors)->isHidden());
    // Grabbed from "a" (one colour), then from "b" (two), the tab hidden.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Trigger(ID_GRAB_ALL);
    Key(Qt::Key_Right);
    Trigger(ID_GRAB_ALL);
    ShowTab(ControlTab::Colors);
    QVERIFY(Find<QCheckBox>("topColor")->isChecked());
    QVERIFY(!Find<QCheckBox>("bottomColor")->isChecked());
    QCOMPARE(Find<QSpinBox>("sliderBox0")->value(), 200);
  }

  void theTypefaceListShowsTheLoadedSlots() {
    Start({}, true);  // a first start loads a converted typeface into slot 1
    auto* typeface = Find<QComboBox>("Typeface");
    QCOMPARE(typeface->count(), 10);
    QVERIFY(!typeface->itemText(0).isEmpty());
    QCOMPARE(typeface->itemText(0),
             QString::fromLatin1(TypefaceSlotName(1).data(), static_cast<qsizetype>(TypefaceSlotName(1).size())));
  }

  void addNewTypefacesFollowsItsItem() {
    Start();
    auto* add = Find<QAbstractButton>("AddNewTypefaces");
    QAction* item = Window().Action(ID_LOAD_TYPEFACES);
    QCOMPARE(add->isEnabled(), item->isEnabled());
    item->setEnabled(true);
    QVERIFY(add->isEnabled());
    std::vector<int32_t> run;
    Window().onRunCommand = [&run](int32_t id) {
      run.push_back(id);
      // The item opens its dialog; close it once it is up.
      QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
      });
    };
    ShowTab(ControlTab::Text);
    QTest::mouseClick(add, Qt::LeftButton);
    QVERIFY(run.empty());  // posted: it runs once the click is over
    QApplication::processEvents();
    QCOMPARE(run, (std::vector<int32_t>{ID_LOAD_TYPEFACES}));
  }
};

QTEST_MAIN(ControlWindowTest)
#include "control_window_test.moc"
