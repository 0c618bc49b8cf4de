// The glyph rasteriser: a cell's face image (layer 0) from its outline,
// cached in the render cache, and the layout's questions about a cell (its
// pen advance and how far it reaches above and below the baseline).
//
// The pipeline: transform the outline, split it into chains, scan-convert
// them at 8 sub-scanlines per pixel, accumulate coverage through the cell's
// softness profile and code each row in RowCode. A glyph well inside its
// image is swept straight into coverage (face_sweep.h); any other goes
// through CrossingLists, and both give the same bytes. The
// image is built at the typeface memory's free pointer and committed there;
// when there is no room, memory is freed (compaction, then with permission
// the oldest cache entries) and the image is built again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/coverage.h"
#include "render/edge_geometry.h"
#include "render/render_state.h"
#include "typeface/glyph_lookup.h"

namespace quillion {

struct CharCell;
struct TypefaceMemory;

// The cell's layer-0 image, cached or freshly rendered; null when the cell
// draws nothing (no glyph, no typeface, no room).
[[nodiscard]] std::byte* FaceImage(TypefaceMemory& tm, RenderState& rs, CharCell& cell, bool mayDropCache);

// What rendering needs besides the work buffers: the glyph, the transform
// (offsets 0), the edge geometry of the cell.
struct GlyphJob {
  GlyphView glyph;
  GlyphTransform transform;
  EdgeGeometry edge;
  int32_t blur = 2;
  int32_t edgeBlur = 2;
};
[[nodiscard]] bool PrepareGlyphJob(const TypefaceMemory& tm, const RenderState& rs, const CharCell& cell,
                                   GlyphJob& job);

// Transforms the glyph and builds its chains for the face image, sets
// the transform's offsets. False when the glyph cannot be drawn.
[[nodiscard]] bool PrepareFace(RenderState& rs, GlyphJob& job);
// Builds the face image into [out, out + room). Returns its length in bytes
// (head and end marks included), or 0 with outOfMemory set when it did not
// fit. The head's length field is filled in.
[[nodiscard]] size_t AccumulateFace(RenderState& rs, const GlyphJob& job, uint8_t* out, size_t room, bool& outOfMemory);
// The same through the CrossingList alone, never the sweep: the reference
// the sweep must match byte for byte.
[[nodiscard]] size_t AccumulateFaceByCrossingList(RenderState& rs, const GlyphJob& job, uint8_t* out, size_t room,
                                                  bool& outOfMemory);

// Pen advance in pixels of a cell standing at pen x; dy receives the
// vertical advance (the running vertical offset decreases by it).
[[nodiscard]] int32_t Advance(const TypefaceMemory& tm, const RenderState& rs, const CharCell& cell, int32_t penX,
                              int32_t& dy);

// A row's vertical extents, raised cell by cell.
struct RowExtents {
  int32_t ascent = 0, descent = 0;     // layout extents, pixels above / below the baseline
  int32_t inkAbove = 0, inkBelow = 0;  // ink, pixels above / below the baseline
  int32_t offsetY = 0;                 // running vertical offset (positive: down)
};
void CellExtents(const TypefaceMemory& tm, const RenderState& rs, const CharCell& cell, RowExtents& row);

// The ink box of a cell's glyph from its outline bounds, in pixels relative
// to the pen and the baseline with y growing downward. False without a glyph.
struct GlyphBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
[[nodiscard]] bool GlyphInkBounds(const TypefaceMemory& tm, const RenderState& rs, const CharCell& cell, GlyphBox& box);

// Shared by the face and the edge: the head fields common to both.
void WriteAdvanceFields(const GlyphJob& job, uint8_t* block);
// Ends an image: drains the window, writes the end marks and the head with
// the given left column and width. Returns the block's length, or 0 with
// outOfMemory set when it did not fit.
[[nodiscard]] size_t FinishImage(Accumulator& acc, const GlyphJob& job, uint8_t* out, int32_t left, int32_t width,
                                 bool& outOfMemory);
// Builds the block at the free pointer with build(), commits it as the
// cell's layer, freeing memory and retrying when there is no room.
using BuildImage = size_t (*)(RenderState& rs, const GlyphJob& job, uint8_t* out, size_t room, bool& outOfMemory);
[[nodiscard]] std::byte* BuildAndCommit(TypefaceMemory& tm, RenderState& rs, const GlyphJob& job, CharCell& cell,
                                        int32_t layer, bool mayDropCache, BuildImage build);

}  // namespace quillion
