/*
 * Keeps a second picture in memory the caller owns and updates it by clipped rectangle copies.
 * Attach must come first, since Copy does nothing without rows. Attach and Copy both widen or set
 * one range of changed lines, which TakeChanged hands out and empties.
 */
#include "render/on_air_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/assert.h"
#include "render/display_bitmap.h"

namespace quillion {

void OnAirPicture::Attach(uint32_t* rows, int32_t width, int32_t height) {
  rows_ = rows;
  width_ = width;
  height_ = height;
  std::memset(rows_, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  changed_ = ChangedLines{0, height - 1};
}

void OnAirPicture::Detach() {
  rows_ = nullptr;
  width_ = height_ = 0;
  changed_ = ChangedLines{};
}

void OnAirPicture::Copy(const PictureBuffer& from, int32_t firstLine, int32_t lines, int32_t firstPixel,
                        int32_t pixels) {
  if (rows_ == nullptr) return;
  QUILLION_ASSERT(from.width() == width_ && from.height() == height_);
  const int32_t top = std::max(firstLine, 0);
  const int32_t bottom = std::min(firstLine + lines, height_);
  const int32_t left = std::max(firstPixel, 0);
  const int32_t right = std::min(firstPixel + pixels, width_);
  // Leaves before an empty rectangle is recorded as changed, and before a negative width could
  // become a huge byte count.
  if (top >= bottom || left >= right) return;
  const uint32_t* source = from.PixelRows();
  for (int32_t y = top; y < bottom; ++y) {
    const size_t row = static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_);
    std::memcpy(rows_ + row + left, source + row + left, static_cast<size_t>(right - left) * 4);
  }
  changed_.Add(top, bottom - 1);
}

const uint32_t* OnAirPicture::TopRow() const {
  return rows_ == nullptr ? nullptr : rows_ + static_cast<size_t>(height_ - 1) * static_cast<size_t>(width_);
}

bool OnAirPicture::TakeChanged(int32_t& firstLine, int32_t& lastLine) { return changed_.Take(firstLine, lastLine); }

}  // namespace quillion
