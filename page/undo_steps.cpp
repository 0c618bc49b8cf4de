// What each kind of undo step records and how it is played back.
//
// One section per kind, its recorder above its replay, so that the two ends
// of a layout (undo_steps.h) are read together. A recorder writes through a
// StepWriter, which cannot pass the end of the block, after asking Room for
// what the row needs; a replay reads the step through a StepReader spanning
// exactly the step, so a read past it yields zeros and never the next step's
// bytes. The table at the end finds a kind's replay.
#include <algorithm>
#include <cstring>

#include "core/state.h"
#include "core/status.h"
#include "page/cursor.h"
#include "page/editing.h"
#include "page/field_bindings.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/undo_buffer.h"

namespace quillion {
namespace {

// A note takes at least sizeof(WrapNote) bytes, so no step in the storage can hold more than this
// many. ReplayNotes sizes its position array with it.
constexpr int32_t kMaxNotes = static_cast<int32_t>(kUndoStorageSize / sizeof(WrapNote)) + 1;

// Compares the whole cell, not just its code: a cell with code 0 that still carries a fine offset
// or a change mark counts as in use.
bool IsZeroCell(const CharCell& cell) {
  static constexpr CharCell kZero{};
  return std::memcmp(&cell, &kZero, sizeof cell) == 0;
}

// The meaning of the span is left to each recorder, and its replay must read it the same way.
// Attribute and fine reset rows use an inclusive end, deletions an exclusive one, a split stores a
// cell count in spanEnd, and positioning stores a cell count in spanStart.
SavedRow RowToSave(int32_t row, int32_t spanStart, int32_t spanEnd) {
  const RowRecord& r = Row(row);
  SavedRow saved;
  saved.ascent = r.ascent;
  saved.descent = r.descent;
  saved.spaceAbove = r.spaceAbove;
  saved.spaceBelow = r.spaceBelow;
  saved.spanStart = spanStart;
  saved.spanEnd = spanEnd;
  saved.left = r.left;
  saved.baseline = r.baseline;
  saved.tracking = r.tracking;
  saved.layer = r.layer;
  return saved;
}

RowMetrics MetricsOf(int32_t row) {
  const RowRecord& r = Row(row);
  return RowMetrics{r.ascent, r.descent, r.spaceAbove, r.spaceBelow, r.layer, r.baseline};
}

// Goes through RestoreRow so that the height change is handled in one place. RowMetrics has no
// left edge or tracking, and RestoreRow copies neither, so the row keeps its present ones.
RowRecord& RestoreMetrics(int32_t row, const RowMetrics& m) {
  SavedRow saved;
  saved.ascent = m.ascent;
  saved.descent = m.descent;
  saved.spaceAbove = m.spaceAbove;
  saved.spaceBelow = m.spaceBelow;
  saved.layer = m.layer;
  saved.baseline = m.baseline;
  return RestoreRow(row, saved);
}

// Adds the left edge and tracking, which RestoreRow leaves alone. Replays that only put back
// heights or cell fields do not call this, so the row's horizontal placement stays as it is now.
void RestorePlacement(RowRecord& r, const SavedRow& saved) {
  r.left = saved.left;
  r.layer = saved.layer;
  r.baseline = saved.baseline;
  r.tracking = saved.tracking;
}

FinePair FineOf(const CharCell* cell) { return cell != nullptr ? FinePair{cell->fineX, cell->fineY} : FinePair{}; }

// The fields of a cell the masks select (recordBytes of them: the masks'
// FieldRecordSize); a missing cell counts as blank.
void PutFields(StepWriter& out, uint32_t attributeMask, uint32_t colourMask, size_t recordBytes, const CharCell* cell) {
  // A missing cell still gets a full record. The replay steps through the row in fixed strides of
  // recordBytes, so leaving one out would shift every later cell of the step.
  static constexpr CharCell kBlank{};
  std::byte* record = out.Take(recordBytes);
  if (record == nullptr) return;
  const size_t written = SaveFields(attributeMask, colourMask, cell != nullptr ? *cell : kBlank, record);
  QUILLION_ASSERT(written == recordBytes);
  (void)written;
}

}  // namespace

// ---------------------------------------------------------------------------
// Row and cell helpers

RowRecord& RestoreRow(int32_t row, const SavedRow& saved) {
  RowRecord& r = Row(row);
  // Negative spacing overlapped the neighbours; let the compositor look at
  // those scanlines again.
  if (r.spaceAbove < 0 || r.spaceBelow < 0) page_link::MarkAllScanlinesChanged();
  // Folds the spacing into ascent and descent, so the total height is unchanged while both
  // spacings are zero. GrowRow is then asked for the saved totals: a saved ascent of 12 with 3
  // above is passed as 15.
  r.ascent = static_cast<int16_t>(r.spaceAbove + r.ascent);
  r.descent = static_cast<int16_t>(r.descent + r.spaceBelow);
  r.spaceAbove = r.spaceBelow = 0;
  (void)GrowRow(row, saved.spaceAbove + saved.ascent, saved.descent + saved.spaceBelow, 0);
  // Only now is the total divided again into ascent and spacing, 12 and 3 in that example. Doing
  // it before GrowRow would hide the height difference from it. Left edge and tracking are not
  // written here.
  r.ascent = saved.ascent;
  r.descent = saved.descent;
  r.spaceAbove = saved.spaceAbove;
  r.spaceBelow = saved.spaceBelow;
  r.layer = saved.layer;
  r.baseline = saved.baseline;
  return r;
}

// One past the last cell with a code, which can lie beyond the text that RowLength counts. With a
// text length of 5 and codes in columns 5 and 7 the result is 8; with none past the text it is the
// text length.
int32_t ContentLength(int32_t row) {
  const int32_t text = RowLength(row);  // also frees empty blocks past the text
  int32_t length = text;
  for (int32_t c = text; c < LineColumns(); ++c) {
    const CharCell* cell = AllocatedCell(row, c);
    if (cell == nullptr) {
      // Only a missing cell at a block's first column ends the search. The text may stop in the
      // middle of a block, and a gap there says nothing about the columns after it.
      if (c % kBlockCells == 0) break;  // no further blocks
      continue;
    }
    if (cell->code != 0) length = c + 1;
  }
  return length;
}

// Makes a zeroed cell at col by moving the cells from there on one column right, within the blocks
// the line has. Returns null when storage for a cell cannot be had, and in that case no cell has
// been moved yet.
CharCell* OpenCell(int32_t row, int32_t col) {
  const int32_t last = LineColumns() - 1;
  // Claims the cell first, so that the search for the end of the blocks starts on a cell that
  // exists.
  if (CellForWrite(row, col) == nullptr) return nullptr;
  // The end of the blocks the line has from col on.
  int32_t end = col;
  while (end < last && AllocatedCell(row, end + 1) != nullptr) ++end;
  // The last cell would be pushed out of the blocks: give it one more.
  if (end < last && !IsZeroCell(*AllocatedCell(row, end))) {
    // Asked for before the shift, so a failure leaves the row's text in place. When end is already
    // the last column there is nowhere to go, and the shift overwrites that last cell.
    if (CellForWrite(row, end + 1) == nullptr) return nullptr;
    ++end;
  }
  // Runs from right to left so that each cell is read before it is overwritten. With col 5 and end
  // 7, column 7 takes 6, then 6 takes 5.
  for (int32_t c = end; c > col; --c) *AllocatedCell(row, c) = *AllocatedCell(row, c - 1);
  CharCell* opened = AllocatedCell(row, col);
  // The shift leaves the old contents of col in place as a duplicate, so they are wiped before the
  // cell is handed out.
  std::memset(static_cast<void*>(opened), 0, sizeof(CharCell));
  return opened;
}

void UndoBuffer::PutRow(StepWriter& out, int32_t row, int32_t spanStart, int32_t spanEnd) {
  out.Put(RowToSave(row, spanStart, spanEnd));
}

// The end column is exclusive, and one cell is written for each column, so a replay can work out
// the byte count from the span alone.
void UndoBuffer::PutCells(StepWriter& out, int32_t row, int32_t from, int32_t to) {
  for (int32_t c = from; c < to; ++c) out.PutCell(CellAt(row, c));
}

// Inserts the recorded cells instead of overwriting: each one opens its own column, so what stood
// at col ends up count columns further right, behind the restored cells in their old order.
void UndoBuffer::RestoreCells(StepReader& in, int32_t row, int32_t col, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    CharCell* cell = OpenCell(row, col + i);
    if (cell == nullptr) {
      ReportBufferFull();
      // Steps over the cells not restored, including the one that failed, so that the reader
      // stands on the next row's record. With count 10 and a failure at i = 4, six cells are
      // skipped.
      in.Skip(kCellBytes * static_cast<size_t>(count - i));
      return;
    }
    // The recorder wrote every cell it counted.
    const bool read = in.Read(cell, kCellBytes);
    QUILLION_ASSERT(read);
    (void)read;
    // The key came out of the undo bytes with the rest of the cell, so it dates from the recording
    // and is dropped.
    cell->cacheKey = 0;
  }
}

