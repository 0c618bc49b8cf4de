/*
 * Keeps the tables that lead from a cell's key and a layer to a finished image block, and reclaims
 * keys and entry numbers when they run out. CommitCacheBlock turns the block at the free pointer
 * into an entry, after getting a key from AllocateCacheKey if the cell has none and new numbers
 * from RenumberCacheEntries if they are used up. A shortage of keys leads to
 * DropOldestCacheEntries, which clears the lowest entries, renumbers the rest and collects keys
 * through the page's callbacks. Both tables treat 0 as nothing, which is why keys and entry
 * numbers start at 1.
 */
#include "typeface/render_cache.h"

#include <algorithm>
#include <cstring>

#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

bool ValidKey(uint16_t key) { return key >= 1 && key < kCacheKeyCount; }
bool ValidEntry(int32_t entry) { return entry >= 1 && entry < kCacheEntryCount; }

bool KeyInUse(const RenderCache& cache, uint16_t key) {
  const auto& layers = cache.keyMap[key];
  return std::any_of(layers.begin(), layers.end(), [](int16_t e) { return e != 0; });
}

// Nothing is reserved here: a key stays free until a layer number is stored under it, so two calls
// in a row give the same key.
uint16_t FirstFreeKey(const RenderCache& cache) {
  for (uint16_t key = 1; key < kCacheKeyCount; ++key) {
    if (!KeyInUse(cache, key)) return key;
  }
  return 0;
}

struct KeepList {
  const RenderCache* cache;
  std::array<bool, kCacheKeyCount> kept{};
};

struct DropList {
  TypefaceMemory* tm;
  uint32_t typefaces;
};

bool DropCellImages(uint8_t typeface, uint16_t& key, void* context) {
  auto& list = *static_cast<DropList*>(context);
  // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
  if (typeface >= 32 || (list.typefaces & TypefaceBit(typeface)) == 0) return false;
  // The key goes with the images: a key whose layers are all empty counts
  // as free and may be handed to another cell.
  ReleaseCacheKey(*list.tm, key);
  key = 0;
  return true;
}

// The result is the key the cell is to keep; 0 takes away a key whose layers have all been
// dropped.
uint16_t KeepLiveKey(uint16_t key, void* context) {
  auto& list = *static_cast<KeepList*>(context);
  if (!ValidKey(key) || !KeyInUse(*list.cache, key)) return 0;
  list.kept[key] = true;
  return key;
}

}  // namespace

void ClearRenderCache(RenderCache& cache) {
  for (auto& layers : cache.keyMap) layers.fill(0);
  cache.entries.fill(nullptr);
  cache.nextEntry = 1;
}

std::byte* CachedBlock(const RenderCache& cache, uint16_t key, int32_t layer) {
  if (!ValidKey(key) || layer < 0 || layer >= kCacheLayerCount) return nullptr;
  const int16_t entry = cache.keyMap[key][static_cast<size_t>(layer)];
  return ValidEntry(entry) ? cache.entries[static_cast<size_t>(entry)] : nullptr;
}

bool CommitCacheBlock(TypefaceMemory& tm, uint16_t& cellKey, int32_t layer) {
  RenderCache& cache = tm.cache;
  if (layer < 0 || layer >= kCacheLayerCount || tm.freePointer == nullptr) {
    tm.renderOutOfMemory = true;
    return false;
  }
  if (cellKey == 0 || !ValidKey(cellKey)) cellKey = AllocateCacheKey(tm, true);
  if (cellKey == 0) {
    tm.renderOutOfMemory = true;
    return false;
  }
  if (cache.nextEntry >= kCacheEntryCount && !RenumberCacheEntries(tm)) {
    tm.renderOutOfMemory = true;
    return false;
  }
  // The block's own length heads it; a length that does not describe a block
  // inside the free space is a renderer's fault, and nothing is committed.
  int32_t words = 0;
  if (tm.freeSize >= sizeof words) std::memcpy(&words, tm.freePointer, sizeof words);
  if (words < 2 || !TakeFreeBytes(tm, 2 * static_cast<size_t>(words))) {
    tm.renderOutOfMemory = true;
    return false;
  }
  int16_t& slot = cache.keyMap[cellKey][static_cast<size_t>(layer)];
  if (ValidEntry(slot)) cache.entries[static_cast<size_t>(slot)] = nullptr;  // a replaced layer is a hole
  const int16_t number = cache.nextEntry++;
  // The free pointer now stands past the block, so its start is found by going back: a length of
  // 50 words means 100 bytes.
  cache.entries[static_cast<size_t>(number)] = tm.freePointer - 2 * static_cast<size_t>(words);
  slot = number;
  return true;
}

