// The page's ways out as pictures through the real window: the types Save
// Page As offers and the commands each sends in their order, Export Title
// Graphic with and without a page name, and the "Exporting Graphic" notice
// the engine raises while a long export is written.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/entry.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

const QStringList kStillFilters{"Pages (*.[pP][aA][gG])", "Windows Bitmap (*.[bB][mM][pP])",
                                "Targa format (*.[tT][gG][aA])", "PNG picture (*.[pP][nN][gG])",
                                "Fast VM format (*.[vV][mM])"};
const QStringList kMovingFilters{"Pages (*.[pP][aA][gG])", "Fast VM format (*.[vV][mM])"};

QDialog* ExportNotice() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "ExportingGraphic") return qobject_cast<QDialog*>(widget);
  }
  return nullptr;
}

}  // namespace

class PageExportTest : public ShellTest {
  Q_OBJECT

  // The page's display type as the Page Transitions tab sets it.
  void SetPageType(int32_t type) {
    app_->session().host.tables().status[ST_DISPLAY_TYPE].value = type;
    app_->session().Send(PAGE_TAKE_DISPLAY_TYPE);
    QCOMPARE(int32_t{State().pageType}, type);
  }
  std::string InDir(const char* name) const { return dir_.filePath(name).toStdString(); }
  // The commands sent with a path, in their order, as "code value path".
  std::vector<std::string> PathCommands() const {
    std::vector<std::string> lines;
    for (const Sent& s : commands_.sent) {
      if (s.code == PAGE_EXPORT || s.code == PAGE_SAVE || s.code == PAGE_SAVE_AS || s.code == PAGE_EXPORT_WRITE) {
        lines.push_back(std::to_string(s.code) + " " + std::to_string(s.value) + " " + s.text);
      }
    }
    return lines;
  }
  static std::string Line(FunctionCode code, int32_t value, const std::string& path) {
    return std::to_string(code) + " " + std::to_string(value) + " " + path;
  }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void exportTitleIsOnTheMenu() {
    Start();
    QAction* action = Window().Action(ID_EXPORT_TITLE);
    QCOMPARE(action->text(), QString("Export Title Graphic"));
    QVERIFY(action->isEnabled());
  }

  // Rolls and crawls are offered the page and the clip alone; the type
  // last chosen is offered again where the page has it.
  void theTypesOfferedFollowThePage() {
    Start();
    Type("News");
    prompts_.fileName = dir_.filePath("evening");
    prompts_.saveFilter = 2;  // Targa
    Trigger(ID_SAVE_PAGE_AS);
    QCOMPARE(prompts_.saved.back().title, QString("Save Page As"));
    QCOMPARE(prompts_.saved.back().directory, QString::fromStdString(app_->session().PageDirectory()));
    QCOMPARE(prompts_.saved.back().filters, kStillFilters);
    QCOMPARE(prompts_.saved.back().offered, 0);
    prompts_.saveFilter = -1;
    Trigger(ID_SAVE_PAGE_AS);
    QCOMPARE(prompts_.saved.back().offered, 2);
    for (int32_t type : {4, 5}) {
      SetPageType(type);
      Trigger(ID_SAVE_PAGE_AS);
      QCOMPARE(prompts_.saved.back().filters, kMovingFilters);
      QCOMPARE(prompts_.saved.back().offered, 0);  // no Targa for a roll or a crawl
    }
    prompts_.saveFilter = 1;  // the clip
    Trigger(ID_SAVE_PAGE_AS);
    SetPageType(6);
    Trigger(ID_SAVE_PAGE_AS);
    QCOMPARE(prompts_.saved.back().filters, kStillFilters);
    QCOMPARE(prompts_.saved.back().offered, 4);
  }

