// Block allocation, row scans and the cell primitives of the text buffer.
//
// Allocation walks the next-block counter upward over the block table,
// skipping blocks in use. When it runs off the end it restarts once at 1;
// the second time it first scans the length of every row, which frees empty
// blocks at the rows' ends, and restarts again; the third time the store is
// full. A row's blocks are always allocated from slot 0 up, so a scan that
// frees blocks only ever frees them from the right.
#include "page/text_buffer.h"

#include <algorithm>
#include <cstring>

#include "core/callback.h"
#include "core/state.h"
#include "core/status.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "platform/assert.h"
#include "typeface/render_cache.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

TextBuffer& Buffer() { return PageText(); }

constexpr const char* kBufferFullMessage = "TEXT BUFFER FULL";
constexpr const char* kRowFullMessage = "ROW FULL";

// Takes a free block, zeroes it and enters it in the block table; 0 when the
// store is full. wraps counts how often this search ran off the end within
// one CellForWrite; swept tells the caller that rows were scanned (which may
// have freed blocks of the row being written).
uint16_t AllocateBlock(int32_t& wraps, bool& swept) {
  TextBuffer& t = Buffer();
  for (;;) {
    while (t.nextBlock < kBlockCount) {
      const int32_t n = t.nextBlock++;
      if (t.blockTable[static_cast<size_t>(n)] != nullptr) continue;
      CellBlock* block = t.store + n;
      std::memset(static_cast<void*>(block), 0, sizeof(CellBlock));
      t.blockTable[static_cast<size_t>(n)] = block;
      return static_cast<uint16_t>(n);
    }
    ++wraps;
    if (wraps == 1) {
      t.nextBlock = 1;
    } else if (wraps == 2) {
      for (int32_t r = 0; r < kRowCount; ++r) (void)RowLength(r);
      swept = true;
      t.nextBlock = 1;
    } else {
      return 0;
    }
  }
}

// Releases what a cell holds outside the buffer: its rendered images. A
// logo's picture slot stays: another cell may show the same logo, and undo
// may bring this one back; slots no cell uses are released when a logo is
// added and when a page is read.
void ReleaseCellResources(const CharCell& cell) {
  if (cell.cacheKey != 0) ReleaseCacheKey(Typefaces(), cell.cacheKey);
}

// A row holds only numbers that AllocateBlock gave out and that are still in
// use: whoever frees a block clears the row's number with it.
CellBlock* BlockOf(const RowRecord& r, int32_t slot) {
  const uint16_t n = r.blocks[static_cast<size_t>(slot)];
  if (n == 0) return nullptr;
  QUILLION_ASSERT(n < kBlockCount && Buffer().blockTable[n] != nullptr);
  return n < kBlockCount ? Buffer().blockTable[n] : nullptr;
}

// Length of one row entry; frees empty blocks at its end while no space has
// been met. spaceMet carries across entries of a crawl line.
int32_t ScanRowEntry(int32_t row, bool& spaceMet) {
  RowRecord& r = Row(row);
  for (int32_t slot = kRowSlots - 1; slot >= 0; --slot) {
    CellBlock* block = BlockOf(r, slot);
    if (block == nullptr) continue;
    bool anyCode = false;
    for (int32_t i = kBlockCells - 1; i >= 0; --i) {
      const uint16_t code = block->cells[i].code;
      if (code != 0 && code != kSpaceCode) return slot * kBlockCells + i + 1;
      if (code == kSpaceCode) spaceMet = true;
      if (code != 0) anyCode = true;
    }
    if (!anyCode && !spaceMet) {
      FreeBlock(r.blocks[static_cast<size_t>(slot)]);
      r.blocks[static_cast<size_t>(slot)] = 0;
    }
  }
  return 0;
}

}  // namespace

void InitTextBuffer(std::byte* cellStore) {
  TextBuffer& t = Buffer();
  t.store = reinterpret_cast<CellBlock*>(cellStore);
  t.blockTable.fill(nullptr);
  std::memset(static_cast<void*>(&t.blankBlock), 0, sizeof t.blankBlock);
  t.changeFlags.fill(0);
  t.nextBlock = 1;
  for (int32_t r = 0; r < kRowCount; ++r) ResetRow(r);
}

