// The row scheduler: changed rows rendered in idle steps.
//
// Each idle step does a bounded piece of work. The cursor row comes first,
// so that what is typed shows at once; otherwise a cyclic counter walks the
// rows and renders the changed ones that lie on the raster, one step at a
// time, each step preparing the images of at most one block of 32 cells and
// rasterising at most one cell. When a row is finished its height is
// checked and its scanlines are marked to be composed again. A whole pass
// over the rows without a changed one makes the scheduler quiet: from then
// on the scanline pass composes, one run at a time, what is left.
#include <algorithm>

#include "compose/compose.h"
#include "compose/compose_state.h"
#include "compose/compose_step.h"
#include "core/state.h"
#include "page/cursor.h"
#include "page/cursor_overlay.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "render/edge_image.h"
#include "render/rasteriser.h"
#include "render/render_state.h"
#include "typeface/render_cache.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kPenLimit = 1023;
constexpr uint16_t kMovedRowFlag = 0x8000;

RowScheduler& Scheduler() { return Composition().scheduler; }
uint16_t& ChangeFlags(int32_t row) { return PageText().changeFlags[static_cast<size_t>(row)]; }

// Makes the cell's images exist. True when one had to be rendered; noRoom
// is set when a glyph could not be rendered for lack of memory.
bool PrepareImages(CharCell& cell, bool& noRoom) {
  TypefaceMemory& tm = Typefaces();
  if (cell.typeface == 0 || IsPictureCell(cell) || cell.typeface > kTypefaceSlotCount) return false;
  bool rendered = false;
  if (CachedBlock(tm.cache, cell.cacheKey, 0) == nullptr) {
    rendered = true;
    if (FaceImage(tm, RenderBuffers(), cell, true) == nullptr) {
      GlyphView glyph;
      noRoom = FindGlyph(tm, cell.typeface, cell.code, glyph) && tm.freeSize > 0;
      return true;
    }
  }
  // Each edge with a kind has its image (a shadow reuses the face's and the
  // edges' images and renders none of its own).
  for (int32_t edge = kFirstEdge; edge <= kSecondEdge && !noRoom; ++edge) {
    if (EdgeOf(cell, edge).type == 0 || EdgeIsFace(cell, edge)) continue;
    if (CachedBlock(tm.cache, cell.cacheKey, edge) != nullptr) continue;
    rendered = true;
    if (EdgeImage(tm, RenderBuffers(), cell, true, edge) == nullptr) noRoom = true;
  }
  return rendered;
}

void RedrawCursorOverlay() {
  if (!Keys().overlayDrawn) return;
  HideCursorCommand();
  ShowCursorCommand();
}

// A finished row: the height check, which also marks the row's old and new
// spans to be composed again.
int32_t FinishRow(int32_t row, uint16_t savedFlags) {
  return CheckRowHeight(row, (savedFlags & kMovedRowFlag) ? 0 : 1);
}

bool WithinRaster(int32_t row) { return RowTop(row) < Shared().rasterHeight && RowBottom(row) > 0; }

void Advance(RowScheduler& s) {
  s.counter = (s.counter + 1) % kRowCount;
  if (s.counter == 0) {
    if (!s.changedSeen) s.quiet = true;
    s.changedSeen = false;
  }
}

// One step of the row under the counter; true when that row is done with.
bool StepCounterRow(RowScheduler& s) {
  const int32_t row = s.counter;
  if (s.rendering != row) {
    s.rendering = row;
    s.renderer.row = -1;
  }
  if (!RenderRowStep(row)) return false;
  s.rendering = -1;
  const uint16_t saved = s.renderer.savedFlags;
  const int32_t answer = FinishRow(row, saved);
  const EngineState& st = Shared();
  const int32_t selFirst = std::min(st.cursorRow, st.anchorRow), selLast = std::max(st.cursorRow, st.anchorRow);
  if ((answer == -1 && row < selLast) || (row >= selFirst && row <= selLast)) RedrawCursorOverlay();
  return true;
}

}  // namespace

