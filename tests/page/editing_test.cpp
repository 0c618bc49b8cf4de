// Group 2: erasing, rows, words, selections and layers, on still, roll and
// crawl pages.
#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace quillion::testing {
namespace {

using EditingTest = EditTest;

struct WordCase {
  const char* text;
  int32_t cursor;
  const char* after;
};

TEST_F(EditingTest, DeleteWordTakesTheWordWithOneSeparator) {
  const WordCase cases[] = {
      {"ab cd", 4, "ab"},        // inside the second word: the space before goes too
      {"ab cd", 3, "ab"},        //
      {"ab cd", 1, "cd"},        // inside the first word: the space after goes too
      {"ab cd ef", 0, "cd ef"},  //
      {"ab cd", 2, "abcd"},      // on a space without a selection: just the space
      {"ab cd ef", 4, "ab ef"},  //
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.cursor));
    Cmd(EDIT_ERASE_PAGE);
    PutRow(0, c.text);
    MoveTo(0, c.cursor);
    Cmd(EDIT_DELETE_WORD);
    EXPECT_EQ(RowText(0), c.after);
    ExpectSelection({0, c.cursor}, {0, c.cursor});
  }
}

TEST_F(EditingTest, DeletingASelectionJoinsItsFirstAndLastRows) {
  PutRow(2, "abcdef");
  PutRow(3, "ghi");
  PutRow(4, "jklmn");
  PutRow(5, "opq");
  Select({2, 3}, {4, 1});
  Cmd(EDIT_DELETE_SELECTION);
  EXPECT_EQ(RowText(2), "abclmn");
  EXPECT_EQ(RowText(3), "opq");
  EXPECT_EQ(RowText(4), "");
  ExpectSelection({2, 3}, {2, 3});
  // Within one row, both ends are inclusive.
  Select({2, 1}, {2, 2});
  Cmd(EDIT_DELETE_SELECTION);
  EXPECT_EQ(RowText(2), "almn");
}

TEST_F(EditingTest, ErasingToTheRowEndAndThePageEnd) {
  PutRow(0, "abcdef");
  PutRow(1, "ghij");
  PutRow(2, "klm");
  MoveTo(0, 2);
  Cmd(EDIT_ERASE_TO_ROW_END);
  EXPECT_EQ(RowText(0), "ab");
  EXPECT_EQ(RowText(1), "ghij");
  MoveTo(1, 1);
  Cmd(EDIT_ERASE_TO_PAGE_END);
  EXPECT_EQ(RowText(0), "ab");
  EXPECT_EQ(RowText(1), "g");
  EXPECT_EQ(RowText(2), "");
  EXPECT_EQ(LastUsedRow(), 1);
}

TEST_F(EditingTest, EraseEntirePageKeepsThePageSettings) {
  SetPageType(kPageTypeRoll);
  State().pageDuration = 77;
  PutRow(0, "abc");
  PutRow(3, "def");
  MoveTo(3, 2);
  State().rollOffset = 40;
  Cmd(EDIT_ERASE_PAGE);
  ExpectSelection({0, 0}, {0, 0});
  EXPECT_EQ(State().rollOffset, 0);
  EXPECT_EQ(State().pageType, kPageTypeRoll);
  EXPECT_EQ(State().pageDuration, 77);
  for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(RowLength(r), 0) << r;
  EXPECT_EQ(BlocksInUse(), 0);
}

TEST_F(EditingTest, NewPageEmptiesThePageAndItsHistory) {
  SetStatusValue(ST_DISPLAY_TYPE, 9);
  std::strcpy(host_.tables().status[ST_PAGE_NAME].text, "OLD");
  Type("abc");
  ASSERT_TRUE(Undo().HasSteps());
  Cmd(EDIT_NEW_PAGE);
  EXPECT_EQ(RowText(0), "");
  EXPECT_STREQ(host_.tables().status[ST_PAGE_NAME].text, "");
  EXPECT_FALSE(Undo().HasSteps());
  EXPECT_FALSE(Undo().IsModified());
  EXPECT_EQ(Row(0).layer, 0);
}

