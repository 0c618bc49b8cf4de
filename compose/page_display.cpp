// Composition's side of what the page model tells the layers above it
// (page/page_links.h).
#include "page/page_links.h"

#include "compose/compose.h"
#include "compose/style_sample.h"
#include "render/picture_block.h"
#include "typeface/glyph_lookup.h"

namespace quillion::page_link {

// A logo's name and its picture's height and width, from its slot's block.
bool PictureInfo(int32_t slotIndex, const char*& name, int32_t& size1, int32_t& size2) {
  if (slotIndex < kFirstPictureSlot || slotIndex >= kSlotCount) return false;
  const TypefaceSlot& slot = Typefaces().slots[static_cast<size_t>(slotIndex)];
  const PictureSize size = PictureBlockSize(SlotBytes(slot));
  if (size.width < 1) return false;
  name = slot.name;
  size1 = size.height;
  size2 = size.width;
  return true;
}

void DrawTypedCharacter(int32_t row, int32_t col) { quillion::DrawTypedCharacter(row, col); }
void ScrollScanlines(int32_t first, int32_t dy) { MoveScanlines(Composition().frame, first, kScanlineCount - 1, dy); }
void MarkScanlinesChanged(int32_t first, int32_t last) {
  quillion::MarkScanlinesChanged(Composition().frame, first, last);
}
// Rows whose extent may have changed: every scanline is looked at again,
// and composed again where the rows say so.
void MarkAllScanlinesChanged() { SetScanlineBits(Composition().frame, 0, kScanlineCount - 1, kLineLookAgain); }
void ClearMarkerList(int32_t list) { Composition().display.ClearMarkerList(list); }
void AddMarkerSpan(int32_t firstX, int32_t lastX, int32_t list) {
  Composition().display.AddMarkerSpan(firstX, lastX, list);
}
void AssignMarkerLists(int32_t first, int32_t last, int32_t innerList, int32_t endList, bool mark) {
  Composition().display.AssignMarkerLists(Composition().frame, first, last, innerList, endList, mark);
}
void RefreshDisplay() { RefreshWholeDisplay(); }
void ResetPagePicture() { ResetComposition(); }
void DrawCursorOverlay(const CursorOverlay&) {}
void EraseCursorOverlay() {}

bool DrawCellSample(CharCell& cell, const SamplePicture& picture) { return DrawStyleSample(cell, picture); }

}  // namespace quillion::page_link
