// Coverage against FreeType: DejaVu Sans converted into a FACE file and
// rasterised by us, and the same glyphs rendered by FreeType (anti-aliased,
// unhinted) and put through the same softness window.
//
// Our transform places every point on the 1/8-pixel grid, rounding down (an
// arithmetic shift). That moves each edge by up to 1/8 pixel before any
// scan conversion, and at 32 pixels a glyph of few points (the backslash,
// "W") loses up to 2 % of its ink to it: the outline's tops lie at fractions
// of a unit and drop, while its baseline lies on the grid and stays. So
// FreeType is given both outlines: the polygon our transform produced, to
// measure the scan conversion and the softness window like with like, and
// the font's own outline at the same scale, to check that the transform
// moves the ink by no more than that grid allows.
//
// Our images place the pen half a pixel into the first column (the images'
// origin lies at the middle of a pixel) and blur 2 averages two pixel rows
// centred on a row boundary and spreads each span edge as 1/4, 1/2, 1/4 over
// three pixels. FreeType's image is shifted by the same half pixel and given
// that window, so that both images describe the same thing.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "render/rasteriser.h"
#include "render/render_support.h"
#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"
#include "typeface/truetype_converter.h"

namespace quillion {
namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Against FreeType's rendering of the same polygon, what still differs: we
// sample 8 sub-scanlines per pixel and place crossings at 1/8 pixel
// (FreeType computes exact areas), each pixel's coverage is truncated to
// 1/128, and the phase patterns approximate the window. Those errors reach
// 1/16 of a pixel at an edge; at 32 pixels about a third of the inked pixels
// lie on one, at 128 pixels far fewer. Measured worst cases: 0.060 ("l")
// and 0.018 (the backslash) per inked pixel (coverage 0..1), and total ink
// within 0.60 % and 0.28 %. FreeType's image moved a quarter pixel sideways
// fails the limits below on a third of the glyphs at 32 pixels and on most
// at 128 (worst 0.094 and 0.037), so they do tell shapes and positions apart.
constexpr double kMeanTolerance[2] = {0.065, 0.022};
constexpr double kInkTolerance = 0.01;
// Against FreeType's rendering of the font's own outline at 128 pixels, one
// pixel differs by the errors above and by the grid moving its edge by up to
// 1/8 pixel: measured worst 0.25 over DejaVu Sans "A".."z" and 0.28 over
// FreeSerif's "O", "a" and the glyphs tested below. A contour started at its
// off-curve first point instead cuts a corner up to 149 font units deep into
// FreeSerif's "0" (1.0 there, 0.87 in "°", 0.73 in "&").
constexpr double kOutlinePixelTolerance = 0.30;

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FtImage {
  int32_t width = 0, height = 0, left = 0, baseline = 0;  // pen at column left, baseline at y = baseline
  std::vector<double> px;
  double At(int32_t j, int32_t i) const {
    if (j < 0 || j >= width || i < 0 || i >= height) return 0;
    return px[static_cast<size_t>(i * width + j)];
  }
  double Ink() const {
    double sum = 0;
    for (double v : px) sum += v;
    return sum;
  }
};

// Renders an outline in pen-relative 26.6 pixels, the pen half a pixel into
// column 8 as in our images.
FtImage RenderOutline(FT_Library lib, FT_Outline& outline) {
  FtImage img;
  img.left = 8;
  img.baseline = 48;
  FT_Outline_Translate(&outline, img.left * 64 + 32, img.baseline * 64);
  img.width = 200;
  img.height = 220;
  std::vector<unsigned char> buffer(static_cast<size_t>(img.width * img.height));
  FT_Bitmap bitmap{};
  bitmap.rows = static_cast<unsigned>(img.height);
  bitmap.width = static_cast<unsigned>(img.width);
  bitmap.pitch = img.width;
  bitmap.buffer = buffer.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  EXPECT_EQ(FT_Outline_Get_Bitmap(lib, &outline, &bitmap), 0);
  img.px.resize(buffer.size());
  for (size_t i = 0; i < buffer.size(); ++i) img.px[i] = buffer[i] / 255.0;
  return img;
}

// The font's own outline at our scale: a / 2048 pixels per font unit in x,
// c / 2048 in y.
FtImage RenderFontOutline(FT_Library lib, FT_Face face, FT_UInt index, const GlyphTransform& t) {
  EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
  FT_Outline outline;
  EXPECT_EQ(FT_Outline_New(lib, face->glyph->outline.n_points, face->glyph->outline.n_contours, &outline), 0);
  FT_Outline_Copy(&face->glyph->outline, &outline);
  FT_Matrix m{static_cast<FT_Fixed>(t.a) * 2048, 0, 0, static_cast<FT_Fixed>(t.c) * 2048};
  FT_Outline_Transform(&outline, &m);
  FtImage img = RenderOutline(lib, outline);
  FT_Outline_Done(lib, &outline);
  return img;
}

// The polygon our transform produced (the point list of the chains, in
// 1/8-pixel units with the image offsets), moved back to the pen.
struct Polygon {
  std::vector<FT_Vector> points;
  std::vector<short> ends;
  double perimeter = 0;  // in pixels
};

Polygon OurPolygon(const RenderState& rs, const GlyphTransform& t) {
  Polygon p;
  for (int32_t i = 1; i < rs.pointCount;) {
    if (rs.points[static_cast<size_t>(i)] == -1) {
      const short last = static_cast<short>(p.points.size() - 1);
      if (!p.points.empty() && (p.ends.empty() || p.ends.back() != last)) p.ends.push_back(last);
      ++i;
      continue;
    }
    const FT_Pos x = (rs.points[static_cast<size_t>(i) + 1] - t.offsetX) * 8;
    const FT_Pos y = (rs.points[static_cast<size_t>(i)] - t.offsetY) * 8;
    const size_t first = p.ends.empty() ? 0 : static_cast<size_t>(p.ends.back() + 1);
    if (p.points.size() > first) {
      const FT_Vector& q = p.points.back();
      p.perimeter += std::hypot(static_cast<double>(x - q.x), static_cast<double>(y - q.y)) / 64;
    }
    p.points.push_back(FT_Vector{x, y});
    i += 2;
  }
  return p;
}

FtImage RenderPolygon(FT_Library lib, Polygon& p) {
  std::vector<char> tags(p.points.size(), FT_CURVE_TAG_ON);
  FT_Outline outline{};
  outline.n_points = static_cast<short>(p.points.size());
  outline.n_contours = static_cast<short>(p.ends.size());
  outline.points = p.points.data();
  outline.tags = tags.data();
  outline.contours = p.ends.data();
  FtImage img = RenderOutline(lib, outline);
  // RenderOutline moved the points; put them back for the caller.
  FT_Outline_Translate(&outline, -(img.left * 64 + 32), -img.baseline * 64);
  return img;
}

struct Rendered {
  std::vector<uint8_t> block = std::vector<uint8_t>(1 << 20);
  test::Raster raster;
};

bool Rasterise(RenderState& rs, GlyphJob& job, Rendered& r) {
  if (!PrepareFace(rs, job)) return false;
  bool oom = false;
  if (AccumulateFace(rs, job, r.block.data(), r.block.size(), oom) == 0 || oom) return false;
  r.raster = test::Decode(reinterpret_cast<const std::byte*>(r.block.data()));
  return r.raster.valid;
}

// A bar 93 units high whose top lies on the cap height of a 1493-unit face,
// at 32 pixels: c = 43, so its bottom (y 1400) lands at 235.16 units and its
// top at 250.77; the transform puts them at 235 and 250. The bar keeps 15 of
// its 15.61 units of height, the whole difference from FreeType's rendering
// of the exact outline, and matches FreeType's rendering of the polygon the
// transform produced.
TEST(FreeTypeGrid, BarTopDropsToTheGridAndNothingElseDiffers) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  auto rs = std::make_unique<RenderState>();
  InitRenderState(*rs);
  const std::vector<uint8_t> outline = test::Outline({test::Rect(0, 1400, 1000, 1493)});
  GlyphJob job;
  job.glyph.outline = outline;
  job.glyph.advance = 1100;
  job.glyph.yMax = 1493;
  job.glyph.yMin = 1400;
  job.blur = 2;
  ASSERT_TRUE(SetUpTransformFor(rs->sine, 32, 100, 0, 0, 1493, job.transform));
  ASSERT_EQ(job.transform.a, 43);
  ASSERT_EQ(job.transform.c, 43);
  Rendered ours;
  ASSERT_TRUE(Rasterise(*rs, job, ours));

