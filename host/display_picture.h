// The picture the editing view shows: the page as composed for display, at
// the raster's size. Page composition fills it; until it exists the view
// knows only the raster's size and shows its black background.
#pragma once

#include <cstdint>

namespace quillion {

class DisplayPicture {
 public:
  virtual ~DisplayPicture() = default;
  // Raster width and height in pixels.
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // Rows of 0xAARRGGBB pixels, top row first, RowPixels() apart; null while
  // no picture has been composed.
  virtual const uint32_t* Pixels() const = 0;
  virtual int32_t RowPixels() const = 0;
  // True once after the picture changed, then false until the next change.
  virtual bool TakeChanged() = 0;
};

// The engine's display picture.
DisplayPicture& EngineDisplayPicture();

}  // namespace quillion
