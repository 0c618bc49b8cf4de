// The undo buffer: each kind of step played back, coalescing, overflow, the
// modified mark, and random series of edits undone step by step.
#include <gtest/gtest.h>

#include <random>

#include "edit_fixture.h"
#include "page/attributes.h"
#include "page/field_bindings.h"

namespace quillion::testing {
namespace {

// The page as undo must give it back: every cell's bytes and each row's
// Left, Tracking and spacing. A cell's CacheKey and ChangedMask are render
// bookkeeping (undo clears and sets them so that the cell is drawn again),
// and its scale bases are scratch of a mouse drag, so they are left out.
constexpr int32_t kShotRows = 24;
constexpr int32_t kShotCols = 64;

struct Shot {
  std::vector<CharCell> cells;
  std::vector<std::array<int32_t, 4>> rows;
};

Shot TakeShot() {
  Shot shot;
  for (int32_t r = 0; r < kRowCount; ++r) {
    const int32_t length = ContentLength(r);
    EXPECT_TRUE(length == 0 || (r < kShotRows && length <= kShotCols)) << "text outside the shot at row " << r;
  }
  for (int32_t r = 0; r < kShotRows; ++r) {
    for (int32_t c = 0; c < kShotCols; ++c) {
      CharCell cell = *CellAt(r, c);
      cell.cacheKey = 0;
      cell.changedMask = 0;
      cell.scaleBaseHeight = 0;
      cell.scaleBaseWidth = 0;
      shot.cells.push_back(cell);
    }
    const RowRecord& row = Row(r);
    shot.rows.push_back({row.left, row.tracking, row.spaceAbove, row.spaceBelow});
  }
  return shot;
}

::testing::AssertionResult SamePage(const Shot& want, const Shot& got) {
  for (size_t i = 0; i < want.cells.size(); ++i) {
    const auto* w = reinterpret_cast<const uint8_t*>(&want.cells[i]);
    const auto* g = reinterpret_cast<const uint8_t*>(&got.cells[i]);
    for (size_t b = 0; b < sizeof(CharCell); ++b) {
      if (w[b] != g[b]) {
        std::string dump;
        for (int32_t r = 0; r < 8; ++r) {
          std::string a, b;
          for (int32_t c = 0; c < kShotCols; ++c) {
            const auto wc = want.cells[static_cast<size_t>(r * kShotCols + c)].code;
            const auto gc = got.cells[static_cast<size_t>(r * kShotCols + c)].code;
            a += wc == 0 ? '_' : static_cast<char>(wc);
            b += gc == 0 ? '_' : static_cast<char>(gc);
          }
          dump += "\n" + a + "\n" + b + "\n";
        }
        return ::testing::AssertionFailure() << dump << "cell (" << i / kShotCols << ", " << i % kShotCols << ") byte "
                                             << b << ": " << int{w[b]} << " wanted, " << int{g[b]} << " found";
      }
    }
  }
  for (size_t r = 0; r < want.rows.size(); ++r) {
    if (want.rows[r] != got.rows[r]) return ::testing::AssertionFailure() << "row " << r << " layout differs";
  }
  return ::testing::AssertionSuccess();
}

using UndoTest = EditTest;

TEST_F(UndoTest, EachTypedCharacterIsItsOwnStep) {
  PutRow(0, "xy");
  MoveTo(0, 2);
  Type("abc");
  EXPECT_EQ(Undo().StepCount(), 3);
  EXPECT_EQ(Undo().KindAt(0), UNDO_OVERWRITE);
  Cmd(CLIP_UNDO);
  EXPECT_EQ(RowText(0), "xyab");
  Cmd(CLIP_UNDO);
  EXPECT_EQ(RowText(0), "xya");
  Cmd(CLIP_UNDO);
  EXPECT_EQ(RowText(0), "xy");
  EXPECT_FALSE(Undo().HasSteps());
  // In insert mode, inside the text, each is an insertion.
  SetInsertMode(true);
  MoveTo(0, 1);
  const Shot before = TakeShot();
  Type("12");
  EXPECT_EQ(Undo().KindAt(0), UNDO_INSERTION);
  EXPECT_EQ(RowText(0), "x12y");
  Cmd(CLIP_UNDO);
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(before, TakeShot()));
  Cmd(CLIP_UNDO);  // nothing left: nothing happens
  EXPECT_TRUE(SamePage(before, TakeShot()));
}

TEST_F(UndoTest, TypingWithASelectionTakesBackOnlyTheTypedCharacter) {
  PutRow(0, "abcdef");
  SetInsertMode(true);
  Select({0, 1}, {0, 4});
  Type("X");
  EXPECT_EQ(RowText(0), "aXbcdef");
  Cmd(CLIP_UNDO);
  EXPECT_EQ(RowText(0), "abcdef");
}

TEST_F(UndoTest, RepeatedStepsOverOneRangeAreOneStep) {
  PutRow(0, "abcd");
  Select({0, 0}, {0, 3});
  const Shot before = TakeShot();
  for (int32_t i = 0; i < 5; ++i) Cmd(ATTR_STEP, ATTR_HEIGHT, {5, 250, 10, 0x100});
  EXPECT_EQ(Undo().StepCount(), 1);
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(before, TakeShot()));
  // Releasing the mouse ends the run: the next press is a new step.
  Cmd(ATTR_STEP, ATTR_HEIGHT, {5, 250, 10, 0x100});
  EndUndoCoalescing();  // as the editing view does
  Cmd(ATTR_STEP, ATTR_HEIGHT, {5, 250, 10, 0x100});
  EXPECT_EQ(Undo().StepCount(), 2);
  Cmd(CLIP_UNDO);
  EXPECT_EQ(CellAt(0, 0)->height, StatusValue(ST_HEIGHT) + 5);
}

