// The RenderedBlock: one rendered image of a character in the typeface
// memory, a 20-byte head followed by its rows in RowCode.
#pragma once

#include <cstdint>

#include "core/byte_cursor.h"

namespace quillion {

struct RenderedBlockHead {
  LeI32 lengthWords;  // the block in 16-bit words (every cache block starts so)
  LeI16 advanceX;     // pen advance in pixels
  LeI16 advanceY;
  LeI16 left;  // x of the image's left column relative to the pen
  LeI16 width;
  LeI16 rowsAbove;  // rows of the image above the baseline
  LeI16 inkBelow;   // the last row with coverage, counted from the baseline
  LeI16 descent;    // for layout
  LeI16 ascent;
};
static_assert(sizeof(RenderedBlockHead) == 20);

inline const RenderedBlockHead& BlockHead(const std::byte* block) {
  return *reinterpret_cast<const RenderedBlockHead*>(block);
}
inline const uint8_t* BlockRows(const std::byte* block) {
  return reinterpret_cast<const uint8_t*>(block) + sizeof(RenderedBlockHead);
}

}  // namespace quillion
