// Finding what a cell draws: the GlyphRecord of a character in a loaded FACE
// block, or the picture of a picture slot.
//
// A typeface number 1..10 names slot number - 1; an empty slot steps down to
// the next loaded slot below it. The code's CharacterTable is found through
// the PageDirectory when the file has one, otherwise page 0's table serves
// every code by its low byte. Every offset is checked against the block: a
// table, record or outline that would lead outside it counts as no glyph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "typeface/typeface_memory.h"

namespace quillion {

struct GlyphView {
  int16_t lengthWords = 0;
  int16_t advance = 0;
  int16_t leftBearing = 0;
  int16_t rightExtent = 0;
  int16_t rightBearing = 0;
  int16_t yMin = 0;
  int16_t yMax = 0;
  int16_t xMin = 0;
  std::span<const uint8_t> outline;  // the OutlineStream, to the record's end
};

// The GlyphRecord of code in one FACE block.
[[nodiscard]] bool FindGlyphInFace(std::span<const uint8_t> face, uint16_t code, GlyphView& out);

// The slot a typeface number 1..10 draws from (stepping down past empty
// slots), or -1.
[[nodiscard]] int32_t TypefaceSlotFor(const TypefaceMemory& tm, int32_t typefaceNumber);
// The typeface numbers (a set of TypefaceBit) whose cells draw from the
// typeface slot, or would if it were loaded: its own number and those of the
// empty slots right above it, which step down to it. Empty for a picture
// slot.
[[nodiscard]] uint32_t TypefacesDrawingFrom(const TypefaceMemory& tm, int32_t slot);
// The slot's block as bytes (empty when the slot is empty).
[[nodiscard]] std::span<const uint8_t> SlotBytes(const TypefaceSlot& slot);
// The full name a FACE file stores (its header's full-name offset), read
// within the file's bytes; empty when it has none.
[[nodiscard]] std::string FaceFullName(std::span<const uint8_t> face);

// The glyph a cell with this typeface number (1..10) and code draws.
[[nodiscard]] bool FindGlyph(const TypefaceMemory& tm, int32_t typefaceNumber, uint16_t code, GlyphView& out);
// The picture data (after its 48-byte head) of typeface numbers 11..14.
[[nodiscard]] bool FindPicture(const TypefaceMemory& tm, int32_t typefaceNumber, std::span<const uint8_t>& out);

}  // namespace quillion
