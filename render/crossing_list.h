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

// Sorts the chains by their tops, highest first (chainOrder).
void OrderChains(RenderState& rs);
// Moves an active edge onto its next descending segment from its current
// point; false when the edge has ended. Any edge record with position,
// direction, x (16.16), step and endY.
template <typename Edge>
[[nodiscard]] bool NextSegment(const int16_t* pts, Edge& e) {
  for (;;) {
    int32_t next;
    if (e.direction > 0) {
      next = e.position + 2;
      if (pts[next] == -1) return false;
    } else {
      if (pts[e.position - 1] == -1) return false;
      next = e.position - 2;
    }
    const int32_t y = pts[e.position], x = pts[e.position + 1];
    const int32_t ny = pts[next];
    const int32_t nextX = pts[next + 1];
    if (ny > y) return false;
    e.position = next;
    if (ny == y) continue;  // level points are passed over
    e.x = static_cast<decltype(e.x)>(int64_t{x < kMaxPointX ? x : kMaxPointX} << 16);
    // Points lie in 0..32767, so the quotient is below 2^31 in magnitude and
    // at least 1/32767 from the next whole number when not whole itself:
    // the double's rounding never crosses one, and truncating it gives
    // exactly the integer division (at a fraction of its cost).
    const double step = static_cast<double>((nextX - x) * 65536) / static_cast<double>(y - ny);
    constexpr double kStepLimit = 1 << 30;
    e.step = static_cast<int32_t>(step < -kStepLimit ? -kStepLimit : step > kStepLimit ? kStepLimit : step);
    e.endY = ny;
    return true;
  }
}

// Fills the CrossingList from the chains, which OrderChains has sorted.
// Kind-0 contours that run clockwise (as TrueType outer contours do) give a
// positive crossing where they are entered from the left; negate flips every
// sign (mirrored glyphs).
void ScanConvert(RenderState& rs, bool negate);

// The y of the first CrossingList line (the highest top).
[[nodiscard]] int32_t FirstLineY(const RenderState& rs);

}  // namespace quillion
