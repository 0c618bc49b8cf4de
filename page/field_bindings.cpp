/*
 * Builds at compile time the table that ties each bound field of a character cell to its offset,
 * width, mask bits and current value, and moves sets of fields by walking it. Applying, saving and
 * restoring test each entry with BindingSelected and copy raw bytes, so they meet the fields in
 * the same order; grabbing goes by attribute number instead. A saved record holds neither masks
 * nor lengths, so it must be restored with the masks it was saved with.
 */
#include "page/field_bindings.h"

#include <cstring>

#include "core/state.h"
#include "core/status.h"

namespace quillion {
namespace {

// A negative attribute stands for the character code, which gets the code bit. The colour bit is
// 0, so a colour mask cannot select a scalar field.
constexpr FieldBinding Scalar(size_t offset, uint8_t width, int32_t attribute) {
  // clang-format off
  return FieldBinding{static_cast<uint8_t>(offset), width, 0,
                      attribute < 0 ? kCodeMaskBit : kAttributeMaskBits[attribute],
                      static_cast<int8_t>(attribute), 0};
  // clang-format on
}

constexpr std::array<FieldBinding, kBindingCount> MakeBindings() {
  // Colour records in cell order, by attribute number.
  constexpr int32_t kColourOrder[12] = {ATTR_CHARACTER_TOP, ATTR_CHARACTER_BOTTOM, ATTR_EDGE1_TOP,
                                        ATTR_EDGE1_BOTTOM,  ATTR_SHADOW1_TOP,      ATTR_SHADOW1_BOTTOM,
                                        ATTR_SHADOW2_TOP,   ATTR_SHADOW2_BOTTOM,   ATTR_EDGE2_TOP,
                                        ATTR_EDGE2_BOTTOM,  ATTR_SHADOW3_TOP,      ATTR_SHADOW3_BOTTOM};
  std::array<FieldBinding, kBindingCount> b{};
  size_t n = 0;
  for (int32_t i = 0; i < 12; ++i) {
    const auto bit = static_cast<uint16_t>(ColourMaskBit(kColourOrder[i]));
    const auto attribute = static_cast<int8_t>(kColourOrder[i]);
    // Each record takes six bytes, split into four and two: record 2 gives offsets 12 and 16, and
    // the twelve together fill bytes 0 to 71.
    b[n++] = FieldBinding{static_cast<uint8_t>(i * 6), 4, bit, 0, attribute, 0};
    b[n++] = FieldBinding{static_cast<uint8_t>(i * 6 + 4), 2, bit, 0, attribute, 4};
  }
  b[n++] = Scalar(offsetof(CharCell, blur), 1, ATTR_BLUR);
  b[n++] = Scalar(offsetof(CharCell, italic), 1, ATTR_ITALIC);
  b[n++] = Scalar(offsetof(CharCell, rotation), 2, ATTR_ROTATION);
  b[n++] = Scalar(offsetof(CharCell, typeface), 1, ATTR_TYPEFACE);
  b[n++] = Scalar(offsetof(CharCell, kerning), 1, ATTR_KERNING);
  b[n++] = Scalar(offsetof(CharCell, code), 2, -1);
  b[n++] = Scalar(offsetof(CharCell, height), 2, ATTR_HEIGHT);
  b[n++] = Scalar(offsetof(CharCell, width), 2, ATTR_WIDTH);
  b[n++] = Scalar(offsetof(CharCell, edge1Blur), 1, ATTR_EDGE1_BLUR);
  b[n++] = Scalar(offsetof(CharCell, edge1Type), 1, ATTR_EDGE1_TYPE);
  b[n++] = Scalar(offsetof(CharCell, edge1Direction), 1, ATTR_EDGE1_DIRECTION);
  b[n++] = Scalar(offsetof(CharCell, edge1Depth), 1, ATTR_EDGE1_DEPTH);
  b[n++] = Scalar(offsetof(CharCell, edge2Blur), 1, ATTR_EDGE2_BLUR);
  b[n++] = Scalar(offsetof(CharCell, edge2Type), 1, ATTR_EDGE2_TYPE);
  b[n++] = Scalar(offsetof(CharCell, edge2Direction), 1, ATTR_EDGE2_DIRECTION);
  b[n++] = Scalar(offsetof(CharCell, edge2Depth), 1, ATTR_EDGE2_DEPTH);
  b[n++] = Scalar(offsetof(CharCell, shadow1Shape), 1, ATTR_SHADOW1_SHAPE);
  b[n++] = Scalar(offsetof(CharCell, shadow1X), 1, ATTR_SHADOW1_X);
  b[n++] = Scalar(offsetof(CharCell, shadow1Y), 1, ATTR_SHADOW1_Y);
  b[n++] = Scalar(offsetof(CharCell, shadow2Shape), 1, ATTR_SHADOW2_SHAPE);
  b[n++] = Scalar(offsetof(CharCell, shadow2X), 1, ATTR_SHADOW2_X);
  b[n++] = Scalar(offsetof(CharCell, shadow2Y), 1, ATTR_SHADOW2_Y);
  b[n++] = Scalar(offsetof(CharCell, shadow3Shape), 1, ATTR_SHADOW3_SHAPE);
  b[n++] = Scalar(offsetof(CharCell, shadow3X), 1, ATTR_SHADOW3_X);
  b[n++] = Scalar(offsetof(CharCell, shadow3Y), 1, ATTR_SHADOW3_Y);
  return b;
}

constexpr std::array<FieldBinding, kBindingCount> kBindings = MakeBindings();

// Checks the order in MakeBindings against the cell's real layout: each offset must equal the sum
// of the widths before it. A forgotten entry would stay zeroed, with offset 0, and fail the check.
constexpr bool BindingsCoverTheCell() {
  size_t next = 0;
  for (const FieldBinding& b : kBindings) {
    if (b.offset != next) return false;
    next += b.width;
  }
  return next == kBoundBytes;
}
static_assert(BindingsCoverTheCell(), "the bindings must lie back to back over bytes 0..100");

std::byte* CellBytes(CharCell& cell) { return reinterpret_cast<std::byte*>(&cell); }
const std::byte* CellBytes(const CharCell& cell) { return reinterpret_cast<const std::byte*>(&cell); }

}  // namespace

const std::array<FieldBinding, kBindingCount>& FieldBindings() { return kBindings; }

// out needs room for b.width bytes, at most four. Colours come from the shared state, where
// partOffset picks the half of the record; the other values come from the status.
bool CurrentBytes(const FieldBinding& b, std::byte* out) {
  if (b.attribute < 0) return false;
  if (b.colourBit != 0) {
    const ColourRecord& c = Shared().currentColours[static_cast<size_t>(b.attribute - ATTR_CHARACTER_TOP)];
    std::memcpy(out, reinterpret_cast<const std::byte*>(&c) + b.partOffset, b.width);
    return true;
  }
  // Narrowed to the field as the cell stores it (little-endian).
  const auto value = static_cast<uint32_t>(StatusValue(b.attribute));
  // Copies the low bytes: 300 is 0x012C, so a two-byte field gets 2C 01 and a one-byte field only
  // 2C.
  std::memcpy(out, &value, b.width);
  return true;
}

uint32_t ApplyCurrent(uint32_t attributeMask, uint32_t colourMask, CharCell& cell) {
  uint32_t changed = 0;
  std::byte current[4];
  for (const FieldBinding& b : kBindings) {
    if (!BindingSelected(b, attributeMask, colourMask) || !CurrentBytes(b, current)) continue;
    std::byte* field = CellBytes(cell) + b.offset;
    // An equal field is skipped so that its bit is not reported. Colour parts carry attribute bit
    // 0, so a change of colour alone answers 0.
    if (std::memcmp(field, current, b.width) == 0) continue;
    std::memcpy(field, current, b.width);
    changed |= b.attributeBit;
  }
  return changed;
}

void GrabFromCell(uint32_t attributeMask, uint32_t colourMask, const CharCell& cell) {
  // Every stored effect is drawn, so grabbing takes the second edge and the
  // third shadow with the rest: Grab all and the preset styles carry them.
  attributeMask &= ~kCodeMaskBit;
  for (int32_t a = 0; a < kScalarAttributeCount; ++a) {
    if ((attributeMask & kAttributeMaskBits[a]) == 0) continue;
    // A typeface number outside 1 to 10 leaves the current one in place.
    if (a == ATTR_TYPEFACE && (cell.typeface < 1 || cell.typeface > 10)) continue;
    SetStatus(a, CellAttribute(cell, a));
  }
  for (int32_t a = ATTR_CHARACTER_TOP; a < kAttributeCount; ++a) {
    if ((colourMask & ColourMaskBit(a)) == 0) continue;
    // The colour itself goes to the shared state, where CurrentBytes reads it; the status entry
    // gets only -1.
    Shared().currentColours[static_cast<size_t>(a - ATTR_CHARACTER_TOP)] = CellColour(cell, a);
    SetStatus(a, -1);
  }
}

// out must hold FieldRecordSize bytes for the same masks. With only blur and height selected, blur
// goes to byte 0 and height to bytes 1 and 2.
size_t SaveFields(uint32_t attributeMask, uint32_t colourMask, const CharCell& cell, std::byte* out) {
  size_t n = 0;
  for (const FieldBinding& b : kBindings) {
    if (!BindingSelected(b, attributeMask, colourMask)) continue;
    std::memcpy(out + n, CellBytes(cell) + b.offset, b.width);
    n += b.width;
  }
  return n;
}

size_t RestoreFields(uint32_t attributeMask, uint32_t colourMask, CharCell& cell, const std::byte* in,
                     uint32_t& changed) {
  size_t n = 0;
  for (const FieldBinding& b : kBindings) {
    if (!BindingSelected(b, attributeMask, colourMask)) continue;
    std::byte* field = CellBytes(cell) + b.offset;
    if (std::memcmp(field, in + n, b.width) != 0) {
      std::memcpy(field, in + n, b.width);
      changed |= b.attributeBit;
    }
    // Counted even when the field was already equal, since its bytes are in the record either way;
    // without this the next field would be read from the wrong place.
    n += b.width;
  }
  return n;
}

// One colour takes 6 bytes; all fields together take 101, or 99 without the character code.
size_t FieldRecordSize(uint32_t attributeMask, uint32_t colourMask) {
  size_t n = 0;
  for (const FieldBinding& b : kBindings) {
    if (BindingSelected(b, attributeMask, colourMask)) n += b.width;
  }
  return n;
}

}  // namespace quillion