// The loop ends because a successful drop lowers nextEntry by at least one, and below 4 the drop
// is refused.
uint16_t AllocateCacheKey(TypefaceMemory& tm, bool mayDrop) {
  for (;;) {
    const uint16_t key = FirstFreeKey(tm.cache);
    if (key != 0 || !mayDrop) return key;
    if (!DropOldestCacheEntries(tm)) return 0;
  }
}

void ReleaseCacheKey(TypefaceMemory& tm, uint16_t key) {
  if (!ValidKey(key)) return;
  for (int16_t& entry : tm.cache.keyMap[key]) {
    if (ValidEntry(entry)) tm.cache.entries[static_cast<size_t>(entry)] = nullptr;
    entry = 0;
  }
}

// Once the last filled layer goes, KeyInUse is false and the key may be handed out again.
void ReleaseCacheLayer(TypefaceMemory& tm, uint16_t key, int32_t layer) {
  if (!ValidKey(key) || layer < 0 || layer >= kCacheLayerCount) return;
  int16_t& entry = tm.cache.keyMap[key][static_cast<size_t>(layer)];
  if (ValidEntry(entry)) tm.cache.entries[static_cast<size_t>(entry)] = nullptr;
  entry = 0;
}

bool RenumberCacheEntries(TypefaceMemory& tm) {
  RenderCache& cache = tm.cache;
  std::array<int16_t, kCacheEntryCount> renumbered{};
  int16_t count = 1;
  // Live blocks slide down in place; count never passes old, so no unread entry is overwritten.
  // With entries 2 and 5 live, they become 1 and 2 and nextEntry becomes 3.
  for (int32_t old = 1; old < kCacheEntryCount; ++old) {
    std::byte* block = cache.entries[static_cast<size_t>(old)];
    if (block == nullptr) continue;
    renumbered[static_cast<size_t>(old)] = count;
    cache.entries[static_cast<size_t>(count)] = block;
    ++count;
  }
  if (count >= kCacheEntryCount) return false;  // every entry live: nothing moved
  std::fill(cache.entries.begin() + count, cache.entries.end(), nullptr);
  for (auto& layers : cache.keyMap) {
    // A number whose entry was a hole maps to 0, since renumbered starts out zeroed.
    for (int16_t& entry : layers) entry = ValidEntry(entry) ? renumbered[static_cast<size_t>(entry)] : 0;
  }
  cache.nextEntry = count;
  CompactMemory(tm, CompactMode::Reset);
  return true;
}

void CollectCacheKeys(TypefaceMemory& tm) {
  KeepList list{&tm.cache, {}};
  // Without the callback no key is marked, so all of them are released below.
  if (tm.page.forEachCellKey != nullptr) tm.page.forEachCellKey(KeepLiveKey, &list);
  for (uint16_t key = 1; key < kCacheKeyCount; ++key) {
    if (!list.kept[key]) ReleaseCacheKey(tm, key);
  }
  CompactMemory(tm, CompactMode::Reset);
}

void DropTypefaceImages(TypefaceMemory& tm, uint32_t typefaces) {
  if (typefaces == 0 || tm.page.forEachRowCell == nullptr) return;
  DropList list{&tm, typefaces};
  tm.page.forEachRowCell(DropCellImages, &list);
}

bool DropOldestCacheEntries(TypefaceMemory& tm) {
  RenderCache& cache = tm.cache;
  if (cache.nextEntry < 4) return false;
  // The fill includes the unused slot 0, so a batch of 32 clears entries 1 to 31; with nextEntry
  // at 4, n is 2 and just entry 1 goes.
  const int32_t n = std::min<int32_t>(cache.nextEntry - 2, kDropBatch);
  std::fill(cache.entries.begin(), cache.entries.begin() + n, nullptr);
  // Entry 1 has just been cleared, so renumbering always finds room.
  (void)RenumberCacheEntries(tm);
  CollectCacheKeys(tm);
  return true;
}

}  // namespace quillion
