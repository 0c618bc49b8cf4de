/*
 * Turns a cell's outline into a coded coverage image and answers how far the cell advances and
 * reaches. For an image, PrepareGlyphJob finds the glyph and its transform, PrepareFace leaves
 * ordered chains in the RenderState, and BuildAndCommit runs a build function at the free pointer
 * until the block fits or no more memory can be freed. The build and its preparation share the
 * RenderState's buffers, so nothing else may use them in between. The layout questions prefer a
 * cached block's head and otherwise work from the outline, so they can be asked before anything is
 * rendered. Coordinates are in eighths of a pixel, y upward.
 */
#include "render/rasteriser.h"

#include <algorithm>
#include <cstring>

#include "core/char_cell.h"
#include "core/state.h"
#include "render/coverage.h"
#include "render/crossing_list.h"
#include "render/face_sweep.h"
#include "render/picture_block.h"
#include "render/rendered_block.h"
#include "typeface/render_cache.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

// Where the images' origins lie: 20.5 pixels of room left of the glyph's
// box and 12.5 below it, so that every soft spread stays in positive space.
constexpr int32_t kOriginX = 164;
constexpr int32_t kFaceOriginY = 100;

struct Box {
  int32_t minX, maxX, minY, maxY;
};

// All four corners are transformed because under a slant or rotation any of them can become an
// extreme. The box comes from the bearings and the advance, not from the outline's own points.
Box CornerBox(const GlyphTransform& t, const GlyphView& g) {
  const int32_t xs[2] = {g.leftBearing, g.advance - g.leftBearing};
  const int32_t ys[2] = {g.yMax, g.yMin};
  Box box{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
  for (int32_t x : xs) {
    for (int32_t y : ys) {
      const RasterPoint p = TransformVector(t, x, y);
      box.minX = std::min(box.minX, p.x);
      box.maxX = std::max(box.maxX, p.x);
      box.minY = std::min(box.minY, p.y);
      box.maxY = std::max(box.maxY, p.y);
    }
  }
  return box;
}

// Clamps, since a plain cast of an oversized value to the head's 16 bits would wrap and could
// change its sign.
int16_t Field(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

RenderedBlockHead& Head(uint8_t* block) { return *reinterpret_cast<RenderedBlockHead*>(block); }

// How far an image of the cell reaches above and below the baseline where it
// is drawn, and whether it is drawn at all.
struct Reach {
  int32_t above = 0, below = 0;
  bool draws = false;
};

// An edge's reach: from its cached image, or before it is rendered the face
// grown by the edge's margins; either way moved by the edge's offset.
Reach EdgeReach(const TypefaceMemory& tm, const CharCell& cell, int32_t edge, int32_t inkAbove, int32_t inkBelow) {
  const EdgeGeometry g = CellEdgeGeometry(cell, edge);
  Reach r{inkAbove, inkBelow, EdgeDraws(cell, edge)};
  if (const std::byte* image = CachedBlock(tm.cache, cell.cacheKey, edge)) {
    // Offsets are positive downward, so they shorten the reach above and lengthen the one below:
    // 20 above and 5 below with an offset of 3 become 17 and 8.
    r.above = BlockHead(image).rowsAbove.get() - g.offsetY;
    r.below = BlockHead(image).inkBelow.get() + g.offsetY;
  } else if (g.kind != 0) {
    r.above = inkAbove + g.marginTop - g.offsetY;
    r.below = inkBelow + g.marginBottom + g.offsetY;
  }
  return r;
}

}  // namespace

bool PrepareGlyphJob(const TypefaceMemory& tm, const RenderState& rs, const CharCell& cell, GlyphJob& job) {
  if (!FindGlyph(tm, cell.typeface, cell.code, job.glyph)) return false;
  if (!SetUpTransform(rs.sine, tm, cell, job.transform)) return false;
  job.edge = ComputeEdgeGeometry(cell.edge1Type, cell.edge1Depth, cell.edge1Direction);
  job.blur = cell.blur;
  job.edgeBlur = cell.edge1Blur;
  return true;
}

// The offsets are zeroed first so that the box is measured from the glyph's own origin. The left
// edge is then rounded down to a whole pixel, which keeps the shift free of the glyph's fractional
// position: a minX of -13 counts as -16 and, without an edge margin, gives an offsetX of 180.
bool PrepareFace(RenderState& rs, GlyphJob& job) {
  GlyphTransform& t = job.transform;
  t.offsetX = 0;
  t.offsetY = 0;
  const Box box = CornerBox(t, job.glyph);
  // The face shares its origin with edge 1's image (edge 2's is its own).
  t.offsetX = kOriginX - (box.minX & ~7) + 8 * std::max(job.edge.marginLeft, 0);
  t.offsetY = kFaceOriginY - box.minY;
  if (!BuildChains(rs, t, job.glyph.outline)) return false;
  OrderChains(rs);
  return true;
}

// Rounds the transformed advance just as Advance does for a cell with no cached image, so the pen
// does not move differently once the cell has been rendered.
void WriteAdvanceFields(const GlyphJob& job, uint8_t* block) {
  const RasterPoint adv = TransformVector(job.transform, job.glyph.advance, 0);
  RenderedBlockHead& h = Head(block);
  h.advanceX.set(Field(RoundUnitsToPixels(adv.x)));
  h.advanceY.set(Field(RoundUnitsToPixels(adv.y)));
}

namespace {

size_t BuildFace(RenderState& rs, const GlyphJob& job, uint8_t* out, size_t room, bool& outOfMemory, bool maySweep) {
  // This minimum also keeps the output limit below, room less the guard, from falling before the
  // start of the rows.
  if (room < kFaceRoomNeeded) {
    outOfMemory = true;
    return 0;
  }
  const GlyphTransform& t = job.transform;
  const int32_t b = job.blur;
  // Without bounds the baseline serves as the top, so the height passed on is 0 plus the blur's
  // lead.
  const int32_t maxY = rs.haveBounds ? rs.bounds.maxY : t.offsetY;
  Accumulator acc;
  StartAccumulator(acc, rs, b, (maxY - t.offsetY) + BlurLeadUnits(b), out + kBlockHeadBytes, out + room - kOutputGuard);
  // Flat contours above every top draw nothing but still count in the box.
  const int32_t firstY = rs.chainCount > 0 ? FirstLineY(rs) : maxY;
  // Empty sub-scanlines keep the first inked line at its right height: with maxY 300 and firstY
  // 296, four are passed before drawing begins.
  for (int32_t y = maxY; y > firstY; --y) EndSubScanline(acc);
  if (maySweep && SweepApplies(rs, acc)) {
    SweepFace(acc, rs, t.flipped);
  } else {
    ScanConvert(rs, t.flipped);
    const int16_t* line = rs.crossings.data();
    // The end mark, 32766, lies above this limit and so stops the loop. An overflow stops it too,
    // as the image will be thrown away.
    while (*line <= 32751 && !acc.out.overflowed) {
      line += AddCrossingLine(acc, line);
      EndSubScanline(acc);
    }
  }
  // The pen stands offsetX / 8 pixels into the image, so the image starts that far to its left:
  // 180 gives a left of -22. The width is rounded up, so a maxX of 1001 gives 126 columns.
  return FinishImage(acc, job, out, -(t.offsetX >> 3), (rs.bounds.maxX + 7) >> 3, outOfMemory);
}

}  // namespace

size_t AccumulateFace(RenderState& rs, const GlyphJob& job, uint8_t* out, size_t room, bool& outOfMemory) {
  return BuildFace(rs, job, out, room, outOfMemory, true);
}

size_t AccumulateFaceByCrossingList(RenderState& rs, const GlyphJob& job, uint8_t* out, size_t room,
                                    bool& outOfMemory) {
  return BuildFace(rs, job, out, room, outOfMemory, false);
}

// The window must be drained before the size is taken, as rows still in it would be missing from
// the block. Overflow is tested after the end marks because they too need room.
size_t FinishImage(Accumulator& acc, const GlyphJob& job, uint8_t* out, int32_t left, int32_t width,
                   bool& outOfMemory) {
  DrainAccumulator(acc);
  for (int i = 0; i < 3; ++i) acc.out.Byte(kBlockEnd);
  if (acc.out.overflowed) {
    outOfMemory = true;
    return 0;
  }
  const size_t length = kBlockHeadBytes + acc.out.size();
  RenderedBlockHead& h = Head(out);
  // Halving drops the last byte of an odd length. With three end marks, two still lie within the
  // counted words.
  h.lengthWords.set(static_cast<int32_t>(length / 2));
  WriteAdvanceFields(job, out);
  h.left.set(Field(left));
  h.width.set(Field(width));
  // Rows count downward from the baseline, so a first row of -14 means 14 above. An image without
  // ink takes its first row for both, which leaves it no height.
  const int32_t above = -acc.firstRow;
  const int32_t below = acc.anyInk ? acc.lastInkRow : acc.firstRow;
  h.rowsAbove.set(Field(above));
  h.inkBelow.set(Field(below));
  // The layout extents never fall below the transform's estimates, so low characters still take a
  // full line's height; the ink fields above keep the true reach.
  h.descent.set(Field(std::max(below, job.transform.descentEstimate)));
  h.ascent.set(Field(std::max(above, job.transform.ascentEstimate)));
  return length;
}

// The free pointer and size are read afresh on each round, because freeing memory may change both.
// A build may run several times on one preparation, so it must leave the chains in rs intact. Null
// means that FreeMemory had nothing more to give.
std::byte* BuildAndCommit(TypefaceMemory& tm, RenderState& rs, const GlyphJob& job, CharCell& cell, int32_t layer,
                          bool mayDropCache, BuildImage build) {
  for (;;) {
    tm.renderOutOfMemory = false;
    bool outOfMemory = false;
    if (tm.freePointer != nullptr) {
      const size_t length = build(rs, job, reinterpret_cast<uint8_t*>(tm.freePointer), tm.freeSize, outOfMemory);
      if (!outOfMemory && length > 0 && CommitCacheBlock(tm, cell.cacheKey, layer)) {
        return CachedBlock(tm.cache, cell.cacheKey, layer);
      }
    }
    if (!FreeMemory(tm, mayDropCache)) return nullptr;
  }
}

std::byte* FaceImage(TypefaceMemory& tm, RenderState& rs, CharCell& cell, bool mayDropCache) {
  if (std::byte* cached = CachedBlock(tm.cache, cell.cacheKey, 0)) return cached;
  if (IsPictureCell(cell)) return PictureCellImage(tm, rs.pictures, cell);
  GlyphJob job;
  if (!PrepareGlyphJob(tm, rs, cell, job) || !PrepareFace(rs, job)) return nullptr;
  return BuildAndCommit(tm, rs, job, cell, 0, mayDropCache, AccumulateFace);
}

// The cases are tried in order: tab, cached image, logo, outline. A tab depends on the pen's
// position, so it has to be settled before the cache is asked. A cell without a glyph still
// advances, by kDefaultAdvance.
int32_t Advance(const TypefaceMemory& tm, const RenderState& rs, const CharCell& cell, int32_t penX, int32_t& dy) {
  dy = 0;
  if (cell.code == kTabCode) {
    int32_t stop = 0;
    return NextTabStop(penX, stop) ? stop - penX : kDefaultAdvance;
  }
  // Any cached layer will do, since face and edge images carry the same advance fields.
  for (int32_t layer = 0; layer < kCacheLayerCount; ++layer) {
    if (const std::byte* block = CachedBlock(tm.cache, cell.cacheKey, layer)) {
      dy = BlockHead(block).advanceY.get();
      return BlockHead(block).advanceX.get();
    }
  }
  // A logo advances by the width it will be drawn at, before it is drawn.
  if (IsPictureCell(cell)) return PictureCellSize(tm, cell).width;
  GlyphView glyph;
  GlyphTransform t;
  if (cell.typeface > kTypefaceSlotCount || !FindGlyph(tm, cell.typeface, cell.code, glyph) ||
      !SetUpTransform(rs.sine, tm, cell, t)) {
    return kDefaultAdvance;
  }
  const RasterPoint adv = TransformVector(t, glyph.advance, 0);
  dy = RoundUnitsToPixels(adv.y);
  return RoundUnitsToPixels(adv.x);
}

bool GlyphInkBounds(const TypefaceMemory& tm, const RenderState& rs, const CharCell& cell, GlyphBox& box) {
  GlyphView glyph;
  GlyphTransform t;
  if (!FindGlyph(tm, cell.typeface, cell.code, glyph) || !SetUpTransform(rs.sine, tm, cell, t)) return false;
  Box b{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
  for (int32_t x : {int32_t{glyph.xMin}, int32_t{glyph.rightExtent}}) {
    for (int32_t y : {int32_t{glyph.yMin}, int32_t{glyph.yMax}}) {
      const RasterPoint p = TransformVector(t, x, y);
      b.minX = std::min(b.minX, p.x);
      b.maxX = std::max(b.maxX, p.x);
      b.minY = std::min(b.minY, p.y);
      b.maxY = std::max(b.maxY, p.y);
    }
  }
  // Each side is rounded outward to whole pixels, and y is turned to grow downward: a maxY of 90
  // gives a top of -12, a minY of -10 a bottom of 2.
  box.left = b.minX >> 3;
  box.right = (b.maxX + 7) >> 3;
  box.top = -((b.maxY + 7) >> 3);
  box.bottom = (-b.minY + 7) >> 3;
  return true;
}

// Raises the row's extents by one cell. Cells must be passed in row order, since offsetY carries
// each one's fine shift and vertical advance on to the next.
void CellExtents(const TypefaceMemory& tm, const RenderState& rs, const CharCell& cell, RowExtents& row) {
  row.offsetY += cell.fineY;
  // Face: ascent and descent for layout, ink above and below.
  int32_t ascent = 0, descent = 0, inkAbove = 0, inkBelow = 0;
  GlyphTransform t;
  const bool transform = SetUpTransform(rs.sine, tm, cell, t);
  if (const std::byte* face = CachedBlock(tm.cache, cell.cacheKey, 0)) {
    const RenderedBlockHead& h = BlockHead(face);
    ascent = h.ascent.get();
    descent = h.descent.get();
    inkAbove = h.rowsAbove.get();
    inkBelow = h.inkBelow.get();
  } else if (IsPictureCell(cell)) {
    // A logo stands on the baseline and rises as high as it will be drawn.
    ascent = inkAbove = PictureCellSize(tm, cell).height;
  } else {
    GlyphView glyph;
    if (transform && FindGlyph(tm, cell.typeface, cell.code, glyph)) {
      const RasterPoint top = TransformVector(t, 0, glyph.yMax);
      const RasterPoint bottom = TransformVector(t, 0, glyph.yMin);
      inkAbove = (std::max(top.y, bottom.y) + 7) >> 3;
      inkBelow = (-std::min(top.y, bottom.y) + 7) >> 3;
      ascent = std::max(inkAbove, t.ascentEstimate);
      descent = std::max(inkBelow, t.descentEstimate);
    }
  }
  // A picture draws nothing but itself; a character adds its edges and its
  // shadows (each the image its shape names, moved by the shadow's offset).
  int32_t above = inkAbove, below = inkBelow;
  if (!IsPictureCell(cell)) {
    // Indexed by layer, with the face at 0 as drawn, so that a shadow can look up the image it
    // repeats. A shadow of an edge that is not drawn is skipped below.
    Reach reach[kCacheLayerCount] = {{inkAbove, inkBelow, true}};
    for (int32_t edge = kFirstEdge; edge <= kSecondEdge; ++edge) {
      reach[edge] = EdgeReach(tm, cell, edge, inkAbove, inkBelow);
      if (!reach[edge].draws) continue;
      above = std::max(above, reach[edge].above);
      below = std::max(below, reach[edge].below);
    }
    for (int32_t n = 1; n <= kShadowCount; ++n) {
      const CellShadow s = ShadowOf(cell, n);
      const int32_t layer = ShadowLayer(s.shape);
      if (layer < 0 || !reach[layer].draws) continue;
      above = std::max(above, reach[layer].above - s.y);
      below = std::max(below, reach[layer].below + s.y);
    }
  }
  // A cell moved down reaches less far up and further down: with an offset of 3, an ascent of 12
  // counts as 9 and a descent of 4 as 7.
  row.ascent = std::max(row.ascent, ascent - row.offsetY);
  row.descent = std::max(row.descent, descent + row.offsetY);
  row.inkAbove = std::max(row.inkAbove, above - row.offsetY);
  row.inkBelow = std::max(row.inkBelow, below + row.offsetY);
  // The vertical advance is applied last, because it moves the cells that follow and not this one.
  if (transform && cell.typeface <= kTypefaceSlotCount) {
    GlyphView glyph;
    if (FindGlyph(tm, cell.typeface, cell.code, glyph)) {
      row.offsetY -= RoundUnitsToPixels(TransformVector(t, glyph.advance, 0).y);
    }
  }
}

}  // namespace quillion
