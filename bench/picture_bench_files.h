// The 1024 x 768 picture files the picture benchmark reads, made once at
// start-up and held in memory, so that the readers and the established
// decoders beside them read the very same bytes and no disk enters the
// figures.
//
// The content is a photograph in miniature: soft gradients in every channel
// with a little noise over them, so that LZW, run-length, deflate and the
// JPEG coder all do real work. BMP, GIF, PCX and TIFF are written by the
// reader tests' file builders, TGA by the short writer here, PNG by libpng's
// simplified writer and JPEG by TurboJPEG at quality 90 with 4:2:0 chroma.
#pragma once

#include <png.h>
#include <turbojpeg.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "bmp_builder.h"
#include "gif_builder.h"
#include "images_codecs/lzw_test_encoder.h"
#include "pcx_builder.h"
#include "tiff_builder.h"

namespace bench {

inline constexpr int32_t kPictureWidth = 1024, kPictureHeight = 768;

// A few levels of noise from the position alone, the same in every run.
inline uint32_t Noise(int32_t x, int32_t y, uint32_t channel) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ channel * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h & 0xF;
}

inline uint8_t Channel(int32_t gradient, int32_t x, int32_t y, uint32_t channel) {
  const int32_t v = gradient + static_cast<int32_t>(Noise(x, y, channel)) - 8;
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// 0xAARRGGBB, top row first: red across, green down, blue along the diagonal,
// alpha in broad bands.
inline uint32_t Colour(int32_t x, int32_t y) {
  const uint32_t r = Channel(x * 255 / (kPictureWidth - 1), x, y, 0);
  const uint32_t g = Channel(y * 255 / (kPictureHeight - 1), x, y, 1);
  const uint32_t b = Channel((x + y) * 255 / (kPictureWidth + kPictureHeight - 2), x, y, 2);
  const uint32_t a = 128 + static_cast<uint32_t>((x / 128 + y / 96) % 2) * 127;
  return a << 24 | r << 16 | g << 8 | b;
}

// A palette picture's index: the same gradients, quantised to 6 x 7 x 6
// levels, with the noise carried into the choice.
inline uint8_t PaletteIndex(int32_t x, int32_t y) {
  const uint32_t c = Colour(x, y);
  return static_cast<uint8_t>(((c >> 16) & 0xFF) * 6 / 256 * 42 + ((c >> 8) & 0xFF) * 7 / 256 * 6 +
                              (c & 0xFF) * 6 / 256);
}

inline std::vector<std::array<uint8_t, 3>> PaletteColours() {
  std::vector<std::array<uint8_t, 3>> colours;
  for (int i = 0; i < 256; ++i) {
    const int r = i / 42 % 6, g = i / 6 % 7, b = i % 6;
    colours.push_back({uint8_t(r * 51), uint8_t(g * 42), uint8_t(b * 51)});
  }
  return colours;
}

using PixelOf = std::function<uint32_t(int32_t x, int32_t y)>;

// A builder's description of a picture at the benchmark's size, pixels from pixel.
template <typename Layout>
Layout LayoutOfSize(PixelOf pixel) {
  Layout s;
  s.width = kPictureWidth;
  s.height = kPictureHeight;
  s.pixel = std::move(pixel);
  return s;
}

inline std::vector<uint8_t> BmpFile(int32_t bits) {
  auto s = LayoutOfSize<quillion::testing::BmpSpec>(bits == 8 ? PixelOf(PaletteIndex) : PixelOf(Colour));
  s.bits = bits;
  if (bits == 8) {
    for (const auto& c : PaletteColours()) s.palette.push_back({c[2], c[1], c[0], 0});
  }
  return quillion::testing::BuildBmp(s);
}

inline std::vector<uint8_t> PcxFile(int32_t planes) {
  const PixelOf opaque = [](int32_t x, int32_t y) { return Colour(x, y) & 0xFFFFFF; };
  auto s = LayoutOfSize<quillion::testing::PcxSpec>(planes == 1 ? PixelOf(PaletteIndex) : opaque);
  s.planes = planes;
  s.trailer = planes == 1;
  if (planes == 1) {
    for (const auto& c : PaletteColours()) s.palette.push_back({c[0], c[1], c[2]});
  }
  return quillion::testing::BuildPcx(s);
}

inline std::vector<uint8_t> GifFile(bool interlaced) {
  quillion::testing::GifSpec s;
  s.width = kPictureWidth;
  s.height = kPictureHeight;
  for (const auto& c : PaletteColours()) s.globalTable.push_back(c);
  quillion::testing::GifImageSpec image;
  image.width = kPictureWidth;
  image.height = kPictureHeight;
  image.interlaced = interlaced;
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    for (int32_t x = 0; x < kPictureWidth; ++x) image.indices.push_back(PaletteIndex(x, y));
  }
  s.images.push_back(std::move(image));
  return quillion::testing::BuildGif(s);
}

