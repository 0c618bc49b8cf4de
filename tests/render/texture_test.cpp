// Textured colours in DrawBlock: texels tiled from the raster's top-left
// corner, drawn as plain colours of their own would be; a texture slot
// without a usable picture draws the plain colour; a slot's new content is
// decoded again.
#include "render/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "frame_fixture.h"
#include "render/draw_block.h"
#include "render/picture_block.h"
#include "render/row_code.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

using testing::Block;
using testing::Colour;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, key
using Rgba = std::array<uint8_t, 4>;   // red, green, blue, alpha (premultiplied)

constexpr int32_t kWidth = 5;  // neither size divides the other or 1024
constexpr int32_t kHeight = 3;
constexpr Pixel kBackground = {40, 80, 120, 200};

// Every texel differs from its neighbours, so a wrong column or row shows.
Rgba Pattern(int32_t x, int32_t y) {
  return {static_cast<uint8_t>(10 + 45 * x), static_cast<uint8_t>(20 + 70 * y),
          static_cast<uint8_t>(200 - 9 * x - 30 * y), 255};
}
Rgba Other(int32_t x, int32_t y) {
  const Rgba p = Pattern(x, y);
  return {p[2], p[0], p[1], 255};
}

// A PictureBlock of a width x height picture, made by the block builder.
std::vector<uint8_t> PictureBlockOf(int32_t width, int32_t height, const std::function<Rgba(int32_t, int32_t)>& pixel) {
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const Rgba p = pixel(x, y);
      uint8_t* out = bgra.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;  // bottom-up
      out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = p[3];
    }
  }
  std::vector<uint8_t> block(PictureBlockBound(width, height));
  block.resize(WritePictureBlock(DecodedPicture{width, height, bgra.data(), ptrdiff_t{width} * 4}, block));
  EXPECT_FALSE(block.empty());
  return block;
}

ColourRecord Textured(int32_t n, uint8_t opacity = 255, uint8_t key = 255) {
  ColourRecord c = Colour(255, 0, 0, opacity, key);
  c.texture = static_cast<uint8_t>(n);
  return c;
}
// What a plain colour of the texel's colour writes: colour premultiplied.
ColourRecord PlainOf(const Rgba& texel, uint8_t opacity = 255, uint8_t key = 255) {
  return Colour(texel[0], texel[1], texel[2], opacity, key);
}

// Four rows of the same code, each coverage pixel given by itself.
std::vector<std::byte> Rows(int32_t rows, std::initializer_list<int> row) {
  std::vector<int> code;
  for (int32_t r = 0; r < rows; ++r) {
    code.insert(code.end(), row.begin(), row.end());
    code.push_back(kRowEnd);
  }
  code.push_back(kBlockEnd);
  std::vector<std::byte> block(sizeof(RenderedBlockHead) + code.size() + (code.size() & 1));
  for (size_t i = 0; i < code.size(); ++i) block[sizeof(RenderedBlockHead) + i] = static_cast<std::byte>(code[i]);
  reinterpret_cast<RenderedBlockHead*>(block.data())->lengthWords.set(static_cast<int32_t>(block.size() / 2));
  return block;
}

class TextureTest : public testing::FrameTest {
 protected:
  TextureTest() : pool_(1 << 20) { InitTypefaceMemory(tm_, pool_.data(), static_cast<uint32_t>(pool_.size())); }

  // Puts the bytes into texture n's slot at the free pointer, as a load does.
  void Load(int32_t n, const std::vector<uint8_t>& bytes) {
    const int32_t slot = kFirstPictureSlot - 1 + n;
    std::memcpy(tm_.freePointer, bytes.data(), bytes.size());
    TypefaceSlot& s = tm_.slots[static_cast<size_t>(slot)];
    s.data = tm_.freePointer;
    s.size = static_cast<int32_t>(bytes.size() / 2);
    StampSlot(tm_, slot);
    ASSERT_TRUE(TakeFreeBytes(tm_, bytes.size()));
  }
  void LoadPattern(int32_t n) { Load(n, PictureBlockOf(kWidth, kHeight, Pattern)); }

  int32_t Draw(const std::vector<std::byte>& block, int32_t line, int32_t x, ColourRecord top, ColourRecord bottom,
               int32_t rows = 0) {
    return DrawBlock(fb, block.data(), line, x, top, bottom, 0, rows, TextureSource{&cache_, &tm_});
  }
  void Clear(int32_t first, int32_t last) {
    for (int32_t y = first; y <= last; ++y) Fill(y, kBackground);
  }
  std::vector<Pixel> Line(int32_t y, int32_t from, int32_t to) {
    std::vector<Pixel> pixels;
    for (int32_t x = from; x < to; ++x) pixels.push_back(At(x, y));
    return pixels;
  }

  std::vector<std::byte> pool_;
  TypefaceMemory tm_;
  TextureCache cache_;
};

Pixel Opaque(const Rgba& t) { return {t[2], t[1], t[0], 255}; }

