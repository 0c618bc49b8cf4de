// Writing small BMP files byte by byte, for the reader's tests and the fuzz
// seeds: the layout is spelled out here, apart from the reader's records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace quillion::testing {

inline void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct BmpSpec {
  int32_t width = 4;
  int32_t height = 3;  // negative: rows stored top-down
  int32_t bits = 24;
  uint32_t infoSize = 40;  // 12 (OS/2), 40, 108 or 124
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  // Palette entries as blue, green, red, fourth byte (3 bytes each for OS/2).
  std::vector<std::array<uint8_t, 4>> palette;
  // Bit-field masks: red, green, blue, alpha (after a 40-byte header the first three).
  bool masks = false;
  std::array<uint32_t, 4> mask = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  // The pixel at (x, y), y = 0 the top row: an index up to 8 bits, else 0xAARRGGBB.
  std::function<uint32_t(int32_t x, int32_t y)> pixel = [](int32_t, int32_t) { return 0u; };
};

inline std::vector<uint8_t> BuildBmp(const BmpSpec& s) {
  const bool os2 = s.infoSize == 12;
  const int32_t rows = s.height < 0 ? -s.height : s.height;
  const size_t entryBytes = os2 ? 3 : 4;
  const size_t maskBytes = s.masks && s.infoSize == 40 ? 12 : 0;
  const uint32_t pixelOffset = static_cast<uint32_t>(14 + s.infoSize + maskBytes + s.palette.size() * entryBytes);
  std::vector<uint8_t> out = {'B', 'M'};
  PutLe(out, 0, 4);  // file size, patched below
  PutLe(out, 0, 4);
  PutLe(out, pixelOffset, 4);
  PutLe(out, s.infoSize, 4);
  if (os2) {
    PutLe(out, static_cast<uint32_t>(s.width), 2);
    PutLe(out, static_cast<uint32_t>(s.height), 2);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(s.bits), 2);
  } else {
    PutLe(out, static_cast<uint32_t>(s.width), 4);
    PutLe(out, static_cast<uint32_t>(s.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(s.bits), 2);
    PutLe(out, s.compression, 4);
    PutLe(out, 0, 4);     // image size
    PutLe(out, 2835, 4);  // 72 dpi
    PutLe(out, 2835, 4);
    PutLe(out, s.coloursUsed, 4);
    PutLe(out, 0, 4);
    if (s.infoSize > 40) {
      for (int i = 0; i < 4; ++i) PutLe(out, s.masks ? s.mask[i] : 0, 4);
      out.resize(14 + s.infoSize, 0);  // colour space and the rest
    } else if (s.masks) {
      for (int i = 0; i < 3; ++i) PutLe(out, s.mask[i], 4);
    }
  }
  for (const auto& e : s.palette) out.insert(out.end(), e.begin(), e.begin() + static_cast<long>(entryBytes));
  const size_t rowBytes = (static_cast<size_t>(s.width) * s.bits + 31) / 32 * 4;
  for (int32_t k = 0; k < rows; ++k) {
    const int32_t y = s.height < 0 ? k : rows - 1 - k;
    std::vector<uint8_t> row(rowBytes, 0);
    for (int32_t x = 0; x < s.width; ++x) {
      const uint32_t v = s.pixel(x, y);
      const size_t bit = static_cast<size_t>(x) * s.bits;
      if (s.bits <= 8) {
        row[bit / 8] |= static_cast<uint8_t>(v << (8 - s.bits - bit % 8));
      } else {
        for (int c = 0; c < s.bits / 8; ++c) row[bit / 8 + c] = static_cast<uint8_t>(v >> (8 * c));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<uint8_t>(out.size() >> (8 * i));
  return out;
}

}  // namespace quillion::testing
