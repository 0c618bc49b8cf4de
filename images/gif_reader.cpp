// The GIF reader.
//
// A GIF file is the signature and version ("GIF87a", "GIF89a"), the logical
// screen descriptor (width, height, flags, background colour index, aspect)
// and, when its flags say so, the global colour table; then blocks up to the
// trailer 0x3B. An extension block (0x21) is a label and size-prefixed
// sub-blocks up to a zero-length one; the graphic control extension (label
// 0xF9) gives the next image a transparency index. An image block (0x2C) is
// a descriptor (left, top, width, height on the screen, flags), an optional
// local colour table that stands for the global one, and the LZW data
// (images/lzw_gif.h). An interlaced image delivers its rows in four passes:
// every 8th row from row 0, every 8th from row 4, every 4th from row 2,
// every 2nd from row 1. Some files carry a 128-byte prefix, whose first byte
// is 0, ahead of the signature.
//
// The picture is the logical screen. Its frame is asked for at the screen's
// size, and the screen is centred in it like any picture; the frame's
// margins take the screen's background colour (opaque), or transparent
// black when the file has no global colour table. The screen itself starts
// fully transparent, and every image is drawn over it in file order at its
// own position: a pixel of an image's transparency index leaves what lies
// below, and the parts of an image outside the screen are not shown.
// Disposal methods are not applied: a still picture is every image drawn
// over the ones before it (for images that cover the whole screen, the last
// one). A damaged image keeps the rows read before the damage.
#include "images/gif_reader.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <span>

#include "core/byte_cursor.h"
#include "images/byte_source.h"
#include "images/lzw_gif.h"
#include "images/picture_bytes.h"
#include "images/picture_sink.h"
#include "images/picture_source.h"

