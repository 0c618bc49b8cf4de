#include "typeface/typeface_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "typeface/glyph_lookup.h"
#include "typeface/render_cache.h"

namespace quillion {
namespace {

// A typeface memory over a pool of its own, with blocks tagged by a byte so
// that moved blocks can be recognised.
struct TestPool {
  std::vector<std::byte> bytes;
  std::unique_ptr<TypefaceMemory> tm = std::make_unique<TypefaceMemory>();

  explicit TestPool(size_t size) : bytes(size) { InitTypefaceMemory(*tm, bytes.data(), static_cast<uint32_t>(size)); }

  size_t Offset(const std::byte* p) const { return p ? static_cast<size_t>(p - bytes.data()) : SIZE_MAX; }

  void AddSlot(int32_t slot, int32_t words, uint8_t tag) {
    std::memset(tm->freePointer, tag, 2 * static_cast<size_t>(words));
    tm->slots[static_cast<size_t>(slot)].data = tm->freePointer;
    tm->slots[static_cast<size_t>(slot)].size = words;
    ASSERT_TRUE(TakeFreeBytes(*tm, 2 * static_cast<size_t>(words)));
  }
  // Builds a cache block at the free pointer, as a renderer does.
  void BuildBlock(int32_t words, uint8_t tag) {
    std::memset(tm->freePointer, tag, 2 * static_cast<size_t>(words));
    std::memcpy(tm->freePointer, &words, sizeof words);
  }
  bool AddCache(uint16_t& key, int32_t layer, int32_t words, uint8_t tag) {
    BuildBlock(words, tag);
    return CommitCacheBlock(*tm, key, layer);
  }
  // The tag a block holds after its length field.
  static uint8_t Tag(const std::byte* block, size_t at = 4) { return static_cast<uint8_t>(block[at]); }
};

// Slot blocks and cache blocks interleaved, two of them freed.
void BuildHoles(TestPool& p) {
  uint16_t k1 = 0, k2 = 0;
  p.AddSlot(0, 100, 0xA0);
  ASSERT_TRUE(p.AddCache(k1, 0, 50, 0xC1));
  p.AddSlot(3, 70, 0xA3);
  ASSERT_TRUE(p.AddCache(k2, 0, 40, 0xC2));
  ASSERT_TRUE(p.AddCache(k1, 1, 30, 0xC3));
  p.AddSlot(5, 20, 0xA5);
  ReleaseCacheKey(*p.tm, k2);
  p.tm->slots[3] = TypefaceSlot{};  // emptied without compacting
}

TEST(Compaction, StepsPackThePoolExactlyAsOneFullPass) {
  TestPool full(4096), stepped(4096);
  BuildHoles(full);
  BuildHoles(stepped);
  ASSERT_TRUE(CompactMemory(*full.tm, CompactMode::Full));

  int32_t steps = 0;
  while (!CompactMemory(*stepped.tm, CompactMode::Step)) ASSERT_LT(++steps, 10000);
  EXPECT_GT(steps, 3);  // one block or one scan step at a time

  EXPECT_EQ(stepped.tm->freeSize, full.tm->freeSize);
  EXPECT_EQ(full.tm->freeSize, 4096u - 2 * (100 + 50 + 30 + 20));
  EXPECT_EQ(full.Offset(full.tm->freePointer), stepped.Offset(stepped.tm->freePointer));
  for (int32_t i = 0; i < kSlotCount; ++i) {
    EXPECT_EQ(full.Offset(full.tm->slots[i].data), stepped.Offset(stepped.tm->slots[i].data)) << i;
  }
  for (int32_t e = 0; e < kCacheEntryCount; ++e) {
    EXPECT_EQ(full.Offset(full.tm->cache.entries[e]), stepped.Offset(stepped.tm->cache.entries[e])) << e;
  }
  const size_t used = full.Offset(full.tm->freePointer);
  EXPECT_EQ(std::memcmp(full.bytes.data(), stepped.bytes.data(), used), 0);
  // Every block kept its contents at its new place.
  EXPECT_EQ(TestPool::Tag(full.tm->slots[5].data, 0), 0xA5);
  EXPECT_EQ(full.Offset(full.tm->slots[5].data), 2u * (100 + 50 + 30));
  EXPECT_EQ(TestPool::Tag(CachedBlock(full.tm->cache, 1, 1)), 0xC3);
  // A packed pool has nothing more to give.
  EXPECT_FALSE(CompactMemory(*stepped.tm, CompactMode::Full));
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(CompactMemory(*stepped.tm, CompactMode::Step));
}

TEST(Compaction, FinishCompletesAnInterruptedPassAndResetForgetsIt) {
  TestPool p(4096);
  BuildHoles(p);
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(CompactMemory(*p.tm, CompactMode::Step));
  EXPECT_TRUE(CompactMemory(*p.tm, CompactMode::Finish));
  EXPECT_EQ(p.tm->freeSize, 4096u - 400);

  TestPool q(4096);
  BuildHoles(q);
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(CompactMemory(*q.tm, CompactMode::Step));
  EXPECT_FALSE(CompactMemory(*q.tm, CompactMode::Reset));
  EXPECT_FALSE(q.tm->compaction.initialised);
  EXPECT_TRUE(FreeMemory(*q.tm, false));
  EXPECT_EQ(q.tm->freeSize, 4096u - 400);
}

// Cells of a pretend text buffer, for key collection.
std::vector<uint16_t> g_cells;
void ForEachCell(uint16_t (*visit)(uint16_t, void*), void* context) {
  for (uint16_t& key : g_cells) {
    if (key != 0) key = visit(key, context);
  }
}

// Every entry number below 3100 handed out: keys 1..1023 hold entries
// 1..3069 in their three layers, entries 3070..3099 hold blocks no key names.
void FillCache(TestPool& p) {
  RenderCache& cache = p.tm->cache;
  for (int32_t n = 1; n < kCacheEntryCount; ++n) {
    p.BuildBlock(2, static_cast<uint8_t>(n));
    cache.entries[n] = p.tm->freePointer;
    ASSERT_TRUE(TakeFreeBytes(*p.tm, 4));
    if (n <= 3 * (kCacheKeyCount - 1)) cache.keyMap[(n - 1) / 3 + 1][(n - 1) % 3] = static_cast<int16_t>(n);
  }
  cache.nextEntry = kCacheEntryCount;
  g_cells.assign(kCacheKeyCount - 1, 0);
  for (uint16_t k = 1; k < kCacheKeyCount; ++k) g_cells[k - 1] = k;
  p.tm->page.forEachCellKey = ForEachCell;
}

TEST(RenderCache, RunningOutOfNumbersRenumbersTheLiveEntries) {
  TestPool p(64 * 1024);
  FillCache(p);
  std::byte* kept = CachedBlock(p.tm->cache, 20, 2);
  ReleaseCacheKey(*p.tm, 5);  // three holes among the numbers
  uint16_t key = 7;
  ASSERT_TRUE(p.AddCache(key, 0, 3, 0xEE));  // replaces key 7's layer 0 as well
  EXPECT_EQ(key, 7);
  // 3099 numbers less the three released are renumbered, then the new one
  // follows (the layer it replaced leaves a hole).
  EXPECT_EQ(p.tm->cache.nextEntry, kCacheEntryCount - 3 + 1);
  EXPECT_EQ(CachedBlock(p.tm->cache, 20, 2), kept);  // same block under a new number
  EXPECT_EQ(p.tm->cache.keyMap[20][2], 3 * 19 + 3 - 3);
  EXPECT_EQ(TestPool::Tag(CachedBlock(p.tm->cache, 7, 0)), 0xEE);
  EXPECT_EQ(CachedBlock(p.tm->cache, 5, 0), nullptr);
  // Entry order is still address order.
  const std::byte* previous = nullptr;
  for (int32_t e = 1; e < p.tm->cache.nextEntry; ++e) {
    if (p.tm->cache.entries[e] == nullptr) continue;
    EXPECT_LT(previous, p.tm->cache.entries[e]);
    previous = p.tm->cache.entries[e];
  }
}

TEST(RenderCache, WithNothingFreeTheOldestAreDroppedAndRenderingSucceeds) {
  TestPool p(64 * 1024);
  FillCache(p);
  const uint32_t freeBefore = p.tm->freeSize;
  // A cell without a key: every key is in use, so the oldest entries go.
  uint16_t key = 0;
  p.BuildBlock(3, 0xEE);
  ASSERT_TRUE(CommitCacheBlock(*p.tm, key, 0));
  // Entries 1..31 were dropped: keys 1..10 lost every layer and are free
  // again (their cells no longer hold them), key 11 kept two layers.
  EXPECT_EQ(key, 1);
  for (int k = 2; k <= 10; ++k) EXPECT_EQ(g_cells[k - 1], 0) << k;
  EXPECT_EQ(g_cells[10], 11);
  EXPECT_EQ(CachedBlock(p.tm->cache, 11, 0), nullptr);
  EXPECT_NE(CachedBlock(p.tm->cache, 11, 1), nullptr);
  EXPECT_EQ(p.tm->cache.nextEntry, kCacheEntryCount - 31 + 1);
  // The dropped blocks are holes until compaction closes them.
  EXPECT_EQ(p.tm->freeSize, freeBefore - 6);
  EXPECT_TRUE(CompactMemory(*p.tm, CompactMode::Full));
  EXPECT_EQ(p.tm->freeSize, freeBefore - 6 + 31 * 4);
  EXPECT_EQ(TestPool::Tag(CachedBlock(p.tm->cache, 1, 0)), 0xEE);
  p.tm->page = {};
}

TEST(RenderCache, AFullTableWithoutFreeNumbersReportsOutOfMemoryUntilFreed) {
  TestPool p(64 * 1024);
  FillCache(p);
  // No number is free: the commit fails and asks the renderer to free
  // memory, which drops the oldest entries; then it succeeds.
  uint16_t key = kCacheKeyCount - 1;
  p.BuildBlock(3, 0xEE);
  EXPECT_FALSE(CommitCacheBlock(*p.tm, key, 0));
  EXPECT_TRUE(p.tm->renderOutOfMemory);
  ASSERT_TRUE(FreeMemory(*p.tm, true));
  p.tm->renderOutOfMemory = false;
  p.BuildBlock(3, 0xEE);
  ASSERT_TRUE(CommitCacheBlock(*p.tm, key, 0));
  EXPECT_FALSE(p.tm->renderOutOfMemory);
  EXPECT_EQ(TestPool::Tag(CachedBlock(p.tm->cache, key, 0)), 0xEE);
  p.tm->page = {};
}

TEST(RenderCache, KeysAreHandedOutReleasedAndRefusedWhenFull) {
  TestPool p(64 * 1024);
  uint16_t a = 0, b = 0;
  ASSERT_TRUE(p.AddCache(a, 0, 4, 1));
  ASSERT_TRUE(p.AddCache(b, 1, 4, 2));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(AllocateCacheKey(*p.tm, false), 3);
  ReleaseCacheKey(*p.tm, a);
  EXPECT_EQ(CachedBlock(p.tm->cache, a, 0), nullptr);
  EXPECT_EQ(AllocateCacheKey(*p.tm, false), 1);
  // A block whose length field does not fit the free space is not taken.
  uint16_t c = 0;
  p.BuildBlock(2, 3);
  const int32_t huge = 1 << 30;
  std::memcpy(p.tm->freePointer, &huge, sizeof huge);
  EXPECT_FALSE(CommitCacheBlock(*p.tm, c, 0));
  for (auto& layers : p.tm->cache.keyMap) layers[2] = 1;
  EXPECT_EQ(AllocateCacheKey(*p.tm, false), 0);
}

// Cells of a pretend page, each in a row, for dropping a typeface's images.
struct PageCell {
  int32_t row;
  uint8_t typeface;
  uint16_t key;
};
std::vector<PageCell> g_page;
std::vector<int32_t> g_marked;
void ForEachRowCell(bool (*visit)(uint8_t, uint16_t&, void*), void* context) {
  for (PageCell& cell : g_page) {
    if (visit(cell.typeface, cell.key, context)) g_marked.push_back(cell.row);
  }
}

TEST(RenderCache, DroppingATypefacesImagesLeavesHolesOnlyWhereItsCellsWere) {
  TestPool p(4096);
  p.tm->page.forEachRowCell = ForEachRowCell;
  // Row 0 in typeface 1, row 1 in typefaces 2 and 3 (one cell never drawn),
  // row 2 in typeface 1 again; each drawn cell has a face and an edge.
  g_page = {{0, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 3, 0}, {2, 1, 0}};
  g_marked.clear();
  p.AddSlot(0, 100, 0xA0);
  for (size_t i = 0; i < g_page.size(); ++i) {
    if (i == 3) continue;
    const uint8_t tag = static_cast<uint8_t>(0x10 * (i + 1));
    ASSERT_TRUE(p.AddCache(g_page[i].key, 0, 20, tag));
    ASSERT_TRUE(p.AddCache(g_page[i].key, 1, 10, tag + 1));
  }
  const uint16_t dropped1 = g_page[1].key, dropped2 = g_page[2].key;
  const uint32_t freeBefore = p.tm->freeSize;

  DropTypefaceImages(*p.tm, TypefaceBit(2) | TypefaceBit(3));
  EXPECT_EQ(g_marked, (std::vector<int32_t>{1, 1, 1}));
  for (size_t i : {1, 2, 3}) EXPECT_EQ(g_page[i].key, 0) << i;
  for (uint16_t key : {dropped1, dropped2}) {
    for (int32_t layer = 0; layer < kCacheLayerCount; ++layer) EXPECT_EQ(CachedBlock(p.tm->cache, key, layer), nullptr);
  }
  // Their keys are free again; the cells of typeface 1 keep theirs.
  EXPECT_EQ(AllocateCacheKey(*p.tm, false), std::min(dropped1, dropped2));
  EXPECT_EQ(p.tm->freeSize, freeBefore);  // holes until compaction closes them

  ASSERT_TRUE(CompactMemory(*p.tm, CompactMode::Full));
  EXPECT_EQ(p.tm->freeSize, freeBefore + 2 * 2 * (20 + 10));
  EXPECT_EQ(TestPool::Tag(p.tm->slots[0].data, 0), 0xA0);
  for (size_t i : {0, 4}) {
    const uint8_t tag = static_cast<uint8_t>(0x10 * (i + 1));
    EXPECT_EQ(TestPool::Tag(CachedBlock(p.tm->cache, g_page[i].key, 0)), tag) << i;
    EXPECT_EQ(TestPool::Tag(CachedBlock(p.tm->cache, g_page[i].key, 1)), tag + 1) << i;
  }
  // What stays is packed above the slot in entry order, which is still
  // address order.
  const std::byte* previous = p.tm->slots[0].data;
  for (int32_t e = 1; e < p.tm->cache.nextEntry; ++e) {
    if (p.tm->cache.entries[e] == nullptr) continue;
    EXPECT_LT(previous, p.tm->cache.entries[e]);
    previous = p.tm->cache.entries[e];
  }
  EXPECT_EQ(p.Offset(p.tm->freePointer), 2u * (100 + 2 * (20 + 10)));

  // An empty set drops nothing and marks nothing.
  g_marked.clear();
  DropTypefaceImages(*p.tm, 0);
  EXPECT_TRUE(g_marked.empty());
  EXPECT_NE(g_page[0].key, 0);
  p.tm->page = {};
}

// Which cells a slot's content reaches: its own typeface number and the
// numbers of the empty slots right above it, which step down to it.
TEST(TypefaceSlots, ASlotIsDrawnFromByTheEmptySlotsAboveIt) {
  TestPool p(4096);
  for (int32_t slot : {0, 3, 9}) p.AddSlot(slot, 30, static_cast<uint8_t>(slot));
  auto numbers = [](std::initializer_list<int32_t> list) {
    uint32_t set = 0;
    for (int32_t n : list) set |= TypefaceBit(n);
    return set;
  };
  struct Case {
    int32_t slot;
    uint32_t typefaces;
  };
  for (const Case& c : {Case{0, numbers({1, 2, 3})}, Case{1, numbers({2, 3})}, Case{3, numbers({4, 5, 6, 7, 8, 9})},
                        Case{8, numbers({9})}, Case{9, numbers({10})}, Case{10, 0}, Case{-1, 0}}) {
    EXPECT_EQ(TypefacesDrawingFrom(*p.tm, c.slot), c.typefaces) << c.slot;
    // For a loaded slot the glyph lookup agrees: exactly those numbers draw
    // from it.
    if (c.slot < 0 || c.slot >= kTypefaceSlotCount || p.tm->slots[static_cast<size_t>(c.slot)].data == nullptr)
      continue;
    for (int32_t n = 1; n <= kTypefaceSlotCount; ++n) {
      EXPECT_EQ(TypefaceSlotFor(*p.tm, n) == c.slot, (c.typefaces & TypefaceBit(n)) != 0) << c.slot << " " << n;
    }
  }
}

}  // namespace
}  // namespace quillion
