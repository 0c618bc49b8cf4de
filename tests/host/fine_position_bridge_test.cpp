// The fine-position bridge: the record each scope builds from the page, and
// the command it goes out with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/attribute_bridges.h"
#include "page/text_buffer.h"
#include "support/test_host.h"

namespace quillion {
namespace {

struct SentRecord {
  FunctionCode code;
  FinePositionRecord record;
};

class RecordSink : public CommandSink {
 public:
  std::vector<SentRecord> sent;
  int32_t Command(FunctionCode code, int32_t, void* data) override {
    FinePositionRecord r;
    std::memcpy(&r, data, sizeof r);
    sent.push_back({code, r});
    return 0;
  }
};

class FineBridgeTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_GE(Start(), 0);
    Put(0, "one two three");
    Put(1, "  four five");
  }
  static void Put(int32_t row, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      CharCell* cell = CellForWrite(row, static_cast<int32_t>(i));
      ASSERT_NE(cell, nullptr);
      cell->typeface = 1;
      cell->code = static_cast<unsigned char>(text[i]);
    }
    Row(row).layer = 0;
  }
  static void Select(int32_t cursorRow, int32_t cursorCol, int32_t anchorRow, int32_t anchorCol) {
    EngineState& s = g_engine.state;
    s.cursorRow = cursorRow;
    s.cursorCol = cursorCol;
    s.anchorRow = anchorRow;
    s.anchorCol = anchorCol;
  }
  FinePositionRecord Sent(int32_t scope, int32_t dx, int32_t dy) {
    sink_.sent.clear();
    FinePositionBridge bridge(sink_);
    bridge.SetScope(scope);
    bridge.Move(dx, dy);
    EXPECT_EQ(sink_.sent.size(), 1u);
    if (sink_.sent.empty()) return {};
    EXPECT_EQ(sink_.sent[0].code, dx != 0 || dy != 0 ? POS_FINE_SHIFT : POS_FINE_RESET);
    return sink_.sent[0].record;
  }
  RecordSink sink_;
};

TEST_F(FineBridgeTest, EachScopeBuildsItsRecord) {
  struct Case {
    int32_t scope;
    FinePositionRecord expected;  // dy, dx, start row, start col, end row, end col, whole page
  } const cases[] = {
      {0, {2, 1, 0, 4, 0, 9, 0}},     // the selection, as cells
      {1, {2, 1, 0, 5, 0, 6, 0}},     // to the end of the word "two"
      {2, {2, 1, 0, 4, 0, 6, 0}},     // the whole word
      {3, {2, 1, 0, 5, 0, 13, 0}},    // to RowLength
      {4, {2, 1, 0, -1, 0, -1, 0}},   // the cursor row
      {5, {2, 1, 0, -1, -1, -1, 0}},  // rows to the end of the layer
      {6, {2, 1, 0, -1, -1, -1, 0}},  // rows of the layer from its first
      {7, {2, 1, 0, -1, -1, -1, 1}},  // the whole page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope);
    // The ends arrive out of reading order and are put in order first.
    Select(0, 9, 0, c.scope == 0 ? 4 : 5);
    if (c.scope != 0) Select(0, 5, 0, 5);
    EXPECT_EQ(Sent(c.scope, 1, 2), c.expected);
  }
}

TEST_F(FineBridgeTest, WholeRowSelectionsMoveRowsAndResetsStayWithTheCells) {
  // Row 1 from its indent to its last character: the row.
  Select(1, 2, 1, 10);
  EXPECT_EQ(Sent(0, 3, 0), (FinePositionRecord{0, 3, 1, -1, 1, -1, 0}));
  // Over two rows: the page.
  Select(0, 3, 1, 2);
  EXPECT_EQ(Sent(0, 0, -1), (FinePositionRecord{-1, 0, 0, -1, -1, -1, 1}));
  // A reset keeps the cells of the selection.
  Select(1, 2, 1, 10);
  EXPECT_EQ(Sent(0, 0, 0), (FinePositionRecord{0, 0, 1, 2, 1, 10, 0}));
}

TEST_F(FineBridgeTest, NothingIsSentWithoutText) {
  FinePositionBridge bridge(sink_);
  bridge.SetScope(9);
  bridge.Move(1, 1);
  for (int32_t r = 0; r < kRowCount; ++r) Row(r).layer = -1;
  g_engine.state.currentLayer = 0;
  bridge.SetScope(6);
  bridge.Move(1, 1);
  EXPECT_TRUE(sink_.sent.empty());
}

TEST_F(FineBridgeTest, TheShiftMovesTheTextThroughTheEngine) {
  Select(0, 4, 0, 6);
  FinePositionBridge bridge;
  bridge.SetScope(0);
  bridge.Move(5, -2);
  EXPECT_EQ(AllocatedCell(0, 4)->fineX, 5);
  EXPECT_EQ(AllocatedCell(0, 4)->fineY, -2);
  EXPECT_EQ(AllocatedCell(0, 7)->fineX, -5);
  bridge.Move(0, 0);
  EXPECT_EQ(AllocatedCell(0, 4)->fineX, 0);
  EXPECT_EQ(AllocatedCell(0, 7)->fineX, 0);
}

}  // namespace
}  // namespace quillion