TEST_F(TextureTest, FullCoverageShowsTheTexelsTiledFromTheRastersCorner) {
  LoadPattern(1);
  MapLines(0, 9);
  Clear(0, 9);
  // Two neighbouring characters: single coverage pixels, then runs.
  Draw(Rows(4, {128, 128, 128, 128, 128, 128, 128}), 2, 3, Textured(1), Textured(1));
  Draw(Rows(4, {kFullRun | 9, kTransparentRun | 1, kFullRun, 6}), 2, 10, Textured(1), Textured(1));
  for (int32_t y = 2; y < 6; ++y) {
    for (int32_t x = 3; x < 19; ++x) {
      EXPECT_EQ(At(x, y), Opaque(Pattern(x % kWidth, y % kHeight))) << x << ", " << y;
    }
    EXPECT_EQ(At(19, y), kBackground);  // the transparent pixel
    for (int32_t x = 20; x < 26; ++x) EXPECT_EQ(At(x, y), Opaque(Pattern(x % kWidth, y % kHeight))) << x << ", " << y;
    EXPECT_EQ(At(2, y), kBackground);
    EXPECT_EQ(At(26, y), kBackground);
  }
  EXPECT_EQ(At(5, 1), kBackground);
  EXPECT_EQ(At(5, 6), kBackground);
}

struct Strength {
  int coverage;
  uint8_t opacity;
  uint8_t key;
};

TEST_F(TextureTest, OpacityAndKeyActOnEachTexelAsOnAPlainColour) {
  LoadPattern(1);
  MapLines(0, 0);
  const Strength cases[] = {
      {128, 255, 255}, {128, 128, 255}, {128, 255, 0}, {128, 128, 0}, {64, 255, 100}, {64, 128, 200}, {100, 0, 255},
  };
  for (const Strength& c : cases) {
    // The plain colour of each texel, one pixel at a time, is the reference.
    Clear(0, 0);
    for (int32_t x = 0; x < 12; ++x) {
      const ColourRecord plain = PlainOf(Pattern(x % kWidth, 0), c.opacity, c.key);
      Draw(Block({c.coverage, kRowEnd, kBlockEnd}), 0, x, plain, plain);
    }
    const std::vector<Pixel> expected = Line(0, 0, 12);
    Clear(0, 0);
    const ColourRecord textured = Textured(1, c.opacity, c.key);
    Draw(Rows(1, {c.coverage, kRepeatRun | 11}), 0, 0, textured, textured);
    EXPECT_EQ(Line(0, 0, 12), expected) << "coverage " << c.coverage << " opacity " << int(c.opacity) << " key "
                                        << int(c.key);
  }
}

TEST_F(TextureTest, ATexelsAlphaScalesTheCoverage) {
  // Straight (255, 128, 0) under alpha 128, stored premultiplied.
  Load(1, PictureBlockOf(1, 1, [](int32_t, int32_t) { return Rgba{128, 64, 0, 128}; }));
  MapLines(0, 0);
  Clear(0, 0);
  Draw(Block({128, kRowEnd, kBlockEnd}), 0, 4, Textured(1), Textured(1));
  const Pixel textured = At(4, 0);
  Clear(0, 0);
  // Full coverage times 128 / 255 is coverage 64 of the straight colour.
  Draw(Block({64, kRowEnd, kBlockEnd}), 0, 4, Colour(255, 128, 0), Colour(255, 128, 0));
  EXPECT_EQ(textured, At(4, 0));
  EXPECT_NE(textured, kBackground);
}

TEST_F(TextureTest, ATexturedRecordAloneFillsTheImage) {
  LoadPattern(2);
  MapLines(0, 5);
  for (const bool bottomTextured : {true, false}) {
    Clear(0, 5);
    const ColourRecord plain = Colour(0, 0, 255);
    Draw(Rows(6, {kFullRun | 8}), 0, 0, bottomTextured ? plain : Textured(2), bottomTextured ? Textured(2) : plain, 6);
    for (int32_t y = 0; y < 6; ++y) {
      for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(At(x, y), Opaque(Pattern(x % kWidth, y % kHeight))) << x << ", " << y;
    }
  }
}

TEST_F(TextureTest, BetweenTwoTexturesTheTopOneFillsAndKeyAndOpacityRun) {
  LoadPattern(1);
  Load(2, PictureBlockOf(kWidth, kHeight, Other));
  MapLines(0, 4);
  Clear(0, 4);
  Draw(Rows(5, {kFullRun | 5}), 0, 0, Textured(1), Textured(2, 255, 0), 4);
  for (int32_t x = 0; x < 5; ++x) {
    EXPECT_EQ(At(x, 0), Opaque(Pattern(x, 0)));
    EXPECT_EQ(At(x, 4), (Pixel{0, 0, 0, 0}));  // key 0 at the bottom: black, keyed out
    // Half way down, the texel under key 127 (the gradient's key x opacity).
    const Rgba t = Pattern(x, 2);
    EXPECT_EQ(At(x, 2), (Pixel{static_cast<uint8_t>(t[2] * 127 / 255), static_cast<uint8_t>(t[1] * 127 / 255),
                               static_cast<uint8_t>(t[0] * 127 / 255), 127}));
  }
}

