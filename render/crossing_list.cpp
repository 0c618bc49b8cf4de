#include "render/crossing_list.h"

#include <algorithm>
#include <limits>

#include "typeface/outline_stream.h"

namespace quillion {
namespace {

// Counts and bounds are kept here while the outline is read and written
// back once, so that they stay in registers.
struct ChainBuilder {
  RenderState& rs;
  int16_t* points = rs.points.data();
  int32_t pointCount = 0;
  bool haveBounds = false;
  Bounds bounds = {};
  bool failed = false;
  bool open = false;      // a contour is in progress
  bool ascending = true;
  int32_t kind = 0;
  int32_t firstY = 0, firstX = 0;
  int32_t lastY = 0, lastX = 0;
  int32_t lastPos = 0;    // index of the last point's Y

  void Put(int16_t v) {
    if (pointCount >= kPointListWords) {
      failed = true;
      return;
    }
    points[pointCount++] = v;
  }

  void Top(int32_t pos, int32_t y) {
    if (rs.chainCount >= kChainLimit) {
      failed = true;
      return;
    }
    rs.chains[static_cast<size_t>(rs.chainCount++)] =
        ChainRecord{static_cast<int16_t>(pos), static_cast<int16_t>(y), static_cast<int16_t>(kind)};
  }

  void Bound(int32_t x, int32_t y) {
    Bounds& b = bounds;
    if (!haveBounds) {
      b = Bounds{x, x, y, y};
      haveBounds = true;
      return;
    }
    b.minX = std::min(b.minX, x);
    b.maxX = std::max(b.maxX, x);
    b.minY = std::min(b.minY, y);
    b.maxY = std::max(b.maxY, y);
  }

  void Append(int32_t x, int32_t y) {
    lastPos = pointCount;
    Put(static_cast<int16_t>(y));
    Put(static_cast<int16_t>(x));
    lastX = x;
    lastY = y;
  }

  void Start(int32_t x, int32_t y) {
    open = true;
    ascending = true;
    firstX = x;
    firstY = y;
    Append(x, y);
  }

  void StepTo(int32_t x, int32_t y) {
    if (!open) {
      Start(x, y);
      return;
    }
    if (x == lastX && y == lastY) return;
    if (y > lastY) {
      ascending = true;
    } else if (y < lastY && ascending) {
      Top(lastPos, lastY);
      ascending = false;
    }
    Append(x, y);
  }

  void Close(bool appendFirst) {
    if (!open) return;
    if (appendFirst) StepTo(firstX, firstY);
    if (ascending) Top(lastPos, lastY);
    Put(-1);
    open = false;
  }
};

// Raster points stay in 0..32767 so that a coordinate never reads as the
// contour separator; only a hostile cell size reaches the clamp.
int32_t ClampCoordinate(int32_t v) { return std::clamp<int32_t>(v, 0, std::numeric_limits<int16_t>::max()); }

bool ReadChains(ChainBuilder& b, const GlyphTransform& t, std::span<const uint8_t> outline) {
  b.Put(-1);
  OutlineReader reader(outline);
  for (;;) {
    const OutlineStep step = reader.Next();
    if (step == OutlineStep::Malformed) return false;
    if (step == OutlineStep::End) {
      b.Close(true);
      break;
    }
    if (step == OutlineStep::Part) {
      b.Close(false);
      b.kind = reader.kind();
      continue;
    }
    const RasterPoint p = TransformPoint(t, reader.x(), reader.y());
    const int32_t x = ClampCoordinate(p.x), y = ClampCoordinate(p.y);
    b.Bound(x, y);
    if (step == OutlineStep::Move) {
      b.Close(true);
      b.Start(x, y);
    } else {
      b.StepTo(x, y);
    }
    if (b.failed) return false;
  }
  return !b.failed;
}

}  // namespace

bool BuildChains(RenderState& rs, const GlyphTransform& t, std::span<const uint8_t> outline) {
  rs.chainCount = 0;
  ChainBuilder b{rs};
  const bool built = ReadChains(b, t, outline);
  rs.pointCount = b.pointCount;
  rs.haveBounds = b.haveBounds;
  rs.bounds = b.bounds;
  return built;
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
  OrderChains(rs);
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
