#include "render/crossing_list.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "typeface/outline_stream.h"

namespace quillion {
namespace {

// Chains are built in one pass as the stream is read (ReadOutline), with
// the counts and the state of the contour in local variables. A point is
// placed and stored without a branch in the common case: a step to the same
// point is stored too but not counted; the branches left are the rare ones
// (no room, a top, a point off the raster). The bounds are taken once a
// contour closes, from its points in the list: every point placed is there,
// or is the same as the one before it.
using Lanes = int16_t __attribute__((vector_size(16)));

// The bounds of the (Y, X) pairs in [p, p + words), words even: eight words
// at a time, lanes 0, 2, 4 and 6 holding Y and the others X; the last eight
// may overlap the ones before, which min and max do not mind.
void BoundPairs(const int16_t* p, int32_t words, Bounds& b) {
  if (words < 8) {
    for (int32_t i = 0; i < words; i += 2) {
      b.minY = std::min<int32_t>(b.minY, p[i]);
      b.maxY = std::max<int32_t>(b.maxY, p[i]);
      b.minX = std::min<int32_t>(b.minX, p[i + 1]);
      b.maxX = std::max<int32_t>(b.maxX, p[i + 1]);
    }
    return;
  }
  Lanes lo, hi;
  std::memcpy(&lo, p, sizeof lo);
  hi = lo;
  for (int32_t i = 8; i < words; i += 8) {
    Lanes v;
    std::memcpy(&v, p + std::min(i, words - 8), sizeof v);
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  }
  for (int i = 0; i < 8; i += 2) {
    b.minY = std::min<int32_t>(b.minY, lo[i]);
    b.maxY = std::max<int32_t>(b.maxY, hi[i]);
    b.minX = std::min<int32_t>(b.minX, lo[i + 1]);
    b.maxX = std::max<int32_t>(b.maxX, hi[i + 1]);
  }
}

template <PlacerForm kForm, bool kWholeStore>
class ChainBuilder {
 public:
  ChainBuilder(RenderState& rs, const PointPlacer& placer)
      : placer_(placer),
        points_(rs.points.data()),
        lastPairAt_(points_ + kPointListWords - 2),
        chains_(rs.chains.data()) {
    *end_++ = -1;  // the separator in front of the first contour
    first_ = end_;
  }

  // A move closes the contour in progress; a line after a part marker
  // starts one, as every step does when none is open.
  bool Move(int64_t x, int64_t y) {
    const RasterPoint p = PlacePoint<kForm, kWholeStore>(placer_, x, y);
    return Close(true) && StepTo(p.x, p.y);
  }
  bool Line(int64_t x, int64_t y) {
    const RasterPoint p = PlacePoint<kForm, kWholeStore>(placer_, x, y);
    return StepTo(p.x, p.y);
  }
  bool Part(int32_t kind) {
    if (!Close(false)) return false;
    kind_ = kind;
    return true;
  }
  bool Finish() { return Close(true); }

  void WriteBack(RenderState& rs) const {
    rs.pointCount = static_cast<int32_t>(end_ - points_);
    rs.chainCount = chainCount_;
    rs.haveBounds = bounds_.minX <= bounds_.maxX;
    rs.bounds = rs.haveBounds ? bounds_ : Bounds{};
  }

 private:
  // With no contour open the last point is one that no point equals and
  // that lies below every point: the next step stores its point and starts
  // ascending, as a contour's first point does.
  static constexpr uint32_t kNoPoint = 0xFFFFFFFF;
  static constexpr int32_t kNoY = -1;

  // A point as it stands in the list, Y then X, in one word.
  static uint32_t Packed(int32_t x, int32_t y) {
    if constexpr (std::endian::native == std::endian::little) {
      return static_cast<uint32_t>(y) | static_cast<uint32_t>(x) << 16;
    } else {
      return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16;
    }
  }

  bool Top(const int16_t* at, int32_t y) {
    if (chainCount_ >= kChainLimit) return false;
    chains_[chainCount_++] =
        ChainRecord{static_cast<int16_t>(at - points_), static_cast<int16_t>(y), static_cast<int16_t>(kind_)};
    return true;
  }

  // A step up sets the ascending state, a level one keeps it, and the first
  // step down while ascending makes the last point a top. A step to the
  // same point is stored but not counted. While a contour is open its last
  // point stands at the end of the list.
  bool StepTo(int32_t x, int32_t y) {
    const uint32_t point = Packed(x, y);
    if (end_ > lastPairAt_) [[unlikely]]
      return point == last_;  // only a step that stays put needs no room
    const bool down = y < lastY_;
    if (down & ascending_) [[unlikely]] {
      if (!Top(end_ - 2, lastY_)) return false;
    }
    ascending_ = y == lastY_ ? ascending_ : y > lastY_;
    std::memcpy(end_, &point, sizeof point);
    end_ = point == last_ ? end_ : end_ + 2;
    last_ = point;
    lastY_ = y;
    return true;
  }

