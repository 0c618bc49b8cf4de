// The block table under allocation pressure: random edits against a model of
// the rows, and a store that runs full.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <vector>

#include "page/cursor.h"
#include "page_fixture.h"

namespace quillion::testing {
namespace {

using BlockTableTest = PageTest;

constexpr int32_t kModelRows = 6;
using ModelRow = std::array<uint16_t, kRowColumns>;

// Every row's blocks are allocated from slot 0 without gaps; every block a
// row names is in use at its place in the store and named by no other row;
// nothing in use is unnamed.
void ExpectBlockTableConsistent() {
  const TextBuffer& t = g_engine.text;
  std::set<uint16_t> named;
  for (int32_t r = 0; r < kRowCount; ++r) {
    bool gap = false;
    for (int32_t slot = 0; slot < kRowSlots; ++slot) {
      const uint16_t n = t.rows[static_cast<size_t>(r)].blocks[static_cast<size_t>(slot)];
      if (n == 0) {
        gap = true;
        continue;
      }
      ASSERT_FALSE(gap) << "row " << r << " has a block after an empty slot";
      ASSERT_GT(n, 0);
      ASSERT_LT(n, kBlockCount);
      ASSERT_EQ(t.blockTable[n], t.store + n) << "block " << n;
      ASSERT_TRUE(named.insert(n).second) << "block " << n << " named twice";
    }
  }
  ASSERT_EQ(BlocksInUse(), static_cast<int32_t>(named.size()));
  ASSERT_EQ(t.blockTable[0], nullptr);
}

void ExpectRowsMatch(const std::vector<ModelRow>& model) {
  for (int32_t r = 0; r < kModelRows; ++r) {
    for (int32_t c = 0; c < kRowColumns; ++c) {
      const uint16_t expected = model[static_cast<size_t>(r)][static_cast<size_t>(c)];
      ASSERT_EQ(CellAt(r, c)->code, expected) << "row " << r << " column " << c;
      if (expected != 0) {
        ASSERT_NE(AllocatedCell(r, c), nullptr);
      }
    }
  }
}

int32_t ModelLength(const ModelRow& row) {
  for (int32_t c = kRowColumns - 1; c >= 0; --c) {
    if (row[static_cast<size_t>(c)] != 0 && row[static_cast<size_t>(c)] != kSpaceCode) return c + 1;
  }
  return 0;
}

TEST_F(BlockTableTest, RandomEditsKeepTheTableConsistentWithTheRows) {
  std::mt19937 random(20261220);
  std::vector<ModelRow> model(kModelRows);
  for (ModelRow& row : model) row.fill(0);
  auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  // Mostly near the start of a row, sometimes anywhere, so that rows fill up
  // and blocks come and go.
  auto column = [&]() { return pick(4) == 0 ? pick(kRowColumns) : pick(48); };
  auto code = [&]() { return static_cast<uint16_t>(pick(5) == 0 ? kSpaceCode : 'a' + pick(26)); };

  for (int32_t step = 0; step < 4000; ++step) {
    const int32_t r = pick(kModelRows);
    const int32_t c = column();
    ModelRow& row = model[static_cast<size_t>(r)];
    switch (pick(6)) {
      case 0:
      case 1: {  // insert at the cursor
        uint16_t carried = code();
        MoveTo(r, c);
        InsertCell(carried);
        for (int32_t i = c; i < kRowColumns && carried != 0; ++i) std::swap(carried, row[static_cast<size_t>(i)]);
        break;
      }
      case 2: {  // overwrite
        const uint16_t k = code();
        CharCell* cell = CellForWrite(r, c);
        ASSERT_NE(cell, nullptr);
        SetCellChar(k, *cell);
        row[static_cast<size_t>(c)] = k;
        break;
      }
      case 3:  // delete
        DeleteCell(r, c);
        for (int32_t i = c; i + 1 < kRowColumns; ++i) row[static_cast<size_t>(i)] = row[static_cast<size_t>(i + 1)];
        row[kRowColumns - 1] = 0;
        break;
      case 4: {  // erase to the end of the row: clear the rest of the block, free the blocks after it
        for (int32_t i = c; i < (c / kBlockCells + 1) * kBlockCells; ++i) {
          if (CharCell* cell = AllocatedCell(r, i)) ClearCell(*cell);
        }
        FreeBlocksFrom(r, c);
        for (int32_t i = c; i < kRowColumns; ++i) row[static_cast<size_t>(i)] = 0;
        break;
      }
      default:  // a length scan, which frees empty blocks at the end
        ASSERT_EQ(RowLength(r), ModelLength(row)) << "step " << step;
        break;
    }
    ExpectBlockTableConsistent();
    ExpectRowsMatch(model);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "after step " << step;
      return;
    }
  }
  for (int32_t r = 0; r < kModelRows; ++r) EXPECT_EQ(RowLength(r), ModelLength(model[static_cast<size_t>(r)]));
  ExpectBlockTableConsistent();
}

// Gives rows blocks until exactly `count` are in use, each block holding a
// character in its last cell so that no length scan can free it.
void FillStore(int32_t count) {
  int32_t used = BlocksInUse();
  for (int32_t r = 0; r < kRowCount && used < count; ++r) {
    for (int32_t slot = 0; slot < kRowSlots && used < count; ++slot) {
      if (Row(r).blocks[static_cast<size_t>(slot)] != 0) continue;
      CharCell* cell = CellForWrite(r, slot * kBlockCells + kBlockCells - 1);
      ASSERT_NE(cell, nullptr);
      cell->code = 'w';
      ++used;
    }
  }
  ASSERT_EQ(BlocksInUse(), count);
}

TEST_F(BlockTableTest, TypingIntoAFullStoreSaysSoAndChangesNothing) {
  FillStore(kBlockCount - 1);
  const int32_t row = 600;  // no blocks
  MoveTo(row, 0);
  Type("A");
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], "TEXT BUFFER FULL");
  EXPECT_EQ(RowLength(row), 0);
  EXPECT_EQ(Row(row).blocks[0], 0);
  EXPECT_TRUE(LastWriteFailedForLackOfBlocks());

  // Inserting where the cursor cell cannot be had reports the same.
  host_.errors.clear();
  MoveTo(row, 3);
  InsertCell('B');
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], "TEXT BUFFER FULL");
  ExpectBlockTableConsistent();

  // Text already on the page can still be overwritten.
  host_.errors.clear();
  MoveTo(0, 31);
  Type("x");
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(CellAt(0, 31)->code, 'x');
}

TEST_F(BlockTableTest, AFullStoreIsSweptForEmptyBlocksAtRowEnds) {
  // Rows whose text is one character but which own all eight blocks.
  int32_t r = 0;
  while (BlocksInUse() + kRowSlots <= kBlockCount - 1) {
    ASSERT_NE(CellForWrite(r, kRowColumns - 1), nullptr);
    CellForWrite(r, 0)->code = 'a';
    ++r;
  }
  FillStore(kBlockCount - 1);
  ASSERT_EQ(BlocksInUse(), kBlockCount - 1);
  CharCell* cell = CellForWrite(900, 40);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(Row(0).blocks[1], 0);  // the sweep took row 0's empty blocks
  EXPECT_EQ(CellAt(0, 0)->code, 'a');
  ExpectBlockTableConsistent();
}

}  // namespace
}  // namespace quillion::testing
