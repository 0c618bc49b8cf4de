/*
 * Lets the operator edit the page's tab stops on a scaled ruler, sending each change to the engine
 * while the dialog is open. Mouse and keys end in the ruler's Move or DeleteSelected, which update
 * the stops and call onChange; the dialog answers by putting the whole set to the engine. The
 * ruler keeps page positions and ruler pixels side by side, and a selected slot is one that holds
 * a tab. The dialog must fetch the stops before it builds the ruler, and it keeps that first set
 * so that done can restore it on Cancel.
 */
#include "shell/tabs_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "engine/entry.h"
#include "platform/assert.h"

namespace quillion {
namespace {

// A press this close to a tab (in ruler pixels) picks it up.
constexpr int32_t kPickDistance = 5;
// The tab marker's half width: it is drawn from its position less 5.
constexpr int32_t kMarkerHalf = 5;
constexpr int32_t kRulerWidth = 600;
constexpr int32_t kRulerHeight = 36;

// A tab stop marker: a stem standing on a foot that points right, the way
// a left tab is drawn on a typewriter's scale.
void DrawTabMarker(QPainter& painter, int32_t x, int32_t bottom, bool selected) {
  const QColor colour = selected ? QColor(200, 0, 0) : QColor(0, 0, 0);
  // Half of either width rounds to 1, so the stem starts at x - 1 and the foot ends at x + 5
  // whether selected or not. The selected tab's bar spans x - 5 to x + 5, one pixel clear of the
  // stem.
  const int32_t stem = selected ? 3 : 2;
  painter.fillRect(QRect(x - stem / 2, bottom - 14, stem, 14), colour);
  painter.fillRect(QRect(x - stem / 2, bottom - stem, kMarkerHalf + stem / 2 + 1, stem), colour);
  if (selected) painter.fillRect(QRect(x - kMarkerHalf, bottom - 18, 2 * kMarkerHalf + 1, 3), colour);
}

}  // namespace

// A picture width below 1 is raised to 1, as Rescale divides by it.
TabRuler::TabRuler(const TabStops& stops, int32_t pictureWidth, QWidget* parent)
    : QWidget(parent), stops_(stops), pictureWidth_(std::max(pictureWidth, 1)) {
  setObjectName("tabRuler");
  setAccessibleName("Tab Ruler");
  setFocusPolicy(Qt::StrongFocus);
  setMinimumWidth(kRulerWidth);
  setFixedHeight(kRulerHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Rescale();
}

// Widened to 64 bits before multiplying, and rounded down: on a 1200-pixel page and a 600-pixel
// ruler, stop 301 stands at 150. Going back from 150 gives 300, which is why the stops are not
// recomputed here.
void TabRuler::Rescale() {
  for (int32_t slot = 0; slot < kTabStopCount; ++slot) {
    rulerX_[slot] = static_cast<int32_t>(int64_t{stops_[slot]} * RulerWidth() / pictureWidth_);
  }
}

// At least 2, so that ClampX has a valid range (1 to 1 at the narrowest) and Move never divides by
// 0.
int32_t TabRuler::RulerWidth() const { return std::max(width(), 2); }

int32_t TabRuler::ClampX(int32_t x) const { return std::clamp(x, 1, RulerWidth() - 1); }

void TabRuler::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the drawing follows the new width; the page positions stay as they are.
  Rescale();
}

// Slots are in no order of position, so all are searched. The nearest tab within 5 pixels wins,
// and of two equally near the lower slot; -1 tells the press handler to set a new tab.
int32_t TabRuler::SlotNear(int32_t x) const {
  int32_t best = -1;
  for (int32_t slot = 0; slot < kTabStopCount; ++slot) {
    if (stops_[slot] == 0) continue;
    const int32_t distance = std::abs(rulerX_[slot] - x);
    if (distance <= kPickDistance && (best < 0 || distance < std::abs(rulerX_[best] - x))) best = slot;
  }
  return best;
}

void TabRuler::Move(int32_t slot, int32_t x) {
  QUILLION_ASSERT(slot >= 0 && slot < kTabStopCount);
  x = ClampX(x);
  // Rounding up brings the page position back to the same ruler pixel
  // whenever the page is at least as wide as the ruler, and keeps it off 0.
  const int64_t page = (int64_t{x} * pictureWidth_ + RulerWidth() - 1) / RulerWidth();
  // With a page of 1000 and a ruler of 600, pixel 100 gives stop 167, which Rescale puts back at
  // 100; rounding down would give 166 and pixel 99. The lower bound of 1 keeps the tab from
  // turning into a free slot.
  const auto stop = static_cast<int32_t>(std::clamp<int64_t>(page, 1, kTabStopLimit - 1));
  // Both must match. On a page narrower than the ruler, neighbouring pixels can share a stop: with
  // 300 against 600, pixels 99 and 100 both give 50. Keeping the pixel itself lets the cursor keys
  // move on from there.
  if (rulerX_[slot] == x && stops_[slot] == stop) return;
  rulerX_[slot] = x;
  stops_[slot] = stop;
  update();
  if (onChange) onChange(stops_);
}

void TabRuler::DeleteSelected() {
  if (selected_ < 0) return;
  stops_[selected_] = 0;
  rulerX_[selected_] = 0;
  selected_ = -1;
  // Ends a drag still under way; otherwise a tab selected next would follow the mouse while the
  // button is held.
  dragging_ = false;
  update();
  if (onChange) onChange(stops_);
}

// Goes by slot number, not by position, and wraps around. From -1 the search starts at slot 0; the
// last step returns to the selected slot, so a lone tab stays selected. With no tabs nothing
// changes.
void TabRuler::SelectNext() {
  for (int32_t step = 1; step <= kTabStopCount; ++step) {
    const int32_t slot = (selected_ + step + kTabStopCount) % kTabStopCount;
    if (stops_[slot] != 0) {
      selected_ = slot;
      update();
      return;
    }
  }
}

void TabRuler::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int32_t x = event->position().toPoint().x();
  int32_t slot = SlotNear(x);
  if (slot < 0) {
    // A stop of 0 is a free slot, so the first 0 is the place for the new tab.
    const auto* free = std::find(stops_.begin(), stops_.end(), 0);
    if (free == stops_.end()) {
      // Every slot holds a tab: nothing is set and nothing is dragged.
      dragging_ = false;
      QApplication::beep();
      return;
    }
    slot = static_cast<int32_t>(free - stops_.begin());
    // Set before Move, whose onChange call should already find the new tab selected.
    selected_ = slot;
    Move(slot, x);
  }
  // Picking up a tab does not call Move, so a plain click keeps its exact page position; only
  // movement converts it.
  selected_ = slot;
  dragging_ = true;
  update();
}

