// The transition runner in the display picture: durations, the progress and
// percent arithmetic, a start over a running transition, the on-air picture
// it copies into; and the Part's worked cases of the families.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "onair/transition_fixture.h"

namespace quillion {
namespace {

using testing::CopiedRectangle;
using testing::RecordingSurface;
using testing::TransitionDisplay;

// A step returns -1 while the transition still runs and 0 once the picture is complete. Each pass
// runs to its end, so the next start finds nothing running.
TEST(TransitionRunner, ADurationBelowTenLastsTenFrames) {
  TransitionDisplay air(64, 48);
  RecordingSurface surface;
  for (int32_t duration : {1, 0, -5}) {
    air.display.StartTransition(6, duration, &surface);
    EXPECT_EQ(air.display.TransitionDuration(), 10);
    for (int32_t frame = 1; frame < 10; ++frame) EXPECT_EQ(air.display.StepTransition(frame, &surface), -1);
    EXPECT_EQ(air.display.StepTransition(10, &surface), 0);
  }
}

TEST(TransitionRunner, PercentFollowsTheProgressFraction) {
  TransitionDisplay air(64, 48);
  RecordingSurface surface;
  // At frame 1, 65536 / 30 is 2184 and 218400 >> 16 is 3; at frame 29, 63351 gives 96. Both
  // divisions round down, so 100 appears only when the fraction reaches the full 65536.
  air.display.StartTransition(31, 30, &surface);
  // progress = f x 65536 / 30, percent = progress x 100 >> 16.
  const struct { int32_t frame, percent; } cases[] = {{0, 0}, {1, 3}, {10, 33}, {15, 50}, {29, 96}, {30, 100}};
  for (const auto& c : cases) {
    (void)air.display.StepTransition(c.frame, &surface);
    EXPECT_EQ(air.display.TransitionPercent(), c.percent) << "frame " << c.frame;
  }
}

TEST(TransitionRunner, AFrameBeyondTheDurationCompletesThePicture) {
  TransitionDisplay air(64, 48);
  RecordingSurface surface;
  air.display.StartTransition(50, 30, &surface);
  EXPECT_EQ(air.display.StepTransition(12, &surface), -1);
  // Frames may be skipped: the step from 12 to 500 has to copy all that was still missing, not
  // just one frame's share.
  EXPECT_EQ(air.display.StepTransition(500, &surface), 0);
  // Both steps are still in the recording, so the areas add up to the raster only if the late step
  // fills what frame 12 left.
  int64_t area = 0;
  for (const CopiedRectangle& r : surface.Take()) area += int64_t{r.lines} * r.pixels;
  EXPECT_EQ(area, 64 * 48);
  // Stepping on after the end is allowed: it reports completion again and copies nothing.
  EXPECT_EQ(air.display.StepTransition(501, &surface), 0);
  EXPECT_TRUE(surface.copies.empty());
}

TEST(TransitionRunner, StartingOverARunningTransitionShowsTheWholePictureFirst) {
  TransitionDisplay air(64, 48);
  RecordingSurface surface;
  // The first wipe is stopped at frame 3 of 30, and its few lines are taken out of the recording,
  // so what follows comes from the second start alone.
  air.display.StartTransition(6, 30, &surface);
  (void)air.display.StepTransition(3, &surface);
  (void)surface.Take();
  air.display.StartTransition(40, 30, &surface);
  // The start itself copies the whole raster, including lines the old wipe had already shown, so
  // no part of the old page remains under the new transition.
  EXPECT_EQ(surface.Take(), (std::vector<CopiedRectangle>{{0, 48, 0, 64}}));
  // The new transition starts from nothing drawn.
  EXPECT_EQ(air.display.StepTransition(15, &surface), -1);
  // Number 40 wipes from left to right: 15 of 30 frames reveal 32 of the 64 columns, counted from
  // column 0.
  EXPECT_EQ(surface.Take(), (std::vector<CopiedRectangle>{{0, 48, 0, 32}}));
}

TEST(TransitionRunner, ACornerWipePlaysAsACutAtTheFirstTick) {
  TransitionDisplay air(64, 48);
  RecordingSurface surface;
  // The 30 frames asked for do not delay a number without an effect. It counts as running after
  // the start, draws nothing at frame 0 and finishes at frame 1.
  air.display.StartTransition(36, 30, &surface);
  EXPECT_TRUE(air.display.TransitionRunning());
  EXPECT_EQ(air.display.StepTransition(0, &surface), -1);
  EXPECT_TRUE(surface.copies.empty());
  EXPECT_EQ(air.display.StepTransition(1, &surface), 0);
  EXPECT_EQ(surface.Take(), (std::vector<CopiedRectangle>{{0, 48, 0, 64}}));
  EXPECT_FALSE(air.display.TransitionRunning());
}

TEST(TransitionRunner, ThePaintOfTheEditingViewLeavesTheEffectRunning) {
  TransitionDisplay air(64, 48);
  RecordingSurface surface;
  air.display.StartTransition(6, 30, &surface);
  // The paint falls between the start and the first step; the wipe must then still reveal 24 of 48
  // lines at frame 15 of 30.
  air.display.Paint(nullptr);
  EXPECT_TRUE(air.display.TransitionRunning());
  EXPECT_EQ(air.display.StepTransition(15, &surface), -1);
  EXPECT_EQ(surface.Take(), (std::vector<CopiedRectangle>{{0, 24, 0, 64}}));
}

// Without a surface the steps copy the display picture's pixels into the
// on-air picture, which holds the old page elsewhere.
TEST(TransitionRunner, StepsCopyIntoTheOnAirPicture) {
  TransitionDisplay air(64, 48);
  const OnAirPicture& onAir = air.display.onAir();
  ASSERT_NE(onAir.TopRow(), nullptr);
  for (int32_t y = 0; y < 48; ++y) {
    // Rows are stored bottom up: the top line has the highest address, and line y lies y x 64
    // pixels before it.
    for (int32_t x = 0; x < 64; ++x) EXPECT_EQ(onAir.TopRow()[-y * 64 + x], 0u) << "black at start";
  }
  // Each storage row gets its own colour, so a line copied from the wrong row is noticed. The high
  // byte keeps even row 0 apart from the black of the old page.
  for (int32_t i = 0; i < 48; ++i) std::fill_n(air.display.StorageRow(i), 64, 0xFF000000u | static_cast<uint32_t>(i));
  air.display.StartTransition(6, 10, nullptr);
  (void)air.display.StepTransition(5, nullptr);
  // Lines 0..23 (from the top) are the new page's, the rest still black.
  for (int32_t y = 0; y < 48; ++y) {
    // Storage row 0 is the bottom line, so line y from the top carries the value 47 - y.
    const uint32_t want = y < 24 ? 0xFF000000u | static_cast<uint32_t>(47 - y) : 0u;
    EXPECT_EQ(onAir.TopRow()[-y * 64 + 63], want) << "line " << y;
  }
  int32_t first = 0, last = 0;
  OnAirPicture& changes = air.display.onAir();
  ASSERT_TRUE(changes.TakeChanged(first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 47);  // the clearing at creation is a change too
  (void)air.display.StepTransition(8, nullptr);
  // Taking the range also resets it, so only the lines since the last call are reported. Frame 8
  // of 10 reaches 48 x 8 / 10 = 38 lines, and 24 were already shown: 24..37, both ends included.
  ASSERT_TRUE(changes.TakeChanged(first, last));
  EXPECT_EQ(first, 24);
  EXPECT_EQ(last, 37);
}

TEST(TransitionFamilies, IrisFromTheCentreAtHalfTimeRevealsTheMiddleRectangle) {
  TransitionDisplay air(640, 480);
  RecordingSurface surface;
  air.display.StartTransition(50, 30, &surface);
  (void)air.display.StepTransition(15, &surface);
  // Marking pixels makes the check independent of how the effect cuts its area into rectangles.
  std::vector<uint8_t> revealed(640 * 480);
  for (const CopiedRectangle& r : surface.copies) {
    for (int32_t y = r.firstLine; y < r.firstLine + r.lines; ++y) {
      for (int32_t x = r.firstPixel; x < r.firstPixel + r.pixels; ++x) revealed[static_cast<size_t>(y * 640 + x)] = 1;
    }
  }
  size_t wrong = 0;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      const bool inside = y >= 120 && y < 360 && x >= 160 && x < 480;
      wrong += revealed[static_cast<size_t>(y * 640 + x)] != (inside ? 1 : 0);
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// 117 reads Zig Zag-Big-Top: rows of 20 blocks, the first left to right,
// the second right to left.
TEST(TransitionFamilies, ZigZagFromTheTopTurnsAtEveryRow) {
  TransitionDisplay air(640, 480);
  RecordingSurface surface;
  // Blocks of 32 pixels give 20 columns by 15 rows, 300 in all. A single step to the last frame
  // copies them all, and the recording keeps the order in which they play.
  air.display.StartTransition(117, 300, &surface);
  (void)air.display.StepTransition(300, &surface);
  ASSERT_EQ(surface.copies.size(), 300u);
  for (int32_t i = 0; i < 40; ++i) {
    const CopiedRectangle& r = surface.copies[static_cast<size_t>(i)];
    // Block 19 ends the first row in column 19, and block 20 starts the second in the same column,
    // 39 - 20 = 19; block 39 is back at column 0.
    const int32_t row = i / 20, column = row == 0 ? i : 39 - i;
    EXPECT_EQ(r, (CopiedRectangle{row * 32, 32, column * 32, 32})) << "block " << i;
  }
}

// Spiral In and Spiral Out play in scan order whatever the order digit.
TEST(TransitionFamilies, SpiralsPlayTheSameInZigZagAsInScanOrder) {
  // 68 and 69 are the small spirals in and out, each further size adds 10, and adding 30 reaches
  // the same size and start in zig-zag order: 68 pairs with 98.
  for (int32_t scan : {68, 69, 78, 79, 88, 89}) {
    std::vector<CopiedRectangle> lists[2];
    for (int32_t i = 0; i < 2; ++i) {
      TransitionDisplay air(640, 480);
      RecordingSurface surface;
      air.display.StartTransition(scan + 30 * i, 20, &surface);
      for (int32_t frame = 1; frame <= 20; ++frame) (void)air.display.StepTransition(frame, &surface);
      // The recording is not emptied between frames, so the lists compare all rectangles in
      // playing order.
      lists[i] = surface.copies;
    }
    EXPECT_EQ(lists[0], lists[1]) << scan;
  }
}

}  // namespace
}  // namespace quillion
