// From outline to crossings.
//
// The OutlineStream is read, every point transformed, and each contour split
// at its local tops: from a top a chain runs down both ways through the
// point list to the bottoms. Scan conversion then walks sub-scanlines from the
// highest top down; a chain becomes two active edges when its top is
// reached, each stepping its x in 16.16 fixed point, and every sub-scanline
// appends the integer x of every active edge, signed with the edge's
// winding, then 0. The list ends with 32766.
#pragma once

#include <cstdint>
#include <span>

#include "render/render_state.h"

namespace quillion {

// Reads the outline into the chain store. False (nothing to draw) when the
// stream is malformed or the points or chains do not fit.
[[nodiscard]] bool BuildChains(RenderState& rs, const GlyphTransform& t, std::span<const uint8_t> outline);

// Fills the CrossingList from the chains. Kind-0 contours that run
// clockwise (as TrueType outer contours do) give a positive crossing where
// they are entered from the left; negate flips every sign (mirrored glyphs).
void ScanConvert(RenderState& rs, bool negate);

// The y of the first CrossingList line (the highest top).
[[nodiscard]] int32_t FirstLineY(const RenderState& rs);

}  // namespace quillion
