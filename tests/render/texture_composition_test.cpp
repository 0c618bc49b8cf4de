// Textured characters through the whole engine: a picture made a texture by
// the hosts' loader fills the glyphs of a row with one continuous texture,
// and a page that uses it carries the picture with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "compose_fixture.h"
#include "host/texture_loading.h"
#include "support/test_host.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

// A committed picture and its pixels as the reference decoder read them
// (straight red, green, blue, alpha, top row first).
struct ReferencePicture {
  std::string file;
  int32_t width, height;
  std::vector<uint8_t> rgba;
};
ReferencePicture Reference(const std::string& name, int32_t width, int32_t height) {
  const std::string base = std::string(QUILLION_TEST_DATA) + "/images/" + name;
  std::ifstream in(base + ".rgba", std::ios::binary);
  ReferencePicture p{base + ".bmp", width, height,
                     std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
  EXPECT_EQ(p.rgba.size(), static_cast<size_t>(width) * height * 4) << name;
  return p;
}
// The display picture's pixel (0xKKRRGGBB) of the picture's texel under (x, y).
uint32_t TexelAt(const ReferencePicture& p, int32_t x, int32_t y) {
  const uint8_t* t = p.rgba.data() + (static_cast<size_t>(y % p.height) * p.width + x % p.width) * 4;
  return 0xFF000000u | uint32_t{t[0]} << 16 | uint32_t{t[1]} << 8 | t[2];
}

class TextureCompositionTest : public testing::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    SetTypefaceDirectory(scratch_.path().string());
  }
  void SetTypefaceDirectory(const std::string& path) {
    auto& text = host_.tables().texts[static_cast<size_t>(ST_FIRST_DIRECTORY)];
    std::snprintf(text.data(), text.size(), "%s", path.c_str());
  }
  static const TypefaceSlot& TextureSlot(int32_t n) {
    return g_engine.typefaceMemory.slots[static_cast<size_t>(kFirstPictureSlot - 1 + n)];
  }
  // The character colours of row 0's first count cells fill with texture n.
  void Texture(int32_t count, int32_t n) {
    for (int32_t col = 0; col < count; ++col) {
      CharCell* cell = AllocatedCell(0, col);
      ASSERT_NE(cell, nullptr);
      cell->characterTop.texture = static_cast<uint8_t>(n);
      cell->characterBottom.texture = static_cast<uint8_t>(n);
    }
    Key(SYS_REDRAW);
    IdleUntilDone();
  }
  // The points that the plain white glyphs cover fully, as (x, y).
  static std::vector<std::pair<int32_t, int32_t>> FullyCovered(const std::vector<uint32_t>& white) {
    std::vector<std::pair<int32_t, int32_t>> points;
    for (size_t i = 0; i < white.size(); ++i) {
      if (white[i] == 0xFFFFFFFFu) points.emplace_back(static_cast<int32_t>(i % 640), static_cast<int32_t>(i / 640));
    }
    return points;
  }

  testing::ScratchDirectory scratch_;
};

TEST_F(TextureCompositionTest, TexturedCharactersShowTheTexturePictureContinuously) {
  const ReferencePicture picture = Reference("bmp_24bit_7x5", 7, 5);
  ASSERT_TRUE(LoadTexturePicture(host_, 1, picture.file));
  EXPECT_TRUE(std::filesystem::exists(scratch_.path() / "bmp_24bit_7x5.TXR"));
  ASSERT_NE(TextureSlot(1).data, nullptr);
  EXPECT_TRUE(host_.errors.empty());

  Type("HH");
  IdleUntilDone();
  const std::vector<uint32_t> white = Picture();
  Texture(2, 1);
  const std::vector<uint32_t> textured = Picture();

  // Inside the glyphs every pixel is its texel, counted from the raster's
  // corner; both characters' strokes are found, and the texel at each is
  // the tiling's, not one restarted at the character.
  const auto points = FullyCovered(white);
  ASSERT_GT(points.size(), 200u);
  const auto [least, most] = std::minmax_element(points.begin(), points.end());
  const int32_t middle = (least->first + most->first) / 2;
  int32_t left = 0, right = 0;
  for (const auto& [x, y] : points) {
    ASSERT_EQ(textured[static_cast<size_t>(y) * 640 + x], TexelAt(picture, x, y)) << x << ", " << y;
    (x < middle ? left : right) += 1;
  }
  EXPECT_GT(left, 100);
  EXPECT_GT(right, 100);
  // Outside the glyphs nothing was drawn.
  for (size_t i = 0; i < white.size(); ++i) {
    if (white[i] == 0) {
      ASSERT_EQ(textured[i], 0u) << i % 640 << ", " << i / 640;
    }
  }
}

TEST_F(TextureCompositionTest, APngBecomesATextureAndAMissingPictureLeavesTheSlot) {
  const std::string png = std::string(QUILLION_TEST_DATA) + "/images/png_grey_11x5.png";
  ASSERT_TRUE(LoadTexturePicture(host_, 2, png));
  const TypefaceSlot& slot = TextureSlot(2);
  ASSERT_NE(slot.data, nullptr);
  EXPECT_EQ(std::string(slot.path), (scratch_.path() / "png_grey_11x5.TXR").string());
  Type("H");
  IdleUntilDone();
  const std::vector<uint32_t> white = Picture();
  Texture(1, 2);
  EXPECT_NE(Picture(), white);

  const std::byte* data = slot.data;
  const std::string path = slot.path;
  EXPECT_FALSE(LoadTexturePicture(host_, 2, (scratch_.path() / "missing.png").string()));
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], "Can not read texture image\n" + (scratch_.path() / "missing.png").string());
  EXPECT_EQ(slot.data, data);
  EXPECT_EQ(std::string(slot.path), path);
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "missing.TXR"));
}

TEST_F(TextureCompositionTest, APageCarriesItsTextureWithIt) {
  const ReferencePicture picture = Reference("bmp_24bit_7x5", 7, 5);
  ASSERT_TRUE(LoadTexturePicture(host_, 3, picture.file));
  Type("Ho");
  IdleUntilDone();
  Texture(2, 3);
  const std::vector<uint32_t> before = Picture();

  std::string page = (scratch_.path() / "TEXTURED.PAG").string();
  ASSERT_EQ(SignedResult(UI_Command(PAGE_SAVE_AS, 1, page.data())), 0);
  // The texture file is gone: the page alone must bring the picture back.
  std::filesystem::rename(scratch_.path() / "bmp_24bit_7x5.TXR", scratch_.path() / "elsewhere");
  ASSERT_EQ(SignedResult(UI_Command(PAGE_OPEN, 0, page.data())), 0);
  IdleUntilDone();
  EXPECT_NE(TextureSlot(3).data, nullptr);
  EXPECT_EQ(Picture(), before) << testing::DiffLines(Picture(), before, 640);
  EXPECT_TRUE(host_.errors.empty());
}

}  // namespace
}  // namespace quillion
