/*
 * Checks the picture resampler at two levels: the weight table for one axis, and whole pictures
 * run through the step loop. Make fills a source picture from a formula, Resample prepares a
 * Resampler and scales the full picture, and Pump drives it by feeding the rows it asks for and
 * copying out the rows it finishes. Prepare has to come before Begin, and Begin before the steps.
 * The tests then compare pixels with values worked out by hand or with another run.
 */
#include "render/resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quillion {
namespace {

// Rows lie top to bottom without padding, and the channels of a pixel are adjacent. With width 4
// and bpp 3, channel 1 of pixel (2, 1) is byte (4 + 2) * 3 + 1 = 19.
struct Picture {
  int32_t width = 0, height = 0, bpp = 4;
  std::vector<uint8_t> bytes;
  uint8_t* Row(int32_t y) { return &bytes[static_cast<size_t>(y * width * bpp)]; }
  uint8_t At(int32_t x, int32_t y, int32_t ch) const { return bytes[static_cast<size_t>((y * width + x) * bpp + ch)]; }
};

Picture Make(int32_t w, int32_t h, int32_t bpp, uint8_t (*fill)(int32_t x, int32_t y, int32_t ch)) {
  Picture p{w, h, bpp, std::vector<uint8_t>(static_cast<size_t>(w * h * bpp))};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t ch = 0; ch < bpp; ++ch) p.bytes[static_cast<size_t>((y * w + x) * bpp + ch)] = fill(x, y, ch);
  return p;
}

// Runs the pump over the given output rectangle, writing into out (which has
// the target's size). Checks that source rows are asked for in order.
void Pump(Resampler& r, Picture& source, Picture& out, int32_t firstRow, int32_t lastRow, int32_t firstCol,
          int32_t lastCol) {
  r.Begin(firstRow, lastRow, firstCol, lastCol);
  int32_t lastWanted = -1;
  for (;;) {
    const Resampler::StepResult step = r.Step();
    if (step == Resampler::kDone) break;
    if (step == Resampler::kWantRow) {
      ASSERT_GE(r.WantedRow(), 0);
      ASSERT_LT(r.WantedRow(), source.height);
      // A request may step back by one row but no further: after row 5, row 4 passes and row 3
      // fails.
      ASSERT_GE(r.WantedRow(), lastWanted - 1) << "rows asked for out of order";
      lastWanted = r.WantedRow();
      r.Feed(source.Row(r.WantedRow()));
    } else {
      // The finished row is indexed by target column counted from 0, not from firstCol, so x
      // serves both sides of the copy.
      const uint8_t* row = r.Take();
      for (int32_t x = firstCol; x <= lastCol; ++x)
        for (int32_t ch = 0; ch < out.bpp; ++ch)
          out.bytes[static_cast<size_t>((r.ReadyRow() * out.width + x) * out.bpp + ch)] =
              row[static_cast<size_t>(x * out.bpp + ch)];
    }
  }
}

Picture Resample(Picture& source, int32_t w, int32_t h) {
  auto r = std::make_unique<Resampler>();
  // Prepare takes the source as width then height, but the target as height then width.
  EXPECT_TRUE(r->Prepare(source.width, source.height, h, w, source.bpp));
  // The 0xEE fill makes a pixel that was never written stand out from a black one.
  Picture out{w, h, source.bpp, std::vector<uint8_t>(static_cast<size_t>(w * h * source.bpp), 0xEE)};
  Pump(*r, source, out, 0, h - 1, 0, w - 1);
  return out;
}

struct Sizes {
  int32_t n, m;
};
// GoogleTest finds this overload by argument type and prints a failing parameter as, say,
// 640->300.
void PrintTo(const Sizes& s, std::ostream* os) { *os << s.n << "->" << s.m; }

class ResampleTable : public ::testing::TestWithParam<Sizes> {};