// The revision moves on with every change of the history, a change folded
// into the step on top included, and so never comes back to a value it had
// once: the shell tells by it whether a page changed since it was saved.
TEST_F(UndoTest, EveryChangeOfTheHistoryMovesTheRevisionOn) {
  PutRow(0, "abcd");
  Select({0, 0}, {0, 3});
  uint64_t last = Undo().Revision();
  const auto movedOn = [&last] {
    const uint64_t now = Undo().Revision();
    const bool moved = now > last;
    last = now;
    return moved;
  };
  Cmd(ATTR_STEP, ATTR_HEIGHT, {5, 250, 10, 0x100});
  EXPECT_TRUE(movedOn());
  Cmd(ATTR_STEP, ATTR_HEIGHT, {5, 250, 10, 0x100});
  EXPECT_TRUE(movedOn()) << "an attribute step folded into the one on top";
  Undo().SaveFineShift(FineRange{0, 0, 0, 3});
  EXPECT_TRUE(movedOn());
  Undo().SaveFineShift(FineRange{0, 0, 0, 3});
  EXPECT_TRUE(movedOn()) << "a fine shift folded into the one on top";
  EXPECT_EQ(Undo().StepCount(), 2);
  Cmd(CLIP_UNDO);
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(movedOn());
  Cmd(CLIP_UNDO);  // nothing left to undo: nothing changes
  EXPECT_FALSE(movedOn());
  Type("x");
  EXPECT_TRUE(movedOn());
  Cmd(EDIT_NEW_PAGE);
  EXPECT_TRUE(movedOn());
}

TEST_F(UndoTest, AnAttributeUndoPutsBackOneByteValuesOfOne) {
  PutRow(0, "ab");
  AllocatedCell(0, 0)->shadow1Shape = 1;
  MoveTo(0, 0);
  Cmd(ATTR_SET_SCOPE, 4);
  SetStatusValue(ATTR_SHADOW1_SHAPE, 4);
  Cmd(ATTR_APPLY, 0, {static_cast<int32_t>(kAttributeMaskBits[ATTR_SHADOW1_SHAPE]), 0});
  ASSERT_EQ(CellAt(0, 0)->shadow1Shape, 4);
  Cmd(CLIP_UNDO);
  EXPECT_EQ(CellAt(0, 0)->shadow1Shape, 1);
  EXPECT_NE(CellAt(0, 0)->changedMask & kAttributeMaskBits[ATTR_SHADOW1_SHAPE], 0u);
}

