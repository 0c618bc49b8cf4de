// Moving words between rows so that rows fit the right margin.
//
// Wrapping takes the last word of a row that runs past the margin, with the
// separator before it, to the start of the next row (a new row when the next
// one belongs to another layer or, on the first try of a page wrap, has no
// room); a single word is never broken. Unwrapping pulls the next row's first
// word and its separator up behind the row's text when they fit. Each move is
// noted in the wrap step the command began, so that undo can move the words
// back one by one.
#include <algorithm>

#include "core/state.h"
#include "page/cursor.h"
#include "page/editing.h"
#include "page/row_spacing.h"
#include "page/undo_buffer.h"

namespace quillion {
namespace {

UndoBuffer& Undo() { return PageUndo(); }
constexpr uint16_t kAllRowBits = 0xFFFF;

// Moves the cell at (row, col) into a cell opened at (toRow, toCol).
bool MoveInto(int32_t row, int32_t col, int32_t toRow, int32_t toCol) {
  CharCell* target = OpenCell(toRow, toCol);
  if (target == nullptr) {
    ReportBufferFull();
    return false;
  }
  // Opening may have allocated blocks; look the source up afterwards.
  if (CharCell* from = AllocatedCell(row, col)) MoveCell(*from, *target);
  return true;
}

}  // namespace

bool PushWordDown(int32_t row, int32_t breakCol, int32_t end) {
  const int32_t next = row + 1;
  if (!MoveInto(row, breakCol, next, 0)) return false;
  for (int32_t c = end - 1; c > breakCol; --c) {
    if (!MoveInto(row, c, next, 0)) return false;
  }
  // The moved cells leave no hole: spaces after the text close up behind
  // what stays.
  for (int32_t c = breakCol; c < end; ++c) DeleteCell(row, breakCol);
  return true;
}

bool PullWordUp(int32_t row, int32_t sepCol) {
  const int32_t next = row + 1;
  const int32_t at = RowLength(row);
  if (at >= kRowColumns) return true;
  if (!MoveInto(next, sepCol, row, at)) return false;
  // A word that fills the next row has the blank after it as its separator;
  // it arrives as a space like the word's own characters, never as an empty
  // cell inside the text.
  if (CharCell* sep = AllocatedCell(row, at); sep != nullptr && IsEmptyCell(*sep)) {
    const CharCell* first = CellAt(next, 0);
    if (first != nullptr && !IsEmptyCell(*first)) {
      *sep = *first;
      sep->fineX = sep->fineY = 0;
    } else {
      ApplyCurrentAttributes(*sep);
    }
    sep->code = kSpaceCode;
    sep->cacheKey = 0;
    sep->changedMask = kAllChanged;
  }
  DeleteCell(next, sepCol);
  for (int32_t c = sepCol - 1; c >= 0; --c) {
    if (at + 1 >= kRowColumns) break;
    if (!MoveInto(next, c, row, at + 1)) return false;
    DeleteCell(next, c);
  }
  return true;
}

int32_t WrapWord(int32_t row, bool room) {
  const EngineState& s = Shared();
  if (row < 0) return 0;
  const int32_t n = RowLength(row);
  const int32_t endX = XAtColumn(row, n).x;
  if (endX < s.rightMargin || row > kRowCount - 3) {
    // Blocks past the text go; spaces typed after the text stay.
    FreeBlocksFrom(row, ContentLength(row));
    return 0;
  }
  int32_t breakCol = 0;
  for (int32_t c = n - 1; c >= 1; --c) {
    if (IsSeparator(row, c)) {
      breakCol = c;
      break;
    }
  }
  if (breakCol < 1) return 0;  // one word: never broken
  const int32_t next = row + 1;
  const bool noRoom = room && (endX > 2 * s.rasterWidth || RowLength(next) + (n - breakCol) > 255);
  // A word that would push the next row's cells past its last column gets a
  // row of its own, so that nothing falls off the end.
  const bool wouldOverflow = ContentLength(next) + (n - breakCol) > kRowColumns;
  const bool newRow = noRoom || wouldOverflow || Row(next).layer != Row(row).layer;
  if (newRow) {
    InsertRow(next, Row(row).layer);
    Row(next).left = Row(row).left;
  }
  Undo().NoteWrap(row, newRow);
  (void)PushWordDown(row, breakCol, n);
  MarkRowChanged(row, kAllRowBits);
  MarkRowChanged(next, kAllRowBits);
  return 1;
}

void WrapToEnd(int32_t row) {
  if (IsCrawlPage() || row < 0) return;
  Undo().BeginWrapStep();
  for (bool moved = true; moved;) {
    moved = false;
    for (int32_t r = row; r < kRowCount - 1; ++r) {
      for (bool first = true; WrapWord(r, first) != 0; first = false) moved = true;
    }
  }
}

int32_t UnwrapWord(int32_t row) {
  const EngineState& s = Shared();
  if (row < 0 || row >= kRowCount - 2) return 0;
  const int32_t next = row + 1;
  if (Row(next).layer != Row(row).layer) return 0;
  if (RowLength(next) == 0) {
    Undo().NoteUnwrapDeletion(row);
    DeleteRow(next);
    return 1;
  }
  int32_t sep = -1;
  for (int32_t c = 0; c < kRowColumns; ++c) {
    if (IsSeparator(next, c)) {
      sep = c;
      break;
    }
  }
  // A row that starts with a separator has no first word to bring up.
  if (sep <= 0) return 0;
  const int32_t endX = XAtColumn(row, RowLength(row)).x;
  const int32_t wordWidth = XAtColumn(next, sep + 1).x - Row(next).left;
  if (endX + wordWidth > s.rightMargin) return 0;
  // The separator and the word must fit in the row's columns as well.
  if (ContentLength(row) + sep + 1 > kRowColumns) return 0;
  Undo().NoteUnwrap(row);
  if (IsEmptyCell(*CellAt(next, sep))) Undo().NoteBlankSeparator();
  (void)PullWordUp(row, sep);
  if (RowLength(next) == 0) {
    Undo().NoteUnwrapDeletion(row);
    DeleteRow(next);
  }
  MoveCursorTo(Shared().cursorRow, 0);
  PlaceAnchor(Shared().anchorRow, 0);
  MarkRowChanged(row, kAllRowBits);
  MarkRowChanged(next, kAllRowBits);
  return 1;
}

void UnwrapToEnd(int32_t row) {
  if (IsCrawlPage() || row < 0) return;
  Undo().BeginUnwrapStep();
  while (row < kRowCount - 1) {
    if (UnwrapWord(row) != 0) continue;
    if (Row(row + 1).layer != Row(row).layer) break;
    ++row;
  }
}

}  // namespace quillion