void TabRuler::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || selected_ < 0) return;
  // The tab goes to the pointer itself, dropping the few pixels it was off at the press; Move
  // holds it inside the ruler when the pointer leaves it.
  Move(selected_, event->position().toPoint().x());
}

void TabRuler::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

bool TabRuler::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Caught here because QWidget::event would use Tab to move the focus. It is taken even when
    // there is no tab to select; Shift+Tab still goes to the base class.
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
      SelectNext();
      return true;
    }
  }
  return QWidget::event(event);
}

void TabRuler::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      if (selected_ >= 0) Move(selected_, rulerX_[selected_] - 1);
      break;
    case Qt::Key_Right:
      if (selected_ >= 0) Move(selected_, rulerX_[selected_] + 1);
      break;
    case Qt::Key_Delete: DeleteSelected(); break;
    // The base class ignores the key, so Return and Esc reach the dialog.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void TabRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(192, 192, 192));
  // A scale mark every tenth of the page, for orientation.
  painter.setPen(QColor(96, 96, 96));
  for (int32_t i = 1; i < 10; ++i) {
    const int32_t x = i * RulerWidth() / 10;
    painter.drawLine(x, 0, x, 5);
  }
  const int32_t bottom = height() - 3;
  for (int32_t slot = 0; slot < kTabStopCount; ++slot) {
    if (stops_[slot] != 0 && slot != selected_) DrawTabMarker(painter, rulerX_[slot], bottom, false);
  }
  // Drawn last, so that it stays visible over a tab at the same place.
  if (selected_ >= 0) DrawTabMarker(painter, rulerX_[selected_], bottom, true);
  if (hasFocus()) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

