// The scatter order of sparkle and random block reveals.
//
// Cells 0..N-1 are handed out one at a time in a scattered order: the next
// position is the last one plus an accumulator of every position handed out
// so far, modulo N; a cell already taken is stepped over by a stride that
// starts at 32 and shrinks by one at each wrap past the end, and when it
// reaches 0 the sequence has run dry. Every sequence starts from position 0
// and accumulator 0, which hands out every cell for every N up to 4332
// (other starting states can miss a cell; Sweep collects what is left).
#pragma once

#include <array>
#include <cstdint>

namespace quillion {

inline constexpr int32_t kScatterCells = 4332;  // 76 x 57, the finest block grid

struct ScatterStart {
  uint32_t position = 0;
  uint32_t accumulator = 0;
};

class ScatterSequence {
 public:
  // N clamped to 1..4332, every mark cleared.
  void SetUp(int32_t cells, ScatterStart start = {});
  // The next cell, or -1 when the sequence has run dry.
  [[nodiscard]] int32_t Next();
  // The lowest cell not handed out yet, now marked, or -1 when there is none.
  [[nodiscard]] int32_t TakeUnmarked();
  int32_t cells() const { return cells_; }

 private:
  std::array<uint8_t, kScatterCells> marks_{};
  int32_t cells_ = 1;
  uint32_t position_ = 0;
  uint32_t accumulator_ = 0;
  int32_t sweep_ = 0;  // TakeUnmarked looks on from here
};

}  // namespace quillion