// Returns a copy of a record already in the storage. Changing the copy changes nothing until PutAt
// writes it back.
template <typename T>
T UndoBuffer::RecordAt(size_t offset) const {
  StepReader in = Bytes(offset, write_);
  QUILLION_ASSERT(in.remaining() >= sizeof(T));
  return in.Record<T>();
}

// Overwrites a record in place through a writer of its own, leaving write_ where it is. The record
// must lie wholly below write_, which is why Note finishes a new note before it updates the head.
template <typename T>
void UndoBuffer::PutAt(size_t offset, const T& value) {
  QUILLION_ASSERT(offset + sizeof(T) <= write_);
  StepWriter at(storage_, offset);
  at.Put(value);
}

// ---------------------------------------------------------------------------
// UNDO_ATTRIBUTES and UNDO_OVERWRITE: the selected fields of each cell

void UndoBuffer::SaveAttributes(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol,
                                uint32_t attributeMask, uint32_t colourMask) {
  // The masks are part of the key, so changing another attribute over the same range gets its own
  // step.
  const std::array<int32_t, 6> key{
      firstRow, lastRow, firstCol, lastCol, static_cast<int32_t>(attributeMask), static_cast<int32_t>(colourMask)};
  // The step on top already holds the state from before the first of these.
  if (lastKind_ == UNDO_ATTRIBUTES && key == key_) {
    // The repeat still advances revision_, although no bytes are recorded for it.
    ++revision_;
    return;
  }
  key_ = key;
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_ATTRIBUTES, out)) return;
  out.Put(UndoHead{attributeMask, colourMask, firstRow, lastRow});
  const size_t recordBytes = FieldRecordSize(attributeMask, colourMask);
  for (int32_t r = firstRow; r <= lastRow && r < kRowCount; ++r) {
    const int32_t start = r == firstRow ? firstCol : 0;
    // Rows crossed in the middle are saved to their last cell with a code,
    // so that spaces after the text come back too.
    const int32_t end = r == lastRow ? lastCol : ContentLength(r);
    // Both ends are inclusive. A first row whose start lies beyond its content gives a negative
    // count, such as start 9 and end 4, and is recorded as a row with no cells.
    const int32_t cells = std::max(end - start + 1, 0);
    if (!Room(out, AttributeRowRoom(cells))) return;
    PutRow(out, r, start, end);
    for (int32_t c = start; c <= end; ++c) PutFields(out, attributeMask, colourMask, recordBytes, CellAt(r, c));
  }
  Finish(out);
}

