// The TIFF reader.
//
// A TIFF file is an 8-byte header ("II" little-endian or "MM" big-endian,
// the number 42, the offset of the first image file directory) and a chain
// of directories, each a count of 12-byte entries (tag, type, count, value)
// followed by the offset of the next directory (0 at the end). An entry's
// 4-byte value field holds its values when they fit in it, in the file's
// byte order and starting at the field's first byte; otherwise it holds the
// offset where they are stored.
//
// The picture is the first directory whose NewSubfileType is 0 (the others
// are reduced images, pages, masks). The walk is bounded and stops at an
// offset it has seen, as a damaged file may link a directory to itself.
//
// Samples are stored in strips of RowsPerStrip rows (0 or more than the
// height means all rows), each at its own offset, row by row: grey (1, 2, 4
// or 8 bits, WhiteIsZero or BlackIsZero, through a grey ramp from the
// minimum to the maximum sample value), colour-mapped (the same depths,
// through a map of three tables of 16-bit entries whose high bytes are
// used) and RGB (three 8-bit samples, one plane). Strips are uncompressed
// (1), uncompressed with each odd-length row padded to an even length
// (32771), PackBits (32773) or LZW (5), the last with the horizontal
// predictor (Predictor 2) or without. FillOrder 2 stores the bits of every
// byte of a strip least significant first; the reader reverses them before
// anything else. Every other compression, depth or layout answers 3.
#include "images/tiff_reader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "images/byte_source.h"
#include "images/lzw_tiff.h"
#include "images/packbits.h"
#include "images/picture_bytes.h"
#include "images/picture_sink.h"
#include "images/picture_source.h"

namespace quillion {
namespace {

enum TiffTag : uint16_t {
  TIFF_NEW_SUBFILE_TYPE = 254,
  TIFF_SUBFILE_TYPE = 255,
  TIFF_IMAGE_WIDTH = 256,
  TIFF_IMAGE_LENGTH = 257,
  TIFF_BITS_PER_SAMPLE = 258,
  TIFF_COMPRESSION = 259,
  TIFF_PHOTOMETRIC = 262,
  TIFF_FILL_ORDER = 266,
  TIFF_STRIP_OFFSETS = 273,
  TIFF_SAMPLES_PER_PIXEL = 277,
  TIFF_ROWS_PER_STRIP = 278,
  TIFF_MIN_SAMPLE_VALUE = 280,
  TIFF_MAX_SAMPLE_VALUE = 281,
  TIFF_PLANAR_CONFIGURATION = 284,
  TIFF_PREDICTOR = 317,
  TIFF_COLOR_MAP = 320,
};
// The tags the reader keeps, in the order of TiffDirectory::entries.
constexpr TiffTag kUsedTags[] = {
    TIFF_NEW_SUBFILE_TYPE, TIFF_SUBFILE_TYPE,         TIFF_IMAGE_WIDTH,    TIFF_IMAGE_LENGTH,
    TIFF_BITS_PER_SAMPLE,  TIFF_COMPRESSION,          TIFF_PHOTOMETRIC,    TIFF_FILL_ORDER,
    TIFF_STRIP_OFFSETS,    TIFF_SAMPLES_PER_PIXEL,    TIFF_ROWS_PER_STRIP, TIFF_MIN_SAMPLE_VALUE,
    TIFF_MAX_SAMPLE_VALUE, TIFF_PLANAR_CONFIGURATION, TIFF_PREDICTOR,      TIFF_COLOR_MAP,
};
constexpr size_t kUsedTagCount = std::size(kUsedTags);

enum TiffType : uint16_t {
  TIFF_BYTE = 1,
  TIFF_ASCII = 2,
  TIFF_SHORT = 3,
  TIFF_LONG = 4,
};

enum TiffCompression : uint32_t {
  TIFF_UNCOMPRESSED = 1,
  TIFF_LZW = 5,
  TIFF_WORD_ALIGNED = 32771,
  TIFF_PACKBITS = 32773,
};

enum TiffPhotometric : uint32_t {
  TIFF_WHITE_IS_ZERO = 0,
  TIFF_BLACK_IS_ZERO = 1,
  TIFF_RGB = 2,
  TIFF_PALETTE = 3,
};

enum TiffFillOrder : uint32_t {
  TIFF_MOST_SIGNIFICANT_FIRST = 1,
  TIFF_LEAST_SIGNIFICANT_FIRST = 2,
};

constexpr uint8_t kLittleEndianMark = 'I';
constexpr uint8_t kBigEndianMark = 'M';
constexpr size_t kHeaderBytes = 8;
constexpr size_t kEntryBytes = 12;
constexpr size_t kValueFieldBytes = 4;
// A file has few directories; a longer chain is damage, not pictures.
constexpr int32_t kMostDirectories = 64;
// BitsPerSample lists one value per sample; more than this is damage.
constexpr uint32_t kMostSamples = 16;
constexpr uint32_t kDefaultRowsPerStrip = 65535;

class ByteOrder {
 public:
  explicit ByteOrder(bool bigEndian) : bigEndian_(bigEndian) {}
  [[nodiscard]] uint16_t U16(const uint8_t* p) const {
    return static_cast<uint16_t>(bigEndian_ ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
  }
  [[nodiscard]] uint32_t U32(const uint8_t* p) const {
    const uint32_t first = U16(p);
    const uint32_t second = U16(p + 2);
    return bigEndian_ ? first << 16 | second : second << 16 | first;
  }

 private:
  bool bigEndian_;
};

struct TiffEntry {
  bool present = false;
  uint16_t type = 0;
  uint32_t count = 0;
  std::array<uint8_t, kValueFieldBytes> field{};
};

struct TiffDirectory {
  std::array<TiffEntry, kUsedTagCount> entries{};
  uint32_t next = 0;  // offset of the next directory, 0 for none

