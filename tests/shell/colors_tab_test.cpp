// The Colors tab over the real engine: the top and bottom edit states, the
// palette, the sliders, the picker area and hue bar, Background Video, the
// Color Palette Editor, picking from the page, and the refresh from the
// engine's status entries.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "engine/entry.h"
#include "page/picture_slots.h"
#include "render/colour_model.h"
#include "shell/application.h"
#include "shell/colors_tab.h"
#include "shell/colour_widgets.h"
#include "shell/editing_view.h"
#include "shell/main_window.h"
#include "shell/palette_editor.h"
#include "shell/prompter.h"
#include "shell/tab_controls.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

constexpr ColourRecord kRed{200, 0, 0, 255, 255, 0};
constexpr ColourRecord kBlue{0, 0, 200, 255, 255, 0};
const char* const kMakeSame = "The top and bottom colors are not the same.\n\nDo you want to make them the same?";

ColourRecord Current(int32_t attribute) {
  return ReadEngineState().currentColours[static_cast<size_t>(attribute - ATTR_CHARACTER_TOP)];
}

}  // namespace

class ColorsTabTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  WorkingDirectory directory_;
  std::unique_ptr<Application> app_;
  RecordingCommands commands_;
  ScriptedPrompts prompts_;
  TabContext context_;
  std::unique_ptr<ColorsTab> tab_;
  int focusReturned_ = 0;

  // The engine started as the application starts it, the tab over its
  // status table with the character's and the edge's colours given.
  void Start(ColourRecord characterTop, ColourRecord characterBottom, int32_t scope = 4) {
    app_ = std::make_unique<Application>(dir_.filePath("QUILLION.INI").toStdString());
    app_->session().commands = &commands_;
    QVERIFY(app_->Start({}));
    app_->IdleUntilQuiet();
    SetCurrent(ATTR_CHARACTER_TOP, characterTop);
    SetCurrent(ATTR_CHARACTER_BOTTOM, characterBottom);
    context_.status = app_->session().host.tables().status.data();
    context_.commands = &commands_;
    context_.scope = [scope] { return scope; };
    context_.returnFocus = [this] { ++focusReturned_; };
    context_.session = &app_->session();
    tab_ = std::make_unique<ColorsTab>(context_);
    tab_->show();
    QVERIFY(QTest::qWaitForWindowExposed(tab_.get()));
    commands_.sent.clear();
    prompts_.boxes.clear();
  }
  static void SetCurrent(int32_t attribute, ColourRecord c) { UI_Command(ATTR_SET_COLOUR, attribute, &c); }
  template <typename T>
  T* Find(const QString& name) {
    // Each panel has its own switch buttons: the one on the panel shown.
    for (T* w : tab_->findChildren<T*>(name)) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }
  void Click(const QString& name) {
    auto* button = Find<QAbstractButton>(name);
    QVERIFY2(button != nullptr, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // What the panels show, read from the slider boxes in RGB mode.
  Rgb ShownRgb() {
    Click("sliders");
    return {Find<QSpinBox>("sliderBox0")->value(), Find<QSpinBox>("sliderBox1")->value(),
            Find<QSpinBox>("sliderBox2")->value()};
  }
  // Loads a small picture into texture n through "Load Texture...", as the
  // operator does: the slot from the button's menu, then the file dialog.
  void LoadTexture(int32_t n, const QString& name) {
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    const QString file = dir_.filePath(name + ".bmp");
    QVERIFY(picture.save(file, "BMP"));
    prompts_.fileName = file;
    auto* load = Find<QPushButton>("loadTexture");
    QVERIFY(load != nullptr && load->menu() != nullptr);
    QCOMPARE(load->menu()->actions().size(), 4);
    load->menu()->actions()[n - 1]->trigger();
    app_->IdleUntilQuiet();
    QCOMPARE(prompts_.opened.back().title, QString("Select Graphic Image to use as a Texture"));
    QCOMPARE(TextureSlotName(n), std::string_view(name.toStdString()));
    // The element edited is filled with it at once; "None" takes it off again.
    auto* texture = Find<QComboBox>("texture");
    QCOMPARE(texture->currentIndex(), n);
    const auto& entries = kColourComponents[static_cast<size_t>(tab_->Component())].entries;
    QCOMPARE(int{Current(entries[0]).texture}, n);
    QCOMPARE(int{Current(entries[1]).texture}, n);
    QTest::keyClick(texture, Qt::Key_Home);
    QCOMPARE(texture->currentIndex(), 0);
  }
  // The texture items that can be chosen, by item number (0 "None").
  static std::vector<int> Choosable(const QComboBox* list) {
    std::vector<int> enabled;
    const auto* items = qobject_cast<const QStandardItemModel*>(list->model());
    for (int i = 0; i < list->count(); ++i) {
      if (items->item(i)->isEnabled()) enabled.push_back(i);
    }
    return enabled;
  }
  std::vector<Sent> ColourCommands() const {
    std::vector<Sent> colours;
    for (const Sent& s : commands_.sent) {
      if (s.code == ATTR_SET_COLOUR || s.code == ATTR_APPLY) colours.push_back(s);
    }
    return colours;
  }

 private Q_SLOTS:
  void init() {
    QVERIFY(dir_.isValid());
    QVERIFY(directory_.Enter(dir_.path()));
    ResetEngine();
    prompts_ = ScriptedPrompts{};
    InstallPrompter(&prompts_);
    commands_.sent.clear();
    focusReturned_ = 0;
  }
  void cleanup() {
    tab_.reset();
    app_.reset();
    ResetEngine();
    InstallPrompter(nullptr);
    QVERIFY(directory_.Leave());
  }

  // Clicks on the two boxes, one after the other ('t' top, 'b' bottom), with
  // the answers given to the question; then the boxes, the question's count,
  // the colour shown and the two records.
  void topAndBottomStates_data() {
    QTest::addColumn<bool>("equal");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("showsBottom");
    QTest::addColumn<bool>("madeSame");
    const auto Row = [](const char* name, bool equal, const char* clicks, const char* answers, bool top, bool bottom,
                        int questions, bool showsBottom, bool madeSame) {
      QTest::newRow(name) << equal << QString(clicks) << QString(answers) << top << bottom << questions << showsBottom
                          << madeSame;
    };
    Row("equal colours start at both", true, "", "", true, true, 0, false, false);
    Row("both, untick top: bottom only", true, "t", "", false, true, 0, true, false);
    Row("both, untick bottom: top only", true, "b", "", true, false, 0, false, false);
    Row("equal, both again without asking", true, "bb", "", true, true, 0, false, false);
    Row("different colours start at the top", false, "", "", true, false, 0, false, false);
    Row("top only, untick top: bottom only", false, "t", "", false, true, 0, true, false);
    Row("top only, tick bottom, No: bottom only", false, "b", "n", false, true, 1, true, false);
    Row("top only, tick bottom, Yes: both the same", false, "b", "y", true, true, 1, false, true);
    Row("bottom only, untick bottom: top only", false, "tb", "", true, false, 0, false, false);
    Row("bottom only, tick top, No: top only", false, "tt", "n", true, false, 1, false, false);
    Row("bottom only, tick top, Yes: both the same", false, "tt", "y", true, true, 1, true, true);
  }
  void topAndBottomStates() {
    QFETCH(bool, equal);
    QFETCH(QString, clicks);
    QFETCH(QString, answers);
    QFETCH(bool, top);
    QFETCH(bool, bottom);
    QFETCH(int, questions);
    QFETCH(bool, showsBottom);
    QFETCH(bool, madeSame);
    Start(kRed, equal ? kRed : kBlue);
    for (QChar a : answers) prompts_.answers.push_back(a == 'y' ? Answer::Yes : Answer::No);
    for (QChar c : clicks) Click(c == 't' ? "topColor" : "bottomColor");
    QCOMPARE(Find<QCheckBox>("topColor")->isChecked(), top);
    QCOMPARE(Find<QCheckBox>("bottomColor")->isChecked(), bottom);
    QCOMPARE(static_cast<int>(prompts_.boxes.size()), questions);
    for (const auto& box : prompts_.boxes) {
      QCOMPARE(box.title, QString("Warning"));
      QCOMPARE(box.text, QString(kMakeSame));
      QCOMPARE(box.icon, MessageIcon::Information);
    }
    const ColourRecord bottomBefore = equal ? kRed : kBlue;
    const ColourRecord shown = showsBottom ? bottomBefore : kRed;
    QVERIFY(ShownRgb() == RgbOf(madeSame ? Current(ATTR_CHARACTER_TOP) : shown));
    if (madeSame) {
      // Yes gives both records the colour that was shown.
      const ColourRecord same = clicks == "tt" ? bottomBefore : kRed;
      QCOMPARE(Current(ATTR_CHARACTER_TOP), same);
      QCOMPARE(Current(ATTR_CHARACTER_BOTTOM), same);
      QVERIFY(!ColourCommands().empty());
      QCOMPARE(ColourCommands().back().code, ATTR_APPLY);
    } else {
      QCOMPARE(Current(ATTR_CHARACTER_TOP), kRed);
      QCOMPARE(Current(ATTR_CHARACTER_BOTTOM), bottomBefore);
      QVERIFY(ColourCommands().empty());
    }
  }

  void aPaletteCellAppliesAllSixBytes() {
    Start(kRed, kBlue);
    ColourRecord entry{12, 34, 56, 200, 100, 3};
    UI_Command(ATTR_SET_PALETTE_ENTRY, 9, &entry);
    Click("palette");
    auto* grid = Find<PaletteGrid>("paletteGrid");
    QVERIFY(grid != nullptr);
    Click("topColor");  // top only -> bottom only
    commands_.sent.clear();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(9).center());
    // Only the bottom ticked: the top loses its texture, the bottom takes
    // the entry whole, and the two are applied to the scope.
    std::vector<Sent> sent = ColourCommands();
    QCOMPARE(sent.size(), size_t{2});
    QCOMPARE(sent[0].code, ATTR_SET_COLOUR);
    QCOMPARE(sent[0].value, int32_t{ATTR_CHARACTER_BOTTOM});
    QCOMPARE(sent[0].colour, entry);
    QCOMPARE(sent[1].code, ATTR_APPLY);
    QCOMPARE(Current(ATTR_CHARACTER_BOTTOM), entry);
    QCOMPARE(Current(ATTR_CHARACTER_TOP), kRed);
    QCOMPARE(ReadEngineState().applyScope, uint16_t{0x2004});
    QCOMPARE(grid->Selected(), 9);
    QCOMPARE(Find<QSpinBox>("trans")->value(), 55);
    QCOMPARE(Find<QSpinBox>("video")->value(), 155);
    // The arrow keys move through the cells, wrapping into the next row.
    const std::vector<std::pair<Qt::Key, int>> moves{{Qt::Key_Right, 10}, {Qt::Key_Down, 18}, {Qt::Key_Left, 17},
                                                     {Qt::Key_Up, 9},     {Qt::Key_Left, 8},  {Qt::Key_Left, 7}};
    for (const auto& [key, expected] : moves) {
      QTest::keyClick(grid, key);
      QCOMPARE(grid->Selected(), expected);
      QCOMPARE(Current(ATTR_CHARACTER_BOTTOM), ReadColourPalette()[expected]);
    }
  }

  // Each of the six elements edits its own component: a palette cell goes
  // into that component's two records and is applied with their mask bits,
  // its swatch shows it, and no other component changes.
  void theElementChoiceEditsEachComponent_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("component");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::newRow("character") << "character" << 0 << int{ATTR_CHARACTER_TOP} << int{ATTR_CHARACTER_BOTTOM};
    QTest::newRow("edge 1") << "edge1" << 2 << int{ATTR_EDGE1_TOP} << int{ATTR_EDGE1_BOTTOM};
    QTest::newRow("edge 2") << "edge2" << 4 << int{ATTR_EDGE2_TOP} << int{ATTR_EDGE2_BOTTOM};
    QTest::newRow("shadow 1") << "shadow1" << 1 << int{ATTR_SHADOW1_TOP} << int{ATTR_SHADOW1_BOTTOM};
    QTest::newRow("shadow 2") << "shadow2" << 3 << int{ATTR_SHADOW2_TOP} << int{ATTR_SHADOW2_BOTTOM};
    QTest::newRow("shadow 3") << "shadow3" << 5 << int{ATTR_SHADOW3_TOP} << int{ATTR_SHADOW3_BOTTOM};
  }
  void theElementChoiceEditsEachComponent() {
    QFETCH(QString, element);
    QFETCH(int, component);
    QFETCH(int, top);
    QFETCH(int, bottom);
    Start(kRed, kRed);
    std::array<ColourRecord, 12> before{};
    for (int32_t a = ATTR_CHARACTER_TOP; a <= ATTR_SHADOW3_BOTTOM; ++a)
      before[size_t(a - ATTR_CHARACTER_TOP)] = Current(a);
    Click(element);
    QCOMPARE(tab_->Component(), component);
    ColourRecord entry{12, 34, 56, 200, 100, 0};
    UI_Command(ATTR_SET_PALETTE_ENTRY, 9, &entry);
    Click("palette");
    auto* grid = Find<PaletteGrid>("paletteGrid");
    commands_.sent.clear();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(9).center());
    const std::vector<Sent> sent = ColourCommands();
    QCOMPARE(sent.size(), size_t{3});
    QCOMPARE(sent[0].value, top);
    QCOMPARE(sent[1].value, bottom);
    QCOMPARE(sent[2].code, ATTR_APPLY);
    const ColourComponent& c = kColourComponents[static_cast<size_t>(component)];
    QCOMPARE(sent[2].masks[0], 0);
    QCOMPARE(sent[2].masks[1], int32_t{c.maskBits[0]} | c.maskBits[1]);
    for (int32_t a = ATTR_CHARACTER_TOP; a <= ATTR_SHADOW3_BOTTOM; ++a) {
      QCOMPARE(Current(a), a == top || a == bottom ? entry : before[size_t(a - ATTR_CHARACTER_TOP)]);
    }
    // The element's own swatch and the large one show the colour.
    for (const QString& swatch : {element + "Swatch", QString("elementSwatch")}) {
      const QImage shown = Find<ColourSwatch>(swatch)->grab().toImage();
      QCOMPARE(shown.pixel(2, 2) & 0xFFFFFF, 0x0C2238u);
    }
  }

  void theElementSwatchStepsThroughTheSix() {
    Start(kRed, kRed);
    auto* swatch = Find<ColourSwatch>("elementSwatch");
    const struct {
      const char* element;
      int component;
    } order[] = {{"edge1", 2}, {"edge2", 4}, {"shadow1", 1}, {"shadow2", 3}, {"shadow3", 5}, {"character", 0}};
    QCOMPARE(tab_->findChildren<QRadioButton*>(QRegularExpression("^(character|edge|shadow)")).size(), 6);
    for (const auto& o : order) {
      QTest::mouseClick(swatch, Qt::LeftButton);
      QCOMPARE(tab_->Component(), o.component);
      QVERIFY2(Find<QRadioButton>(o.element)->isChecked(), o.element);
    }
  }

  // Every element remembers which of its ends the panels edit.
  void eachElementKeepsItsEditState() {
    Start(kRed, kBlue);  // the character at its top; the others both, black on black
    SetCurrent(ATTR_SHADOW3_TOP, kBlue);
    tab_ = std::make_unique<ColorsTab>(context_);  // the states as the tab is first shown
    tab_->show();
    Click("shadow2");
    Click("topColor");  // both -> bottom only
    Click("shadow3");
    const struct {
      const char* element;
      bool top;
      bool bottom;
    } expected[] = {{"character", true, false},
                    {"shadow2", false, true},
                    {"shadow3", true, false},
                    {"edge2", true, true},
                    {"shadow2", false, true}};
    for (const auto& e : expected) {
      Click(e.element);
      QVERIFY2(Find<QCheckBox>("topColor")->isChecked() == e.top, e.element);
      QVERIFY2(Find<QCheckBox>("bottomColor")->isChecked() == e.bottom, e.element);
    }
  }

  // The texture choice sets byte 5 of the element's records through the
  // colour bridge: both, or the ticked one with the other's texture taken away.
  void aTextureChoiceSetsTheTextureNumber_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("untick");  // the box unticked first, if any
    QTest::addColumn<int>("top");         // the status entry of the element's top record
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<int>("topTexture");
    QTest::addColumn<int>("bottomTexture");
    const int character = ATTR_CHARACTER_TOP;
    const int shadow2 = ATTR_SHADOW2_TOP;
    QTest::newRow("both ends") << "character"
                               << "" << character << QList<int>{character, character + 1} << 2 << 2;
    QTest::newRow("top only") << "character"
                              << "bottomColor" << character << QList<int>{character} << 2 << 0;
    QTest::newRow("bottom only") << "character"
                                 << "topColor" << character << QList<int>{character + 1} << 0 << 2;
    QTest::newRow("shadow 2, both") << "shadow2"
                                    << "" << shadow2 << QList<int>{shadow2, shadow2 + 1} << 2 << 2;
    QTest::newRow("shadow 2, top only") << "shadow2"
                                        << "bottomColor" << shadow2 << QList<int>{shadow2} << 2 << 0;
  }
  void aTextureChoiceSetsTheTextureNumber() {
    QFETCH(QString, element);
    QFETCH(QString, untick);
    QFETCH(int, top);
    QFETCH(QList<int>, written);
    QFETCH(int, topTexture);
    QFETCH(int, bottomTexture);
    Start(kRed, kRed);
    LoadTexture(2, "MARBLE");
    Click(element);
    if (!untick.isEmpty()) Click(untick);
    auto* texture = Find<QComboBox>("texture");
    QCOMPARE(texture->currentText(), QString("None"));
    QCOMPARE(texture->itemText(2), QString("MARBLE"));
    commands_.sent.clear();
    // Down from "None" passes over the empty first slot.
    QTest::keyClick(texture, Qt::Key_Down);
    QCOMPARE(texture->currentIndex(), 2);
    QList<int> sentTo;
    for (const Sent& s : ColourCommands()) {
      if (s.code != ATTR_SET_COLOUR) continue;
      sentTo.push_back(s.value);
      QCOMPARE(int{s.colour.texture}, s.value == top ? topTexture : bottomTexture);
    }
    QCOMPARE(sentTo, written);
    QCOMPARE(ColourCommands().back().code, ATTR_APPLY);
    QCOMPARE(int{Current(top).texture}, topTexture);
    QCOMPARE(int{Current(top + 1).texture}, bottomTexture);
    // The rest of the colour stays as it was.
    QVERIFY(RgbOf(Current(top)) == RgbOf(element == "character" ? kRed : kOpaqueBlack));
    // "None" takes it away again.
    QTest::keyClick(texture, Qt::Key_Up);
    QTest::keyClick(texture, Qt::Key_Up);
    QCOMPARE(texture->currentIndex(), 0);
    QCOMPARE(int{Current(top).texture}, 0);
    QCOMPARE(int{Current(top + 1).texture}, 0);
  }

  void anEmptyTextureSlotCannotBeChosen() {
    Start(kRed, kRed);
    auto* texture = Find<QComboBox>("texture");
    QCOMPARE(texture->count(), 5);
    QCOMPARE(Choosable(texture), (std::vector<int>{0}));
    QCOMPARE(texture->itemText(1), QString("Texture 1"));
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown}) QTest::keyClick(texture, key);
    QCOMPARE(texture->currentIndex(), 0);
    QVERIFY(ColourCommands().empty());
    QCOMPARE(Current(ATTR_CHARACTER_TOP), kRed);

    // A slot loaded can be chosen; a file that is no picture leaves its slot empty.
    LoadTexture(3, "GRAIN");
    QCOMPARE(Choosable(texture), (std::vector<int>{0, 3}));
    QCOMPARE(texture->itemText(3), QString("GRAIN"));
    QCOMPARE(Find<QPushButton>("loadTexture")->menu()->actions()[2]->text(), QString("Texture 3 (GRAIN)"));
    const QString notPicture = dir_.filePath("NOTES.BMP");
    QFile file(notPicture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    prompts_.fileName = notPicture;
    prompts_.boxes.clear();
    Find<QPushButton>("loadTexture")->menu()->actions()[0]->trigger();
    app_->IdleUntilQuiet();
    QCOMPARE(prompts_.boxes.size(), size_t{1});
    QCOMPARE(prompts_.boxes[0].title, QString("File Access Error"));
    QCOMPARE(Choosable(texture), (std::vector<int>{0, 3}));
    // Cancelling the dialog loads nothing.
    prompts_.fileName.clear();
    Find<QPushButton>("loadTexture")->menu()->actions()[1]->trigger();
    QCOMPARE(Choosable(texture), (std::vector<int>{0, 3}));

    // Reading a page lets go of a texture nothing uses, saying nothing to
    // the tab: the list and the menu read the slots again as they open.
    ReleaseUnusedPictureSlots();
    texture->showPopup();
    QCOMPARE(Choosable(texture), (std::vector<int>{0}));
    texture->hidePopup();
    LoadTexture(3, "GRAIN");
    ReleaseUnusedPictureSlots();
    QMenu* menu = Find<QPushButton>("loadTexture")->menu();
    menu->popup(QPoint(0, 0));
    QCOMPARE(menu->actions()[2]->text(), QString("Texture 3"));
    menu->hide();
  }

  void backgroundVideoClearsTheKeyLevel() {
    Start(kRed, kRed);
    Click("palette");
    Click("backgroundVideo");
    ColourRecord expected = kRed;
    expected.keyLevel = 0;
    QCOMPARE(Current(ATTR_CHARACTER_TOP), expected);
    QCOMPARE(Current(ATTR_CHARACTER_BOTTOM), expected);
    QCOMPARE(Find<QSpinBox>("video")->value(), 255);
    QCOMPARE(focusReturned_, 1);
  }

  void anHlsSliderWritesRgb() {
    Start({255, 128, 0, 255, 255, 0}, {255, 128, 0, 255, 255, 0});
    Click("sliders");
    Click("hlsMode");
    QCOMPARE(Find<QSpinBox>("sliderBox0")->value(), 30);
    QCOMPARE(Find<QSpinBox>("sliderBox1")->value(), 0);
    QCOMPARE(Find<QSpinBox>("sliderBox2")->value(), 255);
    Find<QSlider>("slider0")->setValue(120);
    QCOMPARE(Current(ATTR_CHARACTER_TOP), (ColourRecord{0, 255, 0, 255, 255, 0}));
    QCOMPARE(Current(ATTR_CHARACTER_BOTTOM), (ColourRecord{0, 255, 0, 255, 255, 0}));
    // The HLS values stay as set; the stored value is the RGB they give.
    Find<QSlider>("slider1")->setValue(100);
    QCOMPARE(Find<QSpinBox>("sliderBox0")->value(), 120);
    QCOMPARE(Find<QSpinBox>("sliderBox1")->value(), 100);
    QVERIFY(RgbOf(Current(ATTR_CHARACTER_TOP)) == HLSToRGB({120, 100, 255}));
    // No saturation makes a grey, which keeps the hue shown.
    Find<QSlider>("slider2")->setValue(0);
    QVERIFY(RgbOf(Current(ATTR_CHARACTER_TOP)) == (Rgb{100, 100, 100}));
    Click("rgbMode");
    Find<QSlider>("slider0")->setValue(100);  // still a grey
    Click("hlsMode");
    QCOMPARE(Find<QSpinBox>("sliderBox0")->value(), 120);
    const auto labels = Find<SliderGroup>("colourSliders")->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels[0]->text(), QString("Hue"));
    QCOMPARE(labels[1]->text(), QString("Luma."));
    QCOMPARE(labels[2]->text(), QString("Sat."));
  }

  void pickerAreaAndHueBarPickWhatTheyShow() {
    Start({255, 0, 0, 255, 255, 0}, {255, 0, 0, 255, 255, 0});
    auto* hueBar = Find<HueBar>("hueBar");
    auto* picker = Find<PickerArea>("pickerArea");
    QVERIFY(hueBar != nullptr && picker != nullptr);
    for (int y : {5, 40, 77, 120}) {
      const QImage shown = hueBar->grab().toImage();
      QTest::mouseClick(hueBar, Qt::LeftButton, {}, QPoint(hueBar->width() / 2, y));
      const Rgb drawn{qRed(shown.pixel(2, y)), qGreen(shown.pixel(2, y)), qBlue(shown.pixel(2, y))};
      QCOMPARE(tab_->Shown().hls.hue, HueAtLine(y, hueBar->height()));
      // A full colour at luma 0 is the pure colour of the line clicked.
      QVERIFY2(RgbOf(Current(ATTR_CHARACTER_TOP)) == drawn, qPrintable(QString::number(y)));
    }
    for (QPoint p : {QPoint(1, 1), QPoint(30, 90), QPoint(100, 10), QPoint(picker->width() - 2, 60)}) {
      const QImage shown = picker->grab().toImage();
      QTest::mouseClick(picker, Qt::LeftButton, {}, p);
      const QRgb drawn = shown.pixel(p);
      QVERIFY2(RgbOf(Current(ATTR_CHARACTER_TOP)) == (Rgb{qRed(drawn), qGreen(drawn), qBlue(drawn)}),
               qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
      QCOMPARE(Current(ATTR_CHARACTER_TOP).texture, uint8_t{0});
    }
    // The last column picks nothing.
    commands_.sent.clear();
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 1, 10));
    QVERIFY(ColourCommands().empty());
  }

  void transAndVideoFollowADrag() {
    Start(kRed, kRed);
    auto* trans = Find<QSpinBox>("trans");
    QWidget* edit = trans->findChild<QLineEdit*>();
    QVERIFY(edit != nullptr);
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 1), edit->mapToGlobal(QPointF(25, 1)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(25, 1));
    // 20 right and 4 up: 24 pixels, 6 units.
    QCOMPARE(trans->value(), 6);
    QCOMPARE(Current(ATTR_CHARACTER_TOP).opacity, uint8_t{249});
  }

  // A held up or down button of the Picker panel: one step at the press,
  // then at the countdown's ticks, never past 0..255, every step applied
  // through the colour bridge to both ends; letting go stops it.
  void transAndVideoRepeatWhileHeld_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("start");  // the byte stepped: opacity or key level
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<int>("end");
    const QList<int> countdown{1, 11, 20, 28, 35, 41, 46, 50, 53, 55, 56, 57, 58, 59, 60};
    QTest::newRow("trans up") << "transUp" << false << 255 << countdown << 255 - 16;
    QTest::newRow("video down") << "videoDown" << true << 100 << countdown << 100 + 16;
    QTest::newRow("trans down at 0") << "transDown" << false << 255 << QList<int>{} << 255;
    QTest::newRow("video up stops at 255") << "videoUp" << true << 3 << QList<int>{1, 11} << 0;
  }
  void transAndVideoRepeatWhileHeld() {
    QFETCH(QString, button);
    QFETCH(bool, video);
    QFETCH(int, start);
    QFETCH(QList<int>, ticks);
    QFETCH(int, end);
    ColourRecord colour = kRed;
    (video ? colour.keyLevel : colour.opacity) = static_cast<uint8_t>(start);
    Start(colour, colour);
    const auto byte = [video](const ColourRecord& c) { return int{video ? c.keyLevel : c.opacity}; };
    auto* held = Find<RepeatButton>(button);
    QVERIFY2(held != nullptr, qPrintable(button));
    HandTicks source;
    held->UseTickSource(source);
    QTest::mousePress(held, Qt::LeftButton);
    const int pressed = byte(Current(ATTR_CHARACTER_TOP));
    const int step = button.endsWith("Up") ? -1 : 1;  // each byte runs against its panel value
    const size_t steps = static_cast<size_t>((end - start) * step);
    QCOMPARE(pressed, steps > 0 ? start + step : start);
    QList<int> stepped;
    for (int tick = 1; tick <= 60; ++tick) {
      const int before = byte(Current(ATTR_CHARACTER_TOP));
      source.Tick();
      if (byte(Current(ATTR_CHARACTER_TOP)) != before) stepped.push_back(tick);
    }
    QCOMPARE(stepped, ticks);
    QCOMPARE(byte(Current(ATTR_CHARACTER_TOP)), end);
    QCOMPARE(byte(Current(ATTR_CHARACTER_BOTTOM)), end);
    // Each step went through the colour bridge: both records, then applied.
    const std::vector<Sent> sent = ColourCommands();
    QCOMPARE(sent.size(), 3 * steps);
    for (size_t i = 0; i < steps; ++i) {
      QCOMPARE(sent[3 * i].code, ATTR_SET_COLOUR);
      QCOMPARE(sent[3 * i].value, int32_t{ATTR_CHARACTER_TOP});
      QCOMPARE(byte(sent[3 * i].colour), start + step * static_cast<int>(i + 1));
      QCOMPARE(sent[3 * i + 1].value, int32_t{ATTR_CHARACTER_BOTTOM});
      QCOMPARE(sent[3 * i + 2].code, ATTR_APPLY);
    }
    QCOMPARE(Find<QSpinBox>(video ? "video" : "trans")->value(), 255 - end);
    QCOMPARE(focusReturned_, 0);
    QTest::mouseRelease(held, Qt::LeftButton);
    QVERIFY(!source.running());
    QCOMPARE(focusReturned_, 1);
    // The other panels show the value the buttons reached.
    Click("sliders");
    QCOMPARE(Find<QSpinBox>(video ? "video" : "trans")->value(), 255 - end);
  }

  void thePaletteEditorWritesTheEntry() {
    Start(kRed, kRed);
    Click("palette");
    auto* grid = Find<PaletteGrid>("paletteGrid");
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto* editor = qobject_cast<PaletteEditor*>(QApplication::activeModalWidget());
      if (editor == nullptr) return;
      seen = true;
      QCOMPARE(editor->windowTitle(), QString("Color Palette Editor"));
      QCOMPARE(editor->Entry(), 20);
      editor->findChild<SliderGroup*>("rgbSliders")->Slider(1)->setValue(77);
      QCOMPARE(ReadColourPalette()[20], (ColourRecord{0, 77, 0, 0, 255, 0}));
      // Choosing another cell edits that entry.
      auto* inner = editor->findChild<PaletteGrid*>("paletteGrid");
      QTest::mouseClick(inner, Qt::LeftButton, {}, inner->CellRect(6).center());
      QCOMPARE(editor->Entry(), 6);
      // White is a grey: it keeps the hue of the green shown before.
      editor->findChild<SliderGroup*>("hlsSliders")->Slider(1)->setValue(0);
      editor->findChild<SliderGroup*>("hlsSliders")->Slider(2)->setValue(255);
      editor->accept();
    });
    QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(20).center());
    QVERIFY(seen);
    QVERIFY(RgbOf(ReadColourPalette()[6]) == HueToRGB(120));
    QVERIFY(std::any_of(commands_.sent.begin(), commands_.sent.end(),
                        [](const Sent& s) { return s.code == ATTR_SET_PALETTE_ENTRY && s.value == 20; }));
  }

  void pickingTakesThePagePixelClicked() {
    Start(kRed, kRed);
    app_->Window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_->Window()));
    EditingView& view = *app_->Window()->View();
    tab_->requestPick = [&view](std::function<void(QPoint)> picked) { view.PickOnce(std::move(picked)); };
    Click("pickFromScreen");
    QCOMPARE(focusReturned_, 1);
    commands_.sent.clear();
    const QPoint at(view.width() / 2, view.height() / 3);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    const auto pick = std::find_if(commands_.sent.begin(), commands_.sent.end(),
                                   [](const Sent& s) { return s.code == SYS_PICK_COLOR; });
    QVERIFY(pick != commands_.sent.end());
    QVERIFY(
        std::none_of(commands_.sent.begin(), commands_.sent.end(), [](const Sent& s) { return s.code == SYS_CLICK; }));
    PickColourRecord expected;
    expected.x = at.x() * ReadDisplayPicture().width / view.DisplaySize().width();
    expected.y = at.y() * ReadDisplayPicture().height / view.DisplaySize().height();
    UI_Command(SYS_PICK_COLOR, 0, &expected);
    QCOMPARE(Current(ATTR_CHARACTER_TOP),
             (ColourRecord{expected.colour[0], expected.colour[1], expected.colour[2], 255, 255, 0}));
    // The next click places the cursor again.
    commands_.sent.clear();
    QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    QVERIFY(
        std::any_of(commands_.sent.begin(), commands_.sent.end(), [](const Sent& s) { return s.code == SYS_CLICK; }));
  }

  // The editor holds the mouse while it picks: a press on the page takes
  // the page's colour into the entry, a press elsewhere ends the pick.
  void thePaletteEditorPicksFromThePage() {
    Start(kRed, kRed);
    app_->Window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_->Window()));
    EditingView& view = *app_->Window()->View();
    tab_->locatePage = [&view](QPoint global, QPoint& page) { return view.PagePointAt(global, page); };
    Click("palette");
    auto* grid = Find<PaletteGrid>("paletteGrid");
    const ColourRecord before = ReadColourPalette()[20];
    const QPoint at(view.width() / 2, view.height() / 3);
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto* editor = qobject_cast<PaletteEditor*>(QApplication::activeModalWidget());
      if (editor == nullptr) return;
      seen = true;
      auto* pick = editor->findChild<QAbstractButton*>("pickFromScreen");
      QVERIFY(pick != nullptr);
      QCOMPARE(pick->text(), QString("Pick Color\nfrom Screen"));
      // Off the page: nothing picked, the entry as it was.
      QTest::mouseClick(pick, Qt::LeftButton);
      QTest::mouseClick(editor, Qt::LeftButton, {}, editor->mapFromGlobal(view.mapToGlobal(QPoint(-20, -20))));
      QCOMPARE(ReadColourPalette()[20], before);
      // On the page: the composed pixel there.
      commands_.sent.clear();
      QTest::mouseClick(pick, Qt::LeftButton);
      QTest::mouseClick(editor, Qt::LeftButton, {}, editor->mapFromGlobal(view.mapToGlobal(at)));
      QVERIFY(std::any_of(commands_.sent.begin(), commands_.sent.end(),
                          [](const Sent& s) { return s.code == SYS_PICK_COLOR; }));
      editor->accept();
    });
    QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(20).center());
    QVERIFY(seen);
    PickColourRecord expected;
    expected.x = at.x() * ReadDisplayPicture().width / view.DisplaySize().width();
    expected.y = at.y() * ReadDisplayPicture().height / view.DisplaySize().height();
    UI_Command(SYS_PICK_COLOR, 0, &expected);
    QCOMPARE(ReadColourPalette()[20],
             (ColourRecord{expected.colour[0], expected.colour[1], expected.colour[2], 255, 255, 0}));
  }

  void refreshShowsColoursTheEngineChanged() {
    Start(kOpaqueWhite, kOpaqueWhite);
    // A character in red, then the current colour back to white: grabbing
    // from the character is the engine changing the current colours.
    SetCurrent(ATTR_CHARACTER_TOP, kRed);
    SetCurrent(ATTR_CHARACTER_BOTTOM, kRed);
    UI_Command(KEY_CHAR, 'A', nullptr);
    SetCurrent(ATTR_CHARACTER_TOP, kOpaqueWhite);
    SetCurrent(ATTR_CHARACTER_BOTTOM, kOpaqueWhite);
    tab_->Refresh(ST_FIRST_COLOUR);
    QVERIFY(ShownRgb() == RgbOf(kOpaqueWhite));
    UI_Command(KEY_LEFT, 0, nullptr);
    int32_t masks[2] = {0, 0x003};
    UI_Command(ATTR_GRAB, 0, masks);
    QCOMPARE(app_->session().host.tables().status[ATTR_CHARACTER_TOP].changed, int16_t{-1});
    // An entry the tab does not show leaves it alone.
    tab_->Refresh(ST_DURATION);
    QVERIFY(ShownRgb() == RgbOf(kOpaqueWhite));
    commands_.sent.clear();
    tab_->Refresh(ATTR_CHARACTER_TOP);
    QVERIFY(ShownRgb() == RgbOf(kRed));
    QCOMPARE(Find<QLabel>("legalColor")->text(), QString("Illegal Color"));
    // Showing a colour writes nothing back.
    QVERIFY(ColourCommands().empty());
    // The edge's swatch and element follow the radio buttons.
    Click("edge1");
    QVERIFY(ShownRgb() == RgbOf(kOpaqueBlack));
    QCOMPARE(tab_->Component(), 2);
    QTest::mouseClick(Find<ColourSwatch>("elementSwatch"), Qt::LeftButton);
    QCOMPARE(tab_->Component(), 4);
    QVERIFY(Find<QRadioButton>("edge2")->isChecked());
  }
};

QTEST_MAIN(ColorsTabTest)
#include "colors_tab_test.moc"
