// The coverage accumulator shared by the face and the edge.
//
// Spans of one sub-scanline are added to the ring row being filled as
// coverage differences: the softness profile's phase pattern for the span's
// start is added, the pattern for its end subtracted. Every eighth
// sub-scanline closes a pixel row: in one pass the ring row joins the column
// sums, the row that left the vertical window at the last close leaves
// them, and one RowCode row is coded from them; a mask of the non-zero sums
// keeps the work to the columns that hold ink. When the row joining the
// window is the same as the row leaving it (down a stem, or where there is no
// ink), the sums do not change and the row's code is the last row's, copied.
// The ring has 13 rows; the window is at most 12.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/render_state.h"
#include "render/row_code.h"

namespace quillion {

// Sixteen byte additions, each modulo 256, in one vector operation: a
// softness pattern (padded to 16 bytes) added into a ring row.
inline void AddPattern16(uint8_t* row, const uint8_t* pattern) {
  using Bytes16 = uint8_t __attribute__((vector_size(16)));
  Bytes16 a, b;
  std::memcpy(&a, row, sizeof a);
  std::memcpy(&b, pattern, sizeof b);
  a += b;
  std::memcpy(row, &a, sizeof a);
}

struct Accumulator {
  RenderState* rs = nullptr;
  const BlurProfile* profile = nullptr;
  int32_t window = 1;
  int32_t fill = 0;                 // ring row being filled
  int32_t leaving = kRingRows - 1;  // ring row that left the window, still to leave the sums
  int32_t counter = 0;              // sub-scanline counter, in units above the baseline
  int32_t rowIndex = 0;             // the next row to be coded, counted from the baseline
  int32_t firstRow = 0;
  int32_t lastInkRow = 0;
  bool anyInk = false;
  RowWriter out;
  // The code of the last row closed, while the output holds all of it.
  const uint8_t* lastRow = nullptr;
  size_t lastRowBytes = 0;
  bool lastRowInk = false;
  // Whether the row being filled may be the row leaving the window, so that
  // the close compares them; a writer that knows it is not clears it for
  // the row, and every close sets it again.
  bool mayRepeat = true;
};

// Starts an image: blur picks the profile and window, top is the first
// sub-scanline's height above the baseline (soft lead included); rows are
// written to [begin, end).
void StartAccumulator(Accumulator& acc, RenderState& rs, int32_t blur, int32_t top, uint8_t* begin, uint8_t* end);
// Adds a span [s, e) in units to the current sub-scanline.
void AddSpan(Accumulator& acc, int32_t s, int32_t e);
// Closes a pixel row: the ring row joins the window, one row is coded, the
// oldest row leaves.
void CloseRow(Accumulator& acc);
// Closes a pixel row whose ring row, like every row of the window, is the
// same as the last row closed (the caller knows): the sums stay, so the row
// codes as the last one did and the ring is left as it is. False, and
// nothing done, when the last row's code is not at hand or would not fit.
bool RepeatLastRow(Accumulator& acc);
// Ends one sub-scanline (and a pixel row after every eighth).
inline void EndSubScanline(Accumulator& acc) {
  if ((--acc.counter & 7) == 0) CloseRow(acc);
}
// Closes the row in progress and lets the window drain.
void DrainAccumulator(Accumulator& acc);
// Finds the spans of a CrossingList line (crossings in any order, signed by
// winding, ended by 0) and adds them; returns the position after the line.
int32_t AddCrossingLine(Accumulator& acc, const int16_t* line);

}  // namespace quillion
