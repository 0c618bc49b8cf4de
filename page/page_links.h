// What the page model tells the layers above it.
//
// Typing, moving and deleting ask for the page picture to be redrawn and its
// scanlines moved, and the page's background picture to be loaded or removed.
// Composition sits above the page model (it reads the text buffer), so the
// page model cannot call it; these declarations are the one narrow way up,
// defined by composition (compose/page_display.cpp), apart from loading and
// removing the background picture, which need the picture readers and are
// defined beside them (images/background_commands.cpp). Everything else the
// page model needs lies below it and is called directly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillion {

struct CharCell;
struct CursorOverlay;

namespace page_link {

// Background picture: load by name with a placement code, or remove it.
void LoadBackground(const char* name, int32_t placement);
void RemoveBackground();
// The name of a picture slot and the two sizes from its picture's head;
// false while the slot holds no picture.
bool PictureInfo(int32_t slotIndex, const char*& name, int32_t& size1, int32_t& size2);

// Page composition and the display.
void DrawTypedCharacter(int32_t row, int32_t col);
// Scanlines from first to the end of the frame move by dy (positive: down);
// their buffers move with them. Row baselines are the caller's to move.
void ScrollScanlines(int32_t first, int32_t dy);
void MarkScanlinesChanged(int32_t first, int32_t last);
void MarkAllScanlinesChanged();
// The margin and tab-stop markers drawn over the picture: eight lists of
// spans, one list per scanline.
void ClearMarkerList(int32_t list);
void AddMarkerSpan(int32_t firstX, int32_t lastX, int32_t list);
void AssignMarkerLists(int32_t first, int32_t last, int32_t innerList, int32_t endList, bool mark);
// Every scanline of the raster is shown again.
void RefreshDisplay();
// A new page: the page picture's scanlines start over.
void ResetPagePicture();
void DrawCursorOverlay(const CursorOverlay& overlay);
void EraseCursorOverlay();

// A preset style's sample picture, its pixels already cleared.
struct SamplePicture {
  std::byte* pixels = nullptr;  // bottom row first
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;  // 24 or 32
  int32_t rowBytes = 0;      // padded to two bytes
};
// Draws the cell centred into the picture; false when nothing was drawn.
bool DrawCellSample(CharCell& cell, const SamplePicture& picture);

}  // namespace page_link
}  // namespace quillion
