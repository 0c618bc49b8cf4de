/*
 * Builds the operator's main window and turns its menus, tools, docks and dialogs into engine
 * commands. The actions made here call RunCommand with their id, which sends a command straight to
 * the engine or calls the method that first asks the operator. onCommand then tells the window's
 * owner that the engine may have changed, while ShowCursorReport and RedrawStatusEntry bring its
 * state back into panes, check marks and the view. The host's status table and the session's page
 * and project names are shared with the dialogs and docks. The actions must exist before menus,
 * toolbar and docks, which look them up by id.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <cstdio>
#include <filesystem>

#include "engine/entry.h"
#include "host/attribute_bridges.h"
#include "onair/transition_catalogue.h"
#include "page/undo_buffer.h"
#include "platform/path.h"
#include "shell/auto_sequence.h"
#include "shell/background_tab.h"
#include "shell/colors_tab.h"
#include "shell/directories_dialog.h"
#include "shell/edge_shadows_tab.h"
#include "shell/editing_view.h"
#include "shell/engine_text.h"
#include "shell/full_size_window.h"
#include "shell/help_window.h"
#include "shell/logos_tab.h"
#include "shell/margins_dialog.h"
#include "shell/menu_tables.h"
#include "shell/new_project_dialog.h"
#include "shell/page_list_editor.h"
#include "shell/picture_dialog.h"
#include "shell/positioning_tab.h"
#include "shell/preferences_dialog.h"
#include "shell/project_manager.h"
#include "shell/prompter.h"
#include "shell/row_spacing_tab.h"
#include "shell/save_types.h"
#include "shell/shortcut_buttons.h"
#include "shell/style_gallery.h"
#include "shell/tabs_dialog.h"
#include "shell/text_tab.h"
#include "shell/tool_icons.h"
#include "shell/transitions_tab.h"
#include "shell/typefaces_dialog.h"

namespace quillion {
namespace {

constexpr const char* kTitlePrefix = "Brackenfield' Quillion - ";
constexpr const char* kIdleText = "For Help, press F1";
// The editing view's largest size, a 4:3 pair: LayOutChildren caps the height at 480 and derives
// the width as 480 * 4 / 3 = 640, so both must change together.
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
// How long a tab's passing line stays in the status bar before the idle text returns.
constexpr int kPassingMessageMs = 5000;
// The status entry of the exported graphics directory.
constexpr int32_t kExportDirectoryEntry = ST_FIRST_DIRECTORY + 1;

// A modal box over one of the main window's children, at least as large as it needs.
void PlaceOver(QDialog& dialog, const QWidget& under) {
  dialog.move(under.mapToGlobal(QPoint(0, 0)));
  // Each dimension takes the larger of the two: a box that needs 400 x 200 over a child of 600 x
  // 150 becomes 600 x 200.
  dialog.resize(under.size().expandedTo(dialog.sizeHint()));
}

// Replaces the last extension and keeps the folder: "pages/NEWS.PAG" with ".THM" gives
// "pages/NEWS.THM", which is how a page's thumbnail comes to lie beside it.
std::string WithExtension(const std::string& path, const char* extension) {
  return std::filesystem::path(path).replace_extension(extension).string();
}

}  // namespace

// The order matters. The layout settings come first because CreateActions sets check marks from
// them; the view and the toolbar's scope list must exist before the Control Window, whose
// callbacks use both; UpdateEnabling needs the finished actions.
MainWindow::MainWindow(Session& session) : session_(session) {
  setObjectName("QUILLION");
  if (session_.commandLineGiven) {
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  }
  ReadLayoutSettings();
  auto* central = new QWidget(this);
  view_ = new EditingView(*session_.commands, EngineDisplayPicture(), central);
  view_->setObjectName("EditingView");
  view_->setMinimumSize(160, 120);
  view_->setMaximumSize(kViewWidth, kViewHeight);
  setCentralWidget(central);
  view_->onCommand = [this] {
    if (onCommand) onCommand();
  };
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  CreateControlWindow();
  CreateStyleGallery();
  CreateSideWindows();
  central->installEventFilter(this);
  toolBar_->setVisible(toolbarShown_);
  statusBar()->setVisible(statusBarShown_);
  UpdateEnabling();
  resize(800, 600);
}

// The callback holds this window's address, and the host belongs to the session, which the window
// only refers to. Left in place, it could be called after the gallery is gone.
MainWindow::~MainWindow() { session_.host.onRedrawStyles = nullptr; }

// A key missing from the settings counts as 1, so with no layout stored every window and bar is
// shown.
void MainWindow::ReadLayoutSettings() {
  const IniFile& s = session_.settings;
  toolbarShown_ = s.GetInt("WINDOW_DISPLAY", "TOOLBAR", 1) != 0;
  statusBarShown_ = s.GetInt("WINDOW_DISPLAY", "STATUSBAR", 1) != 0;
  controlShown_ = s.GetInt("WINDOW_DISPLAY", "PROPERTIES", 1) != 0;
  projectManagerShown_ = s.GetInt("WINDOW_DISPLAY", "PROJECT_MANAGER", 1) != 0;
  stylesShown_ = s.GetInt("WINDOW_DISPLAY", "STYLE_GALLERY", 1) != 0;
  shortcutsShown_ = s.GetInt("WINDOW_DISPLAY", "SHORTCUTS", 1) != 0;
}

// Puts the flags into the session's settings under the same keys that ReadLayoutSettings uses; a
// key changed in one must be changed in the other. No save to the file is asked for here.
void MainWindow::WriteLayoutSettings() {
  IniFile& s = session_.settings;
  s.SetInt("WINDOW_DISPLAY", "TOOLBAR", toolbarShown_ ? 1 : 0);
  s.SetInt("WINDOW_DISPLAY", "STATUSBAR", statusBarShown_ ? 1 : 0);
  s.SetInt("WINDOW_DISPLAY", "PROPERTIES", controlShown_ ? 1 : 0);
  s.SetInt("WINDOW_DISPLAY", "PROJECT_MANAGER", projectManagerShown_ ? 1 : 0);
  s.SetInt("WINDOW_DISPLAY", "STYLE_GALLERY", stylesShown_ ? 1 : 0);
  s.SetInt("WINDOW_DISPLAY", "SHORTCUTS", shortcutsShown_ ? 1 : 0);
}

void MainWindow::CreateActions() {
  const auto make = [this](const MenuItem& item) {
    auto* action = new QAction(QString::fromLatin1(item.text), this);
    // The table's status text may hold two parts split by a line break: the first is the status
    // bar line, the second the tool tip. With "Saves the page\nSave" the tip is "Save"; without a
    // second part the first serves for both.
    const QStringList status = QString::fromLatin1(item.status).split('\n');
    action->setStatusTip(status.value(0));
    action->setToolTip(status.value(1, status.value(0)));
    action->setData(item.id);
    action->setEnabled(item.built);
    action->setProperty("built", item.built);
    // The id is copied into the handler, because the table item is only a reference inside this
    // call.
    connect(action, &QAction::triggered, this, [this, id = item.id] { RunCommand(id); });
    actions_.insert(item.id, action);
  };
  for (const MenuItem& item : MenuItems()) make(item);
  for (const MenuItem& item : MoveTextItems()) make(item);
  for (const Accelerator& a : Accelerators()) {
    // An accelerator whose id has no action is passed over.
    if (QAction* action = Action(a.id)) action->setShortcut(QKeySequence(a.keys));
  }
  // Shift+Enter on the keypad splits the row too.
  Action(ID_SPLIT_ROW)
      ->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::SHIFT | Qt::Key_Enter)});
  // The styles item gets its check mark later, from SetStylesShown; insert mode and lower third
  // get theirs from UpdateEnabling, which reads the engine's status.
  for (int32_t id : {ID_VIEW_TOOLBAR, ID_VIEW_PROJECT_MANAGER, ID_VIEW_SHORTCUTS, ID_VIEW_STYLES, ID_VIEW_CONTROL,
                     ID_VIEW_STATUS_BAR, ID_INSERT_MODE, ID_LOWER_THIRD, ID_FULL_SIZE}) {
    Action(id)->setCheckable(true);
  }
  Action(ID_VIEW_TOOLBAR)->setChecked(toolbarShown_);
  Action(ID_VIEW_STATUS_BAR)->setChecked(statusBarShown_);
  Action(ID_VIEW_CONTROL)->setChecked(controlShown_);
  Action(ID_VIEW_PROJECT_MANAGER)->setChecked(projectManagerShown_);
  Action(ID_VIEW_SHORTCUTS)->setChecked(shortcutsShown_);
  // Menu shortcuts work wherever the focus is in the window.
  for (QAction* action : std::as_const(actions_)) addAction(action);
}

void MainWindow::CreateMenus() {
  // An id of 0 in a list stands for a separator. Any other id must have been made by
  // CreateActions.
  const auto add = [this](QMenu* menu, std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) {
      if (id == 0) {
        menu->addSeparator();
      } else {
        menu->addAction(Action(id));
      }
    }
  };
  QMenu* file = menuBar()->addMenu("&File");
  add(file, {ID_NEW_PAGE, ID_OPEN_PAGE, ID_SAVE_PAGE, ID_SAVE_PAGE_AS, ID_DELETE_PAGE, 0, ID_EXPORT_TITLE, 0,
             ID_NEW_PAGE_LIST, ID_OPEN_PAGE_LIST, 0, ID_PRINT, 0, ID_NEW_PROJECT, ID_OPEN_PROJECT, ID_SAVE_PROJECT, 0,
             ID_EXIT});
  QMenu* edit = menuBar()->addMenu("&Edit");
  add(edit, {ID_UNDO, 0, ID_CUT, ID_COPY, ID_PASTE, 0, ID_DELETE, ID_DELETE_WORD, ID_DELETE_ROW, ID_DELETE_LAYER, 0,
             ID_INSERT_CHARACTER, ID_INSERT_ROW, ID_SPLIT_ROW, 0});
  add(edit->addMenu("&Erase Text"), {ID_ERASE_ROW_END, ID_ERASE_PAGE_END, ID_ERASE_PAGE});
  // Undo, paste and delete layer depend on engine state that can change without a command from
  // this window, so they are worked out again each time the menu opens.
  connect(edit, &QMenu::aboutToShow, this, &MainWindow::UpdateEnabling);
  QMenu* view = menuBar()->addMenu("&View");
  add(view, {ID_VIEW_TOOLBAR, ID_VIEW_PROJECT_MANAGER, ID_VIEW_SHORTCUTS, ID_VIEW_STYLES, ID_VIEW_CONTROL,
             ID_VIEW_STATUS_BAR, 0, ID_REDRAW, ID_FULL_SIZE});
  QMenu* attributes = menuBar()->addMenu("&Attributes");
  add(attributes, {ID_TEXT_TAB, ID_COLORS_TAB, 0, ID_GRAB_ALL, ID_APPLY_ALL, 0, ID_APPLY_PRESET, ID_SET_PRESET});
  QMenu* move = menuBar()->addMenu("&Move Text");
  add(move->addMenu("&Word Wrap"), {ID_WRAP_WORD, ID_WRAP_ROW, ID_WRAP_TO_PAGE_END, ID_WRAP_PAGE});
  add(move->addMenu("Word &Unwrap"), {ID_UNWRAP_WORD, ID_UNWRAP_ROW, ID_UNWRAP_TO_PAGE_END, ID_UNWRAP_PAGE});
  add(move->addMenu("&Center"),
      {ID_CENTER_ROW, ID_CENTER_TO_PAGE_END, ID_CENTER_PAGE_HORIZONTAL, ID_CENTER_PAGE_VERTICAL, ID_CENTER_PAGE});
  add(move->addMenu("&Justify Text"), {ID_ROW_LEFT, ID_ROW_RIGHT, ID_ROW_BOTH, 0, ID_PAGE_LEFT, ID_PAGE_RIGHT,
                                       ID_PAGE_BOTH, 0, ID_PAGE_TOP, ID_PAGE_BOTTOM});
  add(move, {0, ID_FINE_POSITION, ID_ROW_SPACING});
  QMenu* settings = menuBar()->addMenu("Settin&gs");
  add(settings,
      {ID_INSERT_MODE, ID_PREFERENCES, ID_LOAD_TYPEFACES, ID_TABS, ID_MARGINS, ID_LOWER_THIRD, ID_DIRECTORIES});
  add(menuBar()->addMenu("&On Air"), {ID_AUTO_SEQUENCE});
  add(menuBar()->addMenu("&Help"), {ID_HELP_TOPICS, 0, ID_ABOUT});
}

void MainWindow::CreateToolBar() {
  toolBar_ = addToolBar("Brackenfield - Quillion Toolbar");
  toolBar_->setObjectName("Toolbar");
  toolBar_->setIconSize(QSize(16, 16));
  for (int32_t id : {ID_NEW_PAGE, ID_OPEN_PAGE, ID_SAVE_PAGE}) toolBar_->addAction(Action(id));
  toolBar_->addSeparator();
  for (int32_t id : {ID_CUT, ID_COPY, ID_PASTE, ID_UNDO}) toolBar_->addAction(Action(id));
  toolBar_->addSeparator();
  scopeList_ = new QComboBox(toolBar_);
  scopeList_->setObjectName("ScopeList");
  // The position in this list is the scope number itself: the views, the Control Window and the
  // attribute bridge get the index as it is. Reordering the entries would make commands act on
  // another stretch of text.
  scopeList_->addItems({"Selected Text", "to End of Word", "Entire Word", "to End of Row", "Entire Row",
                        "to End of Page", "Entire Page"});
  scopeList_->setFixedWidth(180);
  scopeList_->setToolTip("Select Which text to modify");
  connect(scopeList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    view_->SetScope(index);
    // The full-size view has a scope of its own and must follow the list too; before it is first
    // opened there is none to tell, and ShowFullSize copies the current choice then.
    if (fullSize_ != nullptr) fullSize_->View()->SetScope(index);
  });
  toolBar_->addWidget(scopeList_);
  auto* gap = new QWidget(toolBar_);
  gap->setFixedWidth(12);
  toolBar_->addWidget(gap);
  for (int32_t id : {ID_LAYER_LEFT, ID_LAYER_CENTER, ID_LAYER_RIGHT, ID_LAYER_BOTH}) toolBar_->addAction(Action(id));
  toolBar_->addSeparator();
  // Tools show their pictures, named by their short names; the menus keep
  // their items without pictures.
  for (QAction* action : toolBar_->actions()) {
    if (!action->toolTip().isEmpty()) action->setIconText(action->toolTip());
    // The toolbar's list also holds separators and the actions of the combo box and the gap. These
    // carry no id, so ToolIcon is asked for 0 and has to cope with it.
    action->setIcon(ToolIcon(action->data().toInt()));
    action->setIconVisibleInMenu(false);
  }
}

void MainWindow::CreateStatusBar() {
  layerPane_ = new QLabel("Layer: Text");
  insertPane_ = new QLabel("Overwrite");
  positionPane_ = new QLabel("Row: 1   Col: 1");
  const QFontMetrics metrics(positionPane_->font());
  // The widths are measured from long sample texts, so that the panes don't shift each time the
  // cursor moves or the layer changes.
  layerPane_->setMinimumWidth(metrics.horizontalAdvance("Layer: Background color Box 00"));
  insertPane_->setMinimumWidth(metrics.horizontalAdvance("Overwrite  "));
  positionPane_->setMinimumWidth(metrics.horizontalAdvance("Row ####, Col ####"));
  statusBar()->addPermanentWidget(layerPane_);
  statusBar()->addPermanentWidget(insertPane_);
  statusBar()->addPermanentWidget(positionPane_);
  statusBar()->showMessage(kIdleText);
  // A menu item's status text shows while it is highlighted; then the idle text again.
  connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
    // Showing the idle text raises this signal again, but with a message that is not empty, so it
    // goes no further.
    if (message.isEmpty()) statusBar()->showMessage(kIdleText);
  });
  // A copy made in another program can change what may be pasted, so the engine is asked again
  // whenever the clipboard changes.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
          [this] { Action(ID_PASTE)->setEnabled(session_.commands->InnerCommand(CLIP_CAN_PASTE, 0, nullptr) != 0); });
}

void MainWindow::CreateControlWindow() {
  TabContext context;
  // The tabs work on the host's own table through this pointer, not on a copy, so the table must
  // stay at the same place while the Control Window lives.
  context.status = session_.host.tables().status.data();
  context.commands = session_.commands;
  context.scope = [this] { return static_cast<int32_t>(scopeList_->currentIndex()); };
  context.returnFocus = [this] { view_->setFocus(Qt::OtherFocusReason); };
  context.showMessage = [this](const QString& message) { statusBar()->showMessage(message, kPassingMessageMs); };
  context.session = &session_;
  control_ = new ControlWindow(context, this);
  control_->onCommand = [this] {
    if (onCommand) onCommand();
  };
  // The window was closed from its own side, so only the flag and the menu's check mark are
  // brought in line; SetControlShown would set its visibility a second time.
  control_->onClosed = [this] {
    controlShown_ = false;
    Action(ID_VIEW_CONTROL)->setChecked(false);
  };
  control_->AddTab<TextTab>(ControlTab::Text, "Text")->SetLoadTypefacesAction(Action(ID_LOAD_TYPEFACES));
  auto* colors = control_->AddTab<ColorsTab>(ControlTab::Colors, "Colors");
  // The Colors tab cannot see the page itself: it asks the editing view for one click, or for the
  // page point under a screen position.
  colors->requestPick = [this](std::function<void(QPoint)> picked) { view_->PickOnce(std::move(picked)); };
  colors->locatePage = [this](QPoint global, QPoint& page) { return view_->PagePointAt(global, page); };
  // "&&": a single one would mark the next letter as the tab's mnemonic.
  control_->AddTab<EdgeShadowsTab>(ControlTab::EdgeShadows, "Edge 2 && Shadows");
  control_->AddTab<PositioningTab>(ControlTab::Positioning, "Positioning");
  control_->AddTab<RowSpacingTab>(ControlTab::RowSpacing, "Row Spacing");
  control_->AddTab<LogosTab>(ControlTab::Logos, "Logos");
  control_->AddTab<BackgroundTab>(ControlTab::BackgroundImage, "Background - Image");
  control_->AddTab<TransitionsTab>(ControlTab::PageTransitions, "Page Transitions");
  // Full width: the bottom corners belong to the dock.
  setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
  addDockWidget(Qt::BottomDockWidgetArea, control_);
  control_->setVisible(controlShown_);
}

void MainWindow::CreateStyleGallery() {
  styles_ = new StyleGallery(*session_.commands, centralWidget());
  // The gallery's commands go through RunCommand like the menu's, so they get the same checks and
  // the same follow-up.
  styles_->runCommand = [this](int32_t id) { RunCommand(id); };
  styles_->engineBusy = [this] { return session_.host.ExportRunning(); };
  // Callback 19: typefaces or presets changed under the samples.
  session_.host.onRedrawStyles = [this](int32_t typeface) { styles_->Refresh(typeface); };
  // Applies the stored setting to the widget, the check mark and the layout in one go.
  SetStylesShown(stylesShown_);
}

void MainWindow::SetStylesShown(bool shown) {
  stylesShown_ = shown;
  styles_->setVisible(shown);
  Action(ID_VIEW_STYLES)->setChecked(shown);
  // LayOutChildren reads stylesShown_, so the flag must be set before it runs for the editing view
  // to gain or give up the gallery's room.
  LayOutChildren();
}

// Serves both preset items on the preset selected in the gallery and the scope in the toolbar.
// Applying leaves the sample alone; setting changes the preset, so its sample has to be restyled.
void MainWindow::RunPresetCommand(int32_t id) {
  const int32_t preset = styles_->SelectedPreset();
  if (preset < 0) return;  // no preset chosen in the gallery yet
  AttributeBridge bridge(session_.host.tables().status.data(), *session_.commands);
  bridge.SetScope(static_cast<int32_t>(scopeList_->currentIndex()));
  if (id == ID_APPLY_PRESET) {
    bridge.ApplyPreset(preset);
  } else {
    bridge.SetPreset(preset);
    styles_->Restyled(preset);
  }
  if (onCommand) onCommand();
}

void MainWindow::CreateSideWindows() {
  projectManager_ = new ProjectManager(session_, this);
  projectManager_->autoSave = [this] { AutoSavePage(); };
  // The project manager opens pages by itself, so the title and the enabling are brought up to
  // date from this callback, as OpenPage does for its own path.
  projectManager_->onPageOpened = [this] {
    UpdateTitle();
    UpdateEnabling();
    if (onCommand) onCommand();
  };
  projectManager_->onClosed = [this] {
    projectManagerShown_ = false;
    Action(ID_VIEW_PROJECT_MANAGER)->setChecked(false);
  };
  // The popup gets the same action objects as the menus, so enabling and check marks agree without
  // further work.
  projectManager_->AddPopupItems([this](int32_t id) { return Action(id); });
  addDockWidget(Qt::LeftDockWidgetArea, projectManager_);
  // A column of one thumbnail's width; the operator may widen it.
  resizeDocks({projectManager_}, {projectManager_->minimumWidth()}, Qt::Horizontal);
  projectManager_->setVisible(projectManagerShown_);
  shortcuts_ = new ShortcutButtons(
      *session_.commands, [this](int32_t id) { RunCommand(id); }, this);
  shortcuts_->onCommand = [this] {
    if (onCommand) onCommand();
  };
  shortcuts_->onClosed = [this] {
    shortcutsShown_ = false;
    Action(ID_VIEW_SHORTCUTS)->setChecked(false);
  };
  addDockWidget(Qt::RightDockWidgetArea, shortcuts_);
  shortcuts_->setVisible(shortcutsShown_);
}

void MainWindow::SetProjectManagerShown(bool shown) {
  projectManagerShown_ = shown;
  projectManager_->setVisible(shown);
  Action(ID_VIEW_PROJECT_MANAGER)->setChecked(shown);
}

// The flag, the dock and the check mark change together. When the operator closes the dock itself,
// onClosed brings the flag and the mark in line instead.
void MainWindow::SetShortcutsShown(bool shown) {
  shortcutsShown_ = shown;
  shortcuts_->setVisible(shown);
  Action(ID_VIEW_SHORTCUTS)->setChecked(shown);
}

void MainWindow::RefreshProjectManager() { projectManager_->Refresh(); }

void MainWindow::SetControlShown(bool shown) {
  controlShown_ = shown;
  control_->setVisible(shown);
  Action(ID_VIEW_CONTROL)->setChecked(shown);
}

void MainWindow::ShowControlWindow(ControlTab tab) {
  // A hidden window is shown first; one already on the screen only changes its tab.
  if (!controlShown_) SetControlShown(true);
  control_->ShowTab(tab);
}

QString MainWindow::PositionText() const { return positionPane_->text(); }
QString MainWindow::InsertText() const { return insertPane_->text(); }
QString MainWindow::LayerText() const { return layerPane_->text(); }

// Brings the window in line with where the engine says the cursor is. Panes are rewritten only
// where the report differs from the last one, which is kept for the next comparison.
void MainWindow::ShowCursorReport(const CursorReport& report) {
  if (report.row != lastReport_.row || report.col != lastReport_.col) {
    positionPane_->setText(Latin1(FormatPositionPane(report)));
  }
  // A stored box of -2 forces the pane to be written even if the mode seems unchanged. It stops
  // doing so once a report with another box is stored.
  if (report.insertMode != lastReport_.insertMode || lastReport_.box == -2) {
    insertPane_->setText(Latin1(FormatInsertPane(report)));
  }
  if (report.box != lastReport_.box) layerPane_->setText(Latin1(FormatLayerPane(report)));
  lastReport_ = report;
  Action(ID_UNDO)->setEnabled(UndoHasSteps());
  Action(ID_DELETE_LAYER)->setEnabled(report.layer != 0);
  // Goes to the one view on show: the full-size view when it is up, otherwise the editing view.
  RefreshPicture();
  // The keyboard goes back to the page after a command, unless the operator
  // is typing into a control of the Control Window (its buttons give the
  // focus back themselves).
  const QWidget* focused = QApplication::focusWidget();
  const bool inControlWindow = focused != nullptr && control_ != nullptr && control_->isAncestorOf(focused);
  // An open menu or a modal dialog keeps the keyboard as well; taking it away would break off what
  // the operator is doing there.
  if (QApplication::activePopupWidget() == nullptr && QApplication::activeModalWidget() == nullptr &&
      !ShownView()->hasFocus() && !inControlWindow) {
    ShownView()->setFocus(Qt::OtherFocusReason);
  }
}

// The full-size window is kept after it is hidden, so that it exists is not enough: it must also
// be visible. ShowCursorReport gives the focus to the same view that it refreshes.
EditingView* MainWindow::ShownView() const {
  return fullSize_ != nullptr && fullSize_->isVisible() ? fullSize_->View() : view_;
}

void MainWindow::RefreshPicture() { ShownView()->Refresh(); }

// Called with the number of a status entry. The Control Window hears of every entry; the tests
// below add what belongs to this window.
void MainWindow::RedrawStatusEntry(int32_t entry) {
  control_->RefreshEntry(entry);
  if (entry == ST_PAGE_NAME) UpdateTitle();
  if (entry == ST_PROJECT_NAME) RefreshProjectManager();
  if (entry == ST_LOWER_THIRD) Action(ID_LOWER_THIRD)->setChecked(session_.host.StatusValueAt(ST_LOWER_THIRD) != 0);
  if (entry == ST_INSERT_MODE) {
    // Only the lowest bit of the entry says whether typing inserts: 3 shows "Insert", 2 shows
    // "Overwrite".
    const bool inserting = (session_.host.StatusValueAt(ST_INSERT_MODE) & 1) != 0;
    Action(ID_INSERT_MODE)->setChecked(inserting);
    insertPane_->setText(inserting ? "Insert" : "Overwrite");
  }
}

void MainWindow::UpdateTitle() {
  // The page name is cut at its first ".", in the status entry itself.
  std::string name = session_.PageName();
  const size_t dot = name.find('.');
  if (dot != std::string::npos && dot < 255) {
    // Opening "NEWS.PAG" puts the file name into the entry; here it becomes "NEWS", and PageName
    // gives the short name from then on. With several dots the first one counts: "SHOW.OPEN.PAG"
    // becomes "SHOW".
    name.resize(dot);
    session_.host.SetStatusText(ST_PAGE_NAME, name);
  }
  setWindowTitle(Latin1(kTitlePrefix + (name.empty() ? std::string("Untitled") : name)));
}

// Reads the engine's present state instead of tracking changes, so it may be called at any time
// and as often as wanted. Layer 0 can't be deleted, and without picture memory there is nothing to
// print.
void MainWindow::UpdateEnabling() {
  Action(ID_UNDO)->setEnabled(UndoHasSteps());
  Action(ID_PASTE)->setEnabled(session_.commands->InnerCommand(CLIP_CAN_PASTE, 0, nullptr) != 0);
  Action(ID_DELETE_LAYER)->setEnabled(ReadEngineState().currentLayer != 0);
  Action(ID_PRINT)->setEnabled(EngineDisplayPicture().Pixels() != nullptr);
  Action(ID_INSERT_MODE)->setChecked((session_.host.StatusValueAt(ST_INSERT_MODE) & 1) != 0);
  Action(ID_LOWER_THIRD)->setChecked(session_.host.StatusValueAt(ST_LOWER_THIRD) != 0);
}

// Sends one command and reports it through onCommand. Calls made on the session directly, such as
// SendPath, skip that report, so the methods using them call onCommand themselves when the work is
// done.
int32_t MainWindow::Send(FunctionCode code, int32_t value, void* data) {
  const int32_t answer = session_.Send(code, value, data);
  if (onCommand) onCommand();
  return answer;
}

void MainWindow::RunCommand(int32_t id) {
  if (onRunCommand) onRunCommand(id);
  // Ids in this table need no question or dialog and are settled here. An id found in it never
  // reaches the switch below.
  for (const DirectCommand& d : DirectCommands()) {
    if (d.id == id) {
      Send(d.code);
      UpdateEnabling();
      return;
    }
  }
  switch (id) {
    case ID_NEW_PAGE:
    case ID_NEW_STILL_PAGE: NewPage(kCutPage); break;
    case ID_NEW_ROLL_PAGE: NewPage(kRollPage); break;
    case ID_NEW_CRAWL_PAGE: NewPage(kCrawlPage); break;
    case ID_OPEN_PAGE: OpenPage(); break;
    case ID_SAVE_PAGE: SavePage(); break;
    case ID_SAVE_PAGE_AS: SavePageAs(); break;
    case ID_EXPORT_TITLE: ExportTitle(); break;
    case ID_DELETE_PAGE: DeletePage(); break;
    case ID_PRINT: Print(); break;
    case ID_NEW_PAGE_LIST: EditPageList({}); break;
    case ID_OPEN_PAGE_LIST: OpenPageList(); break;
    case ID_NEW_PROJECT: NewProject(); break;
    case ID_OPEN_PROJECT: OpenProject(); break;
    case ID_DIRECTORIES: ShowDirectories(); break;
    case ID_LOAD_TYPEFACES: {
      TypefacesDialog dialog(session_, this);
      dialog.exec();
      if (onCommand) onCommand();
      break;
    }
    case ID_SAVE_PROJECT: SaveProject(); break;
    case ID_EXIT: close(); break;
    case ID_CUT:
      // The copy has to come first: after the deletion there would be no selection left to copy.
      Send(CLIP_COPY);
      Send(EDIT_DELETE_SELECTION);
      UpdateEnabling();
      break;
    case ID_DELETE_LAYER: DeleteLayer(); break;
    case ID_VIEW_TOOLBAR:
      toolbarShown_ = !toolbarShown_;
      toolBar_->setVisible(toolbarShown_);
      Action(id)->setChecked(toolbarShown_);
      break;
    case ID_VIEW_STATUS_BAR:
      statusBarShown_ = !statusBarShown_;
      statusBar()->setVisible(statusBarShown_);
      Action(id)->setChecked(statusBarShown_);
      break;
    case ID_VIEW_CONTROL: SetControlShown(!controlShown_); break;
    case ID_VIEW_STYLES: SetStylesShown(!stylesShown_); break;
    case ID_APPLY_PRESET:
    case ID_SET_PRESET: RunPresetCommand(id); break;
    case ID_VIEW_PROJECT_MANAGER: SetProjectManagerShown(!projectManagerShown_); break;
    case ID_VIEW_SHORTCUTS: SetShortcutsShown(!shortcutsShown_); break;
    case ID_TEXT_TAB: ShowControlWindow(ControlTab::Text); break;
    case ID_COLORS_TAB: ShowControlWindow(ControlTab::Colors); break;
    case ID_FINE_POSITION: ShowControlWindow(ControlTab::Positioning); break;
    case ID_ROW_SPACING: ShowControlWindow(ControlTab::RowSpacing); break;
    case ID_GRAB_ALL:
    case ID_APPLY_ALL: {
      AttributeBridge bridge(session_.host.tables().status.data(), *session_.commands);
      bridge.SetScope(static_cast<int32_t>(scopeList_->currentIndex()));
      if (id == ID_GRAB_ALL) {
        // All bits are set in both masks, so that no attribute is left out.
        bridge.Grab(0xFFFFFFFFu, 0xFFFFFFFFu);
      } else {
        bridge.Apply(0xFFFFFFFFu, 0xFFFFFFFFu);
      }
      if (onCommand) onCommand();
      break;
    }
    case ID_INSERT_MODE: ToggleInsertMode(); break;
    case ID_PREFERENCES: ShowPreferences(); break;
    case ID_MARGINS: ShowMargins(); break;
    case ID_TABS: ShowTabs(); break;
    case ID_LOWER_THIRD: ToggleLowerThird(); break;
    case ID_FULL_SIZE: ToggleFullSize(); break;
    case ID_ABOUT: ShowAbout(); break;
    case ID_HELP_TOPICS: ShowHelpTopics(); break;
    case ID_AUTO_SEQUENCE: RunAutoSequence(); break;
    default: break;  // items of windows and dialogs still to come
  }
}

// Returns true only when the page has been saved. No changes, a setting that does not save, an
// answer of No and a failed save all give false, so a caller that cares must test for unsaved
// changes itself, as NewPage does.
bool MainWindow::AutoSavePage() {
  if (!session_.PageHasUnsavedChanges()) return false;
  switch (session_.autoPageSave) {
    case kAlwaysSave: return SavePage();
    case kAskFirst:
      if (Prompts().Ask(MessageIcon::Question, "Automatically Save Pages",
                        "Do you want to save the changes to the current page?", Buttons::YesNo) == Answer::Yes) {
        return SavePage();
      }
      return false;
    default: return false;
  }
}

bool MainWindow::SavePage() {
  const std::string name = session_.PageName();
  const std::string& path = session_.lastPagePath;
  // Only a page that came from or went to a .PAG file is saved in place. One opened from
  // "NEWS.TXT" goes through Save Page As, so the text file is not overwritten with a page.
  const bool fromPage = path.size() > 4 && QString::fromStdString(path).endsWith(".PAG", Qt::CaseInsensitive);
  if (name.empty() || !fromPage) return SavePageAs();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int32_t result = session_.SendPath(PAGE_SAVE, -1, path);
  // An answer below zero is a failure. The page then still counts as changed, and its thumbnail is
  // left as it was.
  if (result >= 0) {
    session_.NotePageSaved();
    session_.SendPath(PAGE_EXPORT_WRITE, 0, WithExtension(path, ".THM"));
  }
  QApplication::restoreOverrideCursor();
  if (result >= 0) RefreshProjectManager();
  if (onCommand) onCommand();
  return result >= 0;
}

bool MainWindow::SavePageAs() {
  const std::span<const SaveType> types = SaveTypes(ReadEngineState().pageType);
  int index = SaveTypeIndex(types, saveType_);
  const QString chosen =
      Prompts().SaveFileName("Save Page As", Latin1(session_.PageDirectory()), SaveFilters(types), index);
  if (chosen.isEmpty()) return false;
  // The index is brought into the list's range before it is used: with three types, -1 picks the
  // first and 5 the last. The list must hold at least one type.
  const SaveType& type = types[static_cast<size_t>(std::clamp<int>(index, 0, static_cast<int>(types.size()) - 1))];
  saveType_ = type.extension;
  const SaveTargets targets = TargetsFor(chosen, type);
  // Both paths are tested before anything is written, so a refusal leaves the page, its name and
  // its file untouched. An export path may be empty, when the type writes a page only.
  if (session_.RefusePath(targets.exportPath) || session_.RefusePath(targets.pagePath)) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A picture that could not be written has been reported; the page is
  // saved all the same, so that the operator's work is never lost with it.
  if (!targets.exportPath.empty()) ExportPicture(targets.exportValue, targets.exportPath);
  // Tells the engine whether the page keeps its name. It must be worked out before the status
  // entry gets the new name, or it would always be 1.
  const int32_t same = targets.pageName == session_.PageName() ? 1 : 0;
  const int32_t result = session_.SendPath(PAGE_SAVE_AS, same, targets.pagePath);
  QApplication::restoreOverrideCursor();
  if (result >= 0) {
    session_.NotePageSaved();
    session_.SendPath(PAGE_EXPORT_WRITE, 0, WithExtension(targets.pagePath, ".THM"));
    session_.host.SetStatusText(ST_PAGE_NAME, targets.pageName);
    // From here on SavePage writes to this file without asking. After a failure the former path
    // and name stay in force.
    session_.lastPagePath = targets.pagePath;
    RefreshProjectManager();
  }
  UpdateTitle();
  if (onCommand) onCommand();
  return result >= 0;
}

void MainWindow::ExportTitle() {
  if (session_.PageName().empty()) {
    // The export file takes its name from the page, so an unnamed page is saved first. A refusal,
    // a cancelled dialog or a name that is still empty ends the export.
    if (Prompts().Ask(MessageIcon::Information, "Notice",
                      "Page Must be saved before it can be exported\nTry File | Save Page As...",
                      Buttons::OkCancel) != Answer::Ok ||
        !SavePageAs() || session_.PageName().empty()) {
      return;
    }
  }
  // The exported graphics directory may be stored as another desktop wrote it.
  const std::string stored = session_.host.StatusTextAt(kExportDirectoryEntry);
  const std::string directory =
      stored.empty() ? session_.PageDirectory() : AdaptStoredPath(stored, session_.applicationDirectory);
  // With a directory "graphics" and a page NEWS the file is "graphics/NEWS.TGA".
  const std::string path = directory + "/" + session_.PageName() + ".TGA";
  if (session_.RefusePath(path)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ExportPicture(0, path);
  QApplication::restoreOverrideCursor();
  SavePage();
}

// The value tells the engine what kind of export to write: 0 from ExportTitle, the chosen type's
// own value from SavePageAs. Both callers test the path and set the wait cursor beforehand.
void MainWindow::ExportPicture(int32_t value, const std::string& path) {
  (void)session_.SendPath(PAGE_EXPORT, value, path);
  // The command has returned, so the export is over: its notice goes even
  // when the engine did not take it away.
  session_.host.ShowExportProgress(false);
}

// An automatic save that succeeds needs no further question. If the changes were not saved, the
// operator must agree to lose them.
void MainWindow::NewPage(int32_t pageType) {
  // Nothing is lost when the page holds no change since it was saved or opened.
  if (session_.PageHasUnsavedChanges() && !AutoSavePage() &&
      Prompts().Ask(MessageIcon::Question, "New Page",
                    "This will erase the current page.\n\nAre you sure you want to do this?",
                    Buttons::YesNo) != Answer::Yes) {
    return;
  }
  // The empty name is what sends the next SavePage to the Save Page As dialog; lastPagePath may
  // still hold the former page's file.
  session_.host.SetStatusText(ST_PAGE_NAME, "");
  Send(EDIT_NEW_PAGE);
  // The type is written into the status table first, and the command that follows has the engine
  // take it from there; sent the other way round, it would take the former type.
  session_.host.tables().status[ST_DISPLAY_TYPE].value = pageType;
  Send(PAGE_TAKE_DISPLAY_TYPE);
  UpdateTitle();
  UpdateEnabling();
}

void MainWindow::OpenPage() {
  AutoSavePage();
  const QString chosen =
      Prompts().OpenFileName("Open Page", Latin1(session_.PageDirectory()),
                             {"Pages (" + AnyCasePattern("PAG") + ")", "Text File (" + AnyCasePattern("TXT") + ")"});
  if (chosen.isEmpty()) return;
  const std::string path = Bytes(chosen);
  if (session_.RefusePath(path)) return;
  // The entry gets the file name with its extension; UpdateTitle cuts it after the page has been
  // opened.
  session_.host.SetStatusText(ST_PAGE_NAME, Bytes(QFileInfo(chosen).fileName()));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  session_.SendPath(PAGE_OPEN, 0, path);
  QApplication::restoreOverrideCursor();
  session_.lastPagePath = path;
  UpdateTitle();
  UpdateEnabling();
  if (onCommand) onCommand();
}

void MainWindow::DeletePage() {
  const std::string name = session_.PageName();
  if (name.empty() || session_.lastPagePath.empty()) {
    Prompts().Ask(MessageIcon::Error, "Can't Delete Page",
                  "No Page is currently selected\nYou must open a page before\nit can be deleted.", Buttons::Ok);
    return;
  }
  // A copy, because lastPagePath is cleared at the end.
  const std::string path = session_.lastPagePath;
  if (Prompts().Ask(MessageIcon::Question, "Delete Page",
                    Latin1("This will delete the current page:\n" + path +
                           "\nfrom the disk.\n\nAre you sure you want to do this?"),
                    Buttons::YesNo) != Answer::Yes) {
    return;
  }
  // If the file can't be removed, the name and path stay, so the page remains the current one and
  // can be saved or deleted again.
  if (std::remove(path.c_str()) != 0) {
    Prompts().Ask(MessageIcon::Error, "Delete Error", Latin1("Error While Deleting\n" + path), Buttons::Ok);
    return;
  }
  // The answer is not looked at, since a page need not have a thumbnail.
  std::remove(WithExtension(path, ".THM").c_str());
  session_.host.SetStatusText(ST_PAGE_NAME, "");
  session_.lastPagePath.clear();
  UpdateTitle();
  RefreshProjectManager();
}

// Built from the current project name: with the application directory "quillion" and the project
// NEWS it gives "quillion/NEWS.SET". A caller that means the old project must use it before the
// name changes.
std::string MainWindow::ProjectSettingsPath() const {
  std::string path = session_.applicationDirectory + "/" + session_.projectName + ".SET";
  return path;
}

void MainWindow::OpenProject() {
  const QString chosen = Prompts().OpenFileName("Load new Project Settings", Latin1(session_.applicationDirectory),
                                                {"Setups (" + AnyCasePattern("SET") + ")"});
  if (chosen.isEmpty()) return;
  const Answer answer = Prompts().Ask(MessageIcon::Question, "Quillion",
                                      "Do you want to save the current project settings?", Buttons::YesNoCancel);
  if (answer == Answer::Cancel) return;
  // The save must come before projectName is changed below, or the old settings would go into the
  // new project's file.
  if (answer == Answer::Yes && session_.engineStarted) SaveProject();
  if (session_.RefusePath(Bytes(chosen))) return;
  const std::string title = Bytes(QFileInfo(chosen).fileName());
  // The name ends at the first dot: "NEWS.SET" gives "NEWS". A file name without a dot is taken
  // whole.
  session_.projectName = title.substr(0, title.find('.'));
  session_.host.SetStatusText(ST_PROJECT_NAME, session_.projectName);
  session_.SendPath(SET_LOAD_PROJECT, 0, Bytes(chosen));
  Action(ID_LOWER_THIRD)->setChecked(session_.host.StatusValueAt(ST_LOWER_THIRD) != 0);
  UpdateTitle();
  RefreshProjectManager();
  if (onCommand) onCommand();
}

void MainWindow::NewProject() {
  NewProjectDialog dialog(session_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The new project starts with the settings in force.
  session_.SendPath(SET_SAVE_PROJECT, 0, dialog.SettingsPath());
  UpdateTitle();
  if (onCommand) onCommand();
}

void MainWindow::EditPageList(const std::string& path) {
  PageListEditor editor(session_, path, this);
  editor.exec();
  if (onCommand) onCommand();
}

void MainWindow::OpenPageList() {
  QString chosen = Prompts().OpenFileName("Open Page List", Latin1(session_.PageDirectory()),
                                          {"PageLists (" + AnyCasePattern("PGL") + ")"});
  if (chosen.isEmpty()) return;
  // A name typed without an extension gets ".PGL" here, before the path is tested and used.
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += ".PGL";
  if (session_.RefusePath(Bytes(chosen))) return;
  // Drops only the last extension, so "NEWS.LATE.PGL" is listed as "NEWS.LATE"; page names are cut
  // at the first dot instead.
  session_.host.SetStatusText(ST_PAGE_LIST_NAME, Bytes(QFileInfo(chosen).completeBaseName()));
  EditPageList(Bytes(chosen));
}

void MainWindow::ShowDirectories() {
  DirectoriesDialog dialog(session_, this);
  dialog.exec();
}

void MainWindow::SaveProject() {
  session_.SendPath(SET_SAVE_PROJECT, 0, ProjectSettingsPath());
  if (onCommand) onCommand();
}

void MainWindow::DeleteLayer() {
  // The layer number is read once, so the question and the clearing are about the same layer.
  const int32_t layer = ReadEngineState().currentLayer;
  if (layer == 0) return;
  if (Send(EDIT_LAYER_HAS_TEXT, layer) != 0) {
    if (Prompts().Ask(MessageIcon::Question, "Layer contains text",
                      "There is text on the current layer,\nIf you proceed,\nthe text will be deleted\n\nDo you want "
                      "to delete the text?",
                      Buttons::YesNo) != Answer::Yes) {
      view_->setFocus();
      return;
    }
    Send(EDIT_CLEAR_LAYER, layer);
  }
  UpdateEnabling();
}

void MainWindow::ToggleInsertMode() {
  // The mode is switched in the status table itself, with no engine command. Marking the entry as
  // changed makes the new value known to whoever watches the table.
  StatusEntry& e = session_.host.tables().status[ST_INSERT_MODE];
  e.value = (e.value & 1) ? 0 : 1;
  e.changed = -1;
  Action(ID_INSERT_MODE)->setChecked(e.value != 0);
  insertPane_->setText(e.value ? "Insert" : "Overwrite");
  // Kept in step so that the next cursor report with this mode does not count as a change.
  lastReport_.insertMode = e.value != 0;
}

void MainWindow::ToggleLowerThird() {
  Send(session_.host.StatusValueAt(ST_LOWER_THIRD) != 0 ? SET_LOWER_THIRD_OFF : SET_LOWER_THIRD_ON);
  // A checkable item flips its own mark when it is clicked. Reading the status back makes the mark
  // show what the engine holds, even if it did not take the command.
  Action(ID_LOWER_THIRD)->setChecked(session_.host.StatusValueAt(ST_LOWER_THIRD) != 0);
}

void MainWindow::ToggleFullSize() {
  if (fullSize_ != nullptr && fullSize_->isVisible()) {
    // hide() sends no close event, so the follow-up is called by hand here. Esc and the close
    // button reach it through onHidden.
    fullSize_->hide();
    FullSizeHidden();
  } else {
    ShowFullSize();
  }
}

void MainWindow::ShowFullSize() {
  // Made on first use and kept, so its callbacks and shortcuts are set up only once.
  if (fullSize_ == nullptr) {
    fullSize_ = new FullSizeWindow(*session_.commands, EngineDisplayPicture(), this);
    fullSize_->View()->SetScope(static_cast<int32_t>(scopeList_->currentIndex()));
    fullSize_->View()->onCommand = [this] {
      if (onCommand) onCommand();
    };
    fullSize_->onHidden = [this] { FullSizeHidden(); };
    // The menu's shortcuts work there as in the main window, Ctrl+B among them.
    for (QAction* action : std::as_const(actions_)) fullSize_->addAction(action);
  }
  const QScreen* screen = view_->screen();
  // If no screen is known, a rectangle of the main window's size stands in for it.
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
  fullSize_->ShowAt(view_->mapToGlobal(QPoint(0, 0)), available);
  Action(ID_FULL_SIZE)->setChecked(true);
  Send(SYS_IDLE);  // the engine redraws; the full-size view takes the picture from here on
}

void MainWindow::FullSizeHidden() {
  Action(ID_FULL_SIZE)->setChecked(false);
  // The editing view got no refreshes while the full-size view was up, so it has to show the whole
  // picture and not just the latest changes.
  view_->ShowWholePicture();
  Send(SYS_IDLE);
  activateWindow();
  view_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Print() {
  DisplayPicture& picture = EngineDisplayPicture();
  if (picture.Pixels() == nullptr) return;
  QPrinter printer;
  printer.setDocName("Quillion Page");
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    Prompts().Ask(MessageIcon::Error, "Quillion", "Printer Error", Buttons::Ok);
    return;
  }
  const QRect page = painter.viewport();
  // Fits the picture into the page without distorting it: 640 x 480 on a page of 2000 x 3000
  // prints as 2000 x 1500, starting at the top-left corner.
  const QSize size = QSize(picture.Width(), picture.Height()).scaled(page.size(), Qt::KeepAspectRatio);
  DrawDisplayPicture(painter, QRect(page.topLeft(), size), picture);
  painter.end();
}

void MainWindow::ShowPreferences() {
  PreferencesDialog dialog(session_.settings, this);
  if (dialog.exec() == QDialog::Accepted) {
    // The choice takes effect at once. If the file can't be written, the operator is told and the
    // choice still holds for this session.
    session_.autoPageSave = dialog.AutoPageSave();
    if (!session_.SaveSettings()) {
      Prompts().Ask(MessageIcon::Error, "File Access Error",
                    Latin1("The settings could not be written to\n" + session_.settingsPath), Buttons::Ok);
    }
  }
}

void MainWindow::ShowMargins() {
  MarginsDialog dialog(*session_.commands, session_.host.StatusValueAt(ST_MARGINS_SHOWN) != 0, this);
  dialog.onCommand = [this] {
    if (onCommand) onCommand();
  };
  // Unlike ShowTabs, this does not bring up a hidden Control Window; the box then keeps its
  // default place.
  if (controlShown_) PlaceOver(dialog, *control_);
  dialog.exec();
}

void MainWindow::ShowTabs() {
  const bool shown = session_.host.StatusValueAt(ST_TABS_SHOWN) != 0;
  TabsDialog dialog(*session_.commands, shown, ReadEngineState().rasterWidth, this);
  dialog.onCommand = [this] {
    if (onCommand) onCommand();
  };
  // The box covers the Control Window, brought up when hidden, so that the page stays in view.
  if (!controlShown_) SetControlShown(true);
  PlaceOver(dialog, *control_);
  dialog.exec();
}

void MainWindow::ShowAbout() {
  Prompts().Ask(MessageIcon::Question, "About Quillion",
                "Quillion Character Generator\nVersion 0.1 (2026)\n\nBrackenfield", Buttons::Ok);
}

// Null while no help window is open.
HelpWindow* MainWindow::Help() const { return help_.data(); }

// The help window stays open beside the work; asking again brings it forward.
void MainWindow::ShowHelpTopics() {
  // The window deletes itself when it is closed, so help_ must turn null by itself for this test
  // to make a new one.
  if (help_ == nullptr) help_ = new HelpWindow(this);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void MainWindow::RunAutoSequence() {
  // A sequence that is set is a running one, and a second can't be started beside it.
  if (sequence_) return;
  sequence_ = std::make_unique<AutoSequence>(session_, *this, [this] { return AutoSavePage(); });
  // Set before Start, so that the ending is handled however soon it comes.
  sequence_->onEnded = [this] {
    // The sequence ends from its own window's signal: it goes once that has returned.
    sequence_.release()->deleteLater();
    UpdateTitle();
    UpdateEnabling();
    view_->setFocus();
    if (onCommand) onCommand();
  };
  // A sequence that did not start is destroyed at once.
  if (!sequence_->Start()) sequence_.reset();
  if (onCommand) onCommand();
}

// Returns false only when the operator cancels; both Yes and No let the program end. Before the
// engine has started there are no settings to save, so Yes then saves nothing.
bool MainWindow::QueryClose() {
  AutoSavePage();
  const Answer answer = Prompts().Ask(MessageIcon::Question, "Quillion",
                                      "Do you want to save the current project settings?", Buttons::YesNoCancel);
  if (answer == Answer::Cancel) return false;
  if (answer == Answer::Yes && session_.engineStarted) {
    session_.SendPath(SET_SAVE_PROJECT, 0, ProjectSettingsPath());
  }
  return true;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayOutChildren();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The central widget also changes size without the main window doing so, for instance when a
  // dock is moved or hidden.
  if (watched == centralWidget() && event->type() == QEvent::Resize) LayOutChildren();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::LayOutChildren() {
  // Gives the editing view the largest 4:3 area that fits, up to 640 x 480. A room of 800 x 500
  // with a gallery of 200 leaves a width of 600; the height is the least of 500, 480 and 450, so
  // the view becomes 600 x 450.
  const QSize room = centralWidget()->size();
  // The style gallery stands right of the editing view, its own width.
  const int gallery = styles_ != nullptr && stylesShown_ ? styles_->width() : 0;
  int width = room.width() - gallery;
  // A maximised window much wider than tall arranges its children in half the width.
  if (isMaximized() && 2 * room.height() < width) width /= 2;
  const int height = std::min({room.height(), kViewHeight, width * 3 / 4});
  // At least one pixel each way, even when the gallery leaves no room at all.
  view_->resize(std::max(height * 4 / 3, 1), std::max(height, 1));
  if (gallery > 0) styles_->setGeometry(view_->width(), 0, gallery, room.height());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The owner decides through onCloseRequest; with no callback set the window simply closes. File
  // | Exit calls close() and so passes through here too.
  if (onCloseRequest && !onCloseRequest()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace quillion