// Every entry's weights add up to 256 (the reduction's last entry may lose
// the remainder of dividing its weight among its samples), the entries walk
// forward through the source, and a reduction covers every source sample.
TEST_P(ResampleTable, WeightsAndSpans) {
  const Sizes s = GetParam();
  std::vector<ResampleEntry> e(static_cast<size_t>(s.m));
  BuildResampleTable(s.n, s.m, e.data());
  std::vector<int32_t> covered(static_cast<size_t>(s.n), 0);
  for (int32_t i = 0; i < s.m; ++i) {
    const ResampleEntry& x = e[static_cast<size_t>(i)];
    const int32_t total = x.firstWeight + x.wholeCount * x.wholeWeight + x.lastWeight;
    if (s.m < s.n && i == s.m - 1) {
      EXPECT_LE(total, 256);
      // Integer division among the whole samples loses less than one unit for each, so with
      // wholeCount 3 the total may be 254 but not 253.
      EXPECT_GT(total, 256 - x.wholeCount) << i;
      EXPECT_EQ(x.first + x.wholeCount, s.n - 1) << "the last entry ends at the last sample";
    } else {
      EXPECT_EQ(total, 256) << i;
    }
    if (i > 0) {
      // Equal starts are allowed, since several entries of an enlargement can begin at the same
      // source sample.
      EXPECT_GE(x.first, e[static_cast<size_t>(i - 1)].first);
    }
    // A zero lastWeight means the trailing sample is not used, so it must not count as covered.
    // The bound on s.n also skips a trailing sample past the end of the source.
    const int32_t span = 1 + x.wholeCount + (x.lastWeight != 0 ? 1 : 0);
    for (int32_t j = 0; j < span && x.first + j < s.n; ++j) ++covered[static_cast<size_t>(x.first + j)];
  }
  if (s.m < s.n) {
    for (int32_t j = 0; j < s.n; ++j) EXPECT_GT(covered[static_cast<size_t>(j)], 0) << "sample " << j;
  }
}

// Covers exact halving, uneven and steep reductions, equal sizes, which take the exact-total
// branch, and enlargements up to 2->1024.
INSTANTIATE_TEST_SUITE_P(Sizes, ResampleTable,
                         ::testing::Values(Sizes{640, 320}, Sizes{640, 300}, Sizes{480, 240}, Sizes{768, 100},
                                           Sizes{1024, 700}, Sizes{3, 2}, Sizes{640, 11}, Sizes{480, 480},
                                           Sizes{100, 240}, Sizes{2, 1024}));

TEST(Resampler, UniformColourStaysUniform) {
  Picture src = Make(640, 480, 4, [](int32_t, int32_t, int32_t ch) { return static_cast<uint8_t>(40 + 60 * ch); });
  // Here a Sizes pair holds the target's width and height, not a source and target length.
  for (const Sizes s : {Sizes{320, 240}, Sizes{300, 200}, Sizes{640, 480}, Sizes{1000, 700}}) {
    Picture out = Resample(src, s.n, s.m);
    // The last row and column of a reduction may lose a level or two to the
    // rounding of its weights; everything else is exact.
    int32_t worstInside = 0, worstEdge = 0;
    for (int32_t y = 0; y < s.m; ++y)
      for (int32_t x = 0; x < s.n; ++x)
        for (int32_t ch = 0; ch < 4; ++ch) {
          // An axis has a tolerant edge only when it is reduced, so the 640x480 and 1000x700
          // targets must match exactly everywhere.
          const bool edge = (x == s.n - 1 && s.n < 640) || (y == s.m - 1 && s.m < 480);
          const int32_t d = std::abs(out.At(x, y, ch) - (40 + 60 * ch));
          (edge ? worstEdge : worstInside) = std::max(edge ? worstEdge : worstInside, d);
        }
    EXPECT_EQ(worstInside, 0) << s.n << "x" << s.m;
    EXPECT_LE(worstEdge, 2) << s.n << "x" << s.m;
  }
}

