// The Logos and "Background - Image" tabs through the real application:
// the picture dialogs (title, starting folder, filters that find names in
// any case), the commands and paths they send with the engine's answers
// scripted, the folder kept in the settings file, and the tabs following
// the entries the engine writes.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <fstream>
#include <string>
#include <vector>

#include "core/status.h"
#include "platform/ini_file.h"
#include "shell/control_window.h"
#include "shell/logos_tab.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "tests/images/bmp_builder.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

constexpr const char* kFolderKey = "LAST_IMAGE_FOLDER";
// The folder is used as text: it is what the settings hold before a test acts, so a kept folder
// that still equals it shows that nothing was stored.
constexpr const char* kStartFolder = "/media/titles/start";
// The answer to IMG_ADD_LOGO is scripted in the test that sends this path, so its text is what
// counts. The folder part, /media/titles/logos, is what the settings should keep.
constexpr const char* kLogoPath = "/media/titles/logos/STATION.BMP";
constexpr const char* kBackgroundPath = "/media/titles/backs/SKY.TGA";

// Whether a dialog filter ("Label (p1 p2)") lists a pattern that takes the
// name, matched with case as Linux names have it.
bool FilterTakes(const QString& filter, const QString& name) {
  // Takes the last bracketed group at the very end of the label, so brackets earlier in the label
  // do no harm. "Label (p1 p2)" gives "p1 p2".
  const QRegularExpressionMatch m = QRegularExpression(R"(\(([^()]*)\)$)").match(filter);
  if (!m.hasMatch()) return false;
  for (const QString& pattern : m.captured(1).split(' ', Qt::SkipEmptyParts)) {
    // The converted wildcard is anchored at both ends, so the whole name must match: a pattern
    // ending in the BMP extension refuses LOGO.BMP.BAK. No case option is set, so a pattern has to
    // list both cases itself.
    if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch()) {
      return true;
    }
  }
  return false;
}

}  // namespace

class PictureTabsTest : public ShellTest {
  Q_OBJECT

 private:
  // The tab that Find searches. It does not follow the window, so a test that calls ShowTab itself
  // must set this too before its next Find or Click.
  ControlTab shown_ = ControlTab::Logos;

