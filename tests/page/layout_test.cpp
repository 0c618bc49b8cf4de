// Vertical layout: rows stacked from the top margin, fitted to their
// content, grown by typing and by the height check after rendering.
#include <gtest/gtest.h>

#include <array>

#include "glyph_fixture.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "platform/clipboard.h"

namespace quillion::testing {
namespace {

int32_t Pitch(int32_t r) {
  const RowRecord& row = Row(r);
  return row.spaceAbove + row.ascent + 1 + row.descent + row.spaceBelow;
}

// Every row's baseline follows from the row above (the first from the top
// margin less the roll offset).
void ExpectLaidOut(int32_t last) {
  int32_t y = g_engine.state.topMargin - g_engine.state.rollOffset;
  for (int32_t r = 0; r <= last; ++r) {
    const RowRecord& row = Row(r);
    EXPECT_EQ(row.baseline, y + row.spaceAbove + row.ascent + 1) << "row " << r;
    y += Pitch(r);
  }
}

class LayoutTest : public EditTest {};

TEST_F(LayoutTest, RowsStackFromTheTopMarginWithTheirSpacing) {
  Row(1).spaceAbove = 5;
  Row(1).spaceBelow = -3;  // overlaps the next row
  Row(2).ascent = 30;
  LayoutRows(0, -1);
  EXPECT_EQ(Row(0).baseline, 48 + 17 + 1);
  EXPECT_EQ(Row(1).baseline, 66 + 6 + 5 + 17 + 1);
  EXPECT_EQ(Row(2).baseline, 95 + 6 - 3 + 30 + 1);
  EXPECT_EQ(Row(5).layer, -1);  // rows never used are laid out as well
  ExpectLaidOut(kRowCount - 1);

  // From a later row, the rows above keep their places.
  Row(0).ascent = 40;
  Row(3).ascent = 20;
  LayoutRows(3, 0);
  EXPECT_EQ(Row(0).baseline, 66);
  EXPECT_EQ(Row(3).baseline, 129 + 6 + 20 + 1);

  State().rollOffset = 10;
  LayoutRows(0, 0);
  EXPECT_EQ(Row(0).baseline, 48 - 10 + 40 + 1);
  ExpectLaidOut(kRowCount - 1);
}

TEST_F(LayoutTest, AnEmptyPageGivesRowZeroTheTextLayer) {
  Row(0).layer = -1;
  LayoutRows(0, 0);
  EXPECT_EQ(Row(0).layer, 0);
  EXPECT_EQ(Row(0).baseline, 66);
  Row(4).baseline = 500;
  LayoutRows(0, 3);  // a layer without rows: nothing moves
  EXPECT_EQ(Row(4).baseline, 500);
}

TEST_F(LayoutTest, FittingARowWithoutContentGivesTheDefaultHeights) {
  RowRecord& r = Row(1);
  r.ascent = 40;
  r.spaceAbove = 7;
  r.descent = 2;
  r.spaceBelow = -1;
  LayoutRows(0, 0);
  FitRowAbove(1);
  FitRowBelow(1);
  EXPECT_EQ(r.ascent, kEmptyAscent);
  EXPECT_EQ(r.descent, kEmptyDescent);
  EXPECT_EQ(r.spaceAbove, 0);
  EXPECT_EQ(r.spaceBelow, 0);
  EXPECT_NE(g_engine.text.changeFlags[1], 0);
  ExpectLaidOut(4);
}

TEST_F(LayoutTest, HeightCheckOutsideTheRasterLeavesTheRow) {
  PutRow(0, "x");
  Row(0).baseline = State().rasterHeight + 40;
  const RowRecord before = Row(0);
  EXPECT_EQ(GrowRow(0, 60, 20, kGrowAfterMove), 1);
  EXPECT_EQ(Row(0).ascent, before.ascent);
  EXPECT_EQ(Row(0).descent, before.descent);
  Row(0).baseline = -30;
  EXPECT_EQ(GrowRow(0, 60, 20, kGrowAfterMove), 1);
  EXPECT_EQ(GrowRow(0, before.ascent, before.descent, kGrowAfterMove), 0);
}

class GlyphLayoutTest : public GlyphPageTest {};

TEST_F(GlyphLayoutTest, FittingFollowsTheGlyphs) {
  Type("Hg");
  RowRecord& r = Row(0);
  r.ascent = 90;
  r.spaceAbove = 5;
  r.spaceBelow = -2;
  FitRowToContent(0);
  int32_t above = 0, below = 0;
  GlyphReach(0, above, below);
  const RowContent content = MeasureRow(0);
  EXPECT_EQ(r.ascent, content.ascent);
  EXPECT_EQ(r.descent, content.descent);
  EXPECT_GE(r.ascent, above);
  EXPECT_GE(r.ascent, 32);  // the height is the capital's, in scanlines
  EXPECT_GE(r.descent, below);
  EXPECT_GT(below, 3);  // the g descends
  EXPECT_EQ(r.spaceAbove, 0);
  EXPECT_EQ(r.spaceBelow, 0);
  ExpectLaidOut(3);
}

TEST_F(GlyphLayoutTest, TypingOnTheLastRowPushesTheRowsBelowDown) {
  const int32_t below = Row(1).baseline;
  Type("A");
  EXPECT_GE(Row(0).ascent, 32);
  EXPECT_GT(Row(1).baseline, below);
  ExpectLaidOut(3);
}

TEST_F(GlyphLayoutTest, TypingInARowWithTextBelowKeepsThePitch) {
  Type("A");
  Key(KEY_ENTER);
  Type("B");
  MoveTo(0, 1);
  const int32_t pitch = Pitch(0);
  const int32_t below = Row(1).baseline;
  SetStatusValue(ST_HEIGHT, 80);
  Type("W");
  EXPECT_GE(Row(0).ascent, 80);
  EXPECT_LT(Row(0).spaceAbove, 0);  // the row reaches into the one above
  EXPECT_EQ(Pitch(0), pitch);
  EXPECT_EQ(Row(1).baseline, below);
}

// With a row of text below, typing takes its growth from the spacing, so
// the rows below stay put while a row is emptied and typed again (its cells
// measure by their cached images once drawn, by their outlines before).
TEST_F(GlyphLayoutTest, DeletingAndRetypingKeepsTheRowWhereItWas) {
  Type("AB");
  Key(KEY_ENTER);
  Type("x");
  Key(KEY_UP);
  Key(KEY_END);
  EXPECT_EQ(CheckRowHeight(0, kGrowAfterChange), 0);
  const int32_t baseline = Row(0).baseline;
  const int32_t below = Row(1).baseline;
  Key(KEY_BACKSPACE);
  Key(KEY_BACKSPACE);
  EXPECT_EQ(CheckRowHeight(0, kGrowAfterChange), 0);  // the room stays as spacing
  EXPECT_EQ(Row(1).baseline, below);
  Type("AB");
  EXPECT_EQ(CheckRowHeight(0, kGrowAfterChange), 0);
  EXPECT_EQ(Row(0).baseline, baseline);
  EXPECT_EQ(Row(1).baseline, below);
}

TEST_F(GlyphLayoutTest, HeightCheckSetsTheInkAndGrowsByMode) {
  Type("Ag");
  Key(KEY_ENTER);
  Type("x");
  int32_t above = 0, below = 0;
  GlyphReach(0, above, below);
  EXPECT_EQ(CheckRowHeight(0, kGrowAfterChange), 0);
  EXPECT_GE(Row(0).inkAbove, above);
  EXPECT_GE(Row(0).inkBelow, below);

  // Bigger content after an ordinary change: the row keeps its pitch.
  AllocatedCell(0, 0)->height = 70;
  const int32_t pitch = Pitch(0);
  const int32_t next = Row(1).baseline;
  EXPECT_EQ(CheckRowHeight(0, kGrowAfterChange), 0);
  EXPECT_EQ(Pitch(0), pitch);
  EXPECT_EQ(Row(1).baseline, next);
  EXPECT_GE(Row(0).ascent, 70);

  // After a move (mode 0) the rows below make room instead.
  AllocatedCell(0, 0)->height = 110;
  EXPECT_EQ(CheckRowHeight(0, kGrowAfterMove), -1);
  const int32_t grown = Pitch(0) - pitch;
  EXPECT_GE(Row(0).ascent, 110);
  EXPECT_GT(grown, 30);
  EXPECT_EQ(Row(1).baseline, next + grown);
  ExpectLaidOut(3);
  // Nothing left to grow: nothing moves.
  EXPECT_EQ(CheckRowHeight(0, kGrowAfterMove), 0);
  EXPECT_EQ(Row(1).baseline, next + grown);
}

TEST_F(GlyphLayoutTest, NegativeSpacingSurvivesTheHeightCheck) {
  Type("A");
  Key(KEY_ENTER);
  Type("B");
  FitRowToContent(1);
  AddSpaceAbove(1, -10);
  const RowRecord squeezed = Row(1);
  EXPECT_LT(squeezed.spaceAbove, 0);
  EXPECT_EQ(CheckRowHeight(1, kGrowAfterChange), 0);
  EXPECT_EQ(Row(1).ascent, squeezed.ascent);
  EXPECT_EQ(Row(1).spaceAbove, squeezed.spaceAbove);
  EXPECT_EQ(Row(1).baseline, squeezed.baseline);
}

// Pasting and typing through the shell's idle loop, with an in-memory
// clipboard.
class GlyphPasteTest : public GlyphPageTest {
 protected:
  void SetUp() override {
    GlyphPageTest::SetUp();
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings_, &clipboard_});
  }
  void IdleUntilDone() {
    for (int32_t pass = 0; pass < 200000 && EngineHasIdleWork(); ++pass) ShellIdle(host_);
    EXPECT_FALSE(EngineHasIdleWork());
  }
  // A page whose first row holds large text, the cursor after it.
  void StartWithLargeRow() {
    Cmd(EDIT_NEW_PAGE);
    SetStatusValue(ST_HEIGHT, 70);
    Type("Big");
    SetStatusValue(ST_HEIGHT, 30);
    IdleUntilDone();
  }
  static void ExpectNoOverlap(int32_t last) {
    for (int32_t r = 1; r <= last; ++r) {
      EXPECT_GE(RowTop(r), RowBottom(r - 1)) << "row " << r << " overlaps the row above";
    }
  }
  MemoryClipboard clipboard_;
};