// Splits count values into the packets of a run-length coder, at most 128
// values each: runs of two or more equal values, and literal packets between
// them. emit(run, first, length) receives each packet in order.
template <typename Equal, typename Emit>
void SplitIntoPackets(size_t count, Equal equal, Emit emit) {
  constexpr size_t kLongestPacket = 128;
  for (size_t i = 0; i < count;) {
    size_t run = 1;
    while (i + run < count && run < kLongestPacket && equal(i + run, i)) ++run;
    if (run >= 2) {
      emit(true, i, run);
      i += run;
      continue;
    }
    size_t literal = 1;
    while (i + literal < count && literal < kLongestPacket &&
           (i + literal + 1 >= count || !equal(i + literal, i + literal + 1))) {
      ++literal;
    }
    emit(false, i, literal);
    i += literal;
  }
}

enum TiffKind : int64_t { kTiffRgb, kTiffRgbLzw, kTiffPalettePackBits };

// TIFF tags and codes the file below is written with.
enum : uint16_t {
  kTagWidth = 256,
  kTagHeight = 257,
  kTagBitsPerSample = 258,
  kTagCompression = 259,
  kTagPhotometric = 262,
  kTagSamplesPerPixel = 277,
  kTagRowsPerStrip = 278,
  kTagPredictor = 317,
  kTagColourMap = 320,
};
enum : uint32_t { kTiffUncompressed = 1, kTiffLzw = 5, kTiffPackBits = 32773 };
enum : uint32_t { kTiffPhotometricRgb = 2, kTiffPhotometricPalette = 3, kTiffHorizontalPredictor = 2 };