// Writes the layout of an attribute step with one row and one cell, so ReplayFields can play both
// kinds. The masks in the head tell it which fields follow.
void UndoBuffer::SaveOverwrite(int32_t row, int32_t col) {
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_OVERWRITE, out)) return;
  out.Put(UndoHead{kOverwriteAttributeMask, kOverwriteColourMask, row, row});
  PutRow(out, row, col, col);
  const size_t recordBytes = FieldRecordSize(kOverwriteAttributeMask, kOverwriteColourMask);
  // This recorder does not ask Room for its bytes, so the whole step has to stay within
  // kOverwriteStepBytes. Widening either overwrite mask can break that.
  QUILLION_ASSERT(sizeof(UndoHead) + sizeof(SavedRow) + recordBytes <= kOverwriteStepBytes);
  PutFields(out, kOverwriteAttributeMask, kOverwriteColourMask, recordBytes, CellAt(row, col));
  Finish(out);
}

// Takes the number of rows from the bytes left in the step, not from the head's last row. The
// record size is worked out from the same masks the recorder used, which keeps both sides in step.
void UndoBuffer::ReplayFields(StepReader& in) {
  const auto head = in.Record<UndoHead>();
  const size_t bytes = FieldRecordSize(head.wordA, head.wordB);
  for (int32_t r = head.firstRow; in.remaining() >= sizeof(SavedRow) && r < kRowCount; ++r) {
    const auto saved = in.Record<SavedRow>();
    RestoreRow(r, saved);
    for (int32_t c = saved.spanStart; c <= saved.spanEnd && in.remaining() >= bytes; ++c) {
      const std::byte* record = in.Take(bytes);
      if (CharCell* cell = AllocatedCell(r, c)) {
        uint32_t changed = 0;
        (void)RestoreFields(head.wordA, head.wordB, *cell, record, changed);
        // The bits are added to those already set, so a change marked earlier on this cell is not
        // lost.
        cell->changedMask |= changed;
      } else if (Position p; ResolvePosition(r, c, p)) {
        // The block went away since; put the fields back only if they held something.
        CharCell restored{};
        // Tries the record on a scratch cell first, so that blank fields do not claim a new block
        // in the row.
        uint32_t changed = 0;
        (void)RestoreFields(head.wordA, head.wordB, restored, record, changed);
        if (!IsZeroCell(restored)) {
          if (CharCell* fresh = CellForWrite(r, c)) {
            (void)RestoreFields(head.wordA, head.wordB, *fresh, record, changed);
            fresh->changedMask |= changed;
          }
        }
      }
    }
    MarkRowChanged(r, 1);
  }
  page_link::RefreshDisplay();
}

// ---------------------------------------------------------------------------
// UNDO_INSERTION: the rows around an inserted range