void EraseAllRows() {
  for (int32_t r = 0; r < kRowCount; ++r) {
    RowRecord& row = Row(r);
    for (uint16_t n : row.blocks) {
      if (n != 0) FreeBlock(n);
    }
    ResetRow(r);
  }
  Row(0).layer = 0;
}

bool IsCrawlPage() { return Shared().pageType == kPageTypeCrawl; }
bool IsRollPage() { return Shared().pageType == kPageTypeRoll; }
int32_t LineColumns() { return IsCrawlPage() ? kCrawlColumns : kRowColumns; }

bool ResolvePosition(int32_t row, int32_t col, Position& out) {
  if (row < 0 || col < 0) return false;
  const int64_t r = static_cast<int64_t>(row) + col / kRowColumns;
  if (r >= kRowCount) return false;
  out = {static_cast<int32_t>(r), col % kRowColumns};
  return true;
}

RowRecord& Row(int32_t row) {
  QUILLION_ASSERT(row >= 0 && row < kRowCount);
  return Buffer().rows[static_cast<size_t>(row)];
}

const CharCell* CellAt(int32_t row, int32_t col) {
  Position p;
  if (!ResolvePosition(row, col, p)) return nullptr;
  const CellBlock* block = BlockOf(Row(p.row), p.col / kBlockCells);
  if (block == nullptr) block = &Buffer().blankBlock;
  return &block->cells[p.col % kBlockCells];
}

CharCell* AllocatedCell(int32_t row, int32_t col) {
  Position p;
  if (!ResolvePosition(row, col, p)) return nullptr;
  CellBlock* block = BlockOf(Row(p.row), p.col / kBlockCells);
  return block == nullptr ? nullptr : &block->cells[p.col % kBlockCells];
}

CharCell* CellForWrite(int32_t row, int32_t col) {
  Buffer().lastWriteLackedBlocks = false;
  Position p;
  if (!ResolvePosition(row, col, p)) return nullptr;
  RowRecord& r = Row(p.row);
  const int32_t target = p.col / kBlockCells;
  int32_t wraps = 0;
  for (int32_t slot = 0; slot <= target; ++slot) {
    if (r.blocks[static_cast<size_t>(slot)] != 0) continue;
    bool swept = false;
    const uint16_t n = AllocateBlock(wraps, swept);
    if (n == 0) {
      Buffer().lastWriteLackedBlocks = true;
      return nullptr;
    }
    r.blocks[static_cast<size_t>(slot)] = n;
    // The sweep may have freed empty blocks of this very row: fill from the
    // left again so that the row keeps no gaps.
    if (swept) slot = -1;
  }
  return &BlockOf(r, target)->cells[p.col % kBlockCells];
}

bool LastWriteFailedForLackOfBlocks() { return Buffer().lastWriteLackedBlocks; }

void ApplyCurrentAttributes(CharCell& cell) {
  for (int32_t a = 0; a < kScalarAttributeCount; ++a) SetCellAttribute(cell, a, StatusValue(a));
  const auto& colours = Shared().currentColours;
  for (int32_t i = 0; i < kCurrentColourCount; ++i) {
    CellColour(cell, ATTR_CHARACTER_TOP + i) = colours[static_cast<size_t>(i)];
  }
}

bool RowHasRoomAt(int32_t row, int32_t col) {
  if (IsCrawlPage()) return true;
  if (col >= kRowColumns) return false;
  for (int32_t c = std::max(col, 0); c < kRowColumns; ++c) {
    const CharCell* cell = CellAt(row, c);
    if (cell != nullptr && IsEmptyCell(*cell)) return true;
  }
  return false;
}

void ReportRowFull() { ShowError(kRowFullMessage); }

bool RefuseFullRow(int32_t row, int32_t col) {
  if (RowHasRoomAt(row, col)) return false;
  ReportRowFull();
  return true;
}

