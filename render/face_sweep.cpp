#include "render/face_sweep.h"

#include <algorithm>

#include "render/crossing_list.h"

namespace quillion {
namespace {

constexpr int32_t kPatternBytes = kMaxPatternLength;
constexpr int32_t kAddedPatterns = 8 * kPatternBytes;  // signedPadded[1] from signedPadded[0]

// Puts a new edge among the active ones, which are sorted by x.
void InsertEdge(SweepEdge* edges, int32_t& count, const SweepEdge& e) {
  int32_t j = count++;
  while (j > 0 && edges[j - 1].x > e.x) {
    edges[j] = edges[j - 1];
    --j;
  }
  edges[j] = e;
}

// The x at which an edge crossed the line just swept.
int32_t LineX(const SweepEdge& e) { return (e.x - e.step) >> 16; }

// The line just swept broke the 0-or-1 winding rule: its patterns come out
// again, the edges are sorted by this line's x, and the line goes through
// the CrossingList rules.
void RedoLine(Accumulator& acc, RenderState& rs, int32_t count) {
  const BlurProfile& p = *acc.profile;
  const uint8_t* patterns = p.signedPadded[0][0].data();
  uint8_t* row = rs.ring[static_cast<size_t>(acc.fill)].data();
  SweepEdge* edges = rs.sweep.data();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t ix = LineX(edges[i]);
    AddPattern16(row + ((ix >> 3) + p.paddedOffset), patterns + (kAddedPatterns - edges[i].patterns) + (ix & 7) * kPatternBytes);
  }
  for (int32_t i = 1; i < count; ++i) {
    const SweepEdge e = edges[i];
    int32_t j = i;
    while (j > 0 && LineX(edges[j - 1]) > LineX(e)) {
      edges[j] = edges[j - 1];
      --j;
    }
    edges[j] = e;
  }
  int16_t* line = rs.lineCrossings.data();
  for (int32_t i = 0; i < count; ++i) line[i] = static_cast<int16_t>(edges[i].sign * LineX(edges[i]));
  line[count] = 0;
  (void)AddCrossingLine(acc, line);
}

}  // namespace

bool SweepApplies(const RenderState& rs, const Accumulator& acc) {
  // Every crossing lies between the x of two points: none at or left of the
  // image's first column, none clamped, every span starts before the limit
  // and every pattern lands inside the row.
  return !rs.haveBounds || ((rs.bounds.minX >> 3) + acc.profile->paddedOffset >= 0 && rs.bounds.minX > 0 &&
                            rs.bounds.maxX < kSpanStartLimit);
}

void SweepFace(Accumulator& acc, RenderState& rs, bool negate) {
  const BlurProfile& p = *acc.profile;
  const uint8_t* patterns = p.signedPadded[0][0].data();
  const int16_t* points = rs.points.data();
  const int32_t n = rs.chainCount;
  SweepEdge* edges = rs.sweep.data();
  int32_t count = 0;
  int32_t next = 0;
  int32_t listed = 0;  // values the CrossingList would hold, which bounds its lines
  const int32_t sign0 = negate ? 1 : -1;
  int32_t nextTop = n > 0 ? FirstLineY(rs) : 0;
  for (int32_t y = nextTop; y >= 1 && !acc.out.overflowed; --y) {
    if (listed + count + 2 > kCrossingListSize) break;
    while (y == nextTop && next < n) {
      const ChainRecord& chain = rs.chains[static_cast<size_t>(rs.chainOrder[static_cast<size_t>(next++)])];
      const int32_t forward = chain.kind == 0 ? sign0 : -sign0;
      for (int32_t dir : {2, -2}) {
        if (count >= kActiveEdgeLimit) break;
        const int32_t sign = dir > 0 ? forward : -forward;
        SweepEdge e{0, 0, 0, chain.position, dir, sign, sign > 0 ? kAddedPatterns : 0};
        if (NextSegment(points, e)) InsertEdge(edges, count, e);
      }
      nextTop = next < n ? rs.chains[static_cast<size_t>(rs.chainOrder[static_cast<size_t>(next)])].topY : 0;
    }
    const size_t fill = static_cast<size_t>(acc.fill);
    uint8_t* row = rs.ring[fill].data();
    const int32_t offset = p.paddedOffset;
    int32_t previous = -1;
    int32_t winding = 0;
    bool broken = false;
    for (int32_t i = 0; i < count;) {
      SweepEdge& e = edges[i];
      if (e.endY == y && !NextSegment(points, e)) [[unlikely]] {
        for (int32_t j = i + 1; j < count; ++j) edges[j - 1] = edges[j];
        --count;
        continue;
      }
      const int32_t x = e.x;
      const int32_t ix = x >> 16;
      broken |= ix < previous;
      previous = ix;
      winding += e.sign;
      broken |= static_cast<uint32_t>(winding) > 1;
      e.x = x + e.step;
      AddPattern16(row + ((ix >> 3) + offset), patterns + e.patterns + (ix & 7) * kPatternBytes);
      ++i;
    }
    listed += count + 1;
    if (broken || winding != 0) [[unlikely]] {
      RedoLine(acc, rs, count);
    } else if (count > 0) {
      const int32_t lo = (LineX(edges[0]) >> 3) + p.paddedOffset;
      const int32_t hi = (previous >> 3) + p.paddedOffset + p.paddedLength - 1;
      if (lo < rs.ringFirst[fill]) rs.ringFirst[fill] = static_cast<int16_t>(lo);
      if (hi > rs.ringLast[fill]) rs.ringLast[fill] = static_cast<int16_t>(hi);
    }
    EndSubScanline(acc);
    if (count == 0 && next >= n) break;
  }
}

}  // namespace quillion