void UndoBuffer::SaveInsertion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
  // No text is recorded, because undoing an insertion only deletes the range. Both row records
  // carry the same span, firstCol to lastCol, and the column in spanEnd belongs to lastRow.
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_INSERTION, out)) return;
  out.Put(InsertionStep{UndoHead{0, 0, firstRow, lastRow}, RowToSave(firstRow, firstCol, lastCol),
                        RowToSave(lastRow, firstCol, lastCol)});
  Finish(out);
}

// Puts back the heights of the outer rows, sets cursor and anchor around the inserted range and
// deletes it. The anchor then moves to the start, because its old place may have gone with the
// range.
void UndoBuffer::ReplayInsertion(StepReader& in) {
  const auto step = in.Record<InsertionStep>();
  const UndoHead& head = step.head;
  const SavedRow& first = step.first;
  RestoreRow(head.firstRow, first);
  if (head.lastRow != head.firstRow) {
    RestoreRow(head.lastRow, step.last);
    MarkRowChanged(head.firstRow + 1, 1);
  }
  MoveCursorTo(head.firstRow, first.spanStart);
  PlaceAnchor(head.lastRow, first.spanEnd);
  DeleteRange(head.firstRow, first.spanStart, head.lastRow, first.spanEnd);
  PlaceAnchor(head.firstRow, first.spanStart);
  MarkRowChanged(head.firstRow, 1);
}

// ---------------------------------------------------------------------------
// UNDO_ROW_INSERTION: the head only

void UndoBuffer::SaveRowInsertion(int32_t row) {
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_ROW_INSERTION, out)) return;
  out.Put(UndoHead{0, 0, row, row});
  Finish(out);
}

// The row number is enough: whatever was typed into the inserted row goes with it.
void UndoBuffer::ReplayRowInsertion(StepReader& in) { DeleteRow(in.Record<UndoHead>().firstRow); }

// ---------------------------------------------------------------------------
// UNDO_RANGE_DELETION and UNDO_ROW_DELETION: whole cells of each row

void UndoBuffer::SaveRangeDeletion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
  // A range that ends before it starts deletes on its first row only, and
  // at least one cell.
  if (lastRow <= firstRow) {
    // With firstCol 5 and a lastCol of 3 on the same row, lastCol becomes 5 and the one cell at
    // column 5 is recorded.
    lastRow = firstRow;
    lastCol = std::max(lastCol, firstCol);
  }
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_RANGE_DELETION, out)) return;
  out.Put(UndoHead{0, 0, firstRow, lastRow});
  for (int32_t r = firstRow; r <= lastRow && r < kRowCount; ++r) {
    const int32_t start = r == firstRow ? firstCol : 0;
    // Turns the inclusive lastCol into an exclusive end, kept within the line: lastCol 7 gives end
    // 8.
    const int32_t end = r == lastRow ? std::min(lastCol + 1, LineColumns()) : ContentLength(r);
    const int32_t cells = std::max(end - start, 0);
    if (!Room(out, CellRowRoom(cells))) return;
    // Uses start + cells, not end, so the span never runs backwards. Start 6 with end 4 is stored
    // as 6 to 6, and the replay restores the row with no cells.
    PutRow(out, r, start, start + cells);
    PutCells(out, r, start, start + cells);
  }
  Finish(out);
}

// Same layout as a range deletion, with each row saved from column 0, so ReplayDeletion can read
// both.
void UndoBuffer::SaveRowDeletion(int32_t firstRow, int32_t lastRow) {
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_ROW_DELETION, out)) return;
  out.Put(UndoHead{0, 0, firstRow, lastRow});
  for (int32_t r = firstRow; r <= lastRow && r < kRowCount; ++r) {
    const int32_t cells = ContentLength(r);
    if (!Room(out, CellRowRoom(cells))) return;
    PutRow(out, r, 0, cells);
    PutCells(out, r, 0, cells);
  }
  Finish(out);
}

