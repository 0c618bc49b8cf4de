// Command group 1: typing and the cursor keys.
#include <algorithm>
#include <cstring>

#include "core/callback.h"
#include "core/commands.h"
#include "core/state.h"
#include "core/status.h"
#include "page/command_groups.h"
#include "page/cursor.h"
#include "page/page_links.h"
#include "page/row_spacing.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"

namespace quillion {
namespace {

// Shown by both OverwriteOrReport and TypeCharacter, so the operator reads the same words for
// either way of overwriting.
constexpr const char* kBufferFullMessage = "TEXT BUFFER FULL";

// Bit 0 alone decides; other bits in the status entry are ignored.
bool InsertMode() { return (StatusValue(ST_INSERT_MODE) & 1) != 0; }
int32_t CursorX() { return XAtColumn(Shared().cursorRow, Shared().cursorCol).x; }

// Overwriting that failed although the position exists: the store is full,
// and the operator is told so as when inserting. A cursor past column 255 of
// a still or roll page stands after a full row: a character there is refused
// with "ROW FULL", and the answer is false.
bool OverwriteOrReport(uint16_t code) {
  const EngineState& s = Shared();
  if (!IsCrawlPage() && s.cursorCol >= kRowColumns) {
    (void)RefuseFullRow(s.cursorRow, s.cursorCol);
    return false;
  }
  // A write that fails for another reason stays silent, and the answer is still true, so Tab
  // carries on as after a success.
  if (!OverwriteCell(code) && LastWriteFailedForLackOfBlocks()) ShowError(kBufferFullMessage);
  return true;
}

// Types one character at the cursor: inserts or overwrites, echoes it, then moves on. Row and
// column are copied before the write, so the echo and the change mark refer to the typed cell
// whatever the cursor does afterwards.
void TypeCharacter(int32_t value) {
  EngineState& s = Shared();
  if (value < kSpaceCode || value > 255) return;  // not a typed character
  const auto code = static_cast<uint16_t>(value);
  if (IsCrawlPage()) MoveCursorTo(0, s.cursorCol);
  const int32_t row = s.cursorRow;
  const int32_t col = s.cursorCol;
  const CharCell* at = CellAt(row, col);
  bool inserted = false;
  bool failed = false;
  // Inserting needs text at or behind the cursor: in a row of length 5, column 5 takes the
  // overwrite path even in insert mode. A tab cell under the cursor forces insertion in overwrite
  // mode too, so the tab is pushed along and not replaced.
  const bool insert = col < RowLength(row) && (InsertMode() || (at != nullptr && at->code == kTabCode));
  // What would push a cell off the row, or land past its end, is refused:
  // the page, the cursor and the undo history stay as they are.
  if ((insert || col >= kRowColumns) && RefuseFullRow(row, col)) return;
  if (insert) {
    // The undo record is taken before the cells shift, and after the full-row test above, so a
    // refused key leaves no record.
    PageUndo().SaveInsertion(s.cursorRow, s.cursorCol, s.cursorRow, s.cursorCol);
    InsertCell(code);  // reports a full store itself
    inserted = true;
  } else {
    failed = !OverwriteCell(code);
    if (failed && LastWriteFailedForLackOfBlocks()) ShowError(kBufferFullMessage);
  }
  EchoCharacter(row, col);
  // An insertion shifts the cells behind it, so echoing a single cell is not enough and the row is
  // marked; a successful overwrite relies on the echo.
  if (inserted || failed) MarkRowChanged(row, 1);

  // Spaces, and any character on a crawl page, leave through CursorRight and so skip the wrap test
  // below.
  if (code == kSpaceCode || IsCrawlPage()) {
    CursorRight(true);
    return;
  }
  MoveCursorBy(0, 1);
  // The test looks at the position after the new character. The character itself stays on its row;
  // the cursor alone wraps to the start of the next one.
  if (XAtColumn(s.cursorRow, s.cursorCol).x > kWrapLimit) {
    MoveCursorTo(s.cursorRow, 0);
    CursorDown(true);
  }
  AnchorToCursor();
}

// Column 0 of the current layer's first row (after undoing roll scrolling).
void GoToLayerStart() {
  EngineState& s = Shared();
  UndoRollScrolling();
  int32_t target = CursorRowForLayer(s.currentLayer);
  // When the cursor is already on the layer's row, the target becomes layer 0's row, so a repeated
  // Home gets out of the layer.
  if (s.currentLayer != 0 && s.cursorRow == target) target = CursorRowForLayer(0);
  PlaceCursor(target, 0);
  if (IsCrawlPage()) {
    Row(0).left = s.leftMargin;
    MarkRowChanged(0, 1);
  }
}

// Works in stages on still and roll pages: the first press goes to column 0, and a press at column
// 0 goes on to the layer's start. A crawl page goes straight to the layer's start, which also
// moves the line back to the left margin.
void Home() {
  EngineState& s = Shared();
  if (!IsCrawlPage() && s.cursorCol > 0) {
    PlaceCursor(s.cursorRow, 0);
    return;
  }
  GoToLayerStart();
}

void End() {
  EngineState& s = Shared();
  if (IsCrawlPage()) {
    MoveCursorTo(0, RowLength(0));
    const int32_t x = XAtColumn(0, s.cursorCol).x;
    RowRecord& line = Row(0);
    // Shifts the line so that its end meets the right margin. With Left 100, right margin 600 and
    // the text ending at 900, Left becomes -200. The cap at the left margin keeps a short line
    // from being pushed right.
    line.left = std::min<int32_t>(line.left + s.rightMargin - x, s.leftMargin);
    MarkRowChanged(0, 1);
  } else if (s.cursorCol == RowLength(s.cursorRow)) {
    // At the end of a row, End goes on to the layer's last row, and from there to layer 0's last
    // row. A negative answer is raised to row 0 before it is used as an index.
    int32_t target = LayerLastRow(s.currentLayer);
    if (s.currentLayer != 0 && s.cursorRow == target) target = LayerLastRow(0);
    target = std::max(target, 0);
    PlaceCursor(target, RowLength(target));
    (void)RowFits(target);
  } else {
    MoveCursorTo(s.cursorRow, RowLength(s.cursorRow));
  }
  AnchorToCursor();
}

void Up() {
  EngineState& s = Shared();
  // The x position is read before the move and turned back into a column afterwards, because the
  // same column can stand elsewhere in a row with other character widths. Down and the page keys
  // do the same.
  const int32_t x = CursorX();
  CursorUp();
  MoveCursorTo(s.cursorRow, ColumnAtX(s.cursorRow, x));
  AnchorToCursor();
}

void Down() {
  EngineState& s = Shared();
  const int32_t x = CursorX();
  CursorDown(false);
  MoveCursorTo(s.cursorRow, ColumnAtX(s.cursorRow, x));
  AnchorToCursor();
}

void CrawlPageUp() {
  EngineState& s = Shared();
  RowRecord& line = Row(0);
  MoveCursorTo(0, s.cursorCol);
  // With the cursor at or before the left margin, the line first moves right by the width between
  // the margins, bringing earlier text into view: margins 100 and 600 give 500.
  if (CursorX() <= s.leftMargin) line.left += s.rightMargin - s.leftMargin;
  MoveCursorTo(0, ColumnAtX(0, s.leftMargin));
  // Puts the cursor's column exactly on the left margin. CursorX must be read after the two steps
  // above, since it depends on both Left and the column. The cap keeps the line's start from
  // passing the margin.
  line.left = std::min<int32_t>(line.left + s.leftMargin - CursorX(), s.leftMargin);
  MarkRowChanged(0, 1);
  AnchorToCursor();
}

void RollPageUp() {
  EngineState& s = Shared();
  const int32_t x = CursorX();
  if (s.cursorRow == 0) {
    MarkAllRowsChanged();
  } else if (s.rollOffset == 0) {
    // With no scrolling to undo, the page key goes straight to the first row.
    MoveCursorTo(0, s.cursorCol);
  } else {
    // Scrolls by one page height, but not past the start of the roll: margins 50 and 430 give 380,
    // while an offset of 200 limits the step to 200.
    const int32_t d = std::min<int32_t>(s.bottomMargin - s.topMargin, s.rollOffset);
    ScrollRollDown(d);
    // Goes up at least one row, then further until the row ends above the bottom margin, because
    // scrolling down has pushed rows below it.
    MoveCursorBy(-1, 0);
    while (s.cursorRow > 0 && RowBottom(s.cursorRow) > s.bottomMargin) MoveCursorBy(-1, 0);
  }
  MoveCursorTo(s.cursorRow, ColumnAtX(s.cursorRow, x));
  AnchorToCursor();
}

void PageUp() {
  if (IsCrawlPage()) {
    CrawlPageUp();
  } else if (IsRollPage()) {
    RollPageUp();
  } else {
    GoToLayerStart();
  }
}

void CrawlPageDown() {
  EngineState& s = Shared();
  const int32_t old = s.cursorCol;
  MoveCursorTo(0, std::min(old + 1, kCrawlColumns - 1));
  // Looks one column beyond the new cursor position. If that passes the right margin, the line
  // moves left until the cursor stands on the left margin: a cursor at 590 with the margin at 100
  // takes 490 off Left.
  if (XAtColumn(0, old + 2).x > s.rightMargin) {
    Row(0).left -= XAtColumn(0, s.cursorCol).x - s.leftMargin;
    MarkRowChanged(0, 1);
  }
  MoveCursorTo(0, std::min(ColumnAtX(0, s.rightMargin), kCrawlColumns - 1));
  AnchorToCursor();
}

void RollPageDown() {
  EngineState& s = Shared();
  const int32_t x = CursorX();
  const int32_t next = s.cursorRow + 1;
  if (next < kRowCount) {
    const int32_t page = s.bottomMargin - s.topMargin;
    // With the margins apart this ends; equal margins must not loop.
    while (page > 0 && RowBottom(next) > s.bottomMargin) ScrollRollUp(page);
    // Starts from the current row, so the cursor stays there when not even the next row fits;
    // otherwise the last row that ends within the bottom margin wins.
    int32_t target = s.cursorRow;
    for (int32_t r = next; r < kRowCount && RowBottom(r) <= s.bottomMargin; ++r) target = r;
    MoveCursorTo(target, s.cursorCol);
    // A row with a negative layer belongs to none, so the cursor's arrival puts it in layer 0.
    if (Row(target).layer < 0) Row(target).layer = 0;
  }
  MoveCursorTo(s.cursorRow, ColumnAtX(s.cursorRow, x));
  AnchorToCursor();
}

void PageDown() {
  EngineState& s = Shared();
  if (IsCrawlPage()) {
    CrawlPageDown();
  } else if (IsRollPage()) {
    RollPageDown();
  } else {
    const int32_t x = CursorX();
    const int32_t last = std::max(LayerLastRow(s.currentLayer), 0);
    MoveCursorTo(last, s.cursorCol);
    PlaceAnchor(last, s.anchorCol);
    (void)RowFits(s.cursorRow);
    MoveCursorTo(s.cursorRow, ColumnAtX(s.cursorRow, x));
    AnchorToCursor();
  }
}

// Steps left first and then works on the cell it lands on. Insert mode removes that cell, with an
// undo record taken beforehand; overwrite mode blanks it in place so the cells behind it do not
// move.
void Backspace() {
  EngineState& s = Shared();
  CursorLeft();
  if (InsertMode()) {
    PageUndo().SaveRangeDeletion(s.cursorRow, s.cursorCol, s.cursorRow, s.cursorCol);
    DeleteCell(s.cursorRow, s.cursorCol);
  } else if (CharCell* cell = AllocatedCell(s.cursorRow, s.cursorCol)) {
    // The fine offsets are carried across the clearing, so the blanked cell keeps its position
    // adjustment. A cell without storage needs no blanking.
    const int16_t fineX = cell->fineX;
    const int16_t fineY = cell->fineY;
    ClearCell(*cell);
    cell->fineX = fineX;
    cell->fineY = fineY;
  }
  MarkRowChanged(s.cursorRow, 1);
}

void Enter() {
  EngineState& s = Shared();
  PlaceCursor(s.cursorRow, 0);
  CursorDown(true);
  AnchorToCursor();
}

// Moves to the next tab stop, or acts as Enter when there is none. At the end of the text it
// writes a tab cell, within text in insert mode it inserts one, and in overwrite mode it travels
// over the existing characters.
void Tab() {
  EngineState& s = Shared();
  if (IsCrawlPage()) return;
  int32_t stop = 0;
  if (!NextTabStop(CursorX(), stop)) {
    Enter();
    return;
  }
  const int32_t length = RowLength(s.cursorRow);
  if (s.cursorCol >= length) {
    if (!OverwriteOrReport(kTabCode)) return;
    MoveCursorBy(0, 1);
  } else if (InsertMode()) {
    if (RefuseFullRow(s.cursorRow, s.cursorCol)) return;
    PageUndo().SaveInsertion(s.cursorRow, s.cursorCol, s.cursorRow, s.cursorCol);
    InsertCell(kTabCode);
    MarkRowChanged(s.cursorRow, 1);
    CursorRight(false);
  } else {
    // The stop is looked up again after one step, so a repeated Tab makes progress. The loop then
    // runs just past the stop and one step back follows: with a stop at 300 and columns at 280,
    // 295 and 310, it halts at 310 and returns to 295.
    MoveCursorBy(0, 1);
    if (!NextTabStop(CursorX(), stop)) {
      Enter();
      return;
    }
    while (CursorX() <= stop && s.cursorCol < length) MoveCursorBy(0, 1);
    if (CursorX() <= stop) (void)OverwriteOrReport(kTabCode);  // reached the end of the text
    MoveCursorBy(0, -1);
  }
  AnchorToCursor();
}

// A layer without rows is ignored, leaving both the current layer and the cursor as they were.
void SelectLayer(int32_t layer) {
  const int32_t first = LayerFirstRow(layer);
  if (first < 0) return;
  SetCurrentLayer(layer);
  PlaceCursor(first, 0);
}

}  // namespace

// Runs one key code. KEY_LAYER_AT is the one code that answers with a result; the others, unknown
// codes included, answer 0.
int32_t KeyCommand(int32_t code, int32_t value, void* data) {
  EngineState& s = Shared();
  switch (code) {
    case KEY_CHAR: TypeCharacter(value); break;
    case KEY_HOME: Home(); break;
    case KEY_END: End(); break;
    case KEY_UP: Up(); break;
    case KEY_DOWN: Down(); break;
    case KEY_LEFT: CursorLeft(); break;
    case KEY_RIGHT: CursorRight(false); break;
    case KEY_PAGE_UP: PageUp(); break;
    case KEY_PAGE_DOWN: PageDown(); break;
    case KEY_BACKSPACE: Backspace(); break;
    case KEY_TAB: Tab(); break;
    case KEY_ENTER: Enter(); break;
    case KEY_SAVE_ANCHOR: Keys().savedAnchor = {s.anchorRow, s.anchorCol}; break;
    case KEY_RESTORE_ANCHOR: PlaceAnchor(Keys().savedAnchor.row, Keys().savedAnchor.col); break;
    case KEY_LAYER_AT: {
      int32_t point[2] = {0, 0};
      // The data must hold two 32-bit integers, x position first as the point's first value;
      // copying them needs no particular alignment. A null pointer asks about the point 0, 0.
      if (data != nullptr) std::memcpy(point, data, sizeof point);
      return LayerAtPoint(point[0], point[1]);
    }
    case KEY_SELECT_LAYER: SelectLayer(value); break;
    default: break;
  }
  return 0;
}

}  // namespace quillion
