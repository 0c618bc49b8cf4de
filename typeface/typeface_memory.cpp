#include "typeface/typeface_memory.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/background_poll.h"
#include "core/callback.h"
#include "core/file_io.h"
#include "core/status.h"
#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"

namespace quillion {
namespace {

constexpr size_t kBaseNameLimit = 50;
constexpr size_t kExtensionLimit = 4;
constexpr size_t kTypefaceDirectoryLimit = 200;
constexpr int32_t kShortFileWords = 1000;  // the length assumed for a file of 48 bytes or less

void MarkAllRows(const TypefaceMemory& tm) {
  if (tm.page.markAllRowsChanged != nullptr) tm.page.markAllRowsChanged();
}

// The slot's content changed: what was drawn from it (or, stepping down,
// from a slot below it) is stale.
void DropSlotImages(TypefaceMemory& tm, int32_t index) { DropTypefaceImages(tm, TypefacesDrawingFrom(tm, index)); }

void EmptySlot(TypefaceMemory& tm, TypefaceSlot& slot, bool clearPath) {
  slot.stamp = ++tm.lastStamp;
  slot.data = nullptr;
  slot.size = 0;
  slot.name[0] = '\0';
  slot.capHeight = 0;
  if (clearPath) slot.path[0] = '\0';
}

void CopyTruncated(char* out, size_t capacity, std::string_view text) {
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The name part of a path: after the last separator ("\" as stored on the
// desktop the pages come from, "/" here).
size_t NameStart(std::string_view path) {
  const size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? 0 : sep + 1;
}

void AdvanceCurrentTypeface() {
  const int32_t current = StatusValue(ST_TYPEFACE_SLOT);
  SetStatus(ST_TYPEFACE_SLOT, current >= kTypefaceSlotCount ? 1 : current + 1);
}

// Reads the file into the free space; true when it opened and read.
bool ReadIntoFreeSpace(TypefaceMemory& tm, const char* path, size_t& count, EngineFile& file) {
  count = 0;
  if (FileOpen(file, path, FILE_READ) != 0) return false;
  count = FileRead(file, tm.freePointer, tm.freeSize);
  const bool ok = file.error == 0;
  const int32_t closeError = FileClose(file.handle);
  file.handle = 0;
  if (ok && closeError != 0) file.error = static_cast<int16_t>(closeError);
  return ok && closeError == 0;
}

void MemoryFull(TypefaceMemory& tm, TypefaceSlot& slot) {
  EmptySlot(tm, slot, true);
  if (tm.page.clearAllRowChanges != nullptr) tm.page.clearAllRowChanges();
  ShowError(kMemoryFullMessage);
  MarkAllRows(tm);
}

int32_t LowestSlotAtOrAbove(const TypefaceMemory& tm, const std::byte* address) {
  int32_t best = -1;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    const std::byte* data = tm.slots[static_cast<size_t>(i)].data;
    if (data == nullptr || data < address) continue;
    if (best < 0 || data < tm.slots[static_cast<size_t>(best)].data) best = i;
  }
  return best;
}

}  // namespace

uint32_t TypefacePoolSize(int32_t megabytes) {
  if (megabytes < 1 || megabytes > 64) megabytes = 3;
  return static_cast<uint32_t>(megabytes) * 1048576u - 256u;
}

void InitTypefaceMemory(TypefaceMemory& tm, std::byte* pool, uint32_t size) {
  tm.pool = pool;
  tm.size = pool ? size : 0;
  tm.freeSize = tm.size;
  tm.freePointer = pool;
  for (TypefaceSlot& slot : tm.slots) EmptySlot(tm, slot, true);
  ClearRenderCache(tm.cache);
  tm.compaction = {};
  tm.renderOutOfMemory = false;
}

bool TakeFreeBytes(TypefaceMemory& tm, size_t bytes) {
  if (tm.freePointer == nullptr || bytes > tm.freeSize) return false;
  tm.freePointer += bytes;
  tm.freeSize -= static_cast<uint32_t>(bytes);
  return true;
}

void LoadSlotFile(TypefaceMemory& tm, int32_t index, const char* extension) {
  if (index < 0 || index >= kSlotCount || extension == nullptr) return;
  TypefaceSlot& slot = tm.slots[static_cast<size_t>(index)];
  if (slot.path[0] == '\0') return;

  // The base name runs from the last separator to the first "." of the name;
  // the extension is replaced from that same ".". Only the name part counts,
  // so a "." in a directory name does not cut the path.
  std::string path = slot.path;
  const std::string_view baseName = PathBaseName(path);
  const size_t nameEnd = static_cast<size_t>(baseName.data() - path.data()) + baseName.size();
  const std::string base(baseName.substr(0, kBaseNameLimit));
  const std::string ext(extension, std::min(std::strlen(extension), kExtensionLimit));
  path = path.substr(0, nameEnd) + ext;
  CopyTruncated(slot.path, sizeof slot.path, path);

  slot.size = 0;
  EngineFile file;
  size_t count = 0;
  bool read = tm.freeSize > 0 && ReadIntoFreeSpace(tm, slot.path, count, file);
  if (tm.freeSize > 0 && !read) {
    std::string directory = StatusText(ST_FIRST_DIRECTORY);
    directory.resize(std::min(directory.size(), kTypefaceDirectoryLimit));
    const std::string second = (directory.empty() ? std::string() : directory + "/") + base + ext;
    CopyTruncated(slot.path, sizeof slot.path, second);
    read = ReadIntoFreeSpace(tm, slot.path, count, file);
    if (!read) {
      slot.path[0] = '\0';
      ReportFileError(0, file);
      MarkAllRows(tm);
      if (index < kTypefaceSlotCount) CallBack(CB_STYLES_TYPEFACE, index + 1, nullptr);
      return;
    }
  }

  // The block's length is its header's; a length shorter than the header
  // itself cannot describe a block and is refused like one that is too long.
  FaceHeader header{};
  int64_t words = kShortFileWords;
  if (count > sizeof header) {
    std::memcpy(&header, tm.freePointer, sizeof header);
    words = header.lengthWords.get();
  }
  const int64_t bytes = 2 * words;
  if (words < static_cast<int64_t>(sizeof header / 2) || static_cast<int64_t>(count) < bytes) {
    MemoryFull(tm, slot);
    return;
  }
  slot.data = tm.freePointer;
  slot.size = static_cast<int32_t>(words);
  slot.stamp = ++tm.lastStamp;
  std::memcpy(slot.name, header.name, sizeof header.name);
  slot.name[sizeof header.name] = '\0';
  slot.capHeight = header.capHeight.get();
  if (static_cast<int64_t>(tm.freeSize) - bytes < kLoadReserve) {
    MemoryFull(tm, slot);
    return;
  }
  (void)TakeFreeBytes(tm, static_cast<size_t>(bytes));
  DropSlotImages(tm, index);

  if (index < kTypefaceSlotCount) {
    RefreshStatus(ST_TYPEFACE);
    AdvanceCurrentTypeface();
  } else {
    RefreshStatus(ST_TYPEFACE_SLOT);
  }
  MarkAllRows(tm);
  if (index < kTypefaceSlotCount) CallBack(CB_STYLES_TYPEFACE, index + 1, nullptr);
}

std::string_view PathBaseName(std::string_view path) {
  const std::string_view name = path.substr(NameStart(path));
  return name.substr(0, name.find('.'));
}

void NamePictureSlot(TypefaceSlot& slot) { CopyTruncated(slot.name, sizeof slot.name, PathBaseName(slot.path)); }

void ClearPictureSlot(TypefaceMemory& tm, int32_t slot) {
  if (slot < 10 || slot >= kSlotCount) return;
  tm.slots[static_cast<size_t>(slot)].data = nullptr;
  StampSlot(tm, slot);
}

void StampSlot(TypefaceMemory& tm, int32_t slot) {
  if (slot >= 0 && slot < kSlotCount) tm.slots[static_cast<size_t>(slot)].stamp = ++tm.lastStamp;
}

void RemoveSlot(TypefaceMemory& tm, int32_t index) {
  if (index < 0 || index >= kSlotCount) return;
  TypefaceSlot& slot = tm.slots[static_cast<size_t>(index)];
  if (slot.data == nullptr) return;
  EmptySlot(tm, slot, false);
  DropSlotImages(tm, index);  // before compacting, which then closes their holes too
  CompactMemory(tm, CompactMode::Full);
}

void ReleaseSlots(TypefaceMemory& tm) {
  for (int32_t i = kSlotCount - 1; i >= 0; --i) EmptySlot(tm, tm.slots[static_cast<size_t>(i)], false);
}

void ResetForPageLoad(TypefaceMemory& tm) {
  ClearRenderCache(tm.cache);
  for (int32_t i = kFirstPictureSlot; i < kSlotCount; ++i) EmptySlot(tm, tm.slots[static_cast<size_t>(i)], true);
  CompactMemory(tm, CompactMode::Full);
}

bool CompactMemory(TypefaceMemory& tm, CompactMode mode) {
  CompactionState& c = tm.compaction;
  if (mode == CompactMode::Reset) {
    // Renumbering under a running pass (from work its poll ran) makes the
    // pass start again from the bottom, which is always safe.
    if (c.running) {
      c.restart = true;
    } else {
      c = {};
    }
    return false;
  }
  // A poll inside the loop may run on-air work that compacts in turn; the
  // pass in progress owns the state until it returns.
  if (c.running || tm.pool == nullptr) return false;
  if (mode == CompactMode::Full || !c.initialised) {
    c = {};
    c.initialised = true;
    c.destination = tm.pool;
  }
  c.running = true;
  RenderCache& cache = tm.cache;
  for (;;) {
    const int32_t slot = LowestSlotAtOrAbove(tm, c.destination);

    // The next cache block at or above the destination, by entry number.
    std::byte* cached = nullptr;
    for (;;) {
      if (c.scanNumber < kCacheEntryCount) {
        std::byte* block = cache.entries[static_cast<size_t>(c.scanNumber)];
        if (block != nullptr && block >= c.destination) {
          cached = block;
          break;
        }
      }
      if (c.scanNumber >= cache.nextEntry) break;
      ++c.scanNumber;
      if (mode == CompactMode::Step) {
        c.running = false;
        return false;
      }
    }

    std::byte* slotBlock = slot >= 0 ? tm.slots[static_cast<size_t>(slot)].data : nullptr;
    const bool takeSlot = slotBlock != nullptr && (cached == nullptr || slotBlock < cached);
    std::byte* block = takeSlot ? slotBlock : cached;
    if (block == nullptr) break;

    size_t bytes = 0;
    if (takeSlot) {
      bytes = 2 * static_cast<size_t>(std::max(tm.slots[static_cast<size_t>(slot)].size, 0));
    } else {
      int32_t words = 0;
      std::memcpy(&words, block, sizeof words);
      bytes = 2 * static_cast<size_t>(std::max(words, 0));
    }
    // Every block lies below the free pointer and is at least one word long;
    // one that does not is forgotten (it becomes a hole) rather than moved.
    if (bytes == 0 || bytes > static_cast<size_t>(tm.freePointer - block)) {
      if (takeSlot) {
        EmptySlot(tm, tm.slots[static_cast<size_t>(slot)], false);
      } else {
        cache.entries[static_cast<size_t>(c.scanNumber)] = nullptr;
      }
      continue;
    }
    if (block == c.destination) {
      c.destination += bytes;
    } else if (takeSlot) {
      TypefaceSlot& s = tm.slots[static_cast<size_t>(slot)];
      s.data = nullptr;  // nothing draws from a half-moved typeface
      std::memmove(c.destination, block, bytes);
      s.data = c.destination;
    } else {
      std::memmove(c.destination, block, bytes);
      cache.entries[static_cast<size_t>(c.scanNumber)] = c.destination;
    }
    if (mode == CompactMode::Step) {
      c.running = false;
      return false;
    }
    BackgroundPoll();
    if (c.restart) {
      c.restart = false;
      c.destination = tm.pool;
      c.scanNumber = 0;
    }
  }

  bool freed = false;
  if (tm.freePointer > c.destination) {
    tm.freeSize += static_cast<uint32_t>(tm.freePointer - c.destination);
    tm.freePointer = c.destination;
    freed = true;
  }
  c = {};
  return freed;
}

bool FreeMemory(TypefaceMemory& tm, bool mayDropCache) {
  if (CompactMemory(tm, CompactMode::Finish)) return true;
  for (;;) {
    if (CompactMemory(tm, CompactMode::Full)) return true;
    if (!mayDropCache || !DropOldestCacheEntries(tm)) return false;
  }
}

}  // namespace quillion
