// How face and edge images are coloured when they are drawn: a plain colour
// or a top-to-bottom gradient between two colour records, with opacity
// scaling the coverage and the key level written where the image is solid.
//
// A gradient runs five channels in 16.16 fixed point: the three colours
// premultiplied by key × opacity, the opacity, and key × opacity itself.
//
// A textured colour (render/texture.h) takes each pixel's red, green and
// blue from its texel and the rest from the row: the texel is scaled by the
// row's key (a plain colour's key level, or a gradient's key × opacity, as
// the row's own colour would be), the key is written and the coverage scaled
// by the opacity, as for a plain colour. When only one of the two records
// names a texture that its slot holds, that record fills the whole image.
// Between two textured records the top one's texture fills it, and a
// gradient runs between their opacities and key levels. A texture number
// whose slot holds no texture is a plain colour.
#pragma once

#include <array>
#include <cstdint>

#include "core/colour_record.h"
#include "render/texture.h"

namespace quillion {

struct RowColour {
  uint8_t blue = 0, green = 0, red = 0;
  uint8_t opacity = 0;
  uint8_t key = 0;
};

struct ColourSource {
  bool gradient = false;
  RowColour plain;
  int32_t firstRow = 0;
  int32_t rows = 0;
  std::array<int32_t, 5> start{};  // red, green, blue, opacity, key × opacity; 16.16
  std::array<int32_t, 5> step{};
  const TextureGrid* texture = nullptr;  // fills the image when set
};

// Prepares the colouring of an image whose gradient starts at its row
// firstRow and runs over rows rows; topTexture and bottomTexture are the
// textures the records name (null for none or one whose slot holds none).
[[nodiscard]] ColourSource PrepareColourSource(ColourRecord top, ColourRecord bottom, int32_t firstRow, int32_t rows,
                                               const TextureGrid* topTexture = nullptr,
                                               const TextureGrid* bottomTexture = nullptr);
// The colour of the image's row (0 = its first row).
[[nodiscard]] RowColour ColourAtRow(const ColourSource& source, int32_t row);
// A coverage value (0..128) scaled by the opacity.
[[nodiscard]] constexpr int32_t ScaleCoverage(int32_t coverage, int32_t opacity) {
  return coverage * (opacity + 1) / 256;
}

}  // namespace quillion
