/*
 * Collects the picture typefaces still referenced by the page into a bit set, then empties the
 * picture slots missing from it. A cell contributes its own typeface when it is a logo, and also
 * the textures its colours name. The scan is complete before a slot is touched, and memory is
 * compacted once, after the last slot has been handled.
 */
#include "page/picture_slots.h"

#include "core/char_cell.h"
#include "core/state.h"
#include "page/attributes.h"
#include "page/text_buffer.h"
#include "typeface/render_cache.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kTextureCount = kLastPictureTypeface - kTypefaceSlotCount;

uint32_t TextureOf(const ColourRecord& colour) {
  // Textures count from 1: with ten typeface slots, texture 2 yields the bit of typeface 12. A
  // number out of range adds nothing to the set.
  return colour.texture >= 1 && colour.texture <= kTextureCount ? TypefaceBit(kTypefaceSlotCount + colour.texture) : 0;
}

uint32_t PicturesOf(const CharCell& cell) {
  uint32_t used = 0;
  if (IsPictureCell(cell)) used |= TypefaceBit(cell.typeface);
  for (int32_t attribute = ATTR_CHARACTER_TOP; attribute < kAttributeCount; ++attribute) {
    used |= TextureOf(CellColour(cell, attribute));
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
  // A texture chosen for the text still to be typed, or kept in a preset
  // style, is in use too: it would be gone when the text gets it.
  for (const ColourRecord& colour : Shared().currentColours) used |= TextureOf(colour);
  for (const CharCell& preset : PageAttributes().presets) used |= PicturesOf(preset);
  return used;
}

void ReleaseUnusedPictureSlots() {
  TypefaceMemory& tm = Typefaces();
  const uint32_t used = PicturesInUse();
  for (int32_t slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
    // Slots count from 0 but typeface numbers from 1, hence the + 1.
    if (used & TypefaceBit(slot + 1)) continue;
    TypefaceSlot& s = tm.slots[static_cast<size_t>(slot)];
    s.data = nullptr;
    s.size = 0;
    StampSlot(tm, slot);
  }
  CompactMemory(tm, CompactMode::Full);
}

}  // namespace quillion
