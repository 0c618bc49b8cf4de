// Placing a decoded picture into its target.
//
// A PictureSink writes SourcePixels into a frame in the frame's own pixel
// layout: 24 bits (blue, green, red; rows rounded up to an even byte count)
// or 32 bits (blue, green, red, alpha = 255 - transparency). Rows are
// written left to right from a chosen start, and the frame's bottom-up
// storage is applied here, so sources never see it.
//
// PlacePicture centres the picture in the frame. Where the frame is larger,
// the margins take the fill pixel; where it is smaller, the picture is
// cropped. An odd margin (or an odd excess to crop) puts its extra row at
// the bottom and its extra column at the right, whatever order the file's
// rows come in. Every row of the frame is written: the whole frame is first
// filled, so rows a damaged file never delivers do not keep an earlier
// picture's pixels.
#pragma once

#include <cstdint>

#include "images/picture_reader.h"

namespace quillion {

class PictureSource;

// Bytes of one stored row of the frame.
[[nodiscard]] int64_t FrameRowBytes(const PictureFrame& frame);
// The start of logical row `row` of the frame in buffer.
[[nodiscard]] uint8_t* FrameRow(const PictureFrame& frame, uint8_t* buffer, int32_t row);
// Writes one pixel in the frame's layout at p.
void StorePixel(const PictureFrame& frame, uint8_t* p, SourcePixel pixel);

class PictureSink {
 public:
  PictureSink(const PictureFrame& frame, uint8_t* buffer) : frame_(frame), buffer_(buffer) {}
  virtual ~PictureSink() = default;

  // Where the next pixel goes: column x of logical row `row`.
  void MoveTo(int32_t x, int32_t row) { at_ = FrameRow(frame_, buffer_, row) + x * BytesPerPixel(); }
  // One pixel in the frame's layout, and count copies of one; the layout
  // comes from the frame, so the members differ only in finishing.
  virtual void PutPixel(SourcePixel pixel);
  virtual void Fill(int32_t count, SourcePixel pixel);
  // After the last row: whether the picture has transparency.
  [[nodiscard]] virtual bool Finish() = 0;

 protected:
  [[nodiscard]] int32_t BytesPerPixel() const { return frame_.bitsPerPixel / 8; }

  PictureFrame frame_;
  uint8_t* buffer_;
  uint8_t* at_ = nullptr;
};

// Places the source into the target's frame with fillPixel around it and
// records the outcome in the target. Answers 0; 2 when the file ended early;
// -1 when the target's frame is not 24 or 32 bits (before anything is
// written). The low 8 bits of mode become the outcome's placement code.
[[nodiscard]] PictureResult PlacePicture(PictureTarget& target, PictureSource& source, SourcePixel fillPixel,
                                         int32_t mode);

}  // namespace quillion
