#include "render/face_sweep.h"

#include <algorithm>
#include <cstring>

#include "platform/assert.h"
#include "render/crossing_list.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillion {
namespace {

constexpr int32_t kPatternBytes = kMaxPatternLength;
constexpr int32_t kAddedPatterns = 8 * 8 * kPatternBytes;  // scaled[1] from scaled[0]

// Puts a new edge among the active ones, which are sorted by x.
void InsertEdge(SweepEdge* edges, int32_t& count, const SweepEdge& e) {
  int32_t j = count++;
  while (j > 0 && edges[j - 1].x > e.x) {
    edges[j] = edges[j - 1];
    --j;
  }
  edges[j] = e;
}

// Four lines of crossings at once, one lane a line.
using Lanes = int32_t __attribute__((vector_size(16)));
using LanesU = uint32_t __attribute__((vector_size(16)));

// The pixel-row x of eight lines from x (16.16) on, stepping by step, in
// two sets of four lanes. Unsigned: lanes past the segment may run beyond
// it; they are overwritten or never read.
struct EightLines {
  LanesU first, second;
};
inline EightLines Lines(int32_t x, int32_t step) {
  const uint32_t ux = static_cast<uint32_t>(x), us = static_cast<uint32_t>(step);
  const LanesU one = LanesU{} + us;
  const LanesU upTo3 = (one & LanesU{0, ~0u, 0, ~0u}) + ((one + one) & LanesU{0, 0, ~0u, ~0u});  // 0, s, 2s, 3s
  const LanesU first = upTo3 + ux;
  const LanesU second = first + (one << 2);
  return {first >> 16, second >> 16};
}

// The ring row's bytes for a pattern at x (units): SweepApplies keeps every
// crossing's 16 bytes inside the row.
inline uint8_t* PatternAt(uint8_t* row, int32_t x, int32_t offset) {
  const int32_t at = (x >> 3) + offset;
  QUILLION_ASSERT(at >= 0 && at + kMaxPatternLength <= kColumns);
  return row + at;
}

// The step of the segment from each point down to the next one in its
// contour (or the other way: the quotient is the same), at every point's
// position in the list; a step is used only where the segment descends.
// The division is NextSegment's, in doubles for the same reason.
void ComputeSegmentSteps(RenderState& rs) {
  const int16_t* pts = rs.points.data();
  int32_t* steps = rs.segmentSteps.data();
  constexpr double kLimit = 1 << 30;
  const int32_t end = rs.pointCount - 3;
  // Position 0 holds the separator before the first contour; a contour's
  // points follow in (Y, X) pairs, and each separator moves the pairs on by
  // one position.
  for (int32_t p = 1; p < end;) {
    if (pts[p + 2] == -1) {
      p += 3;
      continue;
    }
    const int32_t dy = pts[p] - pts[p + 2];
    const double q = static_cast<double>(pts[p + 3] - pts[p + 1]) * 65536.0 / static_cast<double>(dy == 0 ? 1 : dy);
    steps[p] = dy == 0 ? 0 : static_cast<int32_t>(std::min(std::max(q, -kLimit), kLimit));
    p += 2;
  }
}

// NextSegment with the steps taken from the table.
[[nodiscard]] inline bool NextSweepSegment(const int16_t* pts, const int32_t* steps, SweepEdge& e) {
  for (;;) {
    int32_t next;
    int32_t pair;
    if (e.direction > 0) {
      next = e.position + 2;
      if (pts[next] == -1) return false;
      pair = e.position;
    } else {
      if (pts[e.position - 1] == -1) return false;
      next = e.position - 2;
      pair = next;
    }
    const int32_t y = pts[e.position], x = pts[e.position + 1];
    const int32_t ny = pts[next];
    if (ny > y) return false;
    e.position = next;
    if (ny == y) continue;  // level points are passed over
    e.x = (x < kMaxPointX ? x : kMaxPointX) << 16;
    e.step = steps[pair];
    e.endY = ny;
    return true;
  }
}

// Adds (or, with undo, takes away again) the patterns of edge i's crossings
// on its lines: an edge that crosses one x on every line adds it once,
// scaled.
inline void AddEdgeCrossings(uint8_t* row, const uint8_t* patterns, int32_t offset, const RenderState& rs, int32_t i,
                             bool undo) {
  const int32_t* xs = rs.sweepX[static_cast<size_t>(i)].data();
  int32_t own = rs.sweep[static_cast<size_t>(i)].patterns;
  if (undo) own = kAddedPatterns - own;
  const uint8_t* pattern = patterns + own;
  const int32_t lasted = rs.sweepLines[static_cast<size_t>(i)];
  // An edge that ended on the row's first line has no crossing on it.
  QUILLION_ASSERT(lasted >= 0 && lasted <= 8 && (own == 0 || own == kAddedPatterns));
  if (lasted == 0) return;
  if (rs.sweepSteady[static_cast<size_t>(i)] && xs[0] == xs[lasted - 1]) {
    // A steady edge's x only moves one way.
    const int32_t ix = xs[0];
    AddPattern16(PatternAt(row, ix, offset), pattern + ((lasted - 1) * 8 + (ix & 7)) * kPatternBytes);
    return;
  }
  if (rs.sweepSteady[static_cast<size_t>(i)] && (xs[0] >> 3) == (xs[lasted - 1] >> 3)) {
    // Every crossing in one pixel: the patterns are summed in a register and
    // reach the row at once.
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    Bytes16 sum{}, v;
    for (int32_t j = 0; j < lasted; ++j) {
      std::memcpy(&v, pattern + (xs[j] & 7) * kPatternBytes, sizeof v);
      sum += v;
    }
    uint8_t* at = PatternAt(row, xs[0], offset);
    std::memcpy(&v, at, sizeof v);
    v += sum;
    std::memcpy(at, &v, sizeof v);
    return;
  }
  for (int32_t j = 0; j < lasted; ++j) {
    const int32_t ix = xs[j];
    AddPattern16(PatternAt(row, ix, offset), pattern + (ix & 7) * kPatternBytes);
  }
}

// Seven line-to-line steps reversed: a row whose x falls unit by unit, read
// from its last line up.
constexpr std::array<uint8_t, 128> kReversedSteps = [] {
  std::array<uint8_t, 128> t{};
  for (uint32_t m = 0; m < 128; ++m) {
    for (uint32_t i = 0; i < 7; ++i) t[m] = static_cast<uint8_t>(t[m] | (((m >> i) & 1) << (6 - i)));
  }
  return t;
}();

// The crossings of an edge on all eight lines of a pixel row (x in the
// lanes), when each line's x is the last one's or one unit right of it (or
// each the last one's or one unit left of it), add their patterns from the
// profile's row sums in one add: the sum is the same whichever way the edge
// runs, read from its leftmost crossing. False when a step is larger.
inline bool AddRowSum(uint8_t* row, const BlurProfile& profile, const Lanes& first, const Lanes& second, int32_t sign) {
  int32_t same, up, down;
#if defined(__SSE2__)
  const __m128i x = _mm_packs_epi32(reinterpret_cast<const __m128i&>(first), reinterpret_cast<const __m128i&>(second));
  const __m128i d = _mm_sub_epi16(_mm_srli_si128(x, 2), x);  // lanes 0..6: the next line's x less this line's
  const __m128i zero = _mm_setzero_si128();
  const int32_t sameOrUp =
      _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(d, zero), _mm_cmpeq_epi16(d, _mm_set1_epi16(1))));
  same = sameOrUp & 0x7F;
  up = (sameOrUp >> 8) & 0x7F;
  down = _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(d, _mm_set1_epi16(-1)), zero)) & 0x7F;
