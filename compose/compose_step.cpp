// The composition call: whole page, cell images only, and the crawl strips.
//
// Crawl strips follow fixed arithmetic, so that a display can find any part
// of the line: with a the crawl row's ascent and h its ascent plus descent,
// strip 0 is the line in place on lines y - a .. y - a + h (y its baseline);
// the pitch is h + 1 and strip k >= 1 lies on lines (k - 1) x pitch + H ..
// that + pitch - 1 (H the raster height), drawn with the row moved to
// baseline (k - 1) x pitch + a + H and left edge x - k x W (W the raster
// width), so that it shows the part of the line that starts k picture widths
// in. A strip whose last line would be 1024 or more does not fit: the call
// answers that the line store is full. When a strip's rendering ends within
// the picture width the line is done.
#include "compose/compose_step.h"

#include <algorithm>

#include "compose/compose.h"
#include "compose/compose_state.h"
#include "core/state.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "render/frame_buffer.h"

namespace quillion {
namespace {

// A page composes in far fewer calls; the bound only keeps a broken
// scheduler from hanging the engine.
constexpr int32_t kMostComposeCalls = 1 << 22;

// The next row cell-images mode renders: the one it is in the middle of, or
// the first changed row that holds something.
int32_t NextImagesRow() {
  const ComposeState& c = Composition();
  if (c.imagesRow >= 0) return c.imagesRow;
  for (int32_t r = 0; r < kRowCount; ++r) {
    if (RowHoldsContent(r) && PageText().changeFlags[static_cast<size_t>(r)] != 0) return r;
  }
  return -1;
}

ComposeResult CellImagesStep() {
  ComposeState& c = Composition();
  const int32_t row = NextImagesRow();
  if (row < 0) return ComposeResult::Done;
  if (c.imagesRow != row) {
    c.imagesRow = row;
    c.scheduler.renderer.row = -1;
  }
  if (RenderRowStep(row)) {
    // The height check marks the row's scanlines to be composed, later.
    (void)CheckRowHeight(row, 1);
    c.imagesRow = -1;
    c.scheduler.renderer.row = -1;
  }
  return NextImagesRow() < 0 ? ComposeResult::Done : ComposeResult::MoreWork;
}

ComposeResult WholePageStep() {
  if (FirstScreenComposed()) return ComposeResult::Done;
  ComposeIdleStep();
  return FirstScreenComposed() ? ComposeResult::Done : ComposeResult::MoreWork;
}

void StartCrawlLayout(CrawlLayout& crawl) {
  const RowRecord& r = Row(0);
  const int32_t a = r.ascent;
  const int32_t h = r.ascent + r.descent;
  crawl = CrawlLayout{};
  crawl.started = true;
  crawl.ascent = a;
  crawl.savedY = r.baseline;
  crawl.savedX = r.left;
  crawl.firstTop = r.baseline - a;
  crawl.firstBottom = r.baseline - a + h;
  crawl.pitch = h + 1;
}

// The row drawn as strip k into the strip's lines, which are clear. True
// when its rendering ended within the picture width.
bool DrawCrawlStrip(const CrawlLayout& crawl, int32_t k) {
  const EngineState& s = Shared();
  FrameBuffer& fb = Composition().frame;
  RowRecord& r = Row(0);
  const int32_t top = CrawlStripTop(k);
  const int32_t bottom = top + crawl.pitch - 1;
  if (k >= 1) {
    r.baseline = crawl.pitch * (k - 1) + crawl.ascent + s.rasterHeight;
    r.left = crawl.savedX - s.rasterWidth * k;
  }
  fb.rightmostX = -1;
  ComposeScanlines(std::max(top, 0), std::min(bottom, kScanlineCount - 1));
  r.baseline = crawl.savedY;
  r.left = crawl.savedX;
  return fb.rightmostX < s.rasterWidth;
}

ComposeResult CrawlStep() {
  CrawlLayout& crawl = Composition().crawl;
  if (!crawl.started) {
    // The first screen, the row's rendering and its height come first.
    if (!FirstScreenComposed()) {
      ComposeIdleStep();
      return ComposeResult::MoreWork;
    }
    StartCrawlLayout(crawl);
  }
  if (crawl.done) {
    crawl.drawn = kCrawlStripsDone;
    return ComposeResult::Done;
  }
  if (crawl.prepared == crawl.drawn) {
    const int32_t top = CrawlStripTop(crawl.drawn);
    const int32_t bottom = top + crawl.pitch - 1;
    if (bottom >= kScanlineCount) return ComposeResult::LineStoreFull;
    ReleaseScanlines(top, bottom);
    ++crawl.prepared;
  }
  if (crawl.prepared <= crawl.drawn) return ComposeResult::MoreWork;
  if (DrawCrawlStrip(crawl, crawl.drawn)) crawl.done = true;
  ++crawl.drawn;
  return ComposeResult::MoreWork;
}

}  // namespace

ComposeMode ModeForPageType(int32_t pageType) {
  return pageType == kPageTypeCrawl ? ComposeMode::Crawl : ComposeMode::WholePage;
}

ComposeResult ComposeStep(ComposeMode mode) {
  if (Composition().frame.pixels == nullptr) return ComposeResult::Done;
  switch (mode) {
    case ComposeMode::CellImagesOnly: return CellImagesStep();
    case ComposeMode::Crawl: return CrawlStep();
    case ComposeMode::WholePage: break;
  }
  return WholePageStep();
}

ComposeResult ComposeUntilSettled(ComposeMode mode) {
  ComposeResult result = ComposeResult::Done;
  for (int32_t i = 0; i < kMostComposeCalls; ++i) {
    result = ComposeStep(mode);
    if (result != ComposeResult::MoreWork) break;
  }
  return result;
}

void ResetCrawlLayout() {
  Composition().crawl = CrawlLayout{};
  Composition().imagesRow = -1;
}

int32_t CrawlStripTop(int32_t strip) {
  const CrawlLayout& crawl = Composition().crawl;
  if (strip <= 0) return crawl.firstTop;
  return (strip - 1) * crawl.pitch + Shared().rasterHeight;
}

bool FirstScreenComposed() {
  const ComposeState& c = Composition();
  if (c.frame.pixels == nullptr) return true;
  if (c.scheduler.rendering >= 0) return false;
  for (uint16_t f : PageText().changeFlags) {
    if (f != 0) return false;
  }
  const int32_t height = std::min(Shared().rasterHeight, kScanlineCount);
  for (int32_t y = 0; y < height; ++y) {
    if (c.frame.map[static_cast<size_t>(y)] & (kLineLookAgain | kLineInvalid)) return false;
  }
  return true;
}

void ReleaseScanlines(int32_t first, int32_t last) {
  FrameBuffer& fb = Composition().frame;
  first = std::max(first, 0);
  last = std::min(last, kScanlineCount - 1);
  for (int32_t y = first; y <= last; ++y) {
    uint32_t& e = fb.map[static_cast<size_t>(y)];
    if ((e & kLineNumberMask) != 0) ReleaseLineBuffer(fb, e & kLineNumberMask);
    e = 0;
  }
}

}  // namespace quillion
