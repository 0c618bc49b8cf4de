// How face and edge images are coloured when they are drawn: a plain colour
// or a top-to-bottom gradient between two colour records, with opacity
// scaling the coverage and the key level written where the image is solid.
//
// A gradient runs five channels in 16.16 fixed point: the three colours
// premultiplied by key × opacity, the opacity, and key × opacity itself.
#pragma once

#include <array>
#include <cstdint>

#include "core/colour_record.h"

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
};

// Prepares the colouring of an image whose gradient starts at its row
// firstRow and runs over rows rows.
[[nodiscard]] ColourSource PrepareColourSource(const ColourRecord& top, const ColourRecord& bottom, int32_t firstRow,
                                               int32_t rows);
// The colour of the image's row (0 = its first row).
[[nodiscard]] RowColour ColourAtRow(const ColourSource& source, int32_t row);
// A coverage value (0..128) scaled by the opacity.
[[nodiscard]] constexpr int32_t ScaleCoverage(int32_t coverage, int32_t opacity) {
  return coverage * (opacity + 1) / 256;
}

}  // namespace quillion
