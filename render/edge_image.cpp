/*
 * Builds the image of a character's edge by sweeping its outline: each output sub-scanline is the
 * union of the last few outline lines, held as winding counts by position. EdgeImage tries the
 * face image, then the cache, and otherwise has PrepareEdge fill the crossings in RenderState
 * before BuildAndCommit runs AccumulateEdge. Cached images are answered without comparing them
 * with the cell, so DiscardStaleImages has to run after a cell changes. The counts in RenderState
 * are shared between edges and must be zero between sweeps.
 */
#include "render/edge_image.h"

#include <algorithm>

#include "core/char_cell.h"
#include "platform/assert.h"
#include "render/coverage.h"
#include "render/crossing_list.h"
#include "typeface/render_cache.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kOriginX = 164;
constexpr int32_t kEdgeOriginY = 28;

// One reader's pass over a CrossingList line: sign +1 adds it, -1 takes it
// away. Positions outside the count array are left out on both passes alike.
void ApplyLine(RenderState& rs, const EdgeGeometry& g, const int16_t* line, int32_t drift, int32_t sign) {
  for (; *line != 0; ++line) {
    const int32_t v = *line;
    // A positive crossing starts a span and a negative one ends it. The drift goes in here once,
    // so lines already counted need not be moved as the sweep advances.
    const int32_t pos = v > 0 ? v + g.extendBefore + drift : -v + g.extendAfter + drift;
    if (pos < 0 || pos >= kEdgePositions) continue;
    const int32_t delta = (v > 0 ? 1 : -1) * sign;
    int16_t& w = rs.winding[static_cast<size_t>(pos)];
    const bool was = w != 0;
    w = static_cast<int16_t>(w + delta);
    // The set holds exactly the positions whose count is not zero; a start and an end meeting at
    // one position cancel and leave it.
    if (w == 0 && was) rs.positions.Remove(static_cast<size_t>(pos));
    else if (w != 0 && !was) rs.positions.Insert(static_cast<size_t>(pos));
  }
}

const int16_t* SkipLine(const int16_t* line) {
  while (*line != 0) ++line;
  return line + 1;
}

}  // namespace

uint32_t StaleImages(const CharCell& cell, uint32_t mask) {
  auto bit = [](int32_t attribute) { return kAttributeMaskBits[attribute]; };
  uint32_t stale = 0;
  const uint32_t all = bit(ATTR_HEIGHT) | bit(ATTR_WIDTH) | bit(ATTR_ITALIC) | bit(ATTR_ROTATION) | bit(ATTR_TYPEFACE) |
                       bit(ATTR_BLUR) | kCodeMaskBit;
  if (mask & all) stale |= kStaleFace | kStaleEdge | kStaleEdge2;
  // Each edge's image follows its own fields; a direction matters only to
  // the kinds that sweep or move (an outline grows alike on every side).
  struct EdgeFields {
    int32_t type, direction, depth, blur;
    uint32_t stale;
  };
  const EdgeFields edges[] = {
      {ATTR_EDGE1_TYPE, ATTR_EDGE1_DIRECTION, ATTR_EDGE1_DEPTH, ATTR_EDGE1_BLUR, kStaleEdge},
      {ATTR_EDGE2_TYPE, ATTR_EDGE2_DIRECTION, ATTR_EDGE2_DEPTH, ATTR_EDGE2_BLUR, kStaleEdge2},
  };
  for (int32_t n = kFirstEdge; n <= kSecondEdge; ++n) {
    const EdgeFields& f = edges[n - kFirstEdge];
    if (mask & (bit(f.type) | bit(f.depth) | bit(f.blur))) stale |= f.stale;
    // This reads the cell's present type, so the cell must already hold its new values. A change
    // of type is caught by the line above.
    if ((mask & bit(f.direction)) && EdgeOf(cell, n).type >= EDGE_EXTRUSION) stale |= f.stale;
  }
  return stale;
}

void DiscardStaleImages(TypefaceMemory& tm, CharCell& cell) {
  const uint32_t stale = StaleImages(cell, cell.changedMask);
  // The mask is cleared even when there is nothing to release, so a change is acted on only once.
  cell.changedMask = 0;
  if (cell.cacheKey == 0 || stale == 0) return;
  for (int32_t layer = 0; layer < kCacheLayerCount; ++layer) {
    if (stale & (1u << layer)) ReleaseCacheLayer(tm, cell.cacheKey, layer);
  }
}

bool PrepareEdge(RenderState& rs, GlyphJob& job) {
  GlyphTransform& t = job.transform;
  t.offsetX = 0;
  t.offsetY = 0;
  int32_t minX = INT32_MAX, minY = INT32_MAX;
  for (int32_t x : {int32_t{job.glyph.leftBearing}, job.glyph.advance - job.glyph.leftBearing}) {
    for (int32_t y : {int32_t{job.glyph.yMax}, int32_t{job.glyph.yMin}}) {
      const RasterPoint p = TransformVector(t, x, y);
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
    }
  }
  // Clearing the low three bits rounds down to a whole pixel, also below zero, so the glyph keeps
  // its fraction of a pixel. A minX of -13 becomes -16, and without a margin that corner lands at
  // 164 + 3 = 167.
  t.offsetX = kOriginX - (minX & ~7) + 8 * std::max(job.edge.marginLeft, 0);
  t.offsetY = kEdgeOriginY - minY;
  if (!BuildChains(rs, t, job.glyph.outline)) return false;
  OrderChains(rs);
  ScanConvert(rs, t.flipped);
  return true;
}

