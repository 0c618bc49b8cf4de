/*
 * Lays out the second edge beside three shadow panels, and turns mouse positions on a shadow's pad
 * into its two offsets. PadOffset maps a pixel to an offset and PixelOf maps the status value back
 * to a pixel for painting, so the dot shows what the status holds, not where the mouse is. Changes
 * go out through ApplyEntry or ApplyEntries, and Refresh passes an entry number down to the
 * panels, each of which reacts only to its own entries.
 */
#include "shell/edge_shadows_tab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <tuple>

#include "core/char_cell.h"
#include "page/undo_buffer.h"
#include "shell/edge_panel.h"
#include "shell/tab_controls.h"

namespace quillion {
namespace {

// The shapes a shadow repeats, by shape number; other numbers draw nothing.
constexpr const char* kShapeNames[] = {"None", "Face", "Edge 1", "Edge 2"};
// The distance from one shadow's entries to the next's; ShadowEntriesOf relies on it being the
// same for the third shadow.
constexpr int32_t kShadowFields = ATTR_SHADOW2_SHAPE - ATTR_SHADOW1_SHAPE;
constexpr int kDotRadius = 3;

}  // namespace

ShadowEntries ShadowEntriesOf(int32_t n) {
  // Shadows count from 1, so n = 1 adds nothing and n = 2 gives ATTR_SHADOW2_SHAPE. The x and y
  // entries must directly follow the shape.
  const int32_t shape = ATTR_SHADOW1_SHAPE + kShadowFields * (n - 1);
  return {shape, shape + 1, shape + 2};
}

int32_t PadOffset(int32_t p, int32_t side, int32_t minimum, int32_t maximum) {
  // At least 1, so a pad of one pixel does not divide by zero.
  const int32_t last = std::max(side - 1, 1);
  const int32_t range = maximum - minimum;
  const int32_t clamped = std::clamp(p, 0, last);
  // Rounded to the nearest offset, so that the middle pixel is exactly 0.
  return minimum + (clamped * range + last / 2) / last;
}

OffsetPad::OffsetPad(TabContext& context, const ShadowEntries& entries, QWidget* parent)
    : QWidget(parent), context_(context), entries_(entries) {
  setFixedSize(kSide, kSide);
  setCursor(Qt::CrossCursor);
}

// The reverse of PadOffset. With -100..100 on 81 pixels, a value of 3 gives 103 * 80 / 200 = 41,
// and PadOffset turns pixel 41 back into (41 * 200 + 40) / 80 - 100 = 3. A range of zero is taken
// as 1 to keep the division valid, and a value outside the limits shows at the nearer edge.
int OffsetPad::PixelOf(int32_t entry) const {
  const StatusEntry& e = context_.status[entry];
  const int32_t range = std::max<int32_t>(e.maximum - e.minimum, 1);
  const int32_t v = std::clamp<int32_t>(e.value, e.minimum, e.maximum);
  return static_cast<int>((v - e.minimum) * (kSide - 1) / range);
}

void OffsetPad::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  painter.setPen(palette().mid().color());
  // A one-pixel pen draws the right and bottom sides just outside the given rectangle, so it is
  // made one smaller to stay in the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // kSide is odd, so pixel 40 is the true middle and the cross meets where the offset is 0.
  const int middle = kSide / 2;
  painter.drawLine(middle, 0, middle, kSide - 1);
  painter.drawLine(0, middle, kSide - 1, middle);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().text());
  painter.drawEllipse(QPoint(PixelOf(entries_.x), PixelOf(entries_.y)), kDotRadius, kDotRadius);
}

void OffsetPad::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  SetFrom(event->position().toPoint(), true);
}

void OffsetPad::mouseMoveEvent(QMouseEvent* event) {
  // Needs the flag as well as the button: only a press that began on this pad may set offsets.
  if (dragging_ && (event->buttons() & Qt::LeftButton)) SetFrom(event->position().toPoint(), false);
}

void OffsetPad::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  // The drag's changes undo together, and the next change is a step of its own.
  EndUndoCoalescing();
  context_.returnFocus();
}

