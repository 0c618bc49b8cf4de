// The edge images (layer 1 for the first edge, 2 for the second): the
// character swept, grown or moved as each edge's kind says, drawn under the
// face in the edge's colours (edge 2 under edge 1).
//
// Two readers walk the face's CrossingList. The leading reader adds each
// line's crossings to a winding count per x position (span starts widened
// by the extension before, ends by the extension after, both moved by a
// drift that steps once per line); the trailing reader, a sweep window of
// sub-scanlines behind, takes the same lines away again. Where the running
// sum of the counts is positive, relative to the leading reader's drift,
// lies the edge's span; spans are accumulated with the edge's softness
// exactly as the face's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/rasteriser.h"

namespace quillion {

// The image of the cell's edge 1 or 2 (its cache layer), cached or freshly
// rendered. A drop edge as soft as the face is the face image itself. Null
// when there is none.
[[nodiscard]] std::byte* EdgeImage(TypefaceMemory& tm, RenderState& rs, CharCell& cell, bool mayDropCache,
                                   int32_t edge = kFirstEdge);

// Chains and CrossingLists for the edge (the face's origin in x, a lower
// one in y).
[[nodiscard]] bool PrepareEdge(RenderState& rs, GlyphJob& job);
// Builds the edge image as AccumulateFace builds the face.
[[nodiscard]] size_t AccumulateEdge(RenderState& rs, const GlyphJob& job, uint8_t* out, size_t room, bool& outOfMemory);

// Which cached images a change of attributes makes stale: bit n stands for
// layer n (the face, edge 1, edge 2).
inline constexpr uint32_t kStaleFace = 1, kStaleEdge = 2, kStaleEdge2 = 4;
[[nodiscard]] uint32_t StaleImages(const CharCell& cell, uint32_t changedMask);
// Drops the images the cell's changed attributes make stale and clears its
// changed mask.
void DiscardStaleImages(TypefaceMemory& tm, CharCell& cell);

}  // namespace quillion
