// Command group 5: centring, justification, row spacing and fine positioning.
//
// Every command first records its rows for undo (the positioning step keeps
// each row's layout and, for the left and both-margin justifications, the
// leading blanks they may delete), then acts on the cursor row, the rows of
// the current layer or the rows of the page. Crawl pages take no row
// commands; roll pages, which have no page bottom, take no vertical ones.
// Commands that do nothing on the page kind record nothing either.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/commands.h"
#include "core/state.h"
#include "page/command_groups.h"
#include "page/fine_position.h"
#include "page/justification.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"

namespace quillion {
namespace {

// The rows a command acts on, first..last, and the end row of its undo step
// (one past the last row; the row itself for single-row commands).
struct Rows {
  int32_t first = 0;
  int32_t last = -1;
  int32_t undoEnd = 0;
  int32_t layer = -1;  // what the vertical operations act on
};

Rows CursorRowOnly() {
  const int32_t r = Shared().cursorRow;
  return {r, r, r, -1};
}
Rows PageRows() {
  const int32_t last = LastUsedRow();
  return {0, last, last + 1, -1};
}
Rows ToPageEnd() {
  const int32_t last = LastUsedRow();
  return {Shared().cursorRow, last, last + 1, -1};
}
Rows LayerRows() {
  const int32_t layer = Shared().currentLayer;
  const int32_t first = LayerFirstRow(layer);
  if (first < 0) return {0, -1, 0, layer};
  const int32_t last = LayerLastRow(layer);
  return {first, last, last + 1, layer};
}

void Save(const Rows& rows, bool withCells) {
  if (rows.last >= rows.first) PageUndo().SavePositioning(rows.first, rows.undoEnd, withCells);
}

using RowAction = void (*)(int32_t row);

void EachRow(const Rows& rows, RowAction action) {
  for (int32_t r = rows.first; r <= rows.last && r < kRowCount; ++r) action(r);
}

// Centring and justification across: not on a crawl page.
void Across(const Rows& rows, RowAction action, bool withCells) {
  if (IsCrawlPage()) return;
  Save(rows, withCells);
  EachRow(rows, action);
  page_link::RefreshDisplay();
}

// Centring both ways: across (not on a crawl page), then down.
void Centre(const Rows& rows) {
  Save(rows, false);
  if (!IsCrawlPage()) EachRow(rows, CenterRow);
  CenterVertical(rows.layer);
  page_link::RefreshDisplay();
}

void Down(const Rows& rows) {
  if (IsRollPage()) return;
  Save(rows, false);
  CenterVertical(rows.layer);
}

void ToEdge(const Rows& rows, VerticalEdge edge) {
  if (IsRollPage()) return;
  Save(rows, false);
  JustifyTopOrBottom(rows.layer, edge);
}

// Row spacing: v changes every row's spacing above by v; 0 fits every row to
// its content again. Heights and spacing are 16-bit fields: a larger change
// is held at what they can take.
void Spacing(const Rows& rows, int32_t given) {
  if (IsCrawlPage() || rows.last < rows.first) return;
  const int32_t v = std::clamp<int32_t>(given, -INT16_MAX, INT16_MAX);
  Save(rows, false);
  for (int32_t r = rows.first; r <= rows.last && r < kRowCount; ++r) {
    if (v != 0) {
      page_link::MarkScanlinesChanged(RowTop(r), RowBottom(r));
      AddSpaceAbove(r, v);
    } else {
      FitRowAbove(r);
      FitRowBelow(r);
    }
  }
  page_link::RefreshDisplay();
}

// The record is copied out of the caller's buffer; no buffer, no move.
bool ReadRecord(const void* data, FinePositionRecord& record) {
  if (data == nullptr) return false;
  std::memcpy(&record, data, sizeof record);
  return true;
}

}  // namespace

int32_t PositionCommand(int32_t code, int32_t value, void* data) {
  switch (code) {
    case POS_CENTER_ROW: Across(CursorRowOnly(), CenterRow, false); break;
    case POS_CENTER_PAGE_HORIZONTAL: Across(PageRows(), CenterRow, false); break;
    case POS_CENTER_TO_PAGE_END: Across(ToPageEnd(), CenterRow, false); break;
    case POS_CENTER_PAGE: Centre(PageRows()); break;
    case POS_CENTER_PAGE_VERTICAL: Down(PageRows()); break;
    case POS_CENTER_LAYER: Centre(LayerRows()); break;
    case POS_CENTER_LAYER_VERTICAL: Down(LayerRows()); break;
    case POS_CENTER_LAYER_HORIZONTAL: Across(LayerRows(), CenterRow, false); break;
    case POS_ROW_LEFT: Across(CursorRowOnly(), JustifyLeft, true); break;
    case POS_ROW_RIGHT: Across(CursorRowOnly(), JustifyRight, false); break;
    case POS_ROW_BOTH: Across(CursorRowOnly(), JustifyBoth, true); break;
    case POS_PAGE_LEFT: Across(PageRows(), JustifyLeft, true); break;
    case POS_PAGE_RIGHT: Across(PageRows(), JustifyRight, false); break;
    case POS_PAGE_BOTH: Across(PageRows(), JustifyBoth, true); break;
    case POS_PAGE_TOP: ToEdge(PageRows(), VerticalEdge::Top); break;
    case POS_PAGE_BOTTOM: ToEdge(PageRows(), VerticalEdge::Bottom); break;
    case POS_LAYER_LEFT: Across(LayerRows(), JustifyLeft, true); break;
    case POS_LAYER_RIGHT: Across(LayerRows(), JustifyRight, false); break;
    case POS_LAYER_BOTH: Across(LayerRows(), JustifyBoth, true); break;
    case POS_LAYER_TOP: ToEdge(LayerRows(), VerticalEdge::Top); break;
    case POS_LAYER_BOTTOM: ToEdge(LayerRows(), VerticalEdge::Bottom); break;
    case POS_SPACING_ROW: Spacing(CursorRowOnly(), value); break;
    case POS_SPACING_LAYER: Spacing(LayerRows(), value); break;
    case POS_SPACING_PAGE: Spacing(PageRows(), value); break;
    case POS_FINE_SHIFT: {
      FinePositionRecord record;
      if (ReadRecord(data, record)) FineShift(record);
      break;
    }
    case POS_FINE_RESET: {
      FinePositionRecord record;
      if (ReadRecord(data, record)) FineReset(record);
      break;
    }
    default: break;
  }
  return 0;
}

}  // namespace quillion
