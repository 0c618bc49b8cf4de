/*
 * Decides which screens carry the on-air output, where the picture stands on them, and paints it
 * there. ChooseOutputScreens and PictureRect are plain calculations without state. A
 * FullScreenWindow keeps only a reference to the engine's picture, so the picture must outlive the
 * window. ShowLines turns changed picture lines into an update region, and paintEvent then draws
 * from the picture; both use Target, so they agree on the position.
 */
#include "shell/output_window.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "host/host.h"
#include "shell/editing_view.h"

namespace quillion {
namespace {

// The test for negatives matters: a preference of 0 arrives here as index -1 and so falls through
// to the automatic choice.
bool Exists(const std::vector<QRect>& screens, int index) {
  return index >= 0 && index < static_cast<int>(screens.size());
}

// The first screen that none of the taken ones is; -1 when there is none.
int FreeScreen(const std::vector<QRect>& screens, std::initializer_list<int> taken) {
  for (int i = 0; i < static_cast<int>(screens.size()); ++i) {
    if (std::find(taken.begin(), taken.end(), i) == taken.end()) return i;
  }
  return -1;
}

}  // namespace

// With three screens, the main window on 0 and both preferences 0, fill becomes 1 and key 2. With
// two screens fill is 1 and key stays -1. An empty list still gives fill 0.
OutputScreens ChooseOutputScreens(const std::vector<QRect>& screens, int mainScreen, int fillPreference,
                                  int keyPreference) {
  OutputScreens chosen;
  if (!Exists(screens, mainScreen)) mainScreen = 0;
  if (Exists(screens, fillPreference - 1)) {
    chosen.fill = fillPreference - 1;
  } else {
    const int second = FreeScreen(screens, {mainScreen});
    chosen.fill = second >= 0 ? second : mainScreen;
  }
  // A numbered key screen that is missing or already carries the fill leaves key at -1; no other
  // screen is tried. A named screen may be the main window's, which the automatic choice avoids.
  if (keyPreference > 0) {
    if (Exists(screens, keyPreference - 1) && keyPreference - 1 != chosen.fill) chosen.key = keyPreference - 1;
  } else if (keyPreference == 0) {
    chosen.key = FreeScreen(screens, {mainScreen, chosen.fill});
  }
  return chosen;
}

// A 720x480 picture on a 1920x1080 screen stands at (600, 300) unscaled; scaled it becomes
// 1620x1080 at (150, 0). A picture larger than the screen gets a negative corner, which crops both
// sides. An empty picture gives an empty rectangle, which paintEvent tests for.
QRect PictureRect(const QSize& screen, const QSize& picture, bool scaleToFit) {
  if (picture.isEmpty()) return {};
  const QSize size = scaleToFit ? picture.scaled(screen, Qt::KeepAspectRatio) : picture;
  return QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size);
}

FullScreenWindow::FullScreenWindow(DisplayPicture& picture, OutputKind kind, bool scaleToFit, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), picture_(picture), kind_(kind), scaleToFit_(scaleToFit) {
  setObjectName(kind == OutputKind::Fill ? "FullScreenWindow" : "KeyOutputWindow");
  setWindowTitle(kind == OutputKind::Fill ? "Quillion On Air" : "Quillion On Air Key");
  setAccessibleName(windowTitle());
  // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
  // exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::BlankCursor);
  setFocusPolicy(kind == OutputKind::Fill ? Qt::StrongFocus : Qt::NoFocus);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
}

void FullScreenWindow::ShowOn(const QRect& screen) {
  setGeometry(screen);
  showFullScreen();
  // Only the fill window asks for activation and focus, since it is the one meant to receive the
  // sequence keys.
  if (kind_ == OutputKind::Fill) {
    activateWindow();
    setFocus();
  }
}

void FullScreenWindow::ShowLines(int32_t firstLine, int32_t lastLine) {
  const QRect target = Target();
  // At least 1, so that a picture without lines does not cause a division by zero below.
  const int32_t height = std::max(picture_.Height(), 1);
  // The window rows the picture's lines cover, rounded outwards.
  const int top = target.top() + static_cast<int>(int64_t{firstLine} * target.height() / height);
  const int bottom = target.top() + static_cast<int>((int64_t{lastLine + 1} * target.height() + height - 1) / height);
  update(QRect(target.left(), top, target.width(), bottom - top));
}

void FullScreenWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Black goes down first: it forms the border around the picture and is all that shows when there
  // are no pixels.
  painter.fillRect(event->rect(), Qt::black);
  const QRect target = Target();
  if (picture_.Pixels() == nullptr || target.isEmpty()) return;
  // Smoothing is used only when scaling; at its own size the picture is drawn pixel for pixel.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, scaleToFit_);
  if (kind_ == OutputKind::Fill) {
    DrawDisplayPicture(painter, target, picture_);
  } else {
    DrawKey(painter, target);
  }
}

// The key of every pixel (its alpha) as a grey level, top row first.
void FullScreenWindow::DrawKey(QPainter& painter, const QRect& target) const {
  const int32_t width = picture_.Width(), height = picture_.Height();
  QImage key(width, height, QImage::Format_Grayscale8);
  for (int32_t y = 0; y < height; ++y) {
    // The row address is fetched for each line because QImage pads its rows to four bytes, so they
    // need not lie width bytes apart.
    uchar* line = key.scanLine(y);
    for (int32_t x = 0; x < width; ++x) line[x] = static_cast<uchar>(PictureAt(picture_, x, y) >> 24);
  }
  painter.drawImage(target, key);
}

// The keys handled here are consumed even when no callback is set; all others go on to QWidget.
void FullScreenWindow::keyPressEvent(QKeyEvent* event) {
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Escape:
      if (onStop) onStop();
      return;
    case Qt::Key_Space:
      if (onKey) onKey(kAirKeySpace, shift);
      return;
    case Qt::Key_Up:
      if (onKey) onKey(kAirKeyUp, shift);
      return;
    case Qt::Key_Down:
      if (onKey) onKey(kAirKeyDown, shift);
      return;
    default: QWidget::keyPressEvent(event);
  }
}

}  // namespace quillion