bool InsertCell(uint16_t code) {
  const EngineState& s = Shared();
  if (RefuseFullRow(s.cursorRow, s.cursorCol)) return false;
  CharCell* at = CellForWrite(s.cursorRow, s.cursorCol);
  if (at == nullptr) {
    ShowError(kBufferFullMessage);
    return false;
  }
  CharCell carried = *at;
  if (TakesCurrentAttributes(carried)) ApplyCurrentAttributes(carried);
  carried.code = code & 0xFF;
  carried.changedMask = kAllChanged;
  carried.cacheKey = 0;

  // Push the row's cells one column to the right, carrying each displaced
  // cell on until an empty one is displaced or the line ends; whatever is
  // still carried at the end falls off.
  const int32_t last = LineColumns() - 1;
  CharCell* cell = at;
  int32_t exchanged = 0;
  for (int32_t c = s.cursorCol; c <= last && !IsEmptyCell(carried); ++c) {
    if (c != s.cursorCol && c % kBlockCells == 0) {
      cell = CellForWrite(s.cursorRow, c);
      if (cell == nullptr) break;
    }
    std::swap(carried, *cell);
    ++cell;
    ++exchanged;
  }
  // The character that was at the cursor moved on; its fine offsets stay with
  // the new character at the cursor, so that they are not applied twice.
  CharCell* pushed = exchanged >= 2 ? AllocatedCell(s.cursorRow, s.cursorCol + 1) : nullptr;
  if (pushed != nullptr) {
    pushed->fineX = 0;
    pushed->fineY = 0;
    pushed->reserved = 0;
  }
  return true;
}

void DeleteCell(int32_t row, int32_t col) {
  CharCell* removed = AllocatedCell(row, col);
  if (removed == nullptr) return;  // no block: nothing to remove
  ReleaseCellResources(*removed);
  const int32_t last = LineColumns() - 1;
  CharCell* to = removed;
  int32_t c = col;
  for (; c < last; ++c) {
    CharCell* from = (c + 1) % kBlockCells == 0 ? AllocatedCell(row, c + 1) : to + 1;
    if (from == nullptr) break;
    *to = *from;
    to = from;
  }
  std::memset(static_cast<void*>(to), 0, sizeof(CharCell));
}

void MoveCell(CharCell& from, CharCell& to) {
  if (&from == &to) return;
  to = from;
  std::memset(static_cast<void*>(&from), 0, sizeof(CharCell));
}

void ClearCell(CharCell& cell) {
  ReleaseCellResources(cell);
  std::memset(static_cast<void*>(&cell), 0, sizeof(CharCell));
}

void FreeBlock(int32_t number) {
  // Only a row's own block numbers are freed, and each once.
  QUILLION_ASSERT(number > 0 && number < kBlockCount);
  if (number <= 0 || number >= kBlockCount) return;
  TextBuffer& t = Buffer();
  CellBlock* block = t.blockTable[static_cast<size_t>(number)];
  QUILLION_ASSERT(block != nullptr);
  if (block == nullptr) return;
  for (const CharCell& cell : block->cells) ReleaseCellResources(cell);
  t.blockTable[static_cast<size_t>(number)] = nullptr;
}

void FreeBlocksFrom(int32_t row, int32_t col) {
  QUILLION_ASSERT(row >= 0 && row < kRowCount && col >= 0);
  if (row < 0 || row >= kRowCount || col < 0) return;
  RowRecord& r = Row(row);
  for (int32_t slot = (col + kBlockCells - 1) / kBlockCells; slot < kRowSlots; ++slot) {
    uint16_t& n = r.blocks[static_cast<size_t>(slot)];
    if (n != 0) FreeBlock(n);
    n = 0;
  }
}

int32_t RowLength(int32_t row) {
  if (row < 0 || row >= kRowCount) return 0;
  bool spaceMet = false;
  if (!IsCrawlPage()) return ScanRowEntry(row, spaceMet);
  if (row != 0) return 0;
  for (int32_t entry = kCrawlRows - 1; entry >= 0; --entry) {
    const int32_t length = ScanRowEntry(entry, spaceMet);
    if (length > 0) return entry * kRowColumns + length;
  }
  return 0;
}

int32_t LastUsedRow() {
  if (IsCrawlPage()) return 0;
  for (int32_t r = kRowCount - 1; r >= 0; --r) {
    if (Row(r).blocks[0] != 0) return r;
  }
  return 0;
}

bool IsSeparator(int32_t row, int32_t col) {
  const CharCell* cell = CellAt(row, col);
  return cell == nullptr || IsEmptyCell(*cell) || cell->code == kSpaceCode || cell->code == kTabCode;
}

