// Where a row's characters stand across the page.
//
// A row starts at its Left. Each character's pen step adds the row's
// tracking (in 1/256 pixel, between characters but not before the first),
// the kerning of the character before it (scaled by that character's size),
// and its own fine offset, which also shifts everything after it; then the
// pen advances by the character's advance. Fractions of a pixel carry from
// character to character so that tracking adds up exactly.
#pragma once

#include <cstdint>

#include "core/char_cell.h"
#include "core/state.h"
#include "render/rasteriser.h"

namespace quillion {

// The ink box of a cell's glyph relative to its left x and baseline (y grows
// downward); false when the cell has no glyph.
[[nodiscard]] bool CellInkBox(const CharCell& cell, GlyphBox& box);
// The pen advance of a cell standing at x.
int32_t CellAdvance(const CharCell& cell, int32_t x);

// Walks a row's cells from column 0 with the spacing rules, continuing into
// the following rows after column 255 (as positions do).
class RowWalker {
 public:
  explicit RowWalker(int32_t row);
  // Places the next cell; false when the position does not exist.
  bool Next();

  int32_t col = -1;  // column of the cell just placed
  const CharCell* cell = nullptr;
  int32_t cellX = 0;  // x where the cell starts (after its step)
  int32_t advance = 0;
  int32_t x = 0;            // pen after the cell
  int32_t carryY = 0;       // fine vertical offsets so far, this cell's included
  int32_t carryBefore = 0;  // the same without this cell

 private:
  int32_t row_;
  int32_t tracking_;
  int32_t fraction_;
};

struct ColumnX {
  int32_t x = 0;           // pen after the first n cells
  int32_t extentLeft = 0;  // starts at Left, widened by every visible character
  int32_t extentRight = 0;
  int32_t carryY = 0;
};
ColumnX XAtColumn(int32_t row, int32_t n);
// The column of the cell that covers raster x.
int32_t ColumnAtX(int32_t row, int32_t x);

// Start x (after its step) and advance of the cell at a column, and the fine
// vertical offset accumulated before it.
struct CellPlace {
  int32_t x = 0;
  int32_t advance = kDefaultAdvance;
  int32_t carryBefore = 0;
  int32_t carryAfter = 0;
};
CellPlace CellPlaceAt(int32_t row, int32_t col);

}  // namespace quillion
