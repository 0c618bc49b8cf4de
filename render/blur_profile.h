// Softness filters. A span edge inside a pixel row is not a hard step: each
// of the twelve profiles spreads it over a few pixels with a pattern chosen
// by where in the pixel (which eighth) the edge falls. The patterns are
// coverage differences; summed along the row they give the coverage, summed
// over the profile's vertical window of rows they reach 128 << shift for a
// fully covered pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillion {

inline constexpr int32_t kBlurProfileCount = 12;
inline constexpr int32_t kMaxPatternLength = 16;

struct PhasePattern {
  int8_t offset = 0;  // pixel of the first value, relative to the edge's pixel
  uint8_t length = 0;
  std::array<uint8_t, kMaxPatternLength> values{};
};

struct BlurProfile {
  int32_t shift = 0;
  std::array<PhasePattern, 8> phases{};
  // The same patterns padded with zeros to one offset and one length, so
  // that the accumulator adds every edge with the same short loop.
  int32_t paddedOffset = 0;
  int32_t paddedLength = 0;
  std::array<std::array<uint8_t, kMaxPatternLength>, 8> padded{};
  // scaled[sign][m - 1][phase]: the padded patterns taken m times (1..8),
  // subtracted (sign 0) or added (sign 1), so that the crossings of one edge
  // at one x on m sub-scanlines add one of them whatever their direction.
  using Pattern = std::array<uint8_t, kMaxPatternLength>;
  std::array<std::array<std::array<Pattern, 8>, 8>, 2> scaled{};
  // rowSums[phase][steps]: the added padded patterns of one edge's crossings
  // on the eight lines of a pixel row, the first at this phase of its pixel
  // and each next one at the same x or one unit on (bit i of steps set: line
  // i + 1 is one unit right of line i). At most seven units on, they reach
  // one pixel further than a single pattern, which every profile leaves room
  // for in the 16 bytes.
  std::array<std::array<Pattern, 128>, 8> rowSums{};
};
static_assert(kMaxPatternLength >= 15, "the longest padded pattern is 14 bytes, a row's sum one more");

using BlurProfiles = std::array<BlurProfile, kBlurProfileCount>;
void BuildBlurProfiles(BlurProfiles& profiles);

// Profile index and vertical window (rows) of a softness value.
[[nodiscard]] constexpr int32_t BlurProfileIndex(int32_t blur) { return (blur < 1 ? 1 : blur > 12 ? 12 : blur) - 1; }
[[nodiscard]] constexpr int32_t BlurWindowRows(int32_t blur) { return blur == 0 ? 2 : blur > 12 ? 12 : blur; }
// Sub-scanlines of soft spread above the image: half the window.
[[nodiscard]] constexpr int32_t BlurLeadUnits(int32_t blur) { return blur == 0 ? 8 : 4 * (blur > 12 ? 12 : blur); }

}  // namespace quillion
