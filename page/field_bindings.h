// The attribute fields of a character cell, one binding each, in the order
// they are laid out in the cell.
//
// Every operation that moves attribute values as a set walks this one list:
// applying the current values to cells, grabbing them back, and the undo
// buffer's saving and restoring of exactly the fields a mask selects. A
// colour record is bound as two parts, its first four bytes and its last
// two, both under the record's colour bit. The 49 bindings cover cell bytes
// 0..100, the character code included (no current value; every caller clears
// its bit).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/char_cell.h"

namespace quillion {

inline constexpr uint32_t kAllButCodeMask = 0xFFFFFDFFu;
inline constexpr uint32_t kAllColoursMask = 0x0FFFu;
inline constexpr int32_t kBindingCount = 49;
inline constexpr int32_t kBoundBytes = 101;

struct FieldBinding {
  uint8_t offset;         // in the cell
  uint8_t width;          // 1, 2 or 4 bytes
  uint16_t colourBit;     // colour-mask bit, 0 for the scalar fields
  uint32_t attributeBit;  // attribute-mask bit, 0 for the colour parts
  int8_t attribute;       // attribute number of the current value; -1 for the code
  uint8_t partOffset;     // colour parts: offset inside the colour record
};

const std::array<FieldBinding, kBindingCount>& FieldBindings();

inline bool BindingSelected(const FieldBinding& b, uint32_t attributeMask, uint32_t colourMask) {
  return (b.attributeBit & attributeMask) != 0 || (b.colourBit & colourMask) != 0;
}

// The current value of a binding as the bytes it would have in a cell; false
// for the code, which has none.
bool CurrentBytes(const FieldBinding& b, std::byte* out);

// Copies the current values of the selected fields into the cell; answers
// the attribute-mask bits of the fields that changed.
uint32_t ApplyCurrent(uint32_t attributeMask, uint32_t colourMask, CharCell& cell);
// Copies the selected fields of the cell into the current values, leaving out
// the second edge and the third shadow; the typeface only from a typeface cell.
void GrabFromCell(uint32_t attributeMask, uint32_t colourMask, const CharCell& cell);

// The undo buffer's field records: the selected fields packed back to back.
// SaveFields answers the bytes written; RestoreFields the bytes read, ORing
// the attribute bits of the fields it changed into changed.
size_t SaveFields(uint32_t attributeMask, uint32_t colourMask, const CharCell& cell, std::byte* out);
size_t RestoreFields(uint32_t attributeMask, uint32_t colourMask, CharCell& cell, const std::byte* in,
                     uint32_t& changed);
// Bytes a field record of these masks takes.
size_t FieldRecordSize(uint32_t attributeMask, uint32_t colourMask);

}  // namespace quillion
