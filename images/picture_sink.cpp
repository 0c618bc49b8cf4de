/*
 * Centres a decoded picture in a frame and writes it in the frame's byte layout. PlacePicture
 * fills the frame, then pulls rows from the source: NextRow names a row, and TakeRow or SkipRow
 * must follow to consume it. Pixels reach the buffer through MoveTo, PutPixel and StorePixel.
 * Finish runs last, since it scans the whole frame and may rewrite it.
 */
#include "images/picture_sink.h"

#include <algorithm>

#include "images/picture_source.h"
#include "platform/assert.h"

namespace quillion {
namespace {

uint8_t Red(SourcePixel p) { return static_cast<uint8_t>(p); }
uint8_t Green(SourcePixel p) { return static_cast<uint8_t>(p >> 8); }
uint8_t Blue(SourcePixel p) { return static_cast<uint8_t>(p >> 16); }
uint8_t Alpha(SourcePixel p) { return static_cast<uint8_t>(255 - (p >> 24)); }

class Sink24 final : public PictureSink {
 public:
  using PictureSink::PictureSink;
  bool Finish() override { return false; }
};

class Sink32 final : public PictureSink {
 public:
  using PictureSink::PictureSink;
  // Whether any pixel lets video through; and straight colour (a colour byte
  // above its alpha cannot be premultiplied) is premultiplied, once: a frame
  // whose colours never exceed their alpha is taken as premultiplied already.
  bool Finish() override {
    // The frame is walked as one block, which works because FrameRowBytes adds no padding to
    // 32-bit rows.
    const size_t bytes = static_cast<size_t>(frame_.width) * 4 * static_cast<size_t>(frame_.height);
    bool transparent = false;
    bool straight = false;
    for (size_t i = 0; i < bytes; i += 4) {
      const uint8_t a = buffer_[i + 3];
      transparent |= a < 255;
      straight |= buffer_[i] > a || buffer_[i + 1] > a || buffer_[i + 2] > a;
    }
    if (straight) {
      for (size_t i = 0; i < bytes; i += 4) {
        const uint32_t a = buffer_[i + 3];
        // Colour 200 with alpha 128 becomes 200 * 128 / 255 = 100. Afterwards no colour exceeds
        // its alpha, so a second Finish would change nothing.
        for (size_t c = 0; c < 3; ++c) buffer_[i + c] = static_cast<uint8_t>(buffer_[i + c] * a / 255);
      }
    }
    return transparent;
  }
};

bool FrameUsable(const PictureFrame& frame) {
  // Another nonzero bottomUpRows would make FrameRow point outside the frame: height 10 with
  // bottomUpRows 8 puts row 9 at stored row -2.
  return (frame.bitsPerPixel == 24 || frame.bitsPerPixel == 32) && PictureSideFits(frame.width) &&
         PictureSideFits(frame.height) && (frame.bottomUpRows == 0 || frame.bottomUpRows == frame.height);
}

// The fill pixel as the key colour the target keeps: red and blue exchanged.
uint32_t KeyColour(SourcePixel fill) { return (fill & 0xFF00FF00) | (fill & 0xFF) << 16 | (fill >> 16 & 0xFF); }

}  // namespace

int64_t FrameRowBytes(const PictureFrame& frame) {
  const int64_t bytes = static_cast<int64_t>(frame.width) * (frame.bitsPerPixel / 8);
  // Five 24-bit pixels take 15 bytes and are stored in 16; four take 12 and stay at 12.
  return frame.bitsPerPixel == 24 ? (bytes + 1) / 2 * 2 : bytes;
}

uint8_t* FrameRow(const PictureFrame& frame, uint8_t* buffer, int32_t row) {
  QUILLION_ASSERT(row >= 0 && row < frame.height);
  const int32_t stored = frame.bottomUpRows != 0 ? frame.bottomUpRows - row - 1 : row;
  return buffer + stored * FrameRowBytes(frame);
}

void PictureSink::PutPixel(SourcePixel pixel) {
  StorePixel(frame_, at_, pixel);
  // Nothing wraps at the end of a row, so the caller must use MoveTo before each one.
  at_ += BytesPerPixel();
}

void PictureSink::Fill(int32_t count, SourcePixel pixel) {
  for (int32_t i = 0; i < count; ++i) PutPixel(pixel);
}

void StorePixel(const PictureFrame& frame, uint8_t* p, SourcePixel pixel) {
  p[0] = Blue(pixel);
  p[1] = Green(pixel);
  p[2] = Red(pixel);
  if (frame.bitsPerPixel == 32) p[3] = Alpha(pixel);
}

PictureResult PlacePicture(PictureTarget& target, PictureSource& source, SourcePixel fillPixel, int32_t mode) {
  const int32_t width = source.width();
  const int32_t height = source.height();
  // Frame must come before Pixels, because a target may size itself from the picture here.
  const PictureFrame frame = target.Frame(width, height);
  uint8_t* buffer = target.Pixels();
  if (!FrameUsable(frame) || buffer == nullptr) return PICTURE_BAD_DEPTH;
  Sink24 sink24(frame, buffer);
  Sink32 sink32(frame, buffer);
  PictureSink& sink = frame.bitsPerPixel == 24 ? static_cast<PictureSink&>(sink24) : sink32;

  for (int32_t r = 0; r < frame.height; ++r) {
    sink.MoveTo(0, r);
    sink.Fill(frame.width, fillPixel);
  }
  // Halving toward zero gives the extra row of an odd margin to the bottom,
  // and cuts the extra row of an odd excess there too; likewise columns.
  const int32_t top = (frame.height - height) / 2;
  const int32_t left = (frame.width - width) / 2;
  // A picture 10 wide in a frame 7 wide gives left -1, firstColumn 1 and columns 7; one 7 wide in
  // a frame 10 wide gives left 1, firstColumn 0 and columns 7.
  const int32_t firstColumn = std::max(0, -left);
  const int32_t columns = std::min(width - firstColumn, frame.width - std::max(0, left));
  while (true) {
    const int32_t e = source.NextRow();
    if (e < 0) break;
    const int32_t r = top + e;
    if (r < 0 || r >= frame.height) {
      // A cropped row is still decoded, to reach the rows behind it. The loop also runs past the
      // last visible row, so a file that ends within its cropped rows is still reported
      // unreadable.
      source.SkipRow();
      if (!source.bytes().ok()) break;
      continue;
    }
    const SourcePixel* row = source.TakeRow();
    if (row == nullptr) break;  // the rows already placed stay
    sink.MoveTo(std::max(0, left), r);
    for (int32_t i = 0; i < columns; ++i) sink.PutPixel(row[firstColumn + i]);
  }

  PictureOutcome& out = target.outcome;
  out.frame = frame;
  out.pictureWidth = frame.width;
  out.pictureHeight = frame.height;
  out.keyColour = KeyColour(fillPixel);
  out.transparent = sink.Finish();
  out.placement = mode & 0xFF;
  out.placed.left = std::max(0, left);
  out.placed.top = std::max(0, top);
  out.placed.width = columns;
  out.placed.height = std::min(frame.height, top + height) - out.placed.top;
  out.placed.originX = left;
  out.placed.originY = top;
  // Only a short file shows here; for other damage ReadPng asks its source through failed().
  return source.bytes().error() == PICTURE_ENDED_EARLY ? PICTURE_UNREADABLE : PICTURE_OK;
}

}  // namespace quillion
