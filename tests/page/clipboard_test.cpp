// Copy and paste through an in-memory clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "edit_fixture.h"
#include "page/clipboard.h"
#include "platform/clipboard.h"

namespace quillion::testing {
namespace {

// Refuses blocks of one size, to drive the copy's low-memory answers.
class RefusingAllocator final : public BlockAllocator {
 public:
  size_t refused = 0;
  void* Allocate(size_t size) override { return size == refused ? nullptr : SystemBlockAllocator().Allocate(size); }
  void Free(void* block) override { SystemBlockAllocator().Free(block); }
};

class ClipboardTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    Use(SystemBlockAllocator());
    // A character of a typeface, so that text typed in front of it takes its
    // attributes.
    SetStatusValue(ST_TYPEFACE, 1);
  }
  void Use(BlockAllocator& memory) { InstallPlatform(PlatformServices{&memory, &settings_, &clipboard_}); }

  size_t PlacedCells() const {
    const std::vector<std::byte> record = clipboard_.CellRecord();
    return CellsOfRecord(record, clipboard_.Text()).size() / sizeof(CharCell);
  }
  // Text written with one height; the current height afterwards is another.
  void PutTall(int32_t row, const std::string& text) {
    SetStatusValue(ST_HEIGHT, kTall);
    PutRow(row, text);
    SetStatusValue(ST_HEIGHT, kCurrent);
  }
  static int16_t HeightAt(int32_t row, int32_t col) { return CellAt(row, col)->height; }

  static constexpr int16_t kTall = 90;
  static constexpr int16_t kCurrent = 30;
  MemoryClipboard clipboard_;
  RefusingAllocator refusing_;  // outlives the engine's shutdown, which frees through it
};

TEST_F(ClipboardTest, CopyPlacesTextAndOneCellPerCharacter) {
  PutTall(0, "xabcx");
  Select({0, 1}, {0, 3});
  EXPECT_EQ(Cmd(CLIP_COPY), 0);
  EXPECT_EQ(clipboard_.Text(), "abc");
  ASSERT_EQ(PlacedCells(), 3u);
  const std::vector<std::byte> record = clipboard_.CellRecord();
  EXPECT_EQ(std::memcmp(CellsOfRecord(record, "abc").data(), CellAt(0, 1), sizeof(CharCell)), 0);
  ExpectSelection({0, 1}, {0, 3});  // copy leaves the selection alone

  PutRow(1, "defg");
  Select({0, 3}, {1, 1});
  EXPECT_EQ(Cmd(CLIP_COPY), 0);
  EXPECT_EQ(clipboard_.Text(), "cx\r\nde");
  EXPECT_EQ(PlacedCells(), 4u);
}

TEST_F(ClipboardTest, CopyStopsAtTheLastWholeRowWithinTheLimit) {
  const std::string full(200, 'a');
  for (int32_t r = 0; r < 50; ++r) PutRow(r, full);
  Select({0, 0}, {49, 199});
  EXPECT_EQ(Cmd(CLIP_COPY), 0);
  // 202 bytes a row: 39 rows make 7878; the 40th would pass 8000.
  EXPECT_EQ(clipboard_.Text().size(), 39u * 202u);
  EXPECT_EQ(PlacedCells(), 39u * 200u);
}

TEST_F(ClipboardTest, CrawlSelectionPastTheLimitGivesEmptyText) {
  SetPageType(kPageTypeCrawl);
  PutText(0, 0, std::string(300, 'c'));
  Select({0, 0}, {0, 8100});
  EXPECT_EQ(Cmd(CLIP_COPY), 0);
  EXPECT_TRUE(clipboard_.HasText());
  EXPECT_EQ(clipboard_.Text(), "");
}