#else
  same = up = down = 0;
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t d = (i < 3 ? first[i + 1] : second[i - 3]) - (i < 4 ? first[i] : second[i - 4]);
    same |= static_cast<int32_t>(d == 0) << i;
    up |= static_cast<int32_t>(d == 1) << i;
    down |= static_cast<int32_t>(d == -1) << i;
  }
#endif
  int32_t leftmost, steps;
  if ((same | up) == 0x7F) {
    leftmost = first[0];
    steps = up;
  } else if ((same | down) == 0x7F) {
    leftmost = second[3];
    steps = kReversedSteps[static_cast<size_t>(down)];
  } else {
    return false;
  }
  QUILLION_ASSERT(steps >= 0 && static_cast<size_t>(steps) < profile.rowSums[0].size());
  const uint8_t* sum = profile.rowSums[static_cast<size_t>(leftmost & 7)][static_cast<size_t>(steps)].data();
  using Bytes16 = uint8_t __attribute__((vector_size(16)));
  Bytes16 a, b;
  uint8_t* at = PatternAt(row, leftmost, profile.paddedOffset);
  std::memcpy(&a, at, sizeof a);
  std::memcpy(&b, sum, sizeof b);
  a = sign > 0 ? a + b : a - b;
  std::memcpy(at, &a, sizeof a);
  return true;
}

