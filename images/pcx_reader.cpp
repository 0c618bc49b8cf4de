// The PCX reader.
//
// A PCX file is a 128-byte header, the run-length coded rows and, for
// 256-colour pictures, a palette at the end: a byte 12 and 768 bytes of red,
// green, blue. Each row is planes x bytes-per-line bytes, plane after plane;
// a byte of 0xC0 or more repeats the next byte (byte & 0x3F) times, any
// other byte stands for itself. The layouts read are 1 bit per pixel in 1 to
// 8 planes (a plane per bit of the colour index, plane 0 the lowest), 4 or 8
// bits in one plane (colour indices), and 8 bits in three planes (red,
// green, blue).
//
// The palette of an indexed picture is only known once its rows are read, so
// the picture is placed as colour indices (each pixel's first stored byte)
// and then, with the palette decided, every placed pixel is rewritten with
// its colour; the margins keep the fill pixel. A run that passes the end of
// its row leaves the row undecodable: it is placed as the fill pixel.
#include "images/pcx_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "core/byte_cursor.h"
#include "images/picture_bytes.h"
#include "images/picture_sink.h"
#include "images/picture_source.h"

namespace quillion {
namespace {

struct PcxHeader {
  uint8_t manufacturer;  // kPcxManufacturer
  uint8_t version;
  uint8_t encoding;      // kPcxRunLength
  uint8_t bitsPerPixel;  // per plane
  LeU16 xMin;
  LeU16 yMin;
  LeU16 xMax;
  LeU16 yMax;
  LeU16 horizontalDpi;
  LeU16 verticalDpi;
  uint8_t colourMap[48];  // 16 entries of red, green, blue
  uint8_t reserved;
  uint8_t planes;
  LeU16 bytesPerLine;  // per plane
  LeU16 paletteInfo;
  LeU16 horizontalScreen;
  LeU16 verticalScreen;
  uint8_t filler[54];
};
static_assert(sizeof(PcxHeader) == 128);

constexpr uint8_t kPcxManufacturer = 10;
constexpr uint8_t kPcxRunLength = 1;
constexpr uint8_t kPcxRunFlag = 0xC0;  // a byte at or above it starts a run
constexpr uint8_t kPcxRunCount = 0x3F;
constexpr uint8_t kPcxPaletteMarker = 12;
constexpr int32_t kHeaderPaletteEntries = 16;
constexpr size_t kLargestTrailer = 1 + 3 * kPicturePaletteSize;  // the marker and 256 entries

struct PcxLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;  // per pixel per plane
  int32_t planes = 0;
  int32_t bytesPerLine = 0;
  bool direct = false;  // three planes of red, green, blue
};

// Whether the header's layout is one the reader decodes, with rows long
// enough for the width.
bool LayoutFits(const PcxLayout& l) {
  const bool known = (l.bits == 1 && l.planes >= 1 && l.planes <= 8) || (l.bits == 4 && l.planes == 1) ||
                     (l.bits == 8 && (l.planes == 1 || l.planes == 3));
  return known && l.bytesPerLine >= (static_cast<int64_t>(l.width) * l.bits + 7) / 8;
}

class PcxSource final : public PictureSource {
 public:
  PcxSource(PictureBytes& bytes, const PcxLayout& layout, SourcePixel fill)
      : PictureSource(bytes, layout.width, layout.height, nullptr), layout_(layout), fill_(fill) {}

  [[nodiscard]] bool AllocateRows() {
    const size_t rowBytes = static_cast<size_t>(layout_.planes) * static_cast<size_t>(layout_.bytesPerLine);
    fileRow_.reset(new (std::nothrow) uint8_t[rowBytes]);
    failed_.reset(new (std::nothrow) bool[static_cast<size_t>(height_)]());
    return fileRow_ != nullptr && failed_ != nullptr && Allocate();
  }
  bool ReadRow() override {
    if (rowsRead_ < height_) {
      const int32_t row = rowsRead_;
      if (!Decode(failed_[row])) return false;
      rowFailed_ = failed_[row];
    }
    x_ = 0;
    return PictureSource::ReadRow();
  }
  bool DecodePixel(SourcePixel& pixel) override {
    const int32_t x = x_++;
    const uint8_t* row = fileRow_.get();
    const int32_t line = layout_.bytesPerLine;
    if (rowFailed_) {
      pixel = fill_;
    } else if (layout_.direct) {
      pixel = MakeSourcePixel(row[x], row[line + x], row[2 * line + x]);
    } else {
      pixel = IndexPixel(Index(row, x));
    }
    return true;
  }
  // Whether source row e was decoded and placed as colour indices (rows
  // that could not be decoded, or were never reached, hold the fill pixel).
  [[nodiscard]] bool RowOfIndices(int32_t e) const { return e >= 0 && e < rowsRead_ && !failed_[e]; }

  // An index placed as the pixel's first stored byte: the blue one.
  static SourcePixel IndexPixel(uint32_t index) { return MakeSourcePixel(0, 0, index); }