  Polygon polygon = OurPolygon(*rs, job.transform);
  ASSERT_EQ(polygon.ends.size(), 1u);
  const FtImage same = RenderPolygon(lib, polygon);
  // 1000 units at 43/256 is 167.97 units wide, 167 on the grid.
  const double gridArea = 15.0 * 167.0 / 64.0;
  const double exactArea = (1493 - 1400) * 43.0 / 2048.0 * 1000 * 43.0 / 2048.0;
  EXPECT_NEAR(ours.raster.Ink(), gridArea, 0.02);
  // FreeType's byte levels read a partly covered pixel as n / 255 of 256
  // steps, up to 0.4 % high.
  EXPECT_NEAR(same.Ink(), gridArea, gridArea * 0.004);

  FT_Outline exact;
  ASSERT_EQ(FT_Outline_New(lib, 4, 1, &exact), 0);
  const FT_Vector corners[4] = {{0, 1400}, {0, 1493}, {1000, 1493}, {1000, 1400}};
  for (int32_t i = 0; i < 4; ++i) {
    exact.points[i] = FT_Vector{corners[i].x * 43 * 64 / 2048, corners[i].y * 43 * 64 / 2048};
    exact.tags[i] = FT_CURVE_TAG_ON;
  }
  exact.contours[0] = 3;
  const FtImage font = RenderOutline(lib, exact);
  FT_Outline_Done(lib, &exact);
  EXPECT_NEAR(font.Ink(), exactArea, exactArea * 0.004);
  EXPECT_LT(ours.raster.Ink() / font.Ink(), 0.96) << "the bar loses 4 % of its height to the grid";
  FT_Done_FreeType(lib);
}

