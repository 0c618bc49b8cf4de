/*
 * Evaluates table rows of linear terms in the depth to get the numbers that steer an edge's sweep,
 * and gathers a cell's numbered edge and shadow fields into small structs. Outlines bypass the
 * tables because they ignore direction. The edge queries on a cell read it through EdgeOf, and a
 * combination without geometry keeps kind 0, which EdgeDraws tests for.
 */
#include "render/edge_geometry.h"

#include <algorithm>

#include "core/char_cell.h"
#include "platform/assert.h"

namespace quillion {
namespace {

struct Term {
  int8_t m, a;  // multiplier × depth + addend
};
using Row = std::array<Term, 9>;  // values 3..11

// Span positions run in eighths of a pixel and margins in whole pixels, so depth 3 is D = 3 in a
// margin but D8 = 24 in a span extension.
constexpr Term Z{0, 0}, D{1, 0}, N{-1, 0}, D8{8, 0}, S1{8, 1};

// A sweep of 1 and no extension keep the face's shape; only the offsets move it. Direction 0 at
// depth 3 gives right and bottom margins of 3 and offsets (3, 3).
constexpr Row kDrop[8] = {
    {Z, Z, Z, D, Z, D, {0, 1}, D, D}, {Z, Z, Z, Z, Z, D, {0, 1}, Z, D},  //
    {Z, Z, D, Z, Z, D, {0, 1}, N, D}, {Z, Z, D, Z, Z, Z, {0, 1}, N, Z},  //
    {Z, Z, D, Z, D, Z, {0, 1}, N, N}, {Z, Z, Z, Z, D, Z, {0, 1}, Z, N},  //
    {Z, Z, Z, D, D, Z, {0, 1}, D, N}, {Z, Z, Z, D, Z, Z, {0, 1}, D, Z},  //
};

// Directions 3 and 7 only lengthen spans sideways; the others sweep 8 x depth + 1 lines.
// Directions 2 and 6 drift left, so their spans first start 8 x depth further right and end the
// sweep back at the original position.
constexpr Row kExtrusion[8] = {
    {Z, Z, Z, D, Z, D, S1, Z, Z},   {Z, Z, Z, Z, Z, D, S1, Z, Z},       //
    {D8, D8, D, Z, Z, D, S1, Z, Z}, {Z, D8, D, Z, Z, Z, {0, 1}, Z, Z},  //
    {Z, Z, D, Z, D, Z, S1, Z, Z},   {Z, Z, Z, Z, D, Z, S1, Z, Z},       //
    {D8, D8, Z, D, D, Z, S1, Z, Z}, {Z, D8, Z, D, Z, Z, {0, 1}, Z, Z},  //
};

constexpr Term C2{0, 2}, C32{0, 32}, C33{0, 33}, D2{1, 2}, D6{1, 6}, X32{8, 32}, X33{8, 33}, X64{8, 64};
constexpr Row kOutlinedExtrusion[8] = {
    {Z, C32, C2, D6, C2, D2, X33, Z, Z},   {Z, C32, C2, C2, C2, D2, X33, Z, Z},  //
    {X32, X64, D6, C2, C2, D2, X33, Z, Z}, {Z, X32, D2, C2, C2, C2, C33, Z, Z},  //
    {Z, C32, D6, C2, D2, C2, X33, Z, Z},   {Z, C32, C2, C2, D2, C2, X33, Z, Z},  //
    {X32, X64, C2, D6, D2, C2, X33, Z, Z}, {Z, X32, C2, D2, C2, C2, C33, Z, Z},  //
};

// The sign is opposite to the visible lean, because AccumulateEdge subtracts the current drift
// when it reads a position back: -1 moves an older line one unit right per sub-scanline.
constexpr int32_t kExtrusionDrift[8] = {-1, 0, 1, 0, -1, 0, 1, 0};

}  // namespace

EdgeGeometry ComputeEdgeGeometry(int32_t kind, int32_t depth, int32_t direction) {
  EdgeGeometry g;
  const int32_t d = depth;
  if (kind >= 4 && kind <= 7) {
    g.kind = kind;
    g.extendAfter = 16 * d;
    // The spans grow by 16 x depth to the right only; the left margin later moves the image back
    // by half of that. Depth 2 gives 32 units, or 4 pixels, and margins of 2.
    g.marginLeft = g.marginRight = g.marginTop = g.marginBottom = d;
    g.sweep = 16 * d + 1;
    return g;
  }
  // Kinds without a table (1..3, 11 and up) and directions beyond the eight
  // have no geometry: nothing is swept and nothing is drawn.
  if (kind < 8 || kind > 10 || direction < 0 || direction > 7) return g;
  const Row& row = kind == EDGE_DROP        ? kDrop[direction]
                   : kind == EDGE_EXTRUSION ? kExtrusion[direction]
                                            : kOutlinedExtrusion[direction];
  const int32_t s = kind == EDGE_DROP ? 0 : kExtrusionDrift[direction];
  int32_t v[9];
  for (size_t i = 0; i < 9; ++i) v[i] = row[i].m * d + row[i].a;
  g.kind = kind;
  g.driftBias = s < 0 ? 2048 : 0;
  g.drift = s;
  g.extendBefore = v[0];
  g.extendAfter = v[1];
  g.marginLeft = v[2];
  g.marginRight = v[3];
  g.marginTop = v[4];
  g.marginBottom = v[5];
  g.sweep = v[6];
  g.offsetX = v[7];
  g.offsetY = v[8];
  return g;
}

CellEdge EdgeOf(const CharCell& cell, int32_t edge) {
  QUILLION_ASSERT(edge == kFirstEdge || edge == kSecondEdge);
  if (edge == kSecondEdge) return {cell.edge2Type, cell.edge2Direction, cell.edge2Depth, cell.edge2Blur};
  return {cell.edge1Type, cell.edge1Direction, cell.edge1Depth, cell.edge1Blur};
}

EdgeGeometry CellEdgeGeometry(const CharCell& cell, int32_t edge) {
  const CellEdge e = EdgeOf(cell, edge);
  return ComputeEdgeGeometry(e.type, e.depth, e.direction);
}

// Depth and direction do not matter here, since for a drop they change only the placement and
// never the shape.
bool EdgeIsFace(const CharCell& cell, int32_t edge) {
  const CellEdge e = EdgeOf(cell, edge);
  return e.type == EDGE_DROP && e.blur == cell.blur;
}

bool EdgeDraws(const CharCell& cell, int32_t edge) {
  return EdgeOf(cell, edge).type >= EDGE_OUTLINE && !IsPictureCell(cell) &&
         CellEdgeGeometry(cell, edge).kind >= EDGE_OUTLINE;
}

CellShadow ShadowOf(const CharCell& cell, int32_t shadow) {
  QUILLION_ASSERT(shadow >= 1 && shadow <= kShadowCount);
  // The clamp keeps the index inside the arrays below even when the number is out of range.
  const size_t i = static_cast<size_t>(std::clamp(shadow, 1, kShadowCount) - 1);
  const uint8_t shapes[kShadowCount] = {cell.shadow1Shape, cell.shadow2Shape, cell.shadow3Shape};
  const int8_t xs[kShadowCount] = {cell.shadow1X, cell.shadow2X, cell.shadow3X};
  const int8_t ys[kShadowCount] = {cell.shadow1Y, cell.shadow2Y, cell.shadow3Y};
  const ColourRecord* tops[kShadowCount] = {&cell.shadow1Top, &cell.shadow2Top, &cell.shadow3Top};
  const ColourRecord* bottoms[kShadowCount] = {&cell.shadow1Bottom, &cell.shadow2Bottom, &cell.shadow3Bottom};
  CellShadow s;
  s.shape = shapes[i];
  s.x = std::clamp<int32_t>(xs[i], -kShadowReach, kShadowReach);
  s.y = std::clamp<int32_t>(ys[i], -kShadowReach, kShadowReach);
  // The colour pointers point into the cell, so the cell must outlive the answer.
  s.top = tops[i];
  s.bottom = bottoms[i];
  return s;
}

int32_t ShadowLayer(int32_t shape) {
  switch (shape) {
    case SHADOW_OF_FACE: return 0;
    case SHADOW_OF_EDGE1: return kFirstEdge;
    case SHADOW_OF_EDGE2: return kSecondEdge;
    default: return -1;
  }
}

}  // namespace quillion
