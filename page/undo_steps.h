// The undo buffer's step kinds and the byte layout of each, declared once.
//
// A step is a run of bytes in the undo block, written by its kind's recorder
// and read back by its kind's replay; both use the records below, so a layout
// lives in one place. The block is an in-memory history, never written to a
// file, so the records hold the host's integers (little-endian on every
// machine Quillion runs on).
//
//   kind                 head        then, per row or note
//   UNDO_ATTRIBUTES      UndoHead    SavedRow, the selected fields of each cell
//   UNDO_OVERWRITE       UndoHead    one SavedRow, every field of one cell
//   UNDO_INSERTION       InsertionStep (the head and the first and last rows)
//   UNDO_ROW_INSERTION   UndoHead    nothing
//   UNDO_RANGE_DELETION  UndoHead    SavedRow, whole cells of its span
//   UNDO_ROW_DELETION    UndoHead    SavedRow, whole cells of the row
//   UNDO_SPLIT           SplitStep   (the head and the split row)
//   UNDO_FINE_SHIFT      UndoHead    SavedRow; then up to two FinePairs
//   UNDO_FINE_RESET      UndoHead    SavedRow, a FinePair per cell of its span
//   UNDO_POSITIONING     UndoHead    SavedRow, the row's leading cells
//   UNDO_WRAP, _UNWRAP   WrapHead    WrapNotes (an unwrap's deletion note is
//                                    followed by the deleted row's SavedRow
//                                    and cells)
//   UNDO_BACKGROUND      BackgroundStep
//
// Every step starts with at least kUndoStepReserve free bytes (PushStep makes
// them), which is where the fixed-size steps go. A step that grows with the
// page asks for room before each row; the room it asks for is given by the
// *Room functions below, and is a little more than the row writes: overflow
// drops the oldest steps when a request does not fit, so these amounts decide
// when that happens and must stay as they are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/char_cell.h"
#include "page/field_bindings.h"
#include "platform/assert.h"

namespace quillion {

enum UndoKind : int32_t {
  UNDO_NONE = 0,
  UNDO_ATTRIBUTES = 1,
  UNDO_OVERWRITE = 2,
  UNDO_INSERTION = 3,
  UNDO_ROW_INSERTION = 4,
  UNDO_RANGE_DELETION = 5,
  UNDO_ROW_DELETION = 6,
  UNDO_SPLIT = 7,
  UNDO_FINE_SHIFT = 8,
  UNDO_FINE_RESET = 9,
  UNDO_POSITIONING = 10,
  UNDO_WRAP = 11,
  UNDO_UNWRAP = 12,
  UNDO_BACKGROUND = 18,
};

inline constexpr size_t kUndoStorageSize = 60000;
inline constexpr int32_t kUndoStepLimit = 1000;
inline constexpr size_t kUndoStepReserve = 500;  // free bytes every new step starts with
inline constexpr size_t kBackgroundNameSize = 256;

// An overwrite step saves every field of its cell, under these masks (the
// head stores them, so replay restores every field too).
inline constexpr uint32_t kOverwriteAttributeMask = 0xFFFFFFFFu;
inline constexpr uint32_t kOverwriteColourMask = 0x0000FFFFu;

#pragma pack(push, 1)
// Head of kinds 1..10. wordA and wordB are the attribute and colour masks of
// the field steps, 0 otherwise.
struct UndoHead {
  uint32_t wordA = 0;
  uint32_t wordB = 0;
  int32_t firstRow = 0;
  int32_t lastRow = 0;
};
// The parts of a row record that undo restores, and the span of columns the
// step saved (inclusive or exclusive end by kind).
struct SavedRow {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t spaceAbove = 0;
  int16_t spaceBelow = 0;
  int32_t spanStart = 0;
  int32_t spanEnd = 0;
  int32_t left = 0;
  int32_t baseline = 0;
  int16_t tracking = 0;
  int16_t layer = 0;
};
// An insertion saves its first and last rows; both spans are the inserted
// range's first and last column.
struct InsertionStep {
  UndoHead head;
  SavedRow first;
  SavedRow last;
};
// A split saves the row it splits; the span is the split column and the
// number of cells the split moves to the next row.
struct SplitStep {
  UndoHead head;
  SavedRow row;
};
struct WrapHead {
  int32_t noteCount = 0;
  int32_t cursorRow = 0;
  int32_t cursorCol = 0;
};
struct RowMetrics {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t spaceAbove = 0;
  int16_t spaceBelow = 0;
  int16_t layer = 0;
  int32_t baseline = 0;
};
struct WrapNote {
  RowMetrics first;
  RowMetrics next;
  int32_t row = 0;
  int32_t times = 0;         // words moved between the row and the next
  int32_t rowsInserted = 0;  // rows inserted after the row while wrapping it;
                             // unwrapping: 1 when the last word's separator was a blank
};
struct FinePair {
  int16_t fineX = 0;
  int16_t fineY = 0;
};
// The background picture's placement code and its name, zero-padded and not
// necessarily terminated.
struct BackgroundStep {
  int32_t placement = 0;
  char name[kBackgroundNameSize] = {};
};
#pragma pack(pop)
static_assert(sizeof(UndoHead) == 16);
static_assert(sizeof(SavedRow) == 28);
static_assert(sizeof(InsertionStep) == 72);
static_assert(sizeof(SplitStep) == 44);
static_assert(sizeof(WrapHead) == 12);
static_assert(sizeof(RowMetrics) == 14);
static_assert(sizeof(WrapNote) == 40);
static_assert(sizeof(FinePair) == 4);
static_assert(sizeof(BackgroundStep) == 260);
static_assert(offsetof(SavedRow, spanStart) == 8 && offsetof(SavedRow, left) == 16 &&
              offsetof(SavedRow, tracking) == 24 && offsetof(SavedRow, layer) == 26);
static_assert(offsetof(RowMetrics, layer) == 8 && offsetof(RowMetrics, baseline) == 10);
static_assert(offsetof(WrapNote, next) == 14 && offsetof(WrapNote, row) == 28 && offsetof(WrapNote, times) == 32 &&
              offsetof(WrapNote, rowsInserted) == 36);

// The fixed-size steps are written into the reserve every step starts with.
inline constexpr size_t kOverwriteStepBytes = sizeof(UndoHead) + sizeof(SavedRow) + static_cast<size_t>(kBoundBytes);
static_assert(sizeof(InsertionStep) <= kUndoStepReserve);
static_assert(sizeof(SplitStep) <= kUndoStepReserve);
static_assert(sizeof(BackgroundStep) <= kUndoStepReserve);
static_assert(kOverwriteStepBytes <= kUndoStepReserve);
static_assert(sizeof(UndoHead) + 2 * sizeof(FinePair) <= kUndoStepReserve);

// Room asked for before each row of a growing step (cells: the row's cells
// in the step).
inline constexpr size_t kCellBytes = sizeof(CharCell);
// Spare bytes beyond the row a whole-cell row asks for.
inline constexpr size_t kCellRowSpare = 8;

// A row of selected fields: its SavedRow and, for every cell and two more,
// a cell's worth (a field record is never longer than a cell).
constexpr size_t AttributeRowRoom(int32_t cells) {
  return kCellBytes * static_cast<size_t>(cells + 2) + sizeof(SavedRow);
}
// A row of whole cells (kinds 5, 6 and 10).
constexpr size_t CellRowRoom(int32_t cells) {
  return sizeof(SavedRow) + kCellBytes * static_cast<size_t>(cells) + kCellRowSpare;
}
// A fine-shift row: one SavedRow, room for four.
inline constexpr size_t kFineShiftRowRoom = 4 * sizeof(SavedRow);
// A fine-reset row: a FinePair per cell, room for two SavedRows.
constexpr size_t FineResetRowRoom(int32_t cells) {
  return sizeof(FinePair) * static_cast<size_t>(cells) + 2 * sizeof(SavedRow);
}
// A wrap note: room for two.
inline constexpr size_t kNoteRoom = 2 * sizeof(WrapNote);

static_assert(kBoundBytes <= static_cast<int32_t>(kCellBytes));
static_assert(AttributeRowRoom(0) >= sizeof(SavedRow));
static_assert(CellRowRoom(0) == 36 && kFineShiftRowRoom == 112 && FineResetRowRoom(0) == 56 && kNoteRoom == 80);

// Writes a step's bytes into the undo block. Every write is checked against
// the end of the block: a recorder asks for room before it writes, so a
// write that does not fit is a miscount, caught by the assert in checked
// builds; in a release build the write is left out rather than made past
// the block.
class StepWriter {
 public:
  StepWriter(std::byte* block, size_t position) : block_(block), pos_(position) {
    QUILLION_ASSERT(position <= kUndoStorageSize);
  }

