// The page being edited: 1024 rows of up to 256 character cells.
//
// Cells are never allocated one by one. The cell store, allocated once at
// start-up, is cut into 2048 blocks of 32 cells; block n lies at n x 3712
// bytes, and block 0 is never handed out, so a 0 in a row's block slot means
// "no block". Each row owns up to 8 blocks, always from the left without gaps
// (slot s holds columns 32s..32s+31). The block table maps each number to its
// block while it is in use. Reading where no block exists yields a cell of the
// blank block, which is all zeros and never written; every cell access is two
// table lookups.
//
// A column of 256 or more continues in the following rows (row + col / 256 at
// col % 256); a crawl page uses this to keep one line of up to 8192 cells in
// rows 0..31. Positions whose row comes out at 1024 or more do not exist.
//
// Rows also carry their layout (baseline, heights, spacing, left edge,
// tracking) and a layer number; the layer registry holds one layer, 0, and
// rows never reached keep -1 until the cursor or a click first gets there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/char_cell.h"

namespace quillion {

inline constexpr int32_t kRowCount = 1024;
inline constexpr int32_t kRowColumns = 256;
inline constexpr int32_t kBlockCells = 32;
inline constexpr int32_t kRowSlots = 8;
inline constexpr int32_t kBlockCount = 2048;
inline constexpr int32_t kCrawlColumns = 8192;
inline constexpr int32_t kCrawlRows = kCrawlColumns / kRowColumns;
// How far a row's left edge or baseline may lie from the raster's origin,
// either way. Page records that place a row there, or move it relatively,
// stop here, far off any raster, so that the positions computed from it stay
// in range.
inline constexpr int32_t kFarthestRowPosition = 1 << 20;

// Page types the text buffer tells apart; every other value is a still page.
inline constexpr int16_t kPageTypeRoll = 4;
inline constexpr int16_t kPageTypeCrawl = 5;

struct CellBlock {
  CharCell cells[kBlockCells];
};
static_assert(sizeof(CellBlock) == 3712);
inline constexpr size_t kCellStoreBytes = static_cast<size_t>(kBlockCount) * sizeof(CellBlock);
static_assert(kCellStoreBytes == 7602176);

struct RowRecord {
  int16_t ascent = 17;     // layout height above the baseline
  int16_t descent = 6;     // layout depth below the baseline
  int16_t spaceAbove = 0;  // extra row spacing
  int16_t spaceBelow = 0;
  int32_t baseline = 0;  // y of the baseline in raster scanlines
  int32_t left = 0;      // x of the first character in raster pixels
  int16_t tracking = 0;  // between characters, in 1/256 pixel
  int16_t inkAbove = 1;  // rendered content above and below the baseline
  int16_t inkBelow = 0;
  int16_t layer = -1;                        // -1: row not yet used
  std::array<uint16_t, kRowSlots> blocks{};  // block numbers, 0 = none
};

struct TextBuffer {
  CellBlock* store = nullptr;                        // the cell store, kBlockCount blocks
  std::array<CellBlock*, kBlockCount> blockTable{};  // address while in use, null when free
  CellBlock blankBlock{};                            // never written
  std::array<RowRecord, kRowCount> rows{};
  std::array<uint16_t, kRowCount> changeFlags{};  // nonzero: render the row again
  int32_t nextBlock = 1;                          // where the next search for a free block starts
  bool lastWriteLackedBlocks = false;             // the last CellForWrite found the store full
};

// The page's text buffer and the cell store it allocates from. The buffer's
// address is fixed for the life of the program (the engine's top layer holds
// it); the accessor is inline because every row and cell lookup goes
// through it.
extern TextBuffer* const kPageText;
inline TextBuffer& PageText() { return *kPageText; }
std::byte*& CellStore();

struct Position {
  int32_t row = 0;
  int32_t col = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// Sets up the buffer over the cell store (kCellStoreBytes): every row reset,
// every block free, no row changed.
void InitTextBuffer(std::byte* cellStore);
// Empties the page: every block freed, every row reset, row 0 in layer 0.
void EraseAllRows();

bool IsCrawlPage();
bool IsRollPage();
// Columns of a line: 8192 on a crawl page, otherwise 256.
int32_t LineColumns();

// The row and column a position addresses; false when it does not exist.
[[nodiscard]] bool ResolvePosition(int32_t row, int32_t col, Position& out);

// Reading and writing cells.
[[nodiscard]] const CharCell* CellAt(int32_t row, int32_t col);   // blank cell when no block; null when no position
[[nodiscard]] CharCell* CellForWrite(int32_t row, int32_t col);   // allocates; null when no position or store full
[[nodiscard]] CharCell* AllocatedCell(int32_t row, int32_t col);  // null when its block does not exist
// Why the last CellForWrite failed: true when the position exists but the
// store had no free block.
bool LastWriteFailedForLackOfBlocks();

// Whether a cell inserted at (row, col) of a still or roll page leaves every
// cell of the row in it: some cell from col to column 255 is empty, so the
// push to the right stops there. False for columns past 255, which would
// address the next row. Always true on a crawl page, whose line the end
// simply cuts.
[[nodiscard]] bool RowHasRoomAt(int32_t row, int32_t col);
// Shows "ROW FULL": what was asked would put cells past a row's end.
void ReportRowFull();
// When the row has no room at (row, col), shows "ROW FULL" and answers true.
[[nodiscard]] bool RefuseFullRow(int32_t row, int32_t col);
// At the cursor; the cursor does not move. Refused with "ROW FULL" when the
// row has no room there, so that nothing is pushed off the row's end, and
// with "TEXT BUFFER FULL" when no cell can be had. True when it was inserted.
bool InsertCell(uint16_t code);
void DeleteCell(int32_t row, int32_t col);
void MoveCell(CharCell& from, CharCell& to);
void ClearCell(CharCell& cell);
void FreeBlock(int32_t number);
void FreeBlocksFrom(int32_t row, int32_t col);
// Gives the cell every current attribute: the status-table values of
// attributes 0..23 (the code excepted) and the twelve current colours.
void ApplyCurrentAttributes(CharCell& cell);

// Rows.
RowRecord& Row(int32_t row);
int32_t RowLength(int32_t row);  // frees empty trailing blocks as it scans
int32_t LastUsedRow();
bool IsSeparator(int32_t row, int32_t col);
void ResetRow(int32_t row);
void ShiftRows(int32_t dy, int32_t layer);
void MarkRowChanged(int32_t row, uint16_t bits);
void MarkRowsChangedFrom(int32_t row);
void MarkAllRowsChanged();
// The layer registry: one layer, number 0, lying under no point.
inline int32_t LayerCount() { return 1; }
inline int32_t LayerNumber(int32_t) { return 0; }
inline int32_t LayerAtPoint(int32_t, int32_t) { return -1; }
int32_t LayerFirstRow(int32_t layer);
// Where the cursor goes for the start of a layer: the layer's first row;
// when the layer has no row, the first row in use in any layer; on a page
// without any, row 0. Never -1.
int32_t CursorRowForLayer(int32_t layer);
int32_t LayerLastRow(int32_t layer);
int32_t FirstTextColumn(int32_t row);
int32_t RowTop(int32_t row);
int32_t RowBottom(int32_t row);
// Inserts an empty row for the layer at row; the rows below move down one and
// the last row is dropped after its blocks are freed.
void InsertRow(int32_t row, int32_t layer);

// Number of blocks in use (for checks and tests).
int32_t BlocksInUse();

}  // namespace quillion
