#include "render/colour_source.h"

#include <algorithm>

namespace quillion {
namespace {

std::array<int32_t, 5> Channels(const ColourRecord& c) {
  const int32_t a = c.keyLevel * c.opacity / 255;
  return {c.red * a / 255, c.green * a / 255, c.blue * a / 255, c.opacity, a};
}

// The records as they are drawn: a texture number without a texture counts
// as none; a textured record alone fills the image, and two textured records
// differ only where a gradient between them runs (opacity and key level).
const TextureGrid* FillRecords(ColourRecord& top, ColourRecord& bottom, const TextureGrid* topTexture,
                               const TextureGrid* bottomTexture) {
  if (topTexture == nullptr) top.texture = 0;
  if (bottomTexture == nullptr) bottom.texture = 0;
  if (topTexture == nullptr && bottomTexture == nullptr) return nullptr;
  if (topTexture == nullptr) {
    top = bottom;
  } else if (bottomTexture == nullptr) {
    bottom = top;
  } else {
    bottom.red = top.red, bottom.green = top.green, bottom.blue = top.blue, bottom.texture = top.texture;
  }
  return topTexture != nullptr ? topTexture : bottomTexture;
}

}  // namespace

ColourSource PrepareColourSource(ColourRecord top, ColourRecord bottom, int32_t firstRow, int32_t rows,
                                 const TextureGrid* topTexture, const TextureGrid* bottomTexture) {
  ColourSource s;
  s.texture = FillRecords(top, bottom, topTexture, bottomTexture);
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
  // A plain colour is premultiplied by its key level (a texture's texels
  // are, as they are drawn).
  const bool premultiply = top.keyLevel != 255;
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
