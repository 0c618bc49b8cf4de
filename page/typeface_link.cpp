#include "page/typeface_link.h"

#include "page/positioning.h"
#include "page/text_buffer.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

void ClearAllRowChanges() { PageText().changeFlags.fill(0); }
void LayOutPage() { LayoutRows(0, 0); }

// Every cell of every block in use, whatever row holds it.
void ForEachCellKey(uint16_t (*visit)(uint16_t key, void* context), void* context) {
  for (CellBlock* block : PageText().blockTable) {
    if (block == nullptr) continue;
    for (CharCell& cell : block->cells) {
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
      CellBlock* block = number > 0 && number < kBlockCount ? PageText().blockTable[number] : nullptr;
      if (block == nullptr) continue;
      for (CharCell& cell : block->cells) redraw |= visit(cell.typeface, cell.cacheKey, context);
    }
    if (redraw) MarkRowChanged(crawl ? 0 : row, 1);
  }
}

}  // namespace

void ConnectTypefaceMemory() {
  Typefaces().page =
      TypefacePageLink{MarkAllRowsChanged, ClearAllRowChanges, LayOutPage, ForEachCellKey, ForEachRowCell};
}

}  // namespace quillion
