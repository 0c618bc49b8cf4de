#include <gtest/gtest.h>

#include "host/input_bridges.h"
#include "page/cursor.h"
#include "page/cursor_overlay.h"
#include "page_fixture.h"

namespace quillion::testing {
namespace {

using KeyboardTest = PageTest;

// With the default margins (left 220, right 1450) and 32-pixel cells, column
// c starts at x = 220 + 32c: column 39 is the first right of the margin and
// column 56 the first right of the wrap limit.
constexpr int32_t kFirstPastMargin = 39;
constexpr int32_t kFirstPastWrapLimit = 56;

TEST_F(KeyboardTest, TypingOverwritesOrInserts) {
  Type("Hello");
  EXPECT_EQ(RowText(0), "Hello");
  ExpectCursor(0, 5);
  ExpectAnchor(0, 5);
  Key(KEY_HOME);
  Type("J");
  EXPECT_EQ(RowText(0), "Jello");
  ExpectCursor(0, 1);
  SetInsertMode(true);
  Type("ab");
  EXPECT_EQ(RowText(0), "Jabello");
  ExpectCursor(0, 3);
  // Overwriting a tab inserts in front of it instead.
  SetInsertMode(false);
  CellForWrite(0, 3)->code = kTabCode;
  Type("x");
  EXPECT_EQ(RowText(0), "Jabx\tllo");
  // Codes that are not typed characters change nothing.
  for (int32_t value : {0, 9, 31, 256, -65}) Key(KEY_CHAR, value);
  EXPECT_EQ(RowText(0), "Jabx\tllo");
  ExpectCursor(0, 4);
  EXPECT_TRUE(host_.errors.empty());
}

TEST_F(KeyboardTest, ASpacePastTheMarginWrapsButALetterOnlyPastTheLimit) {
  Type(std::string(kFirstPastMargin - 1, 'a'));
  Type(" ");
  ExpectCursor(1, 0);
  EXPECT_EQ(Row(1).layer, 0);
  Key(KEY_UP);
  Key(KEY_END);
  Type(std::string(10, 'b'));  // letters go on past the margin
  ExpectCursor(0, kFirstPastMargin - 1 + 10);
  Type(std::string(kFirstPastWrapLimit - (kFirstPastMargin + 9) - 1, 'c'));
  ExpectCursor(0, kFirstPastWrapLimit - 1);
  Type("d");
  ExpectCursor(1, 0);
  EXPECT_EQ(RowLength(0), kFirstPastWrapLimit);
}

TEST_F(KeyboardTest, RightWrapsOnlyAtTheEndOfTextPastTheMargin) {
  Type(std::string(45, 'a'));
  MoveTo(0, 40);
  Key(KEY_RIGHT);
  ExpectCursor(0, 41);
  MoveTo(0, 44);
  Key(KEY_RIGHT);
  ExpectCursor(1, 0);
  MoveTo(0, 3);
  Key(KEY_RIGHT);
  ExpectCursor(0, 4);
}

class TextRowsTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Type("A long first row");  // 16
    Key(KEY_ENTER);
    Type("short");  // 5
    Key(KEY_ENTER);
    Type("third row here");  // 14
  }
};

TEST_F(TextRowsTest, HomeAndEndGoFurtherWhenPressedAgain) {
  MoveTo(1, 3);
  Key(KEY_HOME);
  ExpectCursor(1, 0);
  Key(KEY_HOME);
  ExpectCursor(0, 0);
  MoveTo(0, 2);
  Key(KEY_END);
  ExpectCursor(0, 16);
  Key(KEY_END);
  ExpectCursor(2, 14);
  ExpectAnchor(2, 14);
}

TEST_F(TextRowsTest, UpAndDownKeepTheXPosition) {
  MoveTo(0, 10);
  Key(KEY_DOWN);
  ExpectCursor(1, 10);  // beyond "short": the column under the same x
  Key(KEY_DOWN);
  ExpectCursor(2, 10);
  Row(2).left += 64;
  MoveTo(1, 10);
  Key(KEY_DOWN);
  ExpectCursor(2, 8);
  MoveTo(0, 4);
  Key(KEY_UP);
  ExpectCursor(0, 4);
  MoveTo(kRowCount - 1, 2);
  Key(KEY_DOWN);
  ExpectCursor(kRowCount - 1, 2);
}

