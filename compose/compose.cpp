// Rows into scanlines.
//
// A row is drawn in six passes over its cells, from column 0 with the row's
// spacing rules, one layer of every cell per pass, bottom to top: shadow 3,
// shadow 2, shadow 1, edge 2, edge 1, the face. So every shadow of a row
// lies under every edge of that row and every edge under every face; rows
// are drawn in order, so a later row covers an earlier one. A shadow renders
// nothing of its own: it draws the face or edge image its shape names again,
// moved by its offset, in its colours. Pictures draw in the face pass alone.
//
// ComposeScanlines redraws a range of scanlines from scratch: it gives each
// a LineBuffer, fills it with the background (just before the first image
// reaches it, so that the buffer is still in the cache when it is drawn
// into) and draws every row that crosses the range. Only scanlines of the
// range are "shown" (bit 31) while it runs, so DrawBlock writes into them
// alone and decodes past the rest.
#include "compose/compose.h"

#include <algorithm>

#include "compose/compose_state.h"
#include "core/callback.h"
#include "core/state.h"
#include "page/text_buffer.h"
#include "platform/platform.h"
#include "render/draw_block.h"
#include "render/edge_image.h"
#include "render/rasteriser.h"
#include "render/render_state.h"
#include "render/rendered_block.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr const char* kFrameBufferFailed = "FatalError\n\nUnable to allocate memory\nfor the Virtual Frame Buffer";
constexpr const char* kBitmapFailed = "FatalError\n\nUnable to allocate memory\nfor the BitMap";
constexpr const char* kScaledBitmapFailed = "FatalError\n\nUnable to allocate memory\nfor the Scaled BitMap";
constexpr int32_t kPenLimit = 1023;
constexpr int32_t kScanlineLook = 32;

ComposeState& Compose() { return Composition(); }
FrameBuffer& Frame() { return Composition().frame; }

int32_t InkTop(const RowRecord& r) { return r.baseline - r.inkAbove; }
int32_t InkBottom(const RowRecord& r) { return r.baseline + r.inkBelow; }
bool RowChanged(int32_t row) { return PageText().changeFlags[static_cast<size_t>(row)] != 0; }

// Visits the row's cells up to lastCol that can draw, with the x where each
// starts and the running vertical offset (fine offsets so far, less the
// vertical advances of the cells before it). Tabs and cells far off the
// raster only move the pen; a row's blocks run from the left without gaps,
// so the first missing block ends an ordinary row.
template <typename Visit>
void WalkCells(int32_t row, int32_t lastCol, Visit visit) {
  const bool crawl = IsCrawlPage();
  TypefaceMemory& tm = Typefaces();
  RowWalker walk(row);
  int32_t fall = 0;
  while (walk.col < lastCol) {
    if (!crawl && (walk.col + 1) % kBlockCells == 0 && AllocatedCell(row, walk.col + 1) == nullptr) break;
    if (!walk.Next()) break;
    const CharCell& c = *walk.cell;
    if (IsEmptyCell(c) || c.code == kTabCode) continue;
    const int32_t offsetY = walk.carryY - fall;
    if (walk.cellX >= -kPenLimit && walk.cellX <= kPenLimit) {
      if (CharCell* cell = AllocatedCell(row, walk.col)) visit(walk.col, *cell, walk.cellX, offsetY);
    }
    int32_t dy = 0;
    (void)Advance(tm, RenderBuffers(), c, walk.cellX, dy);
    fall += dy;
  }
}

// The last column a row's walk visits. A crawl line ends with its last
// allocated block: the cells after it are blank and move nothing, and a
// line's walk is made twice for every strip and every tick of a crawl.
int32_t LastColumn() {
  if (!IsCrawlPage()) return kRowColumns - 1;
  int32_t end = 1;
  for (int32_t entry = 0; entry < kCrawlRows; ++entry) {
    const RowRecord& r = Row(entry);
    for (int32_t slot = 0; slot < kRowSlots; ++slot) {
      if (r.blocks[static_cast<size_t>(slot)] != 0) end = entry * kRowColumns + (slot + 1) * kBlockCells;
    }
  }
  return std::min(end, kCrawlColumns) - 1;
}

