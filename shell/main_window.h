// The main window: menu bar, toolbar with the scope list, status bar, title,
// the editing view, and the file commands with their dialogs and questions.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>
#include <memory>

#include "host/host.h"
#include "shell/control_window.h"
#include "shell/session.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;

namespace quillion {

class AutoSequence;
class EditingView;
class FullSizeWindow;
class HelpWindow;
class StyleGallery;
class ProjectManager;
class ShortcutButtons;

// Menu command ids.
enum CommandId : int32_t {
  ID_NEW_PAGE = 32876,
  ID_OPEN_PAGE = 32877,
  ID_SAVE_PAGE = 32878,
  ID_SAVE_PAGE_AS = 32879,
  ID_DELETE_PAGE = 32880,
  ID_NEW_PAGE_LIST = 32881,
  ID_OPEN_PAGE_LIST = 32882,
  ID_EXPORT_TITLE = 32999,
  ID_PRINT = 33055,
  ID_NEW_PROJECT = 32974,
  ID_OPEN_PROJECT = 32977,
  ID_SAVE_PROJECT = 33010,
  ID_EXIT = 57665,
  ID_UNDO = 32984,
  ID_CUT = 32982,
  ID_COPY = 32981,
  ID_PASTE = 32983,
  ID_DELETE = 32988,
  ID_DELETE_WORD = 32986,
  ID_DELETE_ROW = 32990,
  ID_DELETE_LAYER = 33035,
  ID_INSERT_CHARACTER = 32991,
  ID_INSERT_ROW = 32992,
  ID_SPLIT_ROW = 32985,
  ID_ERASE_ROW_END = 32883,
  ID_ERASE_PAGE_END = 32885,
  ID_ERASE_PAGE = 32886,
  ID_VIEW_TOOLBAR = 33002,
  ID_VIEW_PROJECT_MANAGER = 33006,
  ID_VIEW_SHORTCUTS = 33004,
  ID_VIEW_STYLES = 33005,
  ID_VIEW_CONTROL = 32980,
  ID_VIEW_STATUS_BAR = 33003,
  ID_REDRAW = 33011,
  ID_FULL_SIZE = 33053,
  ID_WRAP_WORD = 32895,
  ID_WRAP_ROW = 32896,
  ID_WRAP_TO_PAGE_END = 32897,
  ID_WRAP_PAGE = 32898,
  ID_UNWRAP_WORD = 32899,
  ID_UNWRAP_ROW = 32900,
  ID_UNWRAP_TO_PAGE_END = 32901,
  ID_UNWRAP_PAGE = 32902,
  ID_CENTER_ROW = 32916,
  ID_CENTER_TO_PAGE_END = 32917,
  ID_CENTER_PAGE_HORIZONTAL = 33025,
  ID_CENTER_PAGE_VERTICAL = 32919,
  ID_CENTER_PAGE = 32920,
  ID_ROW_LEFT = 32921,
  ID_ROW_RIGHT = 32922,
  ID_ROW_BOTH = 32923,
  ID_PAGE_LEFT = 32924,
  ID_PAGE_RIGHT = 32925,
  ID_PAGE_BOTH = 32842,
  ID_PAGE_TOP = 32926,
  ID_PAGE_BOTTOM = 32927,
  ID_TEXT_TAB = 32903,
  ID_COLORS_TAB = 33027,
  ID_GRAB_ALL = 33012,
  ID_APPLY_ALL = 33013,
  ID_APPLY_PRESET = 33022,
  ID_SET_PRESET = 33020,
  ID_FINE_POSITION = 32928,
  ID_ROW_SPACING = 32929,
  ID_INSERT_MODE = 33054,
  ID_PREFERENCES = 32979,
  ID_LOAD_TYPEFACES = 33029,
  ID_TABS = 32933,
  ID_MARGINS = 32935,
  ID_LOWER_THIRD = 32969,
  ID_DIRECTORIES = 32938,
  ID_AUTO_SEQUENCE = 32940,
  ID_HELP_TOPICS = 57667,
  ID_ABOUT = 57664,
  ID_LAYER_LEFT = 33032,
  ID_LAYER_CENTER = 32995,
  ID_LAYER_RIGHT = 33033,
  ID_LAYER_BOTH = 33034,
  ID_NEW_STILL_PAGE = 33036,
  ID_NEW_ROLL_PAGE = 33008,
  ID_NEW_CRAWL_PAGE = 33009,
};

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(Session& session);
  ~MainWindow() override;