TEST_F(TextRowsTest, LeftAtColumnZeroGoesToTheEndOfTheRowAbove) {
  MoveTo(2, 0);
  Key(KEY_LEFT);
  ExpectCursor(1, 5);
  MoveTo(0, 0);
  Key(KEY_LEFT);
  ExpectCursor(0, 0);
}

TEST_F(TextRowsTest, PageKeysOnAStillPageGoToTheLayerEnds) {
  MoveTo(1, 2);
  Key(KEY_PAGE_DOWN);
  ExpectCursor(2, 2);
  Key(KEY_PAGE_UP);
  ExpectCursor(0, 0);
}

TEST_F(KeyboardTest, BackspaceDeletesInInsertModeAndClearsInOverwriteMode) {
  const struct {
    bool insert;
    int32_t col;
    const char* text;
    int32_t cursor;
    int16_t fineXAtCursor;  // 'b' carries 4; a cleared cell keeps its offset
  } cases[] = {
      {true, 0, "bcd", 0, 4}, {false, 0, "_bcd", 0, 0},  //
      {true, 2, "acd", 1, 0}, {false, 2, "a_cd", 1, 4},  //
      {true, 4, "abc", 3, 0}, {false, 4, "abc", 3, 0},
  };
  for (const auto& c : cases) {
    EraseAllRows();
    PutText(0, 0, "abcd");
    CellForWrite(0, 1)->fineX = 4;
    SetInsertMode(c.insert);
    MoveTo(0, c.col);
    Key(KEY_BACKSPACE);
    EXPECT_EQ(RowText(0), c.text) << c.insert << ' ' << c.col;
    ExpectCursor(0, c.cursor);
    EXPECT_EQ(CellAt(0, c.cursor)->fineX, c.fineXAtCursor) << c.insert << ' ' << c.col;
    EXPECT_NE(g_engine.text.changeFlags[0], 0);
  }
}

TEST_F(KeyboardTest, EnterStartsANewRowWhereTheRowAboveStarts) {
  Row(0).left = 300;
  Type("ab");
  Key(KEY_ENTER);
  ExpectCursor(1, 0);
  EXPECT_EQ(Row(1).layer, 0);
  EXPECT_EQ(Row(1).left, 300);
  Key(KEY_DOWN);       // moving down claims the row but keeps its own start
  ExpectCursor(2, 2);  // the column under x 300
  EXPECT_EQ(Row(2).layer, 0);
  EXPECT_EQ(Row(2).left, State().leftMargin);
  EXPECT_EQ(State().currentLayer, 0);
}

TEST_F(KeyboardTest, TabMovesToTabStops) {
  Key(KEY_TAB);  // no stops: a new row
  ExpectCursor(1, 0);

  State().tabStops[0] = 400;
  auto tabIn = [&](const char* text, bool insert, int32_t col) {
    EraseAllRows();
    PutText(0, 0, text);
    SetInsertMode(insert);
    MoveTo(0, col);
    Key(KEY_TAB);
  };
  tabIn("", false, 0);  // at the end of the text: a tab is written
  EXPECT_EQ(CellAt(0, 0)->code, kTabCode);
  ExpectCursor(0, 1);
  EXPECT_EQ(XAtColumn(0, 1).x, 400);

  tabIn("abcdefghij", true, 2);
  EXPECT_EQ(RowText(0), "ab\tcdefghij");
  ExpectCursor(0, 3);

  // Overwriting steps over the text up to the stop (x 400 lies in column 5).
  tabIn("abcdefghij", false, 0);
  EXPECT_EQ(RowText(0), "abcdefghij");
  ExpectCursor(0, 5);
  // A stop beyond the text: a tab goes at its end.
  State().tabStops[0] = 900;
  MoveTo(0, 9);
  Key(KEY_TAB);
  EXPECT_EQ(RowText(0), "abcdefghij\t");
  ExpectCursor(0, 9);
  // No stop right of the next column: a new row.
  MoveTo(0, 21);
  Key(KEY_TAB);
  ExpectCursor(1, 0);
}