  // A move and the end close back to the contour's first point; a part
  // marker closes where the contour stands.
  bool Close(bool appendFirst) {
    if (end_ == first_) return true;  // no contour open
    if (appendFirst && !StepTo(first_[1], first_[0])) return false;
    if (ascending_ && !Top(end_ - 2, lastY_)) return false;
    if (end_ > lastPairAt_ + 1) return false;
    BoundPairs(first_, static_cast<int32_t>(end_ - first_), bounds_);
    *end_++ = -1;
    first_ = end_;
    last_ = kNoPoint;
    lastY_ = kNoY;
    return true;
  }

  const PointPlacer placer_;
  int16_t* const points_;
  int16_t* const lastPairAt_;  // the last place a point fits
  ChainRecord* const chains_;
  int16_t* end_ = points_;
  int16_t* first_ = points_;  // the open contour's first point; end_ when none is open
  uint32_t last_ = kNoPoint;  // the last point, packed
  int32_t lastY_ = kNoY;
  bool ascending_ = true;
  int32_t kind_ = 0;
  int32_t chainCount_ = 0;
  Bounds bounds_{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
};

template <PlacerForm kForm, bool kWholeStore>
bool Build(RenderState& rs, const PointPlacer& placer, std::span<const uint8_t> outline) {
  ChainBuilder<kForm, kWholeStore> b(rs, placer);
  const bool built = ReadOutline(outline, b) == OutlineEnd::End && b.Finish();
  b.WriteBack(rs);
  return built;
}

}  // namespace

bool BuildChains(RenderState& rs, const GlyphTransform& t, std::span<const uint8_t> outline) {
  const PointPlacer placer = MakePointPlacer(t);
  // Only offsets of a billion units and more leave the whole store: the
  // slowest form serves them.
  if (!placer.wholeStore) return Build<PlacerForm::Rotated, false>(rs, placer, outline);
  switch (placer.form) {
    case PlacerForm::Upright: return Build<PlacerForm::Upright, true>(rs, placer, outline);
    case PlacerForm::Slanted: return Build<PlacerForm::Slanted, true>(rs, placer, outline);
    case PlacerForm::Rotated: break;
  }
  return Build<PlacerForm::Rotated, true>(rs, placer, outline);
}

int32_t FirstLineY(const RenderState& rs) {
  return rs.chainCount > 0 ? rs.chains[static_cast<size_t>(rs.chainOrder[0])].topY : 0;
}

void OrderChains(RenderState& rs) {
  const int32_t n = rs.chainCount;
  for (int32_t i = 0; i < n; ++i) rs.chainOrder[static_cast<size_t>(i)] = static_cast<int16_t>(i);
  // Highest top first; chains with equal tops keep their order in the
  // outline. An insertion sort: no work memory, and glyphs have few chains.
  int16_t* order = rs.chainOrder.data();
  for (int32_t i = 1; i < n; ++i) {
    const int16_t c = order[i];
    const int16_t y = rs.chains[static_cast<size_t>(c)].topY;
    int32_t j = i;
    while (j > 0 && rs.chains[static_cast<size_t>(order[j - 1])].topY < y) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = c;
  }
}

void ScanConvert(RenderState& rs, bool negate) {
  const int32_t n = rs.chainCount;
  int16_t* out = rs.crossings.data();
  int32_t count = 0;
  int32_t lines = 0;
  int32_t activeCount = 0;
  ActiveEdge* active = rs.active.data();
  int32_t next = 0;
  const int32_t sign0 = negate ? 1 : -1;  // the forward edge of a kind-0 chain
  for (int32_t y = n > 0 ? FirstLineY(rs) : 0; y >= 1; --y) {
    if (count + activeCount + 2 > kCrossingListSize) break;
    while (next < n && rs.chains[static_cast<size_t>(rs.chainOrder[static_cast<size_t>(next)])].topY == y) {
      const ChainRecord& chain = rs.chains[static_cast<size_t>(rs.chainOrder[static_cast<size_t>(next++)])];
      const int32_t forward = chain.kind == 0 ? sign0 : -sign0;
      for (int32_t dir : {2, -2}) {
        if (activeCount >= kActiveEdgeLimit) break;
        ActiveEdge e{chain.position, dir, dir > 0 ? forward : -forward, 0, 0, 0};
        if (NextSegment(rs.points.data(), e)) active[activeCount++] = e;
      }
    }
    int32_t i = 0;
    while (i < activeCount) {
      ActiveEdge& e = active[i];
      if (e.endY == y && !NextSegment(rs.points.data(), e)) {
        for (int32_t j = i + 1; j < activeCount; ++j) active[j - 1] = active[j];
        --activeCount;
        continue;
      }
      const int32_t ix = static_cast<int32_t>(std::min<int64_t>(e.x >> 16, kMaxPointX));
      if (ix > 0) out[count++] = static_cast<int16_t>(e.sign * ix);
      e.x += e.step;
      ++i;
    }
    out[count++] = 0;
    ++lines;
    if (activeCount == 0 && next >= n) break;
  }
  out[count++] = kCrossingsEnd;
  rs.crossingCount = count;
  rs.crossingLines = lines;
}

}  // namespace quillion