TEST(Resampler, HalfSizeAveragesEachSquare) {
  Picture src = Make(8, 6, 3, [](int32_t x, int32_t y, int32_t ch) {
    // Each 2x2 square holds two bright and two dark pixels, so its mean is 150 + ch * 10 + x * 4
    // for output column x. For x = 3 and ch = 2 that is 182. The largest source value is 232, so
    // nothing wraps.
    return static_cast<uint8_t>(((x + y) % 2 == 0 ? 200 : 100) + ch * 10 + (x / 2) * 4);
  });
  Picture out = Resample(src, 4, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x)
      for (int32_t ch = 0; ch < 3; ++ch) {
        const int32_t sum = src.At(2 * x, 2 * y, ch) + src.At(2 * x + 1, 2 * y, ch) + src.At(2 * x, 2 * y + 1, ch) +
                            src.At(2 * x + 1, 2 * y + 1, ch);
        EXPECT_NEAR(out.At(x, y, ch), sum / 4, 1) << x << "," << y;
      }
}

TEST(Resampler, EnlargingBlendsNeighbours) {
  Picture src = Make(2, 1, 4, [](int32_t x, int32_t, int32_t) { return static_cast<uint8_t>(x == 0 ? 0 : 255); });
  Picture out = Resample(src, 4, 1);
  // Positions 0, 0.5, 1 and 1.5 of the source: the first two blend towards
  // the second sample; past the last sample the edge stands in.
  EXPECT_EQ(out.At(0, 0, 0), 0);
  // The exact midpoint of 0 and 255 is 127.5, so either rounding is accepted.
  EXPECT_NEAR(out.At(1, 0, 0), 127, 1);
  EXPECT_EQ(out.At(2, 0, 0), 255);
  EXPECT_EQ(out.At(3, 0, 0), 255);
}

TEST(Resampler, PartialRectangleMatchesTheWholeRun) {
  Picture src = Make(640, 480, 4, [](int32_t x, int32_t y, int32_t ch) {
    // Values change by 7 per column and 13 per row, modulo 256, so a rectangle shifted by one row
    // or column would not match.
    return static_cast<uint8_t>((x * 7 + y * 13 + ch * 50) % 256);
  });
  Picture whole = Resample(src, 300, 211);
  auto r = std::make_unique<Resampler>();
  ASSERT_TRUE(r->Prepare(640, 480, 211, 300, 4));
  // Starts from zero because pixels outside the rectangle are expected to stay 0.
  Picture part{300, 211, 4, std::vector<uint8_t>(300 * 211 * 4, 0)};
  // Both ends are inclusive: 31 rows by 51 columns, away from every border of the target.
  Pump(*r, src, part, 50, 80, 120, 170);
  for (int32_t y = 0; y < 211; ++y)
    for (int32_t x = 0; x < 300; ++x) {
      const bool inside = y >= 50 && y <= 80 && x >= 120 && x <= 170;
      for (int32_t ch = 0; ch < 4; ++ch) {
        ASSERT_EQ(part.At(x, y, ch), inside ? whole.At(x, y, ch) : 0) << x << "," << y;
      }
    }
}

TEST(Resampler, RefusesSizesOutOfRange) {
  auto r = std::make_unique<Resampler>();
  // Each refused call breaks a single argument. Together with the accepted one, they pin the
  // limits at 1024 for source width, 768 by 1024 for target height and width, and show that 2
  // bytes per pixel is refused.
  EXPECT_FALSE(r->Prepare(0, 10, 10, 10, 4));
  EXPECT_FALSE(r->Prepare(1025, 10, 10, 10, 4));
  EXPECT_FALSE(r->Prepare(10, 10, 769, 10, 4));
  EXPECT_FALSE(r->Prepare(10, 10, 10, 1025, 4));
  EXPECT_FALSE(r->Prepare(10, 10, 10, 10, 2));
  EXPECT_TRUE(r->Prepare(1024, 768, 768, 1024, 3));
  // Nothing prepared answers done at once.
  auto fresh = std::make_unique<Resampler>();
  fresh->Begin(0, 10, 0, 10);
  EXPECT_EQ(fresh->Step(), Resampler::kDone);
}

}  // namespace
}  // namespace quillion
