// The page's background picture: what composition starts each scanline from.
//
// The BackgroundPicture is a 32-bit device-independent picture of the
// raster's size: one block holding the 40-byte bitmap header followed by the
// pixel rows, stored bottom-up like the display picture, a pixel being the
// frame buffer's four bytes (blue, green, red, key; colour premultiplied by
// the key). A picture read into it always covers the whole buffer, margins
// included, so its offsets stay 0 and its size is the buffer's.
//
// Composition asks rowAt for the pixels of one scanline; a picture that is
// not shown answers none, and the scanline then starts from zero. Loading
// reads into a second picture of the same size, the scratch, and the two
// trade places only when the read succeeded, so a picture that cannot be
// read never spoils the one on the page (images/background_commands.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/display_bitmap.h"

namespace quillion {

class BlockAllocator;

// One scanline of the background as composition reads it.
struct BackgroundRow {
  uint32_t keyColour = 0;            // the pixels left and right of the picture
  const uint32_t* pixels = nullptr;  // the picture's row, or none
  int32_t offset = 0;                // pixels of key colour before the row
  int32_t width = 0;                 // the picture's width, or the buffer's when there is no row
};

class BackgroundPicture final : public PictureBuffer {
 public:
  // Start-up: the header and the cleared rows for width x height pixels, in
  // one block. False (with nothing kept) when the block cannot be had.
  [[nodiscard]] bool Create(BlockAllocator& memory, int32_t width, int32_t height);
  void Destroy(BlockAllocator& memory);
  bool exists() const { return rows_ != nullptr; }

  // The scanline y from the top: the picture's pixel row while it is shown
  // and y lies within its rows, else no row, offset 0 and the buffer's width.
  [[nodiscard]] BackgroundRow rowAt(int32_t y) const;

  // What the last read left, and whether composition shows it.
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  uint32_t keyColour = 0;
  bool shown = false;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t placement = 0;  // the PlacementCode of the last read

 private:
  void* block_ = nullptr;  // the header, then the rows
};

// The engine's background picture and the scratch picture loads read into:
// two pictures of one size that trade places when a load succeeds.
class BackgroundState {
 public:
  BackgroundPicture& picture() { return pictures_[shown_]; }
  const BackgroundPicture& picture() const { return pictures_[shown_]; }
  BackgroundPicture& scratch() { return pictures_[1 - shown_]; }
  // The scratch becomes the page's picture, and the page's picture the scratch.
  void TakeScratch() { shown_ = 1 - shown_; }
  std::array<BackgroundPicture, 2>& both() { return pictures_; }

 private:
  std::array<BackgroundPicture, 2> pictures_;
  size_t shown_ = 0;
};

// The engine's one background state.
BackgroundState& Backgrounds();

// Start-up: both pictures of width x height, cleared and hidden. False, with
// neither kept, when either cannot be had.
[[nodiscard]] bool CreateBackgrounds(BackgroundState& state, BlockAllocator& memory, int32_t width, int32_t height);
void DestroyBackgrounds(BackgroundState& state, BlockAllocator& memory);

// Fills one LineBuffer (1024 pixels) with scanline y of the background: zero
// while no picture is shown, else key colour up to the picture's offset, the
// picture's row, and key colour to the end; key colour over the whole line
// for a scanline outside the picture's rows.
void FillBackgroundLine(const BackgroundPicture& background, uint8_t* line, int32_t y);

}  // namespace quillion