// Both offsets are worked out before either is applied. A pad pixel covers about 2.5 offsets at
// -100..100, so drag events that stay on one pixel normally send nothing.
void OffsetPad::SetFrom(QPoint at, bool pressed) {
  const StatusEntry& x = context_.status[entries_.x];
  const StatusEntry& y = context_.status[entries_.y];
  const int32_t vx = PadOffset(at.x(), kSide, x.minimum, x.maximum);
  const int32_t vy = PadOffset(at.y(), kSide, y.minimum, y.maximum);
  // A press applies both, even unchanged, to the text in scope; a drag
  // applies them again whenever either moved, as one change each time so
  // that the whole drag undoes in one step.
  if (pressed || vx != x.value || vy != y.value) ApplyEntries(context_, {{entries_.x, vx}, {entries_.y, vy}});
  update();
}

ShadowPanel::ShadowPanel(TabContext& context, int32_t n, QWidget* parent)
    : QGroupBox(QString("Shadow %1").arg(n), parent), context_(context), entries_(ShadowEntriesOf(n)) {
  const QString name = QString("Shadow%1").arg(n);
  // Narrow, so that three stand beside the second edge: the shape, the
  // pad, then the two offsets under it.
  auto* layout = new QGridLayout(this);
  shape_ = new QComboBox(this);
  shape_->setObjectName(name + "Shape");
  shape_->setAccessibleName("Shape");
  for (const char* shape : kShapeNames) shape_->addItem(shape);
  // activated comes only from the operator's choice, not from setCurrentIndex, so Refresh does not
  // apply the shape again. The list index is the shape number, which ties the order of kShapeNames
  // to the entry's values.
  connect(shape_, &QComboBox::activated, this, [this](int index) {
    ApplyEntry(context_, entries_.shape, index);
    context_.returnFocus();
  });
  layout->addWidget(shape_, 0, 0, 1, 3);
  pad_ = new OffsetPad(context_, entries_, this);
  pad_->setObjectName(name + "Pad");
  pad_->setAccessibleName("Offset");
  layout->addWidget(pad_, 1, 0, 1, 3, Qt::AlignCenter);
  int row = 2;
  // The tuple carries the address of the member, so that one loop body can fill both x_ and y_; X
  // goes in row 2 and Y in row 3.
  for (auto [entry, axis, edit] : {std::tuple{entries_.x, "X", &x_}, std::tuple{entries_.y, "Y", &y_}}) {
    *edit = new EntryEdit(context_, entry, this);
    (*edit)->setObjectName(name + axis + "Edit");
    (*edit)->setAccessibleName(axis);
    auto* label = new QLabel(axis, this);
    label->setBuddy(*edit);
    layout->addWidget(label, row, 0);
    layout->addWidget(*edit, row, 1);
    layout->addLayout(EntryRepeatButtons(context_, entry, name + axis, axis, this), row, 2);
    ++row;
  }
  // The pad needs no first reading, since it takes its values from the status at each paint.
  Refresh(entries_.shape);
}

void ShadowPanel::Refresh(int32_t entry) {
  if (entry == entries_.shape) {
    const int32_t shape = context_.status[entry].value;
    // A shape the list does not have clears the choice instead of showing a wrong name.
    shape_->setCurrentIndex(shape >= 0 && shape < shape_->count() ? shape : -1);
  }
  if (entry == entries_.x) x_->Refresh();
  if (entry == entries_.y) y_->Refresh();
  // The one dot stands for both offsets, so a change of either repaints it.
  if (entry == entries_.x || entry == entries_.y) pad_->update();
}

EdgeShadowsTab::EdgeShadowsTab(TabContext& context, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  edge_ = new EdgePanel(context, {ATTR_EDGE2_TYPE, ATTR_EDGE2_DIRECTION, ATTR_EDGE2_DEPTH, ATTR_EDGE2_BLUR}, "Edge 2",
                        this);
  layout->addWidget(edge_, 2);
  // The array counts from 0 and the shadows from 1. The second edge has twice the stretch of each
  // shadow.
  for (size_t i = 0; i < shadows_.size(); ++i) {
    shadows_[i] = new ShadowPanel(context, static_cast<int32_t>(i + 1), this);
    layout->addWidget(shadows_[i], 1);
  }
}

void EdgeShadowsTab::Refresh(int32_t entry) {
  edge_->Refresh(entry);
  for (ShadowPanel* shadow : shadows_) shadow->Refresh(entry);
}

}  // namespace quillion
