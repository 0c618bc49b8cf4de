// The picture the editing view shows: the page as composed for display, at
// the raster's size, the key of every pixel as its alpha.
#pragma once

#include <cstdint>

namespace quillion {

class DisplayPicture {
 public:
  virtual ~DisplayPicture() = default;
  // Raster width and height in pixels.
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // The top row of 0xAARRGGBB pixels (alpha is the key); the next row down
  // lies RowPixels() pixels further on. The engine keeps its picture
  // bottom-up, so RowPixels() is negative: the rows below the top one lie
  // at lower addresses. Null while there is no picture.
  virtual const uint32_t* Pixels() const = 0;
  virtual int32_t RowPixels() const = 0;
  // True once after the picture changed, then false until the next change;
  // firstLine..lastLine (from the top) hold every line that changed.
  virtual bool TakeChanged(int32_t& firstLine, int32_t& lastLine) = 0;
};

// The engine's display picture.
DisplayPicture& EngineDisplayPicture();
// The engine's on-air picture: what the screen shows on air.
DisplayPicture& EngineOnAirPicture();

// The pixel at (x, y) of a picture, y counted from the top; no bounds check.
inline uint32_t PictureAt(const DisplayPicture& picture, int32_t x, int32_t y) {
  return picture.Pixels()[static_cast<int64_t>(y) * picture.RowPixels() + x];
}

}  // namespace quillion