// Where an image of the cell lands: its first scanline and x.
struct Placement {
  const std::byte* block = nullptr;
  int32_t line = 0, x = 0, lastLine = 0;
};

Placement PlaceImage(const std::byte* block, int32_t x, int32_t baseline, int32_t offsetY, int32_t dx, int32_t dy) {
  Placement p;
  if (block == nullptr) return p;
  const RenderedBlockHead& h = BlockHead(block);
  p.block = block;
  p.line = baseline - h.rowsAbove.get() + offsetY + dy;
  p.lastLine = baseline + h.inkBelow.get() + offsetY + dy;
  p.x = x + h.left.get() + dx;
  return p;
}

// The passes of a row, bottom to top.
enum Pass : int32_t { PASS_SHADOW3, PASS_SHADOW2, PASS_SHADOW1, PASS_EDGE2, PASS_EDGE1, PASS_FACE, kPassCount };

// The image of layer 0 (the face) or of edge 1 or 2, moved by (dx, dy) beyond
// where that image itself is drawn; nothing when the layer draws nothing.
Placement LayerPlacement(CharCell& cell, int32_t layer, int32_t x, int32_t baseline, int32_t offsetY, int32_t dx,
                         int32_t dy) {
  TypefaceMemory& tm = Typefaces();
  if (layer == 0) return PlaceImage(FaceImage(tm, RenderBuffers(), cell, true), x, baseline, offsetY, dx, dy);
  if (!EdgeDraws(cell, layer)) return {};
  const EdgeGeometry g = CellEdgeGeometry(cell, layer);
  return PlaceImage(EdgeImage(tm, RenderBuffers(), cell, true, layer), x, baseline, offsetY, g.offsetX + dx,
                    g.offsetY + dy);
}

// What the pass draws of the cell: the image, where, and in which colours.
struct PassImage {
  Placement place;
  const ColourRecord* top = nullptr;
  const ColourRecord* bottom = nullptr;
};

PassImage PassPlacement(CharCell& cell, int32_t pass, int32_t x, int32_t baseline, int32_t offsetY) {
  switch (pass) {
    case PASS_FACE:
      return {LayerPlacement(cell, 0, x, baseline, offsetY, 0, 0), &cell.characterTop, &cell.characterBottom};
    case PASS_EDGE1:
      return {LayerPlacement(cell, kFirstEdge, x, baseline, offsetY, 0, 0), &cell.edge1Top, &cell.edge1Bottom};
    case PASS_EDGE2:
      return {LayerPlacement(cell, kSecondEdge, x, baseline, offsetY, 0, 0), &cell.edge2Top, &cell.edge2Bottom};
    default: {
      if (IsPictureCell(cell)) return {};
      const CellShadow s = ShadowOf(cell, PASS_SHADOW1 - pass + 1);
      const int32_t layer = ShadowLayer(s.shape);
      if (layer < 0) return {};
      return {LayerPlacement(cell, layer, x, baseline, offsetY, s.x, s.y), s.top, s.bottom};
    }
  }
}

Placement FacePlacement(CharCell& cell, int32_t x, int32_t baseline, int32_t offsetY) {
  return LayerPlacement(cell, 0, x, baseline, offsetY, 0, 0);
}

void DrawPlaced(const Placement& p, const ColourRecord& top, const ColourRecord& bottom) {
  if (p.block == nullptr) return;
  const RenderedBlockHead& h = BlockHead(p.block);
  ++Compose().blocksDrawn;
  (void)DrawBlock(Frame(), p.block, p.line, p.x, top, bottom, 0, h.rowsAbove.get() + h.inkBelow.get(),
                  TextureSource{&RenderBuffers().textures, &Typefaces()});
}

