// Moving text by whole pixels: fine offsets on characters, or spacing and
// Left on whole rows.
//
// A cell's FineX and FineY shift it and every cell after it in its row, so a
// range of characters moves by putting the offset on its first cell and the
// opposite offset on the cell after its last: the text after the range stays
// where it was. Whole rows move by their spacing (down) and Left (across).
#pragma once

#include <cstdint>

namespace quillion {

// The data of POS_FINE_SHIFT and POS_FINE_RESET: seven 32-bit fields.
struct FinePositionRecord {
  int32_t dy = 0;
  int32_t dx = 0;
  int32_t startRow = 0;
  int32_t startCol = 0;   // negative: whole rows
  int32_t endRow = -1;    // negative: to the last row of the page or of the start row's layer
  int32_t endCol = -1;    // negative: to the end of the row
  int32_t wholePage = 0;  // nonzero: every row of the page
  friend bool operator==(const FinePositionRecord&, const FinePositionRecord&) = default;
};
static_assert(sizeof(FinePositionRecord) == 28);

// Both record their undo step first; a record whose start row lies outside
// the page does nothing.
void FineShift(const FinePositionRecord& record);
void FineReset(const FinePositionRecord& record);

}  // namespace quillion
