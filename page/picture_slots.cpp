#include "page/picture_slots.h"

#include "core/char_cell.h"
#include "page/text_buffer.h"
#include "typeface/render_cache.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kTextureCount = kLastPictureTypeface - kTypefaceSlotCount;

uint32_t PicturesOf(const CharCell& cell) {
  uint32_t used = 0;
  if (IsPictureCell(cell)) used |= TypefaceBit(cell.typeface);
  for (int32_t attribute = ATTR_CHARACTER_TOP; attribute < kAttributeCount; ++attribute) {
    const int32_t texture = CellColour(cell, attribute).texture;
    if (texture >= 1 && texture <= kTextureCount) used |= TypefaceBit(kTypefaceSlotCount + texture);
  }
  return used;
}

}  // namespace

uint32_t PicturesInUse() {
  uint32_t used = 0;
  for (int32_t row = 0; row < kRowCount; ++row) {
    for (uint16_t number : Row(row).blocks) {
      const CellBlock* block = number > 0 && number < kBlockCount ? PageText().blockTable[number] : nullptr;
      if (block == nullptr) continue;
      for (const CharCell& cell : block->cells) used |= PicturesOf(cell);
    }
  }
  return used;
}

void ReleaseUnusedPictureSlots() {
  TypefaceMemory& tm = Typefaces();
  const uint32_t used = PicturesInUse();
  for (int32_t slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
    if (used & TypefaceBit(slot + 1)) continue;
    TypefaceSlot& s = tm.slots[static_cast<size_t>(slot)];
    s.data = nullptr;
    s.size = 0;
    StampSlot(tm, slot);
  }
  CompactMemory(tm, CompactMode::Full);
}

}  // namespace quillion
