/*
 * Shows the page picture with the cursor overlay over it and turns keys and mouse actions into
 * engine commands. Refresh takes the picture's changes and lays out a new overlay; paintEvent
 * draws only what Refresh, ShowWholePicture or a resize prepared. Two coordinate systems meet
 * here: the overlay and its handles are in view pixels, while clicks, selection drags and moves
 * use page pixels from ToPage. A left press decides by the handle under it what the following
 * moves do, and the release ends the undo step. onCommand runs after commands are sent.
 */
#include "shell/editing_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

#include "engine/entry.h"
#include "page/cursor.h"
#include "page/undo_buffer.h"

namespace quillion {
namespace {

// A resize with either side below this is ignored and the last display size stays.
constexpr int32_t kSmallestDisplay = 11;
// Contains the kScaleWidths bit and one more, 0x100.
constexpr int32_t kScaleBoth = 0x180;  // heights and widths
constexpr int32_t kScaleWidths = 0x80;

HostKey ToHostKey(int key) {
  switch (key) {
    case Qt::Key_Backspace: return HostKey::Backspace;
    case Qt::Key_Tab: return HostKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return HostKey::Enter;
    case Qt::Key_Shift: return HostKey::Shift;
    case Qt::Key_Escape: return HostKey::Escape;
    case Qt::Key_PageUp: return HostKey::PageUp;
    case Qt::Key_PageDown: return HostKey::PageDown;
    case Qt::Key_End: return HostKey::End;
    case Qt::Key_Home: return HostKey::Home;
    case Qt::Key_Left: return HostKey::Left;
    case Qt::Key_Up: return HostKey::Up;
    case Qt::Key_Right: return HostKey::Right;
    case Qt::Key_Down: return HostKey::Down;
    // Other sends keyPressEvent on to treat the key as typed text.
    default: return HostKey::Other;
  }
}

// The cursor shapes of the handles: the sizing arrows along their edge.
Qt::CursorShape HandleCursor(int32_t handle) {
  switch (handle) {
    case 1:
    case 5: return Qt::SizeVerCursor;
    case 3:
    case 7: return Qt::SizeHorCursor;
    case 2: return Qt::SizeBDiagCursor;
    case 6: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

void DrawDisplayPicture(QPainter& painter, const QRect& target, const DisplayPicture& picture) {
  const uint32_t* top = picture.Pixels();
  if (top == nullptr) return;
  const int32_t width = picture.Width(), height = picture.Height(), step = picture.RowPixels();
  // Pixels() points at the top row, but QImage needs the lowest address and a positive row length.
  // With a step of -640 and 3 rows, the lowest row starts 1280 pixels before the top one.
  const uint32_t* lowest = step < 0 ? top + int64_t{step} * (height - 1) : top;
  // The image borrows the picture's memory without copying it, so it must not outlive this call.
  // The row length is in bytes, four to a pixel.
  const QImage image(reinterpret_cast<const uchar*>(lowest), width, height, std::abs(step) * 4, QImage::Format_RGB32);
  painter.save();
  if (step < 0) {
    // Memory runs from the bottom row up: draw the image mirrored top to bottom.
    painter.translate(0, target.top() + target.bottom() + 1);
    // Together with the shift, y becomes top + bottom + 1 - y, which maps the target onto itself
    // upside down. The 1 is needed because QRect's bottom is its last row: for rows 0..479 the sum
    // must be 480.
    painter.scale(1, -1);
  }
  painter.drawImage(target, image);
  painter.restore();
}

EditingView::EditingView(CommandSink& commands, DisplayPicture& picture, QWidget* parent)
    : QWidget(parent), commands_(commands), picture_(picture), keys_(commands), characters_(commands) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the widget first, so paintEvent has to cover every pixel; that is why it
  // begins with a black fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only with a button held, and the cursor would not change over
  // the handles.
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
  displaySize_ = QSize(picture_.Width(), picture_.Height());
}

void EditingView::Refresh() {
  // Stays empty when no overlay is drawn, which removes the old lines and handles.
  OverlayDrawing next;
  if (CursorOverlayDrawn()) {
    next = LayOutOverlay(ReadCursorOverlay(), picture_.Width(), picture_.Height(), displaySize_.width(),
                         displaySize_.height());
  }
  int32_t firstLine = 0, lastLine = -1;
  const bool pictureChanged = picture_.TakeChanged(firstLine, lastLine);
  // TakeChanged hands over the changed lines once, so the scaled copy must take them now or it
  // would keep old rows.
  if (pictureChanged && Scaled()) scaled_.Update(picture_, firstLine, lastLine);
  const bool changed = pictureChanged || next.lines != overlay_.lines || next.hidden != overlay_.hidden;
  // Replaced even when nothing is repainted, so that hit tests use the newest handles.
  overlay_ = std::move(next);
  if (changed) update();
}

void EditingView::ShowWholePicture() {
  if (Scaled()) scaled_.Update(picture_, 0, picture_.Height() - 1);
  update();
}

void EditingView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (Scaled()) {
    if (const uint32_t* pixels = scaled_.Pixels()) {
      const QImage image(reinterpret_cast<const uchar*>(pixels), scaled_.Width(), scaled_.Height(), scaled_.Width() * 4,
                         QImage::Format_RGB32);
      painter.drawImage(QPoint(0, 0), image);
    }
  } else {
    DrawDisplayPicture(painter, QRect(QPoint(0, 0), displaySize_), picture_);
  }
  if (overlay_.hidden) return;
  // A pen of width 0 is always one pixel wide. The lines were laid out for the display size and
  // need no scaling here.
  painter.setPen(QPen(Qt::white, 0));
  for (const OverlayLine& line : overlay_.lines) {
    painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
  }
}

void EditingView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize size = event->size();
  if (size.width() < kSmallestDisplay || size.height() < kSmallestDisplay) return;
  // Each side is limited by itself and the picture is never enlarged: a 640 x 480 picture in a
  // 1000 x 400 view is shown at 640 x 400, so its proportions can change.
  displaySize_ = QSize(std::min(size.width(), picture_.Width()), std::min(size.height(), picture_.Height()));
  RescalePicture();
  commands_.Command(SYS_IDLE, 0, nullptr);
  if (onCommand) onCommand();
}

void EditingView::keyPressEvent(QKeyEvent* event) {
  const HostKey key = ToHostKey(event->key());
  if (key != HostKey::Other) {
    const KeyResult result = keys_.KeyDown(key, (event->modifiers() & Qt::AltModifier) != 0);
    if (result == KeyResult::Sent && onCommand) onCommand();
    // A named key ends here whether or not it sent a command, and is not passed to the parent
    // widget.
    return;
  }
  // Typed text: a character above 255 is not sent.
  const QString text = event->text();
  // Control and Alt combinations, and keys without text, go to the base class so that the widgets
  // above can use them.
  if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QWidget::keyPressEvent(event);
    return;
  }
  bool sent = false;
  // The |= calls FeedCharacter for every character, even after one was sent; onCommand then runs
  // once for the whole text.
  for (const QChar c : text) sent |= characters_.FeedCharacter(c.unicode());
  if (sent && onCommand) onCommand();
}