TEST_F(KeyboardTest, AnchorsAndLayers) {
  State().anchorRow = 4;
  State().anchorCol = 7;
  Key(KEY_SAVE_ANCHOR);
  MoveTo(1, 1);
  Key(KEY_RESTORE_ANCHOR);
  ExpectAnchor(4, 7);
  ExpectCursor(1, 1);
  EXPECT_EQ(Key(KEY_LAYER_AT), -1);
  Key(KEY_SELECT_LAYER, 3);  // no such layer
  ExpectCursor(1, 1);
  Key(KEY_SELECT_LAYER, 0);
  ExpectCursor(0, 0);
  ExpectAnchor(0, 0);
  EXPECT_EQ(Key(0x1FF), 0);
}

// Each cursor function sets only what it names: moving the cursor end keeps
// the anchor where a Shift selection left it, placing the anchor keeps the
// cursor, and neither changes the current layer.
TEST_F(KeyboardTest, TheCursorFunctionsSetOnlyWhatTheyName) {
  SetCurrentLayer(2);
  PlaceCursor(3, 4);
  ExpectSelection({3, 4}, {3, 4});
  MoveCursorTo(5, 6);
  ExpectSelection({5, 6}, {3, 4});
  MoveCursorBy(-1, 2);
  ExpectSelection({4, 8}, {3, 4});
  PlaceAnchor(7, 1);
  ExpectSelection({4, 8}, {7, 1});
  AnchorToCursor();
  ExpectSelection({4, 8}, {4, 8});
  EXPECT_EQ(State().currentLayer, 2);
  SetCurrentLayer(0);
  EXPECT_EQ(State().currentLayer, 0);
  ExpectSelection({4, 8}, {4, 8});
}

// Both ends stay on a row of the page; a column may stand one before the row
// start while a move is under way. A row off the page is a caller's
// miscount, which checked builds stop at.
TEST_F(KeyboardTest, TheCursorStaysOnTheRowsOfThePage) {
  PlaceCursor(kRowCount - 1, 0);
  MoveCursorBy(0, -1);
  ExpectSelection({kRowCount - 1, -1}, {kRowCount - 1, 0});
#if !defined(NDEBUG) || defined(QUILLION_CHECK_INVARIANTS)
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(MoveCursorBy(1, 0), "invariant broken");
  EXPECT_DEATH(MoveCursorTo(-1, 0), "invariant broken");
  EXPECT_DEATH(PlaceAnchor(kRowCount, 0), "invariant broken");
  EXPECT_DEATH(PlaceCursor(0, -2), "invariant broken");
#endif
}

TEST_F(TextRowsTest, ShiftExtendsTheSelectionThroughTheKeyboardBridge) {
  KeyboardBridge keys;
  MoveTo(2, 5);
  keys.KeyDown(HostKey::Shift);
  keys.KeyDown(HostKey::Up);
  ExpectSelection({1, 5}, {2, 5});
  keys.KeyDown(HostKey::Left);
  keys.KeyDown(HostKey::Left);
  ExpectSelection({1, 3}, {2, 5});
  keys.KeyUp(HostKey::Shift);  // the cursor is already the start
  ExpectSelection({1, 3}, {2, 5});
  keys.KeyDown(HostKey::Right);  // without Shift the selection collapses
  ExpectSelection({1, 4}, {1, 4});

  MoveTo(0, 2);
  keys.KeyDown(HostKey::Shift);
  keys.KeyDown(HostKey::Down);
  keys.KeyDown(HostKey::End);
  ExpectSelection({1, 5}, {0, 2});
  keys.KeyUp(HostKey::Shift);  // reading order: the cursor starts the selection
  ExpectSelection({0, 2}, {1, 5});
}

