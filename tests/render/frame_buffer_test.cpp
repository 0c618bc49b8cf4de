// The ScanlineMap and its LineBuffers: allocation, the clear set, moving
// scanlines, reading pixels back.
#include "render/frame_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame_fixture.h"

namespace quillion {
namespace {

class FrameBufferTest : public testing::FrameTest {
 protected:
  // Buffers 1..n in use, each filled with its own number.
  void UseBuffers(uint32_t n) {
    for (uint32_t i = 1; i <= n; ++i) {
      ASSERT_EQ(AllocateLineBuffer(fb), i);
      std::memset(LineBuffer(fb, i), static_cast<int>(i), kLineBytes);
    }
  }
  bool Zeroed(uint32_t n) {
    const uint8_t* p = LineBuffer(fb, n);
    for (size_t i = 0; i < kLineBytes; ++i) {
      if (p[i] != 0) return false;
    }
    return true;
  }
};

TEST_F(FrameBufferTest, BufferZeroIsNeverHandedOut) {
  for (uint32_t n = 1; n < 1024; ++n) ASSERT_EQ(AllocateLineBuffer(fb), n);
  EXPECT_EQ(AllocateLineBuffer(fb), 0u);
}

TEST_F(FrameBufferTest, IdleClearingLooksAtOneGroupAtATime) {
  UseBuffers(40);
  for (uint32_t n : {3u, 17u, 18u, 35u}) ReleaseLineBuffer(fb, n);
  // Group 0 has buffer 3; then group 0 is empty and the position moves on.
  const int32_t expected[] = {3, 0, 17, 18, 0, 35, 0};
  for (int32_t e : expected) EXPECT_EQ(ClearPendingBuffers(fb, 0), e);
  EXPECT_FALSE(BuffersToClear(fb));
  for (uint32_t n : {3u, 17u, 18u, 35u}) EXPECT_TRUE(Zeroed(n)) << n;
  EXPECT_FALSE(Zeroed(4));
  // Cleared buffers are free again, lowest first.
  EXPECT_EQ(AllocateLineBuffer(fb), 3u);
  EXPECT_EQ(AllocateLineBuffer(fb), 17u);
}

TEST_F(FrameBufferTest, ClearingACountSearchesOnAndWrapsOnce) {
  UseBuffers(1023);
  for (uint32_t n : {5u, 20u, 900u}) ReleaseLineBuffer(fb, n);
  EXPECT_EQ(ClearPendingBuffers(fb, 2), 20);  // all cleared: the last one's number
  EXPECT_EQ(ClearPendingBuffers(fb, 5), -4);  // 900, then four more were wanted
  EXPECT_TRUE(Zeroed(900));
  // The position stays where the search ended; it wraps to find buffer 1.
  ReleaseLineBuffer(fb, 1);
  EXPECT_EQ(ClearPendingBuffers(fb, 1), 1);
  EXPECT_EQ(ClearPendingBuffers(fb, 1), -1);
  // A buffer not in use cannot be released.
  ReleaseLineBuffer(fb, 1);
  EXPECT_FALSE(BuffersToClear(fb));
}

TEST_F(FrameBufferTest, MovingDownCarriesBuffersAndReleasesThoseThatLeave) {
  MapLines(10, 12);
  MapLines(1022, 1023);
  const uint32_t a = fb.map[10] & kLineNumberMask, c = fb.map[12] & kLineNumberMask;
  const uint32_t gone = fb.map[1022] & kLineNumberMask;
  MoveScanlines(fb, 10, 1023, 2);
  EXPECT_EQ(fb.map[10], kLineInvalid);
  EXPECT_EQ(fb.map[11], kLineInvalid);
  EXPECT_EQ(fb.map[12] & kLineNumberMask, a);
  EXPECT_EQ(fb.map[14], c | kLineShown | kLineMoved);
  EXPECT_EQ(ClearPendingBuffers(fb, 2), static_cast<int32_t>(gone) + 1);  // 1022 and 1023 gave theirs up

  // Up: the mirror image.
  MoveScanlines(fb, 12, 1023, -2);
  EXPECT_EQ(fb.map[12], c | kLineShown | kLineMoved);
  EXPECT_EQ(fb.map[1022], kLineInvalid);
  EXPECT_EQ(fb.map[1023], kLineInvalid);
  EXPECT_EQ(ClearPendingBuffers(fb, 1), static_cast<int32_t>(a));  // scanline 12 (a) was pushed out
}

TEST_F(FrameBufferTest, MovingByTheWholeRangeEmptiesIt) {
  MapLines(0, 3);
  MoveScanlines(fb, 0, 3, 10);
  for (int32_t y = 0; y <= 3; ++y) EXPECT_EQ(fb.map[static_cast<size_t>(y)], kLineInvalid);
  EXPECT_EQ(ClearPendingBuffers(fb, 4), 4);
  MoveScanlines(fb, 5, 2, 1);  // an empty range changes nothing
  EXPECT_EQ(fb.map[5], 0u);
}

TEST_F(FrameBufferTest, PixelsReadBackThroughTheirLine) {
  MapLines(7, 7);
  uint8_t* p = PixelBytes(1023, 7);
  p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 4;
  const PickedPixel picked = PixelAt(fb, 1023, 7);
  EXPECT_EQ(picked.red, 3);
  EXPECT_EQ(picked.green, 2);
  EXPECT_EQ(picked.blue, 1);
  EXPECT_EQ(picked.key, 4);
  for (auto [x, y] : {std::pair{1024, 7}, std::pair{-1, 7}, std::pair{0, 1024}, std::pair{0, -1}}) {
    const PickedPixel outside = PixelAt(fb, x, y);
    EXPECT_EQ(outside.red + outside.green + outside.blue + outside.key, 0) << x << ", " << y;
  }
  EXPECT_EQ(LinePointer(fb, 7, 1000, 100).count, 24);
  EXPECT_EQ(LinePointer(fb, 7, 0, -1).count, 0);
  // A scanline without a buffer reads its background, whatever buffer 0 held.
  std::memset(LineBuffer(fb, 0), 0xAB, kLineBytes);
  const LineSpan background = LinePointer(fb, 8, 0, 1024);
  ASSERT_EQ(background.count, 1024);
  EXPECT_EQ(background.pixels[4095], 0);
}

}  // namespace
}  // namespace quillion
