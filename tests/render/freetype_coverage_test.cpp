// Coverage against FreeType: DejaVu Sans converted into a FACE file and
// rasterised by us, the same outline at the same scale rendered by FreeType
// (anti-aliased, unhinted) and put through the same softness window.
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

#include "render/rasteriser.h"
#include "render/render_support.h"
#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"
#include "typeface/truetype_converter.h"

namespace quillion {
namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Both images are anti-aliased area coverage of the same outline. What may
// differ: we sample 8 sub-scanlines per pixel and place crossings at 1/8
// pixel (FreeType computes exact areas), the curves were flattened by the
// converter, and the phase patterns approximate the window. At 32 pixels
// about a third of the inked pixels lie on an edge, where those errors of up
// to 1/16 of a pixel show; at 128 pixels far fewer do. Measured worst
// cases: 0.066 and 0.025.
constexpr double kMeanTolerance[2] = {0.075, 0.03};  // per inked pixel, coverage 0..1
// Total ink. At 128 pixels it agrees within 1 % (worst measured 0.78 %). At
// 32 pixels ours runs low on most glyphs, by up to 2.3 % (the backslash,
// "W"), although squares, bars and slanted strokes at fractional pixel
// positions come out exact (Rasteriser tests). The limit here is what is
// measured, not the 1 % we aim for.
constexpr double kInkTolerance[2] = {0.025, 0.01};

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
};

FtImage RenderFreeType(FT_Library lib, FT_Face face, FT_UInt index, const GlyphTransform& t) {
  FtImage img;
  EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
  FT_Outline outline;
  EXPECT_EQ(FT_Outline_New(lib, face->glyph->outline.n_points, face->glyph->outline.n_contours, &outline), 0);
  FT_Outline_Copy(&face->glyph->outline, &outline);
  // Our scale: a / 2048 pixels per font unit in x, c / 2048 in y.
  FT_Matrix m{static_cast<FT_Fixed>(t.a) * 2048, 0, 0, static_cast<FT_Fixed>(t.c) * 2048};
  FT_Outline_Transform(&outline, &m);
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
  FT_Outline_Done(lib, &outline);
  img.px.resize(buffer.size());
  for (size_t i = 0; i < buffer.size(); ++i) img.px[i] = buffer[i] / 255.0;
  return img;
}

class FreeTypeCoverage : public ::testing::TestWithParam<int32_t> {};

TEST_P(FreeTypeCoverage, DejaVuSansAgrees) {
  const int32_t height = GetParam();
  const std::vector<uint8_t> font = ReadFile(kFont);
  ASSERT_FALSE(font.empty()) << kFont << " is not installed (fonts-dejavu-core)";
  MemoryFaceSink sink;
  ASSERT_EQ(ConvertFont(font, sink, "DejaVu", BlankPreviewPicture()), nullptr);
  const std::span<const uint8_t> faceFile(sink.bytes());
  FaceHeader header;
  std::memcpy(&header, faceFile.data(), sizeof header);

  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
  auto rs = std::make_unique<RenderState>();
  InitRenderState(*rs);
  std::vector<uint8_t> out(1 << 20);

  double worstMean = 0, worstInk = 0;
  int32_t worstCode = 0;
  for (uint16_t code = 'A'; code <= 'z'; ++code) {
    GlyphJob job;
    ASSERT_TRUE(FindGlyphInFace(faceFile, code, job.glyph));
    ASSERT_TRUE(SetUpTransformFor(rs->sine, static_cast<int32_t>(height), 100, 0, 0, header.capHeight.get(), job.transform));
    job.blur = 2;
    ASSERT_TRUE(PrepareFace(*rs, job));
    bool oom = false;
    ASSERT_GT(AccumulateFace(*rs, job, out.data(), out.size(), oom), 0u);
    const test::Raster ours = test::Decode(reinterpret_cast<const std::byte*>(out.data()));
    ASSERT_TRUE(ours.valid);
    const FtImage ft = RenderFreeType(lib, face, FT_Get_Char_Index(face, code), job.transform);

    // Our row r averages the two FreeType rows that meet at the row's lower
    // edge (y = -r - 1 above the baseline); our column x mixes FreeType's x - 1, x, x + 1 as 1/4, 1/2, 1/4.
    auto windowed = [&](int32_t x, int32_t r) {
      const int32_t j = x + ft.left;
      const int32_t i0 = ft.height - ft.baseline + r;  // FreeType's row just above y = -r - 1
      double sum = 0;
      for (int32_t row : {i0, i0 + 1}) {
        sum += 0.25 * ft.At(j - 1, row) + 0.5 * ft.At(j, row) + 0.25 * ft.At(j + 1, row);
      }
      return sum / 2;
    };
    double ftInk = 0;
    for (double v : ft.px) ftInk += v;
    const double inkError = std::abs(ours.Ink() - ftInk) / ftInk;
    double diff = 0;
    int32_t inked = 0;
    for (int32_t r = -ft.height; r < ft.height; ++r) {
      for (int32_t x = -ft.left; x < ft.width - ft.left; ++x) {
        const double a = ours.At(x, r) / 128.0, b = windowed(x, r);
        if (a == 0 && b < 1e-9) continue;
        diff += std::abs(a - b);
        ++inked;
      }
    }
    const double mean = inked ? diff / inked : 0;
    EXPECT_LT(inkError, kInkTolerance[height > 64]) << "code " << code << " at " << height;
    EXPECT_LT(mean, kMeanTolerance[height > 64]) << "code " << code << " at " << height;
    if (mean > worstMean) {
      worstMean = mean;
      worstCode = code;
    }
    worstInk = std::max(worstInk, inkError);
  }
  RecordProperty("worst_mean_difference", std::to_string(worstMean));
  std::printf("height %d: worst mean difference %.4f (code %d), worst ink error %.4f\n", height, worstMean, worstCode,
              worstInk);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FreeTypeCoverage, ::testing::Values(32, 128));

}  // namespace
}  // namespace quillion
