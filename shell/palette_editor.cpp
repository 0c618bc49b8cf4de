/*
 * Lets the operator change one palette entry through several controls that all show the same
 * colour, shown_. Each control copies shown_, alters its part and passes the copy to Change, which
 * stores it, sends it to the engine and refreshes all the controls through ShowAll. Edit goes the
 * other way: it reads an entry from the palette into shown_ and sends nothing, so moving between
 * entries writes nothing.
 */
#include "shell/palette_editor.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>

#include "engine/entry.h"
#include "shell/colour_widgets.h"

namespace quillion {

PaletteEditor::PaletteEditor(CommandSink& commands, int32_t entry, QWidget* parent)
    : QDialog(parent), commands_(commands), entry_(entry) {
  setWindowTitle("Color Palette Editor");
  setModal(true);
  auto* layout = new QGridLayout(this);
  swatch_ = new ColourSwatch(this);
  picker_ = new PickerArea(this);
  hueBar_ = new HueBar(this);
  grid_ = new PaletteGrid(this);
  // The order of rows is a contract: the row number reaches SetRgbChannel, SetHlsValue or the
  // transparency handler, and ShowAll passes its values in the same order.
  rgb_ = new SliderGroup({{"Red", 255}, {"Green", 255}, {"Blue", 255}}, this);
  hls_ = new SliderGroup({{"Hue", 360}, {"Luma", 255}, {"Sat.", 255}}, this);
  transparency_ = new SliderGroup({{"Trans.", 255}, {"Video", 255}}, this);
  legal_ = new LegalIndicatorLabel(this);
  auto* backgroundVideo = new QPushButton("Background Video", this);
  auto* pick = new QPushButton("Pick Color\nfrom Screen", this);
  auto* ok = new QPushButton("OK", this);
  swatch_->setObjectName("entrySwatch");
  picker_->setObjectName("pickerArea");
  hueBar_->setObjectName("hueBar");
  grid_->setObjectName("paletteGrid");
  rgb_->setObjectName("rgbSliders");
  hls_->setObjectName("hlsSliders");
  transparency_->setObjectName("transparencySliders");
  backgroundVideo->setObjectName("backgroundVideo");
  pick->setObjectName("pickFromScreen");
  layout->addWidget(swatch_, 0, 0);
  layout->addWidget(picker_, 0, 1);
  layout->addWidget(hueBar_, 0, 2);
  layout->addWidget(grid_, 0, 3);
  layout->addWidget(rgb_, 1, 0, 1, 2);
  layout->addWidget(hls_, 1, 2, 1, 2);
  layout->addWidget(transparency_, 2, 0, 1, 2);
  layout->addWidget(backgroundVideo, 2, 2);
  layout->addWidget(pick, 3, 2);
  layout->addWidget(legal_, 2, 3);
  layout->addWidget(ok, 3, 3);

  ConnectPickers(*picker_, *hueBar_, shown_, [this](const PanelColour& next) { Change(next); });
  rgb_->onChange = [this](int32_t row, int32_t value) {
    // Starting from a copy of the shown colour keeps the channels that this slider does not
    // control.
    PanelColour next = shown_;
    next.SetRgbChannel(row, value);
    Change(next);
  };
  hls_->onChange = [this](int32_t row, int32_t value) {
    PanelColour next = shown_;
    next.SetHlsValue(row, value);
    Change(next);
  };
  transparency_->onChange = [this](int32_t row, int32_t value) {
    PanelColour next = shown_;
    next.colour = row == 0 ? WithTrans(next.colour, value) : WithVideo(next.colour, value);
    Change(next);
  };
  grid_->onChoose = [this](int32_t chosen) { Edit(chosen); };
  connect(backgroundVideo, &QPushButton::clicked, this, [this] {
    PanelColour next = shown_;
    next.colour.keyLevel = 0;
    Change(next);
  });
  connect(pick, &QPushButton::clicked, this, [this] {
    // Picking never starts without locatePage, which is why mousePressEvent can call it without a
    // test.
    if (!locatePage) return;
    picking_ = true;
    // The grab brings presses outside the dialog here as well, which a pick from the page needs.
    grabMouse(Qt::CrossCursor);
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Comes last because ShowAll uses every widget made above.
  Edit(entry);
}

// Choosing a cell of the grid switches to editing that entry.
void PaletteEditor::Edit(int32_t entry) {
  // An entry outside 0 to ColourPaletteSize() - 1 is ignored, and the editor stays on the one it
  // had.
  if (entry < 0 || entry >= ColourPaletteSize()) return;
  entry_ = entry;
  shown_.Show(ReadColourPalette()[entry]);
  ShowAll();
}

void PaletteEditor::mousePressEvent(QMouseEvent* event) {
  if (!picking_) {
    QDialog::mousePressEvent(event);
    return;
  }
  // The pick ends before its result is known, so a press with another button or off the page also
  // gives the mouse back and leaves the colour alone.
  picking_ = false;
  releaseMouse();
  QPoint page;
  if (event->button() != Qt::LeftButton || !locatePage(event->globalPosition().toPoint(), page)) return;
  PanelColour next = shown_;
  next.Show(PickPageColour(commands_, page));
  Change(next);
}

void PaletteEditor::Change(const PanelColour& next) {
  shown_ = next;
  // The command takes a pointer it could write through, so it gets a local copy and shown_ stays
  // as set.
  ColourRecord colour = shown_.colour;
  commands_.Command(ATTR_SET_PALETTE_ENTRY, entry_, &colour);
  ShowAll();
}

// Change ends in this method, so the setters called here must not report back through onChange;
// the two could otherwise keep calling each other.
void PaletteEditor::ShowAll() {
  const Rgb rgb = RgbOf(shown_.colour);
  swatch_->SetColours(shown_.colour, shown_.colour);
  picker_->SetHue(shown_.hls.hue);
  hueBar_->SetHue(shown_.hls.hue);
  grid_->SetSelected(entry_);
  // The selected cell is often the same as before while its colour has changed, so the repaint is
  // requested explicitly.
  grid_->update();
  rgb_->SetValues({rgb.red, rgb.green, rgb.blue});
  hls_->SetValues({shown_.hls.hue, shown_.hls.luma, shown_.hls.saturation});
  transparency_->SetValues({TransOf(shown_.colour), VideoOf(shown_.colour)});
  legal_->ShowColour(rgb);
}

}  // namespace quillion
