// The preset style gallery through the real application: its sixty samples
// as the engine draws them, the left click that applies the preset under
// the pointer, the "Style" popup of the right click, the View and
// Attributes items, and the samples drawn again when a typeface they use
// is loaded.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <cstring>
#include <vector>

#include "engine/entry.h"
#include "host/typeface_loading.h"
#include "page/attributes.h"
#include "shell/main_window.h"
#include "shell/style_gallery.h"
#include "shell_fixture.h"

using namespace quillion;
using namespace quillion::testing;

namespace {

using Commands = std::vector<std::pair<FunctionCode, int32_t>>;

// A sample drawn straight by the engine, as an 80 x 100 picture, top row
// first, in 0xRRGGBB.
std::vector<uint32_t> EngineSample(int32_t preset) {
  constexpr int32_t w = StyleGallery::kSampleWidth, h = StyleGallery::kSampleHeight;
  std::vector<uint8_t> record(40 + w * h * 4, 0);
  const uint32_t head[3] = {40, w, h};
  std::memcpy(record.data(), head, sizeof head);
  const uint16_t planesAndBits[2] = {1, 24};
  std::memcpy(record.data() + 12, planesAndBits, sizeof planesAndBits);
  if (SignedResult(UI_Command(STYLE_DRAW_SAMPLE, preset, record.data())) != 1) return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = record.data() + 40 + (h - 1 - y) * w * 3 + x * 3;
      pixels[static_cast<size_t>(y * w + x)] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
  return pixels;
}

}  // namespace

class StyleGalleryTest : public ShellTest {
  Q_OBJECT

