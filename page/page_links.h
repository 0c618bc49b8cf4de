// Where the page model meets the subsystems that are still to join it.
//
// Typing, moving and deleting record their changes for undo, ask for rows to
// be laid out again, and ask for the page picture to be redrawn. Those
// subsystems (the undo buffer, vertical layout, page composition, the render
// cache and its typeface slots, the glyph rasteriser) are not part of this
// engine yet, so each call point below does nothing and answers "nothing
// there" until its subsystem fills it in. They are the only places where the
// page model reaches outside itself; nothing else needs to change when they
// are connected.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillion {

struct CharCell;
struct CursorOverlay;

namespace page_link {

// Undo buffer (the recorders the keyboard uses; the editing and attribute
// commands reach g_engine.undo directly).
void SaveInsertion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol);
void SaveOverwrite(int32_t row, int32_t col);
void SaveRangeDeletion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol);
void ClearUndoHistory();

// Vertical layout.
void LayoutRows(int32_t row, int32_t layer);
// The height check after a row has been rendered: takes the row's ink
// extents from its content and gives it room (mode as for GrowRow: 0 when
// the row was marked as moved, 1 otherwise). Answers -1 when the rows were
// laid out again, 0 when nothing moved, 1 when the row lies outside the
// raster.
int32_t CheckRowHeight(int32_t row, int32_t mode);
// Gives the row room for content of these extents and lays the rows below
// out again (mode 0: as after an undo).
void GrowRow(int32_t row, int32_t ascent, int32_t descent, int32_t mode);
// Makes the row's heights fit its content and clears its spacing.
void FitRowToContent(int32_t row);

// Background picture: load by name with a placement code, or remove it.
void LoadBackground(const char* name, int32_t placement);
void RemoveBackground();
// Grows the row to hold a just-typed character; true when the rows were laid
// out again (the typed character then waits for the idle renderer).
bool GrowRowForTyping(int32_t row);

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

// Render cache and typeface slots.
void ReleaseCacheKey(uint16_t key);
void ClearPictureSlot(int32_t slotIndex);  // 10..13
// The name of a picture slot and the two sizes from its picture's head;
// false while the slot holds no picture.
bool PictureInfo(int32_t slotIndex, const char*& name, int32_t& size1, int32_t& size2);

// Lets the typeface memory mark, lay out and renumber the page's cells.
void ConnectTypefaceMemory();

// Glyphs: the ink box of a cell's glyph relative to its left x and baseline
// (y grows downward); false when the cell has no glyph.
struct InkBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
bool GlyphInkBox(const CharCell& cell, InkBox& box);
// The pen advance of a cell that has a glyph; false when it has none.
bool GlyphAdvance(const CharCell& cell, int32_t& advance);

// A preset style's sample picture, its pixels already cleared.
struct SamplePicture {
  std::byte* pixels = nullptr;  // bottom row first
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;     // 24 or 32
  int32_t rowBytes = 0;         // padded to two bytes
};
// Draws the cell centred into the picture; false when nothing was drawn.
bool DrawCellSample(CharCell& cell, const SamplePicture& picture);

}  // namespace page_link
}  // namespace quillion
