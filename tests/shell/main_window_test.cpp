// The desktop application through its real window: menu items and their
// engine commands, typing, selecting and clicking in the editing view, the
// status bar, the clipboard, the file commands, preferences and the exit.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>

#include "engine/engine.h"
#include "engine/entry.h"
#include "host/display_picture.h"
#include "host/scaled_picture.h"
#include "page/cursor.h"
#include "page/text_buffer.h"
#include "shell/application.h"
#include "shell/command_line.h"
#include "shell/editing_view.h"
#include "shell/main_window.h"
#include "shell/preferences_dialog.h"
#include "shell/prompter.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

// Drives the application through its main window and compares what comes out at the far ends: the
// engine commands kept in commands_, the message boxes kept in prompts_, the page and cursor
// state, the drawn pixels and the settings file. Apart from the preferences and command-line
// checks, a test starts the application in a scratch directory, acts by menu id, key or mouse
// event, then reads those records. They pile up from the start on, so a test clears them just
// before the step it judges. Answers and file names must be set before the item that asks for
// them; a question with no scripted answer is declined, with No or Cancel.
class MainWindowTest : public ShellTest {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls init before, and cleanup after, each test function and each row of its data
  // table, also when a check has failed. Settings, pages and project files written by one row
  // therefore do not become the starting state of the next.
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  // The scratch directory holds no settings file yet, so these are the values the application
  // falls back on. Tests that need another value write the file before they call Start.
  void firstStartHasTheDefaults() {
    Start();
    QCOMPARE(Window().windowTitle(), QString("Brackenfield' Quillion - Untitled"));
    QCOMPARE(app_->session().projectName, std::string("DEFAULT"));
    // 2 is the value without a setting; askFirstOffersToSaveBeforeANewPage shows what 1 does.
    QCOMPARE(app_->session().autoPageSave, 2);
    QCOMPARE(State().rasterWidth, 640);
    QCOMPARE(State().rasterHeight, 480);
    // The engine counts rows and columns from 0 and the pane from 1, so the cursor at 0, 0 reads
    // as row 1, column 1.
    QCOMPARE(Window().PositionText(), QString("Row: 1   Col: 1"));
    QCOMPARE(Window().InsertText(), QString("Overwrite"));
    QCOMPARE(Window().LayerText(), QString("Layer: Text"));
  }

  // Checks both sides of the limit: in a large window the view stops at 640 by 480, the size of
  // the picture, and in a small one it shrinks but keeps the proportion 4 to 3.
  void editingViewKeepsItsShape() {
    Start();
    Window().resize(1200, 1000);
    QApplication::processEvents();
    QCOMPARE(View().size(), QSize(640, 480));
    QCOMPARE(View().DisplaySize(), QSize(640, 480));
    // A window narrower than the Control Window needs it hidden.
    Trigger(ID_VIEW_CONTROL);
    // Hiding the Control Window lowers the main window's minimum width only once the layout has
    // handled its events. Without this call the resize to 400 could be held at the old minimum.
    QApplication::processEvents();
    Window().resize(400, 700);
    QApplication::processEvents();
    const QSize small = View().size();
    // Integer arithmetic, multiplied first and then rounded down: a height of 300 gives 400, a
    // height of 299 gives 1196 / 3 = 398. The view has to round the same way to pass.
    QCOMPARE(small.width(), small.height() * 4 / 3);
    QVERIFY(small.width() <= 400);
    QCOMPARE(View().DisplaySize(), small);
  }

