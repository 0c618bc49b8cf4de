/*
 * Resolves a typeface number and character code to a glyph's metrics and outline bytes, or a
 * picture number to its data. The number first picks a slot, SlotBytes turns that slot into a byte
 * span, and the lookup then follows word offsets inside the span, doubling each to get a byte
 * position. Results are views into the typeface memory, so they hold only while the slot's block
 * stays in place.
 */
#include "typeface/glyph_lookup.h"

#include <cstring>

#include "core/byte_cursor.h"
#include "typeface/face_file.h"

namespace quillion {
namespace {

// The int32 word offset at entry `index` of the 256-entry table at byte
// offset tableByte; 0 when the table does not lie inside the block.
uint32_t TableEntry(ByteCursor face, size_t tableByte, uint32_t index) {
  ByteCursor table = face.Sub(tableByte, kCharacterTableBytes);
  // A failed read gives 0, the same value as an unfilled entry, so callers need one test for both.
  if (!table.ok() || !table.Seek(4 * static_cast<size_t>(index))) return 0;
  const uint32_t v = table.U32LE();
  return table.ok() ? v : 0;
}

}  // namespace

bool FindGlyphInFace(std::span<const uint8_t> bytes, uint16_t code, GlyphView& out) {
  ByteCursor face(bytes);
  ByteCursor header = face.Sub(0, sizeof(FaceHeader));
  if (!header.ok()) return false;
  // Byte 22 holds pageCount, and the table offset follows it directly at byte 24.
  header.Seek(22);
  const int16_t pageCount = header.S16LE();
  const uint32_t field24 = header.U32LE();

  size_t tableByte = 48;
  if (pageCount != 0 && field24 != 0) {
    // The high byte picks the page and the low byte the entry: code 0x0141 reads directory entry
    // 1, then entry 65 of that table. An absent page ends the search without trying page 0.
    const uint32_t table = TableEntry(face, 2 * static_cast<size_t>(field24), code >> 8);
    if (table == 0) return false;
    tableByte = 2 * static_cast<size_t>(table);
  } else if (field24 != 0) {
    tableByte = 2 * static_cast<size_t>(field24);
  }
  const uint32_t recordWord = TableEntry(face, tableByte, code & 0xFF);
  if (recordWord == 0) return false;

  ByteCursor record = face.Sub(2 * static_cast<size_t>(recordWord), kGlyphHeadBytes);
  if (!record.ok()) return false;
  GlyphView g;
  g.lengthWords = record.S16LE();
  g.advance = record.S16LE();
  g.leftBearing = record.S16LE();
  g.rightExtent = record.S16LE();
  g.rightBearing = record.S16LE();
  g.yMin = record.S16LE();
  g.yMax = record.S16LE();
  g.xMin = record.S16LE();
  // The length counts the 8-word head. Rejecting smaller and negative values here keeps the size_t
  // conversion and the subtraction below from wrapping.
  if (g.lengthWords < kGlyphHeadBytes / 2) return false;
  const size_t start = 2 * static_cast<size_t>(recordWord);
  const size_t length = 2 * static_cast<size_t>(g.lengthWords);
  if (!RangeFits(start, length, bytes.size())) return false;
  g.outline = bytes.subspan(start + kGlyphHeadBytes, length - kGlyphHeadBytes);
  // Assigned only after every check, so a failed lookup leaves the caller's value untouched.
  out = g;
  return true;
}

int32_t TypefaceSlotFor(const TypefaceMemory& tm, int32_t typefaceNumber) {
  if (typefaceNumber < 1 || typefaceNumber > kTypefaceSlotCount) return -1;
  // With slots 3 and 4 empty and slot 2 loaded, number 5 gives slot 2.
  for (int32_t i = typefaceNumber - 1; i >= 0; --i) {
    if (tm.slots[static_cast<size_t>(i)].data != nullptr) return i;
  }
  return -1;
}

uint32_t TypefacesDrawingFrom(const TypefaceMemory& tm, int32_t slot) {
  if (slot < 0 || slot >= kTypefaceSlotCount) return 0;
  uint32_t typefaces = TypefaceBit(slot + 1);
  // Stops at the first loaded slot above, which serves its own number. The given slot's own state
  // is not tested.
  for (int32_t above = slot + 1; above < kTypefaceSlotCount && tm.slots[static_cast<size_t>(above)].data == nullptr;
       ++above) {
    typefaces |= TypefaceBit(above + 1);
  }
  return typefaces;
}

std::span<const uint8_t> SlotBytes(const TypefaceSlot& slot) {
  // The slot's size is in 16-bit words, hence the doubling.
  if (slot.data == nullptr || slot.size <= 0) return {};
  return {reinterpret_cast<const uint8_t*>(slot.data), 2 * static_cast<size_t>(slot.size)};
}

std::string FaceFullName(std::span<const uint8_t> face) {
  FaceHeader header;
  if (face.size() < sizeof header) return {};
  std::memcpy(&header, face.data(), sizeof header);
  if (header.fullNameOffset.get() <= 0) return {};
  std::string name;
  for (size_t i = 2 * static_cast<size_t>(header.fullNameOffset.get()); i < face.size() && face[i] != 0; ++i) {
    name.push_back(static_cast<char>(face[i]));
  }
  return name;
}

bool FindGlyph(const TypefaceMemory& tm, int32_t typefaceNumber, uint16_t code, GlyphView& out) {
  const int32_t slot = TypefaceSlotFor(tm, typefaceNumber);
  if (slot < 0) return false;
  return FindGlyphInFace(SlotBytes(tm.slots[static_cast<size_t>(slot)]), code, out);
}

bool FindPicture(const TypefaceMemory& tm, int32_t typefaceNumber, std::span<const uint8_t>& out) {
  // Picture numbers map straight to their slot, with no stepping down when it is empty.
  if (typefaceNumber <= kTypefaceSlotCount || typefaceNumber > kSlotCount) return false;
  const std::span<const uint8_t> block = SlotBytes(tm.slots[static_cast<size_t>(typefaceNumber - 1)]);
  if (block.size() <= sizeof(FaceHeader)) return false;
  out = block.subspan(sizeof(FaceHeader));
  return true;
}

}  // namespace quillion
