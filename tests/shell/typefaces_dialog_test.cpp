// Load New Typefaces through its real widgets: converting a TrueType font
// and loading it, loading FACE files into the slots, removing them, and
// the length a slot's path may have.
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "shell/typefaces_dialog.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

namespace fs = std::filesystem;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QString Name(int32_t slot) {
  const std::string_view name = TypefaceSlotName(slot);
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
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
    QCOMPARE(Name(10), Name(1));
    QCOMPARE(dialog.Loaded()->item(9)->text(), Name(10));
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
    QCOMPARE(dialog.Loaded()->currentRow(), 1);
  }

  // A TrueType font named B is converted into B.FAC in the typeface
  // directory and loaded; converting it again asks before replacing it.
  void aTrueTypeFontIsConvertedAndLoaded() {
    StartFresh();
    const fs::path fonts = Scratch() / "fonts";
    const fs::path faces = Scratch() / "FACES";
    fs::create_directories(fonts);
    fs::create_directories(faces);
    fs::copy_file(kFont, fonts / "Broadcast.ttf");
    S().host.SetStatusText(ST_FIRST_DIRECTORY, faces.string());
    TypefacesDialog dialog(S());
    dialog.TrueTypeChoice()->setChecked(true);
    dialog.ShowDirectory(fonts.string());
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
};

QTEST_MAIN(TypefacesDialogTest)
#include "typefaces_dialog_test.moc"
