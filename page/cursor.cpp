/*
 * Moves the cursor and the anchor through the page's rows and puts characters into cells. The
 * small placement functions check a position and store it in the shared engine state; the cursor
 * commands are built from them and bring the anchor along. A command that changes row lets a roll
 * page scroll, or steps back on a still page, before it takes the current layer from the row
 * reached. The scroll functions change the roll offset and the rows' positions together, then mark
 * the rows for rendering.
 */
#include "page/cursor.h"

#include <algorithm>

#include "core/state.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/row_spacing.h"
#include "page/undo_buffer.h"
#include "platform/assert.h"

namespace quillion {
namespace {

// Column -1 passes because CursorLeft stands there before it goes up a row or returns to 0. No
// upper limit is checked, since a full row leaves the cursor at kRowColumns.
void CheckPosition(int32_t row, int32_t col) {
  QUILLION_ASSERT(row >= 0 && row < kRowCount);
  QUILLION_ASSERT(col >= -1);
}

}  // namespace

void PlaceCursor(int32_t row, int32_t col) {
  CheckPosition(row, col);
  EngineState& s = Shared();
  s.cursorRow = s.anchorRow = row;
  s.cursorCol = s.anchorCol = col;
}

void MoveCursorTo(int32_t row, int32_t col) {
  CheckPosition(row, col);
  EngineState& s = Shared();
  s.cursorRow = row;
  s.cursorCol = col;
}

void MoveCursorBy(int32_t dRow, int32_t dCol) {
  const EngineState& s = Shared();
  MoveCursorTo(s.cursorRow + dRow, s.cursorCol + dCol);
}

void PlaceAnchor(int32_t row, int32_t col) {
  CheckPosition(row, col);
  EngineState& s = Shared();
  s.anchorRow = row;
  s.anchorCol = col;
}

void AnchorToCursor() {
  EngineState& s = Shared();
  s.anchorRow = s.cursorRow;
  s.anchorCol = s.cursorCol;
}

void SetCurrentLayer(int32_t layer) { Shared().currentLayer = layer; }

void PutSelectionInReadingOrder() {
  const EngineState& s = Shared();
  if (s.anchorRow > s.cursorRow || (s.anchorRow == s.cursorRow && s.anchorCol >= s.cursorCol)) return;
  // AnchorToCursor overwrites the anchor, so its place is kept first: cursor (5,2) and anchor
  // (3,7) become cursor (3,7) and anchor (5,2).
  const int32_t row = s.anchorRow, col = s.anchorCol;
  AnchorToCursor();
  MoveCursorTo(row, col);
}

void ScrollRollUp(int32_t d) {
  if (d <= 0) return;
  EngineState& s = Shared();
  s.rollOffset += d;
  ShiftRows(-d, -1);
  page_link::ScrollScanlines(0, -std::min(d, s.rasterHeight));
  // The scanline map keeps the moved pixels; marking every row for rendering
  // again covers the rows that have come into view.
  MarkAllRowsChanged();
  page_link::RefreshDisplay();
}

void ScrollRollDown(int32_t c) {
  if (c <= 0) return;
  EngineState& s = Shared();
  s.rollOffset -= c;
  ShiftRows(c, -1);
  page_link::ScrollScanlines(0, std::min(c, s.rasterHeight));
  MarkAllRowsChanged();
  page_link::RefreshDisplay();
}

void ScrollBackForRow(int32_t row) {
  const EngineState& s = Shared();
  int32_t c = s.topMargin - RowTop(row);
  if (c <= 0 || s.rollOffset <= 0) return;
  // Brings the row down to the bottom margin, not just into view, as far as the roll offset
  // allows. With margins 50 and 450 and a row from 20 to 80, c goes from 30 to 370; an offset of
  // 200 then limits it to 200.
  c = std::max(c, s.bottomMargin - RowBottom(row));
  ScrollRollDown(std::min(c, s.rollOffset));
}

void UndoRollScrolling() {
  EngineState& s = Shared();
  if (s.rollOffset == 0) return;
  const int32_t d = s.rollOffset;
  ShiftRows(d, -1);
  page_link::ScrollScanlines(0, std::min(d, 1024));
  s.rollOffset = 0;
  MarkAllRowsChanged();
  page_link::RefreshDisplay();
}

// After an answer of 1 the cursor stands one row higher, so the caller must read the position
// again. A roll page scrolls by the overhang and answers 0. A still page tests the row's top, so a
// row that starts above the margin but reaches past it stays.
int32_t RowFits(int32_t row) {
  EngineState& s = Shared();
  if (IsCrawlPage() || row < 0 || row >= kRowCount) return 0;
  if (IsRollPage()) {
    const int32_t over = RowBottom(row) - s.bottomMargin;
    if (over > 0) ScrollRollUp(over);
    return 0;
  }
  if (RowTop(row) > s.bottomMargin && s.cursorRow > 0) {
    MoveCursorBy(-1, 0);
    PlaceAnchor(s.cursorRow, s.anchorCol);
    return 1;
  }
  return 0;
}

void CursorDown(bool newRow) {
  EngineState& s = Shared();
  if (IsCrawlPage() || s.cursorRow >= kRowCount - 1) return;
  MoveCursorBy(1, 0);
  PlaceAnchor(s.cursorRow, s.anchorCol);
  (void)RowFits(s.cursorRow);
  // RowFits may have stepped the cursor back, so EnterCursorRow reads the row from the state
  // again.
  EnterCursorRow(newRow);
}

void EnterCursorRow(bool newRow) {
  EngineState& s = Shared();
  const int32_t r = s.cursorRow;
  if (newRow && Row(r).layer != s.currentLayer) {
    InsertRow(r, s.currentLayer);
    if (r > 0) Row(r).left = Row(r - 1).left;
  }
  if (Row(r).layer < 0) Row(r).layer = 0;
  SetCurrentLayer(Row(r).layer);
}

void CursorUp() {
  EngineState& s = Shared();
  if (s.cursorRow <= 0) return;
  MoveCursorBy(-1, 0);
  PlaceAnchor(s.cursorRow, s.anchorCol);
  if (s.rollOffset > 0) ScrollBackForRow(s.cursorRow);
  SetCurrentLayer(Row(s.cursorRow).layer);
}

void CursorRight(bool newRow) {
  EngineState& s = Shared();
  const bool crawl = IsCrawlPage();
  if (crawl) MoveCursorTo(0, s.cursorCol);
  MoveCursorBy(0, 1);
  if (crawl && s.cursorCol >= kCrawlColumns) MoveCursorTo(0, kCrawlColumns - 1);
  // Text already in the row lets the cursor pass the right margin; a still or roll page leaves the
  // row only at its end or beyond kWrapLimit.
  const int32_t x = XAtColumn(s.cursorRow, s.cursorCol).x;
  if (x > s.rightMargin) {
    if (crawl) {
      Row(0).left -= kCrawlScrollStep;
      MarkRowChanged(0, 1);
    } else if (s.cursorCol >= RowLength(s.cursorRow) || x > kWrapLimit) {
      MoveCursorTo(s.cursorRow, 0);
      CursorDown(newRow);
    }
  }
  AnchorToCursor();
}

int32_t LastColumnWithin(int32_t row, int32_t limitCol, int32_t limitX) {
  RowWalker walk(row);
  int32_t best = 0;
  while (walk.col + 1 < limitCol && walk.Next()) {
    // The answer is the position after a cell: with limitCol 5, cells 0 to 4 are walked and 5 is
    // the most it can be.
    if (walk.x <= limitX) best = walk.col + 1;
  }
  return best;
}

void CursorLeft() {
  EngineState& s = Shared();
  const bool crawl = IsCrawlPage();
  if (crawl) MoveCursorTo(0, s.cursorCol);
  // Noted before the step, because the cursor then stands at -1 while CursorUp runs. On row 0 or a
  // crawl page there is no row to go up to, and the column returns to 0 below.
  const bool wasZero = s.cursorCol == 0;
  MoveCursorBy(0, -1);
  if (wasZero && s.cursorRow > 0 && !crawl) {
    CursorUp();
    MoveCursorTo(s.cursorRow, LastColumnWithin(s.cursorRow, RowLength(s.cursorRow), kWrapLimit));
  }
  if (s.cursorCol < 0) MoveCursorTo(s.cursorRow, 0);
  if (crawl && XAtColumn(0, s.cursorCol).x < s.leftMargin) {
    Row(0).left += kCrawlScrollStep;
    MarkRowChanged(0, 1);
  }
  AnchorToCursor();
}

void SetCellChar(uint16_t code, CharCell& cell) {
  if (TakesCurrentAttributes(cell)) ApplyCurrentAttributes(cell);
  // The key is released before it is cleared; afterwards nothing in the cell would say which cache
  // entry it held.
  if (cell.cacheKey != 0) ReleaseCacheKey(Typefaces(), cell.cacheKey);
  cell.cacheKey = 0;
  cell.changedMask = 0;
  cell.code = code;
}

bool OverwriteCell(uint16_t code) {
  const EngineState& s = Shared();
  // Past column 255 a still or roll page's position is the next row's.
  if (!IsCrawlPage() && s.cursorCol >= kRowColumns) return false;
  CharCell* cell = CellForWrite(s.cursorRow, s.cursorCol);
  if (cell == nullptr) return false;
  // Saved while the cell still has its old character, and only once a cell has been had, so a
  // refused character leaves no undo step.
  PageUndo().SaveOverwrite(s.cursorRow, s.cursorCol);
  SetCellChar(code, *cell);
  return true;
}

void EchoCharacter(int32_t row, int32_t col) {
  MarkRowChanged(row, 1);
  // When GrowRowForTyping answers true the character is not drawn here; the mark set above leaves
  // the row to the renderer.
  if (!GrowRowForTyping(row)) page_link::DrawTypedCharacter(row, col);
}

}  // namespace quillion