TEST_F(UndoTest, ADeletionOverThreeRowsComesBackExactly) {
  for (int32_t endCol : {2, 6}) {  // inside the third row, and at its end
    SCOPED_TRACE(endCol);
    Cmd(EDIT_ERASE_PAGE);
    PutRow(0, "first row");
    PutRow(1, "second");
    PutRow(2, "third  ");  // spaces after the text come back too
    PutRow(3, "fourth");
    Row(1).left = 250;
    Row(1).tracking = 64;
    Row(2).spaceAbove = 5;
    const Shot before = TakeShot();
    Select({0, 3}, {2, endCol});
    Cmd(EDIT_DELETE_SELECTION);
    Cmd(CLIP_UNDO);
    EXPECT_TRUE(SamePage(before, TakeShot()));
    ExpectSelection({0, 3}, {0, 3});
  }
}

TEST_F(UndoTest, ARowDeletionComesBackWithItsLayoutAndTheCursorStays) {
  PutRow(0, "above");
  PutRow(1, "gone");
  PutRow(2, "below");
  AllocatedCell(1, 1)->height = 123;
  Row(1).left = 300;
  Row(1).tracking = -40;
  Row(1).spaceBelow = 7;
  const Shot before = TakeShot();
  MoveTo(1, 2);
  Cmd(EDIT_DELETE_ROW);
  EXPECT_EQ(RowText(1), "below");
  MoveTo(2, 1);
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(before, TakeShot()));
  ExpectCursor(2, 1);
}

TEST_F(UndoTest, ASplitIsJoinedAgainWithTheRowsFormerBaselineAndLayer) {
  PutRow(0, "abcdef");
  PutRow(1, "next");
  Row(0).baseline = 90;
  const Shot before = TakeShot();
  MoveTo(0, 2);
  Cmd(EDIT_SPLIT_ROW);
  Row(0).baseline = 70;  // as a new layout might have moved it
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(before, TakeShot()));
  EXPECT_EQ(Row(0).baseline, 90);
  EXPECT_EQ(Row(0).layer, 0);
  EXPECT_EQ(RowText(1), "next");
}

TEST_F(UndoTest, RowInsertionsAndErasesAreUndone) {
  PutRow(0, "abc def");
  PutRow(1, "ghi");
  const Shot before = TakeShot();
  MoveTo(1, 1);
  Cmd(EDIT_INSERT_ROW);
  MoveTo(0, 2);
  Cmd(EDIT_ERASE_TO_ROW_END);
  Cmd(EDIT_INSERT_SPACE);
  MoveTo(0, 1);
  Cmd(EDIT_ERASE_TO_PAGE_END);
  EXPECT_EQ(LastUsedRow(), 0);
  for (int32_t i = 0; i < 4; ++i) Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(before, TakeShot()));
}

TEST_F(UndoTest, WrapsAndUnwrapsAreMovedBackWordByWord) {
  std::string text;
  for (char c = 'a'; c < 'a' + 6; ++c) text += std::string(9, c) + " ";
  text.pop_back();
  PutRow(0, text);
  PutRow(1, "tail");
  const Shot before = TakeShot();
  MoveTo(0, 0);
  Cmd(EDIT_WRAP_PAGE);
  // The row ran past twice the raster width: the first word moved needed a new row.
  ASSERT_EQ(RowText(1), std::string(9, 'd') + " " + std::string(9, 'e') + " " + std::string(9, 'f'));
  ASSERT_EQ(RowText(2), "tail");
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(before, TakeShot()));
  // Spaces after the text close up behind what stays, and come back.
  Cmd(EDIT_ERASE_PAGE);
  PutRow(0, std::string(30, 'a') + " " + std::string(9, 'b') + "   ");
  PutRow(1, "tail");
  const Shot spaced = TakeShot();
  MoveTo(0, 0);
  Cmd(EDIT_WRAP_WORD);
  EXPECT_EQ(ContentLength(0), 33);  // the thirty letters and the three spaces
  EXPECT_EQ(RowText(1), std::string(9, 'b') + " tail");
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(spaced, TakeShot()));
  // Wrapping into unused rows inserts them; undo takes them away again.
  Cmd(EDIT_ERASE_PAGE);
  PutRow(0, text);
  const Shot alone = TakeShot();
  MoveTo(0, 0);
  Cmd(EDIT_WRAP_PAGE);
  EXPECT_EQ(Row(1).layer, 0);
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(alone, TakeShot()));
  // Unwrapping, including the rows it deletes when they run empty.
  PutRow(1, "xx yy");
  PutRow(3, "zz");
  Row(2).layer = 0;
  State().rightMargin = 3000;
  const Shot spread = TakeShot();
  MoveTo(0, 0);
  Cmd(EDIT_UNWRAP_PAGE);
  EXPECT_EQ(RowText(1), "");
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(spread, TakeShot()));
}

