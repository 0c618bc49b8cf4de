// Writing small PCX files byte by byte, for the reader's tests and the fuzz
// seeds: header, run-length rows and an optional palette after them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "bmp_builder.h"

namespace quillion::testing {

struct PcxSpec {
  int32_t width = 5;
  int32_t height = 3;
  int32_t bits = 8;  // per pixel per plane
  int32_t planes = 1;
  int32_t bytesPerLine = 0;  // 0: what the width needs, rounded up to even
  uint16_t paletteInfo = 1;
  std::array<uint8_t, 48> colourMap{};  // the header's 16 red, green, blue entries
  // The pixel at (x, y): a colour index, or 0xRRGGBB for three planes of 8 bits.
  std::function<uint32_t(int32_t x, int32_t y)> pixel = [](int32_t, int32_t) { return 0u; };
  std::vector<uint8_t> between;  // bytes after the rows, before the palette
  bool trailer = false;          // a byte 12 and the palette after the rows
  std::vector<std::array<uint8_t, 3>> palette;
  bool literalRuns = false;  // every byte as a run of one, whatever its value
};

inline int32_t PcxBytesPerLine(const PcxSpec& s) {
  if (s.bytesPerLine != 0) return s.bytesPerLine;
  const int32_t need = (s.width * s.bits + 7) / 8;
  return need + need % 2;
}

// One row's bytes, plane after plane.
inline std::vector<uint8_t> PcxRow(const PcxSpec& s, int32_t y) {
  const int32_t line = PcxBytesPerLine(s);
  std::vector<uint8_t> row(static_cast<size_t>(line * s.planes), 0);
  // A line too short for the width (a damaged file) holds what fits.
  for (int32_t x = 0; x < std::min(s.width, line * 8 / s.bits); ++x) {
    const uint32_t v = s.pixel(x, y);
    if (s.bits == 8 && s.planes == 3) {
      for (int32_t k = 0; k < 3; ++k) row[k * line + x] = static_cast<uint8_t>(v >> (16 - 8 * k));
    } else if (s.bits == 8) {
      row[x] = static_cast<uint8_t>(v);
    } else if (s.bits == 4) {
      row[x / 2] |= static_cast<uint8_t>(v << (x % 2 == 0 ? 4 : 0));
    } else {
      for (int32_t k = 0; k < s.planes; ++k)
        row[k * line + x / 8] |= static_cast<uint8_t>(((v >> k) & 1) << (7 - x % 8));
    }
  }
  return row;
}

// Runs of equal bytes (at most 63), single bytes below 0xC0 as themselves.
inline void PutPcxRuns(std::vector<uint8_t>& out, const std::vector<uint8_t>& row, bool literalRuns) {
  for (size_t i = 0; i < row.size();) {
    size_t run = 1;
    while (!literalRuns && i + run < row.size() && row[i + run] == row[i] && run < 63) ++run;
    if (run == 1 && row[i] < 0xC0 && !literalRuns) {
      out.push_back(row[i]);
    } else {
      out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(row[i]);
    }
    i += run;
  }
}

inline std::vector<uint8_t> PcxHeaderBytes(const PcxSpec& s) {
  std::vector<uint8_t> out = {10, 5, 1, static_cast<uint8_t>(s.bits)};
  PutLe(out, 3, 2);  // xmin, ymin: a picture need not start at 0
  PutLe(out, 7, 2);
  PutLe(out, static_cast<uint32_t>(3 + s.width - 1), 2);
  PutLe(out, static_cast<uint32_t>(7 + s.height - 1), 2);
  PutLe(out, 72, 2);
  PutLe(out, 72, 2);
  out.insert(out.end(), s.colourMap.begin(), s.colourMap.end());
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(s.planes));
  PutLe(out, static_cast<uint32_t>(PcxBytesPerLine(s)), 2);
  PutLe(out, s.paletteInfo, 2);
  PutLe(out, 0, 2);
  PutLe(out, 0, 2);
  out.resize(128, 0);
  return out;
}

inline std::vector<uint8_t> BuildPcx(const PcxSpec& s) {
  std::vector<uint8_t> out = PcxHeaderBytes(s);
  for (int32_t y = 0; y < s.height; ++y) PutPcxRuns(out, PcxRow(s, y), s.literalRuns);
  out.insert(out.end(), s.between.begin(), s.between.end());
  if (s.trailer) {
    out.push_back(12);
    for (const auto& e : s.palette) out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

}  // namespace quillion::testing
