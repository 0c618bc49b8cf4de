// A preset's sample picture, drawn by the page's renderer: the character
// centred in the picture, in 24- or 32-bit rows stored bottom row first,
// with the frame buffer left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "compose/compose_state.h"
#include "engine/engine.h"
#include "page/glyph_fixture.h"

namespace quillion {
namespace {

struct Picture {
  int32_t width, height, bits;
  std::vector<uint8_t> bytes;
  int32_t RowBytes() const { return (width * bits / 8 + 1) & ~1; }
  Picture(int32_t w, int32_t h, int32_t b) : width(w), height(h), bits(b) {
    bytes.assign(16 + static_cast<size_t>(RowBytes() * h), 0xAB);
    const int32_t head[3] = {16, w, h};
    const uint16_t planes[2] = {1, static_cast<uint16_t>(b)};
    std::memcpy(bytes.data(), head, sizeof head);
    std::memcpy(bytes.data() + 12, planes, sizeof planes);
  }
  // Pixel (x, y) with y from the top.
  const uint8_t* At(int32_t x, int32_t y) const {
    return &bytes[16 + static_cast<size_t>((height - 1 - y) * RowBytes() + x * bits / 8)];
  }
  bool Inked(int32_t x, int32_t y) const { return (At(x, y)[0] | At(x, y)[1] | At(x, y)[2]) != 0; }
};

class StyleSampleTest : public testing::GlyphPageTest {
 protected:
  CharCell& Preset(int32_t slot) {
    CharCell& p = g_engine.attributes.presets[static_cast<size_t>(slot)];
    p.typeface = 1;
    p.height = 30;
    return p;
  }
};

TEST_F(StyleSampleTest, TheCharacterIsCentredInThePicture) {
  Preset(5);
  const auto map = g_engine.compose.frame.map;
  Picture picture(48, 64, 32);
  ASSERT_EQ(Cmd(STYLE_DRAW_SAMPLE, 5, picture.bytes.data()), 1);
  int32_t left = 48, right = -1, top = 64, bottom = -1;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 48; ++x)
      if (picture.Inked(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left) << "nothing drawn";
  // An 'A' of 30 pixels with its outline: about 30 wide and 34 high.
  EXPECT_GT(right - left, 20);
  EXPECT_GT(bottom - top, 24);
  EXPECT_NEAR(left + right, 47, 4) << "centred across";
  // Centred down by the cell's whole reach; the 'A' has no descender, so
  // its ink sits a little above the middle.
  EXPECT_NEAR(top + bottom, 63, 12) << "centred down";
  EXPECT_EQ(g_engine.attributes.presets[5].cacheKey, 0);
  EXPECT_EQ(g_engine.compose.frame.map, map) << "the scratch scanlines are given back";
}

TEST_F(StyleSampleTest, TwentyFourBitRowsHoldTheSamePixels) {
  Preset(9).edge1Type = 0;
  Picture wide(37, 40, 32), narrow(37, 40, 24);
  ASSERT_EQ(Cmd(STYLE_DRAW_SAMPLE, 9, wide.bytes.data()), 1);
  ASSERT_EQ(Cmd(STYLE_DRAW_SAMPLE, 9, narrow.bytes.data()), 1);
  int32_t inked = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 37; ++x) {
      ASSERT_EQ(std::memcmp(wide.At(x, y), narrow.At(x, y), 3), 0) << x << "," << y;
      inked += wide.Inked(x, y);
    }
  EXPECT_GT(inked, 100);
  // The row padding stays cleared: 37 x 3 bytes are padded to 112.
  for (int32_t r = 0; r < 40; ++r) EXPECT_EQ(narrow.bytes[16 + static_cast<size_t>(r * 112 + 111)], 0);
}

// The sample shows every layer the page would draw: a blue shadow of the
// face moved right and down, a green second edge, under the face; and the
// picture is tall enough for the shadow.
TEST_F(StyleSampleTest, TheSampleDrawsTheShadowsAndTheSecondEdge) {
  CharCell& p = Preset(7);
  p.characterTop = p.characterBottom = ColourRecord{255, 255, 255, 255, 255, 0};
  p.edge1Type = 0;
  p.edge2Type = 4;
  p.edge2Depth = 2;
  p.edge2Blur = 2;
  p.edge2Top = p.edge2Bottom = ColourRecord{0, 255, 0, 255, 255, 0};
  p.shadow2Shape = 1;
  p.shadow2X = 8;
  p.shadow2Y = 8;
  p.shadow2Top = p.shadow2Bottom = ColourRecord{0, 0, 255, 255, 255, 0};
  Picture picture(64, 80, 32);
  ASSERT_EQ(Cmd(STYLE_DRAW_SAMPLE, 7, picture.bytes.data()), 1);
  int32_t blue = 0, green = 0, white = 0, lowestBlue = -1, lowestWhite = -1;
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const uint8_t* px = picture.At(x, y);  // blue, green, red
      if (px[0] == 255 && px[1] == 0 && px[2] == 0) ++blue, lowestBlue = y;
      if (px[0] == 0 && px[1] == 255 && px[2] == 0) ++green;
      if (px[0] == 255 && px[1] == 255 && px[2] == 255) ++white, lowestWhite = y;
    }
  EXPECT_GT(white, 50);
  EXPECT_GT(green, 30);
  EXPECT_GT(blue, 30);
  EXPECT_GT(lowestBlue, lowestWhite + 5) << "the shadow lies below the face";
  EXPECT_LT(lowestBlue, 79) << "and within the picture";
}

}  // namespace
}  // namespace quillion
