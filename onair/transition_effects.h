// The transition effects and the factory that picks one for a page type.
//
// Every family copies rectangles of the display picture to the screen as
// the progress p (an unsigned 16.16 fraction, 65536 = complete) grows, and
// only what became due since the last step:
// - wipes and irises keep a rectangle whose edges move at a rate (lines or
//   pixels per full progress) from a start rectangle; wipes and the opening
//   iris reveal the growing rectangle, the closing iris the frame around a
//   shrinking one. Vertical edges move first, so the horizontal bands cover
//   the new height and each pixel is copied once;
// - sparkle copies whole lines in a scatter order;
// - block reveals copy the blocks of a grid (76 x 57, 36 x 27 or 20 x 15)
//   in runs: rows, columns, diagonals or a spiral, in scan or zig-zag
//   order, or in a scatter order.
// A rate times the progress is always (rate x p) >> 16 in unsigned 32-bit
// arithmetic. Numbers without an effect play as a cut.
#pragma once

#include <cstdint>
#include <memory>

#include "onair/scatter_sequence.h"
#include "render/transition_effect.h"

namespace quillion {

// The effect that plays a page type number on a picture of the given size,
// or nothing for a number that plays as a cut.
[[nodiscard]] std::unique_ptr<TransitionEffect> MakeTransitionEffect(int32_t number, int32_t height, int32_t width);

struct EdgeRectangle {
  int32_t top = 0, bottom = 0, left = 0, right = 0;
};

// The layout the wipes and irises share.
class RectangleEffect : public TransitionEffect {
 public:
  RectangleEffect(int32_t height, int32_t width);
  // The edges move outwards from the start rectangle.
  int32_t Step(uint32_t progress, DrawingSurface* surface, DisplayBitmap& target) override;
  const EdgeRectangle& current() const { return current_; }

 protected:
  EdgeRectangle current_;
  EdgeRectangle start_;
  int32_t up_ = 0, down_ = 0, left_ = 0, right_ = 0;
  // The vertical and horizontal place of an iris's point (0 top or left,
  // 1 middle or centre, 2 bottom or right).
  void SetOpeningPoint(int32_t vertical, int32_t horizontal);
  void SetClosingTarget(int32_t vertical, int32_t horizontal);
  void Begin() { current_ = start_; }
};

class WipeEffect final : public RectangleEffect {
 public:
  WipeEffect(int32_t number, int32_t height, int32_t width);
};

class IrisOpenEffect final : public RectangleEffect {
 public:
  // position 0..8: Upper Left, Left, Lower Left, Top, Center, Bottom, Upper
  // Right, Right, Lower Right.
  IrisOpenEffect(int32_t position, int32_t height, int32_t width);
};

class IrisCloseEffect final : public RectangleEffect {
 public:
  IrisCloseEffect(int32_t position, int32_t height, int32_t width);
  int32_t Step(uint32_t progress, DrawingSurface* surface, DisplayBitmap& target) override;
};

class SparkleEffect final : public TransitionEffect {
 public:
  SparkleEffect(int32_t height, int32_t width, ScatterStart start = {});
  int32_t Step(uint32_t progress, DrawingSurface* surface, DisplayBitmap& target) override;

 private:
  int32_t linesDone_ = 0;
  ScatterSequence sequence_;
};

class BlockRevealEffect final : public TransitionEffect {
 public:
  // number 64..126.
  BlockRevealEffect(int32_t number, int32_t height, int32_t width);
  int32_t Step(uint32_t progress, DrawingSurface* surface, DisplayBitmap& target) override;

  enum class Order : int32_t { Scan = 0, ZigZag = 1, Random = 2 };

 private:
  Order order_ = Order::Scan;
  int32_t start_ = 0;  // the start digit 0..9
  int32_t columns_ = 0, rows_ = 0, total_ = 0;
  int32_t column_ = 0, row_ = 0;
  int32_t columnStep_ = 1, rowStep_ = 0;
  int32_t runLeft_ = 0;
  int32_t done_ = 0;
  int32_t k1_ = 0, k2_ = 0;
  int32_t parity_ = 0;
  ScatterSequence sequence_;

  void StartRuns();
  void NextRun();
  void EndRun();
  void CopyBlock(int32_t row, int32_t column, DrawingSurface* surface, DisplayBitmap& target) const;
};

}  // namespace quillion
