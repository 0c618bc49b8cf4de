// A row of a still or roll page ends at column 255. Whatever would put a
// cell past it, or push the row's last cell off, is refused as a full text
// buffer refuses a character: nothing is placed, the page and the undo
// history stay as they were, and "ROW FULL" is shown once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "page/clipboard.h"
#include "page/cursor.h"
#include "page/row_spacing.h"
#include "platform/clipboard.h"

namespace quillion::testing {
namespace {

class RowFullTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings_, &clipboard_});
    SetStatusValue(ST_TYPEFACE, 1);
  }
  // The cells of a row, byte for byte.
  static std::vector<std::byte> RowBytes(int32_t row) {
    std::vector<std::byte> bytes(sizeof(CharCell) * kRowColumns);
    for (int32_t c = 0; c < kRowColumns; ++c) {
      std::memcpy(bytes.data() + sizeof(CharCell) * c, CellAt(row, c), sizeof(CharCell));
    }
    return bytes;
  }
  MemoryClipboard clipboard_;
};

struct RowFullCase {
  const char* name;
  bool insertMode;
  Position cursor;
  Position anchor;
  void (*act)(RowFullTest& test);
};

void TypeLetter(RowFullTest&) { UI_Command(KEY_CHAR, 'X', nullptr); }
void TypeSpace(RowFullTest&) { UI_Command(KEY_CHAR, ' ', nullptr); }
void Tab(RowFullTest&) { UI_Command(KEY_TAB, 0, nullptr); }
void InsertSpace(RowFullTest&) { UI_Command(EDIT_INSERT_SPACE, 0, nullptr); }
void Paste(RowFullTest&) { UI_Command(CLIP_PASTE, 0, nullptr); }
void DeleteSelection(RowFullTest&) { UI_Command(EDIT_DELETE_SELECTION, 0, nullptr); }

// Row 0 is full, row 1 holds 200 characters; the clipboard holds two of
// them, as cells or as plain text.
const RowFullCase kCases[] = {
    {"overwriting past the row's end", false, {0, 256}, {0, 256}, TypeLetter},
    {"a space past the row's end", false, {0, 256}, {0, 256}, TypeSpace},
    {"inserting a letter", true, {0, 10}, {0, 10}, TypeLetter},
    {"inserting in front of the last cell", true, {0, 255}, {0, 255}, TypeLetter},
    {"inserting a tab", true, {0, 10}, {0, 10}, Tab},
    {"a tab past the row's end", false, {0, 256}, {0, 256}, Tab},
    {"Insert Space", false, {0, 10}, {0, 10}, InsertSpace},
    {"pasting cells", false, {0, 10}, {0, 10}, Paste},
    {"pasting past the row's end", false, {0, 256}, {0, 256}, Paste},
    {"joining the rest of the next row", false, {0, 100}, {1, 10}, DeleteSelection},
};

TEST_F(RowFullTest, WhatWouldPassTheRowsEndIsRefused) {
  for (const bool plain : {false, true}) {
    for (const RowFullCase& c : kCases) {
      SCOPED_TRACE(::testing::Message() << c.name << (plain ? ", plain text" : ""));
      Cmd(EDIT_NEW_PAGE);
      State().tabStops.fill(0);
      State().tabStops[0] = 20000;  // right of every column here
      PutRow(0, std::string(kRowColumns - 1, 'a') + "z");
      PutRow(1, std::string(200, 'b'));
      Select({1, 0}, {1, 1});
      ASSERT_EQ(Cmd(CLIP_COPY), 0);
      if (plain) clipboard_.PlaceForeignText(clipboard_.Text());
      Undo().Clear(false);
      SetInsertMode(c.insertMode);
      Select(c.cursor, c.anchor);
      host_.errors.clear();
      const std::vector<std::byte> row0 = RowBytes(0);
      const std::vector<std::byte> row1 = RowBytes(1);

      c.act(*this);

      EXPECT_EQ(RowBytes(0), row0);
      EXPECT_EQ(RowBytes(1), row1);
      EXPECT_EQ(RowLength(2), 0);
      EXPECT_EQ(host_.errors, std::vector<std::string>{"ROW FULL"});
      EXPECT_FALSE(Undo().HasSteps());
      ExpectSelection(c.cursor, c.anchor);
    }
  }
}

// The last column itself takes a character; only the one after it is
// refused. The characters are narrow enough (tracking pulls each 26 pixels
// closer) that the whole row stays left of the wrap limit.
TEST_F(RowFullTest, TheLastColumnStillTakesACharacter) {
  PutRow(0, std::string(kRowColumns - 1, 'a'));
  Row(0).tracking = -26 * 256;
  ASSERT_LT(XAtColumn(0, kRowColumns).x, kWrapLimit);
  PutRow(1, "next");
  const std::vector<std::byte> row1 = RowBytes(1);
  for (const bool insertMode : {false, true}) {
    SCOPED_TRACE(insertMode ? "insert mode" : "overwrite mode");
    SetInsertMode(insertMode);
    MoveTo(0, kRowColumns - 1);
    ClearCell(*AllocatedCell(0, kRowColumns - 1));
    host_.errors.clear();
    Key(KEY_CHAR, 'Z');
    EXPECT_EQ(CellAt(0, kRowColumns - 1)->code, 'Z');
    EXPECT_EQ(RowLength(0), kRowColumns);
    EXPECT_TRUE(host_.errors.empty());
    ExpectCursor(0, kRowColumns);
    Key(KEY_CHAR, 'Y');
    EXPECT_EQ(RowBytes(1), row1);
    EXPECT_EQ(RowText(1), "next");
    EXPECT_EQ(host_.errors, std::vector<std::string>{"ROW FULL"});
    ExpectCursor(0, kRowColumns);
  }
}

// Pasting into a row with room for the text goes ahead, even when it fills
// the row to its last column.
TEST_F(RowFullTest, APasteThatJustFitsGoesAhead) {
  PutRow(0, std::string(kRowColumns - 3, 'a') + "z");
  PutRow(1, "next");
  clipboard_.PlaceForeignText("XY");
  MoveTo(0, 10);
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowText(0), std::string(10, 'a') + "XY" + std::string(kRowColumns - 13, 'a') + "z");
  EXPECT_EQ(RowText(1), "next");
  EXPECT_TRUE(host_.errors.empty());
  ExpectCursor(0, 12);

  // One more character than the row has room for: nothing is pasted.
  clipboard_.PlaceForeignText("W");
  EXPECT_EQ(Cmd(CLIP_PASTE), 0);
  EXPECT_EQ(RowLength(0), kRowColumns);
  EXPECT_EQ(CellAt(0, 12)->code, 'a');
  EXPECT_EQ(host_.errors, std::vector<std::string>{"ROW FULL"});
}

}  // namespace
}  // namespace quillion::testing
