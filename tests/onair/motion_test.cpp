// Rolls and crawls on air: every tick moves the text by the speed, exactly,
// as the key script changes the speed and pauses; the motion ends at the
// first frame without text, and the next page is taken at the later of that
// tick and the page's dwell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "onair/air_fixture.h"
#include "onair/on_air_state.h"
#include "onair/sequencer.h"
#include "page/text_buffer.h"
#include "render/display_bitmap.h"
#include "render/frame_buffer.h"

namespace quillion::testing {
namespace {

constexpr int32_t kSpeed = 10;
constexpr int32_t kDwell = 10;

// The pixels each tick moves the text by under a key script, as the poll
// reads it: a key pressed at tick t acts from tick t + 1; the first tick
// after the take shows the first screen; paused ticks do not move.
std::vector<int32_t> ExpectedSteps(int32_t speed, const std::map<int32_t, int32_t>& keys, int32_t ticks,
                                   bool modifier) {
  std::vector<int32_t> steps(static_cast<size_t>(ticks) + 1, 0);
  bool paused = false, shown = false;
  for (int32_t t = 1; t <= ticks; ++t) {
    if (!paused) {
      steps[static_cast<size_t>(t)] = shown ? speed : 0;
      shown = true;
    }
    auto key = keys.find(t);
    if (key == keys.end()) continue;
    const int32_t by = modifier ? 10 : 1;
    if (key->second == kBlankKey) paused = !paused;
    if (key->second == kCursorUpKey) speed = std::min(speed + by, 99);
    if (key->second == kCursorDownKey) speed = std::max(speed - by, 1);
  }
  return steps;
}

// Whether b is a moved by (dy, dx) pixels up and left within the lines
// first..last: every pixel of b whose source lies in a matches it.
bool Moved(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t dy, int32_t dx, int32_t first,
           int32_t last) {
  for (int32_t y = first; y <= last; ++y) {
    for (int32_t x = 0; x < kAirWidth; ++x) {
      const int32_t sy = y + dy, sx = x + dx;
      if (sy > last || sx >= kAirWidth) continue;
      if (PixelOf(b, x, y) != PixelOf(a, sx, sy)) return false;
    }
  }
  return true;
}

struct MotionCase {
  const char* label;
  AirPage page;
  bool vertical;
};

class MotionTest : public AirTest {
 protected:
  // Plays the page alone and checks every frame of its first take against
  // the one before: moved by the tick's step, exactly. Answers the tick the
  // motion ended at.
  int32_t PlayAndCheck(const MotionCase& c, const std::map<int32_t, int32_t>& keys, bool modifier) {
    WritePage(c.page);
    WriteList({c.page.name});
    host_.keys = keys;
    host_.modifier = modifier;
    const int32_t kTicks = c.page.dwell + 120 + static_cast<int32_t>(c.page.lines.size()) * 4;
    const std::vector<AirFrame> frames = Play(kTicks);
    const std::vector<int32_t> steps = ExpectedSteps(c.page.duration, keys, kTicks, modifier);
    EXPECT_EQ(frames[0].taken, c.page.name);
    EXPECT_FALSE(Blank(frames[1].pixels)) << "the first screen shows text";

    int32_t end = 0;
    int64_t offset = 0;
    std::vector<int64_t> offsets(static_cast<size_t>(kTicks) + 1, 0);
    for (int32_t t = 2; t <= kTicks && end == 0; ++t) {
      const int32_t step = steps[static_cast<size_t>(t)];
      offset += step;
      offsets[static_cast<size_t>(t)] = offset;
      const std::vector<uint32_t>& before = frames[static_cast<size_t>(t - 1)].pixels;
      const std::vector<uint32_t>& now = frames[static_cast<size_t>(t)].pixels;
      SCOPED_TRACE(::testing::Message() << c.label << ", tick " << t << ", step " << step);
      if (c.vertical) {
        EXPECT_TRUE(Moved(before, now, step, 0, 0, kAirHeight - 1));
        // The text of the first screen, cut from its frame, where it is still in view.
        if (offset < kAirHeight) {
          EXPECT_TRUE(Moved(frames[1].pixels, now, static_cast<int32_t>(offset), 0, 0, kAirHeight - 1));
        }
      } else {
        EXPECT_TRUE(Moved(before, now, 0, step, 0, kAirHeight - 1));
        if (offset < kAirWidth) {
          EXPECT_TRUE(Moved(frames[1].pixels, now, 0, static_cast<int32_t>(offset), 0, kAirHeight - 1));
        }
      }
      if (!frames[static_cast<size_t>(t)].running) {
        end = t;
      } else {
        // The motion's percent done grows with the offset, short of 100 while it runs.
        const int32_t percent = frames[static_cast<size_t>(t)].percent;
        EXPECT_GE(percent, frames[static_cast<size_t>(t - 1)].percent);
        EXPECT_LT(percent, 100);
        if (offset > 0) {
          EXPECT_GT(percent, 0);
        }
      }
    }
    EXPECT_GT(end, 2) << c.label << ": the motion ran";
    if (end == 0) return 0;
    lastOffset_ = offset;
    // The moving picture is the page composed whole at each offset: what
    // came into view was composed as the page itself would be there.
    for (int32_t t = 2; t < end; t += 5) {
      EXPECT_EQ(frames[static_cast<size_t>(t)].pixels, ComposedAt(c, offsets[static_cast<size_t>(t)]))
          << c.label << ", tick " << t;
    }
    EXPECT_TRUE(Blank(frames[static_cast<size_t>(end)].pixels)) << c.label << ": the text has gone at the end";
    EXPECT_FALSE(Blank(frames[static_cast<size_t>(end - 1)].pixels)) << c.label << ": and not a tick before";
    // The page is held until its motion has ended and its dwell is over.
    int32_t next = 0;
    for (int32_t t = 1; t <= kTicks && next == 0; ++t) {
      if (!frames[static_cast<size_t>(t)].taken.empty()) next = t;
    }
    EXPECT_EQ(next, std::max(c.page.dwell, end)) << c.label;
    return end;
  }

