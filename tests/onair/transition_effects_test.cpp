// Every transition, played to its end over a recording surface: each pixel
// of the raster is copied exactly once, nothing at frame 0, nothing outside
// the raster, nothing after the end; and the per-frame rectangles of a few
// numbers on a 64 x 48 raster against the lists kept in tests/data/onair.
//
// To accept a deliberate change of a golden list: QUILLION_UPDATE_GOLDEN=1
// writes the new lists over the old ones (read them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "onair/transition_fixture.h"
#include "page/text_buffer.h"

namespace quillion {
namespace {

using testing::CopiedRectangle;
using testing::PlaysAsCut;
using testing::RecordingSurface;
using testing::TransitionDisplay;

struct Raster {
  int32_t width, height;
};
constexpr Raster kRasters[] = {{640, 480}, {641, 481}, {64, 48}, {1024, 768}};
constexpr int32_t kDurations[] = {10, 30, 37, 250};

// The numbers 0..126, one past the catalogue and one far beyond it, and a
// negative one. Rolls and crawls (4 and 5) are motions paced by their page,
// not transitions over a duration (tests/onair/motion_test.cpp).
std::vector<int32_t> EveryNumber() {
  std::vector<int32_t> numbers;
  for (int32_t n = 0; n <= 127; ++n) {
    if (n != kPageTypeRoll && n != kPageTypeCrawl) numbers.push_back(n);
  }
  numbers.push_back(1000);
  numbers.push_back(-1);
  return numbers;
}

class EveryTransition : public ::testing::TestWithParam<int32_t> {};

TEST_P(EveryTransition, CopiesEveryPixelOnceWithinTheRasterAndNothingOutsideItsTicks) {
  const int32_t number = GetParam();
  for (const Raster& raster : kRasters) {
    TransitionDisplay air(raster.width, raster.height);
    ASSERT_TRUE(air.created);
    const int32_t w = raster.width, h = raster.height;
    std::vector<uint8_t> counts(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (const int32_t duration : kDurations) {
      SCOPED_TRACE(::testing::Message() << "number " << number << ", " << w << " x " << h << ", duration " << duration);
      std::fill(counts.begin(), counts.end(), uint8_t{0});
      RecordingSurface surface;
      air.display.StartTransition(number, duration, &surface);
      ASSERT_TRUE(surface.copies.empty()) << "a start draws nothing when nothing runs";

      EXPECT_EQ(air.display.StepTransition(0, &surface), -1);
      EXPECT_TRUE(surface.Take().empty()) << "frame 0 draws nothing";

      const int32_t last = PlaysAsCut(number) ? 1 : duration;
      int64_t area = 0;
      for (int32_t frame = 1; frame <= duration + 2; ++frame) {
        EXPECT_EQ(air.display.StepTransition(frame, &surface), frame < last ? -1 : 0) << "frame " << frame;
        const std::vector<CopiedRectangle> copies = surface.Take();
        if (frame > last) {
          ASSERT_TRUE(copies.empty()) << "frame " << frame << " is past the end";
        }
        for (const CopiedRectangle& r : copies) {
          ASSERT_TRUE(r.firstLine >= 0 && r.lines > 0 && r.firstLine + r.lines <= h && r.firstPixel >= 0 &&
                      r.pixels > 0 && r.firstPixel + r.pixels <= w)
              << "frame " << frame << ": " << r.firstLine << ' ' << r.lines << ' ' << r.firstPixel << ' ' << r.pixels;
          area += int64_t{r.lines} * r.pixels;
          for (int32_t y = r.firstLine; y < r.firstLine + r.lines; ++y) {
            uint8_t* row = counts.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int32_t x = r.firstPixel; x < r.firstPixel + r.pixels; ++x) ++row[x];
          }
        }
      }
      EXPECT_EQ(area, int64_t{w} * h);
      size_t wrong = 0;
      for (uint8_t c : counts) wrong += c != 1;
      EXPECT_EQ(wrong, 0u) << "pixels not copied exactly once";
      EXPECT_EQ(air.display.TransitionPercent(), 100);
      EXPECT_FALSE(air.display.TransitionRunning());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Numbers, EveryTransition, ::testing::ValuesIn(EveryNumber()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return info.param < 0 ? std::string("minus") + std::to_string(-info.param)
                                                 : std::to_string(info.param);
                         });

// The rectangles of every frame, one frame a line: "frame: top lines left
// pixels; ...".
std::string FrameList(int32_t number, int32_t duration) {
  TransitionDisplay air(64, 48);
  RecordingSurface surface;
  air.display.StartTransition(number, duration, &surface);
  std::ostringstream out;
  for (int32_t frame = 0; frame <= duration; ++frame) {
    (void)air.display.StepTransition(frame, &surface);
    out << frame << ':';
    const char* separator = " ";
    for (const CopiedRectangle& r : surface.Take()) {
      out << separator << r.firstLine << ' ' << r.lines << ' ' << r.firstPixel << ' ' << r.pixels;
      separator = "; ";
    }
    out << '\n';
  }
  return out.str();
}

class GoldenFrames : public ::testing::TestWithParam<int32_t> {};

TEST_P(GoldenFrames, RectanglesOfEveryFrameMatchTheKeptList) {
  const int32_t number = GetParam();
  const std::string path = std::string(QUILLION_TEST_DATA) + "/onair/frames_" + std::to_string(number) + ".txt";
  const std::string got = FrameList(number, 10);
  if (const char* update = std::getenv("QUILLION_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
    std::ofstream(path) << got;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << path << " is missing: run with QUILLION_UPDATE_GOLDEN=1 and read it";
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(got, want.str());
}

// A wipe, an iris opening and one closing, sparkle, a zig-zag block reveal
// and a spiral out.
INSTANTIATE_TEST_SUITE_P(Numbers, GoldenFrames, ::testing::Values(6, 50, 59, 31, 117, 119));

}  // namespace
}  // namespace quillion
