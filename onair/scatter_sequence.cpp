/*
 * Hands out cells in scattered order, with a plain sweep for leftovers. Both share one mark array,
 * so a cell given by either does not come again until SetUp clears the marks.
 */
#include "onair/scatter_sequence.h"

#include <algorithm>

namespace quillion {
namespace {

constexpr uint32_t kFirstStride = 32;

}  // namespace

void ScatterSequence::SetUp(int32_t cells, ScatterStart start) {
  cells_ = std::clamp(cells, 1, kScatterCells);
  std::fill(marks_.begin(), marks_.begin() + cells_, uint8_t{0});
  position_ = start.position;
  accumulator_ = start.accumulator;
  sweep_ = 0;
}

int32_t ScatterSequence::Next() {
  const auto n = static_cast<uint32_t>(cells_);
  uint32_t stride = kFirstStride;
  position_ = (position_ + accumulator_) % n;
  while (marks_[position_] != 0) {
    position_ += stride;
    if (position_ >= n) {
      // A remainder, not a subtraction: with fewer cells than the stride
      // one wrap is not enough.
      position_ %= n;
      // This also bounds the search: the 32nd wrap ends it.
      if (--stride == 0) return -1;
    }
  }
  marks_[position_] = 1;
  // With 100 cells from the default start, the order begins 0, 32, 64, 60.
  accumulator_ += position_;
  return static_cast<int32_t>(position_);
}

int32_t ScatterSequence::TakeUnmarked() {
  for (; sweep_ < cells_; ++sweep_) {
    if (marks_[static_cast<size_t>(sweep_)] == 0) {
      marks_[static_cast<size_t>(sweep_)] = 1;
      return sweep_;
    }
  }
  return -1;
}

}  // namespace quillion
