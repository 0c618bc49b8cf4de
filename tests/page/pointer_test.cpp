#include <gtest/gtest.h>

#include "page/cursor.h"
#include "page_fixture.h"

namespace quillion::testing {
namespace {

// Rows 0 and 1 hold text; rows are stacked as the layout does (row r has its
// baseline at 66 + 24r, its band from 17 above to 6 below), and column c of
// a row starts at x = 220 + 32c.
class PointerTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Type("Hello");
    Key(KEY_ENTER);
    Type("World wide");
    StackRows();
    MoveTo(0, 0);
  }
  static int32_t XOf(int32_t col) { return 220 + 32 * col + 5; }
  static int32_t YOf(int32_t row) { return 66 + 24 * row - 3; }
  int16_t Click(int32_t x, int32_t y) {
    int32_t point[2] = {x, y};
    return SignedResult(UI_Command(SYS_CLICK, 0, point));
  }
  int16_t Drag(int32_t flag, int32_t x, int32_t y) {
    int32_t point[2] = {x, y};
    return SignedResult(UI_Command(SYS_DRAG, flag, point));
  }
};

TEST_F(PointerTest, AClickPlacesTheCursorOnTheCellUnderThePoint) {
  // There are no glyphs, so no point lies in a glyph's ink: the second
  // search (any point of the cell) places the cursor.
  EXPECT_EQ(Click(XOf(3), YOf(0)), 1);
  ExpectCursor(0, 3);
  ExpectAnchor(0, 3);
  EXPECT_EQ(Click(XOf(7), YOf(1)), 1);
  ExpectCursor(1, 7);
  EXPECT_EQ(Click(XOf(1), YOf(0)), 1);  // a row above the cursor: the search wraps
  ExpectCursor(0, 1);
  EXPECT_EQ(Click(220 + 32 * 2, YOf(1)), 1);  // the first pixel of column 2
  ExpectCursor(1, 2);
  EXPECT_EQ(Click(220 + 32 * 2 - 1, YOf(1)), 1);
  ExpectCursor(1, 1);
}

TEST_F(PointerTest, AClickOutsideEveryRowPlacesNothing) {
  MoveTo(1, 4);
  EXPECT_EQ(Click(XOf(2), 20), 0);   // above row 0's band
  EXPECT_EQ(Click(100, YOf(0)), 0);  // left of the text
  ExpectCursor(1, 4);
}

TEST_F(PointerTest, AClickOnAnUnusedRowGivesItAndTheRowsAboveLayerZero) {
  ASSERT_EQ(Row(5).layer, -1);
  EXPECT_EQ(Click(XOf(2), YOf(5)), 1);
  ExpectCursor(5, 2);
  for (int32_t r = 0; r <= 5; ++r) EXPECT_EQ(Row(r).layer, 0) << r;
  EXPECT_EQ(Row(6).layer, -1);
  EXPECT_EQ(State().currentLayer, 0);
}

TEST_F(PointerTest, DraggingMovesOnlyTheAnchor) {
  MoveTo(0, 1);
  EXPECT_EQ(Drag(1, XOf(4), YOf(0)), 1);
  ExpectCursor(0, 1);
  ExpectAnchor(0, 4);
  EXPECT_EQ(Drag(1, XOf(0), YOf(0)), 1);  // left of the cursor: searched from column 0
  ExpectAnchor(0, 0);
  // Without Shift a drag stays in the cursor row.
  EXPECT_EQ(Drag(1, XOf(2), YOf(1)), 0);
  ExpectAnchor(0, 0);
  // With Shift it reaches the other rows.
  EXPECT_EQ(Drag(-1, XOf(6), YOf(1)), 1);
  ExpectCursor(0, 1);
  ExpectAnchor(1, 6);
  PutSelectionInReadingOrder();
  ExpectCursor(0, 1);
  EXPECT_EQ(Drag(1, XOf(0), YOf(1)), 0);
  EXPECT_EQ(UI_Command(SYS_DRAG, 1, nullptr), 0);
}

TEST_F(PointerTest, OnACrawlPageClicksSearchTheLine) {
  SetPageType(kPageTypeCrawl);
  EraseAllRows();
  StackRows();
  PutText(0, 0, std::string(300, 'c'));
  Row(0).left = -8000;
  MoveTo(0, 0);
  EXPECT_EQ(Click(-8000 + 32 * 280 + 3, YOf(0)), 1);
  ExpectCursor(0, 280);
  EXPECT_EQ(Click(-8000 + 32 * 10, YOf(3)), 0);  // only row 0's band counts
}

}  // namespace
}  // namespace quillion::testing