// Slot contents that are no texture: the colour is drawn as plain.
TEST_F(TextureTest, ASlotWithoutAUsableTextureDrawsThePlainColour) {
  std::vector<uint8_t> good = PictureBlockOf(kWidth, kHeight, Pattern);
  std::vector<uint8_t> liar = good;  // claims two bytes more than it holds
  reinterpret_cast<PictureBlockHead*>(liar.data())->lengthWords.set(static_cast<int32_t>(liar.size() / 2 + 1));
  // Its last row cut off, the length field telling the truth about what is left.
  constexpr size_t kRowBytes = 3 * kWidth + 4;  // count, pixels and the row's end
  std::vector<uint8_t> truncated(good.begin(), good.begin() + sizeof(PictureBlockHead) + 2 * kRowBytes);
  truncated.push_back(kBlockEnd);
  truncated.push_back(kBlockEnd);
  reinterpret_cast<PictureBlockHead*>(truncated.data())->lengthWords.set(static_cast<int32_t>(truncated.size() / 2));
  // A row narrower than the picture.
  std::vector<uint8_t> narrow = good;
  const size_t firstCount = sizeof(PictureBlockHead) + 1;
  narrow[firstCount] = kWidth - 1;
  narrow[firstCount + 3 * (kWidth - 1) + 2] = kRowEnd;
  const std::vector<uint8_t> hostile[] = {{}, std::vector<uint8_t>(80, 0), liar, truncated, narrow};

  MapLines(0, 0);
  const ColourRecord plain = Colour(90, 60, 30, 255, 100);
  Clear(0, 0);
  Draw(Rows(1, {kFullRun | 6, 64}), 0, 0, plain, plain);
  const std::vector<Pixel> expected = Line(0, 0, 8);
  ColourRecord named = plain;
  named.texture = 1;
  for (size_t i = 0; i < std::size(hostile); ++i) {
    InitTypefaceMemory(tm_, pool_.data(), static_cast<uint32_t>(pool_.size()));
    // Each block stands alone at the end of its bytes, so that a read past
    // it is caught.
    std::vector<uint8_t> exact(hostile[i]);
    TypefaceSlot& s = tm_.slots[static_cast<size_t>(kFirstPictureSlot)];
    s.data = exact.empty() ? nullptr : reinterpret_cast<std::byte*>(exact.data());
    s.size = static_cast<int32_t>(exact.size() / 2);
    StampSlot(tm_, kFirstPictureSlot);
    Clear(0, 0);
    Draw(Rows(1, {kFullRun | 6, 64}), 0, 0, named, named);
    EXPECT_EQ(Line(0, 0, 8), expected) << "slot content " << i;
  }
}

TEST_F(TextureTest, ASlotsNewContentIsDecodedAgain) {
  LoadPattern(1);
  MapLines(0, 0);
  Clear(0, 0);
  Draw(Rows(1, {kFullRun | 5}), 0, 0, Textured(1), Textured(1));
  EXPECT_EQ(At(1, 0), Opaque(Pattern(1, 0)));
  // Another picture of the same size in the same place, as a reload that
  // follows a removal leaves it.
  const std::vector<uint8_t> other = PictureBlockOf(kWidth, kHeight, Other);
  TypefaceSlot& s = tm_.slots[static_cast<size_t>(kFirstPictureSlot)];
  ASSERT_EQ(static_cast<size_t>(s.size) * 2, other.size());
  std::memcpy(s.data, other.data(), other.size());
  StampSlot(tm_, kFirstPictureSlot);
  Draw(Rows(1, {kFullRun | 5}), 0, 0, Textured(1), Textured(1));
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(At(x, 0), Opaque(Other(x, 0))) << x;
  // Moved by compaction: the same picture, from its new place.
  std::byte* moved = s.data + 2 * s.size;
  std::memmove(moved, s.data, other.size());
  std::memset(s.data, 0, other.size());
  s.data = moved;
  Clear(0, 0);
  Draw(Rows(1, {kFullRun | 5}), 0, 0, Textured(1), Textured(1));
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(At(x, 0), Opaque(Other(x, 0))) << x;
}

TEST_F(TextureTest, DecodingKeepsToTheFramesReach) {
  TextureGrid grid;
  const std::vector<uint8_t> wide = PictureBlockOf(1030, 2, [](int32_t x, int32_t y) { return Pattern(x % 7, y); });
  ASSERT_TRUE(DecodeTexture(wide, grid));
  EXPECT_EQ(grid.width, kTextureSide);
  EXPECT_EQ(grid.height, 2);
  EXPECT_EQ(grid.texels[1023],
            0xFF000000u | Pattern(1023 % 7, 0)[0] << 16 | Pattern(1023 % 7, 0)[1] << 8 | Pattern(1023 % 7, 0)[2]);
}

}  // namespace
}  // namespace quillion
