// The cursor and selection overlay.
//
// SYS_SHOW_CURSOR works out where the selection stands on the page and hands
// the result to the display, which draws it over the page picture; the
// selection always stands on allocated cells. SYS_CURSOR_EXTENT answers the
// rectangle it covers.
#pragma once

#include <cstdint>

namespace quillion {

struct CursorOverlay {
  int32_t firstTop = 0;     // the selection's first row: Baseline - Ascent
  int32_t firstBottom = 0;  // Baseline + Descent, at most RasterHeight - 1
  int32_t startX = 0;       // where the selection starts
  int32_t baselineY = 0;    // first row's baseline plus the fine offset at the start
  int32_t endX = 0;         // after the last selected cell's advance
  int32_t rise = 0;         // fine offset at the start minus that at the end
  int32_t inkAbove = 0;     // ink span of the selected characters
  int32_t inkBelow = 0;
  int32_t inkTop = 0;
  int32_t inkBottom = 0;
  int32_t lastTop = 0;  // the selection's last row
  int32_t lastBottom = 0;
  int32_t rowsBetween = -1;  // rows strictly between; -1 within one row
  int32_t reserved = 0;
  int32_t handles = 0;  // -1: draw handles (one-row selection, handles shown)
};

int32_t ShowCursorCommand();
int32_t HideCursorCommand();
int32_t CursorExtentCommand(void* data);

}  // namespace quillion