// Each image is fetched just before it is drawn: rendering another image can
// move the blocks in the typeface memory.
void DrawPass(CharCell& cell, int32_t pass, int32_t x, int32_t baseline, int32_t offsetY) {
  const PassImage image = PassPlacement(cell, pass, x, baseline, offsetY);
  if (image.place.block != nullptr) DrawPlaced(image.place, *image.top, *image.bottom);
}

// The passes a cell draws in (a superset: kinds without a geometry count).
uint32_t CellPasses(const CharCell& cell) {
  if (IsEmptyCell(cell)) return 0;
  uint32_t passes = 1u << PASS_FACE;
  if (IsPictureCell(cell)) return passes;
  if (cell.edge1Type >= EDGE_OUTLINE) passes |= 1u << PASS_EDGE1;
  if (cell.edge2Type >= EDGE_OUTLINE) passes |= 1u << PASS_EDGE2;
  for (int32_t n = 1; n <= kShadowCount; ++n) {
    if (ShadowLayer(ShadowOf(cell, n).shape) >= 0) passes |= 1u << (PASS_SHADOW1 - n + 1);
  }
  return passes;
}

// The passes any cell of the row draws in. Each pass walks the row, placing
// every cell again, so a pass no cell uses is left out.
uint32_t RowPasses(int32_t row) {
  uint32_t passes = 0;
  const int32_t entries = IsCrawlPage() && row == 0 ? kCrawlRows : 1;
  for (int32_t e = 0; e < entries && row + e < kRowCount; ++e) {
    for (uint16_t number : Row(row + e).blocks) {
      const CellBlock* block = number != 0 ? PageText().blockTable[number] : nullptr;
      if (block == nullptr) break;  // blocks are allocated from the left without gaps
      for (const CharCell& cell : block->cells) passes |= CellPasses(cell);
    }
  }
  return passes;
}

// One cell's layers in pass order, with its pen at x.
void DrawCellLayers(CharCell& cell, int32_t x, int32_t baseline, int32_t offsetY) {
  for (int32_t pass = 0; pass < kPassCount; ++pass) DrawPass(cell, pass, x, baseline, offsetY);
}

// Scanlines without a LineBuffer get one, filled with their background, and
// all of first..last are shown. A scanline for which no buffer can be had
// stays unmapped.
void ProvideLineBuffers(int32_t first, int32_t last) {
  FrameBuffer& fb = Frame();
  first = std::max(first, 0);
  last = std::min(last, kScanlineCount - 1);
  for (int32_t y = first; y <= last; ++y) {
    uint32_t& e = fb.map[static_cast<size_t>(y)];
    if ((e & kLineNumberMask) == 0) {
      uint32_t n = AllocateLineBuffer(fb);
      if (n == 0 && ClearPendingBuffers(fb, 1) >= 0) n = AllocateLineBuffer(fb);
      if (n == 0) continue;
      FillBackground(LineBuffer(fb, n), y);
      e |= n;
    }
    e |= kLineShown;
  }
}

