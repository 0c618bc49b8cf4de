// View Title Full Size: the page picture at its own size in a window of its
// own, for a look at the title pixel for pixel while the editing view shows
// it reduced.
//
// The window holds a second editing view, never scaled: its client area is
// the picture's W x H. It is placed at the editing view's place on the
// screen, moved left and up as far as it must to lie wholly on the screen
// the editing view is on, and never beyond that screen's top-left corner,
// so that a picture larger than the screen shows from its top-left. Keys
// and the mouse edit the page there as in the editing view, so the operator
// can go on working while looking at full size; Esc hides the window
// instead of reaching the page.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

#include "host/display_picture.h"
#include "host/input_bridges.h"

namespace quillion {

class EditingView;

// The top-left corner for a window of frame size asked for at wanted, moved
// left and up to lie within screen, never beyond its left or top edge.
[[nodiscard]] QPoint PlaceOnScreen(QPoint wanted, QSize frame, const QRect& screen);

class FullSizeWindow final : public QWidget {
  Q_OBJECT

 public:
  FullSizeWindow(CommandSink& commands, DisplayPicture& picture, QWidget* owner);

  EditingView* View() const { return view_; }
  // Shows the window at the picture's size, placed for a wanted corner on
  // the screen of `available` geometry, and gives it the keyboard.
  void ShowAt(QPoint wanted, const QRect& available);
  // Called when the operator hides the window from inside it (Esc, or the
  // window's close button).
  std::function<void()> onHidden;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Place(QPoint wanted, const QRect& available);

  DisplayPicture& picture_;
  EditingView* view_ = nullptr;
};

}  // namespace quillion