// Whether every line, its crossings taken in table order (an edge that
// ended is absent from the lines after its end), is sorted by x and takes
// the winding only between 0 and 1, ending at 0. Four lines at a time.
bool LinesFollowRule(const RenderState& rs, int32_t count, int32_t lines) {
  const Lanes lane[2] = {{0, 1, 2, 3}, {4, 5, 6, 7}};
  Lanes bad[2] = {}, winding[2] = {}, previous[2] = {};
  for (int32_t h = 0; h < 2; ++h) previous[h] = Lanes{} - 1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t* xs = rs.sweepX[static_cast<size_t>(i)].data();
    const int32_t lasted = rs.sweepLines[static_cast<size_t>(i)];
    const int32_t sign = rs.sweep[static_cast<size_t>(i)].sign;
    for (int32_t h = 0; h < 2; ++h) {
      Lanes x;
      std::memcpy(&x, xs + 4 * h, sizeof x);
      const Lanes present = lane[h] < lasted;  // all ones where the edge crosses the line
      bad[h] |= present & (x < previous[h]);
      previous[h] = (present & x) | (~present & previous[h]);
      winding[h] += present & sign;
      bad[h] |= (winding[h] < 0) | (winding[h] > 1);
    }
  }
  for (int32_t h = 0; h < 2; ++h) bad[h] |= (lane[h] < lines) & (winding[h] != 0);
  const Lanes any = bad[0] | bad[1];
  uint64_t words[2];
  std::memcpy(words, &any, sizeof words);
  return (words[0] | words[1]) == 0;
}