void EditingView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift) {
    keys_.KeyUp(HostKey::Shift);
    if (onCommand) onCommand();
  }
  QWidget::keyReleaseEvent(event);
}

void EditingView::RescalePicture() {
  if (!Scaled()) return;
  // When this answers true, the scaled copy is filled again from the whole picture, not only from
  // changed lines.
  if (scaled_.SetSizes(picture_.Width(), picture_.Height(), displaySize_.width(), displaySize_.height())) {
    scaled_.Update(picture_, 0, picture_.Height() - 1);
  }
}

void EditingView::PickOnce(std::function<void(QPoint page)> picked) {
  pick_ = std::move(picked);
  setCursor(Qt::CrossCursor);
}

bool EditingView::PagePointAt(QPoint global, QPoint& page) const {
  const QPoint view = mapFromGlobal(global);
  // Off the picture, page is left as it was.
  if (!QRect(QPoint(0, 0), displaySize_).contains(view)) return false;
  page = ToPage(view);
  return true;
}

// Scales in 64 bits and drops the fraction: with a 640-wide picture shown at 320, view x 101 gives
// page x 202. The result is not limited to the page, so a drag that leaves the view can give
// negative or too large points.
QPoint EditingView::ToPage(QPoint view) const {
  const int64_t w = std::max(displaySize_.width(), 1);
  const int64_t h = std::max(displaySize_.height(), 1);
  return QPoint(static_cast<int>(view.x() * int64_t{picture_.Width()} / w),
                static_cast<int>(view.y() * int64_t{picture_.Height()} / h));
}

int32_t EditingView::Send(FunctionCode code, int32_t value, int32_t x, int32_t y) {
  // Lives only for the length of the call.
  int32_t point[2] = {x, y};
  const int32_t answer = commands_.Command(code, value, point);
  if (onCommand) onCommand();
  return answer;
}