namespace quillion {
namespace {

struct GifScreenDescriptor {
  uint8_t signature[3];  // kGifSignature
  uint8_t version[3];    // not checked
  LeU16 width;
  LeU16 height;
  uint8_t flags;
  uint8_t background;  // colour index of the margins
  uint8_t aspect;
};
static_assert(sizeof(GifScreenDescriptor) == 13);

struct GifImageDescriptor {
  LeU16 left;
  LeU16 top;
  LeU16 width;
  LeU16 height;
  uint8_t flags;
};
static_assert(sizeof(GifImageDescriptor) == 9);

constexpr uint8_t kGifSignature[3] = {'G', 'I', 'F'};
constexpr uint64_t kGifPrefixSize = 128;
constexpr uint8_t kGifExtension = 0x21;
constexpr uint8_t kGifImage = 0x2C;
constexpr uint8_t kGifTrailer = 0x3B;
constexpr uint8_t kGifGraphicControl = 0xF9;
constexpr size_t kGifGraphicControlSize = 4;  // flags, delay (2 bytes), transparency index
constexpr uint8_t kGifHasTransparency = 0x01;
constexpr size_t kGifTransparencyIndexAt = 3;
// Flags of the screen and image descriptors.
constexpr uint8_t kGifColourTable = 0x80;
constexpr uint8_t kGifInterlaced = 0x40;
constexpr uint8_t kGifTableSizeBits = 0x07;  // 2^(n + 1) entries
constexpr int32_t kNoTransparency = -1;

// An image pixel that leaves what lies below it; colour table entries are
// opaque, so no colour is mistaken for it.
constexpr SourcePixel kSeeThrough = kTransparentBlack;

constexpr int32_t kInterlacePasses = 4;
constexpr int32_t kPassStart[kInterlacePasses] = {0, 4, 2, 1};
constexpr int32_t kPassStep[kInterlacePasses] = {8, 8, 4, 2};

// Reads the colour table a descriptor's flags announce into palette (256
// entries, those the table does not hold opaque black); false when the file ends.
bool ReadColourTable(PictureBytes& bytes, uint8_t flags, SourcePixel* palette) {
  std::fill(palette, palette + kPicturePaletteSize, MakeSourcePixel(0, 0, 0));
  const int32_t entries = 2 << (flags & kGifTableSizeBits);
  uint8_t rgb[3 * kPicturePaletteSize];
  if (!bytes.Read(rgb, 3 * static_cast<size_t>(entries))) return false;
  for (int32_t i = 0; i < entries; ++i) palette[i] = MakeSourcePixel(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  return true;
}

// Reads the screen descriptor, after the prefix when there is one. False
// when the file is short or does not carry the signature.
bool ReadScreen(PictureBytes& bytes, GifScreenDescriptor& screen) {
  if (!bytes.Read(&screen, sizeof screen)) return false;
  if (screen.signature[0] == 0 && (!bytes.Seek(kGifPrefixSize) || !bytes.Read(&screen, sizeof screen))) return false;
  return std::equal(std::begin(kGifSignature), std::end(kGifSignature), screen.signature);
}

// Passes over an extension's sub-blocks, taking the transparency index of a
// graphic control extension; false when the file ends first.
bool ReadExtension(PictureBytes& bytes, int32_t& transparentIndex) {
  const uint8_t label = bytes.Byte();
  for (bool first = true;; first = false) {
    const uint8_t size = bytes.Byte();
    if (!bytes.ok()) return false;
    if (size == 0) return true;
    uint8_t data[255];
    if (!bytes.Read(data, size)) return false;
    if (label == kGifGraphicControl && first && size >= kGifGraphicControlSize) {
      transparentIndex = (data[0] & kGifHasTransparency) != 0 ? data[kGifTransparencyIndexAt] : kNoTransparency;
    }
  }
}

// The logical screen before any image: fully transparent. Its one row is
// filled once, so that a tall screen costs nothing per row it is not shown.
class ScreenSource final : public PictureSource {
 public:
  ScreenSource(PictureBytes& bytes, int32_t width, int32_t height) : PictureSource(bytes, width, height, nullptr) {}
  [[nodiscard]] bool AllocateRow() {
    if (!Allocate()) return false;
    std::fill(row_.get(), row_.get() + width_, kSeeThrough);
    return true;
  }
  bool ReadRow() override { return true; }
  bool DecodePixel(SourcePixel& pixel) override {
    pixel = kSeeThrough;
    return true;
  }
};

// One image's rows, decoded from its LZW data a row at a time.
class GifSource final : public PictureSource {
 public:
  GifSource(PictureBytes& bytes, const GifImageDescriptor& image, const SourcePixel* palette, int32_t transparentIndex)
      : PictureSource(bytes, image.width.get(), image.height.get(), palette),
        interlaced_((image.flags & kGifInterlaced) != 0),
        transparentIndex_(transparentIndex) {}

  [[nodiscard]] bool AllocateRows() {
    indices_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width_)]);
    decoder_.reset(new (std::nothrow) GifLzwDecoder([this] {
      const uint8_t b = bytes_.Byte();
      return bytes_.ok() ? int{b} : ByteSource::kEnd;
    }));
    return indices_ != nullptr && decoder_ != nullptr && Allocate();
  }
  int32_t NextRow() override {
    if (!interlaced_) return PictureSource::NextRow();
    while (pass_ < kInterlacePasses) {
      if (rowInPass_ < height_) {
        const int32_t row = rowInPass_;
        rowInPass_ += kPassStep[pass_];
        return row;
      }
      if (++pass_ < kInterlacePasses) rowInPass_ = kPassStart[pass_];
    }
    return -1;
  }
  bool ReadRow() override {
    if (rowsRead_ < height_) {
      status_ = decoder_->Read(std::span<uint8_t>(indices_.get(), static_cast<size_t>(width_)));
      if (status_ != LzwStatus::kOk) return false;
    }
    x_ = 0;
    return PictureSource::ReadRow();
  }
  bool DecodePixel(SourcePixel& pixel) override {
    const uint8_t index = indices_[static_cast<size_t>(x_++)];
    pixel = index == transparentIndex_ ? kSeeThrough : Entry(index);
    return true;
  }
  // After the rows: whether every row decoded and the image's data ended
  // where the file's next block begins.
  [[nodiscard]] bool Finish() { return status_ == LzwStatus::kOk && bytes_.ok() && decoder_->SkipRest(); }

 private:
  bool interlaced_;
  int32_t transparentIndex_;
  std::unique_ptr<uint8_t[]> indices_;
  std::unique_ptr<GifLzwDecoder> decoder_;
  LzwStatus status_ = LzwStatus::kOk;
  int32_t pass_ = 0;
  int32_t rowInPass_ = 0;
  int32_t x_ = 0;
};