  // The page read from its file and composed whole for air with its rows
  // moved up, or its line moved left, by the offset.
  std::vector<uint32_t> ComposedAt(const MotionCase& c, int64_t offset) {
    std::strcpy(host_.tables().cueName.data(), c.page.name.c_str());
    EXPECT_EQ(SignedResult(UI_Command(AIR_TAKE_NAMED, 1, nullptr)), 0);
    const auto by = static_cast<int32_t>(offset);
    if (c.vertical) {
      ShiftRows(-by, -1);
    } else {
      Row(0).left -= by;
    }
    ComposeForAir();
    std::vector<uint32_t> pixels;
    const DisplayPictureView view = ReadDisplayPicture();
    for (int32_t y = 0; y < view.height; ++y) {
      const uint32_t* row = view.topRow + static_cast<ptrdiff_t>(y) * view.rowPixels;
      pixels.insert(pixels.end(), row, row + view.width);
    }
    return pixels;
  }

  int64_t lastOffset_ = 0;  // where the last motion checked ended
};

const MotionCase kRoll{"roll", {"ROLL", kPageTypeRoll, kSpeed, kDwell, {"AB", "CD", "EF", "GH", "IJ", "KL"}}, true};
const MotionCase kCrawl{"crawl", {"CRAWL", kPageTypeCrawl, kSpeed, kDwell, {"ABCDEFGHIJKLMNOP"}}, false};

TEST_F(MotionTest, ARollMovesUpByItsSpeedEveryTickUntilItsLastRowHasLeft) { (void)PlayAndCheck(kRoll, {}, false); }

TEST_F(MotionTest, ACrawlMovesLeftByItsSpeedEveryTickUntilItsLineHasLeft) { (void)PlayAndCheck(kCrawl, {}, false); }

TEST_F(MotionTest, TheSpeedKeysAndPauseChangeTheMotionFromTheNextTick) {
  // Faster by 10 at tick 3, paused over ticks 6..8, slower by 10 at tick 11.
  const std::map<int32_t, int32_t> keys = {{3, kCursorUpKey}, {5, kBlankKey}, {8, kBlankKey}, {11, kCursorDownKey}};
  for (const MotionCase& c : {kRoll, kCrawl}) {
    const int32_t plain = PlayAndCheck(c, {}, false);
    const int32_t scripted = PlayAndCheck(c, keys, true);
    EXPECT_NE(plain, scripted) << c.label;
  }
}

TEST_F(MotionTest, MotionLongerThanTheDwellHoldsThePage) {
  AirPage slow = kRoll.page;
  slow.dwell = 200;
  EXPECT_GT(PlayAndCheck({"held roll", slow, true}, {}, false), 0);
}

TEST_F(MotionTest, ARollTallerThanTheLineStoreRollsToItsEnd) {
  AirPage tall{"TALL", kPageTypeRoll, 20, kDwell, {}};
  for (int32_t i = 0; i < 70; ++i) tall.lines.push_back("R" + std::to_string(i));
  EXPECT_GT(PlayAndCheck({"tall roll", tall, true}, {}, false), 0);
  EXPECT_GT(lastOffset_, kScanlineCount) << "its last rows lay below the frame buffer's 1024 lines";
}

TEST_F(MotionTest, EscInTheMiddleOfARollSettlesThePageAtItsFirstRowAndItsScreen) {
  constexpr int32_t kEscapeKey = 1 << 8;
  WritePage(kRoll.page);
  WriteList({kRoll.page.name});
  const int32_t firstBaseline = Row(0).baseline;
  host_.keys = {{6, kEscapeKey}};
  (void)UI_Command(AIR_ENTER, 0, nullptr);
  (void)UI_Command(AIR_TAKE_NEXT, 0, nullptr);
  (void)UI_Command(AIR_POLL, 0, nullptr);
  for (int32_t tick = 1; tick <= 6; ++tick) {
    ASSERT_EQ(tick <= 2, Shared().rollOffset == 0) << "the roll moves from tick 2, tick " << tick;
    host_.tick = tick;
    (void)TickOnAir();
    (void)UI_Command(AIR_POLL, 0, nullptr);
  }
  // Esc at tick 6: the poll that reads it settles the page on air.
  ASSERT_EQ(AirControl().abort, -1);
  EXPECT_EQ(AirControl().settled, -1);
  EXPECT_EQ(Shared().rollOffset, 0);
  EXPECT_EQ(Row(0).baseline, firstBaseline);
  const DisplayBitmap& display = g_engine.compose.display;
  EXPECT_EQ(display.scrollA(), 0);
  EXPECT_EQ(display.scrollB(), 0);
  // Nothing is kept below the picture: the page is composed afresh.
  const FrameBuffer& fb = g_engine.compose.frame;
  for (int32_t y = kAirHeight; y < kScanlineCount; ++y) {
    ASSERT_EQ(fb.map[static_cast<size_t>(y)] & kLineNumberMask, 0u) << "line " << y;
  }
  (void)UI_Command(AIR_LEAVE, 0, nullptr);
}

TEST_F(MotionTest, TheSpeedKeysStopAtOneAndNinetyNine) {
  struct Case {
    int16_t speed;
    int32_t key;
    bool modifier;
    int16_t expected;
  } cases[] = {
      {99, kCursorUpKey, false, 99}, {95, kCursorUpKey, true, 99}, {98, kCursorUpKey, false, 99},
      {1, kCursorDownKey, false, 1}, {5, kCursorDownKey, true, 1}, {2, kCursorDownKey, false, 1},
  };
  (void)UI_Command(AIR_ENTER, 0, nullptr);
  for (const Case& c : cases) {
    AirControl().speed = c.speed;
    host_.tick = 0;
    host_.keys = {{0, c.key}};
    host_.modifier = c.modifier;
    (void)UI_Command(AIR_POLL, 0, nullptr);
    EXPECT_EQ(AirControl().speed, c.expected) << c.speed;
  }
  (void)UI_Command(AIR_LEAVE, 0, nullptr);
}

}  // namespace
}  // namespace quillion::testing