  [[nodiscard]] const TiffEntry& operator[](TiffTag tag) const {
    const auto* at = std::find(std::begin(kUsedTags), std::end(kUsedTags), tag);
    return entries[static_cast<size_t>(at - std::begin(kUsedTags))];
  }
};

// Bytes a value of the type takes; 0 for the types the reader does not read.
size_t TypeBytes(uint16_t type) {
  switch (type) {
    case TIFF_BYTE:
    case TIFF_ASCII: return 1;
    case TIFF_SHORT: return 2;
    case TIFF_LONG: return 4;
    default: return 0;
  }
}

uint32_t ValueAt(const ByteOrder& order, uint16_t type, const uint8_t* p) {
  switch (TypeBytes(type)) {
    case 1: return p[0];
    case 2: return order.U16(p);
    default: return order.U32(p);
  }
}

// Reads the directory at offset: the entries of the used tags, and the link
// to the next one.
bool ReadDirectory(PictureBytes& bytes, const ByteOrder& order, uint32_t offset, TiffDirectory& directory) {
  uint8_t countBytes[2];
  if (!bytes.Seek(offset) || !bytes.Read(countBytes, sizeof countBytes)) return false;
  const uint16_t count = order.U16(countBytes);
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t e[kEntryBytes];
    if (!bytes.Read(e, sizeof e)) return false;
    const uint16_t tag = order.U16(e);
    const auto* used = std::find(std::begin(kUsedTags), std::end(kUsedTags), tag);
    if (used == std::end(kUsedTags)) continue;
    TiffEntry& entry = directory.entries[static_cast<size_t>(used - std::begin(kUsedTags))];
    entry.present = true;
    entry.type = order.U16(e + 2);
    entry.count = order.U32(e + 4);
    std::copy(e + 8, e + kEntryBytes, entry.field.begin());
  }
  uint8_t next[4];
  if (!bytes.Read(next, sizeof next)) return false;
  directory.next = order.U32(next);
  return true;
}

// The one value of an entry that must have one; false when it has another
// count or a type the reader does not read.
bool SingleValue(const ByteOrder& order, const TiffEntry& entry, uint32_t& value) {
  if (entry.count != 1 || TypeBytes(entry.type) == 0) return false;
  value = ValueAt(order, entry.type, entry.field.data());
  return true;
}

// The entry's value, or fallback when the directory does not have it.
bool OptionalValue(const ByteOrder& order, const TiffEntry& entry, uint32_t fallback, uint32_t& value) {
  if (!entry.present) {
    value = fallback;
    return true;
  }
  return SingleValue(order, entry, value);
}

// The first out.size() values of an entry (which has at least that many),
// from its value field when they all fit there, else from where it points.
bool ReadValues(PictureBytes& bytes, const ByteOrder& order, const TiffEntry& entry, std::span<uint32_t> out) {
  const size_t size = TypeBytes(entry.type);
  if (size == 0 || entry.count < out.size()) return false;
  if (static_cast<uint64_t>(entry.count) * size <= kValueFieldBytes) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = ValueAt(order, entry.type, entry.field.data() + i * size);
    return true;
  }
  if (!bytes.Seek(order.U32(entry.field.data()))) return false;
  for (uint32_t& value : out) {
    uint8_t v[4];
    if (!bytes.Read(v, size)) return false;
    value = ValueAt(order, entry.type, v);
  }
  return true;
}

constexpr uint32_t NoPredictor() { return static_cast<uint32_t>(TiffPredictor::kNone); }
constexpr uint32_t HorizontalDifferencing() { return static_cast<uint32_t>(TiffPredictor::kHorizontalDifferencing); }

struct TiffLayout {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t bits = 1;     // per sample
  uint32_t samples = 1;  // per pixel
  uint32_t compression = TIFF_UNCOMPRESSED;
  uint32_t photometric = TIFF_WHITE_IS_ZERO;
  uint32_t fillOrder = TIFF_MOST_SIGNIFICANT_FIRST;
  uint32_t predictor = static_cast<uint32_t>(TiffPredictor::kNone);
  int32_t rowsPerStrip = 0;
  size_t rowBytes = 0;
  std::vector<uint32_t> strips;  // the offset of each strip the picture needs
};

constexpr uint8_t ReverseBits(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

class TifSource final : public PictureSource {
 public:
  TifSource(PictureBytes& bytes, const TiffLayout& layout, const SourcePixel* palette)
      : PictureSource(bytes, layout.width, layout.height, palette), layout_(layout) {}

  [[nodiscard]] bool AllocateRowBytes() {
    fileRow_.reset(new (std::nothrow) uint8_t[layout_.rowBytes]);
    return fileRow_ != nullptr && Allocate();
  }
  // What went wrong inside a strip that the byte reader cannot see: 2 for
  // damaged compressed data, 3 for a strip coded in a form not decoded.
  [[nodiscard]] PictureResult fault() const { return fault_; }

  bool ReadRow() override {
    if (fault_ != PICTURE_OK) return false;
    if (rowsRead_ >= height_) return PictureSource::ReadRow();
    if (rowsRead_ % layout_.rowsPerStrip == 0 && !StartStrip(static_cast<size_t>(rowsRead_ / layout_.rowsPerStrip))) {
      return false;
    }
    if (!FetchRow()) return false;
    bit_ = 0;
    return PictureSource::ReadRow();
  }
  bool DecodePixel(SourcePixel& pixel) override {
    const uint8_t* p = fileRow_.get() + (bit_ >> 3);
    if (layout_.samples == 3) {
      pixel = MakeSourcePixel(p[0], p[1], p[2]);
    } else {
      const uint32_t shift = 8 - layout_.bits - static_cast<uint32_t>(bit_ & 7);
      pixel = Entry((p[0] >> shift) & ((1u << layout_.bits) - 1));
    }
    bit_ += layout_.bits * layout_.samples;
    return true;
  }

 private:
  // Moves to the strip's bytes; a compressed strip gets a decoder of its own.
  bool StartStrip(size_t strip) {
    if (!bytes_.Seek(layout_.strips[strip])) return false;
    if (layout_.compression == TIFF_LZW) {
      lzw_.reset(new (std::nothrow) TiffLzwDecoder([this] { return NextStripByte(); }));
      return lzw_ != nullptr || Fail(PICTURE_UNREADABLE);
    }
    if (layout_.compression == TIFF_PACKBITS) {
      packBits_.reset(new (std::nothrow) PackBitsDecoder([this] { return NextStripByte(); }));
      return packBits_ != nullptr || Fail(PICTURE_UNREADABLE);
    }
    return true;
  }

  // The next byte of a compressed strip, in most-significant-first order.
  int NextStripByte() {
    const uint8_t b = bytes_.Byte();
    if (!bytes_.ok()) return ByteSource::kEnd;
    return layout_.fillOrder == TIFF_LEAST_SIGNIFICANT_FIRST ? ReverseBits(b) : b;
  }

  bool Fail(PictureResult fault) {
    // The byte reader has the fault already when the file itself ended.
    if (bytes_.ok()) fault_ = fault;
    return false;
  }

  // Takes the next row of samples into fileRow_.
  bool FetchRow() {
    const std::span<uint8_t> row(fileRow_.get(), layout_.rowBytes);
    switch (layout_.compression) {
      case TIFF_LZW: {
        const LzwStatus status = lzw_->Read(row);
        if (status != LzwStatus::kOk)
          return Fail(status == LzwStatus::kUnsupported ? PICTURE_UNSUPPORTED : PICTURE_UNREADABLE);
        if (layout_.predictor == HorizontalDifferencing()) UndoHorizontalDifferencing(row, layout_.samples);
        return true;
      }
      case TIFF_PACKBITS: return packBits_->Read(row) == PackBitsStatus::kOk || Fail(PICTURE_UNREADABLE);
      case TIFF_WORD_ALIGNED:
        if (!bytes_.Read(row.data(), row.size())) return false;
        if (row.size() % 2 != 0) (void)bytes_.Byte();
        break;
      default:
        if (!bytes_.Read(row.data(), row.size())) return false;
        break;
    }
    if (layout_.fillOrder == TIFF_LEAST_SIGNIFICANT_FIRST) {
      for (uint8_t& b : row) b = ReverseBits(b);
    }
    return true;
  }

  TiffLayout layout_;
  std::unique_ptr<uint8_t[]> fileRow_;
  std::unique_ptr<TiffLzwDecoder> lzw_;  // the current strip's decoder
  std::unique_ptr<PackBitsDecoder> packBits_;
  size_t bit_ = 0;  // bit position of the next pixel in fileRow_
  PictureResult fault_ = PICTURE_OK;
};

// The grey ramp of BlackIsZero samples from minimum to maximum: black up to
// the minimum, white from the maximum, and steps between.
void BuildGreyRamp(uint32_t minimum, uint32_t maximum, bool whiteIsZero, SourcePixel* palette) {
  const uint32_t step = 0xFF80 / (maximum - minimum);
  for (uint32_t i = 0; i < kPicturePaletteSize; ++i) {
    uint32_t grey = 0;
    if (i >= maximum) {
      grey = 255;
    } else if (i > minimum) {
      grey = (i - minimum) * step >> 8;
    }
    if (whiteIsZero) grey = 255 - grey;
    palette[i] = MakeSourcePixel(grey, grey, grey);
  }
}

// The colour map of a palette picture: red, green and blue tables of one
// 16-bit entry per index.
PictureResult ReadColourMap(PictureBytes& bytes, const ByteOrder& order, const TiffEntry& entry, uint32_t bits,
                            SourcePixel* palette) {
  const uint32_t colours = 1u << bits;
  if (!entry.present || entry.type != TIFF_SHORT || entry.count < 3 * colours) return PICTURE_UNREADABLE;
  std::vector<uint32_t> map(3 * colours);
  if (!ReadValues(bytes, order, entry, map)) return PICTURE_UNREADABLE;
  for (uint32_t i = 0; i < colours; ++i) {
    palette[i] = MakeSourcePixel(map[i] >> 8, map[colours + i] >> 8, map[2 * colours + i] >> 8);
  }
  return PICTURE_OK;
}

// The sample depth: every sample of the pixel the same number of bits.
PictureResult ReadBitsPerSample(PictureBytes& bytes, const ByteOrder& order, const TiffEntry& entry, uint32_t& bits) {
  if (!entry.present) {
    bits = 1;
    return PICTURE_OK;
  }
  if (entry.count == 0 || entry.count > kMostSamples) return PICTURE_UNREADABLE;
  std::array<uint32_t, kMostSamples> values{};
  if (!ReadValues(bytes, order, entry, std::span(values).first(entry.count))) return PICTURE_UNREADABLE;
  bits = values[0];
  const bool same = std::all_of(values.begin(), values.begin() + entry.count, [&](uint32_t b) { return b == bits; });
  return same ? PICTURE_OK : PICTURE_UNSUPPORTED;
}

bool SupportedCompression(uint32_t compression) {
  return compression == TIFF_UNCOMPRESSED || compression == TIFF_WORD_ALIGNED || compression == TIFF_PACKBITS ||
         compression == TIFF_LZW;
}

// Reads the fields of the picture's directory into the layout and palette.
PictureResult ReadLayout(PictureBytes& bytes, const ByteOrder& order, const TiffDirectory& directory,
                         TiffLayout& layout, SourcePixel* palette) {
  uint32_t width = 0, height = 0, planar = 0, rowsPerStrip = 0;
  if (!directory[TIFF_IMAGE_WIDTH].present || !directory[TIFF_IMAGE_LENGTH].present ||
      !SingleValue(order, directory[TIFF_IMAGE_WIDTH], width) ||
      !SingleValue(order, directory[TIFF_IMAGE_LENGTH], height) || !PictureSideFits(width) ||
      !PictureSideFits(height)) {
    return PICTURE_UNREADABLE;
  }
  layout.width = static_cast<int32_t>(width);
  layout.height = static_cast<int32_t>(height);
  if (!OptionalValue(order, directory[TIFF_SAMPLES_PER_PIXEL], 1, layout.samples) ||
      !OptionalValue(order, directory[TIFF_PLANAR_CONFIGURATION], 1, planar) ||
      !OptionalValue(order, directory[TIFF_COMPRESSION], TIFF_UNCOMPRESSED, layout.compression) ||
      !OptionalValue(order, directory[TIFF_PHOTOMETRIC], TIFF_WHITE_IS_ZERO, layout.photometric) ||
      !OptionalValue(order, directory[TIFF_FILL_ORDER], TIFF_MOST_SIGNIFICANT_FIRST, layout.fillOrder) ||
      !OptionalValue(order, directory[TIFF_PREDICTOR], static_cast<uint32_t>(TiffPredictor::kNone), layout.predictor) ||
      !OptionalValue(order, directory[TIFF_ROWS_PER_STRIP], kDefaultRowsPerStrip, rowsPerStrip)) {
    return PICTURE_UNREADABLE;
  }
  if (const PictureResult r = ReadBitsPerSample(bytes, order, directory[TIFF_BITS_PER_SAMPLE], layout.bits);
      r != PICTURE_OK) {
    return r;
  }
  if (layout.samples != 1 && layout.samples != 3) return PICTURE_UNSUPPORTED;
  if (layout.photometric > TIFF_PALETTE || (layout.photometric == TIFF_RGB) != (layout.samples == 3)) {
    return PICTURE_UNREADABLE;
  }
  const bool depthDecoded = layout.samples == 3
                                ? layout.bits == 8
                                : layout.bits == 1 || layout.bits == 2 || layout.bits == 4 || layout.bits == 8;
  const bool predictorDecoded = layout.compression != TIFF_LZW || layout.predictor == NoPredictor() ||
                                (layout.predictor == HorizontalDifferencing() && layout.bits == 8);
  if (!depthDecoded || !predictorDecoded || planar != 1 || !SupportedCompression(layout.compression) ||
      (layout.fillOrder != TIFF_MOST_SIGNIFICANT_FIRST && layout.fillOrder != TIFF_LEAST_SIGNIFICANT_FIRST)) {
    return PICTURE_UNSUPPORTED;
  }
  layout.rowsPerStrip = rowsPerStrip == 0 || rowsPerStrip > height ? layout.height : static_cast<int32_t>(rowsPerStrip);
  layout.rowBytes = (static_cast<size_t>(width) * layout.bits * layout.samples + 7) / 8;

  if (layout.photometric == TIFF_PALETTE) {
    if (const PictureResult r = ReadColourMap(bytes, order, directory[TIFF_COLOR_MAP], layout.bits, palette);
        r != PICTURE_OK) {
      return r;
    }
  } else if (layout.photometric != TIFF_RGB) {
    uint32_t minimum = 0, maximum = 0;
    if (!OptionalValue(order, directory[TIFF_MIN_SAMPLE_VALUE], 0, minimum) ||
        !OptionalValue(order, directory[TIFF_MAX_SAMPLE_VALUE], (1u << layout.bits) - 1, maximum) ||
        maximum <= minimum) {
      return PICTURE_UNREADABLE;
    }
    BuildGreyRamp(minimum, maximum, layout.photometric == TIFF_WHITE_IS_ZERO, palette);
  }

  const TiffEntry& offsets = directory[TIFF_STRIP_OFFSETS];
  const size_t strips =
      (height + static_cast<uint32_t>(layout.rowsPerStrip) - 1) / static_cast<uint32_t>(layout.rowsPerStrip);
  if (!offsets.present || (offsets.type != TIFF_SHORT && offsets.type != TIFF_LONG) || offsets.count < strips) {
    return PICTURE_UNREADABLE;
  }
  layout.strips.resize(strips);
  return ReadValues(bytes, order, offsets, layout.strips) ? PICTURE_OK : PICTURE_UNREADABLE;
}

// Whether the directory holds the picture itself rather than a reduced
// image, a page or a mask.
bool IsThePicture(const ByteOrder& order, const TiffDirectory& directory) {
  uint32_t newType = 0, oldType = 0;
  constexpr uint32_t kFullResolution = 1;  // the old SubfileType's value for the picture
  return OptionalValue(order, directory[TIFF_NEW_SUBFILE_TYPE], 0, newType) && newType == 0 &&
         OptionalValue(order, directory[TIFF_SUBFILE_TYPE], kFullResolution, oldType) && oldType == kFullResolution;
}

}  // namespace

PictureResult ReadTiff(PictureBytes& bytes, PictureTarget& target, int32_t mode) {
  uint8_t header[kHeaderBytes];
  if (!bytes.Read(header, sizeof header) || header[0] != header[1] ||
      (header[0] != kLittleEndianMark && header[0] != kBigEndianMark)) {
    return PICTURE_UNREADABLE;
  }
  const ByteOrder order(header[0] == kBigEndianMark);
  std::vector<uint32_t> seen;
  uint32_t offset = order.U32(header + 4);
  for (int32_t walked = 0; offset != 0 && walked < kMostDirectories; ++walked) {
    if (std::find(seen.begin(), seen.end(), offset) != seen.end()) break;
    seen.push_back(offset);
    TiffDirectory directory;
    if (!ReadDirectory(bytes, order, offset, directory)) return PICTURE_UNREADABLE;
    if (!IsThePicture(order, directory)) {
      offset = directory.next;
      continue;
    }
    SourcePixel palette[kPicturePaletteSize] = {};
    TiffLayout layout;
    if (const PictureResult r = ReadLayout(bytes, order, directory, layout, palette); r != PICTURE_OK) return r;
    TifSource source(bytes, layout, palette);
    if (!source.AllocateRowBytes()) return PICTURE_UNREADABLE;
    const PictureResult placed = PlacePicture(target, source, kTransparentBlack, mode);
    return placed == PICTURE_OK ? source.fault() : placed;
  }
  return PICTURE_UNREADABLE;
}

}  // namespace quillion
