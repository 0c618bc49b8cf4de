#include "page/fine_position.h"

#include <algorithm>

#include "page/page_links.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"

namespace quillion {
namespace {

constexpr int32_t kMaxFineMove = INT16_MAX;
// The last column a position can name: row 0's columns run on through every
// row below, so past this no cell exists for any start row.
constexpr int32_t kLastNamedColumn = kRowCount * kRowColumns - 1;

int16_t Narrow(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

FineRange RangeOf(const FinePositionRecord& r) { return FineRange{r.startRow, r.endRow, r.startCol, r.endCol}; }

bool ValidStart(const FinePositionRecord& r) { return r.startRow >= 0 && r.startRow < kRowCount; }

// The last row a whole-row record reaches.
int32_t WholeRowsEnd(const FinePositionRecord& r) {
  if (r.endRow >= 0) return std::min(r.endRow, kRowCount - 1);
  if (r.wholePage != 0) return LastUsedRow();
  return LayerLastRow(std::max<int32_t>(Row(r.startRow).layer, 0));
}

void ShiftWholeRows(const FinePositionRecord& rec) {
  const int32_t first = rec.startRow;
  const int32_t last = WholeRowsEnd(rec);
  if (rec.dy != 0) {
    for (int32_t r = first; r <= last; ++r) page_link::MarkScanlinesChanged(RowTop(r), RowBottom(r));
    if (rec.wholePage != 0) {
      // Each layer moves as a whole: a run of rows of one layer takes the
      // move above its first row.
      for (int32_t r = first; r <= last; ++r) {
        if (r == first || Row(r).layer != Row(r - 1).layer) AddSpaceAbove(r, rec.dy);
      }
    } else {
      AddSpaceAbove(first, rec.dy);
      // A range that ends before the page does gives the move back below it,
      // so that the rows after it stay in place.
      if (rec.endRow >= 0) AddSpaceBelow(last, -rec.dy);
    }
  }
  if (rec.dx != 0) {
    for (int32_t r = first; r <= last; ++r) {
      Row(r).left += rec.dx;
      MarkRowChanged(r, 1);
    }
  }
  page_link::RefreshDisplay();
}

// After a character of the row moved, its heights follow the content: room
// it needs beyond its height comes out of the spacing (the row reaches into
// its neighbours but keeps its pitch), and room it no longer needs goes back
// into spacing it borrowed from before.
void FollowContent(int16_t& height, int16_t& space, int32_t content) {
  if (content > height) {
    space = Narrow(space - (content - height));
    height = Narrow(content);
  } else if (content < height && space < 0) {
    const int32_t back = std::min<int32_t>(height - content, -space);
    height = Narrow(height - back);
    space = Narrow(space + back);
  }
}

void ShiftCharacters(const FinePositionRecord& rec) {
  CharCell* start = AllocatedCell(rec.startRow, rec.startCol);
  if (start == nullptr) return;  // no text there to move
  start->fineY = Narrow(start->fineY + rec.dy);
  start->fineX = Narrow(start->fineX + rec.dx);
  if (rec.endRow >= 0 && rec.endCol >= 0) {
    if (CharCell* after = AllocatedCell(rec.endRow, rec.endCol + 1)) {
      after->fineY = Narrow(after->fineY - rec.dy);
      after->fineX = Narrow(after->fineX - rec.dx);
    }
  }
  RowRecord& r = Row(rec.startRow);
  const int32_t top = RowTop(rec.startRow);
  const int32_t bottom = RowBottom(rec.startRow);
  const RowContent content = MeasureRow(rec.startRow);
  FollowContent(r.ascent, r.spaceAbove, FittedAscent(content));
  FollowContent(r.descent, r.spaceBelow, FittedDescent(content));
  page_link::MarkScanlinesChanged(std::min(top, RowTop(rec.startRow)), std::max(bottom, RowBottom(rec.startRow)));
  MarkRowChanged(rec.startRow, 1);
  if (rec.endRow >= 0) MarkRowChanged(std::min(rec.endRow, kRowCount - 1), 1);
}

}  // namespace

void FineShift(const FinePositionRecord& given) {
  if (!ValidStart(given)) return;
  // Offsets are whole pixels that end up in 16-bit fields.
  FinePositionRecord rec = given;
  rec.dx = std::clamp(rec.dx, -kMaxFineMove, kMaxFineMove);
  rec.dy = std::clamp(rec.dy, -kMaxFineMove, kMaxFineMove);
  // The cell after the range is looked up one column on; an end past every
  // cell has none either way.
  rec.endCol = std::min(rec.endCol, kLastNamedColumn);
  PageUndo().SaveFineShift(RangeOf(rec));
  if (rec.startCol < 0) {
    ShiftWholeRows(rec);
  } else {
    ShiftCharacters(rec);
  }
}

void FineReset(const FinePositionRecord& given) {
  if (!ValidStart(given)) return;
  const int32_t columns = LineColumns();
  // An end past the line resets to the line's end, as its last column does;
  // the undo step then keeps no more than the line either.
  FinePositionRecord rec = given;
  rec.endCol = std::min(rec.endCol, columns - 1);
  PageUndo().SaveFineReset(RangeOf(rec));
  const int32_t first = rec.startRow;
  int32_t last = rec.endRow < 0 ? LastUsedRow() : std::min(rec.endRow, kRowCount - 1);
  if (IsCrawlPage()) last = 0;  // the crawl line's row entries belong to row 0
  int32_t sumX = 0;
  int32_t sumY = 0;
  for (int32_t r = first; r <= last; ++r) {
    const int32_t from = r == first ? std::max(rec.startCol, 0) : 0;
    const int32_t to = r == last && rec.endCol >= 0 ? std::min(rec.endCol, columns - 1) : columns - 1;
    sumX = sumY = 0;
    for (int32_t c = from; c <= to; ++c) {
      CharCell* cell = AllocatedCell(r, c);
      if (cell == nullptr) {
        c = (c / kBlockCells + 1) * kBlockCells - 1;  // the rest of a missing block
        continue;
      }
      sumX += cell->fineX;
      sumY += cell->fineY;
      cell->fineX = cell->fineY = 0;
    }
    MarkRowChanged(r, 1);
  }
  // The text after the range keeps its place: the cell after the end takes
  // over what the last row's offsets added up to.
  if (last >= first && rec.endCol >= 0 && rec.endCol + 1 < columns) {
    if (CharCell* after = AllocatedCell(last, rec.endCol + 1)) {
      after->fineX = Narrow(after->fineX + sumX);
      after->fineY = Narrow(after->fineY + sumY);
    }
  }
  page_link::RefreshDisplay();
}

}  // namespace quillion
