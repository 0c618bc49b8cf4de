// Group 5: centring and justification across and down, row spacing, fine
// positioning, and the undo step every command records.
//
// Without a typeface every character advances 32 pixels, which makes row
// extents easy to state; the tests that need real ink load DejaVu Sans.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "glyph_fixture.h"
#include "page/fine_position.h"
#include "page/justification.h"
#include "page/page_links.h"
#include "page/positioning.h"

namespace quillion::testing {
namespace {

class PositioningTest : public EditTest {
 protected:
  static void Margins(int16_t left, int16_t right) {
    State().leftMargin = left;
    State().rightMargin = right;
  }
  static ColumnX Extent(int32_t row) { return XAtColumn(row, RowLength(row)); }
  int16_t Fine(FunctionCode code, FinePositionRecord record) { return SignedResult(UI_Command(code, 0, &record)); }
};

TEST_F(PositioningTest, CentringPutsTheRowExtentMidwayBetweenTheMargins) {
  struct Case {
    int16_t left, right;  // margins
    int32_t rowLeft;
    int32_t expectedLeft;
  } const cases[] = {
      {100, 600, 150, 300},  // extent 150..250 becomes 300..400
      {100, 601, 150, 300},  // (400 - 701) / 2 truncates toward zero
      {0, 1001, 0, 450},     // (100 - 1001) / 2 likewise
      {100, 600, 500, 300},  // a row right of centre moves left
  };
  PutRow(0, "ABC");
  // Two pixels between the cells: the extent is exactly 100 wide.
  AllocatedCell(0, 1)->fineX = 2;
  AllocatedCell(0, 2)->fineX = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    Margins(c.left, c.right);
    Row(0).left = c.rowLeft;
    Row(0).tracking = 700;  // cleared before the extent is taken
    EXPECT_EQ(Cmd(POS_CENTER_ROW), 0);
    EXPECT_EQ(Row(0).left, c.expectedLeft);
    EXPECT_EQ(Row(0).tracking, 0);
    EXPECT_EQ(Extent(0).extentRight - Extent(0).extentLeft, 100);
  }
  Margins(100, 600);
  Row(0).left = 150;
  Cmd(POS_CENTER_ROW);
  EXPECT_EQ(Extent(0).extentLeft, 300);
  EXPECT_EQ(Extent(0).extentRight, 400);
}

TEST_F(PositioningTest, CentringAnEmptyRowOnlyClearsItsTracking) {
  Row(0).left = 333;
  Row(0).tracking = 512;
  Cmd(POS_CENTER_ROW);
  EXPECT_EQ(Row(0).left, 333);
  EXPECT_EQ(Row(0).tracking, 0);
}

TEST_F(PositioningTest, LeftJustificationDropsLeadingBlanksAndHonoursANegativeOffset) {
  Margins(100, 600);
  PutRow(0, "  AB");
  Row(0).left = 400;
  Row(0).tracking = 100;
  Cmd(POS_ROW_LEFT);
  EXPECT_EQ(RowText(0), "AB");
  EXPECT_EQ(Row(0).left, 100);
  EXPECT_EQ(Row(0).tracking, 0);
  // A character that starts left of Left pulls the row right until it
  // stands on the margin.
  AllocatedCell(0, 0)->fineX = -7;
  Cmd(POS_ROW_LEFT);
  EXPECT_EQ(Row(0).left, 107);
  EXPECT_EQ(Extent(0).extentLeft, 100);
}

TEST_F(PositioningTest, RightJustificationEndsTheRowOnTheMargin) {
  Margins(100, 600);
  PutRow(0, "ABC");
  PutRow(1, "");
  const int32_t emptyLeft = Row(1).left;
  Row(0).tracking = 256;
  Cmd(POS_PAGE_RIGHT);
  EXPECT_EQ(Extent(0).extentRight, 600);
  EXPECT_EQ(Row(0).left, 600 - 96);
  EXPECT_EQ(Row(1).left, emptyLeft);  // a row without text stays
}

TEST_F(PositioningTest, BothMarginsSpreadTheGapOverTheTracking) {
  Margins(100, 600);
  PutRow(0, "ABCD");
  PutRow(1, "X");
  Row(1).tracking = 900;
  MoveTo(1, 0);
  Cmd(POS_ROW_BOTH);  // one character: only left-justified
  EXPECT_EQ(Row(1).left, 100);
  EXPECT_EQ(Row(1).tracking, 0);
  MoveTo(0, 0);
  Cmd(POS_ROW_BOTH);
  EXPECT_EQ(Row(0).left, 100);
  EXPECT_EQ(Row(0).tracking, (600 - (100 + 4 * 32)) * 256 / 3);
  const int32_t end = XAtColumn(0, 4).x;
  EXPECT_LE(end, 600);
  EXPECT_GE(end, 599);
  // A gap too wide for the tracking field leaves the tracking alone.
  Margins(0, 2000);
  PutRow(2, "AB");
  Row(2).left = 0;
  MoveTo(2, 0);
  Cmd(POS_ROW_BOTH);
  EXPECT_EQ(Row(2).tracking, 0);
}

TEST_F(PositioningTest, CrawlPagesTakeNoRowCommands) {
  PutRow(0, "  crawl");
  SetPageType(kPageTypeCrawl);
  Row(0).left = 700;
  for (FunctionCode code : {POS_CENTER_ROW, POS_ROW_LEFT, POS_ROW_BOTH, POS_PAGE_RIGHT, POS_LAYER_LEFT,
                            POS_CENTER_PAGE_HORIZONTAL, POS_SPACING_ROW, POS_SPACING_PAGE}) {
    Cmd(code, 3);
  }
  EXPECT_EQ(Row(0).left, 700);
  EXPECT_EQ(RowText(0), "  crawl");
  EXPECT_FALSE(Undo().HasSteps());
}

// Two rows of text whose ink runs from 100 to 200.
class VerticalTest : public PositioningTest {
 protected:
  void SetUp() override {
    PositioningTest::SetUp();
    State().topMargin = 50;
    State().bottomMargin = 450;
    PutRow(0, "top");
    PutRow(1, "bottom");
    Row(0).ascent = Row(1).ascent = 60;
    LayoutRows(0, 0);  // baselines 111 and 178
    Row(0).inkAbove = 11;
    Row(0).inkBelow = 0;
    Row(1).inkAbove = 1;
    Row(1).inkBelow = 22;
    for (int32_t r = 0; r < kRowCount; ++r) before_.push_back(Row(r).baseline);
  }
  // Rows 0..last (all of them unless stated) moved by d.
  void ExpectMovedBy(int32_t d, int32_t last = kRowCount - 1) {
    for (int32_t r = 0; r <= last; ++r) ASSERT_EQ(Row(r).baseline, before_[static_cast<size_t>(r)] + d) << r;
  }
  std::vector<int32_t> before_;
};

TEST_F(VerticalTest, ExtentCoversTheInkOfTheRowsWithText) {
  const LayerInk ink = LayerExtent(-1);
  EXPECT_EQ(ink.top, 100);
  EXPECT_EQ(ink.bottom, 200);
  EXPECT_EQ(ink.last, 1);
  EXPECT_EQ(LayerExtent(0).last, 1);
  EXPECT_EQ(LayerExtent(4).last, -1);
  EXPECT_EQ(LayerExtent(4).top, 1000000);
  EXPECT_EQ(LayerExtent(4).bottom, -1000000);
}

TEST_F(VerticalTest, CentringThePageMovesEveryRowByTheSameAmount) {
  const int32_t pitch = Row(0).spaceAbove + Row(0).ascent;
  EXPECT_EQ(Cmd(POS_CENTER_PAGE_VERTICAL), 0);
  ExpectMovedBy(100);
  EXPECT_EQ(Row(0).spaceAbove + Row(0).ascent, pitch + 100);  // the first row takes the move
  EXPECT_EQ(Undo().StepCount(), 1);
  // Laid out again from the top margin, the rows stay where they went.
  LayoutRows(0, -1);
  ExpectMovedBy(100);
}

TEST_F(VerticalTest, JustifyingToAMarginMovesTheInkOntoIt) {
  Cmd(POS_PAGE_TOP);
  ExpectMovedBy(50 - 100);
  EXPECT_EQ(Row(0).spaceAbove + Row(0).ascent, 60 - 50);
  EXPECT_EQ(Undo().StepCount(), 1);  // one step, undone by one undo
  Cmd(CLIP_UNDO);
  ExpectMovedBy(0);
  // The layer's rows move; rows never used belong to no layer yet.
  Cmd(POS_LAYER_BOTTOM);
  ExpectMovedBy(450 - 200, 1);
  EXPECT_EQ(Row(2).baseline, before_[2]);
  // Up past what the first row's content needs: negative spacing.
  Cmd(POS_LAYER_TOP);
  ExpectMovedBy(50 - 100, 1);
  Row(0).inkAbove = 0;  // ink that starts at the baseline: 11 further up
  Cmd(POS_LAYER_TOP);
  EXPECT_LT(Row(0).spaceAbove, 0);
  EXPECT_EQ(Row(0).baseline - Row(0).inkAbove, 50);
}

TEST_F(VerticalTest, RollPagesTakeNoVerticalCommands) {
  SetPageType(kPageTypeRoll);
  for (FunctionCode code : {POS_CENTER_PAGE_VERTICAL, POS_CENTER_LAYER_VERTICAL, POS_PAGE_TOP, POS_PAGE_BOTTOM,
                            POS_LAYER_TOP, POS_LAYER_BOTTOM, POS_CENTER_PAGE}) {
    Cmd(code);
  }
  ExpectMovedBy(0);
}

TEST_F(PositioningTest, SpacingZeroFitsEveryRowAgain) {
  RowRecord& r = Row(3);
  r.ascent = 30;
  r.spaceAbove = 4;
  r.descent = 2;
  r.spaceBelow = -5;
  MoveTo(3, 0);
  Cmd(POS_SPACING_ROW, 0);
  EXPECT_EQ(r.ascent, 17);
  EXPECT_EQ(r.descent, 6);
  EXPECT_EQ(r.spaceAbove, 0);
  EXPECT_EQ(r.spaceBelow, 0);
}

TEST_F(PositioningTest, SpacingMovesTheRowAndEverythingBelowIt) {
  PutRow(0, "one");
  PutRow(1, "two");
  PutRow(2, "three");
  LayoutRows(0, 0);
  const int32_t b1 = Row(1).baseline, b2 = Row(2).baseline;
  MoveTo(1, 0);
  Cmd(POS_SPACING_ROW, 5);
  EXPECT_EQ(Row(1).baseline, b1 + 5);
  EXPECT_EQ(Row(2).baseline, b2 + 5);
  EXPECT_EQ(Row(1).spaceAbove, 0);
  Cmd(POS_SPACING_ROW, -20);  // more than the content spares: negative spacing
  EXPECT_EQ(Row(1).baseline, b1 - 15);
  EXPECT_EQ(Row(2).baseline, b2 - 15);
  EXPECT_LT(Row(1).spaceAbove, 0);
  EXPECT_GE(Row(1).ascent, kMinAscent);
  Cmd(POS_SPACING_PAGE, 2);
  EXPECT_EQ(Row(2).baseline, b2 - 15 + 6);
  EXPECT_EQ(Undo().StepCount(), 3);
}

TEST_F(PositioningTest, FineShiftMovesARangeAndLeavesTheTextAfterIt) {
  PutRow(0, "ABCDE");
  LayoutRows(0, 0);
  const int32_t after = XAtColumn(0, 4).x;
  const int32_t moved = XAtColumn(0, 1).x;
  Fine(POS_FINE_SHIFT, {-2, 3, 0, 1, 0, 2, 0});
  EXPECT_EQ(AllocatedCell(0, 1)->fineX, 3);
  EXPECT_EQ(AllocatedCell(0, 1)->fineY, -2);
  EXPECT_EQ(AllocatedCell(0, 3)->fineX, -3);
  EXPECT_EQ(AllocatedCell(0, 3)->fineY, 2);
  EXPECT_EQ(XAtColumn(0, 2).x, moved + 32 + 3);
  EXPECT_EQ(XAtColumn(0, 4).x, after);
  EXPECT_EQ(XAtColumn(0, 4).carryY, 0);
  // A shift over the same range joins the step before.
  Fine(POS_FINE_SHIFT, {0, 1, 0, 1, 0, 2, 0});
  EXPECT_EQ(Undo().StepCount(), 1);
  // The reset hands the range's offsets to the cell after it: still in place.
  Fine(POS_FINE_RESET, {0, 0, 0, 1, 0, 2, 0});
  EXPECT_EQ(AllocatedCell(0, 1)->fineX, 0);
  EXPECT_EQ(AllocatedCell(0, 1)->fineY, 0);
  EXPECT_EQ(AllocatedCell(0, 3)->fineX, 0);  // -4 + 4
  EXPECT_EQ(AllocatedCell(0, 3)->fineY, 0);
  EXPECT_EQ(XAtColumn(0, 4).x, after);
  EXPECT_EQ(Undo().StepCount(), 2);
}

TEST_F(PositioningTest, FineShiftOfWholeRows) {
  for (int32_t r = 0; r < 4; ++r) PutRow(r, "row");
  LayoutRows(0, 0);
  std::vector<int32_t> base;
  for (int32_t r = 0; r < 5; ++r) base.push_back(Row(r).baseline);
  // Rows 1 and 2 down by 7 and right by 5; the rows after them stay.
  Fine(POS_FINE_SHIFT, {7, 5, 1, -1, 2, -1, 0});
  EXPECT_EQ(Row(0).baseline, base[0]);
  EXPECT_EQ(Row(1).baseline, base[1] + 7);
  EXPECT_EQ(Row(2).baseline, base[2] + 7);
  EXPECT_EQ(Row(3).baseline, base[3]);
  EXPECT_EQ(Row(1).left, State().leftMargin + 5);
  EXPECT_EQ(Row(3).left, State().leftMargin);
  // To the end of the page: everything from the start row moves.
  Fine(POS_FINE_SHIFT, {-3, 0, 2, -1, -1, -1, 0});
  EXPECT_EQ(Row(1).baseline, base[1] + 7);
  EXPECT_EQ(Row(3).baseline, base[3] - 3);
  // The whole page.
  Fine(POS_FINE_SHIFT, {4, 0, 0, -1, -1, -1, 1});
  EXPECT_EQ(Row(0).baseline, base[0] + 4);
  EXPECT_EQ(Row(4).baseline, base[4] + 1);
}

TEST_F(PositioningTest, FineRecordsThatNameNoRowDoNothing) {
  PutRow(0, "AB");
  EXPECT_EQ(Cmd(POS_FINE_SHIFT), 0);  // no record
  EXPECT_EQ(Cmd(POS_FINE_RESET), 0);
  Fine(POS_FINE_SHIFT, {5, 5, 1024, 0, 0, 0, 0});
  Fine(POS_FINE_SHIFT, {5, 5, -1, 0, 0, 0, 0});
  Fine(POS_FINE_RESET, {0, 0, INT32_MIN, 0, INT32_MAX, INT32_MAX, 0});
  Fine(POS_FINE_SHIFT, {5, 5, 0, 200, 0, 300, 0});  // no text there
  EXPECT_EQ(AllocatedCell(0, 0)->fineX, 0);
  EXPECT_EQ(Row(0).left, State().leftMargin);
  // Moves beyond what a fine offset holds are cut to it.
  Fine(POS_FINE_SHIFT, {0, INT32_MAX, 0, -1, 0, -1, 0});
  Fine(POS_FINE_SHIFT, {0, INT32_MAX, 0, -1, 0, -1, 0});
  EXPECT_EQ(Row(0).left, State().leftMargin + 2 * 32767);
  Row(0).left = State().leftMargin;
  // An end beyond the page is held at its last row.
  Fine(POS_FINE_RESET, {0, 0, 0, 0, 5000, 8000, 0});
  Fine(POS_FINE_SHIFT, {1, 1, 0, -1, 5000, -1, 0});
  EXPECT_EQ(Row(0).left, State().leftMargin + 1);
}

// Every group-5 command, undone, leaves the rows and cells exactly as they
// were.
class PositioningUndoTest : public PositioningTest {
 protected:
  void SetUp() override {
    PositioningTest::SetUp();
    MakePage();
  }
  // The page every case starts from, made again from nothing, in the same
  // blocks.
  static void MakePage() {
    EraseAllRows();
    g_engine.text.nextBlock = 1;
    Undo().Clear(false);
    PutRow(0, "  Lead");
    PutRow(1, "middle row");
    PutRow(2, "\tend");
    PutRow(4, "after a gap");
    AllocatedCell(1, 3)->fineX = 4;
    AllocatedCell(1, 3)->fineY = -3;
    Row(1).tracking = 77;
    Row(1).spaceAbove = -4;
    Row(2).spaceBelow = 6;
    Row(4).left = 150;
    LayoutRows(0, 0);
    for (int32_t r = 0; r < 5; ++r) {
      Row(r).inkAbove = 9;
      Row(r).inkBelow = 3;
    }
    MoveTo(1, 2);
  }
  struct Snapshot {
    std::vector<RowRecord> rows;
    std::vector<CharCell> cells;
  };
  static Snapshot Take() {
    Snapshot s;
    for (int32_t r = 0; r < kRowCount; ++r) s.rows.push_back(Row(r));
    for (int32_t r = 0; r < 6; ++r) {
      for (int32_t c = 0; c < kRowColumns; ++c) s.cells.push_back(*CellAt(r, c));
    }
    return s;
  }
  static void ExpectSame(const Snapshot& a, const Snapshot& b) {
    for (size_t r = 0; r < a.rows.size(); ++r) {
      ASSERT_EQ(std::memcmp(&a.rows[r], &b.rows[r], sizeof(RowRecord)), 0) << "row " << r;
    }
    for (size_t i = 0; i < a.cells.size(); ++i) {
      ASSERT_EQ(std::memcmp(&a.cells[i], &b.cells[i], sizeof(CharCell)), 0) << "cell " << i;
    }
  }
};

TEST_F(PositioningUndoTest, EveryCommandIsUndoneExactly) {
  struct Case {
    FunctionCode code;
    int32_t value;
    FinePositionRecord record;
  };
  const Case cases[] = {
      {POS_CENTER_ROW, 0, {}},
      {POS_CENTER_PAGE_HORIZONTAL, 0, {}},
      {POS_CENTER_TO_PAGE_END, 0, {}},
      {POS_CENTER_PAGE, 0, {}},
      {POS_CENTER_PAGE_VERTICAL, 0, {}},
      {POS_CENTER_LAYER, 0, {}},
      {POS_CENTER_LAYER_VERTICAL, 0, {}},
      {POS_CENTER_LAYER_HORIZONTAL, 0, {}},
      {POS_ROW_LEFT, 0, {}},
      {POS_ROW_RIGHT, 0, {}},
      {POS_ROW_BOTH, 0, {}},
      {POS_PAGE_LEFT, 0, {}},
      {POS_PAGE_RIGHT, 0, {}},
      {POS_PAGE_BOTH, 0, {}},
      {POS_PAGE_TOP, 0, {}},
      {POS_PAGE_BOTTOM, 0, {}},
      {POS_LAYER_LEFT, 0, {}},
      {POS_LAYER_RIGHT, 0, {}},
      {POS_LAYER_BOTH, 0, {}},
      {POS_LAYER_TOP, 0, {}},
      {POS_LAYER_BOTTOM, 0, {}},
      {POS_SPACING_ROW, 6, {}},
      {POS_SPACING_ROW, -9, {}},
      {POS_SPACING_ROW, 0, {}},
      {POS_SPACING_LAYER, 3, {}},
      {POS_SPACING_LAYER, 0, {}},
      {POS_SPACING_PAGE, -2, {}},
      {POS_SPACING_PAGE, 0, {}},
      {POS_FINE_SHIFT, 0, {-6, 2, 1, 2, 1, 5, 0}},
      {POS_FINE_SHIFT, 0, {5, -3, 0, -1, 1, -1, 0}},
      {POS_FINE_SHIFT, 0, {-4, 0, 1, -1, -1, -1, 0}},
      {POS_FINE_SHIFT, 0, {3, 1, 0, -1, -1, -1, 1}},
      {POS_FINE_RESET, 0, {0, 0, 1, 0, 2, 3, 0}},
      {POS_FINE_RESET, 0, {0, 0, 0, -1, -1, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.code << std::dec << " value " << c.value);
    const Snapshot before = Take();
    FinePositionRecord record = c.record;
    Cmd(c.code, c.value, c.code >= POS_FINE_SHIFT ? &record : nullptr);
    ASSERT_EQ(Undo().StepCount(), 1);
    Cmd(CLIP_UNDO);
    EXPECT_FALSE(Undo().HasSteps());
    ExpectSame(before, Take());
    EXPECT_EQ(State().cursorRow, 1);
    EXPECT_EQ(State().cursorCol, 2);
  }
}

// Command data at the ends of the 32-bit range does what the nearest value
// the row and cell fields can take does: moves are held at 32767, and an end
// column past every position acts as an end at the row's end.
TEST_F(PositioningUndoTest, ExtremeMovesActAsTheirHeldValues) {
  constexpr int32_t kHeld = 32767;
  struct Case {
    FunctionCode code;
    int32_t value, heldValue;
    FinePositionRecord record, heldRecord;
  };
  const Case cases[] = {
      {POS_FINE_SHIFT, 0, 0, {0, 5, 1, 2, 1, INT32_MAX, 0}, {0, 5, 1, 2, 1, -1, 0}},
      {POS_FINE_SHIFT, 0, 0, {INT32_MIN, INT32_MAX, 1, 2, 1, INT32_MAX, 0}, {-kHeld, kHeld, 1, 2, 1, -1, 0}},
      {POS_FINE_SHIFT, 0, 0, {INT32_MAX, INT32_MIN, 1, -1, 2, INT32_MAX, 0}, {kHeld, -kHeld, 1, -1, 2, -1, 0}},
      {POS_FINE_SHIFT, 0, 0, {INT32_MIN, 3, 0, -1, -1, INT32_MAX, 1}, {-kHeld, 3, 0, -1, -1, -1, 1}},
      {POS_FINE_RESET, 0, 0, {0, 0, 1, 0, 1, INT32_MAX, 0}, {0, 0, 1, 0, 1, -1, 0}},
      {POS_FINE_RESET, 0, 0, {0, 0, 0, 2, INT32_MAX, INT32_MAX, 0}, {0, 0, 0, 2, kRowCount - 1, -1, 0}},
      {POS_SPACING_ROW, INT32_MAX, kHeld, {}, {}},
      {POS_SPACING_ROW, INT32_MIN, -kHeld, {}, {}},
      {POS_SPACING_LAYER, INT32_MIN, -kHeld, {}, {}},
      {POS_SPACING_PAGE, INT32_MAX, kHeld, {}, {}},
  };
  auto run = [this](FunctionCode code, int32_t value, FinePositionRecord record) {
    MakePage();
    Cmd(code, value, code >= POS_FINE_SHIFT ? &record : nullptr);
    EXPECT_EQ(Undo().StepCount(), 1);
    return Take();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.code << std::dec << " value " << c.value << " end column "
                                      << c.record.endCol);
    const Snapshot extreme = run(c.code, c.value, c.record);
    const Snapshot held = run(c.code, c.heldValue, c.heldRecord);
    ExpectSame(held, extreme);
  }
}

class GlyphPositioningTest : public GlyphPageTest {};

TEST_F(GlyphPositioningTest, LeftJustificationPutsTheFirstInkOnTheMargin) {
  State().leftMargin = 100;
  Type("  Ab");
  Row(0).left = 300;
  MoveTo(0, 0);
  Cmd(POS_ROW_LEFT);
  EXPECT_EQ(RowText(0), "Ab");
  // 'A' has (almost) no side bearing: its ink starts within a pixel of
  // where the character starts, which is the margin.
  EXPECT_EQ(CellPlaceAt(0, 0).x, 100);
  EXPECT_GE(RowInk(0).left, 100);
  EXPECT_LE(RowInk(0).left, 101);
}

TEST_F(GlyphPositioningTest, CentringMovesTheInkWithTheRow) {
  State().leftMargin = 100;
  State().rightMargin = 600;
  Type("Quillion");
  const InkSpan ink = RowInk(0);
  const int32_t left = Row(0).left;
  Cmd(POS_CENTER_ROW);
  const ColumnX e = XAtColumn(0, RowLength(0));
  EXPECT_LE(std::abs(e.extentLeft + e.extentRight - 700), 1);
  const int32_t shift = Row(0).left - left;
  EXPECT_NE(shift, 0);
  EXPECT_EQ(RowInk(0).left, ink.left + shift);
  EXPECT_EQ(RowInk(0).right, ink.right + shift);
}

TEST_F(GlyphPositioningTest, RaisingACharacterTakesRoomFromTheSpacingAbove) {
  Type("Ax");
  Key(KEY_ENTER);
  Type("B");
  const int32_t below = Row(1).baseline;
  const int32_t pitch = Row(0).spaceAbove + Row(0).ascent;
  const int32_t ascent = Row(0).ascent;
  FinePositionRecord up{-12, 0, 0, 1, 0, 1, 0};
  Cmd(POS_FINE_SHIFT, 0, &up);
  EXPECT_GT(Row(0).ascent, ascent);
  EXPECT_EQ(Row(0).spaceAbove + Row(0).ascent, pitch);
  EXPECT_EQ(Row(1).baseline, below);
  // Lowering it again gives the room back.
  FinePositionRecord down{12, 0, 0, 1, 0, 1, 0};
  Cmd(POS_FINE_SHIFT, 0, &down);
  EXPECT_EQ(Row(0).ascent, ascent);
  EXPECT_EQ(Row(0).spaceAbove + Row(0).ascent, pitch);
}

}  // namespace
}  // namespace quillion::testing
