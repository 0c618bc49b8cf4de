#include "page/justification.h"

#include <algorithm>

#include "core/state.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/row_spacing.h"
#include "page/text_buffer.h"

namespace quillion {
namespace {

ColumnX RowExtent(int32_t row) { return XAtColumn(row, RowLength(row)); }

bool RowHasText(int32_t row) { return RowLength(row) > 0; }

bool StartsWithSeparator(int32_t row) {
  const CharCell* cell = CellAt(row, 0);
  return cell != nullptr && (IsEmptyCell(*cell) || cell->code == kSpaceCode || cell->code == kTabCode);
}

int32_t FirstRowOf(int32_t layer) { return layer < 0 ? 0 : LayerFirstRow(layer); }

// Moves the layer's rows by d. The first row's height takes the move, so that
// the rows stacked from the top margin land where they were moved to; where
// that leaves it less room than its content needs, the rest becomes negative
// spacing.
void MoveLayer(int32_t layer, int32_t d) {
  const int32_t first = FirstRowOf(layer);
  if (first < 0 || d == 0) return;
  RowRecord& r = Row(first);
  r.ascent = static_cast<int16_t>(std::clamp<int32_t>(r.spaceAbove + r.ascent + d, INT16_MIN, INT16_MAX));
  r.spaceAbove = 0;
  ScrollScanlinesFrom(0, d);
  page_link::RefreshDisplay();
  ShiftRows(d, layer);
  const int32_t content = FittedAscent(MeasureRow(first));
  if (r.ascent < content) {
    r.spaceAbove = static_cast<int16_t>(r.ascent - content);
    r.ascent = static_cast<int16_t>(content);
  }
  MarkRowChanged(first, 1);
}

}  // namespace

void CenterRow(int32_t row) {
  RowRecord& r = Row(row);
  r.tracking = 0;
  if (!RowHasText(row)) return;
  const ColumnX e = RowExtent(row);
  const EngineState& s = Shared();
  r.left -= (e.extentLeft + e.extentRight - s.rightMargin - s.leftMargin) / 2;
  MarkRowChanged(row, 1);
}

void JustifyLeft(int32_t row) {
  while (RowHasText(row) && StartsWithSeparator(row)) DeleteCell(row, 0);
  RowRecord& r = Row(row);
  const int32_t margin = Shared().leftMargin;
  r.left = margin;
  r.tracking = 0;
  // Only a character that starts left of Left (a negative fine offset) moves
  // the row further.
  r.left += margin - RowExtent(row).extentLeft;
  MarkRowChanged(row, 1);
}

void JustifyRight(int32_t row) {
  RowRecord& r = Row(row);
  r.tracking = 0;
  // A row without text keeps its Left: at the right margin, whatever is typed
  // into it later would start beyond the margin.
  if (!RowHasText(row)) return;
  r.left += Shared().rightMargin - RowExtent(row).extentRight;
  MarkRowChanged(row, 1);
}

void JustifyBoth(int32_t row) {
  JustifyLeft(row);
  const int32_t n = RowLength(row);
  if (n < 2) return;
  const int64_t gap = Shared().rightMargin - XAtColumn(row, n).x;
  const int64_t t = gap * 256 / (n - 1);
  if (t >= -32766 && t < 32767) Row(row).tracking = static_cast<int16_t>(t);
}

LayerInk LayerExtent(int32_t layer) {
  LayerInk ink;
  for (int32_t r = 0; r < kRowCount; ++r) {
    const RowRecord& row = Row(r);
    if (layer < 0) {
      if (row.layer < 0) break;
    } else if (row.layer != layer) {
      continue;
    }
    if (row.blocks[0] == 0) continue;
    ink.top = std::min(ink.top, row.baseline - row.inkAbove);
    ink.bottom = std::max(ink.bottom, row.baseline + row.inkBelow);
    ink.last = r;
  }
  return ink;
}

void CenterVertical(int32_t layer) {
  if (IsRollPage()) return;
  const LayerInk ink = LayerExtent(layer);
  if (ink.last < 0) return;
  const EngineState& s = Shared();
  const int32_t mid = (ink.top + ink.bottom) / 2;
  MoveLayer(layer, (s.topMargin + s.bottomMargin) / 2 - mid);
}

void JustifyTopOrBottom(int32_t layer, VerticalEdge which) {
  if (IsRollPage()) return;
  const LayerInk ink = LayerExtent(layer);
  if (ink.last < 0) return;
  const EngineState& s = Shared();
  MoveLayer(layer, which == VerticalEdge::Top ? s.topMargin - ink.top : s.bottomMargin - ink.bottom);
}

}  // namespace quillion