void EditingView::mousePressEvent(QMouseEvent* event) {
  const QPoint view = event->position().toPoint();
  setFocus(Qt::MouseFocusReason);
  hasFocus_ = true;
  // The right button sends nothing by itself; it only marks the point from which mouseMoveEvent
  // measures the move.
  if (event->button() == Qt::RightButton) {
    rightDown_ = true;
    lastPage_ = ToPage(view);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (pick_) {
    // Cleared before the call, so that the callback may itself ask for another pick. leftDown_
    // stays false, so moving on with the button held does nothing.
    const auto picked = std::move(pick_);
    pick_ = nullptr;
    unsetCursor();
    picked(ToPage(view));
    return;
  }
  leftDown_ = true;
  lastPage_ = ToPage(view);
  if (event->modifiers() & Qt::ControlModifier) {
    Send(KEY_LAYER_AT, 0, lastPage_.x(), lastPage_.y());
    return;
  }
  // The overlay may be laid out again during the drag, so the handle positions at the press are
  // kept as fixed references.
  pressHandles_ = overlay_.handles;
  handle_ = HandleAt(overlay_, view.x(), view.y());
  if (handle_ < 0) {
    Send(SYS_CLICK, 0, lastPage_.x(), lastPage_.y());
    selectionDrag_ = true;
  } else if (handle_ >= 1 && handle_ <= 3) {
    // Handle 1 scales by height, so x is pinned to handle 2's position at the press and sideways
    // motion has no effect. Scaling takes view pixels, unlike the click above.
    const int32_t x = handle_ == 1 ? pressHandles_[2].x : view.x();
    Send(ATTR_SCALE_BEGIN, 0, x, view.y());
  }
}

void EditingView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint view = event->position().toPoint();
  const QPoint page = ToPage(view);
  const Qt::MouseButtons buttons = event->buttons();
  if (!(buttons & (Qt::LeftButton | Qt::RightButton))) {
    const int32_t over = HandleAt(overlay_, view.x(), view.y());
    // With no button held, handle_ is the handle under the mouse; the cursor is set only when that
    // changes.
    if (over != handle_) {
      handle_ = over;
      ShowHandleCursor(over);
    }
    return;
  }
  if (rightDown_ && (buttons & Qt::RightButton)) {
    // Moves are sent as steps since the last event: from page (100, 50) to (103, 48) sends (3,
    // -2). lastPage_ must follow each time or the same distance would be sent again.
    const QPoint d = page - lastPage_;
    if (!d.isNull()) MoveSelection(d.x(), d.y());
    lastPage_ = page;
    return;
  }
  if (!leftDown_) return;
  const QPoint d = page - lastPage_;
  switch (handle_) {
    case 1: Send(ATTR_SCALE_TO, kScaleBoth, pressHandles_[2].x, view.y()); break;
    case 2: Send(ATTR_SCALE_TO, kScaleBoth, view.x(), view.y()); break;
    case 3: Send(ATTR_SCALE_TO, kScaleWidths, view.x(), view.y()); break;
    // Handles 5 and 7 move along one axis only, 6 along both; a step without motion on its axis
    // sends nothing.
    case 5:
      if (d.y() != 0) MoveSelection(0, d.y());
      break;
    case 6:
      if (!d.isNull()) MoveSelection(d.x(), d.y());
      break;
    case 7:
      if (d.x() != 0) MoveSelection(d.x(), 0);
      break;
    default:
      // Set only by a press away from all handles, so a press on handle 0 or 4 drags nothing.
      if (selectionDrag_) {
        Send(SYS_DRAG, (event->modifiers() & Qt::ShiftModifier) ? -1 : 1, page.x(), page.y());
      }
      break;
  }
  lastPage_ = page;
}

void EditingView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    rightDown_ = false;
    // Closes the run of small moves as one undo step, so the next drag starts its own.
    EndUndoCoalescing();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (dragCursor_) ShowHandleCursor(-1);
  PutSelectionInReadingOrder();
  leftDown_ = false;
  selectionDrag_ = false;
  dragCursor_ = false;
  EndUndoCoalescing();
  if (onCommand) onCommand();
}

void EditingView::focusOutEvent(QFocusEvent* event) {
  hasFocus_ = false;
  QWidget::focusOutEvent(event);
}

void EditingView::ShowHandleCursor(int32_t handle) {
  dragCursor_ = handle >= 0;
  setCursor(HandleCursor(handle));
}

// The text of the scope moves by (dx, dy) picture pixels. The selection and
// the words move as selected; the row scopes move their whole rows, "to End
// of Page" from the cursor on, and "Entire Page" every row.
void EditingView::MoveSelection(int32_t dx, int32_t dy) {
  // Must come before the state is read, so that the record holds cursor and anchor in their new
  // order.
  PutSelectionInReadingOrder();
  const EngineState& s = ReadEngineState();
  // Down comes before across. In scope 3 with dx 3, dy -2, cursor (2, 5) and anchor (2, 9), the
  // record sent is -2, 3, 2, -1, 2, -1, 0: the columns give way to -1 and the rows stay.
  int32_t record[7] = {dy, dx, s.cursorRow, s.cursorCol, s.anchorRow, s.anchorCol, 0};
  switch (scope_) {
    case 3:
    case 4:
      record[3] = -1;
      record[5] = -1;
      break;
    case 5:
      record[4] = -1;
      record[5] = -1;
      break;
    case 6: record[6] = 1; break;
    default: break;
  }
  commands_.Command(POS_FINE_SHIFT, 0, record);
  if (onCommand) onCommand();
}

}  // namespace quillion