// Our row r averages the two FreeType rows that meet at the row's lower edge
// (y = -r - 1 above the baseline); our column x mixes FreeType's x - 1, x,
// x + 1 as 1/4, 1/2, 1/4. The difference over the pixels inked in either.
struct Difference {
  double mean = 0;
  double worst = 0;  // in any one pixel
};
Difference Compare(const test::Raster& ours, const FtImage& ft) {
  auto windowed = [&](int32_t x, int32_t r) {
    const int32_t j = x + ft.left;
    const int32_t i0 = ft.height - ft.baseline + r;  // FreeType's row just above y = -r - 1
    double sum = 0;
    for (int32_t row : {i0, i0 + 1}) {
      sum += 0.25 * ft.At(j - 1, row) + 0.5 * ft.At(j, row) + 0.25 * ft.At(j + 1, row);
    }
    return sum / 2;
  };
  double diff = 0, worst = 0;
  int32_t inked = 0;
  for (int32_t r = -ft.height; r < ft.height; ++r) {
    for (int32_t x = -ft.left; x < ft.width - ft.left; ++x) {
      const double a = ours.At(x, r) / 128.0, b = windowed(x, r);
      if (a == 0 && b < 1e-9) continue;
      diff += std::abs(a - b);
      worst = std::max(worst, std::abs(a - b));
      ++inked;
    }
  }
  return {inked ? diff / inked : 0, worst};
}

// A TrueType font converted by us and opened by FreeType.
struct BothFaces {
  std::vector<uint8_t> font;
  std::vector<uint8_t> faceFile;
  int16_t capHeight = 0;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::unique_ptr<RenderState> rs = std::make_unique<RenderState>();

