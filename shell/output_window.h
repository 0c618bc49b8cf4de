// The on-air output: a borderless, black, full-screen window per output
// screen, painted from the engine's on-air picture. The fill window shows
// the picture's colour; the key window, for keyers that take fill and key
// on two outputs, shows its key as a grey level. Both paint from the
// engine's picture on every expose, so a window that was covered and shown
// again never loses what is on air; between exposes only the lines that
// changed are repainted.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "host/display_picture.h"

namespace quillion {

// The screens the output windows go to, as indices into the screen list;
// -1 for no key window.
struct OutputScreens {
  int fill = 0;
  int key = -1;
};

// The output screen preference: 0 picks a second screen when there is one,
// else the main window's; N picks screen N (counted from 1) when it exists.
// The key screen preference: 0 shows the key window only when a third
// screen exists (one that neither the fill nor the main window uses), -1
// never, N on screen N. The key never shares the fill's screen.
[[nodiscard]] OutputScreens ChooseOutputScreens(const std::vector<QRect>& screens, int mainScreen, int fillPreference,
                                                int keyPreference);

// Where a picture of the given size stands on a screen: centred at its own
// size (cropped evenly when larger than the screen), or, scaled to fit, as
// large as the screen allows with its shape kept.
[[nodiscard]] QRect PictureRect(const QSize& screen, const QSize& picture, bool scaleToFit);

enum class OutputKind { Fill, Key };

class FullScreenWindow final : public QWidget {
  Q_OBJECT

 public:
  FullScreenWindow(DisplayPicture& picture, OutputKind kind, bool scaleToFit, QWidget* parent);
  // Covers the screen (given in desktop coordinates) and shows itself.
  void ShowOn(const QRect& screen);
  // Repaints lines firstLine..lastLine of the picture.
  void ShowLines(int32_t firstLine, int32_t lastLine);
  QRect Target() const { return PictureRect(size(), PictureSize(), scaleToFit_); }

  // Esc stops the sequence; the other keys of the sequence go to onKey in
  // the on-air key poll's codes, with the Shift state.
  std::function<void()> onStop;
  std::function<void(uint16_t, bool)> onKey;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSize PictureSize() const { return QSize(picture_.Width(), picture_.Height()); }
  void DrawKey(QPainter& painter, const QRect& target) const;

  DisplayPicture& picture_;
  OutputKind kind_;
  bool scaleToFit_;
};

}  // namespace quillion
