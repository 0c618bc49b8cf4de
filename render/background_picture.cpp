/*
 * Keeps a picture in one allocated block and turns it into finished scanlines. CreateBackgrounds
 * must succeed before a picture can be shown; after that FillBackgroundLine asks rowAt for the
 * stored row of a scanline and puts key colour around it. The block belongs to the picture until
 * Destroy, which needs the same allocator that Create was given.
 */
#include "render/background_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/assert.h"
#include "platform/memory.h"
#include "render/frame_buffer.h"

namespace quillion {
namespace {

constexpr int32_t kPixelsPerMetre = 3420;
constexpr size_t kHeaderBytes = sizeof(BitmapInfoHeader);

BitmapInfoHeader PictureHeader(int32_t width, int32_t height) {
  BitmapInfoHeader h{};
  h.size.set(static_cast<uint32_t>(kHeaderBytes));
  h.width.set(width);
  h.height.set(height);
  h.planes.set(1);
  h.bitCount.set(32);
  h.xPelsPerMeter.set(kPixelsPerMetre);
  h.yPelsPerMeter.set(kPixelsPerMetre);
  return h;
}

}  // namespace

bool BackgroundPicture::Create(BlockAllocator& memory, int32_t width, int32_t height) {
  QUILLION_ASSERT(block_ == nullptr && width > 0 && height > 0);
  // Widening before the multiplication keeps a large picture's size from overflowing 32 bits.
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * kPixelBytes;
  block_ = memory.Allocate(kHeaderBytes + rowBytes);
  if (block_ == nullptr) return false;
  header_ = PictureHeader(width, height);
  std::memcpy(block_, &header_, kHeaderBytes);
  // 40 bytes keep the rows aligned for their 32-bit pixels.
  rows_ = reinterpret_cast<uint32_t*>(static_cast<std::byte*>(block_) + kHeaderBytes);
  width_ = width;
  height_ = height;
  std::memset(rows_, 0, rowBytes);
  pictureWidth = width;
  pictureHeight = height;
  keyColour = 0;
  shown = false;
  offsetX = offsetY = 0;
  placement = 0;
  return true;
}

void BackgroundPicture::Destroy(BlockAllocator& memory) {
  // A picture whose Create failed, or that was destroyed before, has a null block and passes
  // through here unchanged in effect.
  if (block_ != nullptr) memory.Free(block_);
  block_ = nullptr;
  rows_ = nullptr;
  width_ = height_ = 0;
  pictureWidth = pictureHeight = 0;
  shown = false;
}

BackgroundRow BackgroundPicture::rowAt(int32_t y) const {
  BackgroundRow row;
  row.keyColour = keyColour;
  row.width = width_;
  const int32_t r = y - offsetY;
  // The read picture may be smaller than the buffer, so the lower of the two heights ends the
  // rows.
  if (!shown || rows_ == nullptr || r < 0 || r >= std::min(pictureHeight, height_)) return row;
  // Rows lie bottom-up: in a buffer 480 high, r = 0 reads stored row 479 and r = 479 reads row 0.
  row.pixels = rows_ + static_cast<size_t>(height_ - 1 - r) * static_cast<size_t>(width_);
  row.offset = offsetX;
  row.width = std::min(pictureWidth, width_);
  return row;
}

bool CreateBackgrounds(BackgroundState& state, BlockAllocator& memory, int32_t width, int32_t height) {
  for (BackgroundPicture& p : state.both()) {
    if (!p.Create(memory, width, height)) {
      // This also visits the picture that failed, and frees the first when the second could not be
      // had.
      DestroyBackgrounds(state, memory);
      return false;
    }
  }
  return true;
}

void DestroyBackgrounds(BackgroundState& state, BlockAllocator& memory) {
  for (BackgroundPicture& p : state.both()) p.Destroy(memory);
}

void FillBackgroundLine(const BackgroundPicture& background, uint8_t* line, int32_t y) {
  auto* pixels = reinterpret_cast<uint32_t*>(line);
  if (!background.shown || !background.exists()) {
    std::memset(line, 0, kLineBytes);
    return;
  }
  const BackgroundRow row = background.rowAt(y);
  if (row.pixels == nullptr) {
    std::fill(pixels, pixels + kLinePixels, row.keyColour);
    return;
  }
  const int32_t offset = std::clamp(row.offset, 0, kLinePixels);
  // The row is cut at the line's end: offset 100 and width 1000 on 1024 pixels copy 924, and the
  // last fill is then empty.
  const int32_t count = std::clamp(row.width, 0, kLinePixels - offset);
  std::fill(pixels, pixels + offset, row.keyColour);
  std::copy(row.pixels, row.pixels + count, pixels + offset);
  std::fill(pixels + offset + count, pixels + kLinePixels, row.keyColour);
}

}  // namespace quillion
