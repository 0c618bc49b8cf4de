/*
 * These tests check the page's cell store: how cells are found by row and column, how blocks come
 * and go beneath them, how inserting and deleting shift a row, and where each column lies in
 * pixels. Most tests follow one path: PutText fills a row, MoveTo sets the cursor where InsertCell
 * acts, and CellAt, RowText or the Row entry shows the result. They work on shared global state,
 * so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/char_cell.h"
#include "page_fixture.h"

namespace quillion::testing {
namespace {

using TextBufferTest = PageTest;

TEST(CharCell, ColourAttributesMapToTheirRecords) {
  // The records are not in attribute order: edge 2 is stored after shadow 2.
  CharCell cell{};
  // Each record takes six bytes, so the twelve of them fill offsets 0 to 71 at the start of the
  // cell.
  const struct {
    int32_t attribute;
    size_t offset;
  } cases[] = {
      {ATTR_CHARACTER_TOP, 0}, {ATTR_CHARACTER_BOTTOM, 6}, {ATTR_EDGE1_TOP, 12},   {ATTR_EDGE1_BOTTOM, 18},
      {ATTR_EDGE2_TOP, 48},    {ATTR_EDGE2_BOTTOM, 54},    {ATTR_SHADOW1_TOP, 24}, {ATTR_SHADOW1_BOTTOM, 30},
      {ATTR_SHADOW2_TOP, 36},  {ATTR_SHADOW2_BOTTOM, 42},  {ATTR_SHADOW3_TOP, 60}, {ATTR_SHADOW3_BOTTOM, 66},
  };
  for (const auto& c : cases) {
    const auto* record = reinterpret_cast<const std::byte*>(&CellColour(cell, c.attribute));
    EXPECT_EQ(record - reinterpret_cast<const std::byte*>(&cell), static_cast<ptrdiff_t>(c.offset)) << c.attribute;
  }
  // Starting from the code bit also catches an attribute bit that collides with it.
  uint32_t all = kCodeMaskBit;
  for (uint32_t bit : kAttributeMaskBits) {
    EXPECT_EQ(all & bit, 0u) << "attribute mask bit used twice: " << bit;
    all |= bit;
  }
  // Together the bits must fill positions 0 to 24 without a gap.
  EXPECT_EQ(all, 0x01FFFFFFu);
}

TEST_F(TextBufferTest, PositionsBeyondColumn255ContinueInTheNextRow) {
  // Column 300 of row 0 is 256 + 44, the same cell as column 44 of row 1.
  CharCell* written = CellForWrite(1, 44);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(CellAt(0, 300), written);
  EXPECT_EQ(CellForWrite(0, 300), written);
  // Row 1023 is the last, so its column 256 has no next row to continue in.
  EXPECT_EQ(CellAt(1023, 256), nullptr);
  EXPECT_EQ(CellForWrite(1023, 256), nullptr);
  // A position off the page is refused too, but must not be reported as running out of blocks.
  EXPECT_FALSE(LastWriteFailedForLackOfBlocks());
  EXPECT_EQ(CellAt(-1, 0), nullptr);
  // A valid position can be read even though nothing was written there.
  EXPECT_NE(CellAt(1023, 255), nullptr);
}

TEST_F(TextBufferTest, ReadingARowWithoutBlocksAllocatesNothing) {
  const int32_t before = BlocksInUse();
  const CharCell* cell = CellAt(5, 40);
  ASSERT_NE(cell, nullptr);
  // The comparison covers the whole cell byte for byte, so stray data in any field would show.
  const CharCell blank{};
  EXPECT_EQ(std::memcmp(cell, &blank, sizeof blank), 0);
  EXPECT_EQ(BlocksInUse(), before);
  EXPECT_EQ(Row(5).blocks[0], 0);
}

TEST_F(TextBufferTest, WritingAllocatesZeroedBlocksFromTheLeft) {
  // Leave junk in blocks and free them, so that reuse must clear them.
  for (int32_t c = 0; c < 4 * kBlockCells; ++c)
    std::memset(static_cast<void*>(CellForWrite(7, c)), 0xAB, sizeof(CharCell));
  FreeBlocksFrom(7, 0);
  // Counted after the free, so the four junk blocks are not part of the baseline.
  const int32_t before = BlocksInUse();
  State().pageType = 0;
  g_engine.text.nextBlock = 1;  // so that the freed blocks are found again
  // Column 100 lies in slot 3. Slots 0 to 2 are allocated along with it, because a row's blocks
  // must run from the left without a gap: four blocks for one write.
  ASSERT_NE(CellForWrite(3, 100), nullptr);
  EXPECT_EQ(BlocksInUse(), before + 4);
  for (int32_t slot = 0; slot < kRowSlots; ++slot) EXPECT_EQ(Row(3).blocks[slot] != 0, slot <= 3) << slot;
  const CharCell blank{};
  for (int32_t c = 0; c < 4 * kBlockCells; ++c) ASSERT_EQ(std::memcmp(CellAt(3, c), &blank, sizeof blank), 0) << c;
}

TEST_F(TextBufferTest, RowLengthCountsToTheLastCharacterAndFreesEmptyEndBlocks) {
  PutText(2, 0, "AB   ");
  ASSERT_NE(CellForWrite(2, 100), nullptr);  // slots 1..3 exist but are empty
  // RowLength does more than count: this call frees the empty blocks at the end, so the slots are
  // checked after it. Trailing spaces do not count, which makes "AB" plus three spaces 2 long.
  EXPECT_EQ(RowLength(2), 2);
  EXPECT_EQ(Row(2).blocks[3], 0);
  EXPECT_EQ(Row(2).blocks[1], 0);
  EXPECT_NE(Row(2).blocks[0], 0);

  // A space further right keeps the empty blocks left of it: freeing them
  // would leave a gap.
  PutText(4, 0, "A");
  PutText(4, 70, " ");
  ASSERT_NE(CellForWrite(4, 120), nullptr);
  // The length is 1, yet freeing stops at slot 2, where the space at column 70 sits; just slot 3
  // goes.
  EXPECT_EQ(RowLength(4), 1);
  EXPECT_EQ(Row(4).blocks[3], 0);
  EXPECT_NE(Row(4).blocks[2], 0);
  EXPECT_NE(Row(4).blocks[1], 0);

  PutText(6, 0, "     ");
  EXPECT_EQ(RowLength(6), 0);
  EXPECT_EQ(RowLength(9), 0);
}

TEST_F(TextBufferTest, InsertedCharacterTakesTheAttributesOfTheOneAfterIt) {
  PutText(0, 0, "AB");
  CellForWrite(0, 0)->height = 77;
  CellForWrite(0, 0)->typeface = 3;
  CellForWrite(0, 0)->fineX = 5;
  // The current height, 40, differs from the 77 in the cell, so the result tells which of the two
  // was used.
  SetStatusValue(ATTR_HEIGHT, 40);
  MoveTo(0, 0);
  InsertCell('X');
  EXPECT_EQ(RowText(0), "XAB");
  EXPECT_EQ(CellAt(0, 0)->height, 77);
  EXPECT_EQ(CellAt(0, 0)->fineX, 5);  // the offset still starts at the cursor...
  EXPECT_EQ(CellAt(0, 1)->fineX, 0);  // ...and is not applied twice
  EXPECT_EQ(CellAt(0, 0)->changedMask, kAllChanged);
  EXPECT_EQ(CellAt(0, 0)->cacheKey, 0);

  // At an empty cell the character takes the current attributes.
  SetStatusValue(ATTR_TYPEFACE, 2);
  State().currentColours[1] = ColourRecord{1, 2, 3, 4, 5, 6};
  // Column 3 is the empty cell just after "XAB".
  MoveTo(0, 3);
  InsertCell('Y');
  EXPECT_EQ(CellAt(0, 3)->code, 'Y');
  EXPECT_EQ(CellAt(0, 3)->height, 40);
  EXPECT_EQ(CellAt(0, 3)->typeface, 2);
  EXPECT_EQ(CellAt(0, 3)->characterBottom, (ColourRecord{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(CellAt(0, 3)->edge1Top, kOpaqueBlack);
}

// A full row has nowhere to push its last character: the insertion is
// refused as a full row, and nothing spills into the next row. One empty
// cell anywhere after the cursor is room enough.
TEST_F(TextBufferTest, InsertingIntoAFullRowIsRefused) {
  std::string full(kRowColumns, 'a');
  // The 'z' marks the last cell, so a shift or a loss at the row's end would be seen.
  full[kRowColumns - 1] = 'z';
  PutText(0, 0, full);
  MoveTo(0, 10);
  InsertCell('X');
  EXPECT_EQ(CellAt(0, 10)->code, 'a');
  EXPECT_EQ(CellAt(0, 255)->code, 'z');
  EXPECT_EQ(CellAt(1, 0)->code, 0);
  EXPECT_EQ(host_.errors, std::vector<std::string>{"ROW FULL"});

  // With a gap at column 100, the cells of columns 10 to 99 move one to the right and the last of
  // them fills it; columns 101 to 255 stay put. The cursor is still at 10 after the refusal.
  ClearCell(*AllocatedCell(0, 100));
  InsertCell('X');
  EXPECT_EQ(CellAt(0, 10)->code, 'X');
  EXPECT_EQ(CellAt(0, 100)->code, 'a');
  EXPECT_EQ(CellAt(0, 255)->code, 'z');
  EXPECT_EQ(host_.errors.size(), 1u);
}

TEST_F(TextBufferTest, InsertingOnACrawlLineCrossesRowEntries) {
  SetPageType(kPageTypeCrawl);
  PutText(0, 250, "ABCDEFGH");  // columns 250..257: into row entry 1
  MoveTo(0, 250);
  InsertCell('X');
  EXPECT_EQ(CellAt(0, 250)->code, 'X');
  // E moves from column 254 to 255, and F from 255 to line column 256, which is column 0 of row
  // entry 1.
  EXPECT_EQ(CellAt(0, 255)->code, 'E');
  EXPECT_EQ(CellAt(1, 0)->code, 'F');
  EXPECT_EQ(CellAt(1, 2)->code, 'H');
  // On a crawl page row 0 stands for the whole line, so its length runs on into entry 1: H is now
  // at column 258, giving 259. Entry 1 has no length of its own.
  EXPECT_EQ(RowLength(0), 256 + 3);
  EXPECT_EQ(RowLength(1), 0);
  DeleteCell(0, 250);
  EXPECT_EQ(CellAt(0, 255)->code, 'F');
  EXPECT_EQ(RowLength(0), 256 + 2);
  // The walk stops at the first empty cell it displaces.
  MoveTo(0, 249);
  // Column 249 is empty, so Y fills it and A stays at 250.
  InsertCell('Y');
  EXPECT_EQ(CellAt(0, 249)->code, 'Y');
  EXPECT_EQ(CellAt(0, 250)->code, 'A');
}

TEST_F(TextBufferTest, DeletingClosesTheGap) {
  PutText(0, 0, "ABC");
  DeleteCell(0, 0);
  EXPECT_EQ(RowText(0), "BC");
  EXPECT_EQ(CellAt(0, 2)->code, 0);

  PutText(1, 0, std::string(kRowColumns, 'q'));
  // Nothing follows column 255 to move in, so the last cell must be cleared, or its 'q' would
  // appear twice.
  DeleteCell(1, 5);
  EXPECT_EQ(CellAt(1, 254)->code, 'q');
  EXPECT_EQ(CellAt(1, 255)->code, 0);

  // Deleting where no block exists changes nothing.
  const int32_t before = BlocksInUse();
  DeleteCell(9, 3);
  // kRowCount is one past the last row.
  DeleteCell(kRowCount, 0);
  EXPECT_EQ(BlocksInUse(), before);
}

TEST_F(TextBufferTest, MoveAndClearCell) {
  PutText(0, 0, "AB");
  MoveCell(*CellForWrite(0, 0), *CellForWrite(0, 5));
  EXPECT_EQ(CellAt(0, 5)->code, 'A');
  EXPECT_TRUE(IsEmptyCell(*CellAt(0, 0)));
  ClearCell(*CellForWrite(0, 1));
  const CharCell blank{};
  EXPECT_EQ(std::memcmp(CellAt(0, 1), &blank, sizeof blank), 0);
}

TEST_F(TextBufferTest, TrackingAppliesBetweenCharactersOnly) {
  PutText(0, 0, "AB");
  const int32_t left = Row(0).left;
  EXPECT_EQ(XAtColumn(0, 1).x, left + kDefaultAdvance);
  EXPECT_EQ(XAtColumn(0, 2).x, left + 2 * kDefaultAdvance);
  // Tracking is in 1/256 pixel, so 256 is one pixel. XAtColumn gives the end of the character
  // before the column, without the tracking; CellPlaceAt gives the start of the character in it,
  // with the tracking added.
  Row(0).tracking = 256;
  EXPECT_EQ(XAtColumn(0, 1).x, left + kDefaultAdvance);
  EXPECT_EQ(CellPlaceAt(0, 0).x, left);
  EXPECT_EQ(CellPlaceAt(0, 1).x, left + kDefaultAdvance + 1);
  // Half a pixel of tracking adds up over two gaps.
  Row(0).tracking = 128;
  PutText(0, 2, "C");
  // The first gap's half pixel is dropped from the position but kept in the sum, so the second gap
  // makes it a whole pixel.
  EXPECT_EQ(CellPlaceAt(0, 1).x, left + kDefaultAdvance);
  EXPECT_EQ(CellPlaceAt(0, 2).x, left + 2 * kDefaultAdvance + 1);
}

TEST_F(TextBufferTest, KerningAndFineOffsetsMoveWhatFollows) {
  PutText(0, 0, "ABC");
  const int32_t left = Row(0).left;
  CharCell* a = CellForWrite(0, 0);
  a->height = 32;
  a->width = 100;
  a->kerning = 8;  // 32 x 100 x 8 / 64 = 400/256 pixel after A
  CellForWrite(0, 1)->fineX = 3;
  CellForWrite(0, 1)->fineY = -2;
  EXPECT_EQ(CellPlaceAt(0, 0).x, left);
  // Of the 400/256 pixel, one whole pixel shows here and 144/256 is left over. The 3 is B's own
  // fine offset, which carries on to C.
  EXPECT_EQ(CellPlaceAt(0, 1).x, left + 32 + 1 + 3);
  EXPECT_EQ(CellPlaceAt(0, 2).x, left + 64 + 1 + 3);  // the kerning fraction is spent
  EXPECT_EQ(XAtColumn(0, 3).carryY, -2);
  const ColumnX extent = XAtColumn(0, 3);
  EXPECT_EQ(extent.extentLeft, left);
  EXPECT_EQ(extent.extentRight, extent.x);
}

TEST_F(TextBufferTest, ColumnAtXFindsTheCoveringCell) {
  // Each character is 32 pixels wide, so 100 pixels in is column 3. A point left of the row gives
  // column 0, and empty cells count at the same width, up to 256, the position after the last
  // column.
  PutText(0, 0, "ABCD");
  const int32_t left = Row(0).left;
  const struct {
    int32_t x;
    int32_t col;
  } cases[] = {
      {left - 50, 0},
      {left, 0},
      {left + 1, 0},
      {left + 31, 0},
      {left + 32, 1},
      {left + 100, 3},
      {left + 256 * 32 + 5, 256},
  };
  for (const auto& c : cases) EXPECT_EQ(ColumnAtX(0, c.x), c.col) << c.x;
  // A tab reaches to the next tab stop.
  State().tabStops[0] = left + 200;
  CellForWrite(0, 1)->code = kTabCode;
  EXPECT_EQ(XAtColumn(0, 2).x, left + 200);
  EXPECT_EQ(ColumnAtX(0, left + 150), 1);
  EXPECT_EQ(ColumnAtX(0, left + 210), 2);
}

TEST_F(TextBufferTest, RowAndLayerQueries) {
  EXPECT_EQ(LastUsedRow(), 0);
  EXPECT_EQ(Row(0).layer, 0);
  EXPECT_EQ(Row(1).layer, -1);
  PutText(4, 0, "  Hi");
  PutText(2, 0, "x");
  EXPECT_EQ(LastUsedRow(), 4);
  EXPECT_EQ(FirstTextColumn(4), 2);
  EXPECT_TRUE(IsSeparator(4, 0));
  EXPECT_FALSE(IsSeparator(4, 2));
  EXPECT_TRUE(IsSeparator(4, 100));
  EXPECT_EQ(LayerFirstRow(0), 0);
  // A negative layer number is answered as layer 0.
  EXPECT_EQ(LayerFirstRow(-3), 0);
  EXPECT_EQ(LayerFirstRow(2), -1);
  EXPECT_EQ(LayerLastRow(0), 4);
  EXPECT_EQ(LayerLastRow(2), -1);
  EXPECT_EQ(SignedResult(UI_Command(SYS_LAYER_FIRST_ROW, 0, nullptr)), 0);
  EXPECT_EQ(SignedResult(UI_Command(SYS_LAYER_FIRST_ROW, 7, nullptr)), -1);

  Row(3).baseline = 100;
  Row(3).spaceAbove = 4;
  Row(3).spaceBelow = -3;
  EXPECT_EQ(RowTop(3), 100 - 17 - 4);
  EXPECT_EQ(RowBottom(3), 100 + 6);
  const int32_t laidOut = Row(0).baseline;
  ShiftRows(10, 0);
  EXPECT_EQ(Row(0).baseline, laidOut + 10);
  EXPECT_EQ(Row(3).baseline, 100);  // row 3 has not been reached: layer -1
  // Called with -1, the shift does reach row 3: 100 - 5 = 95.
  ShiftRows(-5, -1);
  EXPECT_EQ(Row(3).baseline, 95);
  SetPageType(kPageTypeCrawl);
  // The text in row 4 is still there, but a crawl page has a single line, so the answer is row 0.
  EXPECT_EQ(LastUsedRow(), 0);
}

TEST_F(TextBufferTest, NewPageFreesEveryBlock) {
  PutText(0, 0, "Hello");
  PutText(9, 200, "there");
  // Set by hand so that the return to -1 below can be seen.
  Row(9).layer = 0;
  ASSERT_GT(BlocksInUse(), 0);
  UI_Command(SYS_REDRAW, 0, nullptr);
  EXPECT_NE(g_engine.text.changeFlags[1023], 0);
  EraseAllRows();
  EXPECT_EQ(BlocksInUse(), 0);
  EXPECT_EQ(Row(9).layer, -1);
  EXPECT_EQ(Row(0).layer, 0);
  EXPECT_EQ(Row(9).left, State().leftMargin);
}

}  // namespace
}  // namespace quillion::testing
