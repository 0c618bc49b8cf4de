// The export guard and the page laid out for the export writers.
#include <algorithm>

#include "compose/compose.h"
#include "compose/compose_state.h"
#include "core/state.h"
#include "core/status.h"
#include "images/export_page.h"
#include "page/cursor.h"
#include "page/margins.h"
#include "page/row_spacing.h"
#include "page/text_buffer.h"
#include "platform/assert.h"
#include "render/background_picture.h"
#include "render/frame_buffer.h"

namespace quillion {
namespace {

// A page settles in far fewer idle steps; the bound only keeps a broken
// scheduler from hanging the export.
constexpr int32_t kMostSettleSteps = 1 << 22;

void ShowMarkers(int32_t margins, int32_t tabs) {
  SetStatus(ST_MARGINS_SHOWN, margins);
  SetStatus(ST_TABS_SHOWN, tabs);
  RefreshMarkers(-1);
  RefreshWholeDisplay();
}

// The background picture's scanlines composed again, with or without it.
void ShowBackground(bool shown) {
  Backgrounds().picture().shown = shown;
  MarkScanlinesChanged(Composition().frame, 0, Shared().rasterHeight - 1);
}

ExportLayout LayoutOfPage() {
  if (IsRollPage()) return ExportLayout::Roll;
  if (IsCrawlPage()) return ExportLayout::Crawl;
  return ExportLayout::Still;
}

// The bottom of the lowest row that holds text.
int32_t RollBottom() {
  int32_t bottom = 0;
  for (int32_t r = 0; r < kRowCount; ++r) {
    if (RowHoldsContent(r)) bottom = std::max(bottom, Row(r).baseline + Row(r).descent);
  }
  return bottom;
}

// The crawl row composed in place over the whole raster and copied into the
// display picture; the row is drawn as it stands, its images rendered where
// missing.
void ComposeCrawlRaster() {
  ComposeState& c = Composition();
  const int32_t last = Shared().rasterHeight - 1;
  SetScanlineBits(c.frame, 0, last, kLineDrawn);
  ComposeScanlines(0, last);
  c.display.CopyScanlines(c.frame, 0, last);
}

int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

}  // namespace

void SettlePage() {
  ComposeState& c = Composition();
  for (int32_t i = 0; i < kMostSettleSteps && ComposeHasWork(); ++i) ComposeIdleStep();
  QUILLION_ASSERT(!ComposeHasWork());
  c.display.CopyScanlines(c.frame, 0, Shared().rasterHeight - 1);
}

ExportGuard::ExportGuard() {
  marginsShown_ = StatusValue(ST_MARGINS_SHOWN);
  tabsShown_ = StatusValue(ST_TABS_SHOWN);
  if (marginsShown_ != 0 || tabsShown_ != 0) ShowMarkers(0, 0);
  // A picture without a name cannot be saved with the page, so it stays out
  // of what leaves the system too.
  if (Backgrounds().picture().shown && StatusText(ST_BACKGROUND_FILE)[0] == '\0') {
    backgroundHidden_ = true;
    ShowBackground(false);
  }
  SettlePage();
}

ExportGuard::~ExportGuard() {
  if (backgroundHidden_) ShowBackground(true);
  if (marginsShown_ != 0 || tabsShown_ != 0) ShowMarkers(marginsShown_, tabsShown_);
}

ExportSource::ExportSource(bool pieces) {
  const EngineState& s = Shared();
  layout_ = pieces ? LayoutOfPage() : ExportLayout::Still;
  width_ = s.rasterWidth;
  height_ = s.rasterHeight;
  totalHeight_ = height_;
  switch (layout_) {
    case ExportLayout::Still: break;
    case ExportLayout::Roll:
      UndoRollScrolling();
      SettlePage();
      totalHeight_ = std::max(height_, RollBottom());
      break;
    case ExportLayout::Crawl: {
      RowRecord& row = Row(0);
      savedLeft_ = row.left;
      row.left = s.leftMargin;
      ComposeCrawlRaster();
      crawlEnd_ = XAtColumn(0, RowLength(0)).extentRight;
      crawlLength_ = crawlEnd_ + std::max(width_ - s.rightMargin, 0);
      totalHeight_ = std::max(CeilDiv(crawlLength_, width_), 1) * height_;
      break;
    }
  }
}

ExportSource::~ExportSource() {
  switch (layout_) {
    case ExportLayout::Still: return;
    case ExportLayout::Roll: UndoRollScrolling(); break;
    case ExportLayout::Crawl: Row(0).left = savedLeft_; break;
  }
  RedrawEverything();
}

void ExportSource::NextPiece() const {
  ++piece_;
  switch (layout_) {
    case ExportLayout::Still: QUILLION_ASSERT(false); return;
    case ExportLayout::Roll: {
      // As the editor scrolls a roll: the offset grows, every row moves up.
      Shared().rollOffset += height_;
      ShiftRows(-height_, -1);
      RedrawEverything();
      SettlePage();
      return;
    }
    case ExportLayout::Crawl:
      Row(0).left -= width_;
      ComposeCrawlRaster();
      return;
  }
}

const uint32_t* ExportSource::RowFromTop(int32_t y) const {
  QUILLION_ASSERT(y >= 0 && y < height_);
  return Composition().display.StorageRow(height_ - 1 - y);
}

}  // namespace quillion
