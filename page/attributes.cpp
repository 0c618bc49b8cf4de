// Command group 4: moving attribute values between the current set and the
// characters.
//
// The current values are the status table's entries 0..23 and the twelve
// current colours. A scope (ATTR_SET_SCOPE) chooses the stretch of text an
// apply or step acts on: the selection, a word, a row, the current layer or
// the page, from the cursor or from the start. Every change is saved for undo
// first; only the fields the masks select are saved. Mouse scaling keeps the
// sizes the characters had when the drag began and scales from those, so
// that a drag back to the start point gives the sizes back exactly.
#include "page/attributes.h"

#include <algorithm>
#include <cstring>

#include "core/commands.h"
#include "core/state.h"
#include "core/status.h"
#include "page/command_groups.h"
#include "page/cursor.h"
#include "page/editing.h"
#include "page/field_bindings.h"
#include "page/undo_buffer.h"

namespace quillion {
namespace {

constexpr uint16_t kScopeAny = 0xF01F;
constexpr uint16_t kToAnchor = 0x0001;
constexpr uint16_t kToWordEnd = 0x0002;
constexpr uint16_t kToRowEnd = 0x0004;
constexpr uint16_t kToLayerEnd = 0x0008;
constexpr uint16_t kToPageEnd = 0x0010;
constexpr uint16_t kFromWordStart = 0x1000;
constexpr uint16_t kFromRowStart = 0x2000;
constexpr uint16_t kFromLayerStart = 0x4000;
constexpr uint16_t kFromPageStart = 0x8000;
constexpr uint32_t kHeightBit = 0x100;
constexpr uint32_t kWidthBit = 0x80;

bool Before(const Position& a, const Position& b) { return a.row < b.row || (a.row == b.row && a.col < b.col); }

// Visits every allocated cell of the range. A row's column 255 continues at
// column 0 of the next row, which is marked changed; a crawl line ends at
// column 8191.
template <typename Visit>
void WalkRange(const CellRange& range, Visit&& visit) {
  if (IsCrawlPage()) {
    const int32_t last = std::min(range.end.col, kCrawlColumns - 1);
    for (int32_t c = std::max(range.start.col, 0); c <= last; ++c) {
      if (CharCell* cell = AllocatedCell(0, c)) visit(*cell);
    }
    return;
  }
  Position p;
  Position end;
  if (!ResolvePosition(range.start.row, range.start.col, p)) return;
  // An end before column 0 (the end of an empty row's text) ends the row before.
  if (range.end.col < 0) {
    end = {range.end.row - 1, kRowColumns - 1};
  } else if (!ResolvePosition(range.end.row, range.end.col, end)) {
    end = {kRowCount - 1, kRowColumns - 1};
  }
  while (!Before(end, p)) {
    if (CharCell* cell = AllocatedCell(p.row, p.col)) visit(*cell);
    if (++p.col == kRowColumns) {
      p.col = 0;
      if (++p.row >= kRowCount) break;
      MarkRowChanged(p.row, 1);
    }
  }
}

// Moves col left over the word it stands in.
int32_t WordStart(int32_t row, int32_t col, bool keepSeparator) {
  int32_t c = col;
  for (int32_t steps = 0; steps < col && !IsSeparator(row, c); ++steps) --c;
  if (!keepSeparator && IsSeparator(row, c)) ++c;
  return c;
}

CellRange Selection() {
  PutSelectionInReadingOrder();
  const EngineState& s = Shared();
  return CellRange{{s.cursorRow, s.cursorCol}, {s.anchorRow, s.anchorCol}};
}

bool ReadWords(void* data, int32_t* out, int32_t count) {
  if (data == nullptr) return false;
  std::memcpy(out, data, sizeof(int32_t) * static_cast<size_t>(count));
  return true;
}

void Step(int32_t attribute, void* data) {
  int32_t d[4] = {};
  if (!ReadWords(data, d, 4)) return;
  const int32_t delta = d[0];
  const int32_t maximum = d[1];
  const int32_t minimum = d[2];
  const auto bits = static_cast<uint32_t>(d[3]);
  EngineState& s = Shared();
  CellRange range = Selection();
  if (LayerFirstRow(s.currentLayer) < 0) return;
  if (range.start == range.end && (s.applyScope & kToAnchor) == 0) {
    if (!ScopeRange(s.applyScope, range, true)) return;
  }
  MarkRowChanged(range.start.row, 1);
  PageUndo().SaveAttributes(range.start.row, range.start.col, range.end.row, range.end.col, bits, 0);
  switch (attribute) {
    case ATTR_HEIGHT:
    case ATTR_WIDTH:
    case ATTR_ITALIC:
    case ATTR_ROTATION:
    case ATTR_KERNING:
    case ATTR_BLUR:
    case ATTR_EDGE1_DEPTH:
    case ATTR_EDGE1_BLUR:
    case ATTR_SHADOW1_X:
    case ATTR_SHADOW1_Y:
    case ATTR_SHADOW2_X:
    case ATTR_SHADOW2_Y: break;
    default: return;  // other attributes have no steps
  }
  WalkRange(range, [&](CharCell& cell) {
    if (!HoldsCharacter(cell)) return;
    const int32_t old = CellAttribute(cell, attribute);
    // In 64 bits: a delta near the ends of the range must not wrap past the bounds.
    int64_t value = int64_t{old} + delta;
    if (value > maximum) {
      value = maximum;
    } else if (value < minimum) {
      value = minimum;
    }
    SetCellAttribute(cell, attribute, static_cast<int32_t>(value));
    if (CellAttribute(cell, attribute) != old) cell.changedMask |= bits;
  });
}

// Drag points and the handle are raster positions; beyond this distance
// from the origin (far past any raster) they are held at it, which keeps the
// distances between them and the scale factors made from them in range.
constexpr int32_t kPointLimit = 1 << 20;

int32_t HeldPoint(int32_t v) { return std::clamp(v, -kPointLimit, kPointLimit); }

// The overlay's bottom-left corner, where the scaling handle sits.
void HandlePoint(int32_t& x, int32_t& y) {
  const CursorOverlay& o = Keys().overlay;
  x = HeldPoint(o.startX);
  y = HeldPoint(o.firstBottom);
}

// The drag point of a scaling command; false without one.
bool ReadDragPoint(void* data, int32_t& x, int32_t& y) {
  int32_t point[2] = {};
  if (!ReadWords(data, point, 2)) return false;
  x = HeldPoint(point[0]);
  y = HeldPoint(point[1]);
  return true;
}

void ScaleBegin(void* data) {
  int32_t px = 0;
  int32_t py = 0;
  if (!ReadDragPoint(data, px, py)) return;
  int32_t hx = 0;
  int32_t hy = 0;
  HandlePoint(hx, hy);
  AttributeState& a = PageAttributes();
  a.scaleReferenceY = hy - py;
  a.scaleReferenceX = px - (hx + 6);
  const CellRange range = Selection();
  PageUndo().SaveAttributes(range.start.row, range.start.col, range.end.row, range.end.col, kHeightBit | kWidthBit, 0);
  WalkRange(range, [](CharCell& cell) {
    if (!HoldsCharacter(cell)) return;
    cell.scaleBaseHeight = cell.height;
    cell.scaleBaseWidth = cell.width;
  });
}

// A factor beyond (limit + 1) x 65536 gives the same size as that bound for
// every base, so holding it there keeps the product within 64 bits.
int64_t ScaledSize(int64_t factor, int32_t base, int32_t limit) {
  const int64_t bound = (int64_t{limit} + 1) * 65536;
  const int64_t m = std::clamp(factor, -bound, bound) * base;
  const int64_t size = m > 655359 ? m / 65536 : 10;
  return std::min<int64_t>(size, limit);
}

void ScaleTo(int32_t bits, void* data) {
  int32_t px = 0;
  int32_t py = 0;
  if (!ReadDragPoint(data, px, py)) return;
  int32_t hx = 0;
  int32_t hy = 0;
  HandlePoint(hx, hy);
  const AttributeState& a = PageAttributes();
  const auto dy = static_cast<int16_t>(hy - py);
  const int32_t dx = px - hx - 6;
  const int64_t refY = a.scaleReferenceY != 0 ? a.scaleReferenceY : 1;
  const int64_t refX = a.scaleReferenceX != 0 ? a.scaleReferenceX : 1;
  int64_t g = 65536;
  int64_t h = 65536;
  if ((bits & kHeightBit) != 0) {
    g = dy * int64_t{65536} / refY;
    h = refY * 65536 / (dy != 0 ? dy : 1);
  }
  // The width is a percentage of the height: take the height change out.
  if ((bits & kWidthBit) != 0) h = h * dx / refX;
  WalkRange(Selection(), [&](CharCell& cell) {
    if (!HoldsCharacter(cell)) return;
    if ((bits & kHeightBit) != 0) {
      const auto v = static_cast<int16_t>(ScaledSize(g, cell.scaleBaseHeight, 250));
      if (v != cell.height) {
        cell.height = v;
        cell.changedMask |= kHeightBit;
      }
    }
    if ((bits & kWidthBit) != 0) {
      const auto v = static_cast<uint16_t>(std::max<int64_t>(ScaledSize(h, cell.scaleBaseWidth, 500), 0));
      if (v != cell.width) {
        cell.width = v;
        cell.changedMask |= kWidthBit;
      }
    }
  });
  const EngineState& s = Shared();
  const CharCell* cursor = CellAt(s.cursorRow, s.cursorCol);
  if (cursor == nullptr || !HoldsCharacter(*cursor)) return;
  if ((bits & kHeightBit) != 0) SetStatus(ATTR_HEIGHT, cursor->height);
  if ((bits & kWidthBit) != 0) SetStatus(ATTR_WIDTH, cursor->width);
}

}  // namespace

bool ScopeRange(uint16_t scope, CellRange& range, bool forStep) {
  PutSelectionInReadingOrder();
  const EngineState& s = Shared();
  if ((scope & kScopeAny) == 0) return false;
  const bool crawl = IsCrawlPage();
  const int32_t row = s.cursorRow;
  Position start{row, s.cursorCol};
  if ((scope & (kFromRowStart | kFromLayerStart | kFromPageStart)) == 0) {
    if ((scope & (kFromWordStart | kToWordEnd)) != 0 && !forStep && IsSeparator(row, s.cursorCol)) return false;
    if ((scope & kFromWordStart) != 0) start.col = WordStart(row, s.cursorCol, forStep);
  } else if ((scope & kFromRowStart) != 0) {
    start = {row, 0};
  } else if ((scope & kFromLayerStart) != 0) {
    const int32_t first = LayerFirstRow(s.currentLayer);
    if (first < 0) return false;
    start = {first, 0};
  } else {
    start = {0, 0};
  }
  Position end{row, s.cursorCol};
  if (!crawl) {
    if ((scope & kToLayerEnd) != 0) end.row = std::max(LayerLastRow(s.currentLayer), 0);
    if ((scope & kToPageEnd) != 0) end.row = LastUsedRow();
  }
  // The end of a row's text is its last character, not the cell after it.
  if ((scope & (kToRowEnd | kToLayerEnd | kToPageEnd)) != 0) end.col = RowLength(end.row) - 1;
  if ((scope & kToWordEnd) != 0) end.col = WordEnd(end.row, end.col);
  if ((scope & kToAnchor) != 0) end = {s.anchorRow, s.anchorCol};
  if (Before(end, start)) return false;
  range = {start, end};
  return true;
}

void ApplyToScope(uint32_t attributeMask, uint32_t colourMask) {
  attributeMask &= ~kCodeMaskBit;
  if (attributeMask == 0 && colourMask == 0) return;
  CellRange range;
  if (!ScopeRange(Shared().applyScope, range)) return;
  MarkRowChanged(range.start.row, 1);
  PageUndo().SaveAttributes(range.start.row, range.start.col, range.end.row, range.end.col, attributeMask, colourMask);
  const uint32_t pictureMask = attributeMask & ~kAttributeMaskBits[ATTR_TYPEFACE];
  WalkRange(range, [&](CharCell& cell) {
    if (!HoldsCharacter(cell)) return;
    cell.changedMask |= ApplyCurrent(IsPictureCell(cell) ? pictureMask : attributeMask, colourMask, cell);
  });
}

void GrabFromCursor(uint32_t attributeMask, uint32_t colourMask) {
  const EngineState& s = Shared();
  const CharCell* cell = CellAt(s.cursorRow, s.cursorCol);
  if (cell == nullptr || !HoldsCharacter(*cell)) return;
  GrabFromCell(attributeMask & ~kCodeMaskBit, colourMask, *cell);
}

int32_t AttributeCommand(int32_t code, int32_t value, void* data) {
  int32_t masks[2] = {};
  switch (code) {
    case ATTR_APPLY:
      if (ReadWords(data, masks, 2))
        ApplyToScope(static_cast<uint32_t>(masks[0]), static_cast<uint32_t>(masks[1]) & kAllColoursMask);
      break;
    case ATTR_GRAB:
      if (ReadWords(data, masks, 2))
        GrabFromCursor(static_cast<uint32_t>(masks[0]), static_cast<uint32_t>(masks[1]) & kAllColoursMask);
      break;
    case ATTR_STEP: Step(value, data); break;
    case ATTR_SET_SCOPE:
      if (value >= 0 && value < static_cast<int32_t>(kScopeBits.size())) {
        Shared().applyScope = kScopeBits[static_cast<size_t>(value)];
      }
      break;
    case STYLE_STORE:
    case STYLE_APPLY:
    case STYLE_DRAW_SAMPLE: return PresetCommand(code, value, data);
    case ATTR_SCALE_BEGIN: ScaleBegin(data); break;
    case ATTR_SCALE_TO: ScaleTo(value, data); break;
    default: break;
  }
  return 0;
}

}  // namespace quillion