  [[nodiscard]] size_t position() const { return pos_; }
  [[nodiscard]] size_t room() const { return kUndoStorageSize - pos_; }
  // The bytes before the position moved down by count (the oldest steps
  // were dropped).
  void MoveDown(size_t count) {
    QUILLION_ASSERT(count <= pos_);
    pos_ -= count;
  }

  // The next count bytes of the block (the position moves past them), or
  // null when they would pass its end.
  [[nodiscard]] std::byte* Take(size_t count) {
    QUILLION_ASSERT(count <= room());
    if (count > room()) return nullptr;
    std::byte* p = block_ + pos_;
    pos_ += count;
    return p;
  }
  template <typename T>
  void Put(const T& value) {
    if (std::byte* p = Take(sizeof(T))) std::memcpy(p, &value, sizeof(T));
  }
  void PutCell(const CharCell* cell) {
    std::byte* p = Take(kCellBytes);
    if (p == nullptr) return;
    if (cell != nullptr) {
      std::memcpy(p, cell, kCellBytes);
    } else {
      std::memset(p, 0, kCellBytes);
    }
  }

 private:
  std::byte* block_;
  size_t pos_;
};

// Reads a step back: a position inside the step's own bytes. A read that
// would pass the step's end yields nothing (a record of zeros) and leaves the
// position where it was, so a replay never takes the next step's bytes, or
// stale ones past the last step, for its own.
class StepReader {
 public:
  StepReader(const std::byte* bytes, size_t size) : bytes_(bytes), size_(size) {}

  [[nodiscard]] size_t position() const { return pos_; }
  [[nodiscard]] size_t remaining() const { return size_ - pos_; }

  // The next count bytes (the position moves past them), or null.
  [[nodiscard]] const std::byte* Take(size_t count) {
    if (count > remaining()) return nullptr;
    const std::byte* p = bytes_ + pos_;
    pos_ += count;
    return p;
  }
  [[nodiscard]] bool Read(void* out, size_t count) {
    const std::byte* p = Take(count);
    if (p == nullptr) return false;
    if (count != 0) std::memcpy(out, p, count);
    return true;
  }
  template <typename T>
  [[nodiscard]] T Record() {
    T value{};
    (void)Read(&value, sizeof(T));
    return value;
  }
  // Moves past count bytes, or to the end when fewer are left.
  void Skip(size_t count) { pos_ += std::min(count, remaining()); }
  void SeekTo(size_t position) { pos_ = std::min(position, size_); }

 private:
  const std::byte* bytes_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace quillion
