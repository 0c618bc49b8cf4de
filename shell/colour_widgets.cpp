/*
 * Draws the colour controls and turns mouse and keyboard input into values. Each control gets its
 * state through a setter and reports what the operator does through a function such as onHue,
 * onPick or onChange; the setters do not call these functions, so an owner can show a value
 * without starting an edit. ConnectPickers joins the picker area and the hue bar to one shared
 * colour. SliderGroup keeps each slider and its box equal and reports a change once.
 * PickPageColour gets a colour from the page through the engine's command.
 */
#include "shell/colour_widgets.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>

#include "engine/entry.h"

namespace quillion {
namespace {

// The hue bar and picker area are drawn from pictures whose width is a
// multiple of 4, as the controls are sized.
constexpr int kPickerWidth = 128;
constexpr int kPickerHeight = 128;
constexpr int kHueBarWidth = 20;

QRgb ToQRgb(Rgb c) { return qRgb(c.red, c.green, c.blue); }

}  // namespace

QColor ToQColor(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// ColourSwatch

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) { setFixedSize(32, 48); }

void ColourSwatch::SetColours(const ColourRecord& top, const ColourRecord& bottom) {
  // ShowAll in the tab calls this after each change, so equal colours are let through without a
  // repaint.
  if (top == top_ && bottom == bottom_) return;
  top_ = top;
  bottom_ = bottom;
  update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Asks for one colour per pixel line, so the gradient fits whatever height the owner has fixed.
  const std::vector<ColourRecord> rows = GradientColours(top_, bottom_, height());
  for (int y = 0; y < height(); ++y) {
    painter.setPen(ToQColor(RgbOf(rows[static_cast<size_t>(y)])));
    painter.drawLine(0, y, width() - 1, y);
  }
  painter.setPen(Qt::black);
  // A one-pixel pen draws the right and bottom sides one pixel beyond the rectangle's size, so it
  // is shrunk by 1 to keep the frame inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColourSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onClick) onClick();
}

// HueBar

HueBar::HueBar(QWidget* parent) : QWidget(parent), image_(kHueBarWidth, kPickerHeight, QImage::Format_RGB32) {
  setFixedSize(image_.size());
  // The bar's picture does not depend on the current hue, so it is drawn once here, and SetHue
  // only moves the mark.
  const int h = image_.height();
  for (int y = 0; y < h; ++y) {
    const QRgb c = ToQRgb(HueToRGB(HueAtLine(y, h)));
    for (int x = 0; x < image_.width(); ++x) image_.setPixel(x, y, c);
  }
}

void HueBar::SetHue(int32_t hue) {
  if (hue == hue_) return;
  hue_ = hue;
  update();
}

void HueBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
  // A mark on the line that shows the current hue.
  const int h = image_.height();
  const int y = h < 2 ? 0 : hue_ * (h - 1) / kHueRange;
  painter.setPen(Qt::black);
  painter.drawRect(0, std::max(y - 1, 0), width() - 1, 2);
}

void HueBar::PickAt(int32_t y) {
  // During a drag Qt keeps sending positions outside the widget. Those are ignored, and the last
  // hue picked stays.
  if (y < 0 || y >= image_.height() || !onHue) return;
  // Uses the same function that coloured the line, so the hue reported is the one seen there.
  onHue(HueAtLine(y, image_.height()));
}

void HueBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PickAt(event->position().toPoint().y());
}

void HueBar::mouseMoveEvent(QMouseEvent* event) {
  // A move event carries no single button, so the held buttons are tested, unlike in the press
  // handler.
  if (event->buttons() & Qt::LeftButton) PickAt(event->position().toPoint().y());
}

// PickerArea

PickerArea::PickerArea(QWidget* parent) : QWidget(parent), image_(kPickerWidth, kPickerHeight, QImage::Format_RGB32) {
  setFixedSize(image_.size());
  // SetHue returns early for an unchanged hue, so this call draws the first picture only because
  // hue_ starts with a value other than 0.
  SetHue(0);
}

void PickerArea::SetHue(int32_t hue) {
  // A new hue means computing all 128 * 128 = 16384 pixels again, which is worth avoiding when
  // only the other values of the colour changed.
  if (hue == hue_) return;
  hue_ = hue;
  const int w = image_.width(), h = image_.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image_.setPixel(x, y, ToQRgb(PickerPixel(x, y, w, h, hue)));
  }
  update();
}

void PickerArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void PickerArea::PickAt(QPoint p) {
  const int w = image_.width(), h = image_.height();
  // The last column cannot be picked: x runs from 0 to 126, while y runs over all 128 lines.
  if (p.x() < 0 || p.y() < 0 || p.x() >= w - 1 || p.y() >= h || !onPick) return;
  onPick(PickerPixel(p.x(), p.y(), w, h, hue_));
}

void PickerArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PickAt(event->position().toPoint());
}

void PickerArea::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) PickAt(event->position().toPoint());
}