  // The picture goes first with the extension the name or the filter gives
  // it, then the page as a page, then its thumbnail.
  void savePageAsExportsThenSaves_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picture");  // empty: nothing exported
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("stem");
    // clang-format off
    QTest::newRow("targa filter, no extension") << 2 << "evening" << "evening.TGA" << 2 << "evening";
    QTest::newRow("bitmap typed in lower case") << 0 << "late.bmp" << "late.BMP" << 1 << "late";
    QTest::newRow("png typed, targa filter") << 2 << "night.Png" << "night.PNG" << 4 << "night";
    QTest::newRow("clip filter") << 4 << "clip" << "clip.VM" << 3 << "clip";
    QTest::newRow("page typed, bitmap filter") << 1 << "plain.pag" << "" << 0 << "plain";
    QTest::newRow("dot in a folder name") << 2 << "show.v1/open" << "show.v1/open.TGA" << 2 << "show.v1/open";
    // clang-format on
  }
  void savePageAsExportsThenSaves() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, picture);
    QFETCH(int, value);
    QFETCH(QString, stem);
    QVERIFY(QDir(dir_.path()).mkpath("show.v1"));
    Start();
    Type("News");
    commands_.sent.clear();
    prompts_.fileName = dir_.filePath(typed);
    prompts_.saveFilter = filter;
    Trigger(ID_SAVE_PAGE_AS);
    const std::string base = dir_.filePath(stem).toStdString();
    std::vector<std::string> expected;
    if (!picture.isEmpty()) expected.push_back(Line(PAGE_EXPORT, value, dir_.filePath(picture).toStdString()));
    expected.push_back(Line(PAGE_SAVE_AS, 0, base + ".PAG"));
    expected.push_back(Line(PAGE_EXPORT_WRITE, 0, base + ".THM"));
    QCOMPARE(PathCommands(), expected);
    QVERIFY(QFile::exists(QString::fromStdString(base + ".PAG")));
    QCOMPARE(app_->session().lastPagePath, base + ".PAG");
    const QString name = QFileInfo(stem).fileName();
    QCOMPARE(Window().windowTitle(), "Brackenfield' Quillion - " + name);
    // Saved again under its own name: the engine is told it is the same page.
    commands_.sent.clear();
    Trigger(ID_SAVE_PAGE_AS);
    QCOMPARE(PathCommands().at(picture.isEmpty() ? 0 : 1), Line(PAGE_SAVE_AS, 1, base + ".PAG"));
  }

  // The engine has reported a picture it could not write; the page itself
  // is still saved, so that the operator's work is not lost with it.
  void aFailedExportStillSavesThePage() {
    Start();
    Type("News");
    commands_.sent.clear();
    commands_.answers[PAGE_EXPORT] = -1;
    prompts_.fileName = dir_.filePath("evening");
    prompts_.saveFilter = 1;
    Trigger(ID_SAVE_PAGE_AS);
    QCOMPARE(PathCommands(), (std::vector<std::string>{Line(PAGE_EXPORT, 1, InDir("evening.BMP")),
                                                       Line(PAGE_SAVE_AS, 0, InDir("evening.PAG")),
                                                       Line(PAGE_EXPORT_WRITE, 0, InDir("evening.THM"))}));
    QVERIFY(QFile::exists(dir_.filePath("evening.PAG")));
    QCOMPARE(app_->session().PageName(), std::string("evening"));
  }

  // With a page name: the Targa picture in the exported graphics directory
  // (as the project stored it, or the pages directory when it names none),
  // then the page saved where it was and its thumbnail.
  void exportTitleGraphicGoesToTheExportDirectory() {
    QVERIFY(QDir(dir_.path()).mkpath("GRAPHICS/OUT"));
    Start();
    Type("News");
    prompts_.fileName = dir_.filePath("news");
    Trigger(ID_SAVE_PAGE_AS);
    const struct {
      std::string stored;
      std::string directory;
    } cases[] = {
        {"", app_->session().PageDirectory()},
        {"GRAPHICS\\OUT", InDir("GRAPHICS/OUT")},
        {InDir("GRAPHICS"), InDir("GRAPHICS")},
    };
    for (const auto& c : cases) {
      app_->session().host.SetStatusText(ST_FIRST_DIRECTORY + 1, c.stored);
      commands_.sent.clear();
      Trigger(ID_EXPORT_TITLE);
      QCOMPARE(PathCommands(), (std::vector<std::string>{Line(PAGE_EXPORT, 0, c.directory + "/news.TGA"),
                                                         Line(PAGE_SAVE, -1, InDir("news.PAG")),
                                                         Line(PAGE_EXPORT_WRITE, 0, InDir("news.THM"))}));
    }
  }

  // Without a page name the notice asks first: Cancel sends nothing; OK
  // runs Save Page As, and the page is exported under the name it got.
  void exportTitleGraphicWithoutANameAsksFirst() {
    Start();
    Type("News");
    commands_.sent.clear();
    prompts_.boxes.clear();
    prompts_.fileName = dir_.filePath("evening");
    Trigger(ID_EXPORT_TITLE);  // Cancel
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    QCOMPARE(prompts_.boxes[0].title, QString("Notice"));
    QCOMPARE(prompts_.boxes[0].text,
             QString("Page Must be saved before it can be exported\nTry File | Save Page As..."));
    QVERIFY(prompts_.saved.empty());
    QVERIFY(commands_.Codes().empty());

    // OK, then the dialog cancelled: nothing is exported.
    prompts_.answers = {Answer::Ok};
    prompts_.fileName.clear();
    Trigger(ID_EXPORT_TITLE);
    QCOMPARE(prompts_.saved.size(), size_t{1});
    QVERIFY(commands_.Codes().empty());

    prompts_.answers = {Answer::Ok};
    prompts_.fileName = dir_.filePath("evening");
    Trigger(ID_EXPORT_TITLE);
    const std::string tga = app_->session().PageDirectory() + "/evening.TGA";
    QCOMPARE(PathCommands(),
             (std::vector<std::string>{Line(PAGE_SAVE_AS, 0, InDir("evening.PAG")),
                                       Line(PAGE_EXPORT_WRITE, 0, InDir("evening.THM")), Line(PAGE_EXPORT, 0, tga),
                                       Line(PAGE_SAVE, -1, InDir("evening.PAG")),
                                       Line(PAGE_EXPORT_WRITE, 0, InDir("evening.THM"))}));
    QCOMPARE(Window().windowTitle(), QString("Brackenfield' Quillion - evening"));
  }

  // The engine's callback 20 shows the notice, painted before the export
  // goes on, and takes it away. While it stands the engine is inside its
  // command: neither the idle work nor the timer may reach it.
  void theExportNoticeStandsWhileTheEngineWrites() {
    Start();
    QVERIFY(ExportNotice() == nullptr);
    QTest::keyClicks(&View(), "News");  // the rows wait for the idle passes
    QVERIFY(EngineHasIdleWork() && !CursorShown());
    Host& host = app_->session().host;
    host.HandleCallback(CB_EXPORT_PROGRESS, 1, nullptr);
    QDialog* notice = ExportNotice();
    QVERIFY(notice != nullptr);
    QVERIFY(notice->isVisible());
    QVERIFY(!notice->isModal());
    QCOMPARE(notice->windowTitle(), QString("Exporting Graphic"));
    QStringList texts;
    for (const QLabel* label : notice->findChildren<QLabel*>()) texts << label->text();
    QCOMPARE(texts, (QStringList{"Exporting the page as a graphic image.", "Please Wait!"}));
    app_->Tick();
    QApplication::processEvents();
    // The first idle pass would have drawn the cursor again.
    QVERIFY2(EngineHasIdleWork() && !CursorShown(), "nothing was sent to the engine while the notice stood");

    host.HandleCallback(CB_EXPORT_PROGRESS, 0, nullptr);
    QVERIFY(ExportNotice() == nullptr);
    app_->IdleUntilQuiet();
    QVERIFY(!EngineHasIdleWork());
    QCOMPARE(RowText(0), std::string("News"));
  }

  // An export whose end the engine never told: once its command has
  // returned the notice goes, and the idle work runs again.
  void theExportNoticeGoesWhenTheExportReturns() {
    Start();
    app_->session().host.HandleCallback(CB_EXPORT_PROGRESS, 1, nullptr);
    QVERIFY(ExportNotice() != nullptr);
    prompts_.fileName = dir_.filePath("evening");
    prompts_.saveFilter = 2;
    Trigger(ID_SAVE_PAGE_AS);
    QVERIFY(ExportNotice() == nullptr);
    QTest::keyClicks(&View(), "News");
    QTRY_VERIFY(!EngineHasIdleWork() && CursorShown());
  }
};

QTEST_MAIN(PageExportTest)
#include "page_export_test.moc"
