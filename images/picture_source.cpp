/*
 * Decodes a picture row by row into row_, which callers take whole through TakeRow or pixel by
 * pixel through NextPixel. Allocate must succeed before the first ReadRow.
 */
#include "images/picture_source.h"

#include <new>

#include "platform/assert.h"

namespace quillion {

PictureSource::PictureSource(PictureBytes& bytes, int32_t width, int32_t height, const SourcePixel* palette)
    : bytes_(bytes), palette_(palette), width_(width), height_(height) {
  QUILLION_ASSERT(PictureSideFits(width) && PictureSideFits(height));
}

bool PictureSource::Allocate() {
  row_.reset(new (std::nothrow) SourcePixel[static_cast<size_t>(width_) + 1]());
  return row_ != nullptr;
}

int32_t PictureSource::NextRow() { return rowsAnnounced_ < height_ ? rowsAnnounced_++ : -1; }

SourcePixel PictureSource::NextPixel() {
  if (left_ == 0 && !ReadRow()) return 0;
  --left_;
  return row_[position_++];
}

bool PictureSource::ReadRow() {
  QUILLION_ASSERT(row_ != nullptr);
  if (rowsRead_ >= height_) {
    bytes_.MarkTooManyRows();
    return false;
  }
  // Counted before decoding, so a failed row is used up; left_ stays 0 until a row is complete,
  // which keeps NextPixel from serving part of one.
  ++rowsRead_;
  left_ = 0;
  position_ = 0;
  for (int32_t x = 0; x < width_; ++x) {
    if (!DecodePixel(row_[x])) return false;
  }
  // Byte() gives 0 past the end, so DecodePixel may succeed on missing bytes; the flag reveals it.
  if (!bytes_.ok()) return false;
  left_ = width_;
  return true;
}

}  // namespace quillion