size_t AccumulateEdge(RenderState& rs, const GlyphJob& job, uint8_t* out, size_t room, bool& outOfMemory) {
  if (room < kEdgeRoomNeeded) {
    outOfMemory = true;
    return 0;
  }
  const GlyphTransform& t = job.transform;
  const EdgeGeometry& g = job.edge;
  const int32_t b = job.edgeBlur;
  const int32_t maxY = rs.haveBounds ? rs.bounds.maxY : t.offsetY;
  // A drop's upward offset cancels its top margin, so it gets no extra rows here. An extrusion in
  // direction 4 at depth 3 keeps top = 3, which without blur makes lead 8 x 3 + 8 = 32.
  const int32_t top = g.marginTop > 0 ? g.marginTop + g.offsetY : g.marginTop;
  const int32_t lead = b == 0 ? 8 * top + 8 : 4 * (b + 2 * top);
  Accumulator acc;
  StartAccumulator(acc, rs, b, (maxY - t.offsetY) + lead, out + kBlockHeadBytes, out + room - kOutputGuard);

  // Both readers see the same sequence of lines: the empty lines above the
  // first top, then the CrossingList. The drift only matters relative to the
  // leading reader, so a leftward drift starts high enough to stay inside
  // the count array for every line.
  const int32_t firstY = rs.chainCount > 0 ? FirstLineY(rs) : maxY;
  const int32_t blank = maxY - firstY;
  const int32_t lines = blank + rs.crossingLines;
  // The last step has n = lines + sweep - 1, so the drift never falls below 2. With 2500 lines and
  // a sweep of 25 the bias is 2526 and the last drift is 2526 - 2524 = 2.
  const int32_t bias = g.drift < 0 ? std::max(g.driftBias, lines + g.sweep + 1) : g.driftBias;
  const int32_t sweep = std::max(g.sweep, 0);
  const int16_t* lead_line = rs.crossings.data();
  const int16_t* trail_line = rs.crossings.data();
  rs.positions = SortedSet<kEdgePositions>{};
  // The extra sweep steps let the trailing reader take away every line that was added, which
  // brings the counts back to zero.
  const int32_t total = lines + sweep;
  for (int32_t n = 0; n < total && !acc.out.overflowed; ++n) {
    const int32_t drift = bias + g.drift * n;
    if (n >= blank && n < lines) {
      ApplyLine(rs, g, lead_line, drift, 1);
      lead_line = SkipLine(lead_line);
    }
    const int32_t m = n - sweep;  // the line the trailing reader takes away
    if (m >= blank && m < lines) {
      // The drift is the one line m was added with, not the current one; otherwise the counts
      // would be taken from the wrong positions.
      ApplyLine(rs, g, trail_line, bias + g.drift * m, -1);
      trail_line = SkipLine(trail_line);
    }
    int32_t sum = 0;
    int32_t start = 0;
    for (size_t p = rs.positions.Next(0); p < static_cast<size_t>(kEdgePositions); p = rs.positions.Next(p + 1)) {
      const int32_t before = sum;
      sum += rs.winding[p];
      const int32_t x = static_cast<int32_t>(p) - drift;
      // Overlapping spans merge because only the change between zero and positive counts: 100 to
      // 140 and 120 to 180 come out as one span from 100 to 180.
      if (before <= 0 && sum > 0) {
        start = x;
      } else if (before > 0 && sum <= 0) {
        // Positions come in ascending order, so every later span would start beyond the limit too.
        if (start >= kSpanStartLimit) break;
        if (start >= 0) AddSpan(acc, start, x);
      }
    }
    EndSubScanline(acc);
  }
  // Whatever the sweep left behind (lines cut short by lack of room).
  for (size_t p = rs.positions.Next(0); p < static_cast<size_t>(kEdgePositions); p = rs.positions.Next(p + 1)) {
    // The next sweep empties the position set without looking at the counts, so a count left here
    // would corrupt it.
    rs.winding[p] = 0;
  }
  rs.positions = SortedSet<kEdgePositions>{};
  // Spans were lengthened to the right only, so the image moves left by the margin. For a drop to
  // the left, margin and offset cancel to 0.
  const int32_t shift = g.marginLeft > 0 ? g.marginLeft + g.offsetX : 0;
  return FinishImage(acc, job, out, -(t.offsetX >> 3) - shift, (g.marginRight + rs.bounds.maxX + 7) >> 3, outOfMemory);
}

std::byte* EdgeImage(TypefaceMemory& tm, RenderState& rs, CharCell& cell, bool mayDropCache, int32_t edge) {
  QUILLION_ASSERT(edge == kFirstEdge || edge == kSecondEdge);
  // This comes before the cache lookup because such an edge has its image under the face, not
  // under its own layer.
  if (EdgeIsFace(cell, edge)) return FaceImage(tm, rs, cell, mayDropCache);
  if (std::byte* cached = CachedBlock(tm.cache, cell.cacheKey, edge)) return cached;
  GlyphJob job;
  if (!PrepareGlyphJob(tm, rs, cell, job)) return nullptr;
  job.edge = CellEdgeGeometry(cell, edge);
  job.edgeBlur = EdgeOf(cell, edge).blur;
  if (!PrepareEdge(rs, job)) return nullptr;
  return BuildAndCommit(tm, rs, job, cell, edge, mayDropCache, AccumulateEdge);
}

}  // namespace quillion
