// A display picture of a chosen size with the transition factory installed,
// and a surface that records every rectangle a transition copies to it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "onair/transition_effects.h"
#include "platform/memory.h"
#include "render/display_bitmap.h"

namespace quillion::testing {

struct CopiedRectangle {
  int32_t firstLine, lines, firstPixel, pixels;
  bool operator==(const CopiedRectangle&) const = default;
};

class RecordingSurface final : public DrawingSurface {
 public:
  void Copy(const PictureBuffer&, int32_t firstLine, int32_t lines, int32_t firstPixel, int32_t pixels) override {
    copies.push_back(CopiedRectangle{firstLine, lines, firstPixel, pixels});
  }
  // What was copied since the last call.
  std::vector<CopiedRectangle> Take() { return std::exchange(copies, {}); }
  std::vector<CopiedRectangle> copies;
};

class TransitionDisplay {
 public:
  TransitionDisplay(int32_t width, int32_t height) {
    bool scaledFailed = false;
    created = display.Create(SystemBlockAllocator(), width, height, scaledFailed);
    display.SetTransitionFactory(MakeTransitionEffect);
  }
  ~TransitionDisplay() { display.Destroy(SystemBlockAllocator()); }
  TransitionDisplay(const TransitionDisplay&) = delete;
  TransitionDisplay& operator=(const TransitionDisplay&) = delete;

  bool created = false;
  DisplayBitmap display;
};

// The numbers that have no effect and play as a cut.
inline bool PlaysAsCut(int32_t number) {
  if (number < 6 || number > 126) return true;
  if (number >= 10 && number <= 30) return true;
  if (number >= 32 && number <= 36) return true;
  return number == 38 || number == 39 || number == 41 || number == 44 || number == 45;
}

}  // namespace quillion::testing