// Each pick copies the colour shown at that moment, changes the copy and hands it to change. The
// reference to shown is kept in both functions, so the object must live as long as they can be
// called.
void ConnectPickers(PickerArea& picker, HueBar& hueBar, const PanelColour& shown,
                    std::function<void(const PanelColour&)> change) {
  picker.onPick = [&shown, change](Rgb rgb) {
    PanelColour next = shown;
    next.Pick(rgb);
    change(next);
  };
  hueBar.onHue = [&shown, change](int32_t hue) {
    PanelColour next = shown;
    next.SetHue(hue);
    change(next);
  };
}

// PaletteGrid

PaletteGrid::PaletteGrid(QWidget* parent) : QWidget(parent), scroll_(new QScrollBar(Qt::Vertical, this)) {
  const int rows = ColourPaletteSize() / kColumns;
  // The bar's value is the number of the top visible row. A palette that fits entirely gives the
  // range 0 to 0.
  scroll_->setRange(0, std::max(rows - kVisibleRows, 0));
  scroll_->setPageStep(kVisibleRows);
  const int gridWidth = kColumns * kCellSize;
  scroll_->setGeometry(gridWidth + 2, 0, 16, kVisibleRows * kCellSize);
  // The extra 18 pixels are the gap of 2 and the scroll bar of 16.
  setFixedSize(gridWidth + 18, kVisibleRows * kCellSize);
  setFocusPolicy(Qt::StrongFocus);
  connect(scroll_, &QScrollBar::valueChanged, this, [this] { update(); });
}

int32_t PaletteGrid::TopRow() const { return scroll_->value(); }

// The rectangle is relative to the top visible row, so a cell scrolled out of view lies above or
// below the grid. The painting code checks for visibility first.
QRect PaletteGrid::CellRect(int32_t entry) const {
  const int row = entry / kColumns - TopRow();
  return QRect((entry % kColumns) * kCellSize, row * kCellSize, kCellSize, kCellSize);
}

// Selects without calling onChoose; an entry outside the palette becomes -1, no selection. It
// scrolls no further than needed: were eight rows visible from row 0, selecting row 10 would make
// row 10 - 8 + 1 = 3 the top one.
void PaletteGrid::SetSelected(int32_t entry) {
  if (entry < -1 || entry >= ColourPaletteSize()) entry = -1;
  selected_ = entry;
  if (entry >= 0) {
    const int row = entry / kColumns;
    if (row < TopRow()) scroll_->setValue(row);
    if (row >= TopRow() + kVisibleRows) scroll_->setValue(row - kVisibleRows + 1);
  }
  update();
}

void PaletteGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const ColourRecord* palette = ReadColourPalette();
  painter.fillRect(0, 0, kColumns * kCellSize, kVisibleRows * kCellSize, Qt::darkGray);
  // The end is limited to the palette size, since the last visible row may reach beyond it.
  for (int i = TopRow() * kColumns; i < std::min((TopRow() + kVisibleRows) * kColumns, ColourPaletteSize()); ++i) {
    // The margin of 2 pixels leaves the grey ground showing between cells and makes room for the
    // white selection frame.
    painter.fillRect(CellRect(i).adjusted(2, 2, -2, -2), ToQColor(RgbOf(palette[i])));
  }
  if (selected_ >= 0 && selected_ / kColumns >= TopRow() && selected_ / kColumns < TopRow() + kVisibleRows) {
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(CellRect(selected_).adjusted(1, 1, -1, -1));
  }
}

// Gives -1 for the scroll bar, the gap beside it and places after the last entry, so callers need
// only test the sign.
int32_t PaletteGrid::EntryAt(QPoint p) const {
  if (p.x() < 0 || p.y() < 0 || p.x() >= kColumns * kCellSize || p.y() >= kVisibleRows * kCellSize) return -1;
  const int entry = (p.y() / kCellSize + TopRow()) * kColumns + p.x() / kCellSize;
  return entry < ColourPaletteSize() ? entry : -1;
}

// The operator's choice: selects the entry and reports it. An index out of range changes nothing,
// so the key and mouse handlers can pass on their results untested.
void PaletteGrid::Choose(int32_t entry) {
  if (entry < 0 || entry >= ColourPaletteSize()) return;
  SetSelected(entry);
  if (onChoose) onChoose(entry);
}

void PaletteGrid::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton) Choose(EntryAt(event->position().toPoint()));
}

void PaletteGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends a normal press before the double click, so the entry has already been chosen when
  // onEdit is called.
  const int32_t entry = EntryAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && entry >= 0 && onEdit) onEdit(entry);
}

