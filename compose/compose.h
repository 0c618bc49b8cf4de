// Page composition: rows drawn into the frame buffer, scanlines composed and
// the idle steps that render, compose and show the page.
#pragma once

#include <cstdint>

#include "compose/compose_state.h"

namespace quillion {
struct CharCell;
}

namespace quillion {

// Display set-up (once, in SYS_START): the frame buffer, the raster size and
// the display picture, with the fatal messages when memory cannot be had.
// False when the engine cannot start.
[[nodiscard]] bool SetUpDisplay();
// Frees the frame buffer and the display picture (shutdown).
void ReleaseDisplay();

// Draws every cell of the row in six passes, bottom to top: shadows 3, 2
// and 1, edge 2, edge 1, faces; so every shadow of the row lies under every
// edge and every edge under every face.
void DrawRow(int32_t row);
// Recomposes scanlines first..last from their background and every row
// crossing them.
void ComposeScanlines(int32_t first, int32_t last);
// One step of the scanline pass; -1 when some row is still marked changed.
int32_t ScanlineStep();
// One step of preparing the row's images; true when the row is finished.
bool RenderRowStep(int32_t row);
// One step of the row scheduler.
void RowSchedulerStep();
// The rest of SYS_IDLE after compaction: the scheduler, one released buffer
// cleared, one display refresh step.
void ComposeIdleStep();
// Something is still to be rendered, composed, cleared or shown.
[[nodiscard]] bool ComposeHasWork();

// A typed character drawn at once, every layer in pass order, and its
// scanlines shown.
void DrawTypedCharacter(int32_t row, int32_t col);
// The cell's images drawn with its pen at x on the baseline, every layer in
// pass order, into the scanlines that have LineBuffers; its advance.
int32_t DrawCellAt(CharCell& cell, int32_t x, int32_t baseline);
// SYS_REDRAW: every scanline composed again and every row rendered again.
void RedrawEverything();
// Every scanline of the raster copied to the display again.
void RefreshWholeDisplay();
// A new page: the frame buffer forgets the old page's scanlines.
void ResetComposition();

// A row that may draw something: on a crawl page row 0, otherwise a row
// with a block.
[[nodiscard]] bool RowHoldsContent(int32_t row);
// The rows a scanline lies under: rows that hold something and whose ink
// extent covers y.
[[nodiscard]] bool RowDrawsAt(int32_t row, int32_t y);
[[nodiscard]] bool AnyRowCovers(int32_t y);

}  // namespace quillion
