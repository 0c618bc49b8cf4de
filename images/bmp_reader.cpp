// The BMP reader.
//
// A BMP file is a 14-byte file header ("BM", the offset of the pixels), an
// info header that starts with its own size, an optional palette and the
// pixel rows. The info header is the OS/2 form (12 bytes: 16-bit width and
// height, 3-byte palette entries) or the Windows form (40 bytes, or the
// 108- and 124-byte versions that add colour masks and colour spaces; 32-bit
// width and height, 4-byte palette entries). Rows are stored from the bottom
// up, or from the top down when the height is negative, each padded to a
// multiple of 4 bytes. Depths 1, 4 and 8 index the palette; 24 bits are
// blue, green, red; 32 bits add a straight alpha byte, unless every alpha
// byte of the file is 0, as writers that leave the fourth byte unused store
// it, and the picture is then opaque. Only uncompressed pixels are decoded,
// and 32-bit bit fields with the standard masks, which are the same bytes.
#include "images/bmp_reader.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/byte_cursor.h"
#include "images/picture_bytes.h"
#include "images/picture_sink.h"
#include "images/picture_source.h"

namespace quillion {
namespace {

struct BmpFileHeader {
  uint8_t signature[2];  // "BM"
  LeU32 fileSize;
  LeU16 reserved1;
  LeU16 reserved2;
  LeU32 pixelOffset;
  LeU32 infoSize;  // the first field of the info header
};
static_assert(sizeof(BmpFileHeader) == 18);

struct BmpCoreHeader {  // OS/2, after its size
  LeU16 width;
  LeU16 height;
  LeU16 planes;
  LeU16 bitCount;
};
static_assert(sizeof(BmpCoreHeader) == 8);

struct BmpInfoHeader {  // Windows, after its size; the 108- and 124-byte forms go on with the masks
  LeI32 width;
  LeI32 height;  // negative: rows stored top-down
  LeU16 planes;
  LeU16 bitCount;
  LeU32 compression;
  LeU32 imageSize;
  LeI32 xPixelsPerMetre;
  LeI32 yPixelsPerMetre;
  LeU32 coloursUsed;
  LeU32 coloursImportant;
  LeU32 redMask;  // masks: after the 40-byte header for bit fields, inside the longer forms
  LeU32 greenMask;
  LeU32 blueMask;
  LeU32 alphaMask;  // the longer forms only
};
static_assert(sizeof(BmpInfoHeader) == 52);

enum BmpHeaderSize : uint32_t {
  BMP_CORE_HEADER = 12,
  BMP_SMALLEST_INFO_HEADER = 16,  // through the bit count
  BMP_INFO_HEADER = 40,
  BMP_V4_HEADER = 108,
  BMP_V5_HEADER = 124,
};
constexpr size_t kMaskBytes = 12;  // red, green and blue masks after a 40-byte header

enum BmpCompression : uint32_t {
  BMP_RGB = 0,
  BMP_RLE8 = 1,
  BMP_RLE4 = 2,
  BMP_BITFIELDS = 3,
};
constexpr uint32_t kStandardRedMask = 0x00FF0000;
constexpr uint32_t kStandardGreenMask = 0x0000FF00;
constexpr uint32_t kStandardBlueMask = 0x000000FF;
constexpr uint32_t kStandardAlphaMask = 0xFF000000;

struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;
  bool topDown = false;
  bool useAlpha = true;  // 32 bits: the fourth byte is alpha (when not all 0)
  int64_t rowBytes = 0;
};

class BmpSource final : public PictureSource {
 public:
  BmpSource(PictureBytes& bytes, const BmpLayout& layout, const SourcePixel* palette)
      : PictureSource(bytes, layout.width, layout.height, palette), layout_(layout) {}

  [[nodiscard]] bool AllocateRowBytes() {
    fileRow_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(layout_.rowBytes)]);
    return fileRow_ != nullptr && Allocate();
  }
  int32_t NextRow() override {
    const int32_t e = PictureSource::NextRow();
    return e < 0 || layout_.topDown ? e : height_ - 1 - e;
  }
  bool StoredBottomUp() const override { return !layout_.topDown; }
  bool ReadRow() override {
    if (!bytes_.Read(fileRow_.get(), static_cast<size_t>(layout_.rowBytes))) return false;
    bit_ = 0;
    return PictureSource::ReadRow();
  }
  bool DecodePixel(SourcePixel& pixel) override {
    const uint8_t* p = fileRow_.get() + (bit_ >> 3);
    const int32_t shift = static_cast<int32_t>(bit_ & 7);
    switch (layout_.bits) {
      case 1: pixel = Entry((p[0] >> (7 - shift)) & 1); break;
      case 4: pixel = Entry((p[0] >> (4 - shift)) & 0xF); break;
      case 8: pixel = Entry(p[0]); break;
      case 24: pixel = MakeSourcePixel(p[2], p[1], p[0]); break;
      default: pixel = MakeSourcePixel(p[2], p[1], p[0], layout_.useAlpha ? 255 - p[3] : 0); break;
    }
    bit_ += static_cast<size_t>(layout_.bits);
    return true;
  }

 private:
  BmpLayout layout_;
  std::unique_ptr<uint8_t[]> fileRow_;
  size_t bit_ = 0;  // bit position of the next pixel in fileRow_
};

