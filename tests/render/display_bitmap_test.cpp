// The display picture: bottom-up rows, the scanline copy with its marker
// spans, one copy per refresh step, the stored values of its operations.
#include "render/display_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame_fixture.h"
#include "platform/memory.h"

namespace quillion {
namespace {

constexpr int32_t kWidth = 64, kHeight = 48;

class DisplayBitmapTest : public testing::FrameTest {
 protected:
  DisplayBitmapTest() {
    bool scaledFailed = true;
    EXPECT_TRUE(display.Create(SystemBlockAllocator(), kWidth, kHeight, scaledFailed));
    EXPECT_FALSE(scaledFailed);
  }
  ~DisplayBitmapTest() override { display.Destroy(SystemBlockAllocator()); }

  // Scanline y of the picture, counted from the top.
  const uint32_t* Line(int32_t y) { return display.TopRow() - static_cast<ptrdiff_t>(y) * kWidth; }
  void Paint(int32_t y, uint32_t value) {
    MapLines(y, y);
    for (int32_t x = 0; x < kLinePixels; ++x) std::memcpy(PixelBytes(x, y), &value, 4);
  }

  DisplayBitmap display;
};

TEST_F(DisplayBitmapTest, HeaderDescribesA32BitBottomUpBitmap) {
  const BitmapInfoHeader& h = *display.Header();
  EXPECT_EQ(h.size.get(), 40u);
  EXPECT_EQ(h.width.get(), kWidth);
  EXPECT_EQ(h.height.get(), kHeight);
  EXPECT_EQ(h.planes.get(), 1);
  EXPECT_EQ(h.bitCount.get(), 32);
  EXPECT_EQ(h.compression.get(), 0u);
  EXPECT_EQ(h.xPelsPerMeter.get(), 3420);
  EXPECT_EQ(h.clrUsed.get(), 0u);
  const FrameDescription d = display.Describe();
  EXPECT_EQ(d.width, kWidth);
  EXPECT_EQ(d.bitsPerPixel, 32);
  EXPECT_EQ(d.lines, kHeight);
  EXPECT_EQ(display.TopRow(), display.StorageRow(kHeight - 1));
}

TEST_F(DisplayBitmapTest, OneScanlineIsCopiedPerStepBottomUp) {
  int32_t first = -1, last = -1;
  ASSERT_TRUE(display.TakeChanged(first, last));  // a new picture: all of it
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, kHeight - 1);
  Paint(0, 0xFF112233);
  Paint(5, 0x80445566);
  fb.map[0] |= kLineDrawn;
  fb.map[5] |= kLineDrawn;
  ASSERT_TRUE(display.CopiesPending(fb));
  display.RefreshDisplayStep(fb);
  EXPECT_EQ(display.StorageRow(kHeight - 1)[0], 0xFF112233u);  // the top scanline is the last row in memory
  EXPECT_EQ(Line(5)[0], 0u);
  display.RefreshDisplayStep(fb);
  EXPECT_EQ(Line(5)[kWidth - 1], 0x80445566u);
  EXPECT_FALSE(display.CopiesPending(fb));
  // The hosts learn which lines changed: the two copied ones and those between.
  ASSERT_TRUE(display.TakeChanged(first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 5);
  EXPECT_FALSE(display.TakeChanged(first, last));
}

TEST_F(DisplayBitmapTest, ScanlinesStillToComposeHoldBackTheirCopy) {
  Paint(2, 0xFF0000FF);
  fb.map[2] |= kLineDrawn | kLineInvalid;
  for (int i = 0; i < 4; ++i) display.RefreshDisplayStep(fb);
  EXPECT_EQ(Line(2)[0], 0u);
  EXPECT_TRUE(fb.map[2] & kLineDrawn);
  fb.map[2] &= ~kLineInvalid;
  for (int i = 0; i < 4; ++i) display.RefreshDisplayStep(fb);
  EXPECT_EQ(Line(2)[0], 0xFF0000FFu);
  // A moved scanline is shown as it is.
  MoveScanlines(fb, 0, kScanlineCount - 1, 3);
  for (int i = 0; i < 2 * kHeight && display.CopiesPending(fb); ++i) display.RefreshDisplayStep(fb);
  EXPECT_EQ(Line(5)[0], 0xFF0000FFu);
  EXPECT_EQ(fb.map[5] & (kLineMoved | kLineDrawn), 0u);
}

TEST_F(DisplayBitmapTest, MarkerSpansAreDrawnOverTheCopiedScanline) {
  display.AddMarkerSpan(2, 5, 3);
  display.AddMarkerSpan(60, 2000, 3);  // to the picture's last pixel, not including it
  display.AddMarkerSpan(-4, 1, 3);     // from 0
  display.AddMarkerSpan(10, 20, 8);    // no such list
  display.AssignMarkerLists(fb, -2, 100, 3, 4, true);
  EXPECT_EQ(display.MarkerListOf(0), 3);            // the first scanline above the picture is skipped
  EXPECT_EQ(display.MarkerListOf(kHeight - 1), 4);  // the last one is moved up to the picture
  EXPECT_TRUE(display.CopiesPending(fb));
  display.CopyScanlines(fb, 0, kHeight - 1);
  const uint32_t* row = Line(0);
  const uint32_t white = 0xFFFFFFFFu;
  const uint32_t expected[kWidth] = {white, 0, white, white, white};
  for (int32_t x = 0; x < 58; ++x) EXPECT_EQ(row[x], expected[x]) << x;
  EXPECT_EQ(row[60], white);
  EXPECT_EQ(row[62], white);
  EXPECT_EQ(row[63], 0u);
  EXPECT_EQ(Line(kHeight - 1)[3], 0u);  // list 4 is empty
  display.ClearMarkerList(3);
  fb.map[0] |= kLineDrawn;
  display.CopyScanlines(fb, 0, 0);
  EXPECT_EQ(Line(0)[3], 0u);
}

TEST_F(DisplayBitmapTest, AListHoldsAtMost32Spans) {
  for (int32_t i = 0; i < 40; ++i) display.AddMarkerSpan(i, i + 1, 0);
  display.AssignMarkerLists(fb, 0, 0, 0, 0, true);
  display.CopyScanlines(fb, 0, 0);
  EXPECT_EQ(Line(0)[31], 0xFFFFFFFFu);
  EXPECT_EQ(Line(0)[32], 0u);
}

TEST_F(DisplayBitmapTest, OperationsKeepAndAnswerTheirValues) {
  int32_t delta = 5;
  EXPECT_EQ(display.AddScrollA(delta), 5);
  EXPECT_EQ(display.AddScrollA(delta), 10);
  display.SetScrollB(-3);
  EXPECT_EQ(display.AddScrollB(4), 1);
  EXPECT_EQ(display.Query(), 0);
  EXPECT_EQ(display.Select(7, 9), 9);
  EXPECT_EQ(display.Narrow(0x18000), -32768);
  EXPECT_EQ(display.KeyLevel(77, -1), 0);
  EXPECT_EQ(display.KeyLevel(77, 2), 255);
  EXPECT_EQ(display.KeyLevel(77, 0), 77);
  EXPECT_EQ(display.TakeTick(), 0);
  display.SetTickPending();
  EXPECT_EQ(display.TakeTick(), -1);
  EXPECT_EQ(display.TakeTick(), 0);
  // While full screen nothing is copied; closing it looks at every scanline again.
  display.FullScreenOn();
  Paint(1, 0xFF00FF00);
  fb.map[1] |= kLineDrawn;
  display.RefreshDisplayStep(fb);
  EXPECT_EQ(Line(1)[0], 0u);
  display.FullScreenOff();
  display.RefreshDisplayStep(fb);
  EXPECT_TRUE(fb.map[40] & kLineLookAgain);
}

TEST_F(DisplayBitmapTest, ShiftRowsMovesPixelsTowardTheTop) {
  for (int32_t i = 0; i < kHeight; ++i) display.StorageRow(i)[0] = static_cast<uint32_t>(i);
  display.ShiftRows(3);
  EXPECT_EQ(display.StorageRow(3)[0], 0u);
  EXPECT_EQ(display.StorageRow(kHeight - 1)[0], static_cast<uint32_t>(kHeight - 4));
  EXPECT_EQ(display.StorageRow(2)[0], 2u);  // the bottom rows keep their pixels
  display.ShiftRows(kHeight);               // the whole picture or more: nothing
  EXPECT_EQ(display.StorageRow(3)[0], 0u);
}

}  // namespace
}  // namespace quillion
