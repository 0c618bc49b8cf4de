// Moving the cursor through the text buffer, and putting characters at it.
//
// The selection runs between the cursor (CursorRow, CursorCol) and the anchor
// (AnchorRow, AnchorCol). Every placement of the cursor also places the
// anchor, unless the keyboard bridge brackets the move with KEY_SAVE_ANCHOR
// and KEY_RESTORE_ANCHOR (Shift held), so that only the cursor end moves.
//
// The page kinds move differently. A still page refuses rows that would start
// below the bottom margin. A roll page has no bottom: it scrolls up while the
// cursor goes below the bottom margin and back down when the cursor returns
// above the top margin (RollOffset is how far it has scrolled). A crawl page
// is one line: the cursor stays on row 0 and the line's Left moves 500 pixels
// at a time when the cursor leaves the margins sideways.
#pragma once

#include <cstdint>

#include "core/char_cell.h"
#include "page/cursor_overlay.h"
#include "page/text_buffer.h"

namespace quillion {

inline constexpr int32_t kWrapLimit = 2000;  // no character starts right of it
inline constexpr int32_t kCrawlScrollStep = 500;

struct KeyboardState {
  Position savedAnchor;
  int32_t lastPictureNumber = -1;  // picture under the cursor at the last overlay; -1: none yet
  CursorOverlay overlay;
  bool overlayDrawn = false;  // the cursor and selection overlay is on the picture
};

// The engine's keyboard state.
KeyboardState& Keys();

// The shell puts the selection ends in reading order when Shift or the mouse
// button is released, so that the cursor end starts the selection.
void PutSelectionInReadingOrder();

void CursorDown(bool newRow);
// What moving down does on the row the cursor has just reached: with the
// new-row flag, a row of another layer (or one never used) gets a new row
// for the current layer in front of it; CurrentLayer follows the row.
void EnterCursorRow(bool newRow);
void CursorUp();
void CursorLeft();
void CursorRight(bool newRow);
// Keeps the row within the bottom margin; nonzero when it moved the cursor back.
[[nodiscard]] int32_t RowFits(int32_t row);
// Puts a character into the cursor cell (allocating it); false when no cell
// could be had.
[[nodiscard]] bool OverwriteCell(uint16_t code);
void SetCellChar(uint16_t code, CharCell& cell);
// Draws a just-typed character at once instead of waiting for the idle renderer.
void EchoCharacter(int32_t row, int32_t col);

// Roll pages: scroll up by d (the page moves up), and back down.
void ScrollRollUp(int32_t d);
void ScrollRollDown(int32_t c);
// Scrolls a roll page back when the row has come above the top margin.
void ScrollBackForRow(int32_t row);
// Undoes all roll scrolling.
void UndoRollScrolling();

// Every change of the cursor, the anchor and the current layer goes through
// these, so that what always holds for them is checked in one place: both
// ends stay on a row of the page (0..kRowCount-1). A column may stand one
// before the row start (-1) for the length of a move, and past the last cell
// of a full row. Each does exactly the assignment it names.
//
// Both ends on one position:
void PlaceCursor(int32_t row, int32_t col);
// The cursor end only (the anchor stays, as while Shift is held):
void MoveCursorTo(int32_t row, int32_t col);
void MoveCursorBy(int32_t dRow, int32_t dCol);
// The anchor end only:
void PlaceAnchor(int32_t row, int32_t col);
void AnchorToCursor();
// The layer that typing and new rows go to (CurrentLayer).
void SetCurrentLayer(int32_t layer);

// The largest column up to limitCol whose x is at most limitX (0 if none).
int32_t LastColumnWithin(int32_t row, int32_t limitCol, int32_t limitX);

// SYS_CLICK and SYS_DRAG.
int32_t ClickCommand(void* data);
int32_t DragCommand(int32_t value, void* data);

}  // namespace quillion
