// DrawBlock over hand-made blocks: blending, clipping at the frame buffer's
// edges, the picture codes and nested stretches, malformed code.
#include "render/draw_block.h"

#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "render/row_code.h"

namespace quillion {
namespace {

using testing::Block;
using testing::Colour;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, key

class DrawBlockTest : public testing::FrameTest {
 protected:
  int32_t Draw(const std::vector<std::byte>& block, int32_t line, int32_t x, ColourRecord top, ColourRecord bottom,
               int32_t rows = 0) {
    return DrawBlock(fb, block.data(), line, x, top, bottom, 0, rows);
  }
  int32_t Draw(const std::vector<std::byte>& block, int32_t line, int32_t x, ColourRecord c = Colour(255, 255, 255)) {
    return Draw(block, line, x, c, c);
  }
};

struct BlendCase {
  int coverage;
  uint8_t opacity;
  Pixel expected;
};

TEST_F(DrawBlockTest, CoverageScaledByOpacityBlendsOrReplaces) {
  const BlendCase cases[] = {
      {64, 255, {105, 125, 150, 127}},   // half and half, the key too
      {128, 255, {10, 50, 100, 255}},    // replaces
      {128, 127, {105, 125, 150, 127}},  // opacity 127 halves full coverage
      {128, 0, {200, 200, 200, 0}},      // opacity 0 draws nothing at all
      {0, 255, {200, 200, 200, 0}},      //
      {1, 255, {200, 200, 200, 0}},      // 1 x 256 / 256 = 1: 199,...
  };
  for (const BlendCase& c : cases) {
    MapLines(0, 0);
    Fill(0, {200, 200, 200, 0});
    Draw(Block({c.coverage, kRowEnd, kBlockEnd}), 0, 5, Colour(100, 50, 10, c.opacity));
    Pixel expected = c.expected;
    if (c.coverage == 1) expected = {198, 198, 199, 1};  // (d x 127 + s) x 2 / 256
    EXPECT_EQ(At(5, 0), expected) << "coverage " << c.coverage << " opacity " << int(c.opacity);
    EXPECT_EQ(At(4, 0), (Pixel{200, 200, 200, 0}));
    EXPECT_EQ(At(6, 0), (Pixel{200, 200, 200, 0}));
    fb.map[0] = 0;
  }
}

// Column c of every row has coverage 10 (c + 1), row r adds r: so a pixel
// tells which column and row of the block it came from.
std::vector<std::byte> NumberedBlock() {
  std::initializer_list<int> rows = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, kRowEnd,  //
                                     11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 111, 121, kRowEnd,  //
                                     12, 22, 32, 42, 52, 62, 72, 82, 92, 102, 112, 122, kRowEnd,  //
                                     13, 23, 33, 43, 53, 63, 73, 83, 93, 103, 113, 123, kRowEnd, kBlockEnd};
  return Block(rows);
}
uint8_t White(int coverage) { return static_cast<uint8_t>(255 * coverage * 2 / 256); }

TEST_F(DrawBlockTest, ClippedAtTheLeftEdge) {
  MapLines(0, 3);
  EXPECT_EQ(Draw(NumberedBlock(), 0, -10), 1);
  EXPECT_EQ(At(0, 0)[0], White(110));  // the block's 11th column
  EXPECT_EQ(At(1, 0)[0], White(120));
  EXPECT_EQ(At(2, 0)[0], 0);
  EXPECT_EQ(At(0, 3)[0], White(113));
}

TEST_F(DrawBlockTest, ClippedAtTheRightEdge) {
  MapLines(0, 0);
  EXPECT_EQ(Draw(NumberedBlock(), 0, 1020), 1023);
  EXPECT_EQ(At(1023, 0)[0], White(40));
  EXPECT_EQ(fb.rightmostX, 1023);
}

TEST_F(DrawBlockTest, ScanlinesBelow1022AreNotDrawn) {
  MapLines(1019, 1023);
  Draw(NumberedBlock(), 1020, 0);
  EXPECT_EQ(At(0, 1019)[0], 0);
  EXPECT_EQ(At(0, 1020)[0], White(10));
  EXPECT_EQ(At(0, 1021)[0], White(11));
  EXPECT_EQ(At(0, 1022)[0], White(12));
  EXPECT_EQ(At(0, 1023)[0], 0);  // the block's 4th row falls off
}

TEST_F(DrawBlockTest, RowsAboveTheFrameAreSkipped) {
  MapLines(0, 2);
  Draw(NumberedBlock(), -3, 0);
  EXPECT_EQ(At(0, 0)[0], White(13));  // the 4th row
  EXPECT_EQ(At(0, 1)[0], 0);
}

TEST_F(DrawBlockTest, OnlyShownScanlinesReceivePixels) {
  MapLines(0, 3);
  fb.map[1] &= ~kLineShown;  // a buffer outside the range being composed
  Draw(NumberedBlock(), 0, 0);
  EXPECT_EQ(At(0, 0)[0], White(10));
  EXPECT_EQ(At(0, 1)[0], 0);
  EXPECT_EQ(At(0, 2)[0], White(12));
  fb.map[3] = 0;  // no LineBuffer at all: decoded without drawing
  Draw(NumberedBlock(), 0, 0);
  EXPECT_EQ(LineBuffer(fb, 0)[0], 0);
}

struct CodeCase {
  const char* name;
  std::vector<std::byte> block;
  std::vector<Pixel> expected;  // pixels 0.. of scanline 0 (and 1 for two-row cases)
  int rows = 1;
};

constexpr Pixel kDest{200, 200, 200, 100};
constexpr Pixel kFull{255, 255, 255, 255};
constexpr Pixel kHalf{227, 227, 227, 177};  // coverage 64 of white over kDest

TEST_F(DrawBlockTest, EveryCodeDecodes) {
  const CodeCase cases[] = {
      {"3-byte literals",
       Block({kThreeBytePixels, kPixelLiterals + 2, 1, 2, 3, 4, 5, 6, kRowEnd, kBlockEnd}),
       {{3, 2, 1, 255}, {6, 5, 4, 255}, kDest}},
      {"4-byte literal with alpha",
       Block(
           {kFourBytePixels, kPixelLiterals + 1, 10, 20, 30, 128, kPixelLiterals + 1, 1, 1, 1, 0, kRowEnd, kBlockEnd}),
       {{130, 120, 110, 178}, kDest}},
      {"long literal run",
       Block({kFourBytePixelsToo, kLongLiterals, 2, 0, 1, 2, 3, 255, 4, 5, 6, 255, kFullRun + 1, kRowEnd, kBlockEnd}),
       {{3, 2, 1, 255}, {6, 5, 4, 255}, kFull, kDest}},
      {"picture colour",
       Block(
           {kPictureColour, 7, 8, 9, kFullCoverage, kPictureColourAlpha, 1, 2, 3, 4, kFullRun + 1, kRowEnd, kBlockEnd}),
       {{9, 8, 7, 255}, {3, 2, 1, 4}, kDest}},
      {"runs",
       Block({kTransparentRun + 2, kFullRun + 1, 64, kRepeatRun + 2, kTransparentRun + 1, kRepeatRun + 1, kFullRun + 1,
              kRepeatRun + 1, kRowEnd, kBlockEnd}),
       {kDest, kDest, kFull, kHalf, kHalf, kHalf, kDest, kDest, kFull, kFull, kDest}},
      {"runs with a count byte",
       Block({kTransparentRun, 0, kFullRun, 2, kTransparentRun, 1, kRepeatRun, 1, kRowEnd, kBlockEnd}),
       {kFull, kFull, kDest, kDest, kDest}},
      {"long runs",
       Block({kLongTransparent, 1, 0, kLongFull, 2, 0, 64, kLongRepeat, 1, 0, kRowEnd, kBlockEnd}),
       {kDest, kFull, kFull, kHalf, kHalf, kDest}},
      {"stretch",
       Block({kStretchStart, 2, 0, kFullRun + 1, kTransparentRun + 1, kStretchEnd, kRowEnd, kBlockEnd}),
       {kFull, kDest, kFull, kDest, kFull, kDest, kDest}},
      {"nested stretches",
       Block({kStretchStart, 1, 0, kStretchStart, 1, 0, kFullRun + 1, kStretchEnd, kTransparentRun + 1, kStretchEnd,
              kFullRun + 1, kRowEnd, kBlockEnd}),
       {kFull, kFull, kDest, kFull, kFull, kDest, kFull, kDest}},
      {"stretch over rows",
       Block({kStretchStart, 1, 0, kFullRun + 2, kRowEnd, kStretchEnd, kBlockEnd}),
       {kFull, kFull, kDest, kFull, kFull, kDest},
       2},
  };
  for (const CodeCase& c : cases) {
    MapLines(0, 1);
    Fill(0, kDest);
    Fill(1, kDest);
    Draw(c.block, 0, 0);
    const size_t perRow = c.expected.size() / static_cast<size_t>(c.rows);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const int32_t x = static_cast<int32_t>(i % perRow), y = static_cast<int32_t>(i / perRow);
      EXPECT_EQ(At(x, y), c.expected[i]) << c.name << ": pixel " << x << ", " << y;
    }
    fb.map[0] = fb.map[1] = 0;
  }
}