// Gives LineBuffers to the scanlines of first..last that need one (step 4
// of composing) and marks those whose content is invalid or moved to receive
// their background (DrawBlock fills each just before it first draws into
// it). Answers the last scanline that could be served.
int32_t AllocateRange(int32_t first, int32_t last) {
  FrameBuffer& fb = Frame();
  int32_t end = last;
  for (int32_t y = first; y <= end;) {
    uint32_t& e = fb.map[static_cast<size_t>(y)];
    if (!(e & kLineNeedsBuffer)) {
      ++y;
      continue;
    }
    if ((e & kLineNumberMask) == 0) {
      const uint32_t n = AllocateLineBuffer(fb);
      if (n == 0) {
        int32_t waiting = 0;
        for (int32_t k = y; k <= end; ++k) {
          uint32_t& w = fb.map[static_cast<size_t>(k)];
          if ((w & kLineNeedsBuffer) && (w & kLineNumberMask) == 0) {
            w &= ~kLineShown;
            ++waiting;
          }
        }
        const int32_t answer = ClearPendingBuffers(fb, waiting);
        const int32_t cleared = answer >= 0 ? waiting : waiting + answer;
        if (cleared > 0) continue;
        end = y - 1;
        break;
      }
      e |= n;
    }
    e = (e & ~kLineNeedsBuffer) | kLineShown | kLineInvalid | kLineDrawn;
    ++y;
  }
  for (int32_t y = first; y <= end; ++y) {
    uint32_t& e = fb.map[static_cast<size_t>(y)];
    if ((e & kLineShown) && (e & kLineNumberMask) != 0) {
      if (e & (kLineInvalid | kLineMoved)) fb.fillPending[static_cast<size_t>(y)] = true;
      e &= ~(kLineInvalid | kLineMoved);
    }
  }
  return end;
}

}  // namespace

bool SetUpDisplay() {
  BlockAllocator& memory = *Platform().memory;
  ComposeState& c = Compose();
  auto* block = static_cast<uint8_t*>(memory.Allocate(kFrameBufferBytes));
  if (block == nullptr) {
    ShowError(kFrameBufferFailed);
    return false;
  }
  InitFrameBuffer(c.frame, block);
  c.scheduler = RowScheduler{};

  // The raster is the RESOLUTION preference, never larger than the frame
  // buffer's display holds and never smaller than the preferences allow.
  const IniFile& settings = *Platform().programSettings;
  EngineState& s = Shared();
  s.rasterWidth = std::clamp(settings.GetInt("RESOLUTION", "HORIZONTAL", 640), 64, kMaxRasterWidth);
  s.rasterHeight = std::clamp(settings.GetInt("RESOLUTION", "VERTICAL", 480), 48, kMaxRasterHeight);

  bool scaledFailed = false;
  if (!c.display.Create(memory, s.rasterWidth, s.rasterHeight, scaledFailed)) {
    ShowError(scaledFailed ? kScaledBitmapFailed : kBitmapFailed);
    memory.Free(block);
    c.frame = FrameBuffer{};
    return false;
  }
  return true;
}

void ReleaseDisplay() {
  BlockAllocator* memory = Platform().memory;
  ComposeState& c = Compose();
  if (memory == nullptr) return;
  if (c.frame.pixels != nullptr) memory->Free(c.frame.pixels);
  c.frame = FrameBuffer{};
  c.display.Destroy(*memory);
  c.scheduler = RowScheduler{};
}

bool RowHoldsContent(int32_t row) { return IsCrawlPage() ? row == 0 : Row(row).blocks[0] != 0; }

bool RowDrawsAt(int32_t row, int32_t y) {
  if (!RowHoldsContent(row)) return false;
  const RowRecord& r = Row(row);
  return InkTop(r) <= y && y <= InkBottom(r);
}

bool AnyRowCovers(int32_t y) {
  for (int32_t r = 0; r < kRowCount; ++r) {
    if (RowDrawsAt(r, y)) return true;
  }
  return false;
}

void DrawRow(int32_t row) {
  const int32_t baseline = Row(row).baseline;
  const uint32_t passes = RowPasses(row);
  for (int32_t pass = 0; pass < kPassCount; ++pass) {
    if (!(passes & (1u << pass))) continue;
    WalkCells(row, LastColumn(),
              [&](int32_t, CharCell& cell, int32_t x, int32_t dy) { DrawPass(cell, pass, x, baseline, dy); });
  }
}

