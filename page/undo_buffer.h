// The history of reversible edits of the current page.
//
// One block of 60,000 bytes, allocated at start-up, holds the steps one after
// another; a table of up to 1000 {start, kind} entries finds them. Before an
// operation changes the page, its recorder copies into the block exactly what
// the operation is about to destroy: the selected attribute fields of a
// range, whole cells, row metrics, fine offsets. Undo pops the newest step
// and plays it backwards with the text-buffer primitives. There is no redo.
//
// When the block or the table fills up the oldest quarter is dropped and the
// rest slides down to the start of the block: one move of bytes and one shift
// of the table. A step that cannot fit even into an empty block clears the
// history; the operation then goes ahead without a step. Attribute and
// fine-shift steps over the same range coalesce into one step until another
// kind is pushed, an undo is made or the editing view releases the mouse.
//
// Step records (little-endian, 32-bit rows and columns):
//   kinds 1..10   a 16-byte head {word A, word B, first row, last row}, then
//                 per row a 28-byte SavedRow followed by the row's data;
//   kinds 11, 12  a 12-byte wrap head {note count, cursor row, cursor col},
//                 then 40-byte WrapNotes;
//   kind 18       the background's placement code and a 256-byte name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "page/text_buffer.h"
#include "platform/memory.h"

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

#pragma pack(push, 1)
struct UndoHead {
  uint32_t wordA = 0;
  uint32_t wordB = 0;
  int32_t firstRow = 0;
  int32_t lastRow = 0;
};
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
  int32_t times = 0;          // words moved between the row and the next
  int32_t rowsInserted = 0;   // rows inserted after the row while wrapping it;
                              // unwrapping: 1 when the last word's separator was a blank
};
struct FinePair {
  int16_t fineX = 0;
  int16_t fineY = 0;
};
#pragma pack(pop)
static_assert(sizeof(UndoHead) == 16);
static_assert(sizeof(SavedRow) == 28);
static_assert(sizeof(WrapHead) == 12);
static_assert(sizeof(RowMetrics) == 14);
static_assert(sizeof(WrapNote) == 40);
static_assert(sizeof(FinePair) == 4);

// The range a fine shift or fine reset acts on; a negative end row means
// "to the end of the page", a negative end column "to the end of the row".
struct FineRange {
  int32_t startRow = 0;
  int32_t endRow = 0;
  int32_t startCol = 0;
  int32_t endCol = 0;
};

class UndoBuffer {
 public:
  // Allocates the block; false (and nothing is ever recorded) when it cannot.
  [[nodiscard]] bool Create(BlockAllocator& memory);
  void Destroy(BlockAllocator& memory);
  // Throws the history away. keepMark: the page still counts as changed when
  // steps were thrown away; otherwise the modified mark is cleared.
  void Clear(bool keepMark);
  void Undo();
  [[nodiscard]] bool HasSteps() const { return count_ != 0; }
  [[nodiscard]] bool IsModified() const { return HasSteps() || modifiedMark_; }
  void EndCoalescing() { lastKind_ = UNDO_NONE; }