// A row on a scanline that is not drawn is passed over without decoding its
// pixels, but what it sets carries into the next row: the last coverage (for
// runs at the last coverage) and the picture mode. Count and pixel bytes
// that look like a row's end must not end it.
TEST_F(DrawBlockTest, RowsPassedOverKeepWhatTheySet) {
  struct SkipCase {
    const char* name;
    std::initializer_list<int> code;  // both rows: the first falls on the scanline not drawn
    std::vector<Pixel> expected;      // pixels 0.. of the second row
  };
  const SkipCase cases[] = {
      {"coverage pixel", {64, kRowEnd, kRepeatRun + 1, kRowEnd, kBlockEnd}, {kHalf, kDest}},
      {"full run", {kFullRun + 3, kRowEnd, kRepeatRun + 1, kRowEnd, kBlockEnd}, {kFull, kDest}},
      {"transparent run last",
       {64, kTransparentRun + 2, kRowEnd, kRepeatRun + 1, kFullRun + 1, kRowEnd, kBlockEnd},
       {kDest, kFull, kDest}},
      {"long runs with row ends in their counts",
       {kLongTransparent, kRowEnd, 0, kLongFull, 3, 0, kRowEnd, kRepeatRun + 1, kRowEnd, kBlockEnd},
       {kFull, kDest}},
      {"4-byte literals",
       // clang-format off
       {kFourBytePixels, kPixelLiterals + 2, 1, 2, 3, 4, 5, 6, 7, 8, 64, kRowEnd,  //
        kRepeatRun + 1, kPixelLiterals + 1, 10, 20, 30, 128, kRowEnd, kBlockEnd},
       // clang-format on
       {kHalf, {130, 120, 110, 178}, kDest}},
      {"literal bytes that look like row ends",
       {kFourBytePixelsToo, kLongLiterals, 2, 0, kRowEnd, kRowEnd, kRowEnd, kRowEnd, kRowEnd, kRowEnd, kRowEnd, kRowEnd,
        kRowEnd, kFullRun + 1, kRowEnd, kBlockEnd},
       {kFull, kDest}},
  };
  for (const SkipCase& c : cases) {
    MapLines(0, 1);
    fb.map[0] &= ~kLineShown;
    Fill(0, kDest);
    Fill(1, kDest);
    Draw(Block(c.code), 0, 0);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(At(static_cast<int32_t>(i), 1), c.expected[i]) << c.name << ": pixel " << i;
    }
    EXPECT_EQ(At(0, 0), kDest) << c.name << ": the row passed over was drawn";
    fb.map[0] = fb.map[1] = 0;
  }
}