// First makes the missing rows, then fills them from the records. The order matters, since
// RestoreCells needs each row at its old number. The cursor position is kept aside and put back at
// the end.
void UndoBuffer::ReplayDeletion(StepReader& in, bool wholeRows) {
  EngineState& s = Shared();
  const Position cursor{s.cursorRow, s.cursorCol};
  const auto head = in.Record<UndoHead>();
  // A second reader looks at the first row's record for its layer and column. The main reader
  // stays put, because the loop below reads that record again.
  StepReader peek = in;
  const auto firstSaved = peek.Record<SavedRow>();
  if (wholeRows) {
    // Going upwards puts each new row at its old number: for rows 3 to 5 the insertions are at 3,
    // 4 and 5.
    for (int32_t r = head.firstRow; r <= head.lastRow; ++r) InsertRow(r, firstSaved.layer);
  } else if (head.firstRow != head.lastRow) {
    // The text after the deletion point has to move to a row of its own. For rows 2 to 5 the split
    // leaves it on row 3, and the insertions at 3 and 4 push it down to 5, where the last row's
    // cells are inserted in front of it.
    SplitRowAlways(head.firstRow, firstSaved.spanStart);
    for (int32_t r = head.firstRow + 1; r < head.lastRow; ++r) InsertRow(r, firstSaved.layer);
  }
  for (int32_t r = head.firstRow; in.remaining() >= sizeof(SavedRow) && r < kRowCount; ++r) {
    const auto saved = in.Record<SavedRow>();
    RowRecord& row = RestoreRow(r, saved);
    RestorePlacement(row, saved);
    RestoreCells(in, r, saved.spanStart, saved.spanEnd - saved.spanStart);
    MarkRowChanged(r, 1);
  }
  PlaceCursor(cursor.row, cursor.col);
}

// ---------------------------------------------------------------------------
// UNDO_SPLIT: the split row, its span the column and the cells moved

void UndoBuffer::SaveSplit(int32_t row, int32_t col) {
  // Exactly when SplitRow moves something.
  if (IsCrawlPage() || row < 0 || row >= kRowCount - 1 || col >= RowLength(row)) return;
  // Counts to the end of the content, not of the text, so that spaces after the text are moved
  // back too.
  const int32_t n = ContentLength(row) - col;
  if (n <= 0) return;
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_SPLIT, out)) return;
  // The span holds a column and a count, not two columns. Splitting a row with 20 cells of content
  // at column 12 stores 12 and 8.
  out.Put(SplitStep{UndoHead{0, 0, row, 0}, RowToSave(row, col, n)});
  Finish(out);
}

// Moves the counted cells from the start of the next row back behind the split column, then
// deletes that row. The deletion must come last, since the cells are taken from it.
void UndoBuffer::ReplaySplit(StepReader& in) {
  const auto step = in.Record<SplitStep>();
  const SavedRow& saved = step.row;
  const int32_t row = step.head.firstRow;
  const int32_t next = row + 1;
  RestoreRow(row, saved);
  for (int32_t i = 0; i < saved.spanEnd; ++i) {
    const int32_t col = saved.spanStart + i;
    if (col >= kRowColumns) break;
    CharCell* target = CellForWrite(row, col);
    if (target == nullptr) {
      ReportBufferFull();
      break;
    }
    if (CharCell* from = AllocatedCell(next, i)) MoveCell(*from, *target);
  }
  DeleteRow(next);
  MarkRowChanged(row, 1);
}

// ---------------------------------------------------------------------------
// UNDO_FINE_SHIFT and UNDO_FINE_RESET: row placement and fine offsets

void UndoBuffer::SaveFineShift(const FineRange& range) {
  // Repeated shifts of one range share a step, which keeps the placement from before the first.
  // The kind is compared as well because SaveAttributes uses the same key_.
  if (lastKind_ == UNDO_FINE_SHIFT && key_[0] == range.startRow && key_[1] == range.endRow &&
      key_[2] == range.startCol && key_[3] == range.endCol) {
    ++revision_;
    return;
  }
  key_[0] = range.startRow;
  key_[1] = range.endRow;
  key_[2] = range.startCol;
  key_[3] = range.endCol;
  const int32_t first = range.startRow;
  int32_t last = range.endRow;
  const int32_t sc = range.startCol;
  // Moves on to the column after the range, so endCol 7 gives 8. A negative value is kept and
  // means that no end cell is recorded.
  int32_t ec = range.endCol >= 0 ? range.endCol + 1 : range.endCol;
  // An open range is recorded down to the row after the last used one, and has no end column.
  if (range.endRow < 0) {
    last = LastUsedRow() + 1;
    ec = -1;
  }
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_FINE_SHIFT, out)) return;
  out.Put(UndoHead{0, 0, first, last});
  for (int32_t r = first; r <= last && r < kRowCount; ++r) {
    if (!Room(out, kFineShiftRowRoom)) return;
    PutRow(out, r, sc, ec);
  }
  // Only two cells are recorded for a shift: the one at the start and the one just after the end.
  // Their pairs come after all the rows, start first, and a negative column leaves its pair out.
  if (!Room(out, 2 * sizeof(FinePair))) return;
  if (sc >= 0) out.Put(FineOf(CellAt(first, sc)));
  if (ec >= 0) out.Put(FineOf(CellAt(last, ec)));
  Finish(out);
}

