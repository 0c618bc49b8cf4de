// Builds GIF files byte by byte for the reader tests and the benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "images_codecs/lzw_test_encoder.h"

namespace quillion::testing {

using GifRgb = std::array<uint8_t, 3>;

struct GifImageSpec {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 1;
  int32_t height = 1;
  std::vector<GifRgb> localTable;  // none when empty; 2 to 256 entries, a power of two
  bool interlaced = false;
  int32_t transparentIndex = -1;  // with a graphic control extension when 0 or more
  int32_t minCodeSize = 8;
  std::vector<uint8_t> indices;  // width x height colour indices, top row first
  // The image data as it stands in the file; encoded from indices when empty.
  std::vector<uint8_t> data;
};

struct GifSpec {
  int32_t width = 1;  // of the logical screen
  int32_t height = 1;
  std::vector<GifRgb> globalTable;  // none when empty
  uint8_t background = 0;
  bool prefix = false;           // 128 bytes, the first 0, ahead of the signature
  bool otherExtensions = false;  // a comment and an application extension before each image
  bool trailer = true;
  std::vector<GifImageSpec> images;
};

inline void PutGifU16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// The size bits of a colour table's flags, writing its entries to out.
inline uint8_t PutGifTable(std::vector<uint8_t>& out, const std::vector<GifRgb>& table) {
  uint8_t bits = 0;
  while ((2u << bits) < table.size()) ++bits;
  for (size_t i = 0; i < (2u << bits); ++i) {
    const GifRgb c = i < table.size() ? table[i] : GifRgb{};
    out.insert(out.end(), c.begin(), c.end());
  }
  return static_cast<uint8_t>(0x80 | bits);
}

// An image of colour indices below `colours`, with the smallest minimum code
// size that holds them and a stretch of one index at the left of each row,
// so that the encoder makes and uses table entries.
inline GifImageSpec GifPatternImage(int32_t left, int32_t top, int32_t width, int32_t height, int32_t colours) {
  GifImageSpec image;
  image.left = left;
  image.top = top;
  image.width = width;
  image.height = height;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      image.indices.push_back(static_cast<uint8_t>((x < 2 ? y : x * 5 + y * 3 + x * y) % colours));
    }
  }
  image.minCodeSize = 2;
  while ((1 << image.minCodeSize) < colours) ++image.minCodeSize;
  return image;
}

// The rows of an image in the order the file holds them.
inline std::vector<uint8_t> GifRowsInFileOrder(const GifImageSpec& image) {
  if (!image.interlaced) return image.indices;
  std::vector<uint8_t> out;
  for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int32_t y = start; y < image.height; y += step) {
      const auto row = image.indices.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
      out.insert(out.end(), row, row + image.width);
    }
  }
  return out;
}

inline void PutGifSubBlocks(std::vector<uint8_t>& out, const std::string& text) {
  out.push_back(static_cast<uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

inline std::vector<uint8_t> BuildGif(const GifSpec& s) {
  std::vector<uint8_t> out;
  if (s.prefix) out.assign(128, 0x55), out[0] = 0;
  for (char c : std::string("GIF89a")) out.push_back(static_cast<uint8_t>(c));
  PutGifU16(out, s.width);
  PutGifU16(out, s.height);
  const size_t flagsAt = out.size();
  out.insert(out.end(), {0, s.background, 0});
  if (!s.globalTable.empty()) out[flagsAt] = PutGifTable(out, s.globalTable);
  for (const GifImageSpec& image : s.images) {
    if (s.otherExtensions) {
      out.insert(out.end(), {0x21, 0xFE});
      PutGifSubBlocks(out, "made by hand");
      out.push_back(0);
      out.insert(out.end(), {0x21, 0xFF});
      PutGifSubBlocks(out, "NETSCAPE2.0");
      out.insert(out.end(), {3, 1, 0, 0, 0});
    }
    if (image.transparentIndex >= 0) {
      out.insert(out.end(), {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<uint8_t>(image.transparentIndex), 0});
    }
    out.push_back(0x2C);
    PutGifU16(out, image.left);
    PutGifU16(out, image.top);
    PutGifU16(out, image.width);
    PutGifU16(out, image.height);
    const size_t imageFlagsAt = out.size();
    out.push_back(image.interlaced ? 0x40 : 0);
    if (!image.localTable.empty()) out[imageFlagsAt] |= PutGifTable(out, image.localTable);
    const std::vector<uint8_t> data =
        !image.data.empty()
            ? image.data
            : GifImageData(image.minCodeSize, LzwEncode(GifRowsInFileOrder(image), GifEncoding(image.minCodeSize)));
    out.insert(out.end(), data.begin(), data.end());
  }
  if (s.trailer) out.push_back(0x3B);
  return out;
}

}  // namespace quillion::testing
