#include "host/overlay_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillion {
namespace {

// A one-row selection from x 100 to 200 whose ink spans lines 50..80.
CursorOverlay OneRow() {
  CursorOverlay o;
  o.firstTop = 40;
  o.firstBottom = 90;
  o.startX = 100;
  o.baselineY = 75;
  o.endX = 200;
  o.inkAbove = 25;
  o.inkBelow = 5;
  o.inkTop = 50;
  o.inkBottom = 80;
  o.lastTop = 40;
  o.lastBottom = 90;
  o.handles = -1;
  return o;
}

bool Has(const OverlayDrawing& d, OverlayLine line) {
  return std::find(d.lines.begin(), d.lines.end(), line) != d.lines.end();
}

TEST(OverlayGeometry, OneRowBoxAndItsHandles) {
  const OverlayDrawing d = LayOutOverlay(OneRow(), 640, 480, 640, 480);
  ASSERT_FALSE(d.hidden);
  EXPECT_TRUE(Has(d, {{100, 50}, {200, 50}}));
  EXPECT_TRUE(Has(d, {{200, 80}, {100, 80}}));
  const OverlayPoint expected[kHandleCount] = {{kAbsentHandle, kAbsentHandle}, {147, 44}, {200, 44}, {200, 62},
                                               {kAbsentHandle, kAbsentHandle}, {147, 80}, {94, 80},  {94, 62}};
  for (int32_t i = 0; i < kHandleCount; ++i) EXPECT_EQ(d.handles[static_cast<size_t>(i)], expected[i]) << i;
  EXPECT_EQ(d.lines.size(), 4u + 6u * 4u);  // the box, then four lines for each of six handles
  EXPECT_EQ(HandleAt(d, 150, 47), 1);
  EXPECT_EQ(HandleAt(d, 206, 50), 2);
  EXPECT_EQ(HandleAt(d, 207, 50), -1);
  EXPECT_EQ(HandleAt(d, 100, 50), -1);  // the top-left corner has no handle
  EXPECT_EQ(HandleAt(d, 200, 80), -1);  // nor the bottom-right one
}

TEST(OverlayGeometry, ScaledToAHalfSizeDisplay) {
  const OverlayDrawing d = LayOutOverlay(OneRow(), 640, 480, 320, 240);
  EXPECT_TRUE(Has(d, {{50, 25}, {100, 25}}));
  EXPECT_TRUE(Has(d, {{100, 25}, {100, 40}}));
  EXPECT_EQ(d.handles[2], (OverlayPoint{100, 19}));
}

TEST(OverlayGeometry, LinesAreClippedToTheDisplay) {
  CursorOverlay o = OneRow();
  o.endX = 900;  // beyond the right edge
  const OverlayDrawing d = LayOutOverlay(o, 640, 480, 640, 480);
  EXPECT_TRUE(Has(d, {{100, 50}, {639, 50}}));
  for (const OverlayLine& line : d.lines) {
    EXPECT_LE(std::max(line.from.x, line.to.x), 639);
    EXPECT_GE(std::min(line.from.x, line.to.x), 0);
  }
  OverlayLine beyond{{700, 10}, {800, 10}};
  EXPECT_FALSE(ClipLine(beyond, 640, 480));
  OverlayLine slanted{{-100, 0}, {100, 200}};
  ASSERT_TRUE(ClipLine(slanted, 640, 480));
  EXPECT_EQ(slanted.from, (OverlayPoint{0, 100}));
}

TEST(OverlayGeometry, SeveralRowsHaveNoHandles) {
  CursorOverlay o = OneRow();
  o.rowsBetween = 1;
  o.lastTop = 140;
  o.lastBottom = 190;
  const OverlayDrawing d = LayOutOverlay(o, 640, 480, 640, 480);
  EXPECT_EQ(d.lines.size(), 12u);
  EXPECT_TRUE(Has(d, {{0, 140}, {200, 140}}));  // the last row, from the left edge
  EXPECT_TRUE(Has(d, {{100, 40}, {639, 40}}));  // the first row, to the picture's last pixel
  EXPECT_EQ(HandleAt(d, 150, 47), -1);

  o = OneRow();
  o.reserved = 1;  // hidden
  EXPECT_TRUE(LayOutOverlay(o, 640, 480, 640, 480).hidden);
}

TEST(OverlayGeometry, RotatedTextGetsASlantedBox) {
  CursorOverlay o = OneRow();
  o.rise = 100;  // the baseline rises 100 lines over 100 pixels
  const OverlayDrawing d = LayOutOverlay(o, 640, 480, 640, 480);
  // L = 141, s = k = 46479: 25 above is (17, 17), 5 below (3, 3). The
  // corners are (83, 58), (183, -42), (203, -22) and (103, 78); the top edge
  // leaves the display and is cut where it meets y = 0.
  EXPECT_TRUE(Has(d, {{83, 58}, {141, 0}}));
  EXPECT_TRUE(Has(d, {{181, 0}, {103, 78}}));  // the bottom edge, cut the same way
  EXPECT_EQ(d.handles[1], (OverlayPoint{130, 2}));
  EXPECT_EQ(d.handles[2], (OverlayPoint{183, -48}));
  EXPECT_EQ(d.handles[5], (OverlayPoint{150, 28}));
  EXPECT_EQ(d.handles[6], (OverlayPoint{97, 78}));
}

TEST(OverlayGeometry, IntegerSquareRoot) {
  const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {1, 1},       {3, 1},
                                               {4, 2}, {20000, 141}, {int64_t{1} << 60, int64_t{1} << 30}};
  for (const auto& [n, root] : cases) EXPECT_EQ(IntegerSquareRoot(n), root) << n;
}

}  // namespace
}  // namespace quillion