TEST_F(UndoTest, PositioningAndFineStepsRestoreRowsAndOffsets) {
  PutRow(0, "  ab");
  PutRow(1, "cd");
  PutRow(2, "ef");
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < RowLength(r); ++c) AllocatedCell(r, c)->fineX = static_cast<int16_t>(r * 10 + c);
  }
  Row(1).left = 400;
  const Shot before = TakeShot();
  // A justification that moved rows and dropped row 0's leading spaces.
  Undo().SavePositioning(0, 2, true);
  DeleteCell(0, 0);
  DeleteCell(0, 0);
  Row(0).left = 10;
  Row(1).left = 20;
  Row(2).left = 30;  // the end row is not part of the step
  Cmd(CLIP_UNDO);
  Row(2).left = before.rows[2][0];
  EXPECT_TRUE(SamePage(before, TakeShot()));
  // A fine reset over rows 0..2, the last one included.
  Undo().SaveFineReset(FineRange{0, 2, 0, -1});
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 4; ++c) {
      if (CharCell* cell = AllocatedCell(r, c)) cell->fineX = 0;
    }
  }
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(before, TakeShot()));
  // A fine shift and the cell after the range that compensates for it,
  // coalesced over repeated shifts of one range.
  Undo().SaveFineShift(FineRange{1, 1, 0, 0});
  AllocatedCell(1, 0)->fineX += 3;
  AllocatedCell(1, 1)->fineX -= 3;
  Undo().SaveFineShift(FineRange{1, 1, 0, 0});
  AllocatedCell(1, 0)->fineX += 3;
  AllocatedCell(1, 1)->fineX -= 3;
  EXPECT_EQ(Undo().StepCount(), 1);
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(before, TakeShot()));
}

TEST_F(UndoTest, TheThousandthStepDropsTheOldestQuarter) {
  PutRow(0, "x");
  MoveTo(5, 0);
  for (int32_t i = 0; i < 999; ++i) Cmd(EDIT_INSERT_ROW);  // small steps: the block never fills
  EXPECT_EQ(Undo().StepCount(), 999);
  SetInsertMode(true);
  MoveTo(0, 0);
  const Shot before = TakeShot();
  Type("Q");
  EXPECT_EQ(Undo().StepCount(), 750);
  Cmd(CLIP_UNDO);
  EXPECT_TRUE(SamePage(before, TakeShot()));
  EXPECT_EQ(Undo().StepCount(), 749);
}

TEST_F(UndoTest, WhenTheBlockFillsTheOldestStepsGoAndTheNewerOnesStillUndo) {
  // Row deletions of 40 cells take some 4.7 kB each: the 60 kB block holds
  // about twelve.
  for (int32_t r = 0; r < 20; ++r) PutRow(r, std::string(20, static_cast<char>('a' + r)) + " " + std::string(19, 'z'));
  std::vector<Shot> shots;
  for (int32_t i = 0; i < 20; ++i) {
    shots.push_back(TakeShot());
    MoveTo(0, 0);
    Cmd(EDIT_DELETE_ROW);
    ASSERT_LE(Undo().BytesInUse(), kUndoStorageSize);
  }
  const int32_t kept = Undo().StepCount();
  EXPECT_LT(kept, 20);
  EXPECT_GT(kept, 5);
  EXPECT_TRUE(host_.errors.empty());
  for (int32_t i = 0; i < kept; ++i) {
    Cmd(CLIP_UNDO);
    EXPECT_TRUE(SamePage(shots[static_cast<size_t>(19 - i)], TakeShot())) << "undo " << i;
  }
  EXPECT_FALSE(UndoHasSteps());
  EXPECT_TRUE(PageIsModified());  // steps were thrown away
}