bool SupportedDepth(int32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Whether any alpha byte of the 32-bit rows from the current position is
// nonzero; the caller seeks back to the pixels. A file that ends early
// answers for the rows it holds.
bool AnyAlpha(PictureBytes& bytes, const BmpLayout& layout, uint8_t* row) {
  for (int32_t y = 0; y < layout.height; ++y) {
    if (!bytes.Read(row, static_cast<size_t>(layout.rowBytes))) return false;
    for (int32_t x = 0; x < layout.width; ++x) {
      if (row[x * 4 + 3] != 0) return true;
    }
  }
  return false;
}

}  // namespace

PictureResult ReadBmp(PictureBytes& bytes, PictureTarget& target, int32_t mode) {
  BmpFileHeader file;
  if (!bytes.Read(&file, sizeof file) || file.signature[0] != 'B' || file.signature[1] != 'M') {
    return PICTURE_UNREADABLE;
  }
  const uint32_t infoSize = file.infoSize.get();
  const bool os2 = infoSize == BMP_CORE_HEADER;
  BmpInfoHeader info{};
  BmpLayout layout;
  uint32_t colours = 0;
  if (os2) {
    BmpCoreHeader core;
    if (!bytes.Read(&core, sizeof core)) return PICTURE_UNREADABLE;
    layout.width = core.width.get();
    layout.height = core.height.get();
    layout.bits = core.bitCount.get();
  } else {
    const bool longForm = infoSize == BMP_V4_HEADER || infoSize == BMP_V5_HEADER;
    if (!longForm && (infoSize < BMP_SMALLEST_INFO_HEADER || infoSize > BMP_INFO_HEADER)) return PICTURE_UNREADABLE;
    const size_t fields = longForm ? sizeof info : infoSize - 4;
    if (!bytes.Read(&info, fields)) return PICTURE_UNREADABLE;
    if (!bytes.Seek(sizeof(BmpFileHeader) - 4 + infoSize)) return PICTURE_UNREADABLE;
    const int64_t height = info.height.get();
    layout.width = info.width.get();
    layout.height = static_cast<int32_t>(std::clamp<int64_t>(height < 0 ? -height : height, 0, INT32_MAX));
    layout.topDown = height < 0;
    layout.bits = info.bitCount.get();
    colours = info.coloursUsed.get();
  }
  if (!PictureSideFits(layout.width) || !PictureSideFits(layout.height)) return PICTURE_UNREADABLE;
  if (!SupportedDepth(layout.bits)) return PICTURE_UNSUPPORTED;

  const uint32_t compression = os2 ? BMP_RGB : info.compression.get();
  if (compression == BMP_BITFIELDS && layout.bits == 32) {
    if (infoSize == BMP_INFO_HEADER && !bytes.Read(&info.redMask, kMaskBytes)) return PICTURE_UNREADABLE;
    const uint32_t alpha = infoSize == BMP_INFO_HEADER ? kStandardAlphaMask : info.alphaMask.get();
    if (info.redMask.get() != kStandardRedMask || info.greenMask.get() != kStandardGreenMask ||
        info.blueMask.get() != kStandardBlueMask || (alpha != kStandardAlphaMask && alpha != 0)) {
      return PICTURE_UNSUPPORTED;
    }
    layout.useAlpha = alpha != 0;
  } else if (compression != BMP_RGB) {
    return PICTURE_UNSUPPORTED;
  }

  // The palette: as many entries as the header says, at most 256, and no
  // more than lie before the pixels.
  if (colours == 0 && layout.bits <= 8) colours = 1u << layout.bits;
  const uint64_t entryBytes = os2 ? 3 : 4;
  const uint64_t pixelOffset = file.pixelOffset.get();
  uint64_t entries = std::min<uint64_t>(colours, kPicturePaletteSize);
  if (pixelOffset >= bytes.Position()) entries = std::min(entries, (pixelOffset - bytes.Position()) / entryBytes);
  SourcePixel palette[kPicturePaletteSize] = {};
  for (uint64_t i = 0; i < entries; ++i) {
    uint8_t e[4] = {};
    if (!bytes.Read(e, entryBytes)) return PICTURE_UNREADABLE;
    palette[i] = MakeSourcePixel(e[2], e[1], e[0], e[3]);
  }
  if (bytes.Position() != pixelOffset && !bytes.Seek(pixelOffset)) return PICTURE_UNREADABLE;

  layout.rowBytes = (static_cast<int64_t>(layout.width) * layout.bits + 31) / 32 * 4;
  if (layout.bits == 32 && layout.useAlpha) {
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(layout.rowBytes)]);
    if (row == nullptr) return PICTURE_UNREADABLE;
    layout.useAlpha = AnyAlpha(bytes, layout, row.get());
    if (!bytes.Seek(pixelOffset)) return PICTURE_UNREADABLE;
  }
  BmpSource source(bytes, layout, palette);
  if (!source.AllocateRowBytes()) return PICTURE_UNREADABLE;
  return PlacePicture(target, source, kTransparentBlack, mode);
}

}  // namespace quillion
