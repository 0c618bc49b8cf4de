// RowCode: the run-length code of rendered images and stored pictures.
//
// Every byte of the code is declared here, once; the rasteriser writes the
// coverage codes, DrawBlock reads them all.
//
//   0x00..0x80       one pixel of that coverage (kFullCoverage = full); the
//                    rasteriser writes only partial pixels, 1..127
//   0x81..0x8F       kPixelLiterals + n: n literal picture pixels follow
//   0x90             kRowEnd, the end of every row
//   0x91             kBlockEnd, three times after the last row
//   0x92             kThreeBytePixels: picture pixels are red, green, blue
//   0x93, 0x94       kFourBytePixels, kFourBytePixelsToo: and alpha
//   0x95 + 3 bytes   kPictureColour: red, green, blue, for the coverage codes
//   0x96 + 4 bytes   kPictureColourAlpha: the same with alpha
//   0x97             kStretchEnd: replay the stretch open, or close it
//   0x98..0x9A + n   kLongTransparent, kLongRepeat, kLongFull: a run of the
//                    int16 count n (transparent, at the last coverage, full)
//   0x9B + n         kLongLiterals: n literal picture pixels follow
//   0x9C..0x9E       not produced
//   0x9F + n         kStretchStart: the stretch up to its kStretchEnd is
//                    drawn n + 1 times
//   0xA0, 0xC0, 0xE0 kTransparentRun, kRepeatRun, kFullRun: the kind of a
//                    short run in the top three bits, its count (1..31) in
//                    the low five, or 0 there and the count in the next byte
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/column_sums.h"

namespace quillion {

inline constexpr uint8_t kFullCoverage = 0x80;
inline constexpr uint8_t kPixelLiterals = 0x80;
inline constexpr uint8_t kLastPixelLiterals = 0x8F;
inline constexpr uint8_t kRowEnd = 0x90;
inline constexpr uint8_t kBlockEnd = 0x91;
inline constexpr uint8_t kThreeBytePixels = 0x92;
inline constexpr uint8_t kFourBytePixels = 0x93;
inline constexpr uint8_t kFourBytePixelsToo = 0x94;
inline constexpr uint8_t kPictureColour = 0x95;
inline constexpr uint8_t kPictureColourAlpha = 0x96;
inline constexpr uint8_t kStretchEnd = 0x97;
inline constexpr uint8_t kLongTransparent = 0x98;
inline constexpr uint8_t kLongRepeat = 0x99;
inline constexpr uint8_t kLongFull = 0x9A;
inline constexpr uint8_t kLongLiterals = 0x9B;
inline constexpr uint8_t kStretchStart = 0x9F;
inline constexpr uint8_t kTransparentRun = 0xA0;
inline constexpr uint8_t kRepeatRun = 0xC0;
inline constexpr uint8_t kFullRun = 0xE0;
// A short run's byte: its kind, and its count or 0.
inline constexpr uint8_t kRunKindMask = 0xE0;
inline constexpr uint8_t kRunCountMask = 0x1F;
inline constexpr int32_t kRunKindShift = 5;
inline constexpr int32_t kShortRunLimit = kRunCountMask + 1;  // counts below it fit in the code byte

// The long run of the same kind as a short run.
constexpr uint8_t LongRunOf(uint8_t shortRun) {
  return static_cast<uint8_t>(kLongTransparent + ((shortRun - kTransparentRun) >> kRunKindShift));
}
static_assert(LongRunOf(kTransparentRun) == kLongTransparent && LongRunOf(kRepeatRun) == kLongRepeat &&
                  LongRunOf(kFullRun) == kLongFull,
              "long runs follow the short runs' kinds");
static_assert((kTransparentRun & kRunCountMask) == 0 && (kRepeatRun & kRunCountMask) == 0 &&
                  (kFullRun & kRunCountMask) == 0 && kFullRun == kRunKindMask,
              "a short run's kind lies in its top three bits");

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