 private:
  StyleGallery& Gallery() { return *Window().Styles(); }
  Commands SentCommands(bool samplesOnly = false) const {
    Commands sent;
    for (const testing::Sent& s : commands_.sent) {
      if (s.code == SYS_IDLE || (samplesOnly && s.code != STYLE_DRAW_SAMPLE)) continue;
      sent.push_back({s.code, s.value});
    }
    return sent;
  }
  void Press(Qt::MouseButton button, QPoint at) {
    QTest::mousePress(Gallery().viewport(), button, Qt::NoModifier, at);
    QTest::mouseRelease(Gallery().viewport(), button, Qt::NoModifier, at);
    app_->IdleUntilQuiet();
  }
  // The samples are drawn once control is back in the event loop.
  void Settle() {
    QApplication::processEvents();
    app_->IdleUntilQuiet();
  }
  QString FirstStartTypeface() const {
    QDirIterator it(dir_.path(), {"*.FAC"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }

 private Q_SLOTS:
  void init() { EnterScratchDirectory(); }
  void cleanup() { LeaveScratchDirectory(); }

  // Every item shows the engine's own sample of its preset, one pixel in
  // from the item's corner, with the item's white around it.
  void theItemsShowTheEnginesSamples() {
    Start({}, true);  // the first start leaves a converted typeface to load
    const QString face = FirstStartTypeface();
    QVERIFY(!face.isEmpty());
    for (int32_t preset : {1, 60}) PageAttributes().presets[static_cast<size_t>(preset)].typeface = 3;
    int16_t result = 0;
    std::string reason;
    QVERIFY(LoadTypefaceSlot(3, face.toStdString(), result, reason));
    Settle();
    QVERIFY(Gallery().isVisible());
    QCOMPARE(Gallery().count(), StyleGallery::kPresetCount);
    QVERIFY(Window().Action(ID_VIEW_STYLES)->isChecked());
    const std::vector<uint32_t> expected = EngineSample(1);
    QVERIFY(!expected.empty());
    int32_t inked = 0;
    for (uint32_t p : expected) inked += p != 0;
    QVERIFY2(inked > 200, "the sample shows a character");

    Gallery().verticalScrollBar()->setValue(0);
    const QImage shown = Gallery().viewport()->grab().toImage();
    QCOMPARE(shown.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    int32_t mismatches = 0;
    for (int32_t y = 0; y < StyleGallery::kSampleHeight; ++y)
      for (int32_t x = 0; x < StyleGallery::kSampleWidth; ++x) {
        mismatches += (shown.pixel(x + 1, y + 1) & 0xFFFFFF) != expected[static_cast<size_t>(y * 80 + x)];
      }
    QCOMPARE(mismatches, 0);
    // The sixtieth item holds the sixtieth preset's sample.
    const QImage last = Gallery().Sample(59).toImage();
    const std::vector<uint32_t> sixtieth = EngineSample(60);
    QVERIFY(!sixtieth.empty());
    for (int32_t y = 0; y < StyleGallery::kSampleHeight; y += 7)
      for (int32_t x = 0; x < StyleGallery::kSampleWidth; x += 3)
        QCOMPARE(last.pixel(x, y) & 0xFFFFFF, sixtieth[static_cast<size_t>(y * 80 + x)]);
  }

  // One item a row, 102 pixels high: the item under the pointer, counted
  // from the top of the scrolled list, is selected and applied through the
  // toolbar's scope (set through the inner dispatch, which is not recorded).
  void aClickAppliesTheItemUnderThePointer_data() {
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("preset");
    QTest::newRow("first item") << 0 << QPoint(40, 50) << 0;
    QTest::newRow("right edge of the third") << 0 << QPoint(81, 2 * 102 + 1) << 2;
    QTest::newRow("last pixel of the second") << 0 << QPoint(5, 203) << 1;
    QTest::newRow("scrolled by three and a bit") << 310 << QPoint(10, 10) << 3;
  }
  void aClickAppliesTheItemUnderThePointer() {
    QFETCH(int, scrolled);
    QFETCH(QPoint, at);
    QFETCH(int, preset);
    Start();
    Gallery().verticalScrollBar()->setValue(scrolled);
    QCOMPARE(Gallery().verticalScrollBar()->value(), scrolled);
    commands_.sent.clear();
    Press(Qt::LeftButton, at);
    QCOMPARE(Gallery().SelectedPreset(), preset);
    QCOMPARE(SentCommands(), (Commands{{STYLE_APPLY, preset + 1}}));
    QCOMPARE(State().applyScope, kScopeBits[0]);
  }

  // The right click selects the item under the pointer and offers the
  // "Style" menu; its items store and apply that preset.
  void theRightClickOpensTheStyleMenu() {
    Start();
    QStringList shown;
    QString choose = "Set Style";
    Gallery().showPopup = [&](QMenu& menu, QPoint) {
      for (QAction* action : menu.actions()) shown << (action->isSeparator() ? "-" : action->text());
      for (QAction* action : menu.actions())
        if (action->text() == choose) action->trigger();
    };
    commands_.sent.clear();
    Press(Qt::RightButton, QPoint(30, 4 * 102 + 60));
    QCOMPARE(shown, (QStringList{"Set Style", "-", "Apply Preset Style"}));
    QCOMPARE(Gallery().SelectedPreset(), 4);
    Settle();
    // The stored preset's sample is drawn again, from the preset as stored.
    QCOMPARE(SentCommands(), (Commands{{STYLE_STORE, 5}, {STYLE_DRAW_SAMPLE, 5}}));

    // The scope list's choice goes with an apply.
    Window().findChild<QComboBox*>("ScopeList")->setCurrentIndex(4);
    choose = "Apply Preset Style";
    commands_.sent.clear();
    Press(Qt::RightButton, QPoint(30, 102 + 1));
    QCOMPARE(Gallery().SelectedPreset(), 1);
    QCOMPARE(SentCommands(), (Commands{{STYLE_APPLY, 2}}));
    QCOMPARE(State().applyScope, kScopeBits[4]);
  }

  // The Attributes items act on the gallery's selected preset, and on none
  // before one is chosen; the View item shows and hides the gallery.
  void theMenuItemsActOnTheSelectedPreset() {
    Start();
    QVERIFY(Window().Action(ID_APPLY_PRESET)->isEnabled());
    QVERIFY(Window().Action(ID_SET_PRESET)->isEnabled());
    commands_.sent.clear();
    Trigger(ID_SET_PRESET);
    Trigger(ID_APPLY_PRESET);
    QVERIFY(SentCommands().empty());
    Gallery().setCurrentRow(41);
    Trigger(ID_SET_PRESET);
    Trigger(ID_APPLY_PRESET);
    Settle();
    QCOMPARE(SentCommands(), (Commands{{STYLE_STORE, 42}, {STYLE_DRAW_SAMPLE, 42}, {STYLE_APPLY, 42}}));

    QVERIFY(Window().Action(ID_VIEW_STYLES)->isEnabled());
    Trigger(ID_VIEW_STYLES);
    QVERIFY(!Gallery().isVisible());
    QVERIFY(!Window().Action(ID_VIEW_STYLES)->isChecked());
    Trigger(ID_VIEW_STYLES);
    QVERIFY(Gallery().isVisible());
    QVERIFY(Gallery().geometry().left() >= View().geometry().right());
  }

  // A typeface loaded into slot 2 redraws the presets that use slot 2 and
  // no other; a change of all presets redraws all sixty. A hidden gallery
  // draws nothing until it is shown again.
  void aLoadedTypefaceRedrawsThePresetsThatUseIt() {
    Start({}, true);
    const QString face = FirstStartTypeface();
    QVERIFY(!face.isEmpty());
    PageAttributes().presets[5].typeface = 2;
    PageAttributes().presets[9].typeface = 2;
    PageAttributes().presets[9].height = 40;
    commands_.sent.clear();
    int16_t result = 0;
    std::string reason;
    QVERIFY(LoadTypefaceSlot(2, face.toStdString(), result, reason));
    Settle();
    QCOMPARE(SentCommands(true), (Commands{{STYLE_DRAW_SAMPLE, 5}, {STYLE_DRAW_SAMPLE, 9}}));
    const QImage ninth = Gallery().Sample(8).toImage();
    const std::vector<uint32_t> expected = EngineSample(9);
    QVERIFY(!expected.empty());
    for (int32_t y = 0; y < StyleGallery::kSampleHeight; ++y)
      for (int32_t x = 0; x < StyleGallery::kSampleWidth; ++x)
        QCOMPARE(ninth.pixel(x, y) & 0xFFFFFF, expected[static_cast<size_t>(y * 80 + x)]);

    commands_.sent.clear();
    app_->session().host.HandleCallback(CB_STYLES_TYPEFACE, -1, nullptr);
    QVERIFY(SentCommands(true).empty());  // not from inside the engine's command
    Settle();
    QCOMPARE(static_cast<int>(SentCommands(true).size()), StyleGallery::kPresetCount);

    Trigger(ID_VIEW_STYLES);
    commands_.sent.clear();
    app_->session().host.HandleCallback(CB_STYLES_TYPEFACE, 2, nullptr);
    Settle();
    QVERIFY(SentCommands(true).empty());
    Trigger(ID_VIEW_STYLES);
    Settle();
    QCOMPARE(SentCommands(true), (Commands{{STYLE_DRAW_SAMPLE, 5}, {STYLE_DRAW_SAMPLE, 9}}));
  }

  // At start every sample is drawn once the engine runs; a long export holds
  // them back until it has ended, since the engine takes no command then.
  void theSamplesWaitForTheEngine() {
    Start();
    Settle();
    QCOMPARE(static_cast<int>(SentCommands(true).size()), StyleGallery::kPresetCount);
    QCOMPARE(SentCommands(true).front(), (std::pair<FunctionCode, int32_t>{STYLE_DRAW_SAMPLE, 1}));

    commands_.sent.clear();
    app_->session().host.ShowExportProgress(true);
    app_->session().host.HandleCallback(CB_STYLES_TYPEFACE, -1, nullptr);
    Settle();
    QVERIFY(SentCommands(true).empty());
    app_->session().host.ShowExportProgress(false);
    QTRY_COMPARE(static_cast<int>(SentCommands(true).size()), StyleGallery::kPresetCount);
  }
};

QTEST_MAIN(StyleGalleryTest)
#include "style_gallery_test.moc"
