#include "shell/full_size_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>

#include "shell/editing_view.h"

namespace quillion {

QPoint PlaceOnScreen(QPoint wanted, QSize frame, const QRect& screen) {
  // Left and up by what would lie beyond the right and bottom edges; then
  // the left and top edges win over a window larger than the screen.
  const int x = std::max(std::min(wanted.x(), screen.x() + screen.width() - frame.width()), screen.x());
  const int y = std::max(std::min(wanted.y(), screen.y() + screen.height() - frame.height()), screen.y());
  return QPoint(x, y);
}

FullSizeWindow::FullSizeWindow(CommandSink& commands, DisplayPicture& picture, QWidget* owner)
    : QWidget(owner, Qt::Dialog), picture_(picture) {
  setObjectName("FullSizeWindow");
  setWindowTitle("View Title Full Size");
  view_ = new EditingView(commands, picture, this);
  view_->setObjectName("FullSizeView");
  view_->setAccessibleName("View Title Full Size");
  view_->installEventFilter(this);
}

void FullSizeWindow::ShowAt(QPoint wanted, const QRect& available) {
  const QSize size(std::max(picture_.Width(), 1), std::max(picture_.Height(), 1));
  setFixedSize(size);
  view_->setGeometry(QRect(QPoint(0, 0), size));
  Place(wanted, available);
  show();
  // The frame is known once the window is shown.
  Place(wanted, available);
  raise();
  activateWindow();
  view_->setFocus(Qt::OtherFocusReason);
}

void FullSizeWindow::Place(QPoint wanted, const QRect& available) {
  const QSize frame = size() + (frameGeometry().size() - geometry().size());
  move(PlaceOnScreen(wanted, frame, available));
}

bool FullSizeWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    hide();
    if (onHidden) onHidden();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FullSizeWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (onHidden) onHidden();
}

}  // namespace quillion
