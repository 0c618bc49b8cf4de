/*
 * Turns attribute settings, steps, presets and fine moves into engine commands sent through sink_.
 * Setting or stepping an attribute brings its status_ entry up to date, then sends the scope, then
 * the command, whose own data carries no scope. Fine moves send no scope command: BuildFineRecord
 * resolves the scope into explicit rows and columns from the current cursor and anchor.
 */
#include "host/attribute_bridges.h"

#include <algorithm>

#include "core/char_cell.h"
#include "engine/entry.h"
#include "page/cursor.h"
#include "page/editing.h"
#include "page/text_buffer.h"

namespace quillion {
namespace {

// A number outside the range gives an empty mask, so SetAttribute can pass the same n here and to
// ColourBit.
uint32_t AttributeBit(int32_t n) { return n >= 0 && n < kScalarAttributeCount ? kAttributeMaskBits[n] : 0; }
uint32_t ColourBit(int32_t n) { return n >= ATTR_CHARACTER_TOP && n < kAttributeCount ? ColourMaskBit(n) : 0; }

}  // namespace

void AttributeBridge::SendScope() { sink_.InnerCommand(ATTR_SET_SCOPE, scope_, nullptr); }

void AttributeBridge::SendMasks(FunctionCode code, uint32_t attributeMask, uint32_t colourMask) {
  int32_t masks[2] = {static_cast<int32_t>(attributeMask), static_cast<int32_t>(colourMask)};
  sink_.Command(code, 0, masks);
}

void AttributeBridge::Apply(uint32_t attributeMask, uint32_t colourMask) {
  SendScope();
  SendMasks(ATTR_APPLY, attributeMask, colourMask);
}

void AttributeBridge::Grab(uint32_t attributeMask, uint32_t colourMask) {
  SendMasks(ATTR_GRAB, attributeMask, colourMask);
}

// A value past a limit is refused, not clamped: with a maximum of 100, 120 returns 100 and nothing
// is stored or sent.
int32_t AttributeBridge::SetAttribute(int32_t n, int32_t v) {
  if (n < 0 || n >= kAttributeCount) return 0;
  StatusEntry& e = status_[n];
  if (v != e.value) {
    if (v > e.maximum) return e.maximum;
    if (v < e.minimum) return e.minimum;
    e.value = static_cast<int16_t>(v);
    e.changed = 1;
  }
  // Also reached when v equals the stored value, so the same value can be applied again to another
  // scope.
  Apply(AttributeBit(n), ColourBit(n));
  return 0;
}

// The status entry is clamped, but d is sent whole with the limits: at 95 with a maximum of 100, a
// step of 10 stores 100 and sends 10.
void AttributeBridge::StepOne(int32_t n, int32_t d) {
  if (d == 0 || n < 0 || n >= kScalarAttributeCount) return;
  StatusEntry& e = status_[n];
  e.value = static_cast<int16_t>(std::clamp<int32_t>(e.value + d, e.minimum, e.maximum));
  e.changed = 1;
  SendScope();
  int32_t data[4] = {d, e.maximum, e.minimum, static_cast<int32_t>(AttributeBit(n))};
  sink_.Command(ATTR_STEP, n, data);
}

void AttributeBridge::StepAttribute(int32_t n, int32_t d) { StepOne(n, d); }

void AttributeBridge::StepTwoAttributes(int32_t n1, int32_t d1, int32_t n2, int32_t d2) {
  StepOne(n1, d1);
  StepOne(n2, d2);
}

// Presets count from 0 here but from 1 in the commands.
void AttributeBridge::ApplyPreset(int32_t k) {
  SendScope();
  sink_.Command(STYLE_APPLY, k + 1, nullptr);
}

void AttributeBridge::SetPreset(int32_t k) { sink_.Command(STYLE_STORE, k + 1, nullptr); }

namespace {

enum FineScope : int32_t {
  kSelectedText = 0,
  kToWordEnd = 1,
  kEntireWord = 2,
  kToRowEnd = 3,
  kEntireRow = 4,
  kToPageEnd = 5,
  kEntirePage = 6,
  kWholePage = 7,
};

// The record takes dy before dx, the reverse of the parameters.
FinePositionRecord Cells(int32_t dx, int32_t dy, Position start, Position end) {
  return {dy, dx, start.row, start.col, end.row, end.col, 0};
}
FinePositionRecord WholeRows(int32_t dx, int32_t dy, int32_t first, int32_t last, bool page = false) {
  return {dy, dx, first, -1, last, -1, page ? 1 : 0};
}

}  // namespace

// The selection is put in order first because the cursor is then read as its start and the anchor
// as its end. On false, record is left unwritten.
bool BuildFineRecord(int32_t scope, int32_t dx, int32_t dy, FinePositionRecord& record) {
  PutSelectionInReadingOrder();
  const EngineState& s = ReadEngineState();
  const int32_t row = s.cursorRow;
  const int32_t col = s.cursorCol;
  if (scope == kSelectedText && (dx != 0 || dy != 0)) {
    // A selection of a whole row moves the row; one over several rows, the page.
    if (s.anchorRow != row) {
      scope = kWholePage;
    } else if (col <= FirstTextColumn(row) && s.anchorCol >= RowLength(row) - 1) {
      // In a row of length 12 this needs the anchor at column 11 or beyond and the cursor no
      // further than the first text column.
      scope = kEntireRow;
    }
  }
  switch (scope) {
    case kSelectedText: record = Cells(dx, dy, {row, col}, {s.anchorRow, s.anchorCol}); return true;
    case kToWordEnd: record = Cells(dx, dy, {row, col}, {row, WordEnd(row, col)}); return true;
    case kEntireWord: {
      int32_t start = col;
      while (start > 0 && !IsSeparator(row, start - 1)) --start;
      record = Cells(dx, dy, {row, start}, {row, WordEnd(row, col)});
      return true;
    }
    case kToRowEnd: record = Cells(dx, dy, {row, col}, {row, RowLength(row)}); return true;
    case kEntireRow: record = WholeRows(dx, dy, row, row); return true;
    case kToPageEnd: record = WholeRows(dx, dy, row, -1); return true;
    case kEntirePage: {
      const int32_t first = LayerFirstRow(s.currentLayer);
      if (first < 0) return false;
      record = WholeRows(dx, dy, first, -1);
      return true;
    }
    case kWholePage: record = WholeRows(dx, dy, 0, -1, true); return true;
    default: return false;
  }
}

void FinePositionBridge::Move(int32_t dx, int32_t dy) {
  FinePositionRecord record;
  if (!BuildFineRecord(scope_, dx, dy, record)) return;
  sink_.Command(dx != 0 || dy != 0 ? POS_FINE_SHIFT : POS_FINE_RESET, 0, &record);
}

}  // namespace quillion
