// Load New Typefaces through its real widgets: converting a TrueType font
// and loading it, loading FACE files into the slots, removing them, the
// length a slot's path may have, the directory browser, the slots drawn as
// their preview pictures, and the settings Done keeps.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "host/typeface_loading.h"
#include "shell/typefaces_dialog.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

namespace fs = std::filesystem;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLongNamedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

QString Name(int32_t slot) {
  const std::string_view name = TypefaceSlotName(slot);
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

// The preview picture stored in a FACE file, read straight from its bytes:
// 256 x 16 pixels, bottom-up rows of 32 bytes 48 bytes into the block at
// byte 1072; true where the pixel is colour 0 (black).
std::vector<std::vector<bool>> PreviewInkOf(const fs::path& face) {
  QFile file(QString::fromStdString(face.string()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 1072 + 560) return {};
  std::vector<std::vector<bool>> ink(16, std::vector<bool>(256));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 256; ++x) {
      const auto byte = static_cast<uint8_t>(bytes.at(1072 + 48 + (15 - y) * 32 + x / 8));
      ink[static_cast<size_t>(y)][static_cast<size_t>(x)] = ((byte >> (7 - x % 8)) & 1) == 0;
    }
  }
  return ink;
}

QStringList Texts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

}  // namespace

class TypefacesDialogTest : public ShellTest {
  Q_OBJECT

  Session& S() { return app_->session(); }
  fs::path Scratch() const { return fs::path(dir_.path().toStdString()); }
  // The FACE file the first start converted into slot 1.
  fs::path FirstFace() const {
    for (const auto& entry : fs::directory_iterator(Scratch() / "TYPEFACE")) return entry.path();
    return {};
  }

  // A first start converts a typeface into slot 1; its boxes are not the dialog's.
  void StartFresh() {
    Start({}, true);
    prompts_.boxes.clear();
  }

  // Shows the FACE files of the folder, with the slot chosen (0-based).
  static void ChooseFace(TypefacesDialog& dialog, const fs::path& folder, int position) {
    dialog.FaceChoice()->setChecked(true);
    dialog.ShowDirectory(folder.string());
    dialog.Available()->setCurrentRow(0);
    dialog.Loaded()->setCurrentRow(position);
  }

  // Shows the TrueType fonts of the folder, converting into faces.
  void ChooseTrueType(TypefacesDialog& dialog, const fs::path& fonts, const fs::path& faces) {
    fs::create_directories(faces);
    S().host.SetStatusText(ST_FIRST_DIRECTORY, faces.string());
    dialog.TrueTypeChoice()->setChecked(true);
    dialog.ShowDirectory(fonts.string());
  }

  static void Click(TypefacesDialog& dialog, const char* text) {
    QTest::mouseClick(dialog.Button(text), Qt::LeftButton);
  }

  bool Sent(FunctionCode code) const {
    for (const auto& s : commands_.sent) {
      if (s.code == code) return true;
    }
    return false;
  }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  void itsMenuItemIsEnabled() {
    StartFresh();
    QVERIFY(Window().Action(ID_LOAD_TYPEFACES)->isEnabled());
  }

  // Loading into the tenth position fills slot 10 and moves the selection
  // back to the first.
  void loadingIntoTheTenthSelectsTheFirst() {
    StartFresh();
    TypefacesDialog dialog(S());
    ChooseFace(dialog, Scratch() / "TYPEFACE", 9);
    QVERIFY(Name(10).isEmpty());
    Click(dialog, "Load");
    QVERIFY(Sent(SET_LOAD_TYPEFACE));
    QCOMPARE(Name(10), Name(1));
    QCOMPARE(dialog.Loaded()->item(9)->text(), dialog.Loaded()->item(0)->text());
    QCOMPARE(dialog.Loaded()->currentRow(), 0);
  }