TabsDialog::TabsDialog(CommandSink& commands, bool tabsShown, int32_t pictureWidth, QWidget* parent)
    : QDialog(parent), commands_(commands), shownAtOpening_(tabsShown) {
  setWindowTitle("SET UP TABS");
  setModal(true);
  // Has to precede the ruler, which copies opened_ when built. onCommand can't be set yet, so the
  // commands sent from this constructor don't call it.
  Send(SET_GET_TABS, kTabStopCount, opened_.data());
  auto* layout = new QGridLayout(this);
  auto* heading = new QLabel("SET UP TABS", this);
  heading->setAlignment(Qt::AlignCenter);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  ruler_ = new TabRuler(opened_, pictureWidth, this);
  display_ = new QCheckBox("Display Tab Positions", this);
  display_->setObjectName("displayTabs");
  display_->setChecked(tabsShown);
  delete_ = new QPushButton("Delete Tab", this);
  delete_->setObjectName("deleteTab");
  // Keeps Return on OK even while this button has the focus.
  delete_->setAutoDefault(false);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  ok->setObjectName("ok");
  cancel->setObjectName("cancel");
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  auto* instructions = new QLabel(
      "To set a NEW TAB, select the tab position.\nTo MOVE A TAB, drag it to the desired position.\n"
      "To DELETE A TAB, select it and press the Delete Tab button",
      this);
  layout->addWidget(heading, 0, 0, 1, 4);
  layout->addWidget(ruler_, 1, 0, 1, 4);
  layout->addWidget(instructions, 2, 0, 1, 4);
  layout->addWidget(display_, 3, 0);
  layout->addWidget(delete_, 3, 1);
  layout->addWidget(ok, 3, 2);
  layout->addWidget(cancel, 3, 3);
  ruler_->onChange = [this](const TabStops& stops) { Put(stops); };
  connect(delete_, &QPushButton::clicked, this, [this] {
    ruler_->DeleteSelected();
    // The click may have taken the focus; giving it back lets Tab and the cursor keys go on
    // working on the ruler.
    ruler_->setFocus(Qt::OtherFocusReason);
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ruler_->setFocus(Qt::OtherFocusReason);
  // The tabs are shown while the dialog is open, whatever the box says; the box is read only in
  // done.
  Send(SET_SHOW_TABS);
}

int32_t TabsDialog::Send(FunctionCode code, int32_t value, void* data) {
  const int32_t answer = commands_.Command(code, value, data);
  if (onCommand) onCommand();
  return answer;
}

void TabsDialog::Put(const TabStops& stops) {
  TabStops copy = stops;  // the engine takes them from a buffer of its caller's
  Send(SET_PUT_TABS, kTabStopCount, copy.data());
}

// OK, Cancel, Esc and closing all arrive here, and finished_ makes the closing commands go out
// once. OK needs no Put, since each change was sent as it was made. Any other result puts back the
// first set and the display state from opening, so tabs hidden before are hidden again.
void TabsDialog::done(int result) {
  if (!finished_) {
    finished_ = true;
    bool show = display_->isChecked();
    if (result != Accepted) {
      Put(opened_);
      show = shownAtOpening_;
    }
    Send(show ? SET_SHOW_TABS : SET_HIDE_TABS);
  }
  QDialog::done(result);
}

}  // namespace quillion