  // Fails the test when the font is not installed.
  void Open(const char* path, const char* package) {
    font = ReadFile(path);
    ASSERT_FALSE(font.empty()) << path << " is not installed (" << package << ")";
    MemoryFaceSink sink;
    ASSERT_EQ(ConvertFont(font, sink, "Reference", BlankPreviewPicture()), nullptr);
    faceFile = sink.bytes();
    FaceHeader header;
    std::memcpy(&header, faceFile.data(), sizeof header);
    capHeight = header.capHeight.get();
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
    InitRenderState(*rs);
  }
  ~BothFaces() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

// One glyph at one height, rasterised by us and by FreeType.
struct GlyphComparison {
  double mean = 0;       // against FreeType's rendering of the polygon we drew
  double exactMean = 0;  // against its rendering of the font's own outline
  double exactWorst = 0;
  double inkError = 0;   // our ink against FreeType's of the same polygon, relative
  double shift = 0;      // the ink the grid moved: the polygon's against the outline's
  double perimeter = 0;  // of our polygon, in pixels
  double exactInk = 0;
};

void CompareGlyph(BothFaces& both, uint16_t code, int32_t height, GlyphComparison& out) {
  GlyphJob job;
  ASSERT_TRUE(FindGlyphInFace(both.faceFile, code, job.glyph)) << "code " << code;
  ASSERT_TRUE(SetUpTransformFor(both.rs->sine, height, 100, 0, 0, both.capHeight, job.transform));
  job.blur = 2;
  Rendered rendered;
  ASSERT_TRUE(Rasterise(*both.rs, job, rendered)) << "code " << code;
  const test::Raster& ours = rendered.raster;
  Polygon polygon = OurPolygon(*both.rs, job.transform);
  const FtImage ft = RenderPolygon(both.lib, polygon);
  const FtImage exact = RenderFontOutline(both.lib, both.face, FT_Get_Char_Index(both.face, code), job.transform);
  out.mean = Compare(ours, ft).mean;
  const Difference fromOutline = Compare(ours, exact);
  out.exactMean = fromOutline.mean;
  out.exactWorst = fromOutline.worst;
  out.inkError = std::abs(ours.Ink() - ft.Ink()) / ft.Ink();
  out.shift = std::abs(ft.Ink() - exact.Ink());
  out.perimeter = polygon.perimeter;
  out.exactInk = exact.Ink();
}

class FreeTypeCoverage : public ::testing::TestWithParam<int32_t> {};

TEST_P(FreeTypeCoverage, DejaVuSansAgrees) {
  const int32_t height = GetParam();
  BothFaces both;
  ASSERT_NO_FATAL_FAILURE(both.Open(kFont, "fonts-dejavu-core"));

  double worstMean = 0, worstInk = 0, worstShift = 0;
  int32_t worstCode = 0;
  for (uint16_t code = 'A'; code <= 'z'; ++code) {
    GlyphComparison c;
    ASSERT_NO_FATAL_FAILURE(CompareGlyph(both, code, height, c));
    EXPECT_LT(c.inkError, kInkTolerance) << "code " << code << " at " << height;
    EXPECT_LT(c.mean, kMeanTolerance[height > 64]) << "code " << code << " at " << height;
    // Every point drops by less than a unit in x and in y, so no edge moves
    // further than the diagonal of a unit: the ink changes by at most the
    // perimeter times that. The converter's flattening lies well inside it.
    EXPECT_LT(c.shift, c.perimeter * std::sqrt(2.0) / 8) << "code " << code << " at " << height;
    if (c.mean > worstMean) {
      worstMean = c.mean;
      worstCode = code;
    }
    worstInk = std::max(worstInk, c.inkError);
    worstShift = std::max(worstShift, c.shift / c.exactInk);
  }
  RecordProperty("worst_mean_difference", std::to_string(worstMean));
  std::printf(
      "height %d: worst mean difference %.4f (code %d), worst ink error %.4f, worst ink moved by the grid %.4f\n",
      height, worstMean, worstCode, worstInk, worstShift);
}

// FreeSerif's "0", "&", "!", "§" and "°" each hold a contour whose first and
// last points lie off the curve: it starts midway between them. Against FreeType's rendering of the
// font's own outline at 128 pixels, no pixel differs by more than
// kOutlinePixelTolerance.
TEST(FreeTypeOutline, FreeSerifContoursThatStartOffTheCurve) {
  BothFaces both;
  ASSERT_NO_FATAL_FAILURE(both.Open("/usr/share/fonts/truetype/freefont/FreeSerif.ttf", "fonts-freefont-ttf"));
  for (const uint16_t code : {uint16_t{'0'}, uint16_t{'&'}, uint16_t{'!'}, uint16_t{0xA7}, uint16_t{0xB0}}) {
    GlyphComparison c;
    ASSERT_NO_FATAL_FAILURE(CompareGlyph(both, code, 128, c));
    EXPECT_LT(c.exactWorst, kOutlinePixelTolerance) << "code " << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FreeTypeCoverage, ::testing::Values(32, 128));

}  // namespace
}  // namespace quillion
