// Command group 2 and the row operations behind it.
//
// Every command records what it is about to destroy in the undo buffer
// before it changes the page, and marks the rows it touched so that the idle
// renderer draws them again. The selection commands expect the cursor to be
// the earlier end of the selection; the shell puts the ends in reading order.
#include "page/editing.h"

#include <algorithm>

#include "core/callback.h"
#include "core/commands.h"
#include "core/state.h"
#include "core/status.h"
#include "page/command_groups.h"
#include "page/cursor.h"
#include "page/new_page.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"

namespace quillion {
namespace {

UndoBuffer& Undo() { return PageUndo(); }

int32_t FullHeight(const RowRecord& r) { return r.ascent + r.descent + r.spaceAbove + r.spaceBelow + 1; }

void ColumnZero() {
  const EngineState& s = Shared();
  MoveCursorTo(s.cursorRow, 0);
  PlaceAnchor(s.anchorRow, 0);
}

// The cells from col to the end of the row's content go, in order, to
// columns 0.. of the row below; false when a cell could not be had.
void MoveTailDown(int32_t row, int32_t col) {
  // The length is read once, before any cell leaves the row, so the moves cannot shorten the walk.
  // With col 5 and length 8, cells 5, 6 and 7 land in columns 0, 1 and 2.
  const int32_t end = ContentLength(row);
  for (int32_t c = col, to = 0; c < end; ++c, ++to) {
    CharCell* target = CellForWrite(row + 1, to);
    if (target == nullptr) {
      ReportBufferFull();
      return;
    }
    if (CharCell* from = AllocatedCell(row, c)) MoveCell(*from, *target);
  }
}

// On a separator, the cells from the cursor's to the anchor's column go; inside a word, the word
// goes with one separator. In "one two six" with the cursor at column 5, start walks back to 4 and
// then 3, WordEnd answers 6, and deleting columns 3 to 6 leaves "one six". From column 1 the range
// is 0 to 3, which leaves "two six".
void DeleteWord() {
  EngineState& s = Shared();
  const int32_t row = s.cursorRow;
  int32_t start = s.cursorCol;
  int32_t end = s.anchorCol;
  if (!IsSeparator(row, s.cursorCol)) {
    while (start > 0 && !IsSeparator(row, start - 1)) --start;
    if (start > 0) --start;  // the separator before the word goes with it
    end = WordEnd(row, start);
    if (start == 0) end += 1;  // ... or, at the row start, the one after it
  }
  Undo().SaveRangeDeletion(row, start, row, end);
  DeleteRange(row, start, row, end);
  AnchorToCursor();
  MarkRowChanged(row, 1);
}

void EraseFromCursorToPageEnd() {
  EngineState& s = Shared();
  const int32_t r = LastUsedRow();
  const int32_t n = RowLength(r);
  Undo().SaveRangeDeletion(s.cursorRow, s.cursorCol, r, n);
  DeleteRange(s.cursorRow, s.cursorCol, r, n);
  LayoutRows(s.cursorRow, 0);
  MarkRowsChangedFrom(s.cursorRow);
}

void NewPage() {
  EngineState& s = Shared();
  NewPageReset();
  page_link::ResetPagePicture();
  SetStatusText(ST_PAGE_NAME, "");
  page_link::RemoveBackground();
  s.currentBox = -1;
  RefreshStatus(ST_DURATION);
  RefreshStatus(ST_DWELL);
  RefreshStatus(ST_DISPLAY_TYPE);
}

// Trims as it looks: empty rows at the layer's end are deleted until a row with text is met, and
// the answer counts the rows from the first to that one. For rows 4 to 9 with the last text in row
// 6, rows 9, 8 and 7 go and the answer is 3.
int32_t LayerHasText(int32_t layer) {
  const int32_t first = LayerFirstRow(layer);
  if (first < 0) return 0;
  for (int32_t r = LayerLastRow(layer); r >= first; --r) {
    if (RowLength(r) > 0) return r - first + 1;
    if (r > first) DeleteRow(r);  // the layer keeps its first row
  }
  return 0;
}

void ClearLayer(int32_t layer) {
  const int32_t first = LayerFirstRow(layer);
  if (first < 0) return;
  // Bottom up, so that a deletion moves only rows already visited. Rows of other layers lying in
  // between stay, except for layer 0, which takes the whole span.
  for (int32_t r = LayerLastRow(layer); r >= first; --r) {
    if (Row(r).layer == layer || layer == 0) DeleteRow(r);
  }
  // Row 0 must belong to a layer, because LayerExtent ends its walk over the whole page at the
  // first row with a negative one.
  if (Row(0).layer < 0) Row(0).layer = 0;
}

// When no word moves, the cursor steps down, so repeating the one-word command works through the
// page row by row. The whole-row form wraps until nothing moves and then steps down once.
void WrapCommand(bool wholeRow) {
  if (IsCrawlPage()) return;
  EngineState& s = Shared();
  Undo().BeginWrapStep();
  if (wholeRow) {
    while (WrapWord(s.cursorRow, false) != 0) {
    }
    CursorDown(false);
  } else if (WrapWord(s.cursorRow, false) == 0) {
    CursorDown(false);
  }
  ColumnZero();
}

void UnwrapCommand(bool wholeRow) {
  if (IsCrawlPage()) return;
  EngineState& s = Shared();
  Undo().BeginUnwrapStep();
  if (wholeRow) {
    while (UnwrapWord(s.cursorRow) != 0) {
    }
    CursorDown(false);
  } else if (UnwrapWord(s.cursorRow) == 0) {
    CursorDown(false);
  }
  ColumnZero();
}

}  // namespace

void ReportBufferFull() { ShowError("TEXT BUFFER FULL"); }

// The cell at col itself is not tested, so DeleteWord can pass the separator in front of a word
// and still get the word's last column. The bound keeps c + 1 within the line.
int32_t WordEnd(int32_t row, int32_t col) {
  const int32_t last = LineColumns() - 1;
  int32_t c = col;
  while (c < last && !IsSeparator(row, c + 1)) ++c;
  return c;
}

void DeleteRow(int32_t row) {
  if (IsCrawlPage() || row < 0 || row >= kRowCount) return;
  EngineState& s = Shared();
  TextBuffer& t = PageText();
  const RowRecord gone = Row(row);
  const int32_t layer = gone.layer;
  const bool firstOfLayer = LayerFirstRow(layer) == row;
  const int32_t height = FullHeight(gone);
  for (int32_t r = row; r < kRowCount - 1; ++r) {
    t.changeFlags[static_cast<size_t>(r)] = t.changeFlags[static_cast<size_t>(r + 1)];
  }
  MarkRowsChangedFrom(row);
  // The picture is scrolled while the row's old top and bottom can still be read; a row below the
  // raster has nothing on it to move.
  if (RowTop(row) < s.rasterHeight) {
    page_link::MarkScanlinesChanged(RowTop(row), RowBottom(row));
    page_link::ScrollScanlines(std::max(RowTop(row), 0), -height);
  }
  for (uint16_t n : gone.blocks) {
    if (n != 0) FreeBlock(n);
  }
  // Block numbers move up with their records, so the deleted row's blocks are freed first. The
  // last two entries name the same blocks until ResetRow gives the last one a fresh record.
  for (int32_t r = row; r < kRowCount - 1; ++r) t.rows[static_cast<size_t>(r)] = t.rows[static_cast<size_t>(r + 1)];
  ResetRow(kRowCount - 1);
  SetCurrentLayer(std::max<int32_t>(Row(s.cursorRow).layer, 0));
  if (firstOfLayer) ShiftRows(-height, layer);
  LayoutRows(row, layer);
  page_link::RefreshDisplay();
}

void SplitRowAlways(int32_t row, int32_t col) {
  if (row < 0 || row >= kRowCount - 1) return;
  InsertRow(row + 1, Shared().currentLayer);
  Row(row + 1).left = Row(row).left;
  MoveTailDown(row, col);
  // Fitted only after the cells have arrived, since the height follows the content.
  FitRowToContent(row + 1);
  MarkRowChanged(row, 1);
  MarkRowChanged(row + 1, 1);
}

void SplitRow(int32_t row, int32_t col) {
  if (IsCrawlPage() || row < 0 || row >= kRowCount - 1 || col >= RowLength(row)) return;
  SplitRowAlways(row, col);
}

// With firstCol 10, a last row of 30 cells and lastCol 4, five cells go and 25 follow the first
// ten, so 35 must fit. A range within one row joins nothing.
bool JoinFits(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
  if (IsCrawlPage() || lastRow <= firstRow || firstRow < 0 || lastRow >= kRowCount) return true;
  return firstCol + ContentLength(lastRow) - (lastCol + 1) <= kRowColumns;
}

void DeleteRange(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
  if (firstRow < 0 || firstRow >= kRowCount) return;
  if (lastRow <= firstRow) {
    const int32_t count = std::max(lastCol - firstCol + 1, 1);
    // Each deletion closes the gap, so the next cell is found at the same column: columns 3 to 6
    // are four deletions at 3. A reversed pair still deletes one cell.
    for (int32_t i = 0; i < count; ++i) DeleteCell(firstRow, firstCol);
    return;
  }
  lastRow = std::min(lastRow, kRowCount - 1);
  // Each deletion brings the next row up to the same number. For rows 2 to 5 two rows go, and the
  // last row ends up as row 3.
  for (int32_t r = firstRow + 1; r < lastRow; ++r) DeleteRow(firstRow + 1);
  const int32_t next = firstRow + 1;
  // Join: the first row loses its tail, the last row its head, and what is
  // left of the last row moves up behind the first row's remaining text.
  for (int32_t n = ContentLength(firstRow) - firstCol; n > 0; --n) DeleteCell(firstRow, firstCol);
  for (int32_t i = 0; i <= lastCol; ++i) DeleteCell(next, 0);
  const int32_t rest = ContentLength(next);
  // Cells past the row's last column are dropped here, which is why EDIT_DELETE_SELECTION asks
  // JoinFits first.
  for (int32_t i = 0; i < rest && firstCol + i < kRowColumns; ++i) {
    CharCell* target = CellForWrite(firstRow, firstCol + i);
    if (target == nullptr) {
      ReportBufferFull();
      break;
    }
    if (CharCell* from = AllocatedCell(next, i)) MoveCell(*from, *target);
  }
  DeleteRow(next);
}

void EraseToRowEnd(int32_t row, int32_t col) {
  if (row < 0 || row >= kRowCount || col < 0) return;
  const int32_t entries = IsCrawlPage() ? kCrawlRows - row : 1;
  for (int32_t e = 0; e < entries; ++e) {
    const int32_t r = row + e;
    if (r >= kRowCount) break;
    const int32_t from = e == 0 ? col : 0;
    RowRecord& rec = Row(r);
    for (int32_t slot = from / kBlockCells; slot < kRowSlots; ++slot) {
      uint16_t& n = rec.blocks[static_cast<size_t>(slot)];
      if (n == 0) continue;
      // A block with the start column in its middle keeps its earlier cells; one that begins at or
      // after that column is freed whole and its number zeroed, so the row no longer refers to it.
      if (slot * kBlockCells < from) {
        CellBlock* block = PageText().blockTable[n];
        for (int32_t c = from % kBlockCells; c < kBlockCells; ++c) ClearCell(block->cells[c]);
      } else {
        FreeBlock(n);
        n = 0;
      }
    }
  }
  if (col == 0) ResetRow(row);
}

void EraseToPageEnd(int32_t row, int32_t col) {
  // Nothing erased here is recorded, so older steps would no longer match the page.
  PageUndo().Clear(false);
  EraseToRowEnd(row, col);
  if (!IsCrawlPage()) {
    for (int32_t r = row + 1; r < kRowCount; ++r) EraseToRowEnd(r, 0);
  }
  LayoutRows(row, -1);
  MarkRowsChangedFrom(row);
}

// value is the layer number for the two layer commands and unused by the others. The answer is 0
// except from EDIT_LAYER_HAS_TEXT; an unknown code does nothing.
int32_t EditCommand(int32_t code, int32_t value, void*) {
  EngineState& s = Shared();
  switch (code) {
    case EDIT_ERASE_TO_ROW_END: {
      const int32_t n = RowLength(s.cursorRow);
      Undo().SaveRangeDeletion(s.cursorRow, s.cursorCol, s.cursorRow, n);
      DeleteRange(s.cursorRow, s.cursorCol, s.cursorRow, n);
      AnchorToCursor();
      MarkRowChanged(s.cursorRow, 1);
      break;
    }
    case EDIT_ERASE_PAGE:
      UndoRollScrolling();
      PlaceCursor(0, 0);
      SetCurrentLayer(0);
      EraseFromCursorToPageEnd();
      break;
    case EDIT_ERASE_TO_PAGE_END:
      EraseFromCursorToPageEnd();
      AnchorToCursor();
      break;
    case EDIT_NEW_PAGE: NewPage(); break;
    case EDIT_INSERT_SPACE:
      // One cell is inserted: that cell is what undo takes away again.
      if (RefuseFullRow(s.cursorRow, s.cursorCol)) break;
      Undo().SaveInsertion(s.cursorRow, s.cursorCol, s.cursorRow, s.cursorCol);
      InsertCell(kSpaceCode);
      MarkRowChanged(s.cursorRow, 1);
      break;
    case EDIT_INSERT_ROW:
      if (IsCrawlPage()) break;
      Undo().SaveRowInsertion(s.cursorRow);
      InsertRow(s.cursorRow, s.currentLayer);
      ColumnZero();
      break;
    case EDIT_DELETE_ROW:
      if (IsCrawlPage()) break;
      Undo().SaveRowDeletion(s.cursorRow, s.cursorRow);
      DeleteRow(s.cursorRow);
      ColumnZero();
      break;
    case EDIT_DELETE_WORD: DeleteWord(); break;
    case EDIT_WRAP_WORD: WrapCommand(false); break;
    case EDIT_WRAP_ROW: WrapCommand(true); break;
    case EDIT_WRAP_TO_PAGE_END: WrapToEnd(s.cursorRow); break;
    // A layer without rows gives a negative first row, and wrapping then starts at row 0.
    case EDIT_WRAP_PAGE: WrapToEnd(std::max(LayerFirstRow(s.currentLayer), 0)); break;
    case EDIT_UNWRAP_WORD: UnwrapCommand(false); break;
    case EDIT_UNWRAP_ROW: UnwrapCommand(true); break;
    case EDIT_UNWRAP_TO_PAGE_END: UnwrapToEnd(s.cursorRow); break;
    case EDIT_UNWRAP_PAGE: UnwrapToEnd(std::max(LayerFirstRow(s.currentLayer), 0)); break;
    case EDIT_SPLIT_ROW:
      Undo().SaveSplit(s.cursorRow, s.cursorCol);
      SplitRow(s.cursorRow, s.cursorCol);
      break;
    case EDIT_DELETE_SELECTION:
      // Asked before the undo step is saved, so a refusal leaves both history and page as they
      // were.
      if (!JoinFits(s.cursorRow, s.cursorCol, s.anchorRow, s.anchorCol)) {
        ReportRowFull();
        break;
      }
      Undo().SaveRangeDeletion(s.cursorRow, s.cursorCol, s.anchorRow, s.anchorCol);
      DeleteRange(s.cursorRow, s.cursorCol, s.anchorRow, s.anchorCol);
      AnchorToCursor();
      MarkRowChanged(s.cursorRow, 1);
      break;
    case EDIT_LAYER_HAS_TEXT: return LayerHasText(value);
    case EDIT_CLEAR_LAYER: ClearLayer(value); break;
    default: break;
  }
  return 0;
}

}  // namespace quillion