  // Recorders; each records nothing when the block is missing or no room
  // can be made.
  void SaveAttributes(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol,
                      uint32_t attributeMask, uint32_t colourMask);
  void SaveOverwrite(int32_t row, int32_t col);
  void SaveInsertion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol);
  void SaveRowInsertion(int32_t row);
  void SaveRangeDeletion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol);
  void SaveRowDeletion(int32_t firstRow, int32_t lastRow);
  void SaveSplit(int32_t row, int32_t col);
  void SaveFineShift(const FineRange& range);
  void SaveFineReset(const FineRange& range);
  void SavePositioning(int32_t firstRow, int32_t endRow, bool withCells);
  void BeginWrapStep() { BeginWrap(UNDO_WRAP); }
  void BeginUnwrapStep() { BeginWrap(UNDO_UNWRAP); }
  void NoteWrap(int32_t row, bool inserted) { Note(UNDO_WRAP, row, inserted, false); }
  void NoteUnwrap(int32_t row) { Note(UNDO_UNWRAP, row, false, false); }
  // An unwrap is about to delete the row after row (left without text); the
  // row and its cells are kept so that undo can put it back.
  void NoteUnwrapDeletion(int32_t row) { Note(UNDO_UNWRAP, row, false, true); }
  // The word just noted filled the next row: its separator was the blank
  // after it, which undo empties again.
  void NoteBlankSeparator();
  void SaveBackground(int32_t placement, const char* name);

  // For checks and tests.
  [[nodiscard]] int32_t StepCount() const { return count_; }
  [[nodiscard]] int32_t KindAt(int32_t index) const { return steps_[static_cast<size_t>(index)].kind; }
  [[nodiscard]] size_t BytesInUse() const { return write_; }
  [[nodiscard]] bool HasStorage() const { return storage_ != nullptr; }
  // How many of the oldest steps overflow has dropped so far.
  [[nodiscard]] int64_t DroppedSteps() const { return dropped_; }

 private:
  struct StepEntry {
    uint32_t start = 0;
    int32_t kind = 0;
  };

  // Opens a step; answers false when none could be opened.
  [[nodiscard]] bool PushStep(int32_t kind, size_t& pos);
  // Drops the oldest steps; pos (when given) is the end of the part of the
  // current step already written and comes back moved down with it.
  [[nodiscard]] bool DiscardOldest(size_t* pos);
  // Makes room for n bytes at pos; false when the history had to be cleared.
  [[nodiscard]] bool Room(size_t& pos, size_t n);
  void Finish(size_t pos) { write_ = pos; }
  template <typename T>
  void Put(size_t& pos, const T& value);
  template <typename T>
  [[nodiscard]] T Get(size_t& pos) const;
  void PutRow(size_t& pos, int32_t row, int32_t spanStart, int32_t spanEnd);
  void PutCells(size_t& pos, int32_t row, int32_t from, int32_t to);  // [from, to)
  void BeginWrap(int32_t kind);
  void Note(int32_t kind, int32_t row, bool inserted, bool deletion);

  void ReplayFields(size_t pos, size_t end);
  void ReplayInsertion(size_t pos);
  void ReplayDeletion(size_t pos, size_t end, bool wholeRows);
  void ReplaySplit(size_t pos);
  void ReplayFine(size_t pos, size_t end, bool reset);
  void ReplayPositioning(size_t pos, size_t end);
  void ReplayWrap(size_t pos, size_t end, bool unwrap);
  void ReplayBackground(size_t pos);
  size_t RestoreCells(size_t pos, int32_t row, int32_t col, int32_t count);

  std::byte* storage_ = nullptr;
  size_t write_ = 0;  // offset of the next byte to write
  int32_t lastKind_ = UNDO_NONE;
  std::array<int32_t, 6> key_{};  // first row, last row, first col, last col, masks
  int32_t count_ = 0;
  int32_t lastNotedRow_ = -1;
  size_t lastNote_ = 0;  // offset of the current step's newest WrapNote
  bool modifiedMark_ = false;
  int64_t dropped_ = 0;
  std::array<StepEntry, kUndoStepLimit> steps_{};
};

// What the shell asks the engine's undo buffer directly: whether the Undo
// menu item is enabled, whether the page must be saved before it is
// replaced, and (when a mouse button is released) that the run of coalesced
// attribute or fine-shift steps ends.
bool UndoHasSteps();
bool PageIsModified();
void EndUndoCoalescing();

// Puts a saved row's metrics back, laying the rows below out again for its
// height; answers the row.
RowRecord& RestoreRow(int32_t row, const SavedRow& saved);
// The length of a row counting trailing spaces: one past its last cell with
// any code.
int32_t ContentLength(int32_t row);
// Opens an empty cell at (row, col) by moving the rest of the line one column
// right (the inverse of DeleteCell); null when no block could be had.
CharCell* OpenCell(int32_t row, int32_t col);

}  // namespace quillion