  // The first slot always keeps a typeface; another slot is emptied.
  void removeRefusesTheFirstSlotAndEmptiesAnother() {
    StartFresh();
    TypefacesDialog dialog(S());
    ChooseFace(dialog, Scratch() / "TYPEFACE", 1);
    Click(dialog, "Load");
    QVERIFY(!Name(2).isEmpty());
    dialog.Loaded()->setCurrentRow(0);
    Click(dialog, "&Remove");
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    QCOMPARE(prompts_.boxes[0].title, QString("Error"));
    QCOMPARE(prompts_.boxes[0].text, QString("Can not remove the Typeface in the first slot"));
    QVERIFY(!Sent(SET_UNLOAD_TYPEFACE));
    QVERIFY(!Name(1).isEmpty());
    dialog.Loaded()->setCurrentRow(1);
    Click(dialog, "&Remove");
    QVERIFY(Sent(SET_UNLOAD_TYPEFACE));
    QVERIFY(Name(2).isEmpty());
    QVERIFY(!Name(1).isEmpty());
    QCOMPARE(dialog.Loaded()->item(1)->text(), QString());
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    QCOMPARE(dialog.Loaded()->currentRow(), 1);
  }

  // A TrueType font named B is converted into B.FAC in the typeface
  // directory and loaded; converting it again asks before replacing it.
  void aTrueTypeFontIsConvertedAndLoaded() {
    StartFresh();
    const fs::path fonts = Scratch() / "fonts";
    const fs::path faces = Scratch() / "FACES";
    fs::create_directories(fonts);
    fs::copy_file(kFont, fonts / "Broadcast.ttf");
    TypefacesDialog dialog(S());
    ChooseTrueType(dialog, fonts, faces);
    QCOMPARE(dialog.Available()->count(), 1);
    QCOMPARE(dialog.Available()->item(0)->text(), QString("DejaVu Sans"));  // the font's own name
    dialog.Available()->setCurrentRow(0);
    dialog.Loaded()->setCurrentRow(2);
    Click(dialog, "Load");
    QVERIFY(prompts_.boxes.empty());
    QVERIFY(fs::exists(faces / "Broadcast.FAC"));
    QVERIFY(!Name(3).isEmpty());
    QCOMPARE(dialog.Loaded()->currentRow(), 3);
    QVERIFY(!fs::exists(fonts / "Broadcast.FOR"));
    QCOMPARE(std::distance(fs::directory_iterator(fonts), fs::directory_iterator()), 1);  // nothing beside it

    const auto written = fs::last_write_time(faces / "Broadcast.FAC");
    Click(dialog, "Load");  // answered No
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    QVERIFY(prompts_.boxes[0].text.contains("replace"));
    QCOMPARE(fs::last_write_time(faces / "Broadcast.FAC"), written);
    QCOMPARE(dialog.Loaded()->currentRow(), 3);
    dialog.accept();
    QCOMPARE(S().settings.GetInt("TRUETYPE", "LAST_FORMAT", -1), 0);
    QCOMPARE(S().settings.GetText("TRUETYPE", "LAST_DIRECTORY", ""), fonts.string());
  }

