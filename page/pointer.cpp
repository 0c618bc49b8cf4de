// SYS_CLICK and SYS_DRAG: placing the cursor and the selection end with the
// mouse.
//
// A hit search walks one row from a column and answers the first cell under
// the point. It needs the point within the row's band (Baseline - Ascent to
// Baseline + Descent) and within the cell's horizontal span (its x plus its
// spacing step, up to its advance). Mode "any" is content with that; modes
// "exact" and "extend" also want the point inside the glyph's ink, and a cell
// without a glyph is passed over in mode exact and taken in mode extend. A
// click tries exact first and then any, so that a click between two glyphs
// still lands on the cell under the point.
#include <cstring>

#include "core/state.h"
#include "page/cursor.h"
#include "page/page_links.h"
#include "page/row_spacing.h"
#include "page/text_buffer.h"

namespace quillion {
namespace {

enum class HitMode { Any, Exact, Extend };

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

int32_t HitSearch(int32_t row, int32_t fromCol, Point p, HitMode mode) {
  if (row < 0 || row >= kRowCount) return -1;
  const RowRecord& r = Row(row);
  if (p.y < r.baseline - r.ascent || p.y > r.baseline + r.descent) return -1;
  const int32_t last = LineColumns() - 1;
  RowWalker walk(row);
  while (walk.col < last && walk.Next()) {
    if (walk.col < fromCol) continue;
    if (p.x < walk.cellX || p.x >= walk.cellX + walk.advance) continue;
    if (mode == HitMode::Any) return walk.col;
    GlyphBox box;
    if (walk.cell->typeface != 0 && CellInkBox(*walk.cell, box)) {
      const int32_t baseline = r.baseline + walk.carryY;
      if (p.y >= baseline + box.top && p.y <= baseline + box.bottom) return walk.col;
      continue;
    }
    if (mode == HitMode::Extend) return walk.col;
  }
  return -1;
}

// Rows reached by a click take layer 0, and so do the unused rows above them.
void ClaimRowsUpTo(int32_t row) {
  for (int32_t r = row; r >= 0 && Row(r).layer < 0; --r) Row(r).layer = 0;
}

// One placement attempt. click: the cursor moves with the anchor; otherwise
// (a drag) only the anchor moves, and dragFlag > 0 means Shift is not held.
bool Place(bool click, int32_t dragFlag, Point p, HitMode mode) {
  EngineState& s = Shared();
  int32_t c = HitSearch(s.cursorRow, s.cursorCol + 1, p, mode);
  if (c >= 0) {
    PlaceAnchor(s.cursorRow, c);
    if (click) MoveCursorTo(s.cursorRow, c);
    return true;
  }
  if (!click && dragFlag > 0) {
    c = HitSearch(s.cursorRow, 0, p, mode);
    if (c < 0) return false;
    PlaceAnchor(s.anchorRow, c);
    return true;
  }
  if (IsCrawlPage()) {
    c = HitSearch(0, 0, p, mode);
    if (c < 0) return false;
    PlaceAnchor(0, c);
    if (click) MoveCursorTo(s.cursorRow, c);
    return true;
  }
  if (!click && dragFlag < 0 && s.anchorRow == s.cursorRow && p.y != 0 && p.y >= RowTop(s.cursorRow) &&
      p.y <= RowBottom(s.cursorRow)) {
    c = HitSearch(s.cursorRow, 0, p, mode);
    if (c >= 0) {
      PlaceAnchor(s.anchorRow, c);
      return true;
    }
  }
  for (int32_t i = 1; i <= kRowCount; ++i) {
    const int32_t r = (s.cursorRow + i) % kRowCount;
    c = HitSearch(r, 0, p, mode);
    if (c < 0) continue;
    PlaceAnchor(r, c);
    if (click) MoveCursorTo(r, c);
    ClaimRowsUpTo(r);
    SetCurrentLayer(Row(r).layer);
    return true;
  }
  return false;
}

Point ReadPoint(const void* data) {
  Point p;
  if (data != nullptr) std::memcpy(&p, data, sizeof p);
  return p;
}

}  // namespace

int32_t ClickCommand(void* data) {
  if (data == nullptr) return 0;
  const Point p = ReadPoint(data);
  if (IsCrawlPage()) MoveCursorTo(0, Shared().cursorCol);
  if (Place(true, 0, p, HitMode::Exact)) return 1;
  return Place(true, 0, p, HitMode::Any) ? 1 : 0;
}

int32_t DragCommand(int32_t value, void* data) {
  if (data == nullptr) return 0;
  const Point p = ReadPoint(data);
  if (IsCrawlPage()) MoveCursorTo(0, Shared().cursorCol);
  return Place(false, value, p, HitMode::Extend) ? 1 : 0;
}

}  // namespace quillion
