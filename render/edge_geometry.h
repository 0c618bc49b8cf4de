// The edge of a character: its kind, depth and direction turned into the
// twelve numbers that steer the edge sweep and place the edge image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillion {

enum EdgeKind : int32_t {
  EDGE_NONE = 0,
  EDGE_OUTLINE = 4,
  EDGE_EXTRUSION = 8,
  EDGE_DROP = 9,
  EDGE_OUTLINED_EXTRUSION = 10
};

struct EdgeGeometry {
  int32_t kind = 0;
  int32_t driftBias = 0;                                                     // start of the horizontal drift, units
  int32_t drift = 0;                                                         // per sub-scanline: -1, 0, +1
  int32_t extendBefore = 0;                                                  // added before every span start, units
  int32_t extendAfter = 0;                                                   // added after every span end, units
  int32_t marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;  // pixels
  int32_t sweep = 0;                                                         // sweep window, sub-scanlines
  int32_t offsetX = 0, offsetY = 0;                                          // where the image is drawn, pixels
};

[[nodiscard]] EdgeGeometry ComputeEdgeGeometry(int32_t kind, int32_t depth, int32_t direction);

}  // namespace quillion
