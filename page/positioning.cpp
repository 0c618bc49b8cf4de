#include "page/positioning.h"

#include <algorithm>

#include "core/state.h"
#include "page/page_links.h"
#include "page/text_buffer.h"
#include "render/rasteriser.h"
#include "render/render_state.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

int16_t Narrow(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

bool InLayer(const RowRecord& r, int32_t layer) { return layer == 0 ? r.layer < 1 : r.layer == layer; }
int32_t LayoutLayer(int32_t row) { return std::max<int32_t>(Row(row).layer, 0); }

// The row's pitch starts here: the scanline after the row above.
int32_t PitchTop(const RowRecord& r) { return r.baseline - r.ascent - r.spaceAbove; }

// Every scanline the row covers with its layout or its ink.
struct Span {
  int32_t first = 0, last = 0;
};
Span RowSpan(const RowRecord& r) {
  return {r.baseline - std::max<int32_t>({r.ascent, r.ascent + r.spaceAbove, r.inkAbove}),
          r.baseline + std::max<int32_t>({r.descent, r.descent + r.spaceBelow, r.inkBelow})};
}

// Content measured for the height check: where the spacing is negative, the
// row counts as needing at least its folded height, so that spacing the
// operator made negative survives the row being drawn again.
RowContent MeasureForHeightCheck(int32_t row) {
  RowContent c = MeasureRow(row);
  const RowRecord& r = Row(row);
  if (r.spaceAbove < 0) c.ascent = std::max<int32_t>(c.ascent, r.ascent + r.spaceAbove);
  if (r.spaceBelow < 0) c.descent = std::max<int32_t>(c.descent, r.descent + r.spaceBelow);
  return c;
}

// Height check steps 1 and 2: the ink fields follow the content, and room
// the content does not use moves into the spacing (the pitch stays).
void KeepPitchForContent(int32_t row, const RowContent& c) {
  RowRecord& r = Row(row);
  r.inkAbove = Narrow(c.inkAbove);
  r.inkBelow = Narrow(c.inkBelow);
  if (r.ascent > c.ascent) {
    r.spaceAbove = Narrow(r.spaceAbove + r.ascent - c.ascent);
    r.ascent = Narrow(c.ascent);
  }
  if (r.descent > c.descent) {
    r.spaceBelow = Narrow(r.spaceBelow + r.descent - c.descent);
    r.descent = Narrow(c.descent);
  }
}

// Spacing changes by d on one side of the baseline. Less room first comes
// out of the height, down to what the content needs, then goes negative in
// the spacing; more room fills negative spacing first, then the height.
void ChangeSpacing(int16_t& height, int16_t& space, int32_t content, int32_t d) {
  if (d < 0) {
    int32_t h = height + d;
    if (h < content) {
      space = Narrow(space + h - content);
      h = content;
    }
    height = Narrow(h);
  } else {
    space = Narrow(space + d);
    if (space > 0) {
      height = Narrow(height + space);
      space = 0;
    }
  }
}

bool NextRowInSameLayer(int32_t row) { return row + 1 < kRowCount && Row(row + 1).layer == Row(row).layer; }

}  // namespace

void ScrollScanlinesFrom(int32_t first, int32_t dy) {
  if (dy == 0) return;
  first = std::max(first, 0);
  if (first >= Shared().rasterHeight) return;
  page_link::ScrollScanlines(first, dy);
}

RowContent MeasureRow(int32_t row) {
  RowContent out;
  if (row < 0 || row >= kRowCount) return out;
  // A crawl line continues through the row entries after row 0.
  const int32_t entries = IsCrawlPage() && row == 0 ? kCrawlRows : 1;
  const TypefaceMemory& tm = Typefaces();
  const RenderState& rs = RenderBuffers();
  RowExtents ext;
  for (int32_t e = 0; e < entries; ++e) {
    for (uint16_t number : Row(row + e).blocks) {
      if (number == 0) break;  // blocks are allocated from the left without gaps
      const CellBlock* block = PageText().blockTable[number];
      if (block == nullptr) break;
      for (const CharCell& cell : block->cells) {
        if (IsEmptyCell(cell)) {
          ext.offsetY += cell.fineY;  // an empty cell still carries its offset on
          continue;
        }
        out.any = true;
        CellExtents(tm, rs, cell, ext);
      }
    }
  }
  out.ascent = std::max(ext.ascent, ext.inkAbove);
  out.descent = std::max(ext.descent, ext.inkBelow);
  out.inkAbove = ext.inkAbove;
  out.inkBelow = ext.inkBelow;
  return out;
}

int32_t FittedAscent(const RowContent& c) { return c.any ? std::max(c.ascent, kMinAscent) : kEmptyAscent; }
int32_t FittedDescent(const RowContent& c) { return c.any ? std::max(c.descent, kMinDescent) : kEmptyDescent; }

void LayoutRows(int32_t row, int32_t layer) {
  if (layer < 0) {
    for (int32_t i = 0; i < LayerCount(); ++i) LayoutRows(row, LayerNumber(i));
    return;
  }
  row = std::clamp(row, 0, kRowCount - 1);
  int32_t first = LayerFirstRow(layer);
  if (first < 0) {
    if (layer != 0) return;
    Row(0).layer = 0;
    first = 0;
  }
  int32_t y = 0;
  int32_t from = 0;
  if (first < row) {
    int32_t above = row - 1;
    while (above > first && !InLayer(Row(above), layer)) --above;
    const RowRecord& a = Row(above);
    y = a.baseline + a.descent + a.spaceBelow;
    from = row;
  } else if (layer != 0) {
    const RowRecord& f = Row(first);
    y = f.baseline - (f.spaceAbove + f.ascent + 1);
    from = first;
  } else {
    y = Shared().topMargin - Shared().rollOffset;
    from = 0;
  }
  for (int32_t r = from; r < kRowCount; ++r) {
    RowRecord& rec = Row(r);
    if (!InLayer(rec, layer)) continue;
    y += rec.spaceAbove + rec.ascent + 1;
    rec.baseline = y;
    y += rec.spaceBelow + rec.descent;
  }
}