TEST_F(UndoTest, AStepLargerThanTheBlockLeavesNothingToUndo) {
  for (int32_t r = 0; r < 4; ++r) PutRow(r, std::string(kRowColumns, static_cast<char>('a' + r)));
  Select({0, 0}, {3, 100});
  Cmd(EDIT_DELETE_SELECTION);
  EXPECT_EQ(host_.errors, std::vector<std::string>{"Undo Buffer too small\nto Undo this operation."});
  EXPECT_FALSE(Undo().HasSteps());
  EXPECT_TRUE(Undo().IsModified());
  EXPECT_EQ(CellAt(0, 0)->code, 'd');  // the deletion itself went ahead
  // A new page starts unmodified.
  Cmd(EDIT_NEW_PAGE);
  EXPECT_FALSE(Undo().HasSteps());
  EXPECT_FALSE(Undo().IsModified());
}

// A step's writer fills the block to its last byte and no further: a write
// past the end is a recorder's miscount, which checked builds stop at and
// release builds leave out. The guard bytes after the block stay as they were.
TEST(UndoStepWriter, FillsTheBlockToItsEndAndNoFurther) {
  constexpr std::byte kGuard{0x5A};
  std::vector<std::byte> block(kUndoStorageSize + sizeof(SavedRow), kGuard);
  StepWriter out(block.data(), kUndoStorageSize - sizeof(FinePair));
  out.Put(FinePair{1, 2});
  EXPECT_EQ(out.position(), kUndoStorageSize);
  EXPECT_EQ(out.room(), 0u);
#ifdef NDEBUG
  out.Put(SavedRow{});
  EXPECT_EQ(out.Take(1), nullptr);
  EXPECT_EQ(out.position(), kUndoStorageSize);
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(out.Put(SavedRow{}), "invariant broken");
#endif
  for (size_t i = kUndoStorageSize; i < block.size(); ++i) ASSERT_EQ(block[i], kGuard) << "byte " << i;
}

// A step is read back through a reader over its own bytes only: the records
// come back as written, and a record that would run past the step's end
// reads as zeros instead of the bytes of whatever follows it.
TEST(UndoStepReader, ReadsItsStepAndNothingAfterIt) {
  std::vector<std::byte> block(kUndoStorageSize, std::byte{0x5A});
  StepWriter out(block.data(), 100);
  out.Put(UndoHead{7, 8, 3, 4});
  out.Put(FinePair{-5, 6});
  const size_t end = out.position();
  StepReader in(block.data() + 100, end - 100);
  const auto head = in.Record<UndoHead>();
  EXPECT_EQ(head.wordA, 7u);
  EXPECT_EQ(head.lastRow, 4);
  EXPECT_EQ(in.remaining(), sizeof(FinePair));
  const auto next = in.Record<SavedRow>();  // longer than what is left
  EXPECT_EQ(next.spanStart, 0);
  EXPECT_EQ(next.ascent, 0);
  EXPECT_EQ(in.remaining(), sizeof(FinePair));
  const auto pair = in.Record<FinePair>();
  EXPECT_EQ(pair.fineX, -5);
  EXPECT_EQ(pair.fineY, 6);
  in.Skip(1);
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_EQ(in.Take(1), nullptr);
}

TEST_F(UndoTest, ABackgroundStepPutsTheNameAndPlacementBack) {
  // A step without a picture takes the page back to none.
  Undo().SaveBackground(3, "");
  SetStatusValue(ST_BACKGROUND_OPTION, 1);
  SetStatusText(ST_BACKGROUND_FILE, "SKY.BMP");
  Cmd(CLIP_UNDO);
  EXPECT_EQ(StatusValue(ST_BACKGROUND_OPTION), 3);
  EXPECT_STREQ(StatusText(ST_BACKGROUND_FILE), "");
  // A picture that can no longer be read names nothing in its place: the
  // entries keep naming the picture shown.
  Undo().SaveBackground(3, "GONE.BMP");
  SetStatusValue(ST_BACKGROUND_OPTION, 1);
  SetStatusText(ST_BACKGROUND_FILE, "SKY.BMP");
  Cmd(CLIP_UNDO);
  EXPECT_EQ(StatusValue(ST_BACKGROUND_OPTION), 1);
  EXPECT_STREQ(StatusText(ST_BACKGROUND_FILE), "SKY.BMP");
}

