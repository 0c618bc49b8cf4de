// The face's scan conversion and accumulation in one sweep.
//
// The CrossingList route writes every crossing of every sub-scanline to
// memory and then sorts each line again to find its spans. For a glyph that
// lies well inside the image (no crossing at the image's left end, none
// clamped, no span near the 512-pixel limit) the sweep gives the same image
// without the list. It takes the sub-scanlines of one pixel row together
// (up to eight, fewer where a chain's top or the row's end comes first):
// every active edge steps through them at once, and the edges are kept
// sorted by x from row to row. Where each line's crossings, in that order,
// take the winding only between 0 and 1 (every crossing starts or ends a
// span, as in any glyph whose contours neither overlap nor cross), each
// crossing adds its softness pattern straight to the ring row: plus at a
// span's start, minus at its end; an edge that stays on one x adds it once,
// scaled, and one whose x moves by at most a unit from line to line adds the
// profile's row sum for its steps. Lines that break the rule (contours that
// overlap or cross, edges that pass each other) are found span by span
// exactly as CrossingList lines are, and the edges are sorted again. A whole
// pixel row in which the same edges stand upright (on segments of one x) as
// in the whole row before it, every line having followed the rule, has that
// row's differences: they are copied.
#pragma once

#include "render/coverage.h"
#include "render/render_state.h"

namespace quillion {

// Whether the sweep gives the same image as the CrossingList for the chains
// in rs with the accumulator's profile.
[[nodiscard]] bool SweepApplies(const RenderState& rs, const Accumulator& acc);

// Scan-converts the ordered chains (OrderChains) into acc, one sub-scanline
// at a time from the highest top down, as ScanConvert and AddCrossingLine
// would; negate flips every winding (mirrored glyphs).
void SweepFace(Accumulator& acc, RenderState& rs, bool negate);

}  // namespace quillion