// Records the offsets of every cell in the range, unlike a shift, and never merges with the step
// before.
void UndoBuffer::SaveFineReset(const FineRange& range) {
  const int32_t first = range.startRow;
  int32_t last = range.endRow;
  const int32_t sc = std::max(range.startCol, 0);
  bool toRowEnd = range.endCol < 0;
  if (range.endRow < 0) {
    last = LastUsedRow();
    toRowEnd = true;
  }
  // The end is inclusive and lies one column past the range: endCol 7 gives 8, and a text length
  // of 20 gives 21.
  const int32_t ec = toRowEnd ? RowLength(last) + 1 : range.endCol + 1;
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_FINE_RESET, out)) return;
  out.Put(UndoHead{0, 0, first, last});
  for (int32_t r = first; r <= last && r < kRowCount; ++r) {
    const int32_t s = r == first ? sc : 0;
    const int32_t e = r == last ? ec : RowLength(r);
    const int32_t cells = std::max(e - s + 1, 0);
    if (!Room(out, FineResetRowRoom(cells))) return;
    PutRow(out, r, s, e);
    for (int32_t c = s; c <= e; ++c) out.Put(FineOf(CellAt(r, c)));
  }
  Finish(out);
}

// Plays both fine kinds, which share the row part. A reset has its pairs after each row's record,
// while a shift has at most two, after the last row.
void UndoBuffer::ReplayFine(StepReader& in, bool reset) {
  const auto head = in.Record<UndoHead>();
  SavedRow first{};
  SavedRow last{};
  // Follows the rows really read, because the recorder stops at kRowCount even when the head names
  // a later row. The end pair belongs to this row.
  int32_t lastRow = head.firstRow;
  for (int32_t r = head.firstRow; r <= head.lastRow && in.remaining() >= sizeof(SavedRow) && r < kRowCount; ++r) {
    const auto saved = in.Record<SavedRow>();
    if (r == head.firstRow) first = saved;
    last = saved;
    lastRow = r;
    RowRecord& row = RestoreRow(r, saved);
    RestorePlacement(row, saved);
    if (reset) {
      for (int32_t c = saved.spanStart; c <= saved.spanEnd && in.remaining() >= sizeof(FinePair); ++c) {
        const auto pair = in.Record<FinePair>();
        if (CharCell* cell = AllocatedCell(r, c)) {
          cell->fineX = pair.fineX;
          cell->fineY = pair.fineY;
        }
      }
    }
    MarkRowChanged(r, 1);
  }
  if (!reset) {
    auto putPair = [&](int32_t r, int32_t c) {
      if (in.remaining() < sizeof(FinePair)) return;
      const auto pair = in.Record<FinePair>();
      CharCell* cell = AllocatedCell(r, c);
      // A zero pair on a missing cell needs no storage, so a cell is claimed only for an offset
      // that is not zero.
      if (cell == nullptr && (pair.fineX != 0 || pair.fineY != 0)) cell = CellForWrite(r, c);
      if (cell == nullptr) return;
      cell->fineX = pair.fineX;
      cell->fineY = pair.fineY;
    };
    // The saved spans tell which pairs were written, by the same tests on negative columns as in
    // the recorder. The order must match too.
    if (first.spanStart >= 0) putPair(head.firstRow, first.spanStart);
    if (last.spanEnd >= 0) putPair(lastRow, last.spanEnd);
  }
  page_link::RefreshDisplay();
}

// ---------------------------------------------------------------------------
// UNDO_POSITIONING: row placement and each row's leading separators

void UndoBuffer::SavePositioning(int32_t firstRow, int32_t endRow, bool withCells) {
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_POSITIONING, out)) return;
  if (endRow < 0) endRow = LastUsedRow() + 1;
  out.Put(UndoHead{0, 0, firstRow, endRow});
  for (int32_t r = firstRow; r <= endRow && r < kRowCount; ++r) {
    // Only the cells before the first text column are saved; without cells the count is 0 and the
    // step holds row placement alone.
    const int32_t c = withCells ? FirstTextColumn(r) : 0;
    if (!Room(out, CellRowRoom(c))) return;
    // The cell count goes into spanStart, where ReplayPositioning looks for it; spanEnd is not
    // used.
    PutRow(out, r, c, 0);
    PutCells(out, r, 0, c);
  }
  Finish(out);
}

void UndoBuffer::ReplayPositioning(StepReader& in) {
  EngineState& s = Shared();
  const Position cursor{s.cursorRow, s.cursorCol};
  const auto head = in.Record<UndoHead>();
  for (int32_t r = head.firstRow; r <= head.lastRow && in.remaining() >= sizeof(SavedRow) && r < kRowCount; ++r) {
    const auto saved = in.Record<SavedRow>();
    const int32_t cells = saved.spanStart;
    // The last recorded row is left as it is, unless it is also the first. For rows 3 to 6, rows
    // 3, 4 and 5 are restored and the cells of row 6 are skipped.
    if (r < head.lastRow || r == head.firstRow) {
      RowRecord& row = RestoreRow(r, saved);
      RestorePlacement(row, saved);
      RestoreCells(in, r, 0, cells);
      MarkRowChanged(r, 1);
    } else {
      in.Skip(kCellBytes * static_cast<size_t>(cells));
    }
  }
  PlaceCursor(cursor.row, cursor.col);
  page_link::RefreshDisplay();
}