// Random series of edits, word wraps and unwraps at random margins,
// attribute changes and cursor moves, long enough
// that the block overflows and drops its oldest steps. Typed text
// stays without gaps (empty cells inside a row), since inserting a
// character fills the first empty cell after it by design.
class RandomEdits {
 public:
  explicit RandomEdits(uint32_t seed) : rng_(seed) {}

  void Step() {
    EngineState& s = g_engine.state;
    switch (Pick(16)) {
      case 0:
      case 1: {
        if (RowLength(s.cursorRow) >= 28) return MoveSomewhere();
        SetInsert(Pick(2) == 0);
        const char* letters = "abcdefgh  ";
        UI_Command(KEY_CHAR, static_cast<unsigned char>(letters[Pick(10)]), nullptr);
        ClampCursor();
        return;
      }
      case 2:
        SetInsert(true);
        if (s.cursorRow == 0 && s.cursorCol == 0) return;
        UI_Command(KEY_BACKSPACE, 0, nullptr);
        ClampCursor();
        return;
      case 3: return MoveSomewhere();
      case 4: UI_Command(EDIT_DELETE_WORD, 0, nullptr); return ClampCursor();
      case 5: {
        Position a{s.cursorRow, s.cursorCol};
        Position b = RandomPosition();
        if (b.row < a.row || (b.row == a.row && b.col < a.col)) std::swap(a, b);
        s.cursorRow = a.row;
        s.cursorCol = a.col;
        s.anchorRow = b.row;
        s.anchorCol = b.col;
        UI_Command(EDIT_DELETE_SELECTION, 0, nullptr);
        return ClampCursor();
      }
      case 6: UI_Command(EDIT_ERASE_TO_ROW_END, 0, nullptr); return ClampCursor();
      case 7:
        if (LastUsedRow() < 12) UI_Command(EDIT_INSERT_ROW, 0, nullptr);
        return;
      case 8: UI_Command(EDIT_DELETE_ROW, 0, nullptr); return ClampCursor();
      case 9:
        if (LastUsedRow() < 12) UI_Command(EDIT_SPLIT_ROW, 0, nullptr);
        return;
      case 10:
        if (RowLength(s.cursorRow) < 28) UI_Command(EDIT_INSERT_SPACE, 0, nullptr);
        return;
      case 11: return Apply();
      case 12: {
        static constexpr int32_t kSteppable[] = {0, 1, 2, 3, 4, 5, 9, 10, 16, 17, 19, 20};
        const int32_t a = kSteppable[Pick(12)];
        const int32_t bit = static_cast<int32_t>(kAttributeMaskBits[a]);
        std::vector<int32_t> d{static_cast<int32_t>(Pick(21)) - 10, 120, -20, bit};
        SelectSomething();
        UI_Command(ATTR_SET_SCOPE, static_cast<int32_t>(Pick(8)), nullptr);
        UI_Command(ATTR_STEP, a, d.data());
        return ClampCursor();
      }
      case 13: {
        SelectSomething();
        g_engine.keys.overlay.startX = 300;
        g_engine.keys.overlay.firstBottom = 200;
        std::vector<int32_t> begin{406, 100};
        std::vector<int32_t> to{static_cast<int32_t>(300 + Pick(300)), static_cast<int32_t>(Pick(200))};
        UI_Command(ATTR_SCALE_BEGIN, 0, begin.data());
        UI_Command(ATTR_SCALE_TO, Pick(2) == 0 ? 0x100 : 0x180, to.data());
        return ClampCursor();
      }
      case 14: {
        static constexpr FunctionCode kWraps[] = {EDIT_WRAP_WORD, EDIT_WRAP_ROW, EDIT_WRAP_TO_PAGE_END, EDIT_WRAP_PAGE};
        g_engine.state.rightMargin = static_cast<int16_t>(400 + Pick(800));
        UI_Command(kWraps[Pick(4)], 0, nullptr);
        return ClampCursor();
      }
      case 15: {
        static constexpr FunctionCode kUnwraps[] = {EDIT_UNWRAP_WORD, EDIT_UNWRAP_ROW, EDIT_UNWRAP_TO_PAGE_END,
                                                    EDIT_UNWRAP_PAGE};
        g_engine.state.rightMargin = static_cast<int16_t>(400 + Pick(800));
        UI_Command(kUnwraps[Pick(4)], 0, nullptr);
        return ClampCursor();
      }
      default: return;
    }
  }