TEST_F(DrawBlockTest, MalformedCodeEndsTheBlock) {
  const std::vector<std::byte> cases[] = {
      Block({kFullRun + 1, kLongTransparent, 5}),                           // a run cut short
      Block({kFullRun + 1, kStretchEnd, kFullRun + 1}),                     // no stretch to end
      Block({kFullRun + 1, kLongLiterals + 1, kFullRun + 1}),               // a code never produced
      Block({kFullRun + 1, kFourBytePixels, kPixelLiterals + 2, 1, 2, 3}),  // literal pixels cut short
      // Four nested stretches of 32767 replays each: past the limit of replays.
      Block({kFullRun + 1, kStretchStart, 255, 127, kStretchStart, 255, 127, kStretchStart, 255, 127, kStretchStart,
             255, 127, kStretchEnd, kStretchEnd, kStretchEnd, kStretchEnd}),
      Block({kFullRun + 1, kStretchStart, 0, 128, kFullRun + 1}),  // a negative count
  };
  for (const auto& block : cases) {
    MapLines(0, 0);
    Fill(0, kDest);
    Draw(block, 0, 0);
    EXPECT_EQ(At(0, 0), kFull);
    EXPECT_EQ(At(1, 0), kDest);
    fb.map[0] = 0;
  }
  // A head whose length leaves no rows draws nothing.
  auto empty = Block({kFullRun + 1, kRowEnd});
  reinterpret_cast<RenderedBlockHead*>(empty.data())->lengthWords.set(10);
  MapLines(0, 0);
  EXPECT_EQ(Draw(empty, 0, 0), -1);
}

TEST_F(DrawBlockTest, GradientRunsFromTopToBottomColour) {
  MapLines(0, 3);
  const auto block =
      Block({kFullRun + 1, kRowEnd, kFullRun + 1, kRowEnd, kFullRun + 1, kRowEnd, kFullRun + 1, kRowEnd, kBlockEnd});
  Draw(block, 0, 0, Colour(255, 0, 0), Colour(0, 0, 255), 2);
  EXPECT_EQ(At(0, 0), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(At(0, 1), (Pixel{127, 0, 127, 255}));
  EXPECT_EQ(At(0, 2), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(At(0, 3), (Pixel{255, 0, 0, 255}));  // rows after the gradient keep its last colour
}

TEST_F(DrawBlockTest, KeyLevelPremultipliesAPlainColour) {
  MapLines(0, 0);
  Draw(Block({kFullCoverage, kRowEnd, kBlockEnd}), 0, 0, Colour(200, 100, 50, 255, 0));
  EXPECT_EQ(At(0, 0), (Pixel{0, 0, 0, 0}));  // key 0: black, video shows through
}

}  // namespace
}  // namespace quillion