// ---------------------------------------------------------------------------
// UNDO_WRAP and UNDO_UNWRAP: a wrap head, then a note per row words moved from

void UndoBuffer::BeginWrap(int32_t kind) {
  // Opens a step with no notes and the present cursor, and finishes it at once so that Note can
  // extend it. Clearing lastNotedRow_ makes the first move start a note of its own.
  StepWriter out(storage_, 0);
  if (!PushStep(kind, out)) return;
  out.Put(WrapHead{0, Shared().cursorRow, Shared().cursorCol});
  lastNotedRow_ = -1;
  Finish(out);
}

// Adds to the step on top, and does nothing if that step is of another kind. A run of moves from
// one row becomes a single note: three words moved from row 4 give times = 3, with the metrics
// taken at the first.
void UndoBuffer::Note(int32_t kind, int32_t row, bool inserted, bool deletion) {
  if (count_ == 0 || steps_[static_cast<size_t>(count_ - 1)].kind != kind) return;
  if (!deletion && row == lastNotedRow_) {
    WrapNote note = RecordAt<WrapNote>(lastNote_);
    note.times += 1;
    if (inserted) note.rowsInserted += 1;
    PutAt(lastNote_, note);
    return;
  }
  const int32_t next = row + 1;
  const int32_t cells = deletion ? ContentLength(next) : 0;
  // Starts at write_ instead of pushing a step, so the note lands behind the head and the earlier
  // notes.
  StepWriter out(storage_, write_);
  size_t room = kNoteRoom;
  if (deletion) room += sizeof(SavedRow) + kCellBytes * static_cast<size_t>(cells);
  if (!Room(out, room)) return;
  WrapNote note;
  note.first = MetricsOf(row);
  note.next = MetricsOf(next);
  note.row = row;
  // A note of no moves stands for the deletion of the row after it, whose
  // record and cells follow.
  note.times = deletion ? 0 : 1;
  note.rowsInserted = inserted ? 1 : 0;
  // Remembered so that later moves from this row, and NoteBlankSeparator, can update the note in
  // place.
  lastNote_ = out.position();
  out.Put(note);
  if (deletion) {
    PutRow(out, next, 0, cells);
    PutCells(out, next, 0, cells);
  }
  // The head, already written, comes before the note.
  Finish(out);
  const size_t headAt = steps_[static_cast<size_t>(count_ - 1)].start;
  WrapHead h = RecordAt<WrapHead>(headAt);
  h.noteCount += 1;
  PutAt(headAt, h);
  // After a deletion no row counts as noted, so a following move cannot be merged into the
  // deletion note.
  lastNotedRow_ = deletion ? -1 : row;
}

// In an unwrap note rowsInserted is a flag, not a count: it tells ReplayNotes to clear the
// separator behind the newest word. It needs a move note as the latest one.
void UndoBuffer::NoteBlankSeparator() {
  if (count_ == 0 || steps_[static_cast<size_t>(count_ - 1)].kind != UNDO_UNWRAP || lastNotedRow_ < 0) return;
  WrapNote note = RecordAt<WrapNote>(lastNote_);
  note.rowsInserted = 1;
  PutAt(lastNote_, note);
}