// Rows a paste makes at the end of the page are laid out as the rows that
// Enter and typing make: the same heights, spacing, layer and left edge,
// and no row reaching into the one above.
TEST_F(GlyphPasteTest, PastedRowsAtThePageEndAreLaidOutAsTypedOnes) {
  StartWithLargeRow();
  Key(KEY_ENTER);
  Type("one");
  Key(KEY_ENTER);
  Type("two");
  IdleUntilDone();
  const std::array<RowRecord, 3> typed{Row(0), Row(1), Row(2)};
  ExpectNoOverlap(2);

  StartWithLargeRow();
  clipboard_.PlaceForeignText("\r\none\r\ntwo");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  IdleUntilDone();
  EXPECT_EQ(RowText(1), "one");
  EXPECT_EQ(RowText(2), "two");
  for (int32_t r = 0; r < 3; ++r) {
    const RowRecord& pasted = Row(r);
    SCOPED_TRACE(::testing::Message() << "row " << r);
    EXPECT_EQ(pasted.spaceAbove, typed[r].spaceAbove);
    EXPECT_EQ(pasted.spaceBelow, typed[r].spaceBelow);
    EXPECT_EQ(pasted.ascent, typed[r].ascent);
    EXPECT_EQ(pasted.descent, typed[r].descent);
    EXPECT_EQ(pasted.baseline, typed[r].baseline);
    EXPECT_EQ(pasted.left, typed[r].left);
    EXPECT_EQ(pasted.layer, typed[r].layer);
    EXPECT_EQ(pasted.tracking, typed[r].tracking);
    EXPECT_EQ(pasted.inkAbove, typed[r].inkAbove);
    EXPECT_EQ(pasted.inkBelow, typed[r].inkBelow);
  }
  ExpectNoOverlap(2);
  UI_Command(SYS_REDRAW, 0, nullptr);
  IdleUntilDone();
  ExpectNoOverlap(2);

  // Undo takes the pasted rows away again.
  Cmd(CLIP_UNDO);
  EXPECT_EQ(RowText(0), "Big");
  EXPECT_EQ(LastUsedRow(), 0);
}

}  // namespace
}  // namespace quillion::testing