// One strip of rows as the kind codes them: LZW with the horizontal
// predictor, or PackBits, runs of equal indices packed and the rest literal.
inline std::vector<uint8_t> TiffRow(TiffKind kind, int32_t y) {
  std::vector<uint8_t> row;
  for (int32_t x = 0; x < kPictureWidth; ++x) {
    const uint32_t c = Colour(x, y);
    if (kind == kTiffPalettePackBits) {
      row.push_back(PaletteIndex(x, y));
    } else {
      row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  }
  if (kind == kTiffRgbLzw) {
    for (size_t i = row.size() - 1; i >= 3; --i) row[i] = static_cast<uint8_t>(row[i] - row[i - 3]);
  }
  if (kind != kTiffPalettePackBits) return row;
  std::vector<uint8_t> packed;
  SplitIntoPackets(
      row.size(), [&](size_t a, size_t b) { return row[a] == row[b]; },
      [&](bool run, size_t first, size_t length) {
        if (run) {
          packed.insert(packed.end(), {static_cast<uint8_t>(1 - static_cast<int>(length)), row[first]});
        } else {
          packed.push_back(static_cast<uint8_t>(length - 1));
          packed.insert(packed.end(), row.begin() + static_cast<ptrdiff_t>(first),
                        row.begin() + static_cast<ptrdiff_t>(first + length));
        }
      });
  return packed;
}

// The picture's rows in strips of 8, little-endian, coded as the kind says.
inline std::vector<uint8_t> TiffFile(TiffKind kind) {
  constexpr uint32_t kRowsPerStrip = 8;
  namespace t = quillion::testing;
  const bool palette = kind == kTiffPalettePackBits;
  const uint32_t samples = palette ? 1 : 3;
  const uint32_t compression = kind == kTiffRgb ? kTiffUncompressed : kind == kTiffRgbLzw ? kTiffLzw : kTiffPackBits;
  t::TiffIfd ifd;
  ifd.fields[kTagWidth] = {t::kTiffShort, {uint32_t(kPictureWidth)}};
  ifd.fields[kTagHeight] = {t::kTiffShort, {uint32_t(kPictureHeight)}};
  ifd.fields[kTagBitsPerSample] = {t::kTiffShort, std::vector<uint32_t>(samples, 8)};
  ifd.fields[kTagCompression] = {t::kTiffShort, {compression}};
  ifd.fields[kTagPhotometric] = {t::kTiffShort, {palette ? kTiffPhotometricPalette : kTiffPhotometricRgb}};
  ifd.fields[kTagSamplesPerPixel] = {t::kTiffShort, {samples}};
  ifd.fields[kTagRowsPerStrip] = {t::kTiffShort, {kRowsPerStrip}};
  if (kind == kTiffRgbLzw) ifd.fields[kTagPredictor] = {t::kTiffShort, {kTiffHorizontalPredictor}};
  if (palette) {
    t::TiffField map{t::kTiffShort, {}};
    const auto colours = PaletteColours();
    for (size_t c = 0; c < 3; ++c) {
      for (const auto& colour : colours) map.values.push_back(colour[c] * 257u);
    }
    ifd.fields[kTagColourMap] = map;
  }
  for (int32_t top = 0; top < kPictureHeight; top += static_cast<int32_t>(kRowsPerStrip)) {
    std::vector<uint8_t> strip;
    for (int32_t y = top; y < top + static_cast<int32_t>(kRowsPerStrip); ++y) {
      const std::vector<uint8_t> row = TiffRow(kind, y);
      strip.insert(strip.end(), row.begin(), row.end());
    }
    ifd.strips.push_back(kind == kTiffRgbLzw ? t::LzwEncode(strip, t::TiffEncoding()) : strip);
  }
  return t::TiffWriter(false).Build({ifd});
}

// TGA image types and the header's size.
enum : uint8_t { kTgaTrueColour = 2, kTgaTrueColourRunLength = 10 };
inline constexpr uint8_t kTgaRunPacket = 0x80;  // the packet bit; the count below it
inline constexpr size_t kTgaHeaderSize = 18;

// A 24-bit true-colour TGA, bottom row first, plain or in run-length packets
// (runs of equal pixels, literal packets between them; packets cross rows).
inline std::vector<uint8_t> TgaFile(bool runLength) {
  std::vector<uint8_t> file(kTgaHeaderSize, 0);
  file[2] = runLength ? kTgaTrueColourRunLength : kTgaTrueColour;
  file[12] = kPictureWidth & 0xFF;
  file[13] = kPictureWidth >> 8;
  file[14] = kPictureHeight & 0xFF;
  file[15] = kPictureHeight >> 8;
  file[16] = 24;
  std::vector<uint32_t> pixels;
  for (int32_t y = kPictureHeight - 1; y >= 0; --y) {
    for (int32_t x = 0; x < kPictureWidth; ++x) pixels.push_back(Colour(x, y) & 0xFFFFFF);
  }
  auto put = [&file](uint32_t c) { file.insert(file.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)}); };
  if (!runLength) {
    for (uint32_t c : pixels) put(c);
    return file;
  }
  SplitIntoPackets(
      pixels.size(), [&](size_t a, size_t b) { return pixels[a] == pixels[b]; },
      [&](bool run, size_t first, size_t length) {
        file.push_back(static_cast<uint8_t>((run ? kTgaRunPacket : 0) | (length - 1)));
        for (size_t k = 0; k < (run ? 1 : length); ++k) put(pixels[first + k]);
      });
  return file;
}

// The picture as straight RGB or RGBA bytes, top row first, for the writers.
inline std::vector<uint8_t> Interleaved(int channels) {
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      const uint32_t c = Colour(x, y);
      out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
      if (channels == 4) out.push_back(uint8_t(c >> 24));
    }
  }
  return out;
}

[[noreturn]] inline void WriterFailed(const char* what) {
  std::fprintf(stderr, "%s could not write the benchmark picture\n", what);
  std::exit(1);
}

// An 8-bit RGB or RGBA PNG by libpng's simplified writer.
inline std::vector<uint8_t> PngFile(bool alpha) {
  const std::vector<uint8_t> pixels = Interleaved(alpha ? 4 : 3);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kPictureWidth;
  image.height = kPictureHeight;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0) WriterFailed("libpng");
  std::vector<uint8_t> file(size);
  if (png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr) == 0) WriterFailed("libpng");
  file.resize(size);
  return file;
}

// A baseline colour JPEG by TurboJPEG.
inline std::vector<uint8_t> JpegFile() {
  const std::vector<uint8_t> pixels = Interleaved(3);
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  if (handle == nullptr || tjCompress2(handle, pixels.data(), kPictureWidth, 0, kPictureHeight, TJPF_RGB, &out, &size,
                                       TJSAMP_420, 90, 0) != 0) {
    WriterFailed("TurboJPEG");
  }
  std::vector<uint8_t> file(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  return file;
}

}  // namespace bench