void ResetRow(int32_t row) {
  RowRecord& r = Row(row);
  r = RowRecord{};
  r.left = Shared().leftMargin;
}

void ShiftRows(int32_t dy, int32_t layer) {
  for (RowRecord& r : Buffer().rows) {
    if (layer < 0 || r.layer == layer) r.baseline += dy;
  }
}

void MarkRowChanged(int32_t row, uint16_t bits) {
  // Callers mark rows they have just changed; rows from outside are checked
  // before they reach the buffer.
  QUILLION_ASSERT(row >= 0 && row < kRowCount);
  if (row < 0 || row >= kRowCount) return;
  Buffer().changeFlags[static_cast<size_t>(row)] |= bits;
}

void MarkRowsChangedFrom(int32_t row) {
  for (int32_t r = std::max(row, 0); r < kRowCount; ++r) MarkRowChanged(r, 1);
  page_link::MarkAllScanlinesChanged();
}

void MarkAllRowsChanged() {
  for (int32_t r = 0; r < kRowCount; ++r) MarkRowChanged(r, 1);
}

int32_t LayerFirstRow(int32_t layer) {
  if (layer < 0) return 0;
  for (int32_t r = 0; r < kRowCount; ++r) {
    if (Row(r).layer == layer) return r;
  }
  return -1;
}

int32_t CursorRowForLayer(int32_t layer) {
  const int32_t first = LayerFirstRow(layer);
  if (first >= 0) return first;
  for (int32_t r = 0; r < kRowCount; ++r) {
    if (Row(r).layer >= 0) return r;
  }
  return 0;
}

int32_t LayerLastRow(int32_t layer) {
  if (layer <= 0) return LastUsedRow();
  for (int32_t r = kRowCount - 1; r >= 0; --r) {
    if (Row(r).layer == layer) return r;
  }
  return -1;
}

int32_t FirstTextColumn(int32_t row) {
  const int32_t length = RowLength(row);
  for (int32_t c = 0; c < length; ++c) {
    if (!IsSeparator(row, c)) return c;
  }
  return length;
}

int32_t RowTop(int32_t row) {
  const RowRecord& r = Row(row);
  return r.baseline - r.ascent - std::max<int32_t>(r.spaceAbove, 0);
}

int32_t RowBottom(int32_t row) {
  const RowRecord& r = Row(row);
  return r.baseline + r.descent + std::max<int32_t>(r.spaceBelow, 0);
}

void InsertRow(int32_t row, int32_t layer) {
  // A crawl page has one line and no rows to insert; the row itself is
  // always one the editing code or an undo step has on the page.
  QUILLION_ASSERT(row >= 0 && row < kRowCount);
  if (IsCrawlPage() || row < 0 || row >= kRowCount) return;
  TextBuffer& t = Buffer();
  for (uint16_t n : Row(kRowCount - 1).blocks) {
    if (n != 0) FreeBlock(n);
  }
  for (int32_t r = kRowCount - 1; r > row; --r) {
    t.rows[static_cast<size_t>(r)] = t.rows[static_cast<size_t>(r - 1)];
    t.changeFlags[static_cast<size_t>(r)] = t.changeFlags[static_cast<size_t>(r - 1)];
  }
  ResetRow(row);
  RowRecord& fresh = Row(row);
  fresh.layer = static_cast<int16_t>(layer);
  if (row + 1 < kRowCount) {
    const RowRecord& below = Row(row + 1);
    if (below.layer == layer) {
      fresh.ascent = below.ascent;
      fresh.descent = below.descent;
      fresh.spaceAbove = below.spaceAbove;
      fresh.spaceBelow = below.spaceBelow;
      fresh.left = below.left;
    }
  }
  LayoutRows(row, layer);
  const int32_t top = std::max(RowTop(row), 0);
  if (top < Shared().rasterHeight) {
    page_link::ScrollScanlines(top, fresh.ascent + fresh.descent + fresh.spaceAbove + fresh.spaceBelow + 1);
    page_link::RefreshDisplay();
  }
  MarkRowsChangedFrom(row);
}

int32_t BlocksInUse() {
  int32_t n = 0;
  for (const CellBlock* b : Buffer().blockTable) n += b != nullptr;
  return n;
}

}  // namespace quillion