 private:
  uint32_t Index(const uint8_t* row, int32_t x) const {
    switch (layout_.bits) {
      case 8: return row[x];
      case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
      default: {
        uint32_t index = 0;
        for (int32_t k = 0; k < layout_.planes; ++k) {
          index |= static_cast<uint32_t>((row[k * layout_.bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << k;
        }
        return index;
      }
    }
  }
  // Run-length decodes one row into fileRow_; false when the file ends. A
  // run past the row's end is cut there and marks the row undecodable.
  bool Decode(bool& cut) {
    const size_t total = static_cast<size_t>(layout_.planes) * static_cast<size_t>(layout_.bytesPerLine);
    uint8_t* row = fileRow_.get();
    size_t n = 0;
    cut = false;
    while (n < total) {
      const uint8_t b = bytes_.Byte();
      if (b < kPcxRunFlag) {
        row[n++] = b;
      } else {
        size_t count = b & kPcxRunCount;
        const uint8_t value = bytes_.Byte();
        if (count > total - n) {
          count = total - n;
          cut = true;
        }
        std::memset(row + n, value, count);
        n += count;
      }
      if (!bytes_.ok()) return false;
    }
    return true;
  }

  PcxLayout layout_;
  SourcePixel fill_;
  std::unique_ptr<uint8_t[]> fileRow_;
  std::unique_ptr<bool[]> failed_;
  bool rowFailed_ = false;
  int32_t x_ = 0;
};

// What follows the pixels: its first bytes and its last, enough for the
// largest palette either way, both in file order.
struct Trailer {
  std::array<uint8_t, kLargestTrailer> head{};
  size_t headSize = 0;
  std::array<uint8_t, kLargestTrailer> tail{};
  size_t tailSize = 0;
};

Trailer ReadTrailer(PictureBytes& bytes) {
  Trailer t;
  std::array<uint8_t, kLargestTrailer> ring{};  // the last bytes, ring[total % size] next
  uint64_t total = 0;
  uint8_t chunk[kPictureBufferSize];
  for (size_t n; (n = bytes.ReadUpTo(chunk, sizeof chunk)) != 0;) {
    for (size_t i = 0; i < n; ++i, ++total) {
      if (t.headSize < kLargestTrailer) t.head[t.headSize++] = chunk[i];
      ring[total % kLargestTrailer] = chunk[i];
    }
  }
  t.tailSize = static_cast<size_t>(std::min<uint64_t>(total, kLargestTrailer));
  for (size_t i = 0; i < t.tailSize; ++i) t.tail[i] = ring[(total - t.tailSize + i) % kLargestTrailer];
  return t;
}

void TakeTriples(const uint8_t* rgb, int32_t entries, SourcePixel* palette) {
  for (int32_t i = 0; i < entries; ++i) palette[i] = MakeSourcePixel(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
}

// Decides the palette of an indexed picture from what follows its pixels and
// its header. False when the file names a palette it does not hold.
bool DecidePalette(const PcxHeader& header, int32_t depth, const Trailer& t, SourcePixel* palette) {
  const int32_t entries = 1 << depth;
  const size_t size = 1 + 3 * static_cast<size_t>(entries);
  // A 256-colour palette sits at the very end, whatever lies before it.
  if (depth == 8 && t.tailSize == kLargestTrailer && t.tail[0] == kPcxPaletteMarker) {
    TakeTriples(t.tail.data() + 1, entries, palette);
    return true;
  }
  const bool marked = t.headSize != 0 && t.head[0] == kPcxPaletteMarker;
  if (marked) {
    if (t.headSize >= size) {
      TakeTriples(t.head.data() + 1, entries, palette);
      return true;
    }
  } else if (depth >= 2 && depth <= 4 && header.paletteInfo.get() != 0) {
    TakeTriples(header.colourMap, std::min(entries, kHeaderPaletteEntries), palette);
    return true;
  }
  for (int32_t i = 0; i < entries; ++i) {
    const uint32_t grey = static_cast<uint32_t>(i * 255 / (entries - 1));
    palette[i] = MakeSourcePixel(grey, grey, grey);
  }
  return !marked;
}

// Rewrites every placed pixel of a decoded row with the palette entry of
// the index it holds.
void Repaint(PictureTarget& target, const PcxSource& source, const SourcePixel* palette) {
  const PictureOutcome& out = target.outcome;
  uint8_t* pixels = target.Pixels();
  const int32_t bytesPerPixel = out.frame.bitsPerPixel / 8;
  for (int32_t y = out.placed.top; y < out.placed.top + out.placed.height; ++y) {
    if (!source.RowOfIndices(y - out.placed.originY)) continue;
    uint8_t* p = FrameRow(out.frame, pixels, y) + out.placed.left * bytesPerPixel;
    for (int32_t x = 0; x < out.placed.width; ++x, p += bytesPerPixel) StorePixel(out.frame, p, palette[p[0]]);
  }
}

}  // namespace

PictureResult ReadPcx(PictureBytes& bytes, PictureTarget& target, int32_t mode) {
  PcxHeader header;
  if (!bytes.Read(&header, sizeof header) || header.manufacturer != kPcxManufacturer ||
      header.encoding != kPcxRunLength) {
    return PICTURE_UNREADABLE;
  }
  PcxLayout layout;
  layout.width = header.xMax.get() - header.xMin.get() + 1;
  layout.height = header.yMax.get() - header.yMin.get() + 1;
  layout.bits = header.bitsPerPixel;
  layout.planes = header.planes;
  layout.bytesPerLine = header.bytesPerLine.get();
  layout.direct = layout.bits == 8 && layout.planes == 3;
  if (!PictureSideFits(layout.width) || !PictureSideFits(layout.height) || !LayoutFits(layout)) {
    return PICTURE_UNREADABLE;
  }
  PcxSource source(bytes, layout, kTransparentBlack);
  if (!source.AllocateRows()) return PICTURE_UNREADABLE;
  PictureResult result = PlacePicture(target, source, kTransparentBlack, mode);
  if (result == PICTURE_BAD_DEPTH || layout.direct) return result;

  SourcePixel palette[kPicturePaletteSize] = {};
  if (!DecidePalette(header, layout.bits * layout.planes, ReadTrailer(bytes), palette)) result = PICTURE_UNREADABLE;
  Repaint(target, source, palette);
  return result;
}

}  // namespace quillion