TEST_F(ClipboardTest, GapEndsTheTextAndTabsAreCopiedAsNine) {
  PutRow(0, "ab");
  PutText(0, 3, "cd");  // column 2 is left empty
  Select({0, 0}, {0, 4});
  EXPECT_EQ(Cmd(CLIP_COPY), 0);
  EXPECT_EQ(clipboard_.Text(), "ab");

  PutTall(1, "p\tq");
  CellForWrite(1, 1)->code = kTabCode;
  Select({1, 0}, {1, 2});
  EXPECT_EQ(Cmd(CLIP_COPY), 0);
  EXPECT_EQ(clipboard_.Text(), "p\tq");
  EXPECT_EQ(PlacedCells(), 2u);
  MoveTo(3, 0);
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowText(3), "pq");       // the tab is skipped
  EXPECT_EQ(HeightAt(3, 1), kTall);  // q keeps its own cell
}

TEST_F(ClipboardTest, PasteOfQuillionCellsKeepsTheirAttributes) {
  PutTall(0, "Tall");
  Select({0, 0}, {0, 3});
  ASSERT_EQ(Cmd(CLIP_COPY), 0);
  MoveTo(2, 0);
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowText(2), "Tall");
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(HeightAt(2, c), kTall) << c;
  EXPECT_EQ(CellAt(2, 0)->cacheKey, 0);
  ExpectSelection({2, 4}, {2, 4});
}

TEST_F(ClipboardTest, PlainTextTakesTheAttributesWhereItLands) {
  PutTall(0, "Tall");
  Select({0, 0}, {0, 3});
  ASSERT_EQ(Cmd(CLIP_COPY), 0);
  // Another program's text, and our record left stale under a new text, are
  // both pasted as plain text.
  for (bool stale : {false, true}) {
    SCOPED_TRACE(stale);
    if (stale) {
      clipboard_.Place("new", MakeCellRecord("Tall", {}));
    } else {
      clipboard_.PlaceForeignText("new");
    }
    Cmd(EDIT_ERASE_PAGE);
    MoveTo(0, 0);
    EXPECT_EQ(Cmd(CLIP_PASTE), 0);
    EXPECT_EQ(RowText(0), "new");
    EXPECT_EQ(HeightAt(0, 0), kCurrent);
  }
  // In front of a character the pasted text takes that character's.
  PutTall(1, "Z");
  MoveTo(1, 0);
  clipboard_.PlaceForeignText("ab");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowText(1), "abZ");
  EXPECT_EQ(HeightAt(1, 0), kTall);
}

TEST_F(ClipboardTest, LineBreaksSplitTheRowAndLongLinesWrap) {
  PutRow(0, "abcd");
  MoveTo(0, 2);
  clipboard_.PlaceForeignText("x\r\ny");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowText(0), "abx");
  EXPECT_EQ(RowText(1), "ycd");
  ExpectSelection({1, 1}, {1, 1});

  Cmd(EDIT_ERASE_PAGE);
  MoveTo(0, 250);
  clipboard_.PlaceForeignText("0123456789");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(CellAt(0, 255)->code, '5');
  EXPECT_EQ(RowText(1), "6789");
  ExpectCursor(1, 4);
}

TEST_F(ClipboardTest, LastRowAndCrawlPageLimits) {
  MoveTo(kRowCount - 1, 0);
  clipboard_.PlaceForeignText("a\nb");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowText(kRowCount - 1), "a");
  ExpectCursor(kRowCount - 1, 1);

  Cmd(EDIT_ERASE_PAGE);
  SetPageType(kPageTypeCrawl);
  MoveTo(0, kCrawlColumns - 3);
  clipboard_.PlaceForeignText("a\nbcdef");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(CellAt(0, kCrawlColumns - 3)->code, 'a');
  EXPECT_EQ(CellAt(0, kCrawlColumns - 1)->code, 'c');
  ExpectCursor(0, kCrawlColumns);
}

