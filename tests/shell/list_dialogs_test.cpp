// The Page List Editor, New Project, Default Directories and Select
// Directory through their real widgets, with every command recorded and
// every box answered from the script.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "shell/directories_dialog.h"
#include "shell/new_project_dialog.h"
#include "shell/page_list_editor.h"
#include "shell/select_directory.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) { std::ofstream(path) << "page"; }

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs check on the modal dialog of type T that the next item opens.
template <typename T>
void OnModal(std::function<void(T&)> check) {
  QTimer::singleShot(0, [check] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    QVERIFY(dialog != nullptr);
    check(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

}  // namespace

class ListDialogsTest : public ShellTest {
  Q_OBJECT

  Session& S() { return app_->session(); }
  fs::path Pages() const { return fs::path(dir_.path().toStdString()) / "PAGES"; }

  // A first start in an empty folder reports the missing project's settings; that box is not the dialogs'.
  void StartQuiet() {
    Start();
    prompts_.boxes.clear();
  }

  // The pages directory holds two pages, one named in lower case, and a file of another type.
  void StartWithPages() {
    StartQuiet();
    fs::create_directories(Pages());
    Touch(Pages() / "news.pag");
    Touch(Pages() / "WEATHER.PAG");
    Touch(Pages() / "notes.txt");
    S().host.SetStatusText(ST_PAGES_DIRECTORY, Pages().string());
  }

  static void Insert(PageListEditor& editor, const QString& name) {
    editor.NewPageEdit()->setText(name);
    QTest::mouseClick(editor.Button("&Insert Page"), Qt::LeftButton);
  }

  bool Sent(FunctionCode code, const std::string& text) const {
    for (const auto& s : commands_.sent) {
      if (s.code == code && s.text == text) return true;
    }
    return false;
  }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void theItemsOfTheseDialogsAreEnabled() {
    Start();
    for (int32_t id : {ID_NEW_PAGE_LIST, ID_OPEN_PAGE_LIST, ID_NEW_PROJECT, ID_DIRECTORIES}) {
      QVERIFY(Window().Action(id)->isEnabled());
    }
  }

  // The pages of any case are offered, and typing picks the first that starts with the text.
  void pagesOfEveryCaseAreOffered() {
    StartWithPages();
    PageListEditor editor(S(), {});
    QCOMPARE(editor.Pages()->count(), 2);
    QCOMPARE(editor.Pages()->item(0)->text(), QString("news.pag"));
    QCOMPARE(editor.Pages()->item(1)->text(), QString("WEATHER.PAG"));
    QCOMPARE(editor.NameLabel()->text(), QString("Untitled List"));
    QCOMPARE(editor.List()->count(), 1);
    QCOMPARE(editor.List()->item(0)->text(), QString(" --END--"));
    QTest::keyClicks(editor.NewPageEdit(), "we");
    QCOMPARE(editor.Pages()->currentItem()->text(), QString("WEATHER.PAG"));
  }

  // Check List asks about the page that is missing, removes it on Yes, and
  // keeps the page whose file is named in lower case.
  void checkListReportsAMissingPage() {
    StartWithPages();
    PageListEditor editor(S(), {});
    Insert(editor, "news.pag");
    Insert(editor, "MISSING");
    Insert(editor, "WEATHER");
    QCOMPARE(editor.Names(), QStringList({"news", "MISSING", "WEATHER"}));
    prompts_.answers = {Answer::Yes};
    QTest::mouseClick(editor.Button("&Check List"), Qt::LeftButton);
    QCOMPARE(prompts_.boxes.size(), size_t(2));
    QCOMPARE(prompts_.boxes[0].title, QString("Check Error"));
    QCOMPARE(prompts_.boxes[0].text, QString::fromStdString("Can't Find the Page:\n" + (Pages() / "MISSING").string() +
                                                            ".PAG\nDelete it from the Page List?"));
    QCOMPARE(prompts_.boxes[1].title, QString("Page List Checked"));
    QCOMPARE(editor.Names(), QStringList({"news", "WEATHER"}));
    QVERIFY(editor.Modified());
  }

  // Cancel in the question ends the check without the closing notice.
  void cancelEndsTheCheck() {
    StartWithPages();
    PageListEditor editor(S(), {});
    Insert(editor, "GONE");
    Insert(editor, "LOST");
    prompts_.answers = {Answer::Cancel};
    editor.CheckList();
    QCOMPARE(prompts_.boxes.size(), size_t(1));
    QCOMPARE(editor.Names(), QStringList({"GONE", "LOST"}));
  }

  void insertAndDeleteRefuseWhatTheyCannotDo() {
    StartWithPages();
    PageListEditor editor(S(), {});
    editor.NewPageEdit()->clear();
    editor.InsertPage();
    editor.DeletePage();  // the end marker
    editor.List()->setCurrentRow(-1);
    editor.DeletePage();
    QCOMPARE(prompts_.boxes.size(), size_t(3));
    QCOMPARE(prompts_.boxes[0].text, QString("No Page Specified\n"));
    QCOMPARE(prompts_.boxes[1].text, QString("Can't Delete the End Marker\n"));
    QCOMPARE(prompts_.boxes[2].text, QString("No position in the page list\nis selected to Delete the Page from."));
    QCOMPARE(editor.List()->count(), 1);
    QVERIFY(!editor.Modified());
  }

  // A new list saved under a name is the engine's list file, and the engine's
  // reader gives back the same names in order.
  void aNewListSavedReadsBackInOrder() {
    StartWithPages();
    PageListEditor editor(S(), {});
    for (const char* name : {"C", "A", "B"}) Insert(editor, name);
    editor.List()->setCurrentRow(1);
    QTest::mouseClick(editor.Button("&Delete Page"), Qt::LeftButton);  // A goes
    Insert(editor, "D");                                               // before B
    QCOMPARE(editor.Names(), QStringList({"C", "D", "B"}));
    const fs::path file = Pages() / "EVENING.PGL";
    prompts_.fileName = QString::fromStdString((Pages() / "EVENING").string());
    QTest::mouseClick(editor.Button("&Save Page List"), Qt::LeftButton);
    QVERIFY(Sent(SET_SAVE_PAGE_LIST, file.string()));
    QCOMPARE(ReadWhole(file), std::string("C\r\nD\r\nB\r\n\x1A"));
    QCOMPARE(S().host.StatusTextAt(ST_PAGE_LIST_NAME), std::string("EVENING"));
    QCOMPARE(editor.NameLabel()->text(), QString("EVENING"));
    QVERIFY(!editor.Modified());
    HostTables& tables = S().host.tables();
    tables.sequenceList.fill('\0');
    QCOMPARE(S().SendPath(SYS_LOAD_SEQUENCE_LIST, 0, file.string()), 3);
    QCOMPARE(SequenceName(tables, 0), std::string("C"));
    QCOMPARE(SequenceName(tables, 1), std::string("D"));
    QCOMPARE(SequenceName(tables, 2), std::string("B"));
  }

  // The open dialogs find their files whatever the case of the name, as the
  // lists of pages do, even where the desktop's own dialog matches case.
  void theOpenDialogsFindNamesInAnyCase_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("page") << int{ID_OPEN_PAGE} << "news.pag";
    QTest::newRow("page list") << int{ID_OPEN_PAGE_LIST} << "Evening.Pgl";
    QTest::newRow("project") << int{ID_OPEN_PROJECT} << "sport.set";
  }
  void theOpenDialogsFindNamesInAnyCase() {
    QFETCH(int, id);
    QFETCH(QString, name);
    Start();
    Trigger(id);  // the scripted dialog is cancelled
    QCOMPARE(prompts_.opened.size(), size_t{1});
    const QString filter = prompts_.opened[0].filters.at(0);
    const QString pattern = filter.mid(filter.indexOf('(') + 1).chopped(1);
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern));
    QVERIFY2(match.match(name).hasMatch(), qPrintable(filter));
    QVERIFY(match.match(name.toUpper()).hasMatch());
  }

  // Open Page List stores the list's name and shows its names; OK after
  // deleting the only page offers to delete the file.
  void openPageListShowsTheNames() {
    StartWithPages();
    const fs::path file = Pages() / "SHOW.PGL";
    std::ofstream(file, std::ios::binary) << "ONE\r\nTWO\r\n\x1A";
    prompts_.fileName = QString::fromStdString(file.string());
    QStringList shown;
    QString name;
    OnModal<PageListEditor>([&](PageListEditor& editor) {
      shown = editor.Names();
      name = editor.NameLabel()->text();
    });
    Trigger(ID_OPEN_PAGE_LIST);
    QCOMPARE(prompts_.opened.at(0).title, QString("Open Page List"));
    QCOMPARE(shown, QStringList({"ONE", "TWO"}));
    QCOMPARE(name, QString("SHOW"));
    QCOMPARE(S().host.StatusTextAt(ST_PAGE_LIST_NAME), std::string("SHOW"));

    PageListEditor editor(S(), file.string());
    editor.DeletePage();
    editor.DeletePage();
    prompts_.answers = {Answer::Yes};
    editor.accept();
    QCOMPARE(prompts_.boxes.back().title, QString("Page List Is Empty"));
    QVERIFY(!fs::exists(file));
  }

  // New Project makes the project's folder, points the pages and exported
  // graphics directories at it and saves the settings as NAME.SET.
  void newProjectCreatesTheProject() {
    StartQuiet();
    const fs::path app = dir_.path().toStdString();
    fs::create_directories(app / "PROJECTS");
    OnModal<NewProjectDialog>([](NewProjectDialog& dialog) {
      QVERIFY(!dialog.CreateButton()->isEnabled());
      QTest::keyClicks(dialog.NameEdit(), "NEWS");
      QTest::mouseClick(dialog.CreateButton(), Qt::LeftButton);
    });
    Trigger(ID_NEW_PROJECT);
    const fs::path folder = app / "PROJECTS" / "NEWS";
    QVERIFY(fs::is_directory(folder));
    QVERIFY(Sent(SET_SAVE_PROJECT, (app / "NEWS.SET").string()));
    QVERIFY(fs::exists(app / "NEWS.SET"));
    QCOMPARE(S().host.StatusTextAt(ST_PAGES_DIRECTORY), folder.string());
    QCOMPARE(S().host.StatusTextAt(ST_FIRST_DIRECTORY + 1), folder.string());
    QCOMPARE(S().host.StatusTextAt(ST_PROJECT_NAME), std::string("NEWS"));
    QCOMPARE(S().projectName, std::string("NEWS"));

    // The same name again is refused and the dialog stays open.
    bool stayedOpen = false;
    OnModal<NewProjectDialog>([&](NewProjectDialog& dialog) {
      QTest::keyClicks(dialog.NameEdit(), "NEWS");
      QTest::mouseClick(dialog.CreateButton(), Qt::LeftButton);
      stayedOpen = dialog.isVisible();
    });
    commands_.sent.clear();
    Trigger(ID_NEW_PROJECT);
    QVERIFY(stayedOpen);
    QCOMPARE(prompts_.boxes.back().text, QString("Project already exists"));
    QVERIFY(!Sent(SET_SAVE_PROJECT, (app / "NEWS.SET").string()));
  }

  // A folder of that name with no settings file is adopted only when the operator agrees.
  void newProjectAsksBeforeAdoptingAFolder() {
    StartQuiet();
    const fs::path app = dir_.path().toStdString();
    fs::create_directories(app / "PROJECTS" / "SPORT");
    prompts_.answers = {Answer::Cancel};
    NewProjectDialog dialog(S());
    dialog.NameEdit()->setText("SPORT");
    dialog.accept();
    QCOMPARE(prompts_.boxes.at(0).text.left(15), QString("The Directory:\n"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.SettingsPath().empty());
    prompts_.answers = {Answer::Ok};
    dialog.accept();
    QCOMPARE(dialog.SettingsPath(), (app / "SPORT.SET").string());
    QCOMPARE(S().host.StatusTextAt(ST_PAGES_DIRECTORY), (app / "PROJECTS" / "SPORT").string());
  }

  // Default Directories shows the directories in force; a folder chosen
  // with Browse goes into its field, and OK stores every field.
  void defaultDirectoriesShowAndStore() {
    Start();
    const fs::path chosen = fs::path(dir_.path().toStdString()) / "EXPORTS";
    fs::create_directories(chosen);
    S().host.SetStatusText(ST_FIRST_DIRECTORY, "/srv/faces");
    S().host.SetStatusText(ST_LAST_DIRECTORY, "/srv/tiff");
    S().temporaryDirectory = "/tmp/q";
    OnModal<DirectoriesDialog>([&](DirectoriesDialog& dialog) {
      QCOMPARE(dialog.Field(2)->text(), QString("/srv/faces"));
      QCOMPARE(dialog.Field(3)->text(), QString("/tmp/q"));
      QCOMPARE(dialog.Field(8)->text(), QString("/srv/tiff"));
      dialog.runChooser = [&](SelectDirectory& chooser) {
        chooser.Fill(chosen.string());
        return int(QDialog::Accepted);
      };
      QTest::mouseClick(dialog.Browse(1), Qt::LeftButton);
      QCOMPARE(dialog.Field(1)->text(), QString::fromStdString(chosen.string()));
      dialog.Field(3)->setText("/var/tmp");
      dialog.accept();
    });
    Trigger(ID_DIRECTORIES);
    QCOMPARE(S().host.StatusTextAt(ST_FIRST_DIRECTORY + 1), chosen.string());
    QCOMPARE(S().host.StatusTextAt(ST_FIRST_DIRECTORY), std::string("/srv/faces"));
    QCOMPARE(S().temporaryDirectory, std::string("/var/tmp"));
  }

  // A deep directory is shown and stored whole, not cut at 100 characters.
  void aLongDirectoryStaysWhole() {
    StartQuiet();
    const std::string deep = "/home/operator/Quillion/PROJECTS/" + std::string(120, 'd');
    S().host.SetStatusText(ST_PAGES_DIRECTORY, deep);
    DirectoriesDialog dialog(S());
    QCOMPARE(dialog.Field(0)->text(), QString::fromStdString(deep));
    dialog.accept();
    QCOMPARE(S().host.StatusTextAt(ST_PAGES_DIRECTORY), deep);
  }

  // Select Directory lists the levels of the folder, then its subfolders; a
  // double click enters a subfolder or climbs to a level; the drives are
  // the root and the home folder.
  void selectDirectoryListsLevelsAndSubdirectories() {
    StartQuiet();
    const fs::path app = dir_.path().toStdString();
    fs::create_directories(app / "SHOWS" / "MORNING");
    fs::create_directories(app / "SHOWS" / "EVENING");
    Touch(app / "SHOWS" / "RUNDOWN.PAG");
    SelectDirectory chooser("SHOWS", app.string());
    QCOMPARE(chooser.CurrentPath(), (app / "SHOWS").string());
    QCOMPARE(chooser.PathLabel()->text(), QString::fromStdString((app / "SHOWS").string()));
    const fs::path shows = app / "SHOWS";
    const int levels = static_cast<int>(std::distance(shows.begin(), shows.end()));
    QCOMPARE(chooser.LevelCount(), levels);
    QCOMPARE(chooser.List()->item(0)->text(), QString("/"));
    QCOMPARE(chooser.List()->item(levels - 1)->text(), QString("SHOWS"));
    QCOMPARE(chooser.List()->count(), levels + 2);
    QCOMPARE(chooser.List()->item(levels)->text().trimmed(), QString("EVENING"));
    QCOMPARE(chooser.List()->item(levels + 1)->text().trimmed(), QString("MORNING"));
    QCOMPARE(chooser.Drives()->itemText(0), QString("/"));
    QVERIFY(chooser.Drives()->findText(QDir::homePath()) >= 0);

    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    const auto doubleClick = [&](int row) {
      QListWidget* list = chooser.List();
      const QRect rect = list->visualItemRect(list->item(row));
      // A click selects the line first, as the operator's first press does.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    doubleClick(levels + 1);
    QCOMPARE(chooser.CurrentPath(), (app / "SHOWS" / "MORNING").string());
    doubleClick(levels - 1);
    QCOMPARE(chooser.CurrentPath(), (app / "SHOWS").string());
    doubleClick(0);
    QCOMPARE(chooser.CurrentPath(), std::string("/"));
    QCOMPARE(chooser.LevelCount(), 1);
  }
};

QTEST_MAIN(ListDialogsTest)
#include "list_dialogs_test.moc"
