// The on-air picture: what the screen shows on air.
//
// While the next page is composed into the display picture, this picture
// still holds the page on air; a transition's steps copy rectangles of the
// display picture into it until it shows the new page whole. It has the
// raster's size and the display picture's layout (bottom-up rows of blue,
// green, red and key) and starts black with key 0: nothing on air. The
// on-air window paints it; the command-line tool writes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/transition_effect.h"

namespace quillion {

// The lines of a picture changed since the hosts last asked: first..last,
// none while first > last.
struct ChangedLines {
  int32_t first = 0, last = -1;
  void Add(int32_t from, int32_t to) {
    if (first > last) {
      first = from;
      last = to;
    } else {
      first = from < first ? from : first;
      last = to > last ? to : last;
    }
  }
  bool Take(int32_t& firstLine, int32_t& lastLine) {
    firstLine = first;
    lastLine = last;
    *this = ChangedLines{};
    return firstLine <= lastLine;
  }
};

class OnAirPicture final : public DrawingSurface {
 public:
  // Takes rows (width x height pixels, owned by the caller) and clears them.
  void Attach(uint32_t* rows, int32_t width, int32_t height);
  void Detach();

  // Copies the rectangle of from (which has this picture's size), cut off
  // at the picture's edges, and records its lines as changed.
  void Copy(const PictureBuffer& from, int32_t firstLine, int32_t lines, int32_t firstPixel, int32_t pixels) override;

  uint32_t* rows() { return rows_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // The top row (null while there is no picture); rows further down lie at
  // lower addresses.
  const uint32_t* TopRow() const;
  // True once after the picture changed, with the lines (from the top) that did.
  bool TakeChanged(int32_t& firstLine, int32_t& lastLine);

 private:
  uint32_t* rows_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  ChangedLines changed_;
};

}  // namespace quillion