  // A reference into the live table: a test writes entries through it directly, without sending a
  // command.
  StatusEntry& Status(int32_t entry) { return app_->session().host.tables().status[static_cast<size_t>(entry)]; }
  std::string Text(int32_t entry) { return app_->session().host.StatusTextAt(entry); }
  // The "?" default tells a missing key from one that is stored empty.
  std::string KeptFolder() { return app_->session().settings.GetText("PROJECTS", kFolderKey, "?"); }
  template <typename T = QWidget>
  T* Find(const QString& name) {
    // The search stays inside the tab in shown_. A name not found there, or found with another
    // type than T, gives null, and the warning says which one.
    T* widget = Window().Control()->Tab(shown_)->findChild<T*>(name);
    if (widget == nullptr) qWarning() << "no control" << name;
    return widget;
  }
  // Start comes first because the settings belong to the session it makes. The folder is stored
  // before the tab is shown, and the commands sent so far are dropped last, so a test sees just
  // what its own actions send.
  void StartAt(ControlTab tab) {
    Start();
    app_->session().settings.Set("PROJECTS", kFolderKey, kStartFolder);
    QVERIFY(Window().Control()->ShowTab(tab));
    shown_ = tab;
    QApplication::processEvents();
    commands_.sent.clear();
  }
  void Click(const QString& name) {
    auto* button = Find<QAbstractButton>(name);
    QVERIFY(button != nullptr);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    // A radio button reacts to clicks on its indicator and label, not on its whole width, so the
    // click goes 6 pixels from the left edge at half height. An empty QPoint means the centre,
    // which suits the other buttons.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, radio ? QPoint(6, button->height() / 2) : QPoint());
    // Runs the pending idle passes, so that the checks after a click see the entries and controls
    // settled.
    app_->IdleUntilQuiet();
  }
  // What the engine writes when the cursor comes onto a logo or leaves one;
  // the shell's idle pass then redraws what shows the entries.
  void EngineSaysLogo(int32_t height, int32_t width, const std::string& name) {
    Status(ST_PICTURE_SIZE_1).value = static_cast<int16_t>(height);
    Status(ST_PICTURE_SIZE_2).value = static_cast<int16_t>(width);
    // The sizes are written straight into the table, so their change marks have to be set by hand
    // as well.
    Status(ST_PICTURE_SIZE_1).changed = -1;
    Status(ST_PICTURE_SIZE_2).changed = -1;
    app_->session().host.SetStatusText(ST_PICTURE_NAME, name);
    app_->IdleUntilQuiet();
  }
  // The picture commands sent, with their paths.
  std::vector<std::pair<FunctionCode, std::string>> PictureCommands() const {
    std::vector<std::pair<FunctionCode, std::string>> sent;
    for (const Sent& s : commands_.sent) {
      // The high byte of a code is its group, and 9 covers codes 0x900 to 0x9FF. The image
      // commands these tests expect fall in it; typing and attribute commands are left out of the
      // list.
      if ((s.code >> 8) == 9) sent.push_back({s.code, s.text});
    }
    return sent;
  }
  using PictureSent = std::vector<std::pair<FunctionCode, std::string>>;

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  // The answer decides whether the folder is kept: 0 leaves the starting folder, while 11 and -1
  // both store the logo's folder, so a picture that found no free slot still moves it.
  void addNewLogoSendsThePathAndKeepsItsFolder_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("kept");
    QTest::newRow("placed as typeface 11") << 11 << "/media/titles/logos";
    QTest::newRow("not a picture") << 0 << kStartFolder;
    QTest::newRow("every slot in use") << -1 << "/media/titles/logos";
  }
  void addNewLogoSendsThePathAndKeepsItsFolder() {
    QFETCH(int, answer);
    QFETCH(QString, kept);
    StartAt(ControlTab::Logos);
    commands_.answers[IMG_ADD_LOGO] = answer;
    prompts_.fileName = kLogoPath;
    Click("AddNewLogo");
    QCOMPARE(prompts_.opened.size(), size_t{1});
    QCOMPARE(prompts_.opened[0].title, QString("Select Graphic Image to use as a Logo"));
    QCOMPARE(prompts_.opened[0].directory, QString(kStartFolder));
    QCOMPARE(PictureCommands(), (PictureSent{{IMG_ADD_LOGO, kLogoPath}}));
    QCOMPARE(KeptFolder(), kept.toStdString());
    QVERIFY(View().hasFocus());
    QVERIFY(QApplication::overrideCursor() == nullptr);  // the wait cursor is gone again

    // The next dialog starts where this one left off, and the key is written at exit.
    prompts_.fileName.clear();
    // The empty file name stands for a cancelled dialog, so this click shows where the dialog
    // opens without changing the kept folder.
    Click("AddNewLogo");
    QCOMPARE(prompts_.opened.back().directory, kept);
    prompts_.answers = {Answer::No};
    QVERIFY(app_->Exit());
    // Read from disk into a fresh IniFile, not from the session's settings, so the check proves
    // that the key was really written.
    IniFile written;
    QVERIFY(written.Load(SettingsPath().toStdString()));
    QCOMPARE(written.GetText("PROJECTS", kFolderKey, ""), kept.toStdString());
  }

  void aCancelledOrRefusedDialogSendsNothing() {
    StartAt(ControlTab::Logos);
    // 7 + 300 + 4 = 311 characters. The empty name beside it in the loop is a cancelled dialog,
    // which must end silently, while this one must raise one box.
    const std::string tooLong = "/media/" + std::string(300, 'L') + ".BMP";
    for (const std::string& chosen : {std::string(), tooLong}) {
      prompts_.fileName = QString::fromStdString(chosen);
      prompts_.boxes.clear();
      Click("AddNewLogo");
      QVERIFY(PictureCommands().empty());
      QCOMPARE(KeptFolder(), std::string(kStartFolder));
      // A path the engine would refuse is refused with its message.
      QCOMPARE(prompts_.boxes.size(), chosen.empty() ? size_t{0} : size_t{1});
    }

    // Cancelled, the background tab shows its state again: no picture.
    QVERIFY(Window().Control()->ShowTab(ControlTab::BackgroundImage));
    shown_ = ControlTab::BackgroundImage;
    QApplication::processEvents();
    prompts_.fileName.clear();
    Click("SelectNewBackground");
    QCOMPARE(prompts_.opened.back().title, QString("Select Background Graphic"));
    QVERIFY(PictureCommands().empty());
    // The click itself checks SelectNewBackground, so after a cancel the tab has to set the
    // buttons back from the entry, which names no picture.
    QVERIFY(Find<QRadioButton>("NoGraphic")->isChecked());
    QVERIFY(!Find<QRadioButton>("SelectNewBackground")->isChecked());
    QCOMPARE(Text(ST_BACKGROUND_FILE), std::string());
  }

  void theFiltersFindEveryFormatInAnyCase() {
    StartAt(ControlTab::Logos);
    Click("AddNewLogo");
    const QStringList filters = prompts_.opened.at(0).filters;
    // One filter for all types, then seven for single formats, whose positions 1 to 7 are the
    // format numbers in the table below.
    QCOMPARE(filters.size(), 8);
    QVERIFY(filters[0].startsWith("All Image Types ("));
    const struct {
      const char* name;
      int format;  // the filter of its own format; -1: none
    } names[] = {
        {"LOGO.BMP", 1},  {"logo.bmp", 1},   {"Logo.Bmp", 1},  {"CREST.GIF", 2},     {"crest.gif", 2},
        {"OLD.PCX", 3},   {"scan.tif", 4},   {"SCAN.TIFF", 4}, {"SKY.TGA", 5},       {"sky.png", 6},
        {"PHOTO.JPG", 7}, {"photo.jpeg", 7}, {"logo.txt", -1}, {"LOGO.BMP.BAK", -1}, {"bmp", -1},
    };
    for (const auto& n : names) {
      QCOMPARE(FilterTakes(filters[0], n.name), n.format > 0);
      // Starts at 1 because filter 0 is the one for all types. "scan.tif" has format 4, so it must
      // match at f = 4 and nowhere else; a name with -1 equals no f and must be refused
      // throughout.
      for (int f = 1; f < filters.size(); ++f) {
        // A failed comparison of two bools would not tell which name and filter were at fault, so
        // they are printed first.
        if (FilterTakes(filters[f], n.name) != (f == n.format)) qWarning() << n.name << "in" << filters[f];
        QCOMPARE(FilterTakes(filters[f], n.name), f == n.format);
      }
    }
    // The background dialog offers the same.
    QVERIFY(Window().Control()->ShowTab(ControlTab::BackgroundImage));
    shown_ = ControlTab::BackgroundImage;
    Click("SelectNewBackground");
    QCOMPARE(prompts_.opened.back().filters, filters);
  }

  void theLogosTabFollowsTheLogoUnderTheCursor() {
    StartAt(ControlTab::Logos);
    auto* name = Find<QLineEdit>("LogoName");
    auto* height = Find<QLineEdit>("MaximumHeight");
    auto* width = Find<QLineEdit>("MaximumWidth");
    auto* maximum = Find<QPushButton>("SetToMaximumSize");
    // Before the engine has said anything the cursor is on no logo.
    QCOMPARE(name->text(), QString("Cursor not on Logo."));
    QVERIFY(!maximum->isEnabled());

    EngineSaysLogo(120, 300, "STATION.BMP");
    QCOMPARE(name->text(), QString("STATION.BMP"));
    QCOMPARE(height->text(), QString("120"));
    QCOMPARE(width->text(), QString("300"));
    QVERIFY(maximum->isEnabled());
    QVERIFY(name->isReadOnly() && height->isReadOnly() && width->isReadOnly());

    // Off a logo the size fields go empty; they do not show the zeros from the entries.
    EngineSaysLogo(0, 0, kNoLogoText);
    QCOMPARE(name->text(), QString("Cursor not on Logo."));
    QCOMPARE(height->text(), QString());
    QCOMPARE(width->text(), QString());
    QVERIFY(!maximum->isEnabled());
  }

  void setToMaximumSizeAppliesTheLogosHeight_data() {
    QTest::addColumn<int>("logoHeight");
    QTest::addColumn<int>("applied");
    QTest::newRow("within the height's range") << 120 << 120;
    // A logo 6 high is raised to 10, the least height that can be applied.
    QTest::newRow("below the least height") << 6 << 10;
  }
  void setToMaximumSizeAppliesTheLogosHeight() {
    QFETCH(int, logoHeight);
    QFETCH(int, applied);
    StartAt(ControlTab::Logos);
    Type("abc");
    // Neither 100 nor the logo's width of 200, so the checks below show that the button sets the
    // width to 100 itself.
    Status(ATTR_WIDTH).value = 150;
    // The scope makes the new size reach all three cells of "abc", which the loop below checks one
    // by one.
    Window().findChild<QComboBox*>("ScopeList")->setCurrentIndex(4);  // "Entire Row"
    EngineSaysLogo(logoHeight, 200, "STATION.BMP");
    commands_.sent.clear();
    Click("SetToMaximumSize");
    QCOMPARE(int{Status(ATTR_HEIGHT).value}, applied);
    QCOMPARE(int{Status(ATTR_WIDTH).value}, 100);
    QCOMPARE(commands_.Codes(), (std::vector<FunctionCode>{ATTR_APPLY, ATTR_APPLY}));
    for (int32_t c = 0; c < 3; ++c) {
      QCOMPARE(int{CellAt(0, c)->height}, applied);
      QCOMPARE(int{CellAt(0, c)->width}, 100);
    }
    // The Text tab shows the new values.
    QCOMPARE(Window().Control()->Tab(ControlTab::Text)->findChild<QLineEdit*>("HeightEdit")->text(),
             QString::number(applied));
    QCOMPARE(Window().Control()->Tab(ControlTab::Text)->findChild<QLineEdit*>("WidthEdit")->text(), QString("100"));
    QVERIFY(View().hasFocus());
  }

  void noGraphicRemovesTheBackground() {
    StartAt(ControlTab::BackgroundImage);
    // Only the entry is written and no picture is loaded; the tab takes both its name field and
    // its checked button from this entry.
    app_->session().host.SetStatusText(ST_BACKGROUND_FILE, kBackgroundPath);
    app_->IdleUntilQuiet();
    auto* name = Find<QLineEdit>("CurrentBackground");
    QCOMPARE(name->text(), QString(kBackgroundPath));
    QVERIFY(Find<QRadioButton>("SelectNewBackground")->isChecked());

    Click("NoGraphic");
    QCOMPARE(PictureCommands(), (PictureSent{{IMG_REMOVE_BACKGROUND, ""}}));
    QCOMPARE(Text(ST_BACKGROUND_FILE), std::string());
    QCOMPARE(name->text(), QString());
    QVERIFY(Find<QRadioButton>("NoGraphic")->isChecked());
    QVERIFY(prompts_.opened.empty());
  }

  void selectNewBackgroundLoadsTheChosenPicture() {
    StartAt(ControlTab::BackgroundImage);
    // A real picture: the engine reads it and names it in entry 48.
    QVERIFY(QDir(dir_.path()).mkpath("backs"));
    const std::string folder = dir_.filePath("backs").toStdString();
    const std::string sky = folder + "/SKY.BMP";
    const std::vector<uint8_t> bmp = BuildBmp({});
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the click makes the engine read it.
    std::ofstream(sky, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
    prompts_.fileName = QString::fromStdString(sky);
    Click("SelectNewBackground");
    QCOMPARE(prompts_.opened.at(0).title, QString("Select Background Graphic"));
    QCOMPARE(prompts_.opened.at(0).directory, QString(kStartFolder));
    QCOMPARE(PictureCommands(), (PictureSent{{IMG_LOAD_BACKGROUND, sky}}));
    QCOMPARE(Text(ST_BACKGROUND_FILE), sky);
    QCOMPARE(KeptFolder(), folder);
    QCOMPARE(Find<QLineEdit>("CurrentBackground")->text(), QString::fromStdString(sky));
    QVERIFY(Find<QRadioButton>("SelectNewBackground")->isChecked());
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // The next dialog opens on the picture shown; cancelled, it stays shown.
    commands_.sent.clear();
    prompts_.fileName.clear();
    Click("SelectNewBackground");
    // With a background shown, the dialog is given the picture's full path, not the kept folder.
    QCOMPARE(prompts_.opened.at(1).directory, QString::fromStdString(sky));
    QVERIFY(PictureCommands().empty());
    QCOMPARE(Text(ST_BACKGROUND_FILE), sky);
    QVERIFY(Find<QRadioButton>("SelectNewBackground")->isChecked());

    // A picture the engine cannot read is reported, and the picture named
    // before stays named, its folder kept.
    prompts_.boxes.clear();
    // No answer is scripted here, so the engine itself fails to load this path. The folder
    // /media/other must not be kept, unlike that of a logo refused for want of a slot.
    prompts_.fileName = "/media/other/BROKEN.TGA";
    Click("SelectNewBackground");
    QCOMPARE(PictureCommands(), (PictureSent{{IMG_LOAD_BACKGROUND, "/media/other/BROKEN.TGA"}}));
    QCOMPARE(Text(ST_BACKGROUND_FILE), sky);
    QCOMPARE(KeptFolder(), folder);
    QCOMPARE(Find<QLineEdit>("CurrentBackground")->text(), QString::fromStdString(sky));
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    QVERIFY(prompts_.boxes[0].text.contains("Can not read background image\n/media/other/BROKEN.TGA"));
  }
};

QTEST_MAIN(PictureTabsTest)
#include "picture_tabs_test.moc"