// Steps every edge through the next lines lines, from line y down, keeping
// each line's crossing x, and adds every crossing's pattern to the ring row
// (plus at a span's start, minus at its end). An edge that ends lasts fewer
// lines. True when every line, in table order, is sorted by x and takes the
// winding only between 0 and 1, ending at 0; otherwise the patterns are
// taken away again and the lines must go through the crossing rules.
bool SweepLines(Accumulator& acc, RenderState& rs, int32_t count, int32_t y, int32_t lines) {
  // A lane a line, eight lanes: a row's lines never number more, and the
  // active edges never pass the table's room.
  QUILLION_ASSERT(lines >= 1 && lines <= 8 && count >= 0 && count <= kActiveEdgeLimit);
  const int16_t* points = rs.points.data();
  const int32_t* steps = rs.segmentSteps.data();
  SweepEdge* edges = rs.sweep.data();
  const BlurProfile& profile = *acc.profile;
  const uint8_t* patterns = profile.scaled[0][0][0].data();
  uint8_t* row = rs.ring[static_cast<size_t>(acc.fill)].data();
  const int32_t offset = profile.paddedOffset;
  int32_t winding = 0;
  bool simple = true;
  bool sorted = true;
  bool ended = false;
  // Lanes at or past the lines' count hold no crossing and read as far
  // right.
  const Lanes lane[2] = {{0, 1, 2, 3}, {4, 5, 6, 7}};
  const Lanes lineCount = Lanes{} + lines;
  const Lanes absent[2] = {lane[0] >= lineCount, lane[1] >= lineCount};
  const LanesU far = LanesU{} + static_cast<uint32_t>(INT32_MAX);
  Lanes outOfOrder[2] = {};
  Lanes previous[2] = {Lanes{} + INT32_MIN, Lanes{} + INT32_MIN};
  for (int32_t i = 0; i < count; ++i) {
    SweepEdge& e = edges[i];
    int32_t* xs = rs.sweepX[static_cast<size_t>(i)].data();
    Lanes first, second;
    if (y - e.endY >= lines) {
      // The common edge: on one segment throughout the lines.
      EightLines v = Lines(e.x, e.step);
      if (lines < 8) {
        v.first = (v.first & ~LanesU(absent[0])) | (far & LanesU(absent[0]));
        v.second = (v.second & ~LanesU(absent[1])) | (far & LanesU(absent[1]));
      }
      std::memcpy(xs, &v.first, sizeof v.first);
      std::memcpy(xs + 4, &v.second, sizeof v.second);
      first = Lanes(v.first);
      second = Lanes(v.second);
      outOfOrder[0] |= first < previous[0];
      outOfOrder[1] |= second < previous[1];
      previous[0] = first;
      previous[1] = second;
      e.x = static_cast<int32_t>(static_cast<uint32_t>(e.x) +
                                 static_cast<uint32_t>(lines) * static_cast<uint32_t>(e.step));
      rs.sweepSteady[static_cast<size_t>(i)] = 1;
      rs.sweepLines[static_cast<size_t>(i)] = lines;
    } else {
      // Each segment's lines, from the line it starts on, kept in registers
      // (stored once at the end).
      int32_t lasted = lines;
      int32_t x = e.x;
      int32_t j = 0;
      LanesU held[2] = {};
      for (;;) {
        const uint32_t start = static_cast<uint32_t>(x) - static_cast<uint32_t>(j) * static_cast<uint32_t>(e.step);
        const EightLines v = Lines(static_cast<int32_t>(start), e.step);
        const LanesU on[2] = {LanesU(lane[0] >= j), LanesU(lane[1] >= j)};
        held[0] = (v.first & on[0]) | (held[0] & ~on[0]);
        held[1] = (v.second & on[1]) | (held[1] & ~on[1]);
        const int32_t n = y - e.endY;  // lines j < n lie on this segment
        if (n >= lines) {
          x = static_cast<int32_t>(static_cast<uint32_t>(x) +
                                   static_cast<uint32_t>(lines - j) * static_cast<uint32_t>(e.step));
          break;
        }
        j = n > j ? n : j;  // a segment always ends below the line it starts on
        if (!NextSweepSegment(points, steps, e)) {
          lasted = j;
          break;
        }
        x = e.x;
      }
      e.x = x;
      // The lanes past the edge's end hold no crossing and read as far right.
      first = Lanes(held[0]);
      second = Lanes(held[1]);
      if (lasted < 8) {
        const Lanes gone[2] = {lane[0] >= lasted, lane[1] >= lasted};
        first = (first & ~gone[0]) | ((Lanes{} + INT32_MAX) & gone[0]);
        second = (second & ~gone[1]) | ((Lanes{} + INT32_MAX) & gone[1]);
      }
      std::memcpy(xs, &first, sizeof first);
      std::memcpy(xs + 4, &second, sizeof second);
      rs.sweepSteady[static_cast<size_t>(i)] = 0;
      rs.sweepLines[static_cast<size_t>(i)] = lasted;
      ended |= lasted < lines;
      outOfOrder[0] |= first < previous[0];
      outOfOrder[1] |= second < previous[1];
      previous[0] = first;
      previous[1] = second;
    }
    winding += e.sign;
    simple &= static_cast<uint32_t>(winding) <= 1;
    if (rs.sweepLines[static_cast<size_t>(i)] < 8 || first[0] == second[3] ||
        !AddRowSum(row, profile, first, second, e.sign)) {
      AddEdgeCrossings(row, patterns, offset, rs, i, false);
    }
  }
  {
    const Lanes any = outOfOrder[0] | outOfOrder[1];
    uint64_t words[2];
    std::memcpy(words, &any, sizeof words);
    sorted = (words[0] | words[1]) == 0;
  }
  rs.sweepEnded = ended;
  bool ok = simple && sorted && winding == 0;
  if (ended) ok = LinesFollowRule(rs, count, lines);
  if (!ok) {
    for (int32_t i = 0; i < count; ++i) AddEdgeCrossings(row, patterns, offset, rs, i, true);
  }
  return ok;
}