TEST_F(EditingTest, InsertSpaceKeepsTheSelection) {
  PutRow(0, "abc");
  Select({0, 1}, {0, 3});
  Cmd(EDIT_INSERT_SPACE);
  EXPECT_EQ(RowText(0), "a bc");
  ExpectSelection({0, 1}, {0, 3});
}

TEST_F(EditingTest, InsertingAndDeletingRowsMovesTheRowsBelow) {
  PutRow(0, "abc");
  PutRow(1, "def");
  Row(1).left = 300;
  MoveTo(1, 2);
  Cmd(EDIT_INSERT_ROW);
  EXPECT_EQ(RowText(1), "");
  EXPECT_EQ(RowText(2), "def");
  EXPECT_EQ(Row(1).left, 300);  // taken from the row it was inserted above
  ExpectCursor(1, 0);
  MoveTo(0, 2);
  Cmd(EDIT_DELETE_ROW);
  EXPECT_EQ(RowText(0), "");
  EXPECT_EQ(RowText(1), "def");
  ExpectCursor(0, 0);
  EXPECT_EQ(Row(kRowCount - 1).layer, -1);
}

TEST_F(EditingTest, SplitRowMovesTheTailIntoANewRow) {
  PutRow(0, "abcdef");
  PutRow(1, "xyz");
  Row(0).left = 260;
  MoveTo(0, 4);
  Cmd(EDIT_SPLIT_ROW);
  EXPECT_EQ(RowText(0), "abcd");
  EXPECT_EQ(RowText(1), "ef");
  EXPECT_EQ(RowText(2), "xyz");
  ExpectCursor(0, 4);
  // At column 0 the whole row moves down and an empty row with the same Left stays.
  MoveTo(0, 0);
  Cmd(EDIT_SPLIT_ROW);
  EXPECT_EQ(RowText(0), "");
  EXPECT_EQ(RowText(1), "abcd");
  EXPECT_EQ(Row(1).left, 260);
  EXPECT_EQ(Row(0).left, 260);
  // Past the text nothing happens.
  MoveTo(1, 4);
  Cmd(EDIT_SPLIT_ROW);
  EXPECT_EQ(RowText(2), "ef");
}

TEST_F(EditingTest, ACrawlPageHasNoRowOperations) {
  SetPageType(kPageTypeCrawl);
  PutText(0, 0, "ab cd " + std::string(294, 'x') + "far");
  MoveTo(0, 2);
  for (FunctionCode code : {EDIT_INSERT_ROW, EDIT_DELETE_ROW, EDIT_SPLIT_ROW, EDIT_WRAP_WORD, EDIT_WRAP_PAGE,
                            EDIT_UNWRAP_WORD, EDIT_UNWRAP_PAGE}) {
    Cmd(code);
  }
  EXPECT_EQ(RowLength(0), 303);
  EXPECT_EQ(CellAt(0, 300)->code, 'f');
  // Word deletion works along the line.
  MoveTo(0, 4);
  Cmd(EDIT_DELETE_WORD);
  EXPECT_EQ(CellAt(0, 3)->code, 'x');
  EXPECT_EQ(CellAt(0, 297)->code, 'f');  // the line moved up by three cells
  // Erasing to the end of the row goes on along the whole line.
  MoveTo(0, 1);
  Cmd(EDIT_ERASE_TO_PAGE_END);
  EXPECT_EQ(RowLength(0), 1);
}

TEST_F(EditingTest, ARollPageInsertsAndDeletesRowsLikeAStillPage) {
  SetPageType(kPageTypeRoll);
  PutRow(0, "one");
  PutRow(1, "two");
  MoveTo(0, 1);
  Cmd(EDIT_INSERT_ROW);
  EXPECT_EQ(RowText(1), "one");
  Cmd(EDIT_DELETE_ROW);
  EXPECT_EQ(RowText(0), "one");
  EXPECT_EQ(RowText(1), "two");
}

