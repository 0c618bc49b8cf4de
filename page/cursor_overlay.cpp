/*
 * Works out where the selection stands on the page and hands it to the display as one
 * CursorOverlay. Showing it runs in a fixed order: fit the rows to the bottom margin, move the
 * ends onto allocated cells, then measure, because both earlier steps can scroll the page. The
 * ends are adjusted in a local copy, while RowFits may move the stored cursor itself. The keyboard
 * state remembers the last overlay, whether it is drawn and which picture was last reported. The
 * extent query uses the same measuring functions but neither fits rows nor draws.
 */
#include "page/cursor_overlay.h"

#include <algorithm>
#include <cstring>

#include "core/state.h"
#include "core/status.h"
#include "page/cursor.h"
#include "page/page_links.h"
#include "page/row_spacing.h"
#include "page/text_buffer.h"
#include "platform/assert.h"

namespace quillion {
namespace {

constexpr const char* kNoPictureText = "Cursor is not on a logo";

// The end is inclusive, so a plain cursor, with both ends on one position, covers one cell.
struct Ends {
  Position start;
  Position end;
};

// The two selection ends in reading order; the stored ends stay as they are.
Ends ReadingOrder() {
  const EngineState& s = Shared();
  Position a{s.cursorRow, s.cursorCol};
  Position b{s.anchorRow, s.anchorCol};
  if (b.row < a.row || (b.row == a.row && b.col < a.col)) std::swap(a, b);
  QUILLION_ASSERT(a.row >= 0 && b.row < kRowCount && a.col >= 0);
  return {a, b};
}

void FillVertical(CursorOverlay& o, const Ends& e) {
  const EngineState& s = Shared();
  const RowRecord& first = Row(e.start.row);
  const RowRecord& last = Row(e.end.row);
  o.firstTop = first.baseline - first.ascent;
  o.firstBottom = std::min(first.baseline + first.descent, s.rasterHeight - 1);
  o.lastTop = last.baseline - last.ascent;
  o.lastBottom = last.baseline + last.descent;
  // Rows 3 and 5 give 1 and neighbouring rows give 0, which leaves -1 to mean a single row.
  o.rowsBetween = e.start.row == e.end.row ? -1 : e.end.row - e.start.row - 1;
}

void FillHorizontal(CursorOverlay& o, const Ends& e) {
  const CellPlace start = CellPlaceAt(e.start.row, e.start.col);
  const CellPlace end = CellPlaceAt(e.end.row, e.end.col);
  o.startX = start.x;
  o.endX = end.x + end.advance;
  // With a row baseline of 300 and offsets of 4 at the start and 10 at the end, baselineY is 304
  // and rise is -6.
  o.baselineY = Row(e.start.row).baseline + start.carryAfter;
  o.rise = start.carryAfter - end.carryAfter;
}

// Moves a selection end onto allocated cells: to the end of the row's
// allocatable blocks, or up to the nearest row whose first cell can be had.
void StandOnAllocatedCells(Position& end) {
  // After a full row of a still or roll page the cursor stands at column
  // 256; the overlay stays on the row's last cell instead of reaching (and
  // allocating) the next row.
  if (!IsCrawlPage() && end.col >= kRowColumns) end.col = kRowColumns - 1;
  // CellForWrite allocates the cell if it can, so the steps below run only when it could not be
  // had.
  if (CellForWrite(end.row, end.col) != nullptr) return;
  Position p;
  if (!ResolvePosition(end.row, end.col, p)) {
    end.col = std::min(end.col, LineColumns() - 1);
    if (!ResolvePosition(end.row, end.col, p)) return;
  }
  if (CellForWrite(p.row, 0) != nullptr) {
    int32_t slots = 0;
    while (slots < kRowSlots && Row(p.row).blocks[static_cast<size_t>(slots)] != 0) ++slots;
    const int32_t col = std::min(slots * kBlockCells - 1, kRowColumns - 1);
    // The end moves by the difference because its column may count along a whole crawl line while
    // p counts within one row. If column 600 resolves to 88 and the row's blocks end at 63, the
    // end becomes 575.
    end.col += col - p.col;
    return;
  }
  int32_t r = p.row;
  while (r > 0) {
    --r;
    if (Shared().rollOffset > 0) ScrollBackForRow(r);
    if (CellForWrite(r, 0) != nullptr) break;
  }
  // Row 0 is the last resort, taken even when its first cell could not be had either.
  end = {r, 0};
}

void ShowPictureStatus(const CharCell* startCell) {
  KeyboardState& k = Keys();
  // Typeface 13 gives picture number 3, and PictureInfo is then asked for 12; 0 means no picture.
  // The remembered number starts at -1, so the first call fills the status fields even when there
  // is no picture.
  const int32_t number = startCell != nullptr && IsPictureCell(*startCell) ? startCell->typeface - 10 : 0;
  if (number == k.lastPictureNumber) return;
  k.lastPictureNumber = number;
  if (number == 0) {
    SetStatusText(ST_PICTURE_NAME, kNoPictureText);
    SetStatus(ST_PICTURE_SIZE_1, 0);
    SetStatus(ST_PICTURE_SIZE_2, 0);
    return;
  }
  const char* name = "";
  int32_t size1 = 0;
  int32_t size2 = 0;
  if (!page_link::PictureInfo(number + 9, name, size1, size2)) name = "";
  SetStatusText(ST_PICTURE_NAME, name);
  SetStatus(ST_PICTURE_SIZE_1, size1);
  SetStatus(ST_PICTURE_SIZE_2, size2);
}

// Ink span of the cells of a one-row selection, within the row's heights.
void FillInkSpan(CursorOverlay& o, const Ends& e) {
  const RowRecord& r = Row(e.start.row);
  int32_t top = r.baseline;
  int32_t bottom = r.baseline;
  RowWalker walk(e.start.row);
  // The column is tested before the step, so the end cell is measured too. Cells before the start
  // are walked but skipped, since the walk has to pass them to reach the selection.
  while (walk.col < e.end.col && walk.Next()) {
    if (walk.col < e.start.col) continue;
    const CharCell& cell = *walk.cell;
    const int32_t baseline = r.baseline + walk.carryY;
    GlyphBox box;
    if (cell.typeface >= 1 && cell.typeface <= 10 && CellInkBox(cell, box)) {
      top = std::min(top, baseline + box.top);
      bottom = std::max(bottom, baseline + box.bottom);
    } else {
      // A cell without an ink box extends the span upwards only, by its height; with typeface 0 it
      // counts the current height, at most the row's ascent.
      int32_t height = cell.typeface == 0 ? std::min<int32_t>(StatusValue(ST_HEIGHT), r.ascent) : cell.height;
      top = std::min(top, baseline - height);
    }
  }
  top = std::max(top, r.baseline - r.ascent);
  bottom = std::min(bottom, r.baseline + r.descent);
  o.inkTop = top;
  o.inkBottom = bottom;
  o.inkAbove = r.baseline - top;
  o.inkBelow = bottom - r.baseline;
}

}  // namespace

int32_t ShowCursorCommand() {
  CursorOverlay o;
  Ends e = ReadingOrder();
  const int32_t bottomMargin = Shared().bottomMargin;
  // Each pass that moves the cursor back a row changes the ends, so they are read again. The limit
  // of kRowCount + 1 passes guarantees an end to the loop.
  for (int32_t attempt = 0; attempt <= kRowCount; ++attempt) {
    e = ReadingOrder();
    FillVertical(o, e);
    bool moved = false;
    if (Row(e.start.row).baseline + Row(e.start.row).descent > bottomMargin) moved = RowFits(e.start.row) != 0;
    if (!moved && Row(e.end.row).baseline + Row(e.end.row).descent > bottomMargin) moved = RowFits(e.end.row) != 0;
    if (!moved) break;
  }
  FillVertical(o, e);  // a roll page may have scrolled
  StandOnAllocatedCells(e.start);
  StandOnAllocatedCells(e.end);
  // Measured once more, as an end may now stand on another row or the page may have scrolled back.
  FillVertical(o, e);
  FillHorizontal(o, e);
  ShowPictureStatus(CellAt(e.start.row, e.start.col));
  const bool oneRow = e.start.row == e.end.row;
  if (oneRow) FillInkSpan(o, e);
  o.reserved = 0;
  o.handles = oneRow && StatusValue(ST_HANDLES_SHOWN) != 0 ? -1 : 0;
  Keys().overlay = o;
  page_link::DrawCursorOverlay(o);
  Keys().overlayDrawn = true;
  return 0;
}

int32_t HideCursorCommand() {
  // The flag keeps a second hide, or a hide before the first show, from erasing an overlay that is
  // not on the picture.
  if (Keys().overlayDrawn) page_link::EraseCursorOverlay();
  Keys().overlayDrawn = false;
  return 0;
}

int32_t CursorExtentCommand(void* data) {
  if (data == nullptr) return 0;
  const Ends e = ReadingOrder();
  CursorOverlay o;
  FillVertical(o, e);
  // The order is top, bottom, left, right, and data must have room for all four. A selection over
  // several rows keeps the full raster width.
  int32_t extent[4] = {o.firstTop, std::max(o.firstBottom, o.lastBottom), 0, Shared().rasterWidth};
  if (e.start.row == e.end.row) {
    FillHorizontal(o, e);
    extent[2] = o.startX;
    extent[3] = o.endX;
  }
  std::memcpy(data, extent, sizeof extent);
  return 0;
}

}  // namespace quillion