void ComposeScanlines(int32_t first, int32_t last) {
  ComposeState& c = Compose();
  FrameBuffer& fb = c.frame;
  if (fb.pixels == nullptr) return;
  first = std::max(first, 0);
  last = std::min(last, kScanlineCount - 1);
  if (first > last) return;

  // Rows still marked changed do not draw now, but their scanlines join the
  // range, and so do the rows that cross those.
  for (bool widened = true; widened;) {
    widened = false;
    for (int32_t r = 0; r < kRowCount; ++r) {
      if (!RowHoldsContent(r) || !RowChanged(r)) continue;
      const RowRecord& row = Row(r);
      if (InkBottom(row) < first || InkTop(row) > last) continue;
      const int32_t f = std::max(std::min(first, InkTop(row)), 0);
      const int32_t l = std::min(std::max(last, InkBottom(row)), kScanlineCount - 1);
      if (f < first || l > last) {
        first = f, last = l;
        widened = true;
      }
    }
  }
  int32_t drawCount = 0;
  for (int32_t r = 0; r < kRowCount; ++r) {
    if (!RowHoldsContent(r) || RowChanged(r)) continue;
    const RowRecord& row = Row(r);
    if (InkBottom(row) >= first && InkTop(row) <= last)
      c.rowsToDraw[static_cast<size_t>(drawCount++)] = static_cast<int16_t>(r);
  }

  for (uint32_t& e : fb.map) e &= ~(kLineNeedsBuffer | kLineShown);
  for (int32_t y = first; y <= last; ++y) {
    uint32_t& e = fb.map[static_cast<size_t>(y)];
    e = (e | kLineInvalid | kLineShown) & ~kLineLookAgain;
    if (e & (kLineInvalid | kLineMoved)) e |= kLineNeedsBuffer | kLineShown;
  }
  const int32_t end = AllocateRange(first, last);
  // Scanlines that found no buffer are not drawn (they stay invalid).
  for (int32_t y = end + 1; y <= last; ++y) fb.map[static_cast<size_t>(y)] &= ~(kLineShown | kLineNeedsBuffer);

  fb.lastShown = end;
  for (int32_t i = 0; i < drawCount; ++i) DrawRow(c.rowsToDraw[static_cast<size_t>(i)]);
  fb.lastShown = kScanlineCount - 1;
  // The scanlines no image reached still get their background.
  for (int32_t y = first; y <= end; ++y) {
    if (!fb.fillPending[static_cast<size_t>(y)]) continue;
    FillBackground(LineBuffer(fb, fb.map[static_cast<size_t>(y)]), y);
    fb.fillPending[static_cast<size_t>(y)] = false;
  }

  for (uint32_t& e : fb.map) {
    if ((e & kLineNumberMask) != 0) e |= kLineShown;
  }
  c.display.CopyScanlines(fb, 0, Shared().rasterHeight - 1);
}

