// The typeface memory: one pool, allocated at start-up and never grown, that
// holds every loaded typeface (whole FACE files), every picture of a logo or
// texture, and the render cache of already drawn character images.
//
// Blocks are built at the free pointer and taken by moving it up. Removing a
// block leaves a hole; compaction slides the blocks above a hole down, one
// block per idle step or a whole pass at once when room is needed. Only two
// kinds of block live here: slot blocks, whose size the slot knows, and cache
// blocks, which begin with their own length in words (int32), so compaction
// can move either without knowing what it holds. Cache blocks are numbered in
// the order they were made, which is also their address order.
//
// Fourteen slots name the blocks that cells draw from: typeface numbers
// 1..10 are the FACE files in slots 0..9, numbers 11..14 the pictures in
// slots 10..13.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "typeface/render_cache.h"

namespace quillion {

// Pool size for a FONT_MEMORY_SIZE preference in megabytes: out-of-range
// preferences (below 1 or above 64) give 3 megabytes; 256 bytes are kept back.
uint32_t TypefacePoolSize(int32_t megabytes);
inline constexpr uint32_t kFallbackPoolSize = 2 * 1048576 - 256;

inline constexpr int32_t kSlotCount = 14;
inline constexpr int32_t kTypefaceSlotCount = 10;  // slots 0..9
inline constexpr int32_t kFirstPictureSlot = 10;   // slots 10..13
inline constexpr int32_t kSlotPathSize = 256;
inline constexpr int32_t kSlotNameSize = 17;
// What must stay free after a typeface or texture is loaded: the renderers'
// work area.
inline constexpr int64_t kLoadReserve = 32768;

inline constexpr const char* kMemoryFullMessage = "Typeface/Logo/Texture Memory Full";

struct TypefaceSlot {
  std::byte* data = nullptr;  // the block in the pool; null when empty
  int32_t size = 0;           // in 16-bit words
  char path[kSlotPathSize] = {};
  char name[kSlotNameSize] = {};
  int32_t capHeight = 0;
  // Changes whenever the block is replaced or emptied, never when compaction
  // moves it: what was decoded from the block is stale once it differs.
  uint32_t stamp = 0;
};

enum class CompactMode { Full, Step, Finish, Reset };

// Where an interrupted compaction pass stands.
struct CompactionState {
  bool initialised = false;
  std::byte* destination = nullptr;  // the pool is packed below this
  int32_t scanNumber = 0;            // the cache entry being looked at
  bool running = false;              // a pass is inside its loop
  bool restart = false;              // the tables changed under a running pass
};

// What the typeface memory needs from the page model. The page model fills
// these in; each may be left null, and then does nothing.
struct TypefacePageLink {
  void (*markAllRowsChanged)() = nullptr;
  void (*clearAllRowChanges)() = nullptr;
  void (*layOutPage)() = nullptr;
  // Calls visit once for every cell of the text buffer that holds a cache
  // key, and stores visit's answer as the cell's new key.
  void (*forEachCellKey)(uint16_t (*visit)(uint16_t key, void* context), void* context) = nullptr;
  // Calls visit once for every cell of the page's rows with the cell's
  // typeface number and its cache key, which visit may change; a row in
  // which visit answers true for some cell is marked for redraw.
  void (*forEachRowCell)(bool (*visit)(uint8_t typeface, uint16_t& key, void* context), void* context) = nullptr;
};

struct TypefaceMemory {
  std::byte* pool = nullptr;
  uint32_t size = 0;
  uint32_t freeSize = 0;             // bytes from the free pointer to the end
  std::byte* freePointer = nullptr;  // first byte above the highest block
  std::array<TypefaceSlot, kSlotCount> slots{};
  RenderCache cache;
  CompactionState compaction;
  bool renderOutOfMemory = false;  // set when a cache block could not be committed
  TypefacePageLink page;
  uint32_t lastStamp = 0;  // the newest slot stamp handed out
};

// The engine's typeface memory.
TypefaceMemory& Typefaces();

// Takes the pool (size bytes at pool, may be null with size 0) and empties
// every slot and the cache. Run once at start-up.
void InitTypefaceMemory(TypefaceMemory& tm, std::byte* pool, uint32_t size);

// Loads the file named by the slot's path, its extension replaced by
// extension (".FAC", ".FNT", ".TXR"), into the slot at the free pointer,
// trying the typeface directory when the path itself cannot be read.
void LoadSlotFile(TypefaceMemory& tm, int32_t slot, const char* extension);
// Empties the slot (its path stays) and compacts the pool. Loading and
// removing both drop the images of the cells that draw from the slot and
// mark their rows for redraw, so the page shows the slot's new content.
void RemoveSlot(TypefaceMemory& tm, int32_t slot);
// Forgets the picture of a picture slot (10..13) without freeing it: the page
// that used it is being replaced. Other slot numbers change nothing.
void ClearPictureSlot(TypefaceMemory& tm, int32_t slot);
// The base name of a path: after its last separator ("\\" or "/"), up to the
// first "." of that part.
[[nodiscard]] std::string_view PathBaseName(std::string_view path);
// A picture slot's name is the base name of its path, at most 16 characters.
void NamePictureSlot(TypefaceSlot& slot);
// The slot's block was replaced or emptied: gives it a new stamp.
void StampSlot(TypefaceMemory& tm, int32_t slot);
// Empties slots 13 down to 0 without compacting; the pool is about to go.
void ReleaseSlots(TypefaceMemory& tm);
// Before a page is read: the whole cache and the picture slots are emptied
// and the pool compacted; typefaces stay loaded.
void ResetForPageLoad(TypefaceMemory& tm);

// Closes holes. Full: a whole pass from the bottom. Step: continue the pass
// by one block or one cache-entry scan step. Finish: continue the pass to its
// end. Reset: forget the pass. True when the free pointer moved down.
bool CompactMemory(TypefaceMemory& tm, CompactMode mode);
// Makes room for rendering: finishes or reruns compaction and, when allowed,
// drops the oldest cache entries. True when room was made.
bool FreeMemory(TypefaceMemory& tm, bool mayDropCache);

// Takes `bytes` more bytes at the free pointer (a block just built there).
// False, changing nothing, when they are not free.
[[nodiscard]] bool TakeFreeBytes(TypefaceMemory& tm, size_t bytes);

}  // namespace quillion
