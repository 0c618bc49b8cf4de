// The TGA reader.
//
// A Targa file is an 18-byte header, an identification field of up to 255
// bytes, an optional colour map and the pixels; a 2.0 file may end with an
// extension area and a 26-byte footer that points at it. Image types 1, 2
// and 3 hold colour-mapped, true-colour and grey pixels; 9, 10 and 11 are
// the same run-length coded. A run-length packet's header byte carries the
// count minus one in its low 7 bits; with bit 7 set one pixel value follows
// that repeats, else that many pixels follow. Writers code the picture as
// one stream, so a packet that passes the end of a row carries on into the
// next. Rows are stored from the bottom up unless bit 5 of the image
// descriptor is set; its low 4 bits count the alpha bits of a pixel.
//
// Pixels are 1 bit (white or black, whole bytes a row), 8-bit indices into
// the colour map (or the grey ramp), 16-bit words of 5-bit red, green and
// blue whose bit 15 is alpha only when the descriptor declares one alpha
// bit (set is opaque), 24-bit blue, green, red, or 32 bits that add straight
// alpha. A 32-bit picture whose descriptor declares no alpha bits, or whose
// alpha bytes are all 0 as writers leave an unused fourth byte, is opaque;
// one whose extension area says its colour is premultiplied (Quillion's own
// exports) is taken as it stands.
#include "images/tga_reader.h"

#include <algorithm>
#include <cstring>

#include "core/byte_cursor.h"
#include "images/picture_bytes.h"
#include "images/picture_sink.h"
#include "images/picture_source.h"
#include "images/tga_format.h"

namespace quillion {
namespace {

constexpr SourcePixel kTgaWhite = MakeSourcePixel(255, 255, 255);
constexpr SourcePixel kTgaBlack = MakeSourcePixel(0, 0, 0);

struct TgaLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;
  bool runLength = false;
  bool topDown = false;
  bool alphaBit = false;       // 16 bits: bit 15 is alpha
  bool useAlpha = false;       // 32 bits: the fourth byte is alpha
  bool premultiplied = false;  // 32 bits: colour already multiplied by alpha
};

// A 16-bit pixel or colour map entry.
SourcePixel Pixel16(uint32_t word, bool alphaBit) {
  const auto widen = [](uint32_t v) { return (v & kTga16Channel) << 3 | (v & kTga16Channel) >> 2; };
  const uint32_t transparency = alphaBit && (word & kTga16Alpha) == 0 ? 255 : 0;
  return MakeSourcePixel(widen(word >> 10), widen(word >> 5), widen(word), transparency);
}

class TgaSource final : public PictureSource {
 public:
  TgaSource(PictureBytes& bytes, const TgaLayout& layout, const SourcePixel* palette)
      : PictureSource(bytes, layout.width, layout.height, palette), layout_(layout) {}

  int32_t NextRow() override {
    const int32_t e = PictureSource::NextRow();
    return e < 0 || layout_.topDown ? e : height_ - 1 - e;
  }
  bool StoredBottomUp() const override { return !layout_.topDown; }
  bool ReadRow() override {
    bit_ = 0;
    return PictureSource::ReadRow();
  }
  bool DecodePixel(SourcePixel& pixel) override {
    if (layout_.bits == 1) {
      if ((bit_ & 7) == 0) byte_ = bytes_.Byte();
      pixel = (byte_ >> (7 - (bit_ & 7)) & 1) != 0 ? kTgaWhite : kTgaBlack;
      ++bit_;
      return true;
    }
    uint8_t p[4] = {};
    if (!NextFilePixel(p)) return false;
    switch (layout_.bits) {
      case 8: pixel = Entry(p[0]); break;
      case 16: pixel = Pixel16(uint32_t{p[0]} | uint32_t{p[1]} << 8, layout_.alphaBit); break;
      case 24: pixel = MakeSourcePixel(p[2], p[1], p[0]); break;
      default: pixel = Pixel32(p); break;
    }
    return true;
  }

 private:
  [[nodiscard]] size_t PixelBytes() const { return static_cast<size_t>(layout_.bits / 8); }

  // The next pixel's file bytes, through the run-length packets when there are any.
  bool NextFilePixel(uint8_t* p) {
    if (!layout_.runLength) return bytes_.Read(p, PixelBytes());
    if (packetLeft_ == 0) {
      const uint8_t header = bytes_.Byte();
      packetLeft_ = (header & TGA_PACKET_COUNT) + 1;
      repeat_ = (header & TGA_REPEAT_PACKET) != 0;
      if (repeat_ && !bytes_.Read(value_, PixelBytes())) return false;
    }
    --packetLeft_;
    if (!repeat_) return bytes_.Read(p, PixelBytes());
    std::memcpy(p, value_, PixelBytes());
    return true;
  }

  [[nodiscard]] SourcePixel Pixel32(const uint8_t* p) const {
    const uint8_t alpha = layout_.useAlpha ? p[3] : 255;
    // Premultiplied colour never exceeds its alpha; keeping it so leaves a
    // careless writer's stray byte from making the whole frame look straight.
    const auto colour = [&](uint8_t c) { return layout_.premultiplied ? std::min(c, alpha) : c; };
    return MakeSourcePixel(colour(p[2]), colour(p[1]), colour(p[0]), 255u - alpha);
  }

