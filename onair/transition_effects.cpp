/*
 * Picks the effect object for a page type number and plays the wipes, irises and sparkle. A
 * constructor turns the number or position into a start rectangle and a rate for each moving edge;
 * each step then works out where the edges should be at the given progress, copies the strips
 * between the old and new places, and remembers the new ones. Sparkle instead draws lines from a
 * scatter sequence until the count due at that progress is reached. Because the effects carry what
 * they have already copied from step to step, one object serves one run with growing progress.
 */
#include "onair/transition_effects.h"

#include <algorithm>
#include <new>

#include "onair/motion_effects.h"
#include "render/display_bitmap.h"

namespace quillion {
namespace {

// Page type numbers of the families.
constexpr int32_t kWipeTopToBottom = 6;
constexpr int32_t kWipeBottomToTop = 7;
constexpr int32_t kWipeOutFromMiddle = 8;
constexpr int32_t kWipeInToMiddle = 9;
constexpr int32_t kSparkle = 31;
constexpr int32_t kWipeRightToLeft = 37;
constexpr int32_t kWipeLeftToRight = 40;
constexpr int32_t kWipeOutToSides = 42;
constexpr int32_t kWipeInFromSides = 43;
constexpr int32_t kFirstIrisOpen = 46;
constexpr int32_t kFirstIrisClose = 55;
constexpr int32_t kIrisPositions = 9;
constexpr int32_t kFirstBlockReveal = 64;
constexpr int32_t kLastBlockReveal = 126;

// An iris place along one axis.
constexpr int32_t kNear = 0, kMiddle = 1, kFar = 2;

// The diagonal wipes 36, 38, 39 and 41 are left out, so the factory returns nothing for them and
// they play as a cut.
bool IsWipe(int32_t number) {
  switch (number) {
    case kWipeTopToBottom:
    case kWipeBottomToTop:
    case kWipeOutFromMiddle:
    case kWipeInToMiddle:
    case kWipeRightToLeft:
    case kWipeLeftToRight:
    case kWipeOutToSides:
    case kWipeInFromSides: return true;
    default: return false;
  }
}

// Memory that cannot be had gives a null pointer instead of an exception, which a caller of the
// factory sees exactly as it sees a number that plays as a cut.
template <typename Effect, typename... Args>
std::unique_ptr<TransitionEffect> Make(Args... args) {
  return std::unique_ptr<TransitionEffect>(new (std::nothrow) Effect(args...));
}

// Copies lines top..bottom and pixels left..right (ends excluded).
void CopyBox(DisplayBitmap& target, DrawingSurface* surface, int32_t top, int32_t bottom, int32_t left, int32_t right) {
  target.CopyRectangle(top, bottom - top, left, right - left, surface);
}

}  // namespace

// The number groups do not overlap. Irises are handed their position within the group, while wipes
// and block reveals get the whole number and take it apart themselves.
std::unique_ptr<TransitionEffect> MakeTransitionEffect(int32_t number, int32_t height, int32_t width) {
  if (number == kPageTypeRoll) return Make<RollMotion>(height, width);
  if (number == kPageTypeCrawl) return Make<CrawlMotion>(height, width);
  if (IsWipe(number)) return Make<WipeEffect>(number, height, width);
  if (number == kSparkle) return Make<SparkleEffect>(height, width, ScatterStart{});
  if (number >= kFirstIrisOpen && number < kFirstIrisClose) {
    return Make<IrisOpenEffect>(number - kFirstIrisOpen, height, width);
  }
  // 59 becomes position 4, the centre, just as 50 does for the opening irises.
  if (number >= kFirstIrisClose && number < kFirstIrisClose + kIrisPositions) {
    return Make<IrisCloseEffect>(number - kFirstIrisClose, height, width);
  }
  if (number >= kFirstBlockReveal && number <= kLastBlockReveal) return Make<BlockRevealEffect>(number, height, width);
  return nullptr;
}

// Every field zero but the start rectangle's bottom and right.
RectangleEffect::RectangleEffect(int32_t height, int32_t width) : TransitionEffect(height, width) {
  start_.bottom = height;
  start_.right = width;
}

// Collapses the start rectangle to a point and gives each edge the distance it has to travel as
// its rate. An edge already at the picture's border keeps the rate 0 it was built with, and Step
// skips it.
void RectangleEffect::SetOpeningPoint(int32_t vertical, int32_t horizontal) {
  const int32_t h = height_, w = width_;
  if (vertical == kNear) {
    start_.top = start_.bottom = 0;
    down_ = h;
  } else if (vertical == kMiddle) {
    start_.top = start_.bottom = h / 2;
    up_ = h / 2;
    // The rest rather than another h / 2, so that an odd height is covered in full: 5 lines give 2
    // up and 3 down.
    down_ = h - h / 2;
  } else {
    start_.top = start_.bottom = h;
    up_ = h;
  }
  if (horizontal == kNear) {
    start_.left = start_.right = 0;
    right_ = w;
  } else if (horizontal == kMiddle) {
    start_.left = start_.right = w / 2;
    left_ = w / 2;
    right_ = w - w / 2;
  } else {
    start_.left = start_.right = w;
    left_ = w;
  }
}

// The rates are those of the edges moving in; the start rectangle stays
// the whole picture.
void RectangleEffect::SetClosingTarget(int32_t vertical, int32_t horizontal) {
  const int32_t h = height_, w = width_;
  if (vertical == kNear) {
    // Closing to the top moves only the bottom edge, over the whole height; the top edge is
    // already in place.
    down_ = h;
  } else if (vertical == kMiddle) {
    up_ = h / 2;
    down_ = h - h / 2;
  } else {
    up_ = h;
  }
  if (horizontal == kNear) {
    right_ = w;
  } else if (horizontal == kMiddle) {
    left_ = w / 2;
    right_ = w - w / 2;
  } else {
    left_ = w;
  }
}

// Wipes and the opening iris: the edges move outwards from the start
// rectangle, and the revealed area is always the current rectangle.
int32_t RectangleEffect::Step(uint32_t p, DrawingSurface* surface, DisplayBitmap& target) {
  EdgeRectangle& c = current_;
  if (up_ != 0) {
    // Worked out from the start rectangle, not from the last step, so rounding does not add up.
    // With a start of 240, a rate of 240 and progress 32768, the edge is at 240 - 120 = 120.
    const int32_t t = std::max(0, start_.top - RateTimes(up_, p));
    if (c.top - t > 0) {
      CopyBox(target, surface, t, c.top, c.left, c.right);
      c.top = t;
    }
  }
  if (down_ != 0) {
    const int32_t b = std::min(height_, start_.bottom + RateTimes(down_, p));
    if (b - c.bottom > 0) {
      CopyBox(target, surface, c.bottom, b, c.left, c.right);
      c.bottom = b;
    }
  }
  // The side strips run over c.top to c.bottom as just updated, which fills the corners that the
  // bands above left out. Moving the sides first would change which strip owns the corners.
  if (left_ != 0) {
    const int32_t l = std::max(0, start_.left - RateTimes(left_, p));
    if (c.left - l > 0) {
      CopyBox(target, surface, c.top, c.bottom, l, c.left);
      c.left = l;
    }
  }
  if (right_ != 0) {
    const int32_t r = std::min(width_, start_.right + RateTimes(right_, p));
    if (r - c.right > 0) {
      CopyBox(target, surface, c.top, c.bottom, c.right, r);
      c.right = r;
    }
  }
  return 1;
}

// The base constructor has set the start rectangle to the whole picture, so each case changes only
// the edges that differ from it.
WipeEffect::WipeEffect(int32_t number, int32_t height, int32_t width) : RectangleEffect(height, width) {
  const int32_t h = height, w = width;
  switch (number) {
    case kWipeTopToBottom:
      down_ = h;
      // An empty strip along the top border: top is still 0, and only the bottom edge moves.
      start_.bottom = 0;
      break;
    case kWipeBottomToTop:
      up_ = h;
      start_.top = h;
      break;
    case kWipeOutFromMiddle:
      start_.top = start_.bottom = h / 2;
      up_ = h / 2;
      down_ = h - h / 2;
      break;
    case kWipeInToMiddle:
      // One band grows down from the top edge, one up from the bottom edge.
      start_.top = h;
      // The rectangle is inside out, with top below bottom, so here the revealed area is what lies
      // beyond the two edges, not between them.
      start_.bottom = 0;
      up_ = h / 2;
      down_ = h - h / 2;
      break;
    case kWipeRightToLeft:
      left_ = w;
      start_.left = w;
      break;
    case kWipeLeftToRight:
      right_ = w;
      start_.right = 0;
      break;
    case kWipeOutToSides:
      start_.left = start_.right = w / 2;
      left_ = w / 2;
      right_ = w - w / 2;
      break;
    // The same inside-out start along the width: the left edge comes in from the right border and
    // the right edge from the left border.
    case kWipeInFromSides:
      start_.left = w;
      start_.right = 0;
      left_ = w / 2;
      right_ = w - w / 2;
      break;
    default: break;
  }
  // Must follow the switch, since it copies the start rectangle into the current one from which
  // Step measures its first strips.
  Begin();
}

IrisOpenEffect::IrisOpenEffect(int32_t position, int32_t height, int32_t width) : RectangleEffect(height, width) {
  // Positions run down each column before moving to the next, so the remainder is the vertical
  // place and the quotient the horizontal one: 5 (Bottom) gives 2 and 1.
  SetOpeningPoint(position % 3, position / 3);
  Begin();
}

IrisCloseEffect::IrisCloseEffect(int32_t position, int32_t height, int32_t width) : RectangleEffect(height, width) {
  SetClosingTarget(position % 3, position / 3);
  Begin();
}

// The edges move inwards: what lies outside the current rectangle is new.
int32_t IrisCloseEffect::Step(uint32_t p, DrawingSurface* surface, DisplayBitmap& target) {
  EdgeRectangle& c = current_;
  if (up_ != 0) {
    // Here the up rate drives the top edge downwards, the reverse of its direction in the base
    // class's step.
    const int32_t t = std::min(height_, start_.top + RateTimes(up_, p));
    if (t - c.top > 0) {
      CopyBox(target, surface, c.top, t, c.left, c.right);
      c.top = t;
    }
  }
  if (down_ != 0) {
    const int32_t b = std::max(0, start_.bottom - RateTimes(down_, p));
    if (c.bottom - b > 0) {
      CopyBox(target, surface, b, c.bottom, c.left, c.right);
      c.bottom = b;
    }
  }
  // Top and bottom have already moved in, so the side strips are shortened to the new height and
  // leave out the corners that the bands have copied.
  if (left_ != 0) {
    const int32_t l = std::min(width_, start_.left + RateTimes(left_, p));
    CopyBox(target, surface, c.top, c.bottom, c.left, l);
    c.left = l;
  }
  if (right_ != 0) {
    const int32_t r = std::max(0, start_.right - RateTimes(right_, p));
    CopyBox(target, surface, c.top, c.bottom, r, c.right);
    c.right = r;
  }
  return 1;
}

SparkleEffect::SparkleEffect(int32_t height, int32_t width, ScatterStart start) : TransitionEffect(height, width) {
  // The scatter covers the picture's lines, so only the height sizes it.
  sequence_.SetUp(height, start);
}

// One whole line per cell; the final step also copies any line the
// sequence never handed out, so a finished sparkle shows the whole page.
int32_t SparkleEffect::Step(uint32_t progress, DrawingSurface* surface, DisplayBitmap& target) {
  const int32_t n = RateTimes(sequence_.cells(), progress);
  // The count is of cells taken from the sequence, not of lines copied: a cell that yields a
  // negative line still counts, or the loop would fall behind the progress.
  for (; linesDone_ < n; ++linesDone_) {
    const int32_t line = sequence_.Next();
    if (line >= 0) target.CopyRectangle(line, 1, 0, width_, surface);
  }
  if (progress >= kProgressComplete) {
    // A negative result means that no line is left over, which ends the loop.
    for (int32_t line = sequence_.TakeUnmarked(); line >= 0; line = sequence_.TakeUnmarked()) {
      target.CopyRectangle(line, 1, 0, width_, surface);
    }
  }
  return 1;
}

}  // namespace quillion