// The ring row's range grows to cover this row's crossings.
void WidenRingRange(Accumulator& acc, RenderState& rs, int32_t count, int32_t lines) {
  const BlurProfile& p = *acc.profile;
  const size_t fill = static_cast<size_t>(acc.fill);
  const int32_t offset = p.paddedOffset;
  // Every line is sorted: the first edge present holds its leftmost crossing,
  // the last its rightmost.
  int32_t lo = INT32_MAX, hi = INT32_MIN;
  if (count == 0) return;
  if (!rs.sweepEnded) {
    // A steady edge's x only moves one way: its ends are its extremes.
    const size_t l = static_cast<size_t>(count - 1);
    const int32_t* first = rs.sweepX[0].data();
    const int32_t* last = rs.sweepX[l].data();
    if (rs.sweepSteady[0]) {
      lo = std::min(first[0], first[lines - 1]);
    } else {
      for (int32_t j = 0; j < lines; ++j) lo = std::min(lo, first[j]);
    }
    if (rs.sweepSteady[l]) {
      hi = std::max(last[0], last[lines - 1]);
    } else {
      for (int32_t j = 0; j < lines; ++j) hi = std::max(hi, last[j]);
    }
  } else {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t* xs = rs.sweepX[static_cast<size_t>(i)].data();
      for (int32_t j = 0; j < rs.sweepLines[static_cast<size_t>(i)]; ++j) {
        lo = std::min(lo, xs[j]);
        hi = std::max(hi, xs[j]);
      }
    }
  }
  if (lo <= hi) {
    lo = (lo >> 3) + offset;
    hi = (hi >> 3) + offset + p.paddedLength - 1;
    QUILLION_ASSERT(lo >= 0 && hi < kColumns);  // SweepApplies keeps every crossing inside the row
    if (lo < rs.ringFirst[fill]) rs.ringFirst[fill] = static_cast<int16_t>(lo);
    if (hi > rs.ringLast[fill]) rs.ringLast[fill] = static_cast<int16_t>(hi);
  }
}

// Lines that break the rule (or lose an edge) go one by one through the
// CrossingList rules, and the edges are sorted by x again.
void AddLinesByRules(Accumulator& acc, RenderState& rs, int32_t count, int32_t lines) {
  int16_t* line = rs.lineCrossings.data();
  for (int32_t j = 0; j < lines; ++j) {
    int32_t k = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (j < rs.sweepLines[static_cast<size_t>(i)]) {
        line[k++] = static_cast<int16_t>(rs.sweep[static_cast<size_t>(i)].sign *
                                         rs.sweepX[static_cast<size_t>(i)][static_cast<size_t>(j)]);
      }
    }
    line[k] = 0;
    (void)AddCrossingLine(acc, line);
  }
}

// Drops the edges that ended; with resort, puts the rest in order of x.
int32_t KeepLiveEdges(RenderState& rs, int32_t count, int32_t lines, bool resort) {
  if (!resort && !rs.sweepEnded) return count;
  SweepEdge* edges = rs.sweep.data();
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (rs.sweepLines[static_cast<size_t>(i)] < lines) continue;
    if (resort) {
      const SweepEdge e = edges[i];
      InsertEdge(edges, kept, e);
    } else {
      edges[kept++] = edges[i];
    }
  }
  return kept;
}

// Whether every edge stood upright (on a segment of one x) through all the
// lines of the row just swept.
bool AllUpright(const RenderState& rs, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (!rs.sweepSteady[static_cast<size_t>(i)] || rs.sweep[static_cast<size_t>(i)].step != 0) return false;
  }
  return true;
}

// Whether every edge stays on its segment through the eight lines from y.
bool AllStay(const RenderState& rs, int32_t count, int32_t y) {
  for (int32_t i = 0; i < count; ++i) {
    if (y - rs.sweep[static_cast<size_t>(i)].endY < 8) return false;
  }
  return true;
}

