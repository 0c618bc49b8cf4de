// The face's scan conversion and accumulation in one sweep.
//
// The CrossingList route writes every crossing of every sub-scanline to
// memory and then sorts each line again to find its spans. For a glyph that
// lies well inside the image (no crossing at the image's left end, none
// clamped, no span near the 512-pixel limit) the sweep gives the same image
// without the list: the active edges are kept sorted by x from line to line,
// and where a line's crossings, in that order, take the winding only between
// 0 and 1 (every crossing starts or ends a span, as in any glyph whose
// contours neither overlap nor cross) each crossing adds its softness
// pattern straight to the ring row: plus at a span's start, minus at its
// end. A line that breaks the rule (contours that overlap or cross, edges
// that pass each other) has its patterns taken back and is found span by
// span exactly as a CrossingList line is.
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
