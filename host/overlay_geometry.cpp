/*
 * Turns a selection outline in picture coordinates into display lines and handle positions, and
 * finds the handle under a point. LayOutOverlay scales the values first, then builds boxes for
 * several rows or four corners for a single row, from which PlaceHandles works. Lines go through
 * AddLine, which keeps what ClipLine leaves inside the display. HandleAt reads only the finished
 * OverlayDrawing.
 */
#include "host/overlay_geometry.h"

#include <cstddef>

namespace quillion {
namespace {

int32_t Scale(int32_t v, int32_t to, int32_t from) {
  // The 64-bit product cannot overflow before the division, which truncates: 101 scaled from 480
  // to 360 is 36360 / 480 = 75. A zero source size leaves v as it is.
  return from == 0 ? v : static_cast<int32_t>(static_cast<int64_t>(v) * to / from);
}

// (p x q) / 65536, truncating towards zero.
int32_t Fixed(int64_t p, int64_t q) { return static_cast<int32_t>(p * q / 65536); }

// Moves the end a onto the vertical line x = edge along the line a-b.
void OntoX(OverlayPoint& a, const OverlayPoint& b, int32_t edge) {
  const int64_t dx = b.x - a.x;
  // Needs the old a.x, so y is worked out before x is replaced. From (-10, 0) towards (10, 20),
  // edge 0 gives y = 0 + 20 * 10 / 20 = 10.
  if (dx != 0) a.y = static_cast<int32_t>(a.y + static_cast<int64_t>(b.y - a.y) * (edge - a.x) / dx);
  a.x = edge;
}
void OntoY(OverlayPoint& a, const OverlayPoint& b, int32_t edge) {
  const int64_t dy = b.y - a.y;
  if (dy != 0) a.x = static_cast<int32_t>(a.x + static_cast<int64_t>(b.x - a.x) * (edge - a.y) / dy);
  a.y = edge;
}

struct Corners {
  OverlayPoint topLeft, topRight, bottomLeft, bottomRight;
};

void AddLine(OverlayDrawing& d, OverlayPoint a, OverlayPoint b, int32_t w, int32_t h) {
  OverlayLine line{a, b};
  if (ClipLine(line, w, h)) d.lines.push_back(line);
}

void AddBox(OverlayDrawing& d, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t w, int32_t h) {
  AddLine(d, {left, top}, {right, top}, w, h);
  AddLine(d, {right, top}, {right, bottom}, w, h);
  AddLine(d, {right, bottom}, {left, bottom}, w, h);
  AddLine(d, {left, bottom}, {left, top}, w, h);
}

void PlaceHandles(OverlayDrawing& d, const Corners& c) {
  const auto [a, b] = c.topLeft;
  const auto [cx, dy] = c.topRight;
  const auto [e, f] = c.bottomLeft;
  const auto [g, hh] = c.bottomRight;
  d.handles[0] = {kAbsentHandle, kAbsentHandle};
  // Taking off 3 centres a 7-pixel box on the middle; taking off 6 sets it outside the outline
  // with its last row on it. A top edge from (100, 50) to (200, 50) gives (147, 44), covering y
  // 44..50.
  d.handles[1] = {(a + cx) / 2 - 3, (b + dy) / 2 - 6};
  d.handles[2] = {cx, dy - 6};
  d.handles[3] = {(cx + g) / 2, (dy + hh) / 2 - 3};
  d.handles[4] = {kAbsentHandle, kAbsentHandle};
  d.handles[5] = {(e + g) / 2 - 3, (f + hh) / 2};
  d.handles[6] = {e - 6, f};
  d.handles[7] = {(a + e) / 2 - 6, (b + f) / 2 - 3};
}

bool HandleDrawn(const OverlayPoint& p) {
  // Together the tests ask for -5 or more each way, so a box showing just its last column or row
  // is not drawn. The right and bottom edges are left to ClipLine.
  return p.x != kAbsentHandle && p.x != -6 && p.x + 6 >= 0 && p.y != -6 && p.y + 6 >= 0;
}

}  // namespace

int64_t IntegerSquareRoot(int64_t n) {
  if (n <= 0) return 0;
  int64_t r = 0;
  int64_t bit = int64_t{1} << 62;
  while (bit > n) bit >>= 2;
  // Settles one binary digit of the root per pass, n holding the remainder. For 10, bit starts at
  // 4: n becomes 6 and r 4; then bit 1 gives n = 1 and r = 3, the answer.
  while (bit != 0) {
    if (n >= r + bit) {
      n -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return r;
}

bool ClipLine(OverlayLine& line, int32_t width, int32_t height) {
  OverlayPoint& a = line.from;
  OverlayPoint& b = line.to;
  const int32_t right = width - 1;
  const int32_t bottom = height - 1;
  if ((a.x < 0 && b.x < 0) || (a.x > right && b.x > right)) return false;
  if ((a.y < 0 && b.y < 0) || (a.y > bottom && b.y > bottom)) return false;
  if (a.x < 0) OntoX(a, b, 0);
  if (b.x < 0) OntoX(b, a, 0);
  if (a.x > right) OntoX(a, b, right);
  if (b.x > right) OntoX(b, a, right);
  // Moving the ends sideways can put both beyond the same horizontal edge. (-10, 5) to (5, -10)
  // becomes (0, -5) to (5, -10), which passed the first tests but shows nothing.
  if ((a.y < 0 && b.y < 0) || (a.y > bottom && b.y > bottom)) return false;
  if (a.y < 0) OntoY(a, b, 0);
  if (b.y < 0) OntoY(b, a, 0);
  if (a.y > bottom) OntoY(a, b, bottom);
  if (b.y > bottom) OntoY(b, a, bottom);
  return a.x >= 0 && a.x <= right && b.x >= 0 && b.x <= right;
}

OverlayDrawing LayOutOverlay(const CursorOverlay& o, int32_t W, int32_t H, int32_t w, int32_t h) {
  OverlayDrawing d;
  for (OverlayPoint& p : d.handles) p = {kAbsentHandle, kAbsentHandle};
  if (o.reserved != 0) return d;  // the engine asked for no outline
  d.hidden = false;
  const auto V = [&](int32_t v) { return Scale(v, h, H); };
  const auto X = [&](int32_t v) { return Scale(v, w, W); };
  const int32_t t1 = V(o.firstTop), b1 = V(o.firstBottom), y0 = V(o.baselineY), c = V(o.rise);
  const int32_t asc = V(o.inkAbove), desc = V(o.inkBelow), it = V(o.inkTop), ib = V(o.inkBottom);
  const int32_t t2 = V(o.lastTop), b2 = V(o.lastBottom);
  const int32_t x0 = X(o.startX), x1 = X(o.endX);
  const int32_t width = x1 - x0;

  // A negative count means one row. Zero means two adjoining rows, and above zero a middle box
  // fills the gap from b1 to t2.
  if (o.rowsBetween >= 0) {
    AddBox(d, 0, t2, x1, b2, w, h);
    if (o.rowsBetween > 0) AddBox(d, 0, b1, W - 1, t2, w, h);
    AddBox(d, x0, t1, W - 1, b1, w, h);
  } else {
    Corners k;
    if (c != 0) {
      // s and kk are the sine and cosine of the slope, with 65536 as one. Width 300 and rise 400
      // give length 500, s = 52428 and kk = 39321, so 50 above the baseline moves the top left
      // corner by 39 and 29 after truncation.
      const int64_t len = IntegerSquareRoot(int64_t{width} * width + int64_t{c} * c);
      const int64_t s = len == 0 ? 0 : int64_t{c} * 65536 / len;
      const int64_t kk = len == 0 ? 65536 : int64_t{width} * 65536 / len;
      k.topLeft = {x0 - Fixed(asc, s), y0 - Fixed(asc, kk)};
      k.topRight = {x1 - Fixed(asc, s), y0 - Fixed(asc, kk) - c};
      k.bottomRight = {x1 + Fixed(desc, s), y0 + Fixed(desc, kk) - c};
      k.bottomLeft = {x0 + Fixed(desc, s), y0 + Fixed(desc, kk)};
      if (width != 0) {
        AddLine(d, k.topLeft, k.topRight, w, h);
        AddLine(d, k.topRight, k.bottomRight, w, h);
        AddLine(d, k.bottomRight, k.bottomLeft, w, h);
        AddLine(d, k.bottomLeft, k.topLeft, w, h);
      } else {
        const int32_t top = k.topLeft.y, bottom = k.bottomRight.y, left = k.topLeft.x;
        AddBox(d, left, top, x1, bottom, w, h);
        // The corners are replaced by those of the upright box just drawn, so that the handles sit
        // on it.
        k = Corners{{left, top}, {x1, top}, {left, bottom}, {x1, bottom}};
      }
    } else {
      AddBox(d, x0, it, x1, ib, w, h);
      k = Corners{{x0, it}, {x1, it}, {x0, ib}, {x1, ib}};
    }
    PlaceHandles(d, k);
    d.handlesHittable = o.handles != 0;
  }
  if (o.handles != 0 && o.rowsBetween < 0) {
    for (const OverlayPoint& p : d.handles) {
      if (!HandleDrawn(p)) continue;
      AddLine(d, {p.x, p.y}, {p.x + 6, p.y}, w, h);
      AddLine(d, {p.x + 6, p.y}, {p.x + 6, p.y + 6}, w, h);
      AddLine(d, {p.x, p.y}, {p.x, p.y + 6}, w, h);
      AddLine(d, {p.x, p.y + 6}, {p.x + 7, p.y + 6}, w, h);
    }
  }
  return d;
}

int32_t HandleAt(const OverlayDrawing& d, int32_t x, int32_t y) {
  if (d.hidden || !d.handlesHittable) return -1;
  for (int32_t i = 0; i < kHandleCount; ++i) {
    const OverlayPoint& p = d.handles[static_cast<size_t>(i)];
    if (p.x == kAbsentHandle) continue;
    // Both bounds are inclusive. Where boxes overlap on a small selection, the lowest handle
    // number wins.
    if (x >= p.x && x <= p.x + 6 && y >= p.y && y <= p.y + 6) return i;
  }
  return -1;
}

}  // namespace quillion