  QAction* Action(int32_t id) const { return actions_.value(id, nullptr); }
  EditingView* View() const { return view_; }
  // The full-size title window, once it has been shown.
  FullSizeWindow* FullSize() const { return fullSize_; }
  // The view that shows the picture now: the full-size window's while it
  // is shown, else the editing view.
  EditingView* ShownView() const;
  // The shown view takes the picture's changes and the overlay.
  void RefreshPicture();
  ControlWindow* Control() const { return control_; }
  StyleGallery* Styles() const { return styles_; }
  ProjectManager* Projects() const { return projectManager_; }
  ShortcutButtons* Shortcuts() const { return shortcuts_; }
  // The Help Topics window while it is open.
  HelpWindow* Help() const;
  // The project manager lists the pages directory again.
  void RefreshProjectManager();
  // The page list on air, while Auto Sequence runs.
  AutoSequence* Sequence() const { return sequence_.get(); }
  QString PositionText() const;
  QString InsertText() const;
  QString LayerText() const;

  void UpdateTitle();
  void UpdateEnabling();
  void ShowCursorReport(const CursorReport& report);
  void RedrawStatusEntry(int32_t entry);
  // The close query: automatic page save, then the project question.
  bool QueryClose();
  // Runs a menu command as its item would.
  void RunCommand(int32_t id);
  // Told of every menu command as it starts to run.
  std::function<void(int32_t)> onRunCommand;
  // Called after every command sent, so that idle processing runs.
  std::function<void()> onCommand;
  // Asked when the window is to close; false keeps it open.
  std::function<bool()> onCloseRequest;
  // Where the window-layout flags and the last page go at the end.
  void WriteLayoutSettings();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The central area changes size when the Control Window comes or goes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ActionSpec;
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateControlWindow();
  void CreateStyleGallery();
  void SetStylesShown(bool shown);
  // Apply Preset Style and Set Preset Style, for the gallery's selected preset.
  void RunPresetCommand(int32_t id);
  void CreateSideWindows();
  void SetProjectManagerShown(bool shown);
  void SetShortcutsShown(bool shown);
  void ReadLayoutSettings();
  // The editing view takes the room it has, shaped 4:3, at most 640 x 480.
  void LayOutChildren();

  int32_t Send(FunctionCode code, int32_t value = 0, void* data = nullptr);
  // Automatic page save; true when the page was saved.
  bool AutoSavePage();
  bool SavePage();
  bool SavePageAs();
  // Export Title Graphic: the page as a Targa picture in the exported
  // graphics directory, then saved.
  void ExportTitle();
  // PAGE_EXPORT; a failure has been reported by the engine.
  void ExportPicture(int32_t value, const std::string& path);
  // New Page, the new page of the type (status entry 38: a still, roll or
  // crawl page).
  void NewPage(int32_t pageType = 0);
  void OpenPage();
  void DeletePage();
  void OpenProject();
  void NewProject();
  void EditPageList(const std::string& path);
  void OpenPageList();
  void ShowDirectories();
  void SaveProject();
  void DeleteLayer();
  void ToggleInsertMode();
  void ToggleLowerThird();
  void ToggleFullSize();
  void ShowFullSize();
  // After the full-size window was hidden: the editing view shows the picture again.
  void FullSizeHidden();
  void Print();
  void ShowPreferences();
  void ShowMargins();
  void ShowTabs();
  void ShowAbout();
  void ShowHelpTopics();
  void RunAutoSequence();
  // Shows the Control Window (when hidden) at the tab.
  void ShowControlWindow(ControlTab tab);
  void SetControlShown(bool shown);
  std::string ProjectSettingsPath() const;

  Session& session_;
  QMap<int32_t, QAction*> actions_;
  QToolBar* toolBar_ = nullptr;
  QComboBox* scopeList_ = nullptr;
  QLabel* layerPane_ = nullptr;
  QLabel* insertPane_ = nullptr;
  QLabel* positionPane_ = nullptr;
  EditingView* view_ = nullptr;
  FullSizeWindow* fullSize_ = nullptr;
  ControlWindow* control_ = nullptr;
  StyleGallery* styles_ = nullptr;
  ProjectManager* projectManager_ = nullptr;
  ShortcutButtons* shortcuts_ = nullptr;
  QPointer<HelpWindow> help_;
  std::unique_ptr<AutoSequence> sequence_;
  CursorReport lastReport_{-1, -1, false, -1, -2};
  // The extension of the type last chosen in Save Page As.
  std::string saveType_ = "PAG";
  // The six window-layout flags: toolbar, status bar, Control Window,
  // project manager, style gallery, shortcut buttons.
  bool toolbarShown_ = true, statusBarShown_ = true, controlShown_ = true, projectManagerShown_ = true,
       stylesShown_ = true, shortcutsShown_ = true;
};

}  // namespace quillion
