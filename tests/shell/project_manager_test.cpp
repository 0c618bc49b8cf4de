// The project manager and the shortcut buttons through the real window: the
// pages listed with their thumbnails (a damaged one leaves the name alone),
// a chosen page opened after the automatic page save, the popup's new page
// types, the list following saves, and what each shortcut button runs.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "shell/main_window.h"
#include "shell/project_manager.h"
#include "shell/shortcut_buttons.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
void PutLe(std::vector<char>& bytes, size_t at, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

class ProjectManagerTest : public ShellTest {
  Q_OBJECT

  ProjectManager& Manager() { return *Window().Projects(); }
  std::string InPages(const std::string& name) { return app_->session().PageDirectory() + "/" + name; }
  // Types a line and saves the page under the name in the pages directory.
  void SavePageAs(const char* text, const char* name) {
    Trigger(ID_NEW_PAGE);
    Type(text);
    prompts_.fileName = QString::fromStdString(InPages(name));
    Trigger(ID_SAVE_PAGE_AS);
  }
  void Choose(const QString& name) {
    const QList<QListWidgetItem*> found = Manager().List()->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QRect cell = Manager().List()->visualItemRect(found.front());
    QTest::mouseClick(Manager().List()->viewport(), Qt::LeftButton, {}, cell.center());
    app_->IdleUntilQuiet();
  }
  QAction* PopupItem(int32_t id) {
    for (QAction* action : Manager().Popup()->actions()) {
      if (action->data().toInt() == id) return action;
    }
    return nullptr;
  }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  // The list follows the save at once; then every "*.PAG" of the directory
  // shows, small letters too, and only a thumbnail whose header holds is drawn.
  void listsThePagesWithTheirThumbnails() {
    Start();
    QVERIFY(Manager().isVisible());
    QCOMPARE(Manager().PageNames(), QStringList{});
    SavePageAs("News", "NEWS");
    QCOMPARE(Manager().PageNames(), QStringList{"NEWS"});
    const std::vector<char> page = ReadAll(InPages("NEWS.PAG"));
    const std::vector<char> thumbnail = ReadAll(InPages("NEWS.THM"));
    QCOMPARE(thumbnail.size(), size_t{9078});

    WriteAll(InPages("weather.pag"), page);  // no thumbnail
    WriteAll(InPages("weather.thm"), thumbnail);
    WriteAll(InPages("notes.txt"), page);
    const struct {
      const char* name;
      size_t at;
      uint32_t value;
      int bytes;
    } damages[] = {
        {"A_SIGNATURE", 0, 'X', 1}, {"B_WIDTH", 18, 64, 4},    {"C_HEIGHT", 22, 48, 4},
        {"D_BITS", 28, 32, 2},      {"E_OFFSET", 10, 9000, 4},
    };
    for (const auto& d : damages) {
      std::vector<char> damaged = thumbnail;
      PutLe(damaged, d.at, d.value, d.bytes);
      WriteAll(InPages(std::string(d.name) + ".PAG"), page);
      WriteAll(InPages(std::string(d.name) + ".THM"), damaged);
    }
    WriteAll(InPages("F_SHORT.PAG"), page);
    WriteAll(InPages("F_SHORT.THM"), std::vector<char>(thumbnail.begin(), thumbnail.begin() + 9077));
    WriteAll(InPages("G_NONE.PAG"), page);

    // The project name's entry changing refreshes the list.
    app_->session().host.SetStatusText(ST_PROJECT_NAME, "EVENING");
    app_->IdleUntilQuiet();
    QCOMPARE(Manager().ProjectLine()->text(), QString("EVENING"));
    QCOMPARE(Manager().PageNames(), (QStringList{"A_SIGNATURE", "B_WIDTH", "C_HEIGHT", "D_BITS", "E_OFFSET", "F_SHORT",
                                                 "G_NONE", "NEWS", "weather"}));
    for (int row = 0; row < 7; ++row) QVERIFY2(Manager().Thumbnail(row).isNull(), qPrintable(QString::number(row)));
    for (int row : {7, 8}) {
      const QImage picture = Manager().Thumbnail(row);
      QCOMPARE(picture.size(), QSize(63, 47));
      // The file's first row is the picture's bottom one, blue, green, red.
      const auto byte = [&](size_t i) { return static_cast<uint8_t>(thumbnail[54 + i]); };
      QCOMPARE(picture.pixel(0, 46) & 0xFFFFFF, (uint32_t{byte(2)} << 16) | (uint32_t{byte(1)} << 8) | byte(0));
      const size_t top = 46 * 192 + 3 * 62;
      QCOMPARE(picture.pixel(62, 0) & 0xFFFFFF,
               (uint32_t{byte(top + 2)} << 16) | (uint32_t{byte(top + 1)} << 8) | byte(top));
    }
    QCOMPARE(Manager().List()->currentItem()->text(), QString("NEWS"));  // the current page
  }

  void aChoiceSavesFirstWhenThePreferenceSaysSo_data() {
    QTest::addColumn<int>("preference");
    QTest::addColumn<bool>("saved");
    QTest::newRow("always save") << int{kAlwaysSave} << true;
    QTest::newRow("never save") << int{kNeverSave} << false;
  }
  // A changed page, then another page chosen in the list: the preference
  // decides whether the change is saved before the chosen page opens.
  void aChoiceSavesFirstWhenThePreferenceSaysSo() {
    QFETCH(int, preference);
    QFETCH(bool, saved);
    Start();
    SavePageAs("News", "NEWS");
    SavePageAs("Sport", "SPORT");
    Type(" late");
    app_->session().autoPageSave = preference;
    commands_.sent.clear();
    Choose("NEWS");
    std::vector<std::string> paths;
    for (const Sent& s : commands_.sent) {
      if (s.code == PAGE_SAVE || s.code == PAGE_OPEN) paths.push_back(std::to_string(s.code) + " " + s.text);
    }
    std::vector<std::string> expected;
    if (saved) expected.push_back(std::to_string(PAGE_SAVE) + " " + InPages("SPORT.PAG"));
    expected.push_back(std::to_string(PAGE_OPEN) + " " + InPages("NEWS.PAG"));
    QCOMPARE(paths, expected);
    QCOMPARE(RowText(0), std::string("News"));
    QCOMPARE(Window().windowTitle(), QString("Brackenfield' Quillion - NEWS"));
    QCOMPARE(app_->session().lastPagePath, InPages("NEWS.PAG"));
    // The right button opens no page.
    commands_.sent.clear();
    const QRect sport = Manager().List()->visualItemRect(Manager().List()->findItems("SPORT", Qt::MatchExactly)[0]);
    QTest::mouseClick(Manager().List()->viewport(), Qt::RightButton, {}, sport.center());
    app_->IdleUntilQuiet();
    for (const Sent& s : commands_.sent) QVERIFY(s.code != PAGE_OPEN);
    // What was typed on SPORT is in its file only when it was saved.
    Choose("SPORT");
    QCOMPARE(RowText(0), std::string(saved ? "Sport late" : "Sport"));
  }

  void thePopupMakesPagesOfEachType_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("type");
    QTest::newRow("new page") << int{ID_NEW_PAGE} << 0;
    QTest::newRow("still") << int{ID_NEW_STILL_PAGE} << 0;
    QTest::newRow("roll") << int{ID_NEW_ROLL_PAGE} << 4;
    QTest::newRow("crawl") << int{ID_NEW_CRAWL_PAGE} << 5;
  }
  void thePopupMakesPagesOfEachType() {
    QFETCH(int, id);
    QFETCH(int, type);
    Start();
    app_->session().host.tables().status[ST_DISPLAY_TYPE].value = 2;
    app_->session().Send(PAGE_TAKE_DISPLAY_TYPE);
    // The right button opens the popup over the list.
    QWidget* list = Manager().List()->viewport();
    QContextMenuEvent rightButton(QContextMenuEvent::Mouse, QPoint(10, 10), list->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(list, &rightButton);
    QTRY_VERIFY(Manager().Popup()->isVisible());
    Manager().Popup()->hide();
    QAction* item = PopupItem(id);
    QVERIFY(item != nullptr);
    commands_.sent.clear();
    item->trigger();
    app_->IdleUntilQuiet();
    QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{EDIT_NEW_PAGE, PAGE_TAKE_DISPLAY_TYPE}));
    QCOMPARE(app_->session().host.StatusValueAt(ST_DISPLAY_TYPE), type);
    QCOMPARE(int32_t{State().pageType}, type);
  }

  // The popup holds the main window's own page and project items.
  void thePopupRunsTheMainWindowsItems() {
    Start();
    for (int32_t id : {ID_NEW_PAGE, ID_OPEN_PAGE, ID_SAVE_PAGE, ID_SAVE_PAGE_AS, ID_DELETE_PAGE, ID_EXPORT_TITLE,
                       ID_NEW_PROJECT, ID_OPEN_PROJECT, ID_SAVE_PROJECT}) {
      QCOMPARE(PopupItem(id), Window().Action(id));
    }
  }

  // Deleting the current page takes it off the list.
  void aDeletedPageLeavesTheList() {
    Start();
    SavePageAs("News", "NEWS");
    SavePageAs("Sport", "SPORT");
    QCOMPARE(Manager().PageNames(), (QStringList{"NEWS", "SPORT"}));
    prompts_.answers = {Answer::Yes};
    Trigger(ID_DELETE_PAGE);
    QCOMPARE(Manager().PageNames(), QStringList{"NEWS"});
  }

  // The View items tick with their windows and hide and show them; the
  // flags go to the settings at the end.
  void theViewItemsToggleTheWindows() {
    std::ofstream(SettingsPath().toStdString()) << "[WINDOW_DISPLAY]\nPROJECT_MANAGER=0\nSHORTCUTS=1\n";
    Start();
    QVERIFY(!Window().Action(ID_VIEW_PROJECT_MANAGER)->isChecked());
    QVERIFY(!Manager().isVisible());
    QVERIFY(Window().Action(ID_VIEW_SHORTCUTS)->isChecked());
    QVERIFY(Window().Shortcuts()->isVisible());
    Trigger(ID_VIEW_PROJECT_MANAGER);
    Trigger(ID_VIEW_SHORTCUTS);
    QVERIFY(Manager().isVisible());
    QVERIFY(Window().Action(ID_VIEW_PROJECT_MANAGER)->isChecked());
    QVERIFY(!Window().Shortcuts()->isVisible());
    QVERIFY(!Window().Action(ID_VIEW_SHORTCUTS)->isChecked());
    prompts_.answers = {Answer::No};
    QVERIFY(app_->Exit());
    IniFile written;
    QVERIFY(written.Load(SettingsPath().toStdString()));
    QCOMPARE(written.GetInt("WINDOW_DISPLAY", "PROJECT_MANAGER", -1), 1);
    QCOMPARE(written.GetInt("WINDOW_DISPLAY", "SHORTCUTS", -1), 0);
  }

  // Each button runs its main-window command once the click is over;
  // Reset Row Spacing sends the layer's default spacing itself.
  void eachShortcutButtonRunsItsCommand() {
    Start();
    const std::vector<QPushButton*>& buttons = Window().Shortcuts()->Buttons();
    QCOMPARE(buttons.size(), size_t{8});
    const struct {
      const char* text;
      int32_t id;  // 0: sends POS_SPACING_LAYER
    } expected[] = {
        {"Redraw\n  Page", ID_REDRAW},           {"Export\n Page", ID_EXPORT_TITLE},
        {" Grab Text\nAttributes", ID_GRAB_ALL}, {"Apply Text\nAttributes", ID_APPLY_ALL},
        {" Reset\n  Row\nSpacing", 0},           {"Center\n  Row", ID_CENTER_ROW},
        {"Center\n Page", ID_CENTER_PAGE},
    };
    std::vector<int32_t> run;
    Window().onRunCommand = [&run](int32_t id) { run.push_back(id); };
    for (size_t i = 0; i < std::size(expected); ++i) {
      QPushButton* button = buttons[i];
      QCOMPARE(button->text(), QString(expected[i].text));
      QVERIFY(button->isVisible());
      run.clear();
      commands_.sent.clear();
      QTest::mouseClick(button, Qt::LeftButton);
      QVERIFY(run.empty());  // posted, not run inside the click
      QApplication::processEvents();
      app_->IdleUntilQuiet();
      if (expected[i].id == 0) {
        QVERIFY(run.empty());
        QCOMPARE(commands_.Codes(), std::vector<FunctionCode>{POS_SPACING_LAYER});
        QCOMPARE(commands_.sent.front().value, 0);
      } else {
        QCOMPARE(run, std::vector<int32_t>{expected[i].id});
      }
    }
    QCOMPARE(buttons[7]->text(), QString("Center\n Layer"));
    QVERIFY(!buttons[7]->isVisible());
    QVERIFY(!buttons[7]->isEnabled());
  }
};

QTEST_MAIN(ProjectManagerTest)
#include "project_manager_test.moc"
