/*
 * Passes the page model's requests on to undo, layout, composition and typeface code, supplying
 * the parts of g_engine they work on. In the other direction, ConnectTypefaceMemory hands the
 * typeface memory a set of callbacks, through which it can redraw and lay out rows and visit the
 * cache keys held in cells.
 */
#include "page/page_links.h"

#include "render/compose.h"
#include "engine/engine.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "render/rasteriser.h"
#include "render/style_sample.h"
#include "typeface/render_cache.h"

namespace quillion::page_link {

void SaveInsertion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
  g_engine.undo.SaveInsertion(firstRow, firstCol, lastRow, lastCol);
}
void SaveOverwrite(int32_t row, int32_t col) { g_engine.undo.SaveOverwrite(row, col); }
void SaveRangeDeletion(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
  g_engine.undo.SaveRangeDeletion(firstRow, firstCol, lastRow, lastCol);
}
void ClearUndoHistory() { g_engine.undo.Clear(false); }

// The quillion:: prefix is essential in these forwarders: without it the name would find the
// function itself, which would call itself without end.
void LayoutRows(int32_t row, int32_t layer) { quillion::LayoutRows(row, layer); }
int32_t CheckRowHeight(int32_t row, int32_t mode) { return quillion::CheckRowHeight(row, mode); }
bool GrowRowForTyping(int32_t row) { return quillion::GrowRowForTyping(row); }
void GrowRow(int32_t row, int32_t ascent, int32_t descent, int32_t mode) {
  (void)quillion::GrowRow(row, ascent, descent, mode);
}
void FitRowToContent(int32_t row) {
  FitRowAbove(row);
  FitRowBelow(row);
}

void LoadBackground(const char*, int32_t) {}
void RemoveBackground() {}

void DrawTypedCharacter(int32_t row, int32_t col) { quillion::DrawTypedCharacter(row, col); }
void ScrollScanlines(int32_t first, int32_t dy) {
  MoveScanlines(g_engine.compose.frame, first, kScanlineCount - 1, dy);
}
void MarkScanlinesChanged(int32_t first, int32_t last) {
  quillion::MarkScanlinesChanged(g_engine.compose.frame, first, last);
}
// Rows whose extent may have changed: every scanline is looked at again,
// and composed again where the rows say so.
void MarkAllScanlinesChanged() { SetScanlineBits(g_engine.compose.frame, 0, kScanlineCount - 1, kLineLookAgain); }
void ClearMarkerList(int32_t list) { g_engine.compose.display.ClearMarkerList(list); }
void AddMarkerSpan(int32_t firstX, int32_t lastX, int32_t list) {
  g_engine.compose.display.AddMarkerSpan(firstX, lastX, list);
}
void AssignMarkerLists(int32_t first, int32_t last, int32_t innerList, int32_t endList, bool mark) {
  g_engine.compose.display.AssignMarkerLists(g_engine.compose.frame, first, last, innerList, endList, mark);
}
void RefreshDisplay() { RefreshWholeDisplay(); }
void ResetPagePicture() { ResetComposition(); }
void DrawCursorOverlay(const CursorOverlay&) {}
void EraseCursorOverlay() {}

void ReleaseCacheKey(uint16_t key) { quillion::ReleaseCacheKey(g_engine.typefaceMemory, key); }

void ClearPictureSlot(int32_t slotIndex) {
  // Slots below 10 are left alone, and an index outside the table is ignored.
  if (slotIndex < 10 || slotIndex >= kSlotCount) return;
  // Drops the pointer without freeing what it pointed to.
  g_engine.typefaceMemory.slots[static_cast<size_t>(slotIndex)].data = nullptr;
}
bool PictureInfo(int32_t, const char*&, int32_t&, int32_t&) { return false; }

bool GlyphInkBox(const CharCell& cell, InkBox& box) {
  GlyphBox b;
  // On failure the caller's box keeps its old contents.
  if (!GlyphInkBounds(g_engine.typefaceMemory, g_engine.render, cell, b)) return false;
  box = InkBox{b.left, b.top, b.right, b.bottom};
  return true;
}
bool GlyphAdvance(const CharCell& cell, int32_t& advance) {
  GlyphView glyph;
  // FindGlyph serves purely as a test that the glyph exists. The typeface number is checked before
  // it, and on failure advance is left unset.
  if (cell.typeface > kTypefaceSlotCount || !FindGlyph(g_engine.typefaceMemory, cell.typeface, cell.code, glyph)) {
    return false;
  }
  int32_t dy = 0;
  // The vertical part of the advance comes back in dy and is discarded.
  advance = Advance(g_engine.typefaceMemory, g_engine.render, cell, 0, dy);
  return true;
}
bool DrawCellSample(CharCell& cell, const SamplePicture& picture) { return DrawStyleSample(cell, picture); }

namespace {

void ClearAllRowChanges() { g_engine.text.changeFlags.fill(0); }
void LayOutPage() { LayoutRows(0, 0); }

// Every cell of every block in use, whatever row holds it.
void ForEachCellKey(uint16_t (*visit)(uint16_t key, void* context), void* context) {
  // Goes through the block table and not the rows, so a key in a block that no row refers to is
  // updated as well.
  for (CellBlock* block : g_engine.text.blockTable) {
    if (block == nullptr) continue;
    for (CharCell& cell : block->cells) {
      // A key of 0 means the cell has none and is skipped. The visitor's answer replaces the key,
      // so it must return the same key to leave a cell unchanged.
      if (cell.cacheKey != 0) cell.cacheKey = visit(cell.cacheKey, context);
    }
  }
}

// Every cell of every row, by the blocks the row holds. A crawl line is
// rendered as row 0 whichever row entry holds its cells.
void ForEachRowCell(bool (*visit)(uint8_t typeface, uint16_t& key, void* context), void* context) {
  const bool crawl = IsCrawlPage();
  for (int32_t row = 0; row < kRowCount; ++row) {
    bool redraw = false;
    for (uint16_t number : Row(row).blocks) {
      // The number is checked before it indexes the table; 0 and anything from kBlockCount up
      // count as no block.
      CellBlock* block = number > 0 && number < kBlockCount ? g_engine.text.blockTable[number] : nullptr;
      if (block == nullptr) continue;
      // The |= does not short-circuit, so the remaining cells are still visited after one has
      // asked for a redraw. The key is passed by reference and may be changed on the way.
      for (CharCell& cell : block->cells) redraw |= visit(cell.typeface, cell.cacheKey, context);
    }
    // One mark after all the row's blocks is enough, however many cells asked for it.
    if (redraw) MarkRowChanged(crawl ? 0 : row, 1);
  }
}

}  // namespace

void ConnectTypefaceMemory() {
  // The order must match the fields of TypefacePageLink. ClearAllRowChanges and LayOutPage have
  // the same signature, so the compiler would not notice if they were swapped.
  g_engine.typefaceMemory.page = TypefacePageLink{MarkAllRowsChanged, ClearAllRowChanges, LayOutPage, ForEachCellKey,
                                                   ForEachRowCell};
}

}  // namespace quillion::page_link
