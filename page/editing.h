// Row and word operations of the page: inserting, deleting, splitting and
// joining rows, erasing, and moving words between rows to fit the right
// margin. Command group 2 is built from these; undo replays them backwards.
#pragma once

#include <cstdint>

#include "page/text_buffer.h"

namespace quillion {

// From col, the last column of its word: the walk goes on while the next
// cell is not a separator.
int32_t WordEnd(int32_t row, int32_t col);
// Removes a row; the rows below move up one and row 1023 becomes fresh.
void DeleteRow(int32_t row);
// Moves the cells from col to the end of the row into a new row below;
// nothing when no text lies at or after col.
void SplitRow(int32_t row, int32_t col);
// The same without the checks: always leaves a new row below (used by undo).
void SplitRowAlways(int32_t row, int32_t col);
// Removes the cells between two positions, both inclusive, joining the first
// and last rows. A last row before the first acts on the first row alone.
void DeleteRange(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol);
// Whether what is left of the last row after such a deletion fits behind
// the first column of the first row; the join would drop the rest.
[[nodiscard]] bool JoinFits(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol);
void EraseToRowEnd(int32_t row, int32_t col);
// Clears the undo history and erases from (row, col) to the end of the page.
void EraseToPageEnd(int32_t row, int32_t col);

// Word wrap: 1 when a word moved (or, unwrapping, an empty row went), else 0.
int32_t WrapWord(int32_t row, bool room);
int32_t UnwrapWord(int32_t row);
void WrapToEnd(int32_t row);
void UnwrapToEnd(int32_t row);

// The word movers, without undo records: the separator at breakCol and the
// word after it (up to end) go to the start of the next row; and back, the
// next row's first word and the separator at sepCol to the end of the row.
// False when a cell could not be had ("TEXT BUFFER FULL" has been shown).
[[nodiscard]] bool PushWordDown(int32_t row, int32_t breakCol, int32_t end);
[[nodiscard]] bool PullWordUp(int32_t row, int32_t sepCol);

// Shows "TEXT BUFFER FULL".
void ReportBufferFull();

}  // namespace quillion