// Draws the image's rows over the screen placed in the target, leaving its
// see-through pixels and whatever falls outside the screen or the frame.
void DrawImage(PictureTarget& target, GifSource& source, int32_t left, int32_t top) {
  const PictureOutcome& out = target.outcome;
  uint8_t* pixels = target.Pixels();
  const int32_t bytesPerPixel = out.frame.bitsPerPixel / 8;
  // Frame positions of the image's top-left pixel and of the part shown.
  const int64_t x0 = int64_t{out.placed.originX} + left;
  const int64_t y0 = int64_t{out.placed.originY} + top;
  const int64_t fromX = std::max<int64_t>(x0, out.placed.left);
  const int64_t toX = std::min<int64_t>(x0 + source.width(), out.placed.left + out.placed.width);
  const int64_t fromY = std::max<int64_t>(y0, out.placed.top);
  const int64_t toY = std::min<int64_t>(y0 + source.height(), out.placed.top + out.placed.height);
  for (int32_t e; (e = source.NextRow()) >= 0;) {
    const SourcePixel* row = source.TakeRow();
    if (row == nullptr) return;  // the rows already drawn stay
    const int64_t y = y0 + e;
    if (y < fromY || y >= toY) continue;
    uint8_t* p = FrameRow(out.frame, pixels, static_cast<int32_t>(y)) + fromX * bytesPerPixel;
    for (int64_t x = fromX; x < toX; ++x, p += bytesPerPixel) {
      const SourcePixel pixel = row[x - x0];
      if (pixel != kSeeThrough) StorePixel(out.frame, p, pixel);
    }
  }
}

// Whether any pixel of the frame lets video through.
bool AnyTransparent(const PictureFrame& frame, const uint8_t* pixels) {
  if (frame.bitsPerPixel != 32) return false;
  const size_t bytes = static_cast<size_t>(frame.width) * 4 * static_cast<size_t>(frame.height);
  for (size_t i = 3; i < bytes; i += 4) {
    if (pixels[i] != 255) return true;
  }
  return false;
}

class GifReader {
 public:
  GifReader(PictureBytes& bytes, PictureTarget& target, int32_t mode) : bytes_(bytes), target_(target), mode_(mode) {}

  [[nodiscard]] PictureResult Read() {
    const PictureResult result = ReadBlocks();
    if (placed_) target_.outcome.transparent = AnyTransparent(target_.outcome.frame, target_.Pixels());
    return result;
  }

 private:
  PictureResult ReadBlocks() {
    if (!ReadScreen(bytes_, screen_)) return PICTURE_UNREADABLE;
    if (!PictureSideFits(screen_.width.get()) || !PictureSideFits(screen_.height.get())) return PICTURE_UNREADABLE;
    SourcePixel fill = kTransparentBlack;
    if ((screen_.flags & kGifColourTable) != 0) {
      if (!ReadColourTable(bytes_, screen_.flags, global_)) return PICTURE_UNREADABLE;
      fill = global_[screen_.background];
    }
    int32_t transparentIndex = kNoTransparency;
    for (uint8_t block; bytes_.ReadUpTo(&block, 1) == 1;) {
      if (block == kGifTrailer) break;
      if (block == kGifExtension) {
        if (!ReadExtension(bytes_, transparentIndex)) return PICTURE_UNREADABLE;
      } else if (block == kGifImage) {
        if (const PictureResult r = ReadImage(fill, transparentIndex); r != PICTURE_OK) return r;
        transparentIndex = kNoTransparency;  // it belongs to one image
      }
      // Any other byte is passed over.
    }
    // A file that ends where a block would begin has lost nothing of its
    // images; a file without one has no picture.
    return placed_ ? PICTURE_OK : PICTURE_UNREADABLE;
  }

  PictureResult ReadImage(SourcePixel fill, int32_t transparentIndex) {
    GifImageDescriptor image;
    if (!bytes_.Read(&image, sizeof image)) return PICTURE_UNREADABLE;
    if (!PictureSideFits(image.width.get()) || !PictureSideFits(image.height.get())) return PICTURE_UNREADABLE;
    const SourcePixel* palette = global_;
    if ((image.flags & kGifColourTable) != 0) {
      if (!ReadColourTable(bytes_, image.flags, local_)) return PICTURE_UNREADABLE;
      palette = local_;
    }
    if (!placed_) {
      ScreenSource screen(bytes_, screen_.width.get(), screen_.height.get());
      if (!screen.AllocateRow()) return PICTURE_UNREADABLE;
      if (const PictureResult r = PlacePicture(target_, screen, fill, mode_); r != PICTURE_OK) return r;
      placed_ = true;
    }
    GifSource source(bytes_, image, palette, transparentIndex);
    if (!source.AllocateRows()) return PICTURE_UNREADABLE;
    DrawImage(target_, source, image.left.get(), image.top.get());
    return source.Finish() ? PICTURE_OK : PICTURE_UNREADABLE;
  }

  PictureBytes& bytes_;
  PictureTarget& target_;
  int32_t mode_;
  GifScreenDescriptor screen_{};
  SourcePixel global_[kPicturePaletteSize] = {};
  SourcePixel local_[kPicturePaletteSize] = {};
  bool placed_ = false;
};

}  // namespace

PictureResult ReadGif(PictureBytes& bytes, PictureTarget& target, int32_t mode) {
  GifReader reader(bytes, target, mode);
  return reader.Read();
}

}  // namespace quillion