TEST_F(EditingTest, LayerQueriesDropEmptyRowsAtTheEnd) {
  PutRow(0, "abc");
  PutRow(2, "def");
  PutRow(4, "");
  CellForWrite(4, 0)->code = kSpaceCode;  // a row of spaces has no text
  Row(4).layer = 0;
  EXPECT_EQ(Cmd(EDIT_LAYER_HAS_TEXT, 0), 3);
  EXPECT_EQ(LastUsedRow(), 2);                // the rows after the text went
  EXPECT_EQ(Cmd(EDIT_LAYER_HAS_TEXT, 5), 0);  // no such layer
  Cmd(EDIT_CLEAR_LAYER, 0);
  EXPECT_EQ(Cmd(EDIT_LAYER_HAS_TEXT, 0), 0);
  EXPECT_EQ(RowText(0), "");
  EXPECT_EQ(RowText(2), "");
  EXPECT_EQ(Row(0).layer, 0);
}

TEST_F(EditingTest, WhenTheStoreIsFullASplitStopsWithTextBufferFull) {
  PutRow(0, "abcdef");
  // Take every free block.
  for (int32_t r = 10; r < kRowCount; ++r) {
    CharCell* cell = nullptr;
    for (int32_t slot = 0; slot < kRowSlots; ++slot) {
      cell = CellForWrite(r, slot * kBlockCells);
      if (cell == nullptr) break;
      cell->code = 'x';
    }
    if (cell == nullptr) break;
  }
  MoveTo(0, 2);
  Cmd(EDIT_SPLIT_ROW);
  EXPECT_EQ(host_.errors, std::vector<std::string>{"TEXT BUFFER FULL"});
  EXPECT_EQ(RowText(0), "abcdef");  // nothing was moved
}

// Wrapping, with 32-pixel cells: a row of kCellsThatFit cells fits.

TEST_F(EditingTest, WrapOneWordMovesTheLastWordToTheNextRow) {
  const std::string first(20, 'a');
  const std::string second(20, 'b');
  PutRow(0, first + " " + second);
  PutRow(1, "old");
  MoveTo(0, 5);
  Cmd(EDIT_WRAP_WORD);
  EXPECT_EQ(RowText(0), first);
  EXPECT_EQ(RowText(1), second + " old");
  ExpectSelection({0, 0}, {0, 0});
}

TEST_F(EditingTest, WrapOnARowThatFitsOnlyMovesTheCursorDown) {
  PutRow(0, "short words");
  PutRow(1, "next");
  MoveTo(0, 3);
  Cmd(EDIT_WRAP_WORD);
  EXPECT_EQ(RowText(0), "short words");
  EXPECT_EQ(RowText(1), "next");
  ExpectSelection({1, 0}, {1, 0});
}

TEST_F(EditingTest, AWordWiderThanTheMarginsIsNeverBroken) {
  PutRow(0, std::string(50, 'w'));
  MoveTo(0, 0);
  Cmd(EDIT_WRAP_ROW);
  EXPECT_EQ(RowLength(0), 50);
  EXPECT_EQ(RowText(1), "");
}

TEST_F(EditingTest, WrapIntoAnUnusedRowInsertsARowWithTheSameLeft) {
  PutRow(0, std::string(30, 'a') + " " + std::string(10, 'b'));
  Row(0).left = 220;
  ASSERT_EQ(Row(1).layer, -1);
  MoveTo(0, 0);
  Cmd(EDIT_WRAP_WORD);
  EXPECT_EQ(RowText(1), std::string(10, 'b'));
  EXPECT_EQ(CellAt(1, 10)->code, kSpaceCode);  // the separator came along
  EXPECT_EQ(Row(1).layer, 0);
  EXPECT_EQ(Row(1).left, 220);
}

TEST_F(EditingTest, WrapAndUnwrapThePageRoundTrip) {
  // Six words of 9 letters: four fit on a row (4 x 10 cells = 40 > 38, so three).
  std::string text;
  for (char c = 'a'; c < 'a' + 6; ++c) text += std::string(9, c) + " ";
  text.pop_back();
  PutRow(0, text);
  MoveTo(0, 0);
  Cmd(EDIT_WRAP_PAGE);
  EXPECT_EQ(RowText(0), std::string(9, 'a') + " " + std::string(9, 'b') + " " + std::string(9, 'c'));
  EXPECT_EQ(RowText(1), std::string(9, 'd') + " " + std::string(9, 'e') + " " + std::string(9, 'f'));
  for (int32_t r = 0; r < 3; ++r) EXPECT_LT(XAtColumn(r, RowLength(r)).x, State().rightMargin) << r;
  // Unwrapping pulls words back while they fit: none of row 1 fits behind row 0.
  Cmd(EDIT_UNWRAP_PAGE);
  EXPECT_EQ(RowText(0), std::string(9, 'a') + " " + std::string(9, 'b') + " " + std::string(9, 'c'));
  // With a wider margin the two rows join again and the emptied row goes.
  State().rightMargin = 3000;
  Cmd(EDIT_UNWRAP_PAGE);
  EXPECT_EQ(RowText(0), text);
  EXPECT_EQ(RowText(1), "");
}