void FitRowAbove(int32_t row) {
  if (row < 0 || row >= kRowCount) return;
  const int32_t fresh = FittedAscent(MeasureRow(row));
  RowRecord& r = Row(row);
  const int32_t d = r.spaceAbove + r.ascent - fresh;
  ScrollScanlinesFrom(PitchTop(r), -d);
  MarkRowChanged(row, 1);
  r.ascent = Narrow(fresh);
  r.spaceAbove = 0;
  r.baseline -= d;
  LayoutRows(row, LayoutLayer(row));
}

void FitRowBelow(int32_t row) {
  if (row < 0 || row >= kRowCount) return;
  const int32_t fresh = FittedDescent(MeasureRow(row));
  RowRecord& r = Row(row);
  const int32_t d = r.descent + r.spaceBelow - fresh;
  ScrollScanlinesFrom(r.baseline + fresh + 1, -d);
  MarkRowChanged(row, 1);
  r.descent = Narrow(fresh);
  r.spaceBelow = 0;
  LayoutRows(row, LayoutLayer(row));
}

void FitRowToContent(int32_t row) {
  FitRowAbove(row);
  FitRowBelow(row);
}

int32_t GrowRow(int32_t row, int32_t ascent, int32_t descent, int32_t mode) {
  if (row < 0 || row >= kRowCount) return 0;
  RowRecord& r = Row(row);
  int32_t ga = ascent - r.ascent;
  int32_t gd = descent - r.descent;
  // Room already given to the row as positive spacing is used first, in
  // every mode: it moves nothing. (It is what the height check sets aside
  // when content is deleted; typing it back must not push the rows down.)
  if (ga > 0 && r.spaceAbove > 0) {
    const int32_t t = std::min<int32_t>(ga, r.spaceAbove);
    r.ascent = Narrow(r.ascent + t);
    r.spaceAbove = Narrow(r.spaceAbove - t);
    ga -= t;
  }
  if (gd > 0 && r.spaceBelow > 0) {
    const int32_t t = std::min<int32_t>(gd, r.spaceBelow);
    r.descent = Narrow(r.descent + t);
    r.spaceBelow = Narrow(r.spaceBelow - t);
    gd -= t;
  }
  const bool absorb = mode == kGrowAfterChange || (mode == kGrowTyping && NextRowInSameLayer(row));
  if ((ga > 0 || gd > 0) && absorb) {
    if (ga > 0) {
      r.ascent = Narrow(ascent);
      r.spaceAbove = Narrow(r.spaceAbove - ga);
    }
    if (gd > 0) {
      r.descent = Narrow(r.descent + gd);
      r.spaceBelow = Narrow(r.spaceBelow - gd);
    }
    return 0;
  }
  if (ga == 0 && gd == 0) return 0;
  if (r.baseline + r.descent < 0 || r.baseline - r.ascent >= Shared().rasterHeight) return 1;
  const int32_t top = PitchTop(r);
  const int32_t bottom = r.baseline + r.descent + r.spaceBelow;
  ScrollScanlinesFrom(top, ga);
  ScrollScanlinesFrom(bottom + ga + 1, gd);
  r.ascent = Narrow(r.ascent + ga);
  r.descent = Narrow(r.descent + gd);
  LayoutRows(row, LayoutLayer(row));
  return -1;
}

int32_t CheckRowHeight(int32_t row, int32_t mode) {
  if (row < 0 || row >= kRowCount) return 0;
  const Span before = RowSpan(Row(row));
  const RowContent c = MeasureForHeightCheck(row);
  KeepPitchForContent(row, c);
  const int32_t answer = GrowRow(row, c.ascent, c.descent, mode);
  const Span after = RowSpan(Row(row));
  page_link::MarkScanlinesChanged(before.first, before.last);
  page_link::MarkScanlinesChanged(after.first, after.last);
  return answer;
}

bool GrowRowForTyping(int32_t row) {
  if (row < 0 || row >= kRowCount) return false;
  const RowContent c = MeasureForHeightCheck(row);
  KeepPitchForContent(row, c);
  return GrowRow(row, c.ascent, c.descent, kGrowTyping) == -1;
}

void AddSpaceAbove(int32_t row, int32_t d) {
  if (d == 0 || row < 0 || row >= kRowCount) return;
  const int32_t content = FittedAscent(MeasureRow(row));
  RowRecord& r = Row(row);
  const int32_t top = PitchTop(r);
  ChangeSpacing(r.ascent, r.spaceAbove, content, d);
  ScrollScanlinesFrom(top, d);
  MarkRowChanged(row, 1);
  r.baseline += d;
  LayoutRows(row, LayoutLayer(row));
}

void AddSpaceBelow(int32_t row, int32_t d) {
  if (d == 0 || row < 0 || row >= kRowCount) return;
  const int32_t content = FittedDescent(MeasureRow(row));
  RowRecord& r = Row(row);
  const int32_t bottom = r.baseline + r.descent + r.spaceBelow;
  ChangeSpacing(r.descent, r.spaceBelow, content, d);
  ScrollScanlinesFrom(bottom + 1, d);
  MarkRowChanged(row, 1);
  LayoutRows(row, LayoutLayer(row));
}

}  // namespace quillion