bool RenderRowStep(int32_t row) {
  RowRenderer& rr = Scheduler().renderer;
  TypefaceMemory& tm = Typefaces();
  uint16_t& flags = ChangeFlags(row);
  if (rr.row != row || flags != 0) {
    // The first step, or the row changed again while it was rendered.
    rr.savedFlags = rr.row == row ? static_cast<uint16_t>(rr.savedFlags | flags) : flags;
    flags = 0;
    rr.row = row;
    rr.walker = RowWalker(row);
  }
  const bool crawl = IsCrawlPage();
  if (crawl && row != 0) return true;
  const int32_t columns = crawl ? kCrawlColumns : kRowColumns;
  RowWalker& walk = rr.walker;
  if (walk.col + 1 >= columns) return true;
  if (AllocatedCell(row, walk.col + 1) == nullptr) {
    // Blocks run from the left without gaps: an ordinary row ends here; a
    // crawl line moves on by the empty block.
    if (!crawl) return true;
    for (int32_t i = 0; i < kBlockCells && walk.Next(); ++i) {
    }
    return walk.col + 1 >= columns;
  }
  do {
    if (!walk.Next()) return true;
    CharCell* cell = AllocatedCell(row, walk.col);
    if (cell == nullptr) continue;
    if (cell->changedMask != 0) {
      if (cell->cacheKey != 0) {
        DiscardStaleImages(tm, *cell);
      } else {
        cell->changedMask = 0;
      }
    }
    if (walk.cellX < -kPenLimit || walk.cellX > kPenLimit || IsEmptyCell(*cell) || cell->code == kTabCode) continue;
    bool noRoom = false;
    if (PrepareImages(*cell, noRoom)) {
      // One rasterised cell per step; without room the row counts as
      // finished (what is missing is rendered when the row is drawn).
      return noRoom || walk.col + 1 >= columns;
    }
  } while ((walk.col + 1) % kBlockCells != 0 && walk.col + 1 < columns);
  return walk.col + 1 >= columns;
}

void RowSchedulerStep() {
  RowScheduler& s = Scheduler();
  if (s.quiet && ScanlineStep() == -1) s.quiet = false;

  const EngineState& st = Shared();
  const int32_t cursor = IsCrawlPage() ? 0 : std::clamp(st.cursorRow, 0, kRowCount - 1);
  if (s.rendering == cursor || ChangeFlags(cursor) != 0) {
    if (s.rendering != cursor) {
      if (s.rendering >= 0) {
        s.interrupted = s.rendering;
        s.interruptedFlags = s.renderer.savedFlags;
      }
      s.rendering = cursor;
      s.renderer.row = -1;
    }
    if (!RenderRowStep(cursor)) return;
    s.rendering = -1;
    s.renderer.row = -1;
    (void)FinishRow(cursor, s.renderer.savedFlags);
    if (s.interrupted >= 0) {
      MarkRowChanged(s.interrupted, s.interruptedFlags != 0 ? s.interruptedFlags : 1);
      s.interrupted = -1;
    }
    RedrawCursorOverlay();
    return;
  }
  if (s.rendering >= 0) {
    if (StepCounterRow(s)) Advance(s);
    return;
  }
  // Rows that need nothing are passed over within the step.
  for (int32_t n = 0; n < kRowCount; ++n) {
    const int32_t row = s.counter;
    if (ChangeFlags(row) != 0) {
      s.changedSeen = true;
      const RowRecord& r = Row(row);
      if (r.baseline < 0 || r.baseline >= st.rasterHeight) {
        if (!RowHoldsContent(row) || !WithinRaster(row)) {
          ChangeFlags(row) = 0;
          Advance(s);
          continue;
        }
      }
      if (StepCounterRow(s)) Advance(s);
      return;
    }
    Advance(s);
  }
}

void ComposeIdleStep() {
  ComposeState& c = Composition();
  if (c.frame.pixels == nullptr) return;
  RowSchedulerStep();
  (void)ClearPendingBuffers(c.frame, 0);
  c.display.RefreshDisplayStep(c.frame);
}

bool ComposeHasWork() {
  const ComposeState& c = Composition();
  if (c.frame.pixels == nullptr) return false;
  if (!FirstScreenComposed()) return true;
  return c.display.CopiesPending(c.frame) || BuffersToClear(c.frame);
}

}  // namespace quillion