TEST_F(KeyboardTest, ACrawlLineRunsAcrossRowEntries) {
  SetPageType(kPageTypeCrawl);
  std::string line;
  for (int32_t i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
  Type(line);
  ExpectCursor(0, 300);
  EXPECT_EQ(RowLength(0), 300);
  EXPECT_EQ(CellAt(1, 43)->code, line[299]);
  EXPECT_EQ(CellAt(0, 299), CellAt(1, 43));
  // The line moved left 500 pixels at a time to keep the cursor in view.
  const int32_t left = Row(0).left;
  EXPECT_LT(left, State().leftMargin);
  EXPECT_EQ((State().leftMargin - left) % kCrawlScrollStep, 0);
  EXPECT_LE(XAtColumn(0, 300).x, State().rightMargin + kDefaultAdvance);

  Key(KEY_ENTER);
  ExpectCursor(0, 0);
  Key(KEY_END);
  ExpectCursor(0, 300);
  EXPECT_EQ(XAtColumn(0, 300).x, State().rightMargin);
  Key(KEY_UP);
  ExpectCursor(0, 300);
  Key(KEY_DOWN);
  ExpectCursor(0, 300);
  Key(KEY_HOME);
  ExpectCursor(0, 0);
  EXPECT_EQ(Row(0).left, State().leftMargin);
  Key(KEY_TAB);
  ExpectCursor(0, 0);
  // Backspace at a row-entry boundary joins the entries.
  MoveTo(0, 257);
  SetInsertMode(true);
  Key(KEY_BACKSPACE);
  EXPECT_EQ(RowLength(0), 299);
  EXPECT_EQ(CellAt(0, 256)->code, line[257]);
}

TEST_F(KeyboardTest, CrawlPagingStepsTheLineByTheMargins) {
  SetPageType(kPageTypeCrawl);
  PutText(0, 0, std::string(300, 'k'));
  const struct {
    FunctionCode key;
    int32_t col;
    int32_t left;
  } steps[] = {
      {KEY_PAGE_DOWN, 38, 220},    // the column at the right margin
      {KEY_PAGE_DOWN, 77, -1028},  // the next column starts at the left margin
      {KEY_PAGE_UP, 39, -1028},    // back to the column at the left margin
      {KEY_LEFT, 38, -528},        // left of the margin: the line moves right 500
      {KEY_PAGE_UP, 23, -516},     // the column at the left margin starts on it
      {KEY_PAGE_UP, 0, 220},       // a page back, but never beyond the left margin
  };
  for (const auto& step : steps) {
    Key(step.key);
    ExpectCursor(0, step.col);
    EXPECT_EQ(Row(0).left, step.left) << NameOfCommand(step.key);
  }
}

class RollTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    SetPageType(kPageTypeRoll);
    StackRows();  // row r: baseline 66 + 24r, bottom 72 + 24r; rows 0..15 fit above 435
  }
};

TEST_F(RollTest, ThePageScrollsAgainstTheBottomMargin) {
  MoveTo(15, 0);
  Key(KEY_DOWN);
  ExpectCursor(16, 0);
  EXPECT_EQ(State().rollOffset, 72 + 24 * 16 - 435);
  EXPECT_EQ(RowBottom(16), State().bottomMargin);
  EXPECT_EQ(Row(0).baseline, 66 - State().rollOffset);
  Key(KEY_UP);
  EXPECT_EQ(State().rollOffset, 21);  // row 15 is still below the top margin
  MoveTo(1, 0);
  Key(KEY_UP);
  EXPECT_EQ(State().rollOffset, 0);  // scrolled back, no further than it went
  EXPECT_EQ(Row(0).baseline, 66);

  MoveTo(15, 0);
  Key(KEY_DOWN);
  ASSERT_GT(State().rollOffset, 0);
  Key(KEY_HOME);
  Key(KEY_HOME);
  ExpectCursor(0, 0);
  EXPECT_EQ(State().rollOffset, 0);
  EXPECT_EQ(Row(16).baseline, 66 + 24 * 16);
}

