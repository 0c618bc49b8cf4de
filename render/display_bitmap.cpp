#include "render/display_bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"
#include "render/background_picture.h"

namespace quillion {
namespace {

constexpr int32_t kPixelsPerMetre = 3420;
constexpr int32_t kRefreshLook = 16;
// Transitions last at least this many ticks.
constexpr int32_t kShortestTransition = 10;

}  // namespace

int32_t TransitionEffect::Step(uint32_t, DrawingSurface* surface, DisplayBitmap& target) {
  target.CopyRectangle(0, height_, 0, width_, surface);
  return 1;
}

FrameDescription PictureBuffer::Describe() const { return FrameDescription{width_, height_, 32, height_}; }

// Moves the pixel memory k rows toward the top of the picture: storage row i
// becomes storage row i + k; the bottom k rows keep what they held.
void PictureBuffer::ShiftRows(int32_t k) {
  if (rows_ == nullptr || k <= 0 || k >= height_) return;
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  std::memmove(StorageRow(k), StorageRow(0), rowBytes * static_cast<size_t>(height_ - k));
}

bool DisplayBitmap::Create(BlockAllocator& memory, int32_t width, int32_t height, bool& scaledFailed) {
  scaledFailed = false;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  auto* rows = static_cast<uint32_t*>(memory.Allocate(bytes));
  if (rows == nullptr) return false;
  // The on-air picture is as much a part of the picture as its rows.
  auto* onAir = static_cast<uint32_t*>(memory.Allocate(bytes));
  if (onAir == nullptr) {
    memory.Free(rows);
    return false;
  }
  auto* scaled = static_cast<uint32_t*>(memory.Allocate(bytes));
  if (scaled == nullptr) {
    memory.Free(rows);
    memory.Free(onAir);
    scaledFailed = true;
    return false;
  }
  std::memset(rows, 0, bytes);
  std::memset(scaled, 0, bytes);
  onAir_.Attach(onAir, width, height);
  rows_ = rows;
  scaled_ = scaled;
  width_ = width;
  height_ = height;
  header_ = BitmapInfoHeader{};
  header_.size.set(40);
  header_.width.set(width);
  header_.height.set(height);
  header_.planes.set(1);
  header_.bitCount.set(32);
  header_.sizeImage.set(static_cast<uint32_t>(bytes));
  header_.xPelsPerMeter.set(kPixelsPerMetre);
  header_.yPelsPerMeter.set(kPixelsPerMetre);
  copied_.fill(0);
  markerOfLine_.fill(0);
  markers_ = {};
  refreshPosition_ = 0;
  MarkChanged(0, height - 1);
  return true;
}

void DisplayBitmap::Destroy(BlockAllocator& memory) {
  effect_.reset();
  cutPending_ = false;
  percent_ = 0;
  if (onAir_.rows() != nullptr) memory.Free(onAir_.rows());
  onAir_.Detach();
  if (rows_ != nullptr) memory.Free(rows_);
  if (scaled_ != nullptr) memory.Free(scaled_);
  rows_ = scaled_ = nullptr;
  width_ = height_ = 0;
}

// The editing view's paint shows the picture again; a transition running
// on air goes on, since its screen is not the view.
void DisplayBitmap::Paint(void*) { MarkChanged(0, height_ - 1); }

// Without a surface the rectangle goes to the editing view, which the hosts
// paint from the changed lines. On-air copies never draw the cursor overlay.
void DisplayBitmap::CopyRectangle(int32_t firstLine, int32_t lines, int32_t firstPixel, int32_t pixels,
                                  DrawingSurface* context) {
  if (context == nullptr) {
    MarkChanged(firstLine, firstLine + lines - 1);
    return;
  }
  if (lines <= 0 || pixels <= 0) return;
  context->Copy(*this, firstLine, lines, firstPixel, pixels);
}

void DisplayBitmap::CopyWhole(DrawingSurface* surface) { CopyRectangle(0, height_, 0, width_, surface); }

// Start: a transition still running shows its whole picture at once and
// ends; then the factory makes the new effect. A number without one (a cut)
// copies the whole picture at the first tick, so that a cut, like every
// effect, draws nothing before the first tick.
void DisplayBitmap::StartTransition(int32_t number, int32_t duration, DrawingSurface* surface) {
  if (surface == nullptr) surface = &onAir_;
  if (TransitionRunning()) CopyWhole(surface);
  effect_.reset();
  cutPending_ = false;
  duration_ = std::max(duration, kShortestTransition);
  percent_ = 0;
  if (rows_ == nullptr) return;
  if (factory_ != nullptr) effect_ = factory_(number, height_, width_);
  cutPending_ = effect_ == nullptr;
}

// Advance: progress = (min(frame, duration) x 65536) / duration; the effect
// ends at the step that reaches the duration. 0 when nothing runs (any
// more), -1 while the transition goes on.
int32_t DisplayBitmap::StepTransition(int32_t frame, DrawingSurface* surface) {
  if (surface == nullptr) surface = &onAir_;
  const uint32_t f = static_cast<uint32_t>(std::clamp(frame, 0, duration_));
  if (cutPending_) {
    if (f == 0) return -1;
    cutPending_ = false;
    percent_ = 100;
    CopyWhole(surface);
    return 0;
  }
  if (effect_ == nullptr) return 0;
  if (effect_->IsMotion()) return StepMotion(frame, surface);
  const auto progress = static_cast<uint32_t>((uint64_t{f} << 16) / static_cast<uint32_t>(duration_));
  percent_ = static_cast<int32_t>((uint64_t{progress} * 100) >> 16);
  const int32_t goOn = effect_->Step(progress, surface, *this);
  if (goOn != 0 && frame >= duration_) {
    effect_->Finish(*this);
    effect_.reset();
    return 0;
  }
  return -1;
}

// A motion runs until its material has passed, whatever the duration.
int32_t DisplayBitmap::StepMotion(int32_t frame, DrawingSurface* surface) {
  const int32_t percent = effect_->StepMotion(static_cast<uint16_t>(frame), surface, *this);
  if (percent == TransitionEffect::kMotionEnded) {
    percent_ = 100;
    effect_->Finish(*this);
    effect_.reset();
    return 0;
  }
  percent_ = std::clamp(percent, 0, 100);
  return -1;
}

int32_t DisplayBitmap::AllowsPageDrawing() { return effect_ == nullptr ? 1 : effect_->AllowsPageDrawing(*this); }

void DisplayBitmap::MarkChanged(int32_t first, int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, height_ - 1);
  if (first > last) return;
  changed_.Add(first, last);
}