struct UnwrapCase {
  const char* why;
  std::string row0, row1, row2;
  std::string after0, after1;
  Position cursor;
};

TEST_F(EditingTest, UnwrapOneWordPullsUpOnlyWhatFits) {
  const std::string nearlyFull(kCellsThatFit - 2, 'a');
  const UnwrapCase cases[] = {
      {"the first word and its space", "aa", "bb cc", "", "aa bb", "cc", {0, 0}},
      {"the last word, with a space in front", "aa bb", "cc", "", "aa bb cc", "", {0, 0}},
      {"a word that would pass the margin stays", nearlyFull, "bb cc", "", nearlyFull, "bb cc", {1, 0}},
      {"no first word before a leading space", "aa", " bb", "", "aa", " bb", {1, 0}},
      {"an empty next row is deleted instead", "aa", "", "cc", "aa", "cc", {0, 0}},
  };
  for (const UnwrapCase& c : cases) {
    SCOPED_TRACE(c.why);
    Cmd(EDIT_ERASE_PAGE);
    PutRow(0, c.row0);
    PutRow(1, c.row1);
    if (!c.row2.empty()) PutRow(2, c.row2);
    MoveTo(0, 0);
    Cmd(EDIT_UNWRAP_WORD);
    EXPECT_EQ(RowText(0), c.after0);
    EXPECT_EQ(RowText(1), c.after1);
    ExpectSelection(c.cursor, c.cursor);
  }
  // The space a row's last word brings has the word's attributes.
  Cmd(EDIT_ERASE_PAGE);
  PutRow(0, "aa bb");
  PutRow(1, "cc");
  AllocatedCell(1, 0)->height = 77;
  MoveTo(0, 0);
  Cmd(EDIT_UNWRAP_WORD);
  EXPECT_EQ(CellAt(0, 5)->code, kSpaceCode);
  EXPECT_EQ(CellAt(0, 5)->height, 77);
}

// Words move between rows whole or not at all: a word wrapped in front of a
// full row gets a row of its own, and a word that would pass column 255 when
// pulled up stays where it is (narrow characters keep it within the margin).
TEST_F(EditingTest, WordsMoveBetweenRowsOnlyWithAllTheirCells) {
  const std::string full(kRowColumns, 'c');
  PutRow(0, std::string(20, 'a') + " " + std::string(20, 'b'));
  PutRow(1, full);
  MoveTo(0, 0);
  Cmd(EDIT_WRAP_WORD);
  EXPECT_EQ(RowText(0), std::string(20, 'a'));
  EXPECT_EQ(RowText(1), std::string(20, 'b'));
  EXPECT_EQ(RowText(2), full);
  Cmd(CLIP_UNDO);
  EXPECT_EQ(RowText(0), std::string(20, 'a') + " " + std::string(20, 'b'));
  EXPECT_EQ(RowText(1), full);

  Cmd(EDIT_ERASE_PAGE);
  PutRow(0, std::string(250, 'a'));
  PutRow(1, std::string(10, 'b') + " cc");
  Row(0).tracking = Row(1).tracking = -28 * 256;
  ASSERT_LT(XAtColumn(0, 250).x + XAtColumn(1, 11).x - Row(1).left, State().rightMargin);
  MoveTo(0, 0);
  Cmd(EDIT_UNWRAP_WORD);
  EXPECT_EQ(RowText(0), std::string(250, 'a'));
  EXPECT_EQ(RowText(1), std::string(10, 'b') + " cc");
  ExpectSelection({1, 0}, {1, 0});
}

}  // namespace
}  // namespace quillion::testing
