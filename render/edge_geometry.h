// The edges of a character: each edge's kind, depth and direction turned
// into the twelve numbers that steer the edge sweep and place the edge
// image; and the character's shadows, which draw one of its images again.
//
// A character carries two edges and three shadows. Edge n's image is layer
// n of the cell's render cache entry (layer 0 is the face). A shadow renders
// nothing of its own: its shape names the image it repeats (the face, edge
// 1's or edge 2's), moved by its x and y offsets and drawn in its colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillion {

struct CharCell;
struct ColourRecord;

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

// The cell's edges by number; edge n's image is cache layer n.
inline constexpr int32_t kFirstEdge = 1, kSecondEdge = 2;
struct CellEdge {
  int32_t type = 0, direction = 0, depth = 0, blur = 0;
};
[[nodiscard]] CellEdge EdgeOf(const CharCell& cell, int32_t edge);
[[nodiscard]] EdgeGeometry CellEdgeGeometry(const CharCell& cell, int32_t edge);
// A drop as soft as the face: the face image serves as the edge's image.
[[nodiscard]] bool EdgeIsFace(const CharCell& cell, int32_t edge);
// The edge is drawn: a character (not a picture) whose edge kind has a
// geometry.
[[nodiscard]] bool EdgeDraws(const CharCell& cell, int32_t edge);

// The shadows, 1..3; the image a shadow's shape names.
inline constexpr int32_t kShadowCount = 3;
enum ShadowShape : int32_t { SHADOW_NONE = 0, SHADOW_OF_FACE = 1, SHADOW_OF_EDGE1 = 2, SHADOW_OF_EDGE2 = 3 };
// The farthest a shadow moves, in pixels either way (what the editor allows;
// a stored value beyond it is drawn at the limit).
inline constexpr int32_t kShadowReach = 100;
struct CellShadow {
  int32_t shape = SHADOW_NONE;
  int32_t x = 0, y = 0;  // pixels, right and down
  const ColourRecord* top = nullptr;
  const ColourRecord* bottom = nullptr;
};
[[nodiscard]] CellShadow ShadowOf(const CharCell& cell, int32_t shadow);
// The edge whose image a shadow repeats: 0 the face, 1 or 2 an edge, -1
// none (shape 0 or above 3).
[[nodiscard]] int32_t ShadowLayer(int32_t shape);

}  // namespace quillion