int32_t DisplayBitmap::TakeTick() {
  if (!tickPending_) return 0;
  tickPending_ = false;
  return -1;
}

int32_t DisplayBitmap::KeyLevel(int32_t level, int32_t rate) {
  if (rate < 0) return 0;
  if (rate > 0) return 255;
  return level;
}

void DisplayBitmap::FullScreenOff() {
  if (fullScreen_) fullScreenClosed_ = true;
  fullScreen_ = false;
}

const uint32_t* DisplayBitmap::TopRow() const {
  return rows_ == nullptr ? nullptr : rows_ + static_cast<size_t>(height_ - 1) * static_cast<size_t>(width_);
}

bool DisplayBitmap::TakeChanged(int32_t& firstLine, int32_t& lastLine) { return changed_.Take(firstLine, lastLine); }

// The scanline's pixels from x = 0 through LinePointer (an unmapped scanline
// shows its background), the rest of the row zero, then the spans of the
// scanline's marker list in white.
void DisplayBitmap::CopyScanline(FrameBuffer& fb, int32_t y) {
  if (rows_ == nullptr || y < 0 || y >= height_) return;
  uint32_t* row = StorageRow(height_ - 1 - y);
  const LineSpan span = LinePointer(fb, y, 0, width_);
  std::memcpy(row, span.pixels, static_cast<size_t>(span.count) * 4);
  std::fill(row + span.count, row + width_, 0u);
  const MarkerList& list = markers_[markerOfLine_[static_cast<size_t>(y)]];
  for (int32_t s = 0; s < list.count; ++s) {
    const int32_t from = std::max<int32_t>(list.spans[static_cast<size_t>(s)].firstX, 0);
    const int32_t to = std::min<int32_t>(list.spans[static_cast<size_t>(s)].lastX, width_ - 1);
    if (from < to) std::fill(row + from, row + to, 0xFFFFFFFFu);
  }
  copied_[static_cast<size_t>(y)] = fb.map[static_cast<size_t>(y)] & kLineNumberMask;
  MarkChanged(y, y);
}

