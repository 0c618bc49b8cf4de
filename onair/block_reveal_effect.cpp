// Block reveals: the picture cut into a grid of C x R blocks, revealed one
// block at a time in runs.
//
// The number gives the order (scan, zig-zag or random), the grid size and,
// except for random, a start digit that says how the runs go: rows,
// columns, diagonals from a corner, or a spiral (in or out, always in scan
// order). A step copies the blocks due at its progress, (T x p) >> 16 of
// the T blocks in all. Within a run the position moves by the column and
// row steps; when a run ends the start's rule sets up the next one, and in
// zig-zag order every second run is walked from its far end backwards.
// Block (c, q) covers lines H x q / R up to H x (q + 1) / R and pixels
// W x c / C up to W x (c + 1) / C, so the blocks tile the picture whatever
// its size.
#include <algorithm>
#include <array>

#include "onair/transition_effects.h"
#include "platform/assert.h"
#include "render/display_bitmap.h"

namespace quillion {
namespace {

constexpr int32_t kFirstBlockNumber = 64;
constexpr int32_t kLastBlockNumber = 126;
constexpr int32_t kNumbersPerOrder = 30;
constexpr int32_t kStartsPerSize = 10;

struct Grid {
  int32_t columns, rows;
};
// Small, Med., Big.
constexpr std::array<Grid, 3> kGrids{{{76, 57}, {36, 27}, {20, 15}}};

// The start digits.
enum Start : int32_t {
  kUpperRight = 0,
  kRight = 1,
  kLowerRight = 2,
  kTop = 3,
  kSpiralIn = 4,
  kSpiralOut = 5,
  kBottom = 6,
  kUpperLeft = 7,
  kLeft = 8,
  kLowerLeft = 9,
};

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

}  // namespace

BlockRevealEffect::BlockRevealEffect(int32_t number, int32_t height, int32_t width) : TransitionEffect(height, width) {
  const int32_t k = number - kFirstBlockNumber;
  QUILLION_ASSERT(k >= 0 && k <= kLastBlockNumber - kFirstBlockNumber);
  order_ = static_cast<Order>(k / kNumbersPerOrder);
  const int32_t r = k % kNumbersPerOrder;
  const int32_t size = order_ == Order::Random ? r : r / kStartsPerSize;
  start_ = order_ == Order::Random ? 0 : r % kStartsPerSize;
  const Grid& grid = kGrids[static_cast<size_t>(std::clamp(size, 0, 2))];
  columns_ = grid.columns;
  rows_ = grid.rows;
  total_ = columns_ * rows_;
  if (order_ == Order::Random) {
    sequence_.SetUp(total_);
    runLeft_ = total_;
  } else {
    StartRuns();
  }
}

// The start's initial changes; the position is then (K2, K1) as row, column.
void BlockRevealEffect::StartRuns() {
  const int32_t c = columns_, r = rows_;
  switch (start_) {
    case kUpperRight:
      k1_ = c - 1;
      rowStep_ = 1;
      runLeft_ = 1;
      break;
    case kRight:
      k1_ = c - 1;
      columnStep_ = 0;
      rowStep_ = 1;
      runLeft_ = r;
      break;
    case kLowerRight:
      k1_ = c - 1;
      k2_ = r - 1;
      rowStep_ = -1;
      runLeft_ = 1;
      break;
    case kTop: runLeft_ = c; break;
    case kSpiralIn:
      runLeft_ = c;
      order_ = Order::Scan;
      break;
    case kSpiralOut:
      k1_ = k2_ = r / 2;
      runLeft_ = c - r + 1;
      order_ = Order::Scan;
      break;
    case kBottom:
      k2_ = r - 1;
      runLeft_ = c;
      break;
    case kUpperLeft:
      rowStep_ = -1;
      runLeft_ = 1;
      break;
    case kLeft:
      columnStep_ = 0;
      rowStep_ = 1;
      runLeft_ = r;
      break;
    case kLowerLeft:
      k2_ = r - 1;
      rowStep_ = 1;
      runLeft_ = 1;
      break;
    default: break;
  }
  row_ = k2_;
  column_ = k1_;
}

// The run that follows the one just ended, by the start's rule.
void BlockRevealEffect::NextRun() {
  const int32_t c = columns_, r = rows_;
  switch (start_) {
    case kUpperRight:
      if (--k1_ >= 0) {
        row_ = 0, column_ = k1_;
        runLeft_ = std::min(c - k1_, r);
      } else {
        row_ = -k1_, column_ = 0;
        runLeft_ = r - row_;
      }
      break;
    case kRight:
      if (--k1_ >= 0) row_ = 0, column_ = k1_, runLeft_ = r;
      break;
    case kLowerRight:
      if (--k1_ >= 0) {
        row_ = r - 1, column_ = k1_;
        runLeft_ = std::min(c - k1_, r);
      } else {
        row_ = r - 1 + k1_, column_ = 0;
        runLeft_ = row_ + 1;
      }
      break;
    case kTop:
      row_ = ++k2_, column_ = 0;
      if (k2_ < r) runLeft_ = c;
      break;
    case kSpiralIn:
      if (columnStep_ != 0) {
        rowStep_ = Sign(columnStep_);
        row_ += rowStep_;
        columnStep_ = 0;
        runLeft_ = r - ++k2_;
      } else {
        columnStep_ = -Sign(rowStep_);
        column_ += columnStep_;
        rowStep_ = 0;
        runLeft_ = c - ++k1_;
      }
      break;
    case kSpiralOut:
      if (columnStep_ != 0) {
        runLeft_ = r - 2 * k2_;
        if (columnStep_ > 0) {
          rowStep_ = 1;
        } else {
          rowStep_ = -1;
          if (--k2_ < 0) runLeft_ = 0;
        }
        columnStep_ = 0;
        row_ += rowStep_;
      } else {
        runLeft_ = c - 2 * k1_;
        if (rowStep_ > 0) {
          columnStep_ = -1;
          --column_;
          if (--k1_ < 0) runLeft_ = 0;
        } else {
          columnStep_ = 1;
          --row_;
        }
        rowStep_ = 0;
      }
      break;
    case kBottom:
      row_ = --k2_, column_ = 0;
      if (k2_ >= 0) runLeft_ = c;
      break;
    case kUpperLeft:
      if (++k1_ < r) {
        row_ = k1_, column_ = 0;
        runLeft_ = k1_ + 1;
      } else {
        row_ = r - 1, column_ = k1_ - r + 1;
        runLeft_ = std::min(c - column_, r);
      }
      break;
    case kLeft:
      if (++k1_ < c) row_ = 0, column_ = k1_, runLeft_ = r;
      break;
    case kLowerLeft:
      if (++k1_ < r) {
        row_ = r - 1 - k1_, column_ = 0;
        runLeft_ = k1_ + 1;
      } else {
        row_ = 0, column_ = k1_ - r + 1;
        runLeft_ = std::min(c - column_, r);
      }
      break;
    default: break;
  }
}

// A run has ended: set up the next one; in zig-zag order every second run
// starts at its far end and every run turns the steps round.
void BlockRevealEffect::EndRun() {
  NextRun();
  if (order_ != Order::ZigZag) return;
  parity_ ^= 1;
  if (parity_ == 1 && runLeft_ > 0) {
    column_ += (runLeft_ - 1) * columnStep_;
    row_ += (runLeft_ - 1) * rowStep_;
  }
  columnStep_ = -columnStep_;
  rowStep_ = -rowStep_;
}

void BlockRevealEffect::CopyBlock(int32_t row, int32_t column, DrawingSurface* surface, DisplayBitmap& target) const {
  QUILLION_ASSERT(row >= 0 && row < rows_ && column >= 0 && column < columns_);
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  const int32_t top = height_ * row / rows_, bottom = height_ * (row + 1) / rows_;
  const int32_t left = width_ * column / columns_, right = width_ * (column + 1) / columns_;
  if (bottom == top || right == left) return;
  target.CopyRectangle(top, bottom - top, left, right - left, surface);
}

int32_t BlockRevealEffect::Step(uint32_t progress, DrawingSurface* surface, DisplayBitmap& target) {
  const int32_t n = RateTimes(total_, progress);
  for (; done_ < n; ++done_) {
    if (runLeft_ == 0) break;
    --runLeft_;
    if (order_ == Order::Random) {
      const int32_t cell = sequence_.Next();
      if (cell >= 0) CopyBlock(cell / columns_, cell % columns_, surface, target);
    } else {
      CopyBlock(row_, column_, surface, target);
    }
    if (runLeft_ > 0) {
      column_ += columnStep_;
      row_ += rowStep_;
    } else if (order_ != Order::Random) {
      EndRun();
    }
  }
  done_ = n;
  if (order_ == Order::Random && progress >= kProgressComplete) {
    // Any block the scatter order never handed out comes with the last step.
    for (int32_t cell = sequence_.TakeUnmarked(); cell >= 0; cell = sequence_.TakeUnmarked()) {
      CopyBlock(cell / columns_, cell % columns_, surface, target);
    }
  }
  return 1;
}

}  // namespace quillion
