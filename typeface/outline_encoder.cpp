#include "typeface/outline_encoder.h"

#include <climits>
#include <cstdlib>

#include "typeface/face_file.h"

namespace quillion {
namespace {

constexpr int32_t kMaxSubdivision = 6;  // at most 2^6 segments per curve

constexpr CurveTable MakeWeights() {
  CurveTable table{};
  for (int32_t t = 0; t <= 256; ++t) {
    table[static_cast<size_t>(t)] = {(256 - t) * (256 - t) / 2, t * 2 * (256 - t) / 2, t * t / 2};
  }
  return table;
}
constexpr CurveTable kWeights = MakeWeights();

// a ÷ b rounded down. Font coordinates keep a within 32 bits nearly always,
// and a 32-bit division is several times cheaper than a 64-bit one.
int64_t FloorDiv(int64_t a, int64_t b) {
  if (a >= INT32_MIN && a <= INT32_MAX && b >= INT32_MIN && b <= INT32_MAX && b != -1) {
    const int32_t a32 = static_cast<int32_t>(a);
    const int32_t b32 = static_cast<int32_t>(b);
    const int32_t q = a32 / b32;
    return (q * b32 != a32 && ((a32 < 0) != (b32 < 0))) ? q - 1 : q;
  }
  const int64_t q = a / b;
  return (q * b != a && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Emits segments relative to the current point.
struct SegmentWriter {
  OutlineBuffer& out;
  int32_t x;
  int32_t y;

  void LineTo(int32_t ex, int32_t ey) {
    if (ex == x && ey == y) return;
    AppendOutlinePair(out, ex - x, ey - y);
    x = ex;
    y = ey;
  }

  void CurveTo(CurvePoint control, CurvePoint end) {
    struct Entry {
      CurvePoint p;
      int32_t t;
    };
    const CurvePoint start{x, y};
    // The end lies at the bottom, the start on top; depth counts the entries
    // above the bottom.
    Entry stack[kMaxSubdivision + 3];
    stack[0] = {end, 256};
    stack[1] = {start, 0};
    int32_t depth = 1;
    while (depth > 0) {
      const Entry s = stack[depth];
      const Entry e = stack[depth - 1];
      const int32_t tm = (s.t + e.t) / 2;
      const CurvePoint m = QuadraticPoint(start, control, end, tm);
      if (depth > kMaxSubdivision || PieceIsFlat(s.p, m, e.p)) {
        LineTo(e.p.x, e.p.y);
        --depth;
      } else {
        stack[depth] = {m, tm};
        stack[++depth] = s;
      }
    }
  }
};

}  // namespace

const CurveTable& QuadraticWeights() { return kWeights; }

CurvePoint QuadraticPoint(CurvePoint p0, CurvePoint p1, CurvePoint p2, int32_t t) {
  const auto& w = kWeights[static_cast<size_t>(t)];
  const int64_t x = int64_t{p0.x} * w[0] + int64_t{p1.x} * w[1] + int64_t{p2.x} * w[2];
  const int64_t y = int64_t{p0.y} * w[0] + int64_t{p1.y} * w[1] + int64_t{p2.y} * w[2];
  return {static_cast<int32_t>(x / 32768), static_cast<int32_t>(y / 32768)};
}

bool PieceIsFlat(CurvePoint s, CurvePoint m, CurvePoint e) {
  const int64_t dxm = m.x - s.x;
  const int64_t dym = m.y - s.y;
  const int64_t dxe = e.x - s.x;
  const int64_t dye = e.y - s.y;
  if ((dxm == 0 && dxe == 0) || (dym == 0 && dye == 0)) return true;
  if (std::llabs(dxe) < std::llabs(dxm)) return false;
  if (std::llabs(dxe) - std::llabs(dxm) < 2) return true;
  if (std::llabs(dye) < std::llabs(dym)) return false;
  if (std::llabs(dye) - std::llabs(dym) < 2) return true;
  // Here |dxe| >= |dxm| and they are not both 0, so dxe is not 0.
  const int64_t d = FloorDiv(dye * dxm, dxe) - dym;
  return d == -1 || d == 0;
}

// The contour in the order it is walked: a start on the curve, then the
// points that follow it. A first point on the curve is the start. Otherwise
// the last point is, when it lies on the curve (last, first, second, ...,
// second to last); when both lie off it, the start is the point midway
// between them, each coordinate truncated toward zero, and every point
// follows it.
class WalkOrder {
 public:
  explicit WalkOrder(std::span<const ContourPoint> points) : points_(points) {
    const ContourPoint& first = points.front();
    const ContourPoint& last = points.back();
    if (first.onCurve) {
      start_ = first;
      next_ = 1;
      size_ = points.size();
    } else if (last.onCurve) {
      start_ = last;
      size_ = points.size();
    } else {
      start_ = {static_cast<int16_t>((first.x + last.x) / 2), static_cast<int16_t>((first.y + last.y) / 2), true};
      size_ = points.size() + 1;
    }
  }
  size_t size() const { return size_; }
  // Point k of the walk; 0 is the start.
  const ContourPoint& operator[](size_t k) const { return k == 0 ? start_ : points_[next_ + k - 1]; }

 private:
  std::span<const ContourPoint> points_;
  ContourPoint start_;
  size_t next_ = 0;  // the index in points_ of the walk's point 1
  size_t size_ = 0;
};

void EncodeContour(OutlineBuffer& out, std::span<const ContourPoint> contour) {
  if (contour.empty()) return;
  const WalkOrder points(contour);
  const int32_t sx = points[0].x;
  const int32_t sy = points[0].y;
  out.Put(OP_MOVE_ABS);
  if (sx < -kOutlineLimit || sx > kOutlineLimit || sy < -kOutlineLimit || sy > kOutlineLimit) {
    AppendOutlinePair(out, 0, 0);
    out.Put(OP_MOVE_REL);
  }
  AppendOutlinePair(out, sx, sy);
  out.Put(OP_LINE_REL);

  SegmentWriter writer{out, sx, sy};
  const size_t last = points.size() - 1;
  size_t i = 0;
  while (i < last) {
    const size_t n = i + 1;
    if (points[n].onCurve) {
      writer.LineTo(points[n].x, points[n].y);
      i = n;
      continue;
    }
    const CurvePoint control{points[n].x, points[n].y};
    const size_t endIndex = (i + 2 > last) ? 0 : i + 2;
    CurvePoint end{points[endIndex].x, points[endIndex].y};
    if (!points[endIndex].onCurve) {
      end = {(control.x + end.x) / 2, (control.y + end.y) / 2};
      i = n;
    } else {
      i += 2;
    }
    writer.CurveTo(control, end);
  }
  writer.LineTo(sx, sy);
}

}  // namespace quillion