void DisplayBitmap::CopyScanlines(FrameBuffer& fb, int32_t first, int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, height_ - 1);
  int32_t run = -1;
  for (int32_t y = first; y <= last; ++y) {
    uint32_t& e = fb.map[static_cast<size_t>(y)];
    const bool pending = (copied_[static_cast<size_t>(y)] & kCopyPending) != 0;
    // A scanline still to be composed or looked at waits, as it does for the
    // refresh step.
    if ((!(e & kLineDrawn) && !pending) || (e & (kLineInvalid | kLineLookAgain))) {
      if (run >= 0) CopyRectangle(run, y - run, 0, width_, nullptr);
      run = -1;
      continue;
    }
    e &= ~kLineDrawn;
    CopyScanline(fb, y);
    if (run < 0) run = y;
  }
  if (run >= 0) CopyRectangle(run, last + 1 - run, 0, width_, nullptr);
}

// Looks at up to 16 scanlines from where the last call stopped. A moved
// scanline is shown again as it is, unless a background picture lies under
// it (its pixels then carry the wrong part of the picture) or it is invalid
// anyway. A scanline still to be composed or looked at holds back its copy;
// a drawn one gets a pending copy. The first pending copy met is made, and
// the call ends there.
void DisplayBitmap::RefreshDisplayStep(FrameBuffer& fb) {
  if (rows_ == nullptr || fullScreen_) return;
  if (fullScreenClosed_) {
    fullScreenClosed_ = false;
    SetScanlineBits(fb, 0, height_ - 1, kLineLookAgain);
  }
  for (int32_t n = 0; n < kRefreshLook; ++n) {
    const int32_t y = refreshPosition_;
    refreshPosition_ = (refreshPosition_ + 1) % height_;
    uint32_t& e = fb.map[static_cast<size_t>(y)];
    uint32_t& copy = copied_[static_cast<size_t>(y)];
    if (e & kLineMoved) {
      // Moved pixels are right unless a shown background lies under them:
      // they then carry the picture's row of the scanline they came from.
      if (!(e & kLineInvalid) && (e & kLineNumberMask) != 0 && Backgrounds().picture().rowAt(y).pixels != nullptr) {
        e |= kLineInvalid;
      } else {
        e |= kLineDrawn;
      }
    }
    if (e & (kLineInvalid | kLineLookAgain)) {
      copy &= ~kCopyPending;
      e |= kLineDrawn;
    } else if (e & kLineDrawn) {
      copy = kCopyPending | (e & kLineNumberMask);
      e &= ~kLineDrawn;
    }
    e &= ~kLineMoved;
    if (copy & kCopyPending) {
      CopyScanline(fb, y);
      CopyRectangle(y, 1, 0, width_, nullptr);
      return;
    }
  }
}

bool DisplayBitmap::CopiesPending(const FrameBuffer& fb) const {
  for (int32_t y = 0; y < height_; ++y) {
    if ((copied_[static_cast<size_t>(y)] & kCopyPending) ||
        (fb.map[static_cast<size_t>(y)] & (kLineDrawn | kLineMoved))) {
      return true;
    }
  }
  return false;
}

void DisplayBitmap::ClearMarkerList(int32_t list) {
  if (list < 0 || list >= kMarkerLists) return;
  markers_[static_cast<size_t>(list)].count = 0;
}

void DisplayBitmap::AddMarkerSpan(int32_t firstX, int32_t lastX, int32_t list) {
  if (list < 0 || list >= kMarkerLists) return;
  MarkerList& m = markers_[static_cast<size_t>(list)];
  if (m.count >= kMarkerSpans) return;
  auto limit = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 1024)); };
  m.spans[static_cast<size_t>(m.count++)] = MarkerSpan{limit(firstX), limit(lastX)};
}

void DisplayBitmap::AssignMarkerLists(FrameBuffer& fb, int32_t first, int32_t last, int32_t innerList, int32_t endList,
                                      bool mark) {
  if (innerList < 0 || innerList >= kMarkerLists || endList < 0 || endList >= kMarkerLists) return;
  last = std::min(last, height_ - 1);
  for (int32_t y = std::max(first, 0); y <= last; ++y) {
    markerOfLine_[static_cast<size_t>(y)] = static_cast<uint8_t>(y == first || y == last ? endList : innerList);
    if (mark) fb.map[static_cast<size_t>(y)] |= kLineDrawn;
  }
}

}  // namespace quillion
