/*
 * Walks a row's cells from left to right and turns them into pen positions. RowWalker carries the
 * running x, the fractional remainder and the vertical offset from cell to cell, so a column's
 * place depends on the cells before it. The lookups from column to x, from x to column and for one
 * cell's place each run a fresh walk, which keeps their answers consistent.
 */
#include "page/row_spacing.h"

#include <cstdlib>

#include "page/text_buffer.h"
#include "render/render_state.h"
#include "typeface/glyph_lookup.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // C++ division truncates towards zero; this corrects it to round down, so -125 by 256 gives -1,
  // not 0.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The pen advance of a cell that has a glyph or a logo's picture (the width
// it is drawn at); false when it has neither.
bool GlyphAdvance(const CharCell& cell, int32_t& advance) {
  const TypefaceMemory& tm = Typefaces();
  GlyphView glyph;
  if (!IsPictureCell(cell) && (cell.typeface > kTypefaceSlotCount || !FindGlyph(tm, cell.typeface, cell.code, glyph))) {
    return false;
  }
  int32_t dy = 0;
  advance = Advance(tm, RenderBuffers(), cell, 0, dy);
  return true;
}

}  // namespace

bool CellInkBox(const CharCell& cell, GlyphBox& box) { return GlyphInkBounds(Typefaces(), RenderBuffers(), cell, box); }

int32_t CellAdvance(const CharCell& cell, int32_t x) {
  if (cell.code == kTabCode) {
    int32_t stop = 0;
    return NextTabStop(x, stop) ? stop - x : kDefaultAdvance;
  }
  int32_t advance = 0;
  if (cell.typeface != 0 && GlyphAdvance(cell, advance)) return advance;
  return kDefaultAdvance;
}

RowWalker::RowWalker(int32_t row) : row_(row) {
  const RowRecord& r = Row(row);
  x = r.left;
  tracking_ = r.tracking;
  // Next adds the tracking ahead of each cell, so this start cancels it for the first one.
  fraction_ = -tracking_;
}

bool RowWalker::Next() {
  const CharCell* next = CellAt(row_, col + 1);
  if (next == nullptr) return false;
  ++col;
  cell = next;
  fraction_ += tracking_;
  const int32_t step = static_cast<int32_t>(FloorDiv(fraction_, 256)) + cell->fineX;
  fraction_ = static_cast<int32_t>(fraction_ - FloorDiv(fraction_, 256) * 256);
  const int64_t kern = static_cast<int64_t>(std::abs(cell->height)) * cell->width * cell->kerning;
  // Added after this cell's step, so kerning shifts the next cell. Height 40, width 100 and
  // kerning -2 give -8000 / 64 = -125 (in 256ths); from a zero remainder without tracking, the
  // next step is -1 and 131 is carried on.
  fraction_ += static_cast<int32_t>(FloorDiv(kern, 64));
  carryBefore = carryY;
  carryY += cell->fineY;
  x += step;
  cellX = x;
  // x must already include the step, because a tab's width is measured from there.
  advance = CellAdvance(*cell, x);
  x += advance;
  return true;
}

ColumnX XAtColumn(int32_t row, int32_t n) {
  RowWalker walk(row);
  ColumnX out;
  out.x = out.extentLeft = out.extentRight = walk.x;
  for (int32_t i = 0; i < n && walk.Next(); ++i) {
    if (IsVisibleCell(*walk.cell)) {
      out.extentLeft = std::min(out.extentLeft, walk.cellX);
      out.extentRight = std::max(out.extentRight, walk.cellX);
      out.extentLeft = std::min(out.extentLeft, walk.x);
      out.extentRight = std::max(out.extentRight, walk.x);
    }
    out.x = walk.x;
    out.carryY = walk.carryY;
  }
  return out;
}

int32_t ColumnAtX(int32_t row, int32_t x) {
  const int32_t left = Row(row).left;
  if (x - left < 1) return 0;
  const bool crawl = IsCrawlPage();
  RowWalker walk(row);
  while (walk.Next()) {
    // A point exactly on a cell's right end belongs to the next column.
    if (walk.x - left > x - left) return walk.col;
    if (!crawl && walk.col + 1 >= kRowColumns) return kRowColumns;
  }
  return walk.col + 1;  // past the last row entry
}

CellPlace CellPlaceAt(int32_t row, int32_t col) {
  RowWalker walk(row);
  CellPlace place;
  place.x = walk.x;
  // When col lies past the last cell, the place of the last cell reached is returned.
  while (walk.col < col && walk.Next()) {
    place.x = walk.cellX;
    place.advance = walk.advance;
    place.carryBefore = walk.carryBefore;
    place.carryAfter = walk.carryY;
  }
  return place;
}

}  // namespace quillion