// A paste that runs out of cell store keeps what fitted and says so once;
// the rest of its text is lost. Rows of 256 fill their blocks; the store is
// left with one free block, which the paste fills at row 300.
TEST_F(ClipboardTest, PasteIntoAFullStoreSaysSoOnce) {
  const int32_t usable = kBlockCount - 1;
  const std::string full(kRowColumns, 'a');
  for (int32_t r = 0; r < usable / kRowSlots; ++r) PutRow(r, full);
  PutRow(usable / kRowSlots, std::string((usable % kRowSlots - 1) * kBlockCells, 'a'));
  ASSERT_EQ(BlocksInUse(), usable - 1);
  std::string text;
  for (int32_t line = 0; line < 20; ++line) text += std::string(40, static_cast<char>('b' + line)) + "\r\n";
  clipboard_.PlaceForeignText(text);
  MoveTo(300, 0);
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowText(300), std::string(kBlockCells, 'b'));
  for (int32_t r = 301; r < 330; ++r) EXPECT_EQ(RowText(r), "") << "row " << r;
  EXPECT_EQ(host_.errors, std::vector<std::string>{"TEXT BUFFER FULL"});
  ExpectCursor(320, 0);
}

TEST_F(ClipboardTest, UndoRemovesThePasteAndAnEmptyPasteRecordsNothing) {
  PutRow(0, "ab");
  MoveTo(0, 1);
  clipboard_.PlaceForeignText("xyz");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowText(0), "axyzb");
  Cmd(CLIP_UNDO);
  EXPECT_EQ(RowText(0), "ab");

  EXPECT_FALSE(UndoHasSteps());
  clipboard_.PlaceForeignText("");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_FALSE(UndoHasSteps());
  EXPECT_EQ(RowText(0), "ab");
}

TEST_F(ClipboardTest, UndoOfAPasteEndingInALineBreakKeepsTheRowBelow) {
  // A paste ending in a line break: undo joins the rows and keeps the
  // character that begins the row below.
  PutRow(0, "abcd");
  MoveTo(0, 2);
  clipboard_.PlaceForeignText("x\r\ny\r\n");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowText(0), "abx");
  EXPECT_EQ(RowText(1), "y");
  EXPECT_EQ(RowText(2), "cd");
  ExpectCursor(2, 0);
  Cmd(CLIP_UNDO);
  EXPECT_EQ(RowText(0), "abcd");
  EXPECT_EQ(RowText(1), "");
}

TEST_F(ClipboardTest, CanPasteOnlyWithText) {
  EXPECT_EQ(Cmd(CLIP_CAN_PASTE), 0);
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  clipboard_.PlaceForeignText("t");
  EXPECT_NE(Cmd(CLIP_CAN_PASTE), 0);
}

TEST_F(ClipboardTest, CopyWithoutMemory) {
  RefusingAllocator& memory = refusing_;
  Use(memory);
  PutRow(0, "abc");
  Select({0, 0}, {0, 2});
  clipboard_.PlaceForeignText("old");
  memory.refused = kClipTextLimit + 1;
  EXPECT_EQ(Cmd(CLIP_COPY), -1);
  EXPECT_EQ(clipboard_.Text(), "old");  // untouched

  memory.refused = 3 * sizeof(CharCell);
  EXPECT_EQ(Cmd(CLIP_COPY), 1);
  EXPECT_EQ(clipboard_.Text(), "abc");
  EXPECT_TRUE(clipboard_.CellRecord().empty());
}

TEST(CellRecordTest, RejectsOtherOwnersAndShortRecords) {
  const std::byte cell[4] = {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}};
  std::vector<std::byte> record = MakeCellRecord("abc", cell);
  EXPECT_EQ(CellsOfRecord(record, "abc").size(), 4u);
  EXPECT_TRUE(CellsOfRecord(record, "abd").empty());
  EXPECT_TRUE(CellsOfRecord(std::span(record).first(15), "abc").empty());
  record[0] = std::byte{'X'};
  EXPECT_TRUE(CellsOfRecord(record, "abc").empty());
}

}  // namespace
}  // namespace quillion::testing
