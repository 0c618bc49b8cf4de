// PictureBlocks: the pictures of logos and textures in the typeface memory,
// and the images of logo cells drawn from them.
//
// A PictureBlock is a 68-byte head and the picture's rows in RowCode, top to
// bottom, closed by two kBlockEnd. The head begins like a FaceHeader (length
// in words at byte 16, so that the slot loader reads such blocks from files
// as it reads typefaces) and ends with a RenderedBlockHead of the picture at
// its own size. Each row is 0x9B, its pixel count and its literal pixels
// (red, green, blue, and alpha in 4-byte mode), then kRowEnd; a row with any
// pixel not fully opaque is preceded by kFourBytePixelsToo when the row
// before it was opaque, an opaque row after such a row by kThreeBytePixels,
// and the first row starts in 3-byte mode. An odd byte count is padded with
// a written 0, so that the same picture always gives the same bytes (a page
// file carries the block as it stands).
//
// A logo cell draws the picture at the size its Height and Width give, never
// larger than the picture itself: the block is decoded row by row, resized by
// the engine's resampler and coded again in the same way as the cell's
// layer-0 image. Blocks from outside (pages, texture files) are decoded within
// their length whatever their bytes say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/byte_cursor.h"
#include "render/rendered_block.h"

namespace quillion {

struct CharCell;
struct TypefaceMemory;
class Resampler;

struct PictureBlockHead {
  uint8_t zero[16];
  LeI32 lengthWords;  // the whole block, in 16-bit words
  LeI16 height;       // picture rows
  uint8_t zero2[24];
  uint8_t one;             // kPictureBlockOne
  uint8_t percent;         // kPictureBlockPercent
  RenderedBlockHead cell;  // the picture at its own size: advance, width, rows above and ascent
};
static_assert(sizeof(PictureBlockHead) == 68);
static_assert(offsetof(PictureBlockHead, lengthWords) == 16 && offsetof(PictureBlockHead, height) == 20);
static_assert(offsetof(PictureBlockHead, one) == 46 && offsetof(PictureBlockHead, cell) == 48);

inline constexpr uint8_t kPictureBlockOne = 1;
inline constexpr uint8_t kPictureBlockPercent = 100;
inline constexpr int32_t kMaxDecodedPixels = 1024;  // a decoded row keeps this many pixels
inline constexpr const char* kPictureRoomMessage =
    "Insufficient Typeface/Logo/Texture memory\nIncrease this value in User Preferences\n(See SETTINGS menu).";

// A decoded 32-bit picture: rows bottom-up of blue, green, red, alpha
// (premultiplied). bottomRow is the first stored row, the picture's last;
// each row above lies rowBytes further on.
struct DecodedPicture {
  int32_t width = 0;
  int32_t height = 0;
  const uint8_t* bottomRow = nullptr;
  ptrdiff_t rowBytes = 0;
};

// The picture a slot's block holds, or widths and heights of 0 when the
// block is not a PictureBlock whose length field matches its bytes.
struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;
};
[[nodiscard]] bool PictureBlockFits(std::span<const uint8_t> block);
[[nodiscard]] PictureSize PictureBlockSize(std::span<const uint8_t> block);

// The size a logo cell draws its picture at: height min(Height, picture
// height), width min(Height x Width x picture width / (picture height x
// 100), picture width), both within the resampler's reach. 0 x 0 when either
// is below 1: the cell draws nothing.
[[nodiscard]] PictureSize PictureCellSize(PictureSize picture, const CharCell& cell);
// The same for the cell's picture slot (typeface 11..14).
[[nodiscard]] PictureSize PictureCellSize(const TypefaceMemory& tm, const CharCell& cell);

// Builds the PictureBlock of the picture at the typeface memory's free
// pointer, leaving the 32 KiB reserve free after it. Answers its length in
// words (the caller commits it to a slot), or 0 when there is no room (the
// operator has been told).
[[nodiscard]] int32_t MakePictureBlock(TypefaceMemory& tm, const DecodedPicture& picture);

// The most bytes the PictureBlock of a width x height picture takes.
[[nodiscard]] size_t PictureBlockBound(int32_t width, int32_t height);
// Builds the PictureBlock of the picture in out (at least PictureBlockBound
// bytes). Answers its length in bytes, or 0 when the picture has no pixels,
// is too large for a block or out is too small.
[[nodiscard]] size_t WritePictureBlock(const DecodedPicture& picture, std::span<uint8_t> out);

// Reads the rows of a PictureBlock (the RowCode after its head) one at a
// time, never past the end of the code.
class PictureRowCursor {
 public:
  explicit PictureRowCursor(std::span<const uint8_t> code) : code_(code) {}
  // Whether a row may still follow: false once the block's end, a malformed
  // code or the end of the bytes was reached.
  [[nodiscard]] bool more() const { return !ended_; }

 private:
  friend int32_t DecodePictureRow(PictureRowCursor& cursor, uint8_t* pixels);
  std::span<const uint8_t> code_;
  size_t pos_ = 0;
  int32_t pixelBytes_ = 3;
  uint8_t colour_[4] = {0, 0, 0, 255};
  bool ended_ = false;
};
// Expands the next row into pixels of red, green, blue and alpha (room for
// kMaxDecodedPixels; the pixels past the row's end are left as they are).
// Answers the pixels the row held (at most kMaxDecodedPixels), or -1 when no
// row is left.
int32_t DecodePictureRow(PictureRowCursor& cursor, uint8_t* pixels);

// The layer-0 image of a logo cell (typeface 11..14), cached or drawn now
// with the resampler; null when the slot holds no picture, the size is
// below 1 pixel or there is no room (the operator has been told).
[[nodiscard]] std::byte* PictureCellImage(TypefaceMemory& tm, Resampler& resampler, CharCell& cell);

}  // namespace quillion
