// Composition through the engine's idle steps: what is typed reaches the
// display picture, edges lie under faces, moved scanlines are shown without
// being composed again, and any series of edits ends in the same picture as
// a redraw from scratch.
#include <gtest/gtest.h>

#include <random>

#include "compose_fixture.h"
#include "page/page_links.h"
#include "page/row_spacing.h"
#include "render/rasteriser.h"
#include "render/render_support.h"
#include "typeface/render_cache.h"

namespace quillion {
namespace {

class CompositionTest : public testing::ComposeTest {
 protected:
  static int32_t InkPixels(int32_t firstLine, int32_t lastLine) {
    int32_t n = 0;
    for (int32_t y = firstLine; y <= lastLine; ++y) {
      for (int32_t x = 0; x < g_engine.state.rasterWidth; ++x) n += (PictureAt(x, y) & 0xFFFFFF) != 0;
    }
    return n;
  }
  static int32_t Baseline(int32_t row) { return Row(row).baseline; }

  void InsertRowAt(int32_t row) {
    MoveTo(row, 0);
    Key(EDIT_INSERT_ROW);
  }
};

TEST_F(CompositionTest, TypedTextReachesTheDisplayPicture) {
  const int32_t blank = InkPixels(0, g_engine.state.rasterHeight - 1);
  EXPECT_EQ(blank, 0);
  Type("Hello");
  IdleUntilDone();
  const int32_t b = Baseline(0);
  EXPECT_GT(InkPixels(b - 40, b + 10), 300);
  EXPECT_EQ(InkPixels(b + 20, g_engine.state.rasterHeight - 1), 0);
  // The pick colour command reads the composed pixels.
  int32_t record[3] = {0, 0, 0};
  for (int32_t x = 0; x < 640 && record[2] == 0; ++x) {
    record[0] = x;
    record[1] = b - 20;
    record[2] = 0;
    UI_Command(SYS_PICK_COLOR, 0, record);
  }
  EXPECT_NE(record[2], 0) << "no ink met along the row";
  const uint32_t pixel = PictureAt(record[0], record[1]);
  uint8_t picked[4];
  std::memcpy(picked, &record[2], 4);
  EXPECT_EQ(picked[0], (pixel >> 16) & 0xFF);  // red
  EXPECT_EQ(picked[2], pixel & 0xFF);          // blue
  EXPECT_EQ(picked[3], pixel >> 24);           // key
}

TEST_F(CompositionTest, TypingDrawsTheCharacterAtOnce) {
  // The first character makes the row grow, which leaves the drawing to the
  // idle renderer; the next one fits and is drawn at once. (A space keeps
  // the two apart: drawn at once, a character's edge lies over the face of
  // a neighbour it overlaps until the idle renderer composes the row.)
  Type("W ");
  IdleUntilDone();
  const int32_t b = Baseline(0);
  const int32_t one = InkPixels(b - 40, b + 5);
  Type("W");
  ASSERT_EQ(Baseline(0), b);
  // Before any idle step the character is already on the picture.
  EXPECT_GT(InkPixels(b - 40, b + 5), one + 100);
  const std::vector<uint32_t> immediate = Picture();
  IdleUntilDone();
  EXPECT_EQ(Picture(), immediate) << testing::DiffLines(Picture(), immediate, 640);
}

// Shown margins frame the safe-title area in the picture: white bars two
// pixels wide beside the left and right margins, two white lines above and
// below; hiding them gives the plain picture back.
TEST_F(CompositionTest, ShownMarginsAreFramedInThePicture) {
  Key(SET_DEFAULT_MARGINS);
  IdleUntilDone();
  const std::vector<uint32_t> plain = Picture();
  Key(SET_SHOW_MARGINS);
  IdleUntilDone();
  const EngineState& s = g_engine.state;
  const int32_t l = s.leftMargin, r = s.rightMargin, t = s.topMargin, b = s.bottomMargin;
  const int32_t mid = (t + b) / 2;
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  const struct {
    int32_t x, y;
    bool white;
  } probes[] = {
      {l - 2, mid, true},    {l - 1, mid, true},    {l, mid, false},     {l - 3, mid, false},
      {r, mid, true},        {r + 1, mid, true},    {r - 1, mid, false}, {r + 2, mid, false},
      {l + 10, t - 2, true}, {l + 10, t - 1, true}, {l + 10, t, false},  {l + 10, t - 3, false},
      {l + 10, b + 1, true}, {l + 10, b + 2, true}, {l + 10, b, false},  {l + 10, b + 3, false},
  };
  for (const auto& p : probes) {
    EXPECT_EQ(PictureAt(p.x, p.y) == kWhite, p.white) << p.x << "," << p.y;
  }
  Key(SET_HIDE_MARGINS);
  IdleUntilDone();
  EXPECT_EQ(Picture(), plain) << testing::DiffLines(Picture(), plain, 640);
}

TEST_F(CompositionTest, EveryEdgeOfARowLiesUnderEveryFace) {
  Status(ATTR_HEIGHT) = 60;
  Status(ATTR_EDGE1_TYPE) = 4;  // outline
  Status(ATTR_EDGE1_DEPTH) = 4;
  g_engine.state.currentColours[ATTR_EDGE1_TOP - ATTR_CHARACTER_TOP] = ColourRecord{255, 0, 0, 255, 255, 0};
  g_engine.state.currentColours[ATTR_EDGE1_BOTTOM - ATTR_CHARACTER_TOP] = ColourRecord{255, 0, 0, 255, 255, 0};
  Type("AV");
  Row(0).tracking = -24 * 256;  // the two characters overlap
  MarkRowChanged(0, 1);
  IdleUntilDone();

  int32_t faceChecked = 0, red = 0;
  for (int32_t col = 0; col < 2; ++col) {
    CharCell* cell = AllocatedCell(0, col);
    ASSERT_NE(cell, nullptr);
    const test::Raster face = test::Decode(CachedBlock(g_engine.typefaceMemory.cache, cell->cacheKey, 0));
    ASSERT_TRUE(face.valid);
    const int32_t x0 = CellPlaceAt(0, col).x + face.left;
    for (size_t r = 0; r < face.rows.size(); ++r) {
      const int32_t y = Baseline(0) + face.firstRow + static_cast<int32_t>(r);
      for (int32_t c = 0; c < 2048; ++c) {
        if (face.rows[r][static_cast<size_t>(c)] != 128) continue;
        const int32_t x = x0 + c;
        if (x < 0 || x >= 640 || y < 0 || y >= 480) continue;
        EXPECT_EQ(PictureAt(x, y), 0xFFFFFFFFu) << "face pixel " << x << ", " << y << " of column " << col;
        ++faceChecked;
      }
    }
  }
  for (uint32_t p : Picture()) red += p == 0xFFFF0000u;
  EXPECT_GT(faceChecked, 500);
  EXPECT_GT(red, 200);  // the edges are there, around the faces
  // The overlap is real: the second character's edge reaches into the first's face box.
  EXPECT_LT(CellPlaceAt(0, 1).x, CellPlaceAt(0, 0).x + CellPlaceAt(0, 0).advance);
}

TEST_F(CompositionTest, MovedScanlinesAreShownWithoutComposingThemAgain) {
  Type("First");
  Key(KEY_ENTER);
  Type("Second");
  IdleUntilDone();
  const std::vector<uint32_t> before = Picture();
  const FrameBuffer& fb = g_engine.compose.frame;
  const int32_t y = Baseline(1) - 20;
  const uint32_t buffer = fb.map[static_cast<size_t>(y)] & kLineNumberMask;
  ASSERT_NE(buffer, 0u);
  const int64_t drawn = g_engine.compose.blocksDrawn;

  // The page moves down 30 scanlines, as centring it does.
  ShiftRows(30, 0);
  page_link::ScrollScanlines(0, 30);
  page_link::RefreshDisplay();
  IdleUntilDone();
  EXPECT_EQ(fb.map[static_cast<size_t>(y + 30)] & kLineNumberMask, buffer);
  EXPECT_EQ(g_engine.compose.blocksDrawn, drawn) << "no image was drawn again";
  const std::vector<uint32_t> after = Picture();
  const int32_t w = g_engine.state.rasterWidth, h = g_engine.state.rasterHeight;
  for (int32_t line = 30; line < h; ++line) {
    ASSERT_TRUE(std::equal(after.begin() + line * w, after.begin() + (line + 1) * w, before.begin() + (line - 30) * w))
        << "scanline " << line;
  }
  // And a redraw from scratch agrees with what the move left.
  UI_Command(SYS_REDRAW, 0, nullptr);
  IdleUntilDone();
  EXPECT_EQ(Picture(), after);
}

TEST_F(CompositionTest, ARedrawDrawsEveryImageOnce) {
  // Three outlined rows whose ink spans overlap: the scanlines of the whole
  // page are composed together, so each face and each edge is drawn once.
  Status(ATTR_EDGE1_TYPE) = 4;
  Status(ATTR_EDGE1_DEPTH) = 3;
  Type("Title");
  Key(KEY_ENTER);
  Type("Lines");
  Key(KEY_ENTER);
  Type("Three");
  IdleUntilDone();
  const std::vector<uint32_t> before = Picture();
  const int64_t drawn = g_engine.compose.blocksDrawn;
  UI_Command(SYS_REDRAW, 0, nullptr);
  IdleUntilDone();
  EXPECT_EQ(g_engine.compose.blocksDrawn - drawn, 15 * 2) << "faces and edges of 15 characters";
  EXPECT_EQ(Picture(), before);
  // Also when the scanline pass last stopped in the middle of a row.
  g_engine.compose.frame.scanlineStep = Baseline(1) - 10;
  const int64_t again = g_engine.compose.blocksDrawn;
  UI_Command(SYS_REDRAW, 0, nullptr);
  IdleUntilDone();
  EXPECT_EQ(g_engine.compose.blocksDrawn - again, 15 * 2);
  EXPECT_EQ(Picture(), before);
}

TEST_F(CompositionTest, AnInsertedRowMovesTheBuffersOfTheRowsBelow) {
  Type("Top");
  Key(KEY_ENTER);
  Type("Below");
  IdleUntilDone();
  const FrameBuffer& fb = g_engine.compose.frame;
  const int32_t y = Baseline(1) - 20;
  const uint32_t buffer = fb.map[static_cast<size_t>(y)] & kLineNumberMask;
  ASSERT_NE(buffer, 0u);
  const int64_t drawn = g_engine.compose.blocksDrawn;
  const int32_t before = Baseline(1);
  InsertRowAt(1);
  const int32_t shift = Baseline(2) - before;
  ASSERT_GT(shift, 0);
  // The insertion itself drew nothing: the rows below took their LineBuffers along.
  EXPECT_EQ(g_engine.compose.blocksDrawn, drawn);
  EXPECT_EQ(fb.map[static_cast<size_t>(y + shift)] & kLineNumberMask, buffer);
  EXPECT_TRUE(fb.map[static_cast<size_t>(y + shift)] & kLineMoved);
  IdleUntilDone();
  const std::vector<uint32_t> idled = Picture();
  UI_Command(SYS_REDRAW, 0, nullptr);
  IdleUntilDone();
  EXPECT_EQ(Picture(), idled) << testing::DiffLines(Picture(), idled, 640);
}

// A randomized series of edits; after each, idle passes until nothing is
// left must give the picture a redraw from scratch gives.
TEST_F(CompositionTest, IdlePassesConvergeOnTheRedrawnPicture) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    UI_Command(EDIT_NEW_PAGE, 0, nullptr);
    for (int32_t step = 0; step < 40; ++step) {
      const int32_t row = pick(5), col = pick(8);
      switch (pick(7)) {
        case 0:
        case 1:
          MoveTo(row, col);
          for (int32_t n = pick(6) + 1; n > 0; --n) Key(KEY_CHAR, 'A' + pick(58));
          break;
        case 2:
          MoveTo(row, col);
          Key(KEY_BACKSPACE);
          break;
        case 3:
          MoveTo(row, 0);
          if (pick(2)) {
            InsertRowAt(row);
          } else {
            Key(EDIT_DELETE_ROW);
          }
          break;
        case 4: {  // attributes of one cell, as the attribute commands change them
          if (CharCell* cell = AllocatedCell(row, col); cell != nullptr && cell->typeface != 0) {
            cell->height = static_cast<int16_t>(20 + pick(30));
            cell->edge1Type = static_cast<uint8_t>(pick(2) ? 4 : 0);
            cell->edge1Depth = static_cast<uint8_t>(1 + pick(4));
            cell->characterTop.green = static_cast<uint8_t>(pick(256));
            cell->changedMask |= kAttributeMaskBits[ATTR_HEIGHT] | kAttributeMaskBits[ATTR_EDGE1_TYPE];
            MarkRowChanged(row, 1);
          }
          break;
        }
        case 5: Status(ATTR_HEIGHT) = static_cast<int16_t>(24 + pick(24)); break;
        default:
          Row(row).left += pick(41) - 20;  // a row moved sideways
          MarkRowChanged(row, 1);
          MarkScanlinesChanged(g_engine.compose.frame, Row(row).baseline - Row(row).inkAbove,
                               Row(row).baseline + Row(row).inkBelow);
          break;
      }
      IdleUntilDone();
      if (step % 4 != 3) continue;
      const std::vector<uint32_t> idled = Picture();
      UI_Command(SYS_REDRAW, 0, nullptr);
      IdleUntilDone();
      ASSERT_EQ(Picture(), idled) << testing::DiffLines(Picture(), idled, 640) << "seed " << seed << " step " << step;
    }
  }
}

}  // namespace
}  // namespace quillion
