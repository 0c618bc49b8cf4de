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
// The step kinds and their layouts are in undo_steps.h; each kind's recorder
// and replay sit side by side in undo_steps.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "page/text_buffer.h"
#include "page/undo_steps.h"
#include "platform/memory.h"

namespace quillion {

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
  void SaveAttributes(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol, uint32_t attributeMask,
                      uint32_t colourMask);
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

  // Opens a step and points out at its first byte; answers false when none
  // could be opened.
  [[nodiscard]] bool PushStep(int32_t kind, StepWriter& out);
  // Drops the oldest steps; out (when given) is at the end of the part of
  // the current step already written and comes back moved down with it.
  [[nodiscard]] bool DiscardOldest(StepWriter* out);
  // Makes room for n bytes at out; false when the history had to be cleared.
  [[nodiscard]] bool Room(StepWriter& out, size_t n);
  void Finish(const StepWriter& out) { write_ = out.position(); }
  // The bytes of the block from start to end, for reading a step back.
  [[nodiscard]] StepReader Bytes(size_t start, size_t end) const;
  // A record already written at offset, read and rewritten in place.
  template <typename T>
  [[nodiscard]] T RecordAt(size_t offset) const;
  template <typename T>
  void PutAt(size_t offset, const T& value);
  void PutRow(StepWriter& out, int32_t row, int32_t spanStart, int32_t spanEnd);
  void PutCells(StepWriter& out, int32_t row, int32_t from, int32_t to);  // [from, to)
  void BeginWrap(int32_t kind);
  void Note(int32_t kind, int32_t row, bool inserted, bool deletion);

  // Each kind's replay reads the step's bytes from in (which spans exactly
  // the step); kReplays finds the replay of a kind.
  using Replay = void (UndoBuffer::*)(StepReader& in);
  struct KindReplay {
    int32_t kind;
    Replay replay;
  };
  static const KindReplay kReplays[];
  static const size_t kReplayCount;
  void ReplayFields(StepReader& in);
  void ReplayInsertion(StepReader& in);
  void ReplayRowInsertion(StepReader& in);
  void ReplayRangeDeletion(StepReader& in) { ReplayDeletion(in, false); }
  void ReplayRowDeletion(StepReader& in) { ReplayDeletion(in, true); }
  void ReplayDeletion(StepReader& in, bool wholeRows);
  void ReplaySplit(StepReader& in);
  void ReplayFineShift(StepReader& in) { ReplayFine(in, false); }
  void ReplayFineReset(StepReader& in) { ReplayFine(in, true); }
  void ReplayFine(StepReader& in, bool reset);
  void ReplayPositioning(StepReader& in);
  void ReplayWrap(StepReader& in) { ReplayNotes(in, false); }
  void ReplayUnwrap(StepReader& in) { ReplayNotes(in, true); }
  void ReplayNotes(StepReader& in, bool unwrap);
  void ReplayBackground(StepReader& in);
  // Opens count cells at (row, col) and fills them from in.
  void RestoreCells(StepReader& in, int32_t row, int32_t col, int32_t count);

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

// The page's undo buffer.
UndoBuffer& PageUndo();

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