  // The ids are written as numbers and not by their ID_ names, so a constant that changes its
  // value is noticed here. The text holds the tab character and the shortcut as shown in the menu,
  // while the shortcut column is what Qt really binds.
  void menuItems_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    // clang-format off
    QTest::newRow("new page") << 32876 << "&New Page\tCtrl+N" << "Ctrl+N" << true;
    QTest::newRow("exit") << 57665 << "E&xit\t Alt+X" << "Alt+X" << true;
    QTest::newRow("undo, empty buffer") << 32984 << "Undo\tCtrl+Z" << "Ctrl+Z" << false;
    QTest::newRow("delete word") << 32986 << "Delete Word\tCtrl+Del" << "Ctrl+Del" << true;
    // The menu text says Enter, the expected shortcut says Return: in Qt's names Return is the
    // main key and Enter the one on the number pad.
    QTest::newRow("split row") << 32985 << "Split Row\tShift+Enter" << "Shift+Return" << true;
    QTest::newRow("wrap page") << 32898 << "Wrap &Page\tCtrl+W" << "Ctrl+W" << true;
    QTest::newRow("row spacing") << 32929 << "Adjuist Row Spacing  (Leading)...\tCtrl+L" << "Ctrl+L" << true;
    QTest::newRow("text tab") << 32903 << "&Text\tAlt+T" << "Alt+T" << true;
    QTest::newRow("colors tab") << 33027 << "&Colors\tAlt+C" << "Alt+C" << true;
    QTest::newRow("fine position") << 32928 << "Fine &Position Text...\tCtrl+F" << "Ctrl+F" << true;
    QTest::newRow("control window") << 32980 << "Display Control Tab Window" << "" << true;
    QTest::newRow("insert mode") << 33054 << "Insert Mode\tAlt+Ins" << "Alt+Ins" << true;
    QTest::newRow("load typefaces") << 33029 << "Load Typefaces" << "" << true;
    // A fresh page stands on layer 0, and this item is disabled there.
    QTest::newRow("delete layer on layer 0") << 33035 << "Delete Layer" << "" << false;
    QTest::newRow("auto sequence") << 32940 << "Auto &Sequence..." << "" << true;
    QTest::newRow("view title full size") << 33053 << "View Title Full Size\tCtrl+B" << "Ctrl+B" << true;
    // clang-format on
  }
  void menuItems() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    Start();
    QAction* action = Window().Action(id);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), text);
    // toString gives the portable spelling by default, so the expected text does not change with
    // the language of the desktop. An action with no shortcut gives an empty string, as the rows
    // with "" expect.
    QCOMPARE(action->shortcut().toString(), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
  }

  void menuItemsSendTheirCodes_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<std::vector<FunctionCode>>("codes");
    QTest::newRow("copy") << 32981 << std::vector<FunctionCode>{CLIP_COPY};
    // Cut is two commands, and their order matters: the cells have to be copied before the
    // deletion takes them off the page.
    QTest::newRow("cut") << 32982 << std::vector<FunctionCode>{CLIP_COPY, EDIT_DELETE_SELECTION};
    QTest::newRow("delete row") << 32990 << std::vector<FunctionCode>{EDIT_DELETE_ROW};
    QTest::newRow("erase page") << 32886 << std::vector<FunctionCode>{EDIT_ERASE_PAGE};
    QTest::newRow("redraw") << 33011 << std::vector<FunctionCode>{SYS_REDRAW};
    QTest::newRow("unwrap page") << 32902 << std::vector<FunctionCode>{EDIT_UNWRAP_PAGE};
    QTest::newRow("page both margins") << 32842 << std::vector<FunctionCode>{POS_PAGE_BOTH};
    QTest::newRow("center layer") << 32995 << std::vector<FunctionCode>{POS_CENTER_LAYER};
    QTest::newRow("lower third on") << 32969 << std::vector<FunctionCode>{SET_LOWER_THIRD_ON};
    QTest::newRow("save project") << 33010 << std::vector<FunctionCode>{SET_SAVE_PROJECT};
  }
  // The whole list is compared, so a command too many or in the wrong place fails as surely as a
  // missing one. The list is cleared after Start because starting sends commands of its own.
  void menuItemsSendTheirCodes() {
    QFETCH(int, id);
    QFETCH(std::vector<FunctionCode>, codes);
    Start();
    commands_.sent.clear();
    Trigger(id);
    QCOMPARE(commands_.Codes(), codes);
  }

  // Runs the item twice, declined and then accepted. The declined run must send nothing, which is
  // also why the list needs no clearing before the second run.
  void newPageAsksThenClears() {
    Start();
    Type("Title");
    commands_.sent.clear();
    Trigger(ID_NEW_PAGE);  // answered No
    QVERIFY(commands_.Codes().empty());
    QCOMPARE(prompts_.boxes.back().title, QString("New Page"));
    QCOMPARE(prompts_.boxes.back().text,
             QString("This will erase the current page.\n\nAre you sure you want to do this?"));
    prompts_.answers = {Answer::Yes};
    Trigger(ID_NEW_PAGE);
    // The page is erased first, and PAGE_TAKE_DISPLAY_TYPE follows it; a swapped order fails the
    // comparison.
    QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{EDIT_NEW_PAGE, PAGE_TAKE_DISPLAY_TYPE}));
    QCOMPARE(RowText(0), std::string());
  }

  void askFirstOffersToSaveBeforeANewPage() {
    // Start reads this file, so it has to be complete by then. The stream is a temporary that
    // closes at the end of the statement, which puts the text on the disk in time.
    std::ofstream(SettingsPath().toStdString()) << "[PREFERENCES]\nAUTO_PAGE_SAVE=1\n";
    Start();
    QCOMPARE(app_->session().autoPageSave, 1);
    prompts_.boxes.clear();  // the first start's missing project file
    Trigger(ID_NEW_PAGE);    // nothing typed: nothing to save or to lose
    QVERIFY(prompts_.boxes.empty());
    Type("Breaking");
    Trigger(ID_NEW_PAGE);
    // Two questions come in a fixed order: whether to save, then whether to erase. Declining the
    // first leaves the changes unsaved, so the second still has something to guard.
    QCOMPARE(prompts_.boxes.size(), size_t{2});
    QCOMPARE(prompts_.boxes[0].title, QString("Automatically Save Pages"));
    QCOMPARE(prompts_.boxes[0].text, QString("Do you want to save the changes to the current page?"));
    QCOMPARE(prompts_.boxes[1].title, QString("New Page"));
    QCOMPARE(RowText(0), std::string("Breaking"));  // both answered No
    // Saved: opening a page neither offers to save it again nor warns.
    prompts_.fileName = dir_.filePath("breaking");
    // The page has no path yet, so this asks for a name like Save Page As. The scripted name has
    // no extension and .PAG is added to it, which is why the open below names breaking.PAG.
    Trigger(ID_SAVE_PAGE);
    prompts_.boxes.clear();
    prompts_.fileName = dir_.filePath("breaking.PAG");
    Trigger(ID_OPEN_PAGE);
    QVERIFY(prompts_.boxes.empty());
  }

  // The erase question guards changes not yet saved: there is none right
  // after a save or an open, nor on a page never changed. An attribute
  // change after a save counts, although the undo history folds it into the
  // step it made for the same cells before the save.
  void newPageAsksOnlyAboutUnsavedChanges() {
    Start();
    prompts_.boxes.clear();
    Trigger(ID_NEW_PAGE);
    QVERIFY(prompts_.boxes.empty());
    Type("News");
    Key(Qt::Key_Home);
    ShiftKeys({Qt::Key_End});
    StatusEntry* status = app_->session().host.tables().status.data();
    // The status entry holds the height that Apply All gives to the selected cells. Height 90 is
    // applied and saved, then 60 is applied to the same cells, so the page differs from its file
    // although no new undo step was made.
    status[ST_HEIGHT].value = 90;
    Trigger(ID_APPLY_ALL);
    prompts_.fileName = dir_.filePath("news");
    Trigger(ID_SAVE_PAGE);
    status[ST_HEIGHT].value = 60;
    Trigger(ID_APPLY_ALL);
    Trigger(ID_NEW_PAGE);  // answered No
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    QCOMPARE(prompts_.boxes[0].title, QString("New Page"));
    QCOMPARE(RowText(0), std::string("News"));
    // The page kept its path when New Page was declined, so this writes the same file again, and
    // the next New Page goes ahead without a question.
    Trigger(ID_SAVE_PAGE);
    prompts_.boxes.clear();
    commands_.sent.clear();
    Trigger(ID_NEW_PAGE);
    QVERIFY(prompts_.boxes.empty());
    QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{EDIT_NEW_PAGE, PAGE_TAKE_DISPLAY_TYPE}));
    prompts_.fileName = dir_.filePath("news.PAG");
    Trigger(ID_OPEN_PAGE);
    QCOMPARE(RowText(0), std::string("News"));
    Trigger(ID_NEW_PAGE);
    QVERIFY(prompts_.boxes.empty());
    Trigger(ID_OPEN_PAGE);
    Type("V");
    Trigger(ID_NEW_PAGE);
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    // An opened page starts with the cursor on its first cell and typing overwrites, so V replaces
    // N. The page still reads Vews because the erase question was declined.
    QCOMPARE(RowText(0), std::string("Vews"));
  }

  void typingShowsTextAndThePosition() {
    Start();
    Type("Hi!");
    QCOMPARE(RowText(0), std::string("Hi!"));
    QVERIFY(Window().Action(ID_UNDO)->isEnabled());  // typing left a step to undo
    // The cursor stands one place past the last character: three characters fill the columns 1 to
    // 3 and the pane shows 4.
    QCOMPARE(Window().PositionText(), QString("Row: 1   Col: 4"));
    Key(Qt::Key_Return);
    Type("x");
    QCOMPARE(RowText(1), std::string("x"));
    QCOMPARE(Window().PositionText(), QString("Row: 2   Col: 2"));
    // Latin-1 characters are typed as their code; others are not sent.
    for (const QString& text : {QString(QChar(0xE9)), QString(QChar(0x20AC)), QString("!")}) {
      // Built by hand with an unknown key code, so that the text alone can tell the view which
      // character was typed.
      QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
      QApplication::sendEvent(&View(), &event);
    }
    app_->IdleUntilQuiet();
    // U+00E9 arrives as the single byte E9, U+20AC has no code in Latin-1 and is dropped, and the
    // exclamation mark shows that typing goes on after a dropped character.
    QCOMPARE(RowText(1), std::string("x\xe9!"));
    commands_.sent.clear();
    // Qt would use Tab to move the focus to the next control, so the view has to take the key
    // before that happens. The command and the focus are both checked, since either could be right
    // without the other.
    Key(Qt::Key_Tab);  // the page's tab, not the next control
    QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{KEY_TAB}));
    QVERIFY(View().hasFocus());
  }

  // Left puts the cursor on the c. In insert mode b pushes c to the right and the row reads abc;
  // in overwrite mode b would take the place of c and leave ab.
  void insertModeShowsInItsPane() {
    Start();
    Type("ac");
    Key(Qt::Key_Left);
    Trigger(ID_INSERT_MODE);
    QCOMPARE(Window().InsertText(), QString("Insert"));
    QVERIFY(Window().Action(ID_INSERT_MODE)->isChecked());
    Type("b");
    QCOMPARE(RowText(0), std::string("abc"));
    Trigger(ID_INSERT_MODE);
    QCOMPARE(Window().InsertText(), QString("Overwrite"));
    // The accelerators work from the editing view: Ctrl+Z takes the "b" back.
    QApplication::setActiveWindow(&Window());
    // Qt matches a menu shortcut only in the active window. Until the window system has made this
    // one active, Ctrl+Z would not reach the Undo item.
    QVERIFY(QTest::qWaitForWindowActive(&Window()));
    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(RowText(0), std::string("ac"));
  }

  // The cursor keeps the start of the selection and the anchor takes the moving end. Both ends
  // belong to the selection: two steps from column 0 cover the columns 0, 1 and 2, so deleting
  // leaves only d.
  void shiftArrowsSelect() {
    Start();
    Type("abcd");
    Key(Qt::Key_Home);
    ShiftKeys({Qt::Key_Right, Qt::Key_Right});
    QCOMPARE(State().cursorRow, 0);
    QCOMPARE(State().cursorCol, 0);
    QCOMPARE(State().anchorRow, 0);
    QCOMPARE(State().anchorCol, 2);  // the selection holds the cells 0..2
    Trigger(ID_DELETE);
    QCOMPARE(RowText(0), std::string("d"));
  }

  // Shift+key pressed again and again, Shift released between the presses:
  // the end that moved last goes on moving, so the selection grows by one
  // step per press (and shrinks when the key turns back). Keys: Right, Left,
  // Up, Down, Home, End by their initials; points are (column, row).
  void shiftKeysPressedAgainGrowTheSelection_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::newRow("right") << QPoint(1, 0) << "RRR" << QPoint(1, 0) << QPoint(4, 0);
    // Going backwards, the moving end is the start, so here the cursor travels from column 4 to 2
    // while the anchor stays at 4.
    QTest::newRow("left") << QPoint(4, 1) << "LL" << QPoint(2, 1) << QPoint(4, 1);
    QTest::newRow("down") << QPoint(2, 0) << "DD" << QPoint(2, 0) << QPoint(2, 2);
    QTest::newRow("up") << QPoint(3, 2) << "UU" << QPoint(3, 0) << QPoint(3, 2);
    // Column 6 is the place after a row's six letters. Two presses of End reach the end of the
    // last row, and two of Home in the next row of data the first cell of the page, so the second
    // press goes beyond the row it started in.
    QTest::newRow("end") << QPoint(2, 0) << "EE" << QPoint(2, 0) << QPoint(6, 2);
    QTest::newRow("home") << QPoint(3, 2) << "HH" << QPoint(0, 0) << QPoint(3, 2);
    // The end goes 1, 2, 3 and back to 2: turning back shrinks the selection from the end that
    // moved, and the start at column 1 stays.
    QTest::newRow("right, then back") << QPoint(1, 0) << "RRL" << QPoint(1, 0) << QPoint(2, 0);
    QTest::newRow("down, then right") << QPoint(1, 0) << "DR" << QPoint(1, 0) << QPoint(2, 1);
  }
  void shiftKeysPressedAgainGrowTheSelection() {
    QFETCH(QPoint, from);
    QFETCH(QString, keys);
    Start();
    Type("abcdef");
    Key(Qt::Key_Return);
    Type("ghijkl");
    Key(Qt::Key_Return);
    Type("mnopqr");
    // PlaceCursor takes the row first, while the points hold the column in x, hence y before x.
    PlaceCursor(from.y(), from.x());
    const QMap<QChar, Qt::Key> named{{'R', Qt::Key_Right}, {'L', Qt::Key_Left}, {'U', Qt::Key_Up},
                                     {'D', Qt::Key_Down},  {'H', Qt::Key_Home}, {'E', Qt::Key_End}};
    for (QChar key : keys) Key(named.value(key), Qt::ShiftModifier);
    QTEST(QPoint(State().cursorCol, State().cursorRow), "start");
    QTEST(QPoint(State().anchorCol, State().anchorRow), "end");
    // A selection made otherwise is not taken for the one the keys made.
    PlaceCursor(0, 3);
    // Columns 3 to 5 are selected without the keyboard. Whichever end the keys moved last in this
    // data row, Shift+Right must now move the cursor from 3 to 4 and leave the anchor at 5.
    PlaceAnchor(0, 5);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(QPoint(State().cursorCol, State().anchorCol), QPoint(4, 5));
  }

  void clickPlacesTheCursorInPageCoordinates() {
    Start();
    Type("ab");
    Key(Qt::Key_Return);
    Type("cd");
    QCOMPARE(State().cursorRow, 1);
    // Rows where a layout would put them; cells without glyphs are 32 pixels
    // wide from the row's left edge.
    Row(0).baseline = 100;
    Row(1).baseline = 150;
    View().resize(320, 240);  // half size: view pixels are two picture pixels
    app_->IdleUntilQuiet();
    QCOMPARE(View().DisplaySize(), QSize(320, 240));
    // Four pixels above the first row's baseline at 100, so the click falls in row 0 and not in
    // row 1, where typing left the cursor.
    const int32_t y = 96;
    commands_.sent.clear();
    const int32_t x = Row(0).left + 32 + 4;  // column 1
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, QPoint(x / 2, y / 2));
    app_->IdleUntilQuiet();
    QVERIFY(!commands_.sent.empty());
    QCOMPARE(commands_.sent.front().code, SYS_CLICK);
    // The view is half as large as the picture, so a position is doubled on its way to the engine.
    // Integer halving loses an odd pixel: 37 is clicked at 18 and arrives as 36. Aiming four
    // pixels into the cell keeps the click in its column all the same.
    QCOMPARE(commands_.sent.front().point[0], x / 2 * 2);
    QCOMPARE(commands_.sent.front().point[1], y / 2 * 2);
    QCOMPARE(State().cursorRow, 0);
    QCOMPARE(State().cursorCol, 1);
    QCOMPARE(Window().PositionText(), QString("Row: 1   Col: 2"));

    commands_.sent.clear();
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    // With Ctrl held the click sends this one command in place of SYS_CLICK, so it does not also
    // place the cursor.
    QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{KEY_LAYER_AT}));
  }

  void dragsExtendTheSelectionAndTheOverlayFollows() {
    Start();
    Type("abcd");
    Row(0).baseline = 100;
    View().resize(320, 240);
    app_->IdleUntilQuiet();
    // Gives the view position of a column in row 0: picture pixels, four into the 32-pixel cell,
    // then halved for the view. With a left edge of 0, column 2 would be (64 + 4) / 2 = 34.
    const auto at = [](int32_t col) { return QPoint((Row(0).left + 32 * col + 4) / 2, 96 / 2); };
    // Takes both the button that caused the event and the buttons held after it, as Qt keeps them
    // apart: a move is caused by no button while the left one is held, and a release names the
    // left one but holds none.
    const auto send = [this](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
                             Qt::KeyboardModifiers modifiers) {
      QMouseEvent event(type, QPointF(p), View().mapToGlobal(QPointF(p)), button, held, modifiers);
      QApplication::sendEvent(&View(), &event);
      app_->IdleUntilQuiet();
    };
    commands_.sent.clear();
    send(QEvent::MouseButtonPress, at(0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, at(2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, at(3), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseButtonRelease, at(3), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Other commands may come between the pointer's, so only clicks and drags are picked out, with
    // their values. A plain drag carries 1 and a drag with Shift carries -1.
    std::vector<std::pair<FunctionCode, int32_t>> pointer;
    for (const Sent& sent : commands_.sent) {
      if (sent.code == SYS_CLICK || sent.code == SYS_DRAG) pointer.push_back({sent.code, sent.value});
    }
    QCOMPARE(pointer, (std::vector<std::pair<FunctionCode, int32_t>>{{SYS_CLICK, 0}, {SYS_DRAG, 1}, {SYS_DRAG, -1}}));
    QCOMPARE(State().cursorCol, 0);
    QCOMPARE(State().anchorCol, 3);

    // The overlay is drawn at the view's half size, over the selection.
    const OverlayDrawing& overlay = View().Overlay();
    QVERIFY(!overlay.hidden);
    QVERIFY(!overlay.lines.empty());
    const CursorOverlay& o = g_engine.keys.overlay;
    QCOMPARE(o.startX, Row(0).left);
    // The engine's overlay is in picture pixels and the view's drawing in its own, so the first
    // line has to start at half of startX. The loop below keeps each end of a line inside 320 by
    // 240.
    QCOMPARE(overlay.lines.front().from.x, o.startX / 2);
    for (const OverlayLine& line : overlay.lines) {
      QVERIFY(std::max(line.from.x, line.to.x) < 320);
      QVERIFY(std::max(line.from.y, line.to.y) < 240);
    }
  }

  void handlesScaleAndMoveTheSelection() {
    Start();
    // Switched on before the text is typed and selected, so that the overlay made for the
    // selection has handles that can be hit.
    app_->session().host.tables().status[ST_HANDLES_SHOWN].value = 1;
    Type("abcd");
    Row(0).baseline = 100;
    Key(Qt::Key_Home);
    ShiftKeys({Qt::Key_End});
    const OverlayDrawing& overlay = View().Overlay();
    QVERIFY(overlay.handlesHittable);
    const auto send = [this](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent event(type, QPointF(p), View().mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
      QApplication::sendEvent(&View(), &event);
      app_->IdleUntilQuiet();
    };
    // Aims three pixels right of and below a handle's point, inside its box. The values are view
    // pixels, ready for a mouse event.
    const auto box = [&](int32_t handle) {
      const OverlayPoint p = overlay.handles[static_cast<size_t>(handle)];
      return QPoint(p.x + 3, p.y + 3);
    };
    // Handle 2 (top right) scales heights and widths from the mouse position.
    QPoint p = box(2);
    // A move with no button held is enough for the view to show the handle's cursor shape.
    send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    QCOMPARE(View().cursor().shape(), Qt::SizeBDiagCursor);
    commands_.sent.clear();
    send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, p + QPoint(10, -10), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, p + QPoint(10, -10), Qt::LeftButton, Qt::NoButton);
    // The press opens the scaling and the move then sends the size, so ATTR_SCALE_BEGIN has to
    // come first. ATTR_SCALE_TO is searched for, since its place in the list is not fixed here.
    QCOMPARE(commands_.sent.front().code, ATTR_SCALE_BEGIN);
    const auto scaled = std::find_if(commands_.sent.begin(), commands_.sent.end(),
                                     [](const Sent& s) { return s.code == ATTR_SCALE_TO; });
    QVERIFY(scaled != commands_.sent.end());
    QCOMPARE(scaled->value, 0x180);
    // A press on a handle belongs to the handle alone. A SYS_CLICK sent as well would place the
    // cursor in the page under it.
    QVERIFY(
        std::none_of(commands_.sent.begin(), commands_.sent.end(), [](const Sent& s) { return s.code == SYS_CLICK; }));

    // Handle 7 (left middle) moves the text sideways only.
    app_->IdleUntilQuiet();
    p = box(7);
    send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    commands_.sent.clear();
    send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    // The mouse moves 5 to the left and 7 down, yet a single POS_FINE_SHIFT is expected. The press
    // sends nothing by itself.
    send(QEvent::MouseMove, p + QPoint(-5, 7), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{POS_FINE_SHIFT}));
    send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  }

  void copyAndPasteKeepOrTakeAttributes() {
    Start();
    StatusEntry* status = app_->session().host.tables().status.data();
    // Typed cells take the typeface and height that stand in the status table at that moment, so
    // Hey is set at height 90.
    status[ST_TYPEFACE].value = 1;
    status[ST_HEIGHT].value = 90;
    Type("Hey");
    Key(Qt::Key_Home);
    ShiftKeys({Qt::Key_End});
    Trigger(ID_COPY);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QCOMPARE(data->text(), QString("Hey"));
    // The copy is on the clipboard twice: as plain text for other programs and as cells with their
    // attributes for pasting back here.
    QVERIFY(data->hasFormat(kCellMimeType));

    // The current height now differs from the copied cells' own, which makes the two kinds of
    // paste distinguishable: Hey comes back with its 90, while the plain text yo takes the current
    // 30.
    status[ST_HEIGHT].value = 30;
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    QVERIFY(Window().Action(ID_PASTE)->isEnabled());
    Trigger(ID_PASTE);
    QCOMPARE(RowText(1), std::string("Hey"));
    QCOMPARE(CellAt(1, 0)->height, 90);

    QGuiApplication::clipboard()->clear();
    QVERIFY(!Window().Action(ID_PASTE)->isEnabled());
    QGuiApplication::clipboard()->setText("yo");  // another program's text
    QVERIFY(Window().Action(ID_PASTE)->isEnabled());
    Key(Qt::Key_Return);
    Trigger(ID_PASTE);
    QCOMPARE(RowText(2), std::string("yo"));
    QCOMPARE(CellAt(2, 0)->height, 30);
  }

  void deletePageAsksAndDeletes() {
    Start();
    // With no page opened there is no file to delete, so this gives a notice and not a question.
    Trigger(ID_DELETE_PAGE);
    QCOMPARE(prompts_.boxes.back().title, QString("Can't Delete Page"));
    QCOMPARE(prompts_.boxes.back().text,
             QString("No Page is currently selected\nYou must open a page before\nit can be deleted."));

    const std::string page = dir_.filePath("NEWS.PAG").toStdString();
    std::ofstream(page) << "page";
    // The page's companion file has the same name with another extension, and deleting the page
    // must take it along.
    std::ofstream(dir_.filePath("NEWS.THM").toStdString()) << "thumb";
    prompts_.fileName = QString::fromStdString(page);
    Trigger(ID_OPEN_PAGE);
    QCOMPARE(commands_.sent.back().code, PAGE_OPEN);
    QCOMPARE(commands_.sent.back().text, page);
    QCOMPARE(Window().windowTitle(), QString("Brackenfield' Quillion - NEWS"));

    Trigger(ID_DELETE_PAGE);  // answered No: nothing deleted
    QCOMPARE(prompts_.boxes.back().title, QString("Delete Page"));
    QCOMPARE(prompts_.boxes.back().text,
             QString::fromStdString("This will delete the current page:\n" + page +
                                    "\nfrom the disk.\n\nAre you sure you want to do this?"));
    QVERIFY(QFile::exists(QString::fromStdString(page)));
    prompts_.answers = {Answer::Yes};
    Trigger(ID_DELETE_PAGE);
    QVERIFY(!QFile::exists(QString::fromStdString(page)));
    QVERIFY(!QFile::exists(dir_.filePath("NEWS.THM")));
    // The window forgets the deleted page's name as well; a later save then cannot silently use
    // the old path.
    QCOMPARE(Window().windowTitle(), QString("Brackenfield' Quillion - Untitled"));
  }

  void savePageAsSendsThePagePath() {
    Start();
    Type("News");
    prompts_.fileName = dir_.filePath("evening");
    commands_.sent.clear();
    Trigger(ID_SAVE_PAGE);  // no name yet: Save Page As
    const std::string path = dir_.filePath("evening.PAG").toStdString();
    // One save is two commands, first the page file and then the picture that goes with it, whose
    // path below ends in .THM.
    QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{PAGE_SAVE_AS, PAGE_EXPORT_WRITE}));
    QCOMPARE(commands_.sent[0].text, path);
    QCOMPARE(commands_.sent[0].value, 0);
    QCOMPARE(Window().windowTitle(), QString("Brackenfield' Quillion - evening"));
    commands_.sent.clear();
    Trigger(ID_SAVE_PAGE);  // now it has a page path
    QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{PAGE_SAVE, PAGE_EXPORT_WRITE}));
    // The value tells the two ways of saving apart: 0 with PAGE_SAVE_AS above, -1 with PAGE_SAVE
    // here.
    QCOMPARE(commands_.sent[0].value, -1);
    QCOMPARE(commands_.sent[1].text, dir_.filePath("evening.THM").toStdString());
  }

  void aNewDirectoryShowsTypingAtOnceAtFullAndHalfSize() {
    Start({}, true);
    // The screen has room for the view at full size without the Control
    // Window and the side columns.
    for (int32_t id : {ID_VIEW_CONTROL, ID_VIEW_PROJECT_MANAGER, ID_VIEW_SHORTCUTS}) Trigger(id);
    QApplication::processEvents();
    QVERIFY(QFile::exists(dir_.filePath("DEFAULT.SET")));
    // Looked at before typing, so that a typeface that was not loaded shows up by itself and not
    // as too little ink further down.
    QVERIFY(g_engine.typefaceMemory.slots[0].data != nullptr);
    Type("News");
    const DisplayPicture& picture = EngineDisplayPicture();
    // Counts the pixels that are not black. The mask keeps the three colour bytes and ignores the
    // top one, which takes no part in the comparison.
    int32_t inked = 0;
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; ++x) inked += (PictureAt(picture, x, y) & 0xFFFFFF) != 0;
    QVERIFY2(inked > 300, "the typed title is in the display picture");
    const QImage full = View().grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(Mismatches(full, picture.Pixels(), 640, 480, picture.RowPixels()), 0);

    View().resize(320, 240);
    app_->IdleUntilQuiet();
    QCOMPARE(View().DisplaySize(), QSize(320, 240));
    // Typed at half size: the scaled rows the changed lines feed follow.
    Key(Qt::Key_Return);
    Type("at ten");
    ScaledPicture expected;
    QVERIFY(expected.SetSizes(640, 480, 320, 240));
    expected.Update(picture, 0, 479);
    const QImage half = View().grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(Mismatches(half, expected.Pixels(), 320, 240, 320), 0);
    int32_t halfInked = 0;
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 320; ++x) halfInked += (half.pixel(x, y) & 0xFFFFFF) != 0;
    // Half the width and height is a quarter of the pixels, so 800 inked ones would leave about
    // 200. The limit of an eighth, 100 in that case, leaves room for thin strokes and only
    // excludes a nearly empty view.
    QVERIFY(halfInked > inked / 8);
  }

  void savedPageOpensAgain() {
    Start();
    Type("Evening");
    Key(Qt::Key_Return);
    Type("News");
    prompts_.fileName = dir_.filePath("evening");
    Trigger(ID_SAVE_PAGE_AS);
    QVERIFY(QFile::exists(dir_.filePath("evening.PAG")));
    prompts_.answers = {Answer::Yes};
    Trigger(ID_NEW_PAGE);
    // The page has to be empty before the file is opened; otherwise the rows read back could be
    // the ones typed.
    QCOMPARE(RowText(0), std::string());
    prompts_.fileName = dir_.filePath("evening.PAG");
    Trigger(ID_OPEN_PAGE);
    QCOMPARE(RowText(0), std::string("Evening"));
    QCOMPARE(RowText(1), std::string("News"));
    QCOMPARE(Window().windowTitle(), QString("Brackenfield' Quillion - evening"));
  }

  void longPagePathsGoWholeOrAreRefused() {
    Start();
    Type("News");
    const std::string stem = "election_night_results_lower_third_" + std::string(90, 'x');
    prompts_.fileName = dir_.filePath(QString::fromStdString(stem));
    const std::string path = dir_.filePath(QString::fromStdString(stem + ".PAG")).toStdString();
    // The stem with its extension is 129 characters and the rest depends on the temporary
    // directory. This makes sure the path is really a long one, yet within what the engine takes,
    // before anything is concluded from it.
    QVERIFY(path.size() > 150 && path.size() <= kLongestPath);
    Trigger(ID_SAVE_PAGE_AS);
    QVERIFY(QFile::exists(QString::fromStdString(path)));
    // Exactly one page file, under its full name: a path cut on the way would have left a file
    // with a shorter one.
    QCOMPARE(QDir(dir_.path()).entryList({"*.PAG"}), QStringList{QString::fromStdString(stem + ".PAG")});
    QCOMPARE(Window().windowTitle(), QString::fromStdString("Brackenfield' Quillion - " + stem));
    prompts_.answers = {Answer::Yes};
    Trigger(ID_NEW_PAGE);
    prompts_.fileName = QString::fromStdString(path);
    Trigger(ID_OPEN_PAGE);
    QCOMPARE(RowText(0), std::string("News"));
    QCOMPARE(app_->session().lastPagePath, path);

    // Past the engine's longest path: the file error box, nothing sent, the
    // page and its path as they were.
    const std::string tooLong = dir_.filePath(QString(260, 'y')).toStdString();
    for (int32_t id : {ID_SAVE_PAGE_AS, ID_OPEN_PAGE}) {
      prompts_.fileName = QString::fromStdString(tooLong);
      prompts_.boxes.clear();
      commands_.sent.clear();
      Trigger(id);
      QCOMPARE(prompts_.boxes.size(), size_t{1});
      QCOMPARE(prompts_.boxes[0].title, QString("File Access Error"));
      // The wording comes from the C library, so it is asked for here and not written out.
      QVERIFY(prompts_.boxes[0].text.startsWith(QString(std::strerror(ENAMETOOLONG)) + "\n"));
      // Commands without a path may still be sent, so the list need not be empty; what counts is
      // that none carries a text.
      for (const Sent& sent : commands_.sent) QVERIFY(sent.text.empty());
      QCOMPARE(app_->session().lastPagePath, path);
      QCOMPARE(RowText(0), std::string("News"));
    }

    // No declines saving the project, but the program still exits and writes its own settings
    // file, which is read back below.
    prompts_.answers = {Answer::No};
    QVERIFY(app_->Exit());
    IniFile written;
    QVERIFY(written.Load(SettingsPath().toStdString()));
    QCOMPARE(written.GetText("PROJECTS", "LAST_PAGE_PATH", ""), path);
    QCOMPARE(written.GetText("PROJECTS", "LAST_PAGE", ""), stem);
  }

  void exitAsksAndWritesTheSettings() {
    Start();
    // Changes one flag from its default, so that the 0 read back at the end can only come from
    // this run.
    Trigger(ID_VIEW_TOOLBAR);
    QVERIFY(!Window().Action(ID_VIEW_TOOLBAR)->isChecked());
    QVERIFY(!app_->Exit());  // Cancel: the program goes on, nothing written
    QCOMPARE(prompts_.boxes.back().text, QString("Do you want to save the current project settings?"));
    QVERIFY(!QFile::exists(SettingsPath()));
    prompts_.answers = {Answer::Yes};
    commands_.sent.clear();
    QVERIFY(app_->Exit());
    QCOMPARE(commands_.sent.back().code, SET_SAVE_PROJECT);
    QCOMPARE(commands_.sent.back().text, dir_.filePath("DEFAULT.SET").toStdString());
    IniFile written;
    QVERIFY(written.Load(SettingsPath().toStdString()));
    // The fallback of -1 is neither of the two flag values, so a key that was not written is not
    // mistaken for a hidden toolbar.
    QCOMPARE(written.GetInt("WINDOW_DISPLAY", "TOOLBAR", -1), 0);
    QCOMPARE(written.GetInt("WINDOW_DISPLAY", "STATUSBAR", -1), 1);
    QCOMPARE(written.GetText("PROJECTS", "LAST_PROJECT", ""), std::string("DEFAULT"));
    QCOMPARE(written.GetText("PROJECTS", "APPLICATION_DIRECTORY", ""), dir_.path().toStdString());
  }

  // The side windows' items are ticked from the layout flags the operator
  // set, and a window shown or hidden from its item is written back.
  void viewItemsFollowTheLayoutFlags() {
    std::ofstream(SettingsPath().toStdString())
        << "[WINDOW_DISPLAY]\nPROJECT_MANAGER=0\nSTYLE_GALLERY=0\nSHORTCUTS=1\n";
    Start();
    for (int32_t id : {ID_VIEW_PROJECT_MANAGER, ID_VIEW_SHORTCUTS, ID_VIEW_STYLES}) {
      QVERIFY(Window().Action(id)->isCheckable());
      QVERIFY(Window().Action(id)->isEnabled());
    }
    QVERIFY(!Window().Action(ID_VIEW_PROJECT_MANAGER)->isChecked());
    QVERIFY(Window().Action(ID_VIEW_SHORTCUTS)->isChecked());
    QVERIFY(!Window().Action(ID_VIEW_STYLES)->isChecked());
    Trigger(ID_VIEW_STYLES);
    QVERIFY(Window().Action(ID_VIEW_STYLES)->isChecked());
    // The settings file written above does not mention the toolbar, and a flag that is absent
    // counts as shown.
    QVERIFY(Window().Action(ID_VIEW_TOOLBAR)->isChecked());
    prompts_.answers = {Answer::No};  // the project settings are not saved
    QVERIFY(app_->Exit());
    IniFile written;
    QVERIFY(written.Load(SettingsPath().toStdString()));
    QCOMPARE(written.GetInt("WINDOW_DISPLAY", "PROJECT_MANAGER", -1), 0);
    QCOMPARE(written.GetInt("WINDOW_DISPLAY", "STYLE_GALLERY", -1), 1);
    QCOMPARE(written.GetInt("WINDOW_DISPLAY", "SHORTCUTS", -1), 1);
  }

  // At 800 pixels wide every tool and the scope list stand in the toolbar
  // itself, none behind its overflow button.
  void theWholeToolbarFitsAt800PixelsWide() {
    Start();
    Window().resize(800, 600);
    QApplication::processEvents();
    // Qt does not shrink a window below its minimum size. If the content needed more than 800
    // pixels, the checks below would be about a wider window than the one meant.
    QCOMPARE(Window().width(), 800);
    const auto* toolBar = Window().findChild<QToolBar*>("Toolbar");
    QVERIFY(toolBar != nullptr);
    QCOMPARE(toolBar->orientation(), Qt::Horizontal);
    int32_t tools = 0;
    for (QAction* action : toolBar->actions()) {
      if (action->isSeparator()) continue;
      const QWidget* widget = toolBar->widgetForAction(action);
      QVERIFY(widget != nullptr);
      // A toolbar hides the widgets it has no room for and offers them behind its extension
      // button, so a tool that does not fit is found here as invisible.
      QVERIFY2(widget->isVisible(), qPrintable(action->toolTip()));
      QVERIFY2(toolBar->rect().contains(widget->geometry()), qPrintable(action->toolTip()));
      ++tools;
    }
    QCOMPARE(tools, 13);  // eleven tools, the scope list and the gap after it
    // A tool shows its picture and still carries its name.
    const auto* save = qobject_cast<const QToolButton*>(toolBar->widgetForAction(Window().Action(ID_SAVE_PAGE)));
    QVERIFY(save != nullptr && !save->icon().isNull());
    QCOMPARE(save->text(), QString("Save Page"));
    QVERIFY(toolBar->findChild<QComboBox*>("ScopeList")->isVisible());
    for (const QToolButton* button : toolBar->findChildren<QToolButton*>()) {
      // This is the object name Qt itself gives to the overflow button of a toolbar.
      if (button->objectName() == "qt_toolbar_ext_button") QVERIFY(!button->isVisible());
    }
  }

  void preferencesKeepTheirLimits() {
    // Empty and only in memory, so the dialog shows its defaults, and whatever Apply stores can be
    // read back without a file.
    IniFile settings;
    PreferencesDialog dialog(settings);
    QCOMPARE(dialog.HorizontalEdit()->text(), QString("640"));
    QCOMPARE(dialog.MemoryEdit()->text(), QString("4"));
    QVERIFY(dialog.SaveButton(2)->isChecked());
    const struct {
      QLineEdit* edit;
      const char* bad;
      const char* message;
    } cases[] = {
        {dialog.HorizontalEdit(), "1025", "Please enter an integer between 64 and 1024."},
        {dialog.HorizontalEdit(), "63", "Please enter an integer between 64 and 1024."},
        {dialog.VerticalEdit(), "769", "Please enter an integer between 48 and 768."},
        {dialog.VerticalEdit(), "47", "Please enter an integer between 48 and 768."},
        {dialog.MemoryEdit(), "65", "Please enter an integer between 1 and 64."},
        {dialog.MemoryEdit(), "x", "Please enter an integer between 1 and 64."},
    };
    for (const auto& c : cases) {
      const QString good = c.edit->text();
      c.edit->setText(c.bad);
      QVERIFY(!dialog.Apply());
      QCOMPARE(prompts_.boxes.back().text, QString(c.message));
      // Looks at the horizontal size even when another field is the bad one. With 65 in the memory
      // field the size is a valid 640 and must still be missing: all fields are judged before the
      // first is stored.
      QVERIFY(!settings.Get("RESOLUTION", "HORIZONTAL").has_value());
      // Each case has to be the only bad field, or the next message could be about this one.
      c.edit->setText(good);
    }
    // The largest raster the engine takes, as the dialog's notes say.
    QStringList notes;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) notes << label->text();
    QVERIFY(notes.contains("1024 Max.") && notes.contains("768 Max."));
    // The limits themselves are accepted: 1024, 768 and 64 pass where 1025, 769 and 65 were
    // refused.
    dialog.HorizontalEdit()->setText("1024");
    dialog.VerticalEdit()->setText("768");
    dialog.MemoryEdit()->setText("64");
    dialog.SaveButton(1)->setChecked(true);
    QVERIFY(dialog.Apply());
    QCOMPARE(settings.GetInt("RESOLUTION", "HORIZONTAL", 0), 1024);
    QCOMPARE(settings.GetInt("RESOLUTION", "VERTICAL", 0), 768);
    QCOMPARE(settings.GetInt("PREFERENCES", "FONT_MEMORY_SIZE", 0), 64);
    QCOMPARE(settings.GetInt("PREFERENCES", "AUTO_PAGE_SAVE", -1), 1);
  }

  void commandLinePicksTheProject() {
    // Quotes hold a path with blanks together and are dropped from the result; outside them a
    // blank separates the arguments.
    QCOMPARE(SplitCommandLine("\"/a b/My Show.SET\" x.pag"), (std::vector<std::string>{"/a b/My Show.SET", "x.pag"}));
    StartChoice choice;
    choice.applicationDirectory = "/home/op";
    choice.projectName = "DEFAULT";
    // A settings file gives two things: its folder becomes the application directory and its name
    // without the extension the project. The extension counts in lower case too.
    ApplyCommandLine({"/a b/My Show.set"}, choice);
    QCOMPARE(choice.applicationDirectory, std::string("/a b"));
    QCOMPARE(choice.projectName, std::string("My Show"));
    QVERIFY(choice.projectNamed);

    // A page in a project folder of the application directory names that project.
    QDir(dir_.path()).mkdir("NEWS");
    // Named in lower case while the folder is NEWS, so the match between the two must not depend
    // on case. An empty file is enough, since only its presence is asked for.
    std::ofstream(dir_.filePath("news.set").toStdString()) << "";
    StartChoice page;
    page.applicationDirectory = dir_.path().toStdString();
    page.projectName = "DEFAULT";
    ApplyCommandLine({"NEWS/LATE.PAG"}, page);
    QCOMPARE(page.projectName, std::string("NEWS"));
    QCOMPARE(page.pageName, std::string("LATE"));
    QCOMPARE(page.pagePath, dir_.filePath("NEWS/LATE.PAG").toStdString());
    // Starts from the previous result, so the project has to be put back to DEFAULT first. A page
    // outside the application directory then sets the page path and leaves the project alone.
    StartChoice elsewhere = page;
    elsewhere.projectName = "DEFAULT";
    elsewhere.projectNamed = false;
    ApplyCommandLine({"/tmp/OTHER.PAG"}, elsewhere);
    QCOMPARE(elsewhere.projectName, std::string("DEFAULT"));
    QCOMPARE(elsewhere.pagePath, std::string("/tmp/OTHER.PAG"));
  }

  void anInterruptedSequenceResumesAtStart() {
    {
      IniFile settings;
      settings.Set("PROJECTS", "AUTO_SEQUENCING", "EVENING.LST");
      QVERIFY(settings.Save(SettingsPath().toStdString()));
    }
    // Built here step by step instead of through Start, because the hook below has to be in place
    // before the event loop first runs. The recorder is attached before the application starts, so
    // that it gets the commands of the start as well.
    app_ = std::make_unique<Application>(SettingsPath().toStdString());
    app_->session().commands = &commands_;
    QVERIFY(app_->Start({}));
    std::vector<int32_t> run;
    Window().onRunCommand = [&run](int32_t id) { run.push_back(id); };
    // The sequence is resumed from the event loop and not within the start itself, so the hook set
    // after it still catches the command, exactly once.
    QCoreApplication::processEvents();
    QCOMPARE(run.size(), size_t{1});
    QCOMPARE(run.front(), int32_t{ID_AUTO_SEQUENCE});
    QCOMPARE(app_->session().autoSequencing, std::string("EVENING.LST"));
  }

  void commandLineStartOpensThePage() {
    Start({"SHOW.SET", "late.pag"});
    QCOMPARE(app_->session().projectName, std::string("SHOW"));
    // Starting sends other commands around this one, so it is searched for. Its text is the full
    // path, with the name in the case it was given.
    const auto open =
        std::find_if(commands_.sent.begin(), commands_.sent.end(), [](const Sent& s) { return s.code == PAGE_OPEN; });
    QVERIFY(open != commands_.sent.end());
    QCOMPARE(open->text, dir_.filePath("late.pag").toStdString());
    QCOMPARE(Window().windowTitle(), QString("Brackenfield' Quillion - late"));
  }
};

// Supplies main, which creates the QApplication and runs the test slots. The class is declared in
// a source file and not in a header, so its generated meta-object code has to be included after
// it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