 private:
  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
  static void SetInsert(bool on) { g_engine.params.statusTable[ST_INSERT_MODE].value = on ? 1 : 0; }
  Position RandomPosition() {
    const int32_t row = static_cast<int32_t>(Pick(static_cast<uint32_t>(LastUsedRow() + 2)));
    return {row, static_cast<int32_t>(Pick(static_cast<uint32_t>(RowLength(row) + 1)))};
  }
  void MoveSomewhere() {
    const Position p = RandomPosition();
    EngineState& s = g_engine.state;
    s.cursorRow = s.anchorRow = p.row;
    s.cursorCol = s.anchorCol = p.col;
    if (Row(p.row).layer < 0) Row(p.row).layer = 0;
    g_engine.state.currentLayer = 0;
  }
  void SelectSomething() {
    EngineState& s = g_engine.state;
    const Position b = RandomPosition();
    s.anchorRow = b.row;
    s.anchorCol = b.col;
  }
  // The cursor stays within the text, so that typing never leaves gaps.
  void ClampCursor() {
    EngineState& s = g_engine.state;
    s.cursorCol = std::min(s.cursorCol, RowLength(s.cursorRow));
    s.anchorRow = s.cursorRow;
    s.anchorCol = s.cursorCol;
    if (Row(s.cursorRow).layer < 0) Row(s.cursorRow).layer = 0;
  }
  void Apply() {
    for (int32_t a = 0; a < kScalarAttributeCount; ++a) {
      if (Pick(3) == 0) g_engine.params.statusTable[a].value = static_cast<int16_t>(Pick(100));
    }
    for (ColourRecord& c : g_engine.state.currentColours) {
      if (Pick(4) == 0) c = ColourRecord{static_cast<uint8_t>(Pick(256)), 1, 2, 3, 4, 0};
    }
    std::vector<int32_t> masks{static_cast<int32_t>(static_cast<uint32_t>(rng_()) & kAllButCodeMask),
                               static_cast<int32_t>(Pick(0x1000))};
    SelectSomething();
    UI_Command(ATTR_SET_SCOPE, static_cast<int32_t>(Pick(8)), nullptr);
    UI_Command(ATTR_APPLY, 0, masks.data());
    ClampCursor();
  }

  std::mt19937 rng_;
};

TEST_F(UndoTest, RandomEditsUndoneStepByStepGiveBackEveryPageOnTheWay) {
  const int64_t droppedBefore = Undo().DroppedSteps();
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    Cmd(EDIT_NEW_PAGE);
    PutRow(0, "start of the page");
    PutRow(1, "second row");
    RandomEdits edits(seed);
    // The page after each operation, by the number of steps then held: undoing
    // back to n steps must give the last page that had n steps.
    std::vector<Shot> byCount(1, TakeShot());
    int64_t dropped = Undo().DroppedSteps();
    for (int32_t i = 0; i < 600; ++i) {
      edits.Step();
      // Overflow dropped the oldest steps: their pages can no longer be reached.
      const auto gone = static_cast<ptrdiff_t>(Undo().DroppedSteps() - dropped);
      dropped = Undo().DroppedSteps();
      byCount.erase(byCount.begin(), byCount.begin() + gone);
      const auto n = static_cast<size_t>(Undo().StepCount());
      ASSERT_LE(n, byCount.size()) << "operation " << i << " recorded more than one step";
      if (n == byCount.size()) {
        byCount.push_back(TakeShot());
      } else {
        byCount[n] = TakeShot();
      }
      byCount.resize(n + 1);
    }
    ASSERT_TRUE(host_.errors.empty());
    for (int32_t n = Undo().StepCount(); n > 0; --n) {
      const int32_t kind = Undo().KindAt(n - 1);
      SCOPED_TRACE("undoing a step of kind " + std::to_string(kind));
      Cmd(CLIP_UNDO);
      ASSERT_TRUE(SamePage(byCount[static_cast<size_t>(n - 1)], TakeShot())) << "undoing to " << n - 1 << " steps";
    }
  }
  EXPECT_GT(Undo().DroppedSteps(), droppedBefore) << "the series never filled the block";
}

}  // namespace
}  // namespace quillion::testing
