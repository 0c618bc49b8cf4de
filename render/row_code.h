// RowCode: the run-length code of rendered images.
//
// One byte per pixel of partial coverage (1..127, 128 = full), runs of
// transparent, full or last-value pixels in one, two or three bytes, 0x90 at
// the end of every row and 0x91 three times at the end of the block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/column_sums.h"

namespace quillion {

inline constexpr uint8_t kRowEnd = 0x90;
inline constexpr uint8_t kBlockEnd = 0x91;
inline constexpr uint8_t kLongTransparent = 0x98;
inline constexpr uint8_t kLongRepeat = 0x99;
inline constexpr uint8_t kLongFull = 0x9A;
inline constexpr uint8_t kTransparentRun = 0xA0;
inline constexpr uint8_t kRepeatRun = 0xC0;
inline constexpr uint8_t kFullRun = 0xE0;

// Writes into [pos, end); a write that does not fit sets overflowed and
// writes nothing more.
struct RowWriter {
  uint8_t* start = nullptr;
  uint8_t* pos = nullptr;
  uint8_t* end = nullptr;
  bool overflowed = false;

  void Byte(uint8_t b) {
    if (pos >= end) {
      overflowed = true;
      return;
    }
    *pos++ = b;
  }
  size_t size() const { return static_cast<size_t>(pos - start); }
};

// Codes one row from per-column coverage sums (coverage << shift summed
// along the row), for columns [first, last] of the 2048 of a row. True when
// any pixel of the row is covered.
bool CodeRow(RowWriter& out, const int16_t* columnSums, int32_t first, int32_t last, int32_t shift);
// Closes a pixel row in one pass over a row of 2048 column sums whose
// non-zero columns mask names: the row add joins the sums and the row sub
// leaves them and is cleared (both rows are zero outside the blocks
// [exchangeFrom, exchangeTo) of 16 columns), the mask follows, and the row
// is coded from the sums. The work follows the ink, not the width of the
// row. True when any pixel of the row is covered.
bool ExchangeAndCodeRow(RowWriter& out, const uint8_t* add, uint8_t* sub, int16_t* columnSums, ColumnMask& mask,
                        int32_t exchangeFrom, int32_t exchangeTo, int32_t shift);

// Expands one coded row into coverage values 0..128 (for tests and the
// preview). Returns the bytes read, or 0 when the row is malformed or would
// pass width pixels. Pixels beyond the row's end are left as they are.
size_t DecodeCoverageRow(const uint8_t* code, size_t size, uint8_t* pixels, int32_t width);

}  // namespace quillion