TEST_F(RollTest, PageKeysScrollByThePageHeight) {
  Key(KEY_PAGE_DOWN);
  ExpectCursor(15, 0);
  EXPECT_EQ(State().rollOffset, 0);
  Key(KEY_PAGE_DOWN);
  EXPECT_EQ(State().rollOffset, 435 - 48);
  ExpectCursor(31, 0);
  Key(KEY_PAGE_UP);
  EXPECT_EQ(State().rollOffset, 0);
  ExpectCursor(15, 0);
  Key(KEY_PAGE_UP);
  ExpectCursor(0, 0);

  // Equal margins give no page to scroll by; paging must still end.
  State().topMargin = State().bottomMargin = 300;
  MoveTo(20, 0);
  Key(KEY_PAGE_DOWN);
  EXPECT_EQ(State().rollOffset, 0);
}

TEST_F(PageTest, AStillPageRefusesRowsBelowTheBottomMargin) {
  StackRows();
  MoveTo(16, 3);  // top 433: starts above the margin
  Key(KEY_DOWN);  // row 17 would start at 457
  ExpectCursor(16, 3);
  ExpectAnchor(16, 3);
  EXPECT_EQ(State().rollOffset, 0);
}

TEST_F(TextRowsTest, TheOverlayStandsOnAllocatedCells) {
  // The typed rows have been fitted to their characters; row 7 is untouched.
  const auto Top = [](int32_t r) { return Row(r).baseline - Row(r).ascent; };
  const auto Bottom = [](int32_t r) { return Row(r).baseline + Row(r).descent; };
  StackRows();
  MoveTo(7, 40);
  EXPECT_EQ(Row(7).blocks[1], 0);
  UI_Command(SYS_SHOW_CURSOR, 0, nullptr);
  EXPECT_NE(Row(7).blocks[1], 0);
  EXPECT_TRUE(CursorOverlayDrawn());
  EXPECT_EQ(host_.StatusTextAt(ST_PICTURE_NAME), "Cursor is not on a logo");
  const CursorOverlay& o = g_engine.keys.overlay;
  EXPECT_EQ(o.firstTop, Top(7));
  EXPECT_EQ(o.rowsBetween, -1);
  EXPECT_EQ(o.startX, 220 + 32 * 40);
  EXPECT_EQ(o.endX, 220 + 32 * 41);
  UI_Command(SYS_HIDE_CURSOR, 0, nullptr);
  EXPECT_FALSE(CursorOverlayDrawn());

  // A selection within one row, then across rows, in either order.
  int32_t extent[4] = {};
  State().cursorRow = State().anchorRow = 1;
  State().cursorCol = 3;
  State().anchorCol = 1;
  UI_Command(SYS_CURSOR_EXTENT, 0, extent);
  EXPECT_EQ(extent[0], Top(1));
  EXPECT_EQ(extent[1], Bottom(1));
  EXPECT_EQ(extent[2], 220 + 32);
  EXPECT_EQ(extent[3], 220 + 32 * 4);
  State().anchorRow = 0;
  UI_Command(SYS_CURSOR_EXTENT, 0, extent);
  EXPECT_EQ(extent[0], Top(0));
  EXPECT_EQ(extent[1], Bottom(1));
  EXPECT_EQ(extent[2], 0);
  EXPECT_EQ(extent[3], State().rasterWidth);
  State().anchorRow = 2;
  UI_Command(SYS_SHOW_CURSOR, 0, nullptr);
  EXPECT_EQ(g_engine.keys.overlay.rowsBetween, 0);
  EXPECT_EQ(g_engine.keys.overlay.lastTop, Top(2));
}

TEST_F(PageTest, TheOverlayKeepsAStillPageWithinTheBottomMargin) {
  StackRows();
  MoveTo(17, 0);  // starts below the bottom margin
  UI_Command(SYS_SHOW_CURSOR, 0, nullptr);
  ExpectCursor(16, 0);
}

}  // namespace
}  // namespace quillion::testing
