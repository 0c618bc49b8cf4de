/*
 * Moves a roll or crawl page on air. The base class turns the runner's frame counter into a total
 * pixel offset, and its two subclasses bring the picture to that offset. A roll applies only the
 * part not yet scrolled, shifting the shared rows and scanlines in place, while a crawl works out
 * its one row's left edge afresh from the starting place at every step. Both compose the affected
 * lines before the target copies them to the surface.
 */
#include "onair/motion_effects.h"

#include <algorithm>

#include "compose/compose.h"
#include "compose/compose_state.h"
#include "core/state.h"
#include "onair/on_air_state.h"
#include "page/positioning.h"
#include "page/row_spacing.h"
#include "render/display_bitmap.h"
#include "render/frame_buffer.h"

namespace quillion {
namespace {

// A row renders in far fewer steps; the bound only keeps a broken renderer
// from hanging the air.
constexpr int32_t kMostRenderSteps = 1 << 20;

// The control's speed starts at 0; the clamp makes a motion advance at least one pixel per frame.
int32_t Speed() { return std::clamp<int32_t>(AirControl().speed, kSlowestSpeed, kFastestSpeed); }

int32_t InkTop(const RowRecord& r) { return r.baseline - r.inkAbove; }
int32_t InkBottom(const RowRecord& r) { return r.baseline + r.inkBelow; }

int32_t Percent(int64_t done, int64_t total) {
  // A crawl whose line ends at 0 has nothing to travel and counts as done instead of dividing by
  // zero.
  if (total <= 0) return 100;
  return static_cast<int32_t>(std::min<int64_t>(done * 100 / total, 100));
}

void RenderWholeRow(int32_t row) {
  RowRenderer& renderer = Composition().scheduler.renderer;
  renderer.row = -1;
  for (int32_t i = 0; i < kMostRenderSteps && !RenderRowStep(row); ++i) {
  }
  renderer.row = -1;
}

}  // namespace

int32_t MotionEffect::StepMotion(uint16_t frame, DrawingSurface* surface, DisplayBitmap& target) {
  if (!started_) {
    started_ = true;
    lastFrame_ = frame;
    Begin();
    target.CopyRectangle(0, height_, 0, width_, surface);
    return 0;
  }
  // Frames the runner counted without a step (a tick from inside a step)
  // still move the material, so the offset depends on the frame alone.
  const auto frames = static_cast<uint16_t>(frame - lastFrame_);
  // The 16-bit difference stays right when the counter wraps: from 65534 to 1 is 3 frames, which
  // at speed 4 add 12 pixels.
  lastFrame_ = frame;
  offset_ += static_cast<int64_t>(Speed()) * frames;
  return Move(surface, target);
}

void RollMotion::Begin() {
  // The rows on the first screen were rendered when the page was composed.
  for (int32_t r = 0; r < kRowCount; ++r) measured_[static_cast<size_t>(r)] = RowTop(r) < height_;
}

int32_t RollMotion::MeasureComingRows(int32_t first) {
  for (int32_t r = 0; r < kRowCount; ++r) {
    // Rows that are empty or too far down stay unmarked, so later steps look at them again.
    if (measured_[static_cast<size_t>(r)] || !RowHoldsContent(r) || RowTop(r) >= 2 * height_) continue;
    measured_[static_cast<size_t>(r)] = true;
    RenderWholeRow(r);
    (void)CheckRowHeight(r, 1);
    // Ink can rise above the row's top, so composing has to start at the higher of the two.
    first = std::min({first, RowTop(r), InkTop(Row(r))});
  }
  return std::max(first, 0);
}

int32_t RollMotion::Move(DrawingSurface* surface, DisplayBitmap& target) {
  EngineState& s = Shared();
  FrameBuffer& fb = Composition().frame;
  const int64_t step = offset() - scrolled_;
  if (step > 0) {
    const auto d = static_cast<int32_t>(std::min<int64_t>(step, kFarthestRowPosition));
    // Counts what was really applied; a part cut off by the cap is made up in the next step.
    scrolled_ += d;
    s.rollOffset += d;
    ShiftRows(-d, -1);
    MoveScanlines(fb, 0, kScanlineCount - 1, -std::min(d, kScanlineCount));
    const int32_t first = MeasureComingRows(std::max(height_ - d, 0));
    SetScanlineBits(fb, 0, height_ - 1, kLineDrawn);
    ComposeScanlines(first, height_ - 1);
    for (int32_t y = 0; y < height_; ++y) fb.map[static_cast<size_t>(y)] &= ~kLineMoved;
    target.CopyRectangle(0, height_, 0, width_, surface);
  }
  int32_t lowest = -1;
  for (int32_t r = 0; r < kRowCount; ++r) {
    if (RowHoldsContent(r)) lowest = std::max(lowest, InkBottom(Row(r)));
  }
  if (lowest < 0) return kMotionEnded;
  // The part still to go is lowest + 1: with 300 scrolled and lowest at 99 this is 300 of 400, or
  // 75 percent.
  return Percent(scrolled_, scrolled_ + lowest + 1);
}

void CrawlMotion::Begin() {
  const RowRecord& r = Row(0);
  left_ = r.left;
  lineEnd_ = XAtColumn(0, RowLength(0)).extentRight;
  bandTop_ = std::max(std::min(r.baseline - r.ascent, InkTop(r)), 0);
  bandBottom_ = std::min(std::max(r.baseline + r.descent, InkBottom(r)), height_ - 1);
}

int32_t CrawlMotion::Move(DrawingSurface* surface, DisplayBitmap& target) {
  FrameBuffer& fb = Composition().frame;
  const int64_t moved = std::min<int64_t>(offset(), kFarthestRowPosition);
  RowRecord& row = Row(0);
  row.left = left_ - static_cast<int32_t>(moved);
  fb.rightmostX = -1;
  if (bandTop_ <= bandBottom_) {
    SetScanlineBits(fb, bandTop_, bandBottom_, kLineDrawn);
    ComposeScanlines(bandTop_, bandBottom_);
    target.CopyRectangle(bandTop_, bandBottom_ + 1 - bandTop_, 0, width_, surface);
  }
  // Only composing needs the shifted edge; the shared row gets its own place back.
  row.left = left_;
  if (moved >= lineEnd_ && fb.rightmostX < 0) return kMotionEnded;
  // Ink reaching past the last advance still shows: not done yet.
  return std::min(Percent(moved, lineEnd_), 99);
}

}  // namespace quillion