void PaletteGrid::keyPressEvent(QKeyEvent* event) {
  const int32_t from = std::max(selected_, 0);
  // Left and right run through the cells and on into the next or previous
  // row; up and down move by rows.
  switch (event->key()) {
    case Qt::Key_Left: Choose(from - 1); break;
    // With nothing selected, from is 0 and one step on would skip the first cell, so entry 0 is
    // chosen instead. Left and Up then give a negative index, which Choose ignores.
    case Qt::Key_Right: Choose(selected_ < 0 ? 0 : from + 1); break;
    case Qt::Key_Up: Choose(from - kColumns); break;
    case Qt::Key_Down: Choose(selected_ < 0 ? 0 : from + kColumns); break;
    // Returns before the accept below, so that keys the grid does not use can go on to the parent.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void PaletteGrid::wheelEvent(QWheelEvent* event) {
  // One row per wheel event, whatever the angle; the scroll bar keeps the value in its range.
  scroll_->setValue(scroll_->value() + (event->angleDelta().y() < 0 ? 1 : -1));
  event->accept();
}

// LegalIndicatorLabel

LegalIndicatorLabel::LegalIndicatorLabel(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setMinimumWidth(90);
  ShowColour({0, 0, 0});
}

void LegalIndicatorLabel::ShowColour(Rgb rgb) {
  const LegalIndicator indicator = LegalIndicatorFor(rgb);
  setText(indicator.text);
  setStyleSheet(QString("background-color: %1; color: %2; padding: 2px;")
                    .arg(ToQColor(indicator.background).name(), ToQColor(indicator.foreground).name()));
}

// DragSpinBox

DragSpinBox::DragSpinBox(QWidget* parent) : QSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  // The mouse events go to the line edit inside the spin box and not to the box itself, so the
  // drag has to be caught with a filter.
  lineEdit()->installEventFilter(this);
}

bool DragSpinBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lineEdit()) return QSpinBox::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        // The press is noted but still passed on, so that a plain click places the text cursor as
        // usual.
        dragging_ = true;
        dragStart_ = mouse->globalPosition().toPoint();
        dragValue_ = value();
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!dragging_ || !(mouse->buttons() & Qt::LeftButton)) break;
      // Measured from the point of the press and not from the last move, so rounding does not add
      // up and dragging back restores the starting value.
      const QPoint moved = mouse->globalPosition().toPoint() - dragStart_;
      // Right and up raise the value by 1 for each 4 pixels: 20 to the right and 12 up give (20 +
      // 12) / 4 = 8.
      setValue(dragValue_ + (moved.x() - moved.y()) / 4);  // setValue keeps the range
      // Stops the event here, so that the line edit does not select text during the drag.
      return true;
    }
    case QEvent::MouseButtonRelease: dragging_ = false; break;
    default: break;
  }
  return QSpinBox::eventFilter(watched, event);
}

// SliderGroup

SliderGroup::SliderGroup(const std::vector<Row>& rows, QWidget* parent) : QWidget(parent) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    auto* label = new QLabel(this);
    auto* slider = new QSlider(Qt::Horizontal, this);
    auto* box = new DragSpinBox(this);
    const int row = static_cast<int>(i);
    slider->setObjectName(QString("slider%1").arg(row));
    box->setObjectName(QString("sliderBox%1").arg(row));
    layout->addWidget(label, row, 0);
    layout->addWidget(slider, row, 1);
    layout->addWidget(box, row, 2);
    labels_.push_back(label);
    sliders_.push_back(slider);
    boxes_.push_back(box);
    // The slider is the one that reports. Its box follows with signals blocked, and a change in
    // the box goes to the slider first, so onChange is called once for either.
    connect(slider, &QSlider::valueChanged, this, [this, row, box](int v) {
      const QSignalBlocker block(box);
      box->setValue(v);
      if (onChange) onChange(row, v);
    });
    connect(box, &QSpinBox::valueChanged, slider, &QSlider::setValue);
  }
  Relabel(rows);
}

void SliderGroup::Relabel(const std::vector<Row>& rows) {
  for (size_t i = 0; i < rows.size() && i < labels_.size(); ++i) {
    labels_[i]->setText(rows[i].label);
    // A smaller range can cut the current value and send valueChanged, which would look like an
    // edit when only the mode was switched.
    const QSignalBlocker a(sliders_[i]), b(boxes_[i]);
    sliders_[i]->setRange(0, rows[i].maximum);
    boxes_[i]->setRange(0, rows[i].maximum);
  }
}

// Shows values without reporting them. Slider and box are both set, because the blocked slider
// cannot pass its value on to the box.
void SliderGroup::SetValues(const std::vector<int32_t>& values) {
  for (size_t i = 0; i < values.size() && i < sliders_.size(); ++i) {
    const QSignalBlocker a(sliders_[i]), b(boxes_[i]);
    sliders_[i]->setValue(values[i]);
    boxes_[i]->setValue(values[i]);
  }
}

// The row must be one of the group's rows, as it is not checked.
int32_t SliderGroup::Value(int32_t row) const { return sliders_[static_cast<size_t>(row)]->value(); }

// The record carries the point to the engine and is read for the colour as soon as the command
// returns. Only the three colour channels come from the page; the other values are fixed.
ColourRecord PickPageColour(CommandSink& commands, QPoint page) {
  PickColourRecord pick;
  pick.x = page.x();
  pick.y = page.y();
  commands.Command(SYS_PICK_COLOR, 0, &pick);
  return ColourRecord{pick.colour[0], pick.colour[1], pick.colour[2], 255, 255, 0};
}

}  // namespace quillion
