// The render cache: images of character layers already drawn, kept in the
// typeface memory so that a page can be redrawn without rasterising again.
//
// A cell holds a cache key (0 = none). The key map gives, for each key and
// each of three layers (0 the face or a logo's picture, 1 the first edge, 2
// the second edge; shadows reuse these), the number of the cache entry holding
// it, and the entry table gives that block's address. Entries are numbered in
// the order they are committed, so entry order is address order. When the
// numbers run out the live entries are renumbered from 1; when memory runs
// out the oldest entries are dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillion {

struct TypefaceMemory;

inline constexpr int32_t kCacheKeyCount = 1024;  // key 0 is never used
inline constexpr int32_t kCacheLayerCount = 3;
inline constexpr int32_t kCacheEntryCount = 3100;  // entry 0 is never used
inline constexpr int32_t kDropBatch = 32;

struct RenderCache {
  std::array<std::array<int16_t, kCacheLayerCount>, kCacheKeyCount> keyMap{};
  std::array<std::byte*, kCacheEntryCount> entries{};
  int16_t nextEntry = 1;
};

// Empties the whole cache: entries, key map, numbering.
void ClearRenderCache(RenderCache& cache);

// The block cached for key and layer, or null.
[[nodiscard]] std::byte* CachedBlock(const RenderCache& cache, uint16_t key, int32_t layer);

// The block a renderer has just built at the free pointer (it begins with its
// length in words as an int32) becomes the cell's layer. A cell without a key
// gets one first. False, with the memory's out-of-memory flag set, when no
// entry number or no key could be had; the renderer then frees memory and
// tries again.
[[nodiscard]] bool CommitCacheBlock(TypefaceMemory& tm, uint16_t& cellKey, int32_t layer);

// The first free key, or 0. With mayDrop, the oldest entries are dropped
// when every key is in use, and the search runs again.
[[nodiscard]] uint16_t AllocateCacheKey(TypefaceMemory& tm, bool mayDrop);
// The key's three layers become holes and the key is free again.
void ReleaseCacheKey(TypefaceMemory& tm, uint16_t key);
// One layer of the key becomes a hole; the key keeps its other layers.
void ReleaseCacheLayer(TypefaceMemory& tm, uint16_t key, int32_t layer);

// Gives the live entries the numbers 1, 2, ... in order and rewrites the key
// map. False, changing nothing, when no entry was free.
[[nodiscard]] bool RenumberCacheEntries(TypefaceMemory& tm);
// Clears the keys of cells whose layers are all gone and frees every key that
// no cell holds.
void CollectCacheKeys(TypefaceMemory& tm);
// Drops up to 32 of the oldest entries, renumbers and collects keys. False
// when fewer than three entries were in use.
bool DropOldestCacheEntries(TypefaceMemory& tm);

// A set of typeface numbers (0..14): bit n stands for number n.
[[nodiscard]] inline constexpr uint32_t TypefaceBit(int32_t number) { return 1u << number; }
// Every cell of the page whose typeface number is in the set loses its key
// and the images under it, and its row is marked for redraw (also when it
// had no images: its glyphs may exist only now).
void DropTypefaceImages(TypefaceMemory& tm, uint32_t typefaces);

}  // namespace quillion