// Gives the empty ring row to the differences of the row from.
void CopyRingRow(RenderState& rs, int32_t from, int32_t to) {
  const size_t f = static_cast<size_t>(from), t = static_cast<size_t>(to);
  const int16_t lo = rs.ringFirst[f], hi = rs.ringLast[f];
  if (lo > hi) return;
  std::memcpy(rs.ring[t].data() + lo, rs.ring[f].data() + lo, static_cast<size_t>(hi - lo + 1));
  rs.ringFirst[t] = std::min(rs.ringFirst[t], lo);
  rs.ringLast[t] = std::max(rs.ringLast[t], hi);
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
  ComputeSegmentSteps(rs);
  const int16_t* points = rs.points.data();
  const int32_t* steps = rs.segmentSteps.data();
  const int32_t n = rs.chainCount;
  SweepEdge* edges = rs.sweep.data();
  int32_t count = 0;
  int32_t next = 0;
  int32_t listed = 0;  // values the CrossingList would hold, which bounds its lines
  const int32_t sign0 = negate ? 1 : -1;
  int32_t nextTop = n > 0 ? FirstLineY(rs) : 0;
  int32_t y = nextTop;
  // Whether the last row was a whole one in which every edge stood upright
  // and every line followed the rule, and its ring row.
  bool upright = false;
  int32_t uprightRow = 0;
  int32_t copies = 0;  // whole rows copied from it since
  while (y >= 1 && !acc.out.overflowed) {
    if (listed + count + 2 > kCrossingListSize) break;
    while (y == nextTop && next < n) {
      upright = false;
      const ChainRecord& chain = rs.chains[static_cast<size_t>(rs.chainOrder[static_cast<size_t>(next++)])];
      const int32_t forward = chain.kind == 0 ? sign0 : -sign0;
      for (int32_t dir : {2, -2}) {
        if (count >= kActiveEdgeLimit) break;
        const int32_t sign = dir > 0 ? forward : -forward;
        SweepEdge e{0, 0, 0, chain.position, dir, sign, sign > 0 ? kAddedPatterns : 0};
        if (NextSweepSegment(points, steps, e)) InsertEdge(edges, count, e);
      }
      nextTop = next < n ? rs.chains[static_cast<size_t>(rs.chainOrder[static_cast<size_t>(next)])].topY : 0;
    }
    // The lines up to the end of the pixel row, the next top or line 1,
    // all within the CrossingList's room (else one line at a time).
    int32_t lines = ((acc.counter - 1) & 7) + 1;
    lines = std::min(lines, y);
    if (next < n) lines = std::min(lines, y - nextTop);
    if (listed + (count + 1) * lines + 2 > kCrossingListSize) lines = 1;
    if (upright && lines == 8 && AllStay(rs, count, y)) {
      // The same edges cross every line at the x they crossed the last
      // row's lines: this row's differences are the last row's.
      listed += (count + 1) * lines;
      if (copies >= acc.window - 1 && RepeatLastRow(acc)) {
        // And the window holds nothing but that row: the row codes as the
        // last one, and the ring stays as it is.
        acc.counter -= lines;
        y -= lines;
        continue;
      }
      CopyRingRow(rs, uprightRow, acc.fill);
      ++copies;
    } else {
      // Edges that move, or lines that break the rule, leave a row unlike
      // the one leaving the window (but for a rare edge so steep that its
      // x stays put for rows: that row is coded in full).
      acc.mayRepeat = false;
      const bool simple = SweepLines(acc, rs, count, y, lines);
      if (simple) {
        WidenRingRange(acc, rs, count, lines);
      } else {
        AddLinesByRules(acc, rs, count, lines);
      }
      if (rs.sweepEnded) {
        for (int32_t i = 0; i < count; ++i) listed += rs.sweepLines[static_cast<size_t>(i)];
      } else {
        listed += count * lines;
      }
      listed += lines;
      upright = lines == 8 && simple && !rs.sweepEnded && AllUpright(rs, count);
      copies = 0;
      count = KeepLiveEdges(rs, count, lines, !simple);
    }
    uprightRow = acc.fill;
    // No row closes before the chunk's last line.
    acc.counter -= lines - 1;
    EndSubScanline(acc);
    y -= lines;
    if (count == 0 && next >= n) break;
  }
}

}  // namespace quillion