// Works in two passes, because deletion notes vary in length and cannot be walked backwards. The
// first pass collects where each note starts, the second plays them from the last to the first.
void UndoBuffer::ReplayNotes(StepReader& in, bool unwrap) {
  const auto head = in.Record<WrapHead>();
  // Notes are played newest first; a deletion note carries its row after it.
  std::array<uint32_t, kMaxNotes> notes{};
  int32_t n = 0;
  while (n < head.noteCount && n < kMaxNotes && in.remaining() >= sizeof(WrapNote)) {
    notes[static_cast<size_t>(n++)] = static_cast<uint32_t>(in.position());
    const auto note = in.Record<WrapNote>();
    if (unwrap && note.times == 0) {
      const auto saved = in.Record<SavedRow>();
      in.Skip(kCellBytes * static_cast<size_t>(std::max(saved.spanEnd, 0)));
    }
  }
  for (int32_t i = n - 1; i >= 0; --i) {
    in.SeekTo(notes[static_cast<size_t>(i)]);
    const auto note = in.Record<WrapNote>();
    const int32_t row = note.row;
    const int32_t next = row + 1;
    if (row < 0 || next >= kRowCount) continue;
    if (unwrap && note.times == 0) {
      const auto saved = in.Record<SavedRow>();
      // The deleted row is made again below the noted one before its record and cells are put into
      // it.
      InsertRow(next, saved.layer);
      RowRecord& r = RestoreRow(next, saved);
      RestorePlacement(r, saved);
      RestoreCells(in, next, 0, saved.spanEnd);
      MarkRowChanged(next, 1);
      continue;
    }
    for (int32_t t = 0; t < note.times; ++t) {
      if (!unwrap) {
        // The next row starts with the word and the separator after it.
        const int32_t sep = WordEnd(next, 0) + 1;
        if (!PullWordUp(row, sep)) break;
      } else {
        const int32_t length = RowLength(row);
        // Looks for the last separator, which the word to push down follows. If there is none
        // after column 0, d stays 0.
        int32_t d = 0;
        for (int32_t c = length - 1; c >= 1; --c) {
          if (IsSeparator(row, c)) {
            d = c;
            break;
          }
        }
        if (!PushWordDown(row, d, length)) break;
        // The newest move's separator was the blank after the word.
        if (t == 0 && note.rowsInserted != 0) {
          // For a row "ab cd", length is 5 and d is 2, so the pushed word fills columns 0 and 1 of
          // the next row and its separator is at 5 - 2 - 1 = 2. The first move played here is the
          // newest one recorded.
          if (CharCell* sep = AllocatedCell(next, length - d - 1)) ClearCell(*sep);
        }
      }
    }
    // The metrics come after the moves, so that any height change the moves cause is overwritten
    // by the saved values.
    RestoreMetrics(row, note.first);
    MarkRowChanged(row, 1);
    if (!unwrap) {
      // Deletes at the same number each time, since the row below moves up into it. This comes
      // before the next row's metrics, which belong to the row that stands there afterwards.
      for (int32_t k = 0; k < note.rowsInserted; ++k) DeleteRow(next);
    }
    RestoreMetrics(next, note.next);
    MarkRowChanged(next, 1);
  }
  PlaceCursor(head.cursorRow, head.cursorCol);
  page_link::RefreshDisplay();
}

// ---------------------------------------------------------------------------
// UNDO_BACKGROUND: the background picture's placement and name

void UndoBuffer::SaveBackground(int32_t placement, const char* name) {
  StepWriter out(storage_, 0);
  if (!PushStep(UNDO_BACKGROUND, out)) return;
  BackgroundStep step;
  step.placement = placement;
  // Copies at most kBackgroundNameSize characters, so a name that fills the field is stored
  // without a terminator.
  if (name != nullptr) std::memcpy(step.name, name, strnlen(name, kBackgroundNameSize));
  out.Put(step);
  Finish(out);
}

void UndoBuffer::ReplayBackground(StepReader& in) {
  const auto step = in.Record<BackgroundStep>();
  // One byte longer than the stored field and zeroed, so that a name filling the whole field still
  // ends in a terminator.
  char name[kBackgroundNameSize + 1] = {};
  std::memcpy(name, step.name, kBackgroundNameSize);
  // A picture read again names itself in entries 48 and 49; one that can no
  // longer be read is reported and leaves the picture shown now, with its name.
  if (name[0] != '\0') {
    page_link::LoadBackground(name, step.placement);
    return;
  }
  // An empty name means there was no picture to load again: the present one is removed, and the
  // placement and the empty name are written to their status entries here.
  page_link::RemoveBackground();
  SetStatus(ST_BACKGROUND_OPTION, step.placement);
  SetStatusText(ST_BACKGROUND_FILE, name);
}

// ---------------------------------------------------------------------------
// The replay of each kind

const UndoBuffer::KindReplay UndoBuffer::kReplays[] = {
    {UNDO_ATTRIBUTES, &UndoBuffer::ReplayFields},
    {UNDO_OVERWRITE, &UndoBuffer::ReplayFields},
    {UNDO_INSERTION, &UndoBuffer::ReplayInsertion},
    {UNDO_ROW_INSERTION, &UndoBuffer::ReplayRowInsertion},
    {UNDO_RANGE_DELETION, &UndoBuffer::ReplayRangeDeletion},
    {UNDO_ROW_DELETION, &UndoBuffer::ReplayRowDeletion},
    {UNDO_SPLIT, &UndoBuffer::ReplaySplit},
    {UNDO_FINE_SHIFT, &UndoBuffer::ReplayFineShift},
    {UNDO_FINE_RESET, &UndoBuffer::ReplayFineReset},
    {UNDO_POSITIONING, &UndoBuffer::ReplayPositioning},
    {UNDO_WRAP, &UndoBuffer::ReplayWrap},
    {UNDO_UNWRAP, &UndoBuffer::ReplayUnwrap},
    {UNDO_BACKGROUND, &UndoBuffer::ReplayBackground},
};
// The array's bound comes from its initialiser above, so the count is taken here and follows when
// a kind is added.
const size_t UndoBuffer::kReplayCount = std::size(UndoBuffer::kReplays);

}  // namespace quillion