  // A slot keeps a path of 200 characters whole; one of 300 is refused
  // with a message and the slot is left as it was.
  void aLongPathLoadsAndATooLongOneIsRefused_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("loads");
    QTest::newRow("200") << 200 << true;
    QTest::newRow("300") << 300 << false;
  }
  void aLongPathLoadsAndATooLongOneIsRefused() {
    QFETCH(int, length);
    QFETCH(bool, loads);
    StartFresh();
    fs::path folder = Scratch();
    const size_t nameLength = std::string("/FACE.FAC").size();
    while (folder.string().size() + nameLength < static_cast<size_t>(length)) {
      const size_t left = static_cast<size_t>(length) - nameLength - folder.string().size();
      folder /= std::string(std::min<size_t>(left - 1, 100), 'd');
    }
    fs::create_directories(folder);
    const fs::path face = folder / "FACE.FAC";
    fs::copy_file(FirstFace(), face);
    QCOMPARE(face.string().size(), static_cast<size_t>(length));
    TypefacesDialog dialog(S());
    ChooseFace(dialog, folder, 4);
    Click(dialog, "Load");
    QCOMPARE(!Name(5).isEmpty(), loads);
    QCOMPARE(prompts_.boxes.size(), size_t{loads ? 0u : 1u});
    QCOMPARE(dialog.Loaded()->currentRow(), loads ? 5 : 4);
  }
  // The browser enters a subdirectory and climbs back with "..", the
  // drives reach the root, and each move refills the Available list.
  void theDirectoryBrowserMovesDownAndUp() {
    StartFresh();
    const fs::path fonts = Scratch() / "fonts";
    fs::create_directories(fonts / "serif");
    fs::create_directories(fonts / "sans");
    fs::copy_file(kFont, fonts / "sans" / "Clear.ttf");
    fs::copy_file(kFont, fonts / "Top.ttf");
    TypefacesDialog dialog(S());
    dialog.TrueTypeChoice()->setChecked(true);
    dialog.ShowDirectory(fonts.string());
    QListWidget& directories = *dialog.Directories();
    QCOMPARE(Texts(directories), QStringList({"..", "sans", "serif"}));
    QCOMPARE(dialog.Available()->count(), 1);

    directories.setCurrentRow(1);
    QTest::keyClick(&directories, Qt::Key_Return);
    QCOMPARE(dialog.CurrentDirectory(), (fonts / "sans").string());
    QCOMPARE(dialog.findChild<QLabel*>("CurrentDirectory")->text(), QString::fromStdString((fonts / "sans").string()));
    QCOMPARE(Texts(directories), QStringList({".."}));
    QCOMPARE(dialog.Available()->count(), 1);
    QCOMPARE(dialog.Available()->item(0)->data(Qt::UserRole).toString(), QString("Clear.ttf"));

    directories.setCurrentRow(0);
    QTest::keyClick(&directories, Qt::Key_Return);
    QCOMPARE(dialog.CurrentDirectory(), fonts.string());
    QCOMPARE(dialog.Available()->item(0)->data(Qt::UserRole).toString(), QString("Top.ttf"));

    QComboBox& drives = *dialog.Drives();
    QCOMPARE(drives.itemText(0), QString("/"));
    QCOMPARE(drives.itemText(1), QDir::homePath());
    drives.setCurrentIndex(1);
    QTest::keyClick(&drives, Qt::Key_Up);
    QCOMPARE(dialog.CurrentDirectory(), std::string("/"));
    QVERIFY(!Texts(directories).contains(".."));
    QVERIFY(Texts(directories).contains("usr"));
    // The drive shown is the one the folder lies on.
    dialog.ShowDirectory(QDir::homePath().toStdString());
    QCOMPARE(drives.currentIndex(), 1);
    dialog.ShowDirectory(fonts.string());
    QCOMPARE(drives.currentIndex(), fonts.string().starts_with(QDir::homePath().toStdString() + "/") ? 1 : 0);
  }

  // A format's pattern matches names whatever their case.
  void thePatternIgnoresCase_data() {
    QTest::addColumn<bool>("trueType");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("TrueType") << true << QStringList({"B.TTF", "c.Ttf", "DejaVuSans.ttf"});
    QTest::newRow("FACE") << false << QStringList({"d.fac", "E.FAC"});
  }
  void thePatternIgnoresCase() {
    QFETCH(bool, trueType);
    QFETCH(QStringList, listed);
    StartFresh();
    const fs::path folder = Scratch() / "mixed";
    fs::create_directories(folder);
    for (const char* name : {"DejaVuSans.ttf", "B.TTF", "c.Ttf", "d.fac", "E.FAC", "notes.txt", "ttf"}) {
      Touch(folder / name);
    }
    TypefacesDialog dialog(S());
    (trueType ? dialog.TrueTypeChoice() : dialog.FaceChoice())->setChecked(true);
    dialog.ShowDirectory(folder.string());
    QStringList files;
    for (int i = 0; i < dialog.Available()->count(); ++i) {
      files << dialog.Available()->item(i)->data(Qt::UserRole).toString();
    }
    QCOMPARE(files, listed);
  }

  // With no folder remembered the TrueType list opens on the system's
  // fonts, the FACE list on the typeface directory.
  void eachFormatStartsInItsOwnFolder() {
    StartFresh();
    S().settings.SetInt("TRUETYPE", "LAST_FORMAT", 0);
    {
      TypefacesDialog dialog(S());
      QVERIFY(dialog.TrueTypeChoice()->isChecked());
      QCOMPARE(dialog.CurrentDirectory(), std::string("/usr/share/fonts"));
      dialog.FaceChoice()->setChecked(true);
      QCOMPARE(fs::path(dialog.CurrentDirectory()),
               fs::path(S().host.StatusTextAt(ST_FIRST_DIRECTORY)).lexically_normal());
      QCOMPARE(dialog.Available()->count(), 1);
    }
  }

  // A slot whose FACE file has a preview picture is drawn as that picture:
  // black on white, or white on light blue while selected.
  void aLoadedSlotIsDrawnAsItsPreviewPicture() {
    StartFresh();
    const std::vector<std::vector<bool>> ink = PreviewInkOf(FirstFace());
    QCOMPARE(ink.size(), size_t{16});
    size_t inked = 0;
    for (const auto& row : ink) inked += static_cast<size_t>(std::count(row.begin(), row.end(), true));
    QVERIFY(inked > 50);
    TypefacesDialog dialog(S());
    dialog.resize(900, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget& loaded = *dialog.Loaded();
    for (const bool selected : {true, false}) {
      loaded.setCurrentRow(selected ? 0 : 3);
      const QImage shot = loaded.viewport()->grab().toImage();
      const QRect item = loaded.visualItemRect(loaded.item(0));
      QCOMPARE(item.height(), 20);
      const QColor paper = selected ? QColor(100, 200, 255) : QColor(Qt::white);
      const QColor text = selected ? QColor(Qt::white) : QColor(Qt::black);
      int wrong = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < std::min(256, item.width()); ++x) {
          const QColor expected = ink[static_cast<size_t>(y)][static_cast<size_t>(x)] ? text : paper;
          if (shot.pixelColor(item.left() + x, item.top() + y) != expected) ++wrong;
        }
      }
      QCOMPARE(wrong, 0);
    }
  }

  // The preview button shows the chosen font's name in the font, its
  // drawing starting at (10, 10).
  void thePreviewShowsTheChosenFont() {
    StartFresh();
    const fs::path fonts = Scratch() / "fonts";
    fs::create_directories(fonts);
    fs::copy_file(kFont, fonts / "Sans.ttf");
    TypefacesDialog dialog(S());
    dialog.TrueTypeChoice()->setChecked(true);
    dialog.ShowDirectory(fonts.string());
    dialog.Available()->setCurrentRow(0);
    const QImage shot = dialog.PreviewButton()->icon().pixmap(dialog.PreviewButton()->iconSize()).toImage();
    QVERIFY(!shot.isNull());
    int dark = 0;
    int outside = 0;
    int tallest = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        if (shot.pixelColor(x, y).lightness() >= 128) continue;
        ++dark;
        if (x < 10 || y < 10) ++outside;
        tallest = std::max(tallest, y);
      }
    }
    QVERIFY(dark > 200);
    QCOMPARE(outside, 0);
    QVERIFY(tallest > 30);  // a name 40 pixels high
  }

  // Done, Esc and the close button all keep the format, the character set
  // and, for TrueType, the folder.
  void closingKeepsTheSettings_data() {
    QTest::addColumn<bool>("trueType");
    QTest::addColumn<bool>("viaDone");
    QTest::newRow("TrueType, Done") << true << true;
    QTest::newRow("TrueType, Esc") << true << false;
    QTest::newRow("FACE, Done") << false << true;
    QTest::newRow("FACE, Esc") << false << false;
  }
  void closingKeepsTheSettings() {
    QFETCH(bool, trueType);
    QFETCH(bool, viaDone);
    StartFresh();
    const fs::path fonts = Scratch() / "fonts";
    fs::create_directories(fonts);
    S().settings.SetInt("TRUETYPE", "LAST_FORMAT", trueType ? 1 : 0);
    S().settings.SetInt("TRUETYPE", "CHARACTER_SET", 4);
    S().settings.Set("TRUETYPE", "LAST_DIRECTORY", "/");
    TypefacesDialog dialog(S());
    (trueType ? dialog.TrueTypeChoice() : dialog.FaceChoice())->setChecked(true);
    dialog.ShowDirectory(fonts.string());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (viaDone) {
      Click(dialog, "Done");
    } else {
      QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(S().settings.GetInt("TRUETYPE", "LAST_FORMAT", -1), trueType ? 0 : 1);
    QCOMPARE(S().settings.GetInt("TRUETYPE", "CHARACTER_SET", -1), 4);
    QCOMPARE(S().settings.GetText("TRUETYPE", "LAST_DIRECTORY", ""), trueType ? fonts.string() : std::string("/"));
  }
  // Load and Remove with no position chosen say so and send nothing.
  void nothingChosenIsRefusedWithItsMessage_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("Load") << "Load"
                          << "No position is selected\nto load the new typeface into";
    QTest::newRow("Remove") << "&Remove"
                            << "No Typeface is selected";
  }
  void nothingChosenIsRefusedWithItsMessage() {
    QFETCH(QString, button);
    QFETCH(QString, message);
    StartFresh();
    TypefacesDialog dialog(S());
    ChooseFace(dialog, Scratch() / "TYPEFACE", 0);
    dialog.Loaded()->setCurrentRow(-1);
    commands_.sent.clear();
    QTest::mouseClick(dialog.Button(button), Qt::LeftButton);
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    QCOMPARE(prompts_.boxes[0].title, QString("Error"));
    QCOMPARE(prompts_.boxes[0].text, message);
    QVERIFY(!Sent(SET_LOAD_TYPEFACE));
    QVERIFY(!Sent(SET_UNLOAD_TYPEFACE));
  }

  // A file that is no TrueType font is reported by the converter's message
  // under its own title, and nothing is written or loaded.
  void aFontThatCannotBeConvertedIsReported() {
    StartFresh();
    const fs::path fonts = Scratch() / "fonts";
    fs::create_directories(fonts);
    Touch(fonts / "Broken.ttf");
    TypefacesDialog dialog(S());
    ChooseTrueType(dialog, fonts, Scratch() / "FACES");
    dialog.Available()->setCurrentRow(0);
    dialog.Loaded()->setCurrentRow(2);
    Click(dialog, "Load");
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    QCOMPARE(prompts_.boxes[0].title, QString("Truetype load Error"));
    QVERIFY(!prompts_.boxes[0].text.isEmpty());
    QVERIFY(QApplication::overrideCursor() == nullptr);  // the wait cursor is gone
    QVERIFY(!Sent(SET_LOAD_TYPEFACE));
    QVERIFY(Name(3).isEmpty());
    QCOMPARE(dialog.Loaded()->currentRow(), 2);
  }

  // A FACE file without a preview picture is shown by its full name, whole
  // although it is longer than the slot name.
  void aSlotWithoutAPreviewShowsItsFullName() {
    StartFresh();
    const fs::path face = Scratch() / "plain" / "PLAIN.FAC";
    fs::create_directories(face.parent_path());
    QVERIFY(ConvertTypeface(kLongNamedFont, face.c_str(), "PLAIN") == nullptr);
    {
      std::fstream file(face, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(28);
      const char none[4] = {};
      file.write(none, sizeof none);  // no PreviewPicture
    }
    TypefacesDialog dialog(S());
    ChooseFace(dialog, face.parent_path(), 1);
    Click(dialog, "Load");
    QVERIFY(!TypefaceSlotPreview(2).has_value());
    QVERIFY(TypefaceSlotPreview(1).has_value());
    QCOMPARE(dialog.Loaded()->item(1)->text(), QString("DejaVu Sans Bold Oblique"));
    QVERIFY(Name(2).size() < dialog.Loaded()->item(1)->text().size());
  }
};

QTEST_MAIN(TypefacesDialogTest)
#include "typefaces_dialog_test.moc"