  TgaLayout layout_;
  uint32_t bit_ = 0;  // 1 bit: position in the row
  uint8_t byte_ = 0;  // 1 bit: the byte being read
  int32_t packetLeft_ = 0;
  bool repeat_ = false;
  uint8_t value_[4] = {};  // the repeated pixel of a run
};

bool SupportedDepth(int32_t bits) { return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Whether any pixel from the current position has a nonzero alpha byte; a
// file that ends early answers for the pixels it holds.
bool AnyAlpha(PictureBytes& bytes, TgaLayout layout) {
  layout.useAlpha = true;
  layout.premultiplied = false;
  TgaSource probe(bytes, layout, nullptr);
  if (!probe.Allocate()) return true;
  for (int32_t y = 0; y < layout.height; ++y) {
    const SourcePixel* row = probe.TakeRow();
    if (row == nullptr) return false;
    for (int32_t x = 0; x < layout.width; ++x) {
      if (row[x] >> 24 != 255) return true;
    }
  }
  return false;
}

// Whether the 2.0 extension area says the colour is premultiplied. Reads on
// from the current position to the end of the file for the footer.
bool SaysPremultiplied(PictureBytes& bytes) {
  uint8_t window[sizeof(TgaFooter) + kPictureBufferSize];
  size_t held = 0;
  while (const size_t n = bytes.ReadUpTo(window + held, kPictureBufferSize)) {
    held += n;
    const size_t keep = std::min(held, sizeof(TgaFooter));
    std::memmove(window, window + held - keep, keep);
    held = keep;
  }
  if (held < sizeof(TgaFooter)) return false;
  TgaFooter footer;
  std::memcpy(&footer, window, sizeof footer);
  if (std::memcmp(footer.signature, kTgaFooterSignature, sizeof footer.signature) != 0) return false;
  const uint32_t extension = footer.extensionOffset.get();
  uint8_t type = 0;
  return extension != 0 && bytes.Seek(uint64_t{extension} + kTgaAttributesTypeOffset) &&
         bytes.ReadUpTo(&type, 1) == 1 && type == kTgaPremultipliedAlpha;
}

// Fills the palette from the file's colour map (type 1 and 9 pictures).
PictureResult ReadColourMap(PictureBytes& bytes, const TgaHeader& header, bool alphaBit, SourcePixel* palette) {
  const uint32_t first = header.mapFirst.get();
  const uint32_t length = header.mapLength.get();
  const int32_t entryBits = header.mapEntryBits;
  if (first + length > kPicturePaletteSize || (entryBits != 16 && entryBits != 24)) return PICTURE_UNREADABLE;
  for (uint32_t i = first; i < first + length; ++i) {
    uint8_t e[3] = {};
    if (!bytes.Read(e, static_cast<size_t>(entryBits / 8))) return PICTURE_UNREADABLE;
    palette[i] =
        entryBits == 16 ? Pixel16(uint32_t{e[0]} | uint32_t{e[1]} << 8, alphaBit) : MakeSourcePixel(e[2], e[1], e[0]);
  }
  return PICTURE_OK;
}

}  // namespace

PictureResult ReadTga(PictureBytes& bytes, PictureTarget& target, int32_t mode) {
  TgaHeader header;
  if (!bytes.Read(&header, sizeof header)) return PICTURE_UNREADABLE;
  TgaLayout layout;
  layout.width = header.width.get();
  layout.height = header.height.get();
  layout.bits = header.pixelBits;
  if (!PictureSideFits(layout.width) || !PictureSideFits(layout.height)) return PICTURE_UNREADABLE;
  const uint8_t kind = header.imageType & ~TGA_RUN_LENGTH;
  if (kind < TGA_COLOUR_MAPPED || kind > TGA_GREY) return PICTURE_UNSUPPORTED;
  layout.runLength = (header.imageType & TGA_RUN_LENGTH) != 0;
  layout.topDown = (header.descriptor & TGA_TOP_DOWN) != 0;
  const int32_t alphaBits = header.descriptor & TGA_ALPHA_BITS;
  layout.alphaBit = layout.bits == 16 && alphaBits == 1;
  if (!bytes.Skip(header.idLength)) return PICTURE_UNREADABLE;

  SourcePixel palette[kPicturePaletteSize] = {};
  if (kind == TGA_COLOUR_MAPPED) {
    if (layout.bits != 8) return PICTURE_UNSUPPORTED;
    if (const PictureResult r = ReadColourMap(bytes, header, alphaBits == 1, palette); r != PICTURE_OK) return r;
  } else {
    for (uint32_t i = 0; i < kPicturePaletteSize; ++i) palette[i] = MakeSourcePixel(i, i, i);
    const uint64_t mapBytes = (uint64_t{header.mapEntryBits} * header.mapLength.get() + 7) / 8;
    if (header.colourMapType != 0 && !bytes.Skip(mapBytes)) return PICTURE_UNREADABLE;
  }
  if (!bytes.ok()) return PICTURE_UNREADABLE;
  // 1-bit pictures are read a byte at a time; nothing writes them run-length coded.
  if (!SupportedDepth(layout.bits) || (layout.bits == 1 && layout.runLength)) return PICTURE_UNSUPPORTED;

  if (layout.bits == 32 && alphaBits != 0) {
    const uint64_t pixels = bytes.Position();
    layout.useAlpha = AnyAlpha(bytes, layout);
    layout.premultiplied = layout.useAlpha && SaysPremultiplied(bytes);
    if (!bytes.Seek(pixels)) return PICTURE_UNREADABLE;
  }
  TgaSource source(bytes, layout, palette);
  if (!source.Allocate()) return PICTURE_UNREADABLE;
  return PlacePicture(target, source, kTransparentBlack, mode);
}

}  // namespace quillion
