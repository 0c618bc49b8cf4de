// The rasteriser's work buffers, engine-wide and allocated with the engine:
// nothing in the glyph pipeline allocates; only the finished image is taken
// from the typeface memory's free space.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/blur_profile.h"
#include "render/column_sums.h"
#include "render/glyph_transform.h"
#include "render/resampler.h"
#include "render/texture.h"

namespace quillion {

inline constexpr int32_t kPointListWords = 32752 / 2;
inline constexpr int32_t kChainLimit = 511;
inline constexpr int32_t kCrossingListSize = 32623;
inline constexpr int16_t kCrossingsEnd = 32766;
inline constexpr int32_t kActiveEdgeLimit = 128;
inline constexpr int32_t kMaxPointX = 8191;
inline constexpr int32_t kSpanStartLimit = 4096;  // units: spans starting at 512 pixels or beyond are dropped
inline constexpr int32_t kRingRows = 13;
inline constexpr int32_t kColumns = 2048;
static_assert(kColumns == ColumnMask::kColumns, "the mask covers every column");
inline constexpr int32_t kEdgePositions = 65536;
inline constexpr size_t kFaceRoomNeeded = 11024;
inline constexpr size_t kEdgeRoomNeeded = 31024;
inline constexpr size_t kOutputGuard = 1024;
inline constexpr size_t kBlockHeadBytes = 20;

struct ChainRecord {
  int16_t position;  // index of the top point's Y in the point list
  int16_t topY;
  int16_t kind;
};

struct ActiveEdge {
  int32_t position;   // index of the current point's Y
  int32_t direction;  // +2 forward, -2 backward through the point list
  int32_t sign;
  int32_t endY;
  int64_t x;  // 16.16
  int32_t step;
};

// An active edge of the face sweep: x in 16.16 (a well-placed glyph keeps
// it far below 2^15 pixels) and the offset of its winding's patterns.
struct SweepEdge {
  int32_t x;
  int32_t step;
  int32_t endY;
  int32_t position;
  int32_t direction;
  int32_t sign;
  int32_t patterns;  // byte offset into BlurProfile::scaled[0]: 0 subtracts, scaled[1] adds
};

struct Bounds {
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// A two-level bit set over [0, N): insert, remove and next member in a few
// word operations.
template <size_t N>
struct SortedSet {
  static constexpr size_t kWords = (N + 63) / 64;
  static constexpr size_t kSummary = (kWords + 63) / 64;
  std::array<uint64_t, kWords> words{};
  std::array<uint64_t, kSummary> summary{};

  void Insert(size_t v) {
    words[v >> 6] |= uint64_t{1} << (v & 63);
    summary[v >> 12] |= uint64_t{1} << ((v >> 6) & 63);
  }
  void Remove(size_t v) {
    uint64_t& w = words[v >> 6];
    w &= ~(uint64_t{1} << (v & 63));
    if (w == 0) summary[v >> 12] &= ~(uint64_t{1} << ((v >> 6) & 63));
  }
  // The smallest member at or after v, or N when there is none.
  size_t Next(size_t v) const {
    if (v >= N) return N;
    size_t wi = v >> 6;
    uint64_t w = words[wi] & (~uint64_t{0} << (v & 63));
    if (w != 0) return (wi << 6) + static_cast<size_t>(__builtin_ctzll(w));
    ++wi;
    size_t si = wi >> 6;
    if (si >= kSummary) return N;
    uint64_t s = (wi & 63) ? summary[si] & (~uint64_t{0} << (wi & 63)) : summary[si];
    for (;;) {
      if (s != 0) {
        const size_t word = (si << 6) + static_cast<size_t>(__builtin_ctzll(s));
        return (word << 6) + static_cast<size_t>(__builtin_ctzll(words[word]));
      }
      if (++si >= kSummary) return N;
      s = summary[si];
    }
  }
};

struct RenderState {
  bool ready = false;
  SineTable sine{};
  BlurProfiles profiles{};

  // Chains: contours as (Y, X) pairs, -1 between contours.
  std::array<int16_t, kPointListWords> points{};
  int32_t pointCount = 0;
  std::array<ChainRecord, kChainLimit> chains{};
  std::array<int16_t, kChainLimit> chainOrder{};
  int32_t chainCount = 0;
  Bounds bounds;
  bool haveBounds = false;

  // Scan conversion.
  std::array<int16_t, kCrossingListSize> crossings{};
  int32_t crossingCount = 0;  // values written, end mark included
  int32_t crossingLines = 0;
  std::array<ActiveEdge, kActiveEdgeLimit> active{};
  std::array<SweepEdge, kActiveEdgeLimit> sweep{};
  // The 16.16 x step of the segment from each point-list position to the
  // next position's point.
  std::array<int32_t, kPointListWords> segmentSteps{};
  // The x of every sweep edge on each line of the pixel row being swept,
  // and how many of those lines the edge lasted.
  std::array<std::array<int32_t, 8>, kActiveEdgeLimit> sweepX{};
  std::array<int32_t, kActiveEdgeLimit> sweepLines{};
  std::array<uint8_t, kActiveEdgeLimit> sweepSteady{};  // on one segment throughout
  bool sweepEnded = false;                              // some edge ended in the row

  // Coverage accumulation.
  std::array<std::array<uint8_t, kColumns>, kRingRows> ring{};
  std::array<int16_t, kRingRows> ringFirst{};
  std::array<int16_t, kRingRows> ringLast{};
  std::array<int16_t, kColumns> columnSums{};
  ColumnMask columnMask;  // which column sums are non-zero
  std::array<int16_t, 1024> lineCrossings{};

  // Edge sweep: a winding count per x position and the positions in use.
  std::array<int16_t, kEdgePositions> winding{};
  SortedSet<kEdgePositions> positions;

  // Logo cells are resized with the engine's own resampler (the hosts'
  // views keep theirs).
  Resampler pictures;

  // The textures colours fill with, each decoded once from its slot.
  TextureCache textures;
};

// The rasteriser's work buffers the engine renders with.
RenderState& RenderBuffers();

// Builds the tables once (start-up) and empties the glyph buffers.
void InitRenderState(RenderState& rs);

}  // namespace quillion
