// The glyph rasteriser: the transform's worked cases, filling rules, the
// fixed limits, RowCode, caching and running out of room.
#include "render/rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/coverage.h"
#include "render/crossing_list.h"
#include "render/render_support.h"
#include "render/row_code.h"
#include "typeface/face_file.h"
#include "typeface/render_cache.h"

namespace quillion {
namespace {

using test::Decode;
using test::Outline;
using test::Raster;
using test::Rect;

struct Transformed {
  int32_t height, width, italic, rotation, capHeight;
  int32_t x, y;              // a font point
  int32_t expectX, expectY;  // in units, offsets 0
};

TEST(GlyphTransform, WorkedCases) {
  SineTable sine;
  BuildSineTable(sine);
  EXPECT_EQ(Sine16384(sine, 30), 8192);
  EXPECT_EQ(Sine16384(sine, 90), 16384);
  EXPECT_EQ(Sine16384(sine, 210), -8192);
  EXPECT_EQ(Cosine16384(sine, -60), 8192);

  GlyphTransform t;
  ASSERT_TRUE(SetUpTransformFor(sine, 40, 100, 0, 0, 1024, t));
  EXPECT_EQ(t.s, 320);
  EXPECT_EQ(t.c, 80);
  EXPECT_EQ(t.descentEstimate, 5);
  EXPECT_EQ(t.ascentEstimate, 45);
  EXPECT_FALSE(SetUpTransformFor(sine, 40, 100, 0, 0, 0, t));

  const Transformed cases[] = {
      {40, 100, 0, 0, 1024, 0, 1024, 0, 320},     // the cap height lands 40 pixels up
      {40, 100, 0, 0, 1024, 512, 0, 160, 0},      //
      {40, 200, 0, 0, 1024, 512, 0, 320, 0},      // width 200 doubles x
      {40, 100, 0, 0, 1000, 0, 1000, 0, 316},     // an uneven cap height lands a little low (c = 81)
      {40, 100, 30, 0, 1024, 0, 1024, 184, 320},  // tan 30° × 320 units ≈ 184.8
      {40, 100, 0, 90, 1024, 0, 1024, 320, 0},    // clockwise: up turns right
      {40, 100, 0, 0, 1024, 512, 0, 160, 0},      //
      {-40, 100, 0, 0, 1024, 0, 1024, 0, -320},   // mirrored
  };
  for (const Transformed& c : cases) {
    ASSERT_TRUE(SetUpTransformFor(sine, c.height, c.width, c.italic, c.rotation, c.capHeight, t));
    const RasterPoint p = TransformVector(t, c.x, c.y);
    EXPECT_EQ(p.x, c.expectX) << c.height << " " << c.width << " " << c.italic << " " << c.rotation;
    EXPECT_EQ(p.y, c.expectY) << c.height << " " << c.width << " " << c.italic << " " << c.rotation;
  }
  ASSERT_TRUE(SetUpTransformFor(sine, -40, 100, 0, 0, 1024, t));
  EXPECT_EQ(t.descentEstimate, 45);  // estimates swap
  EXPECT_EQ(t.ascentEstimate, 5);
  ASSERT_TRUE(SetUpTransformFor(sine, 40, 100, 30, 0, 1024, t));
  EXPECT_EQ(t.slant, 18917);  // tan 30° × 32768 = 18918.6, from the 14-bit table
}

// Renders an outline directly (no cache) at a size against a cap height.
struct Rendered {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(1 << 20);
  Raster raster;
  size_t length = 0;
};

Rendered RenderOutline(RenderState& rs, const std::vector<uint8_t>& outline, int32_t height, int32_t blur = 2,
                       int32_t width = 100, int32_t italic = 0, int32_t capHeight = 1024) {
  Rendered r;
  GlyphJob job;
  job.glyph.outline = outline;
  job.glyph.advance = 1280;
  job.glyph.yMax = 1024;
  job.glyph.yMin = 0;
  job.blur = blur;
  EXPECT_TRUE(SetUpTransformFor(rs.sine, height, width, italic, 0, capHeight, job.transform));
  if (!PrepareFace(rs, job)) return r;
  bool oom = false;
  r.length = AccumulateFace(rs, job, r.buffer.data(), r.buffer.size(), oom);
  EXPECT_FALSE(oom);
  if (r.length > 0) r.raster = Decode(reinterpret_cast<const std::byte*>(r.buffer.data()));
  return r;
}

class Rasteriser : public ::testing::Test {
 protected:
  void SetUp() override { InitRenderState(*rs); }
  std::unique_ptr<RenderState> rs = std::make_unique<RenderState>();
};

TEST_F(Rasteriser, SquareFillsItsBoxAtTheCellHeight) {
  const Rendered r = RenderOutline(*rs, Outline({Rect(0, 0, 1024, 1024)}), 40, 1);
  ASSERT_TRUE(r.raster.valid);
  // 40 × 40 pixels. The origin lies in the middle of a pixel: the image is
  // half a pixel right of the pen, and blur 1's one-row window is centred on
  // a row boundary, so the first and last rows and columns are half covered.
  EXPECT_NEAR(r.raster.Ink(), 1600.0, 16.0);
  EXPECT_EQ(r.raster.At(10, -20), 128);
  EXPECT_EQ(r.raster.At(1, -2), 128);
  EXPECT_EQ(r.raster.At(10, -1), 64);
  EXPECT_EQ(r.raster.At(10, -41), 64);
  EXPECT_EQ(r.raster.At(39, -40), 128);
  EXPECT_EQ(r.raster.At(45, -20), 0);
  EXPECT_EQ(r.raster.At(10, 2), 0);
  EXPECT_EQ(r.raster.head.advanceX.get(), 50);  // 1280 units of 1024 at 40 pixels
  EXPECT_EQ(r.raster.head.ascent.get(), 45);    // the ascent estimate exceeds the rows above
  EXPECT_EQ(r.length % 2, 1u) << "20 + rows + 3 marks";
  EXPECT_EQ(static_cast<size_t>(r.raster.head.lengthWords.get()), r.length / 2);
}

TEST_F(Rasteriser, WidthAndItalicMoveTheInk) {
  const auto wide = RenderOutline(*rs, Outline({Rect(0, 0, 1024, 1024)}), 40, 1, 200).raster;
  const auto leaning = RenderOutline(*rs, Outline({Rect(0, 0, 1024, 1024)}), 40, 1, 100, 30).raster;
  EXPECT_NEAR(wide.Ink(), 3200.0, 32.0);
  EXPECT_EQ(wide.head.advanceX.get(), 100);
  const auto top = leaning.InkExtent(64);
  EXPECT_EQ(leaning.At(2, -2), 128);  // the foot stays put
  EXPECT_EQ(leaning.At(2, -40), 0);   // the top leans right by 23 pixels
  EXPECT_EQ(leaning.At(25, -40), 128);
  EXPECT_NEAR(top.right, 39 + 23, 1);
  EXPECT_NEAR(leaning.Ink(), 1600.0, 20.0);  // a shear keeps the area
}

TEST_F(Rasteriser, NegativeHeightMirrorsBelowTheBaseline) {
  const auto up = RenderOutline(*rs, Outline({Rect(0, 0, 1024, 512)}), 40, 2).raster;
  const auto down = RenderOutline(*rs, Outline({Rect(0, 0, 1024, 512)}), -40, 2).raster;
  const auto a = up.InkExtent(64), b = down.InkExtent(64);
  // Blur 2 averages two rows that meet at the row's lower edge: the rows at
  // both ends of the 20-pixel box are half covered.
  EXPECT_EQ(a.top, -21);
  EXPECT_EQ(a.bottom, -1);
  EXPECT_EQ(b.top, -1);
  EXPECT_EQ(b.bottom, 19);
  EXPECT_NEAR(up.Ink(), down.Ink(), 1.0);
  EXPECT_EQ(down.head.descent.get(), 45);  // estimates swapped
}

TEST_F(Rasteriser, OverlapsFillOnceAndKindOneCutsHoles) {
  const double single = RenderOutline(*rs, Outline({Rect(0, 0, 1024, 1024)}), 40, 2).raster.Ink();
  // The same square twice, and two overlapping halves, fill like one.
  EXPECT_NEAR(RenderOutline(*rs, Outline({Rect(0, 0, 1024, 1024), Rect(0, 0, 1024, 1024)}), 40, 2).raster.Ink(), single,
              0.5);
  EXPECT_NEAR(RenderOutline(*rs, Outline({Rect(0, 0, 700, 1024), Rect(300, 0, 1024, 1024)}), 40, 2).raster.Ink(),
              single, 0.5);
  // A kind-1 square of the same orientation inside: a 20 × 20 hole.
  const auto holed = RenderOutline(*rs, Outline({Rect(0, 0, 1024, 1024)}, {Rect(256, 256, 768, 768)}), 40, 2).raster;
  EXPECT_NEAR(holed.Ink(), single - 400.0, 2.0);
  EXPECT_EQ(holed.At(20, -20), 0);
  EXPECT_EQ(holed.At(3, -20), 128);
  // The same inner square as kind 0 leaves no hole.
  EXPECT_NEAR(RenderOutline(*rs, Outline({Rect(0, 0, 1024, 1024), Rect(256, 256, 768, 768)}), 40, 2).raster.Ink(),
              single, 0.5);
}

TEST_F(Rasteriser, SpansFromFiveHundredAndTwelvePixelsOnAreDropped) {
  // Crossing lines fed straight to the accumulator, in units.
  struct Case {
    std::vector<int16_t> line;
    double ink;  // per sub-scanline, in pixels × 8
  } cases[] = {
      {{4000, -4095, 0}, 95.0 / 8},
      {{4095, -4200, 0}, 105.0 / 8},             // starts at 4095: drawn in full
      {{4096, -4200, 0}, 0},                     // starts at 4096: dropped
      {{-4200, 100, 0}, 4100.0 / 8},             // order in the line does not matter
      {{100, -200, 4096, -4200, 0}, 100.0 / 8},  // the first span stays, the later is dropped
      {{100, 100, -300, -300, 0}, 200.0 / 8},    // winding 2 is inside once
  };
  std::vector<uint8_t> out(1 << 16);
  for (const Case& c : cases) {
    Accumulator acc;
    StartAccumulator(acc, *rs, 1, 8, out.data(), out.data() + out.size());
    for (int i = 0; i < 8; ++i) {
      AddCrossingLine(acc, c.line.data());
      EndSubScanline(acc);
    }
    DrainAccumulator(acc);
    std::vector<uint8_t> row(2048);
    ASSERT_GT(DecodeCoverageRow(out.data(), acc.out.size(), row.data(), 2048), 0u);
    double ink = 0;
    for (uint8_t v : row) ink += v / 128.0;
    EXPECT_NEAR(ink, c.ink, 0.05) << c.line[0] << " " << c.line[1];
  }
}

TEST(RowCode, RunsLiteralsAndRoundTrip) {
  // Column sums giving: 40 transparent, 5 partial, 300 full, 31 repeats of
  // the last partial value, then back to 0.
  std::vector<int16_t> sums(1024, 0);
  std::vector<uint8_t> expect(1024, 0);
  int32_t x = 40, prev = 0;
  auto set = [&](int32_t at, int32_t v) {
    sums[static_cast<size_t>(at)] = static_cast<int16_t>(sums[static_cast<size_t>(at)] + v - prev);
    prev = v;
  };
  for (int i = 0; i < 5; ++i, ++x) {
    set(x, 20 * (i + 1));
    expect[static_cast<size_t>(x)] = static_cast<uint8_t>(20 * (i + 1));
  }
  set(x, 128);
  for (int i = 0; i < 300; ++i, ++x) expect[static_cast<size_t>(x)] = 128;
  set(x, 77);
  for (int i = 0; i < 31; ++i, ++x) expect[static_cast<size_t>(x)] = 77;
  set(x, 0);
  std::vector<uint8_t> code(256);
  RowWriter w{code.data(), code.data(), code.data() + code.size()};
  EXPECT_TRUE(CodeRow(w, sums.data(), 0, 1023, 0));
  const std::vector<uint8_t> bytes(code.begin(), code.begin() + static_cast<long>(w.size()));
  // clang-format off
  const std::vector<uint8_t> want = {kTransparentRun, 40, 20, 40, 60, 80, 100, kLongFull, 44, 1, 77,
                                     kRepeatRun + 30, kRowEnd};
  // clang-format on
  EXPECT_EQ(bytes, want);
  std::vector<uint8_t> row(1024, 0);
  EXPECT_EQ(DecodeCoverageRow(code.data(), w.size(), row.data(), 1024), w.size());
  EXPECT_EQ(row, expect);
  // A row that would pass its width is refused.
  EXPECT_EQ(DecodeCoverageRow(code.data(), w.size(), row.data(), 100), 0u);
}

TEST_F(Rasteriser, FixedLimits) {
  // 600 separate triangles are more chains than the store holds.
  std::vector<std::vector<ContourPoint>> many;
  for (int i = 0; i < 600; ++i) {
    const auto x = static_cast<int16_t>(i * 3);
    many.push_back({{x, 0, true}, {x, 10, true}, {static_cast<int16_t>(x + 2), 0, true}});
  }
  GlyphJob job;
  const auto outline = Outline(many);
  job.glyph.outline = outline;
  ASSERT_TRUE(SetUpTransformFor(rs->sine, 40, 100, 0, 0, 1024, job.transform));
  EXPECT_FALSE(PrepareFace(*rs, job));

  // 70 bars side by side whose tops are all reached at once: 64 chains fill
  // the 128 active edges and the other 6 draw nothing.
  std::vector<std::vector<ContourPoint>> bars;
  for (int i = 0; i < 70; ++i) {
    const auto x = static_cast<int16_t>(i * 64);
    bars.push_back(Rect(x, 0, static_cast<int16_t>(x + 32), 1024));
  }
  const auto r = RenderOutline(*rs, Outline(bars), 8, 1).raster;
  const double bar = RenderOutline(*rs, Outline({Rect(0, 0, 32, 1024)}), 8, 1).raster.Ink();
  EXPECT_NEAR(r.Ink(), 64 * bar, 0.5);
  // A malformed stream draws nothing.
  const std::vector<uint8_t> malformed = {OP_PART0, OP_MOVE_ABS, 0xE0};
  job.glyph.outline = malformed;
  EXPECT_FALSE(PrepareFace(*rs, job));
}

class CachedFaces : public ::testing::Test {
 protected:
  test::RenderPool pool{test::ConvertToFace(test::SquareFont())};
};

TEST_F(CachedFaces, DrawnTwiceRasterisedOnce) {
  CharCell cell = test::TestCell('A');
  std::byte* first = FaceImage(*pool.tm, *pool.rs, cell, true);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(cell.cacheKey, 0);
  std::byte* const freeAfter = pool.tm->freePointer;
  EXPECT_EQ(FaceImage(*pool.tm, *pool.rs, cell, true), first);
  EXPECT_EQ(pool.tm->freePointer, freeAfter);  // nothing new was built
  int32_t dy = 0;
  EXPECT_EQ(Advance(*pool.tm, *pool.rs, cell, 0, dy), 50);
  ReleaseCacheKey(*pool.tm, cell.cacheKey);
  std::byte* again = FaceImage(*pool.tm, *pool.rs, cell, true);
  ASSERT_NE(again, nullptr);
  EXPECT_GT(pool.tm->freePointer, freeAfter);  // rasterised again
  EXPECT_EQ(Decode(again).Ink(), Decode(first).Ink());
}

TEST_F(CachedFaces, MeasuresWithoutRendering) {
  CharCell cell = test::TestCell('I');
  int32_t dy = 0;
  EXPECT_EQ(Advance(*pool.tm, *pool.rs, cell, 0, dy), 20);
  EXPECT_EQ(dy, 0);
  cell.width = 200;
  EXPECT_EQ(Advance(*pool.tm, *pool.rs, cell, 0, dy), 40);
  CharCell none = test::TestCell('Z');  // no glyph
  EXPECT_EQ(Advance(*pool.tm, *pool.rs, none, 0, dy), 32);
  EXPECT_EQ(FaceImage(*pool.tm, *pool.rs, none, true), nullptr);
  none.typeface = 3;  // steps down to slot 0
  none.code = 'A';
  EXPECT_NE(FaceImage(*pool.tm, *pool.rs, none, true), nullptr);

  RowExtents row;
  CharCell a = test::TestCell('A');
  CellExtents(*pool.tm, *pool.rs, a, row);
  EXPECT_EQ(row.ascent, 45);
  EXPECT_EQ(row.descent, 5);
  EXPECT_EQ(row.inkAbove, 40);
  EXPECT_EQ(row.inkBelow, 0);
  a.edge1Type = 4;  // an outline of 3 adds 3 above and below
  a.edge1Depth = 3;
  CellExtents(*pool.tm, *pool.rs, a, row);
  EXPECT_EQ(row.inkAbove, 43);
  EXPECT_EQ(row.inkBelow, 3);
}

TEST(CachedFacesMemory, NoRoomDrawsNothingThisTime) {
  const auto face = test::ConvertToFace(test::SquareFont());
  // Room for the face file, one image and not quite the work room of another.
  test::RenderPool pool(face, ((face.size() + 1) & ~size_t{1}) + kFaceRoomNeeded + 200);
  CharCell a = test::TestCell('A');
  ASSERT_NE(FaceImage(*pool.tm, *pool.rs, a, true), nullptr);
  CharCell b = test::TestCell('I');
  EXPECT_EQ(FaceImage(*pool.tm, *pool.rs, b, false), nullptr);  // may not drop: not drawn this time
  EXPECT_NE(CachedBlock(pool.tm->cache, a.cacheKey, 0), nullptr);
}

}  // namespace
}  // namespace quillion
