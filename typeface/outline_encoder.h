// From TrueType contours to an OutlineStream of straight segments.
//
// A contour is a closed run of points, each on or off the curve. Two points
// on the curve are joined by a straight segment; a point off the curve is the
// control point of a quadratic curve, and two such points in a row meet at
// their midpoint. A contour whose first point lies off the curve starts at
// its last point, or midway between the two when both lie off it.
// Curves are flattened into at most 64 segments by subdividing at parameter
// midpoints until a piece passes the flatness test, all in exact integer
// arithmetic on font units, so the same contours always give the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "typeface/outline_stream.h"

namespace quillion {

struct ContourPoint {
  int16_t x = 0;
  int16_t y = 0;
  bool onCurve = false;
};

// For t = 0..256: (256 - t)² ÷ 2, t × 2 × (256 - t) ÷ 2, t² ÷ 2.
using CurveTable = std::array<std::array<int32_t, 3>, 257>;
const CurveTable& QuadraticWeights();

struct CurvePoint {
  int32_t x;
  int32_t y;
};
// The point at parameter t (0..256) of the curve p0, p1, p2.
CurvePoint QuadraticPoint(CurvePoint p0, CurvePoint p1, CurvePoint p2, int32_t t);
// Whether the piece S..E, whose middle point is M, may be drawn straight.
bool PieceIsFlat(CurvePoint s, CurvePoint m, CurvePoint e);

// Writes one contour: OP_MOVE_ABS and its start, OP_LINE_REL and one pair
// per segment, closing back to the start.
void EncodeContour(OutlineBuffer& out, std::span<const ContourPoint> points);

}  // namespace quillion