// The scanline pass: looks at up to 32 scanlines from where it stopped. At
// the first one that is to be composed or looked at again: under a row it is
// composed, or, when only to be looked at, shown again; under no row it
// gives up its buffer and shows its background. The scanlines that follow it
// in the same state are dealt with in the same step, however far they run,
// so that a row's whole invalid span is composed at once and each of its
// images is drawn once instead of once per piece of the span.
int32_t ScanlineStep() {
  FrameBuffer& fb = Frame();
  const TextBuffer& text = PageText();
  for (uint16_t flags : text.changeFlags) {
    if (flags != 0) return -1;
  }
  if (fb.pixels == nullptr) return 0;
  const int32_t height = std::min(Shared().rasterHeight, kScanlineCount);
  if (fb.scanlineStep >= height) fb.scanlineStep = 0;
  const int32_t from = fb.scanlineStep;
  const int32_t to = std::min(from + kScanlineLook, height) - 1;
  int32_t y = from;
  while (y <= to && !(fb.map[static_cast<size_t>(y)] & (kLineLookAgain | kLineInvalid))) ++y;
  if (y > to) {
    fb.scanlineStep = to + 1 >= height ? 0 : to + 1;
    return 0;
  }
  // Which scanlines of the raster lie under a row.
  std::array<bool, kScanlineCount> covered{};
  for (int32_t r = 0; r < kRowCount; ++r) {
    if (!RowHoldsContent(r)) continue;
    const RowRecord& row = text.rows[static_cast<size_t>(r)];
    const int32_t f = std::max(InkTop(row), 0), l = std::min(InkBottom(row), height - 1);
    for (int32_t k = f; k <= l; ++k) covered[static_cast<size_t>(k)] = true;
  }
  fb.scanlineStep = y;
  const uint32_t e = fb.map[static_cast<size_t>(y)];
  const bool under = covered[static_cast<size_t>(y)];
  // A scanline to be composed is one whether or not it is also to be looked
  // at again (composing looks at it), so a run to compose takes both.
  const uint32_t kind = e & (kLineLookAgain | kLineInvalid);
  auto sameKind = [&](uint32_t m) {
    return (kind & kLineInvalid) ? (m & kLineInvalid) != 0 : (m & (kLineLookAgain | kLineInvalid)) == kind;
  };
  // The run reaches back as well as on, so that a row the position stopped
  // in the middle of is not drawn twice.
  while (y > 0 && covered[static_cast<size_t>(y - 1)] == under && sameKind(fb.map[static_cast<size_t>(y - 1)])) --y;
  int32_t last = fb.scanlineStep;
  while (last + 1 < height && covered[static_cast<size_t>(last + 1)] == under &&
         sameKind(fb.map[static_cast<size_t>(last + 1)])) {
    ++last;
  }
  if (under) {
    // Composing copies what it drew to the display at once.
    if (kind & kLineInvalid) {
      ComposeScanlines(y, last);
    } else {
      SetScanlineBits(fb, y, last, kLineDrawn);
    }
  }
  for (int32_t k = y; k <= last; ++k) {
    uint32_t& m = fb.map[static_cast<size_t>(k)];
    if (!under) {
      if (m & kLineInvalid) m |= kLineDrawn;
      if ((m & kLineNumberMask) != 0) {
        ReleaseLineBuffer(fb, m);
        m = kLineDrawn;
      }
    }
    m &= ~(kLineLookAgain | kLineInvalid);
  }
  return 0;
}

void DrawTypedCharacter(int32_t row, int32_t col) {
  FrameBuffer& fb = Frame();
  if (fb.pixels == nullptr || row < 0 || row >= kRowCount || col < 0) return;
  const int32_t baseline = Row(row).baseline;
  WalkCells(row, col, [&](int32_t c, CharCell& cell, int32_t x, int32_t dy) {
    if (c != col) return;
    const Placement face = FacePlacement(cell, x, baseline, dy);
    if (face.block == nullptr) return;
    // The scanlines every layer reaches (each placement renders what is
    // missing, so the drawing after it renders nothing).
    int32_t first = face.line, last = face.lastLine;
    for (int32_t pass = 0; pass < kPassCount; ++pass) {
      const Placement p = PassPlacement(cell, pass, x, baseline, dy).place;
      if (p.block != nullptr) first = std::min(first, p.line), last = std::max(last, p.lastLine);
    }
    ProvideLineBuffers(first, last);
    DrawCellLayers(cell, x, baseline, dy);
    SetScanlineBits(fb, first, last, kLineDrawn);
    Compose().display.CopyScanlines(fb, first, last);
  });
}

int32_t DrawCellAt(CharCell& cell, int32_t x, int32_t baseline) {
  DrawCellLayers(cell, x, baseline, 0);
  int32_t dy = 0;
  return Advance(Typefaces(), RenderBuffers(), cell, x, dy);
}

void RedrawEverything() {
  MarkRowsChangedFrom(0);
  MarkScanlinesChanged(Frame(), 0, kScanlineCount - 1);
  RefreshWholeDisplay();
}

void RefreshWholeDisplay() { SetScanlineBits(Frame(), 0, Shared().rasterHeight - 1, kLineDrawn); }

void ResetComposition() {
  ComposeState& c = Compose();
  ResetFramePage(c.frame);
  c.scheduler = RowScheduler{};
}

}  // namespace quillion
