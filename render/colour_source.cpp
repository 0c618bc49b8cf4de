#include "render/colour_source.h"

#include <algorithm>

namespace quillion {
namespace {

std::array<int32_t, 5> Channels(const ColourRecord& c) {
  const int32_t a = c.keyLevel * c.opacity / 255;
  return {c.red * a / 255, c.green * a / 255, c.blue * a / 255, c.opacity, a};
}

}  // namespace

ColourSource PrepareColourSource(const ColourRecord& top, const ColourRecord& bottom, int32_t firstRow, int32_t rows) {
  ColourSource s;
  if (!(top == bottom)) {
    s.gradient = true;
    s.firstRow = std::max(firstRow, 0);
    s.rows = rows;
    const auto t = Channels(top), b = Channels(bottom);
    for (size_t i = 0; i < 5; ++i) {
      s.start[i] = t[i] << 16;
      s.step[i] = rows > 0 ? (b[i] - t[i]) * 65536 / rows : 0;
    }
    return s;
  }
  // A plain colour is premultiplied by its key level (textures keep theirs).
  const bool premultiply = top.keyLevel != 255 && top.texture == 0;
  auto scale = [&](uint8_t v) { return static_cast<uint8_t>(premultiply ? v * top.keyLevel / 255 : v); };
  s.plain = RowColour{scale(top.blue), scale(top.green), scale(top.red), top.opacity, top.keyLevel};
  return s;
}

RowColour ColourAtRow(const ColourSource& s, int32_t row) {
  if (!s.gradient) return s.plain;
  const int32_t k = std::clamp(row - s.firstRow, 0, std::max(s.rows, 0));
  auto channel = [&](size_t i) { return static_cast<uint8_t>(std::clamp((s.start[i] + s.step[i] * k) >> 16, 0, 255)); };
  return RowColour{channel(2), channel(1), channel(0), channel(3), channel(4)};
}

}  // namespace quillion
