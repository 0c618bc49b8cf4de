// The preview picture of a converted typeface: the name drawn in the face by
// the rasteriser, one bit per pixel, the same bytes on every run.
#include "render/preview_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "render/render_support.h"
#include "typeface/truetype_converter.h"

namespace quillion {
namespace {

bool Black(const PreviewPicture& p, int32_t x, int32_t y) {
  const uint8_t byte = p.pixels[static_cast<size_t>((15 - y) * 32 + x / 8)];
  return (byte & (0x80 >> (x & 7))) == 0;
}

int32_t BlackCount(const PreviewPicture& p, int32_t x0, int32_t x1) {
  int32_t n = 0;
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = x0; x < x1; ++x) n += Black(p, x, y);
  }
  return n;
}

TEST(PreviewPicture, DrawsTheNameAtItsPlace) {
  const std::vector<uint8_t> face = test::ConvertToFace(test::SquareFont());
  auto rs = std::make_unique<RenderState>();
  InitRenderState(*rs);
  const PreviewPicture p = DrawPreviewPicture(*rs, face, "AI");
  EXPECT_EQ(p.info.width.get(), 256);
  EXPECT_EQ(p.info.height.get(), 16);
  EXPECT_EQ(p.info.bitCount.get(), 1);
  // "A" is an 11-pixel square standing on the baseline (row 13), "I" an
  // 11-pixel bar a quarter as wide after A's advance of 14.
  EXPECT_TRUE(Black(p, 5, 7));
  EXPECT_TRUE(Black(p, 5, 2));
  EXPECT_TRUE(Black(p, 5, 12));
  EXPECT_FALSE(Black(p, 5, 0));
  EXPECT_FALSE(Black(p, 5, 14));
  // Pixels at least half covered print black: the half-covered rows and
  // columns at both ends of the square make it 12 × 12.
  EXPECT_NEAR(BlackCount(p, 0, 13), 144, 6);
  EXPECT_TRUE(Black(p, 15, 7));
  EXPECT_NEAR(BlackCount(p, 13, 30), 42, 10);
  EXPECT_EQ(BlackCount(p, 30, 256), 0);
}

TEST(PreviewPicture, ConvertWritesTheDrawnPictureEveryTime) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const auto dir = std::filesystem::temp_directory_path();
  // Named by the process, so that checkouts tested at the same time keep apart.
  const std::string pid = std::to_string(static_cast<long>(getpid()));
  const auto a = dir / ("quillion-preview-a-" + pid + ".FAC"), b = dir / ("quillion-preview-b-" + pid + ".FAC");
  ASSERT_EQ(Convert(font.c_str(), a.c_str(), "DejaVuSans", StorePreviewPicture), nullptr);
  ASSERT_EQ(Convert(font.c_str(), b.c_str(), "DejaVuSans", StorePreviewPicture), nullptr);
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  const std::vector<uint8_t> fa = read(a), fb = read(b);
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  ASSERT_EQ(fa, fb);
  ASSERT_GT(fa.size(), 1632u);
  PreviewPicture p;
  std::memcpy(&p, fa.data() + 1072, sizeof p);
  // "DejaVu Sans" fills most of the picture's left part.
  EXPECT_GT(BlackCount(p, 0, 100), 150);
  EXPECT_EQ(BlackCount(p, 200, 256), 0);
  // The same picture as drawing the file's own name from the file.
  std::vector<uint8_t> again = fa;
  ASSERT_TRUE(StorePreviewPicture(again));
  EXPECT_EQ(again, fa);
}

}  // namespace
}  // namespace quillion
