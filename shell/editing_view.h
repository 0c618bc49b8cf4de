// The page editing view: the display picture scaled to the window, the
// cursor overlay drawn over it, keys and typed characters passed to the
// engine's bridges, and the mouse placing the cursor, dragging selections
// and scaling or moving the selected text by the overlay's handles.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <array>
#include <functional>

#include "host/display_picture.h"
#include "host/input_bridges.h"
#include "host/overlay_geometry.h"
#include "host/scaled_picture.h"

namespace quillion {

// Draws the picture into the target rectangle, scaled to it; the picture's
// rows may lie in memory bottom-up (a negative row step).
void DrawDisplayPicture(QPainter& painter, const QRect& target, const DisplayPicture& picture);

class EditingView final : public QWidget {
  Q_OBJECT

 public:
  EditingView(CommandSink& commands, DisplayPicture& picture, QWidget* parent = nullptr);

  // The size the picture is shown at (its own size or smaller).
  QSize DisplaySize() const { return displaySize_; }
  // Reads the engine's overlay again and repaints when the picture changed.
  void Refresh();
  // Takes the whole picture again and repaints: another view showed it and
  // took its changes meanwhile.
  void ShowWholePicture();
  const OverlayDrawing& Overlay() const { return overlay_; }
  // The scope list's choice: what the move bridge moves.
  void SetScope(int32_t scope) { scope_ = scope; }
  // The next left click picks a colour instead of placing the cursor: the
  // page point goes to picked, and the click sends nothing.
  void PickOnce(std::function<void(QPoint page)> picked);
  // The page point under a point of the screen; false when the point lies
  // off the page picture.
  [[nodiscard]] bool PagePointAt(QPoint global, QPoint& page) const;
  // Called after every command the view sent, so idle processing runs.
  std::function<void()> onCommand;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Tab is a key of the page, not a move to the next control.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  QPoint ToPage(QPoint view) const;
  int32_t Send(FunctionCode code, int32_t value, int32_t x, int32_t y);
  void MoveSelection(int32_t dx, int32_t dy);
  void ShowHandleCursor(int32_t handle);
  void EndOperation();
  bool Scaled() const { return displaySize_ != QSize(picture_.Width(), picture_.Height()); }
  void RescalePicture();

  CommandSink& commands_;
  DisplayPicture& picture_;
  KeyboardBridge keys_;
  CharacterBridge characters_;
  QSize displaySize_;
  ScaledPicture scaled_;  // the picture at displaySize_ when that is smaller
  OverlayDrawing overlay_;
  int32_t scope_ = 0;
  std::function<void(QPoint)> pick_;

  bool hasFocus_ = false;
  bool leftDown_ = false;
  bool rightDown_ = false;
  bool selectionDrag_ = false;
  bool dragCursor_ = false;
  QPoint lastPage_;
  int32_t handle_ = -1;
  std::array<OverlayPoint, kHandleCount> pressHandles_{};
};

}  // namespace quillion
