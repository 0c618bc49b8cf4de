// What a transition draws with, and the base of every transition effect.
//
// A transition brings the page composed in the display picture to the
// screen piece by piece: at every on-air tick the running effect is told how
// far the transition has come, as an unsigned 16.16 fraction (65536 =
// complete), and copies exactly the rectangles of the display picture that
// became due since the last tick to a drawing surface. Nothing is blended;
// every pixel is either still old or already new. The display picture keeps
// the runner (start, advance, finish); the families live with the on-air
// code above, which installs the factory that makes them.
#pragma once

#include <cstdint>
#include <memory>

namespace quillion {

class DisplayBitmap;
class PictureBuffer;

// Where copied rectangles go: the on-air picture, or any other screen a
// host or a test provides. Rectangles handed on are never empty; they may
// reach past the picture, and the surface cuts them off.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;
  virtual void Copy(const PictureBuffer& from, int32_t firstLine, int32_t lines, int32_t firstPixel,
                    int32_t pixels) = 0;
};

inline constexpr uint32_t kProgressComplete = 65536;

// (rate x progress) >> 16 in unsigned 32-bit arithmetic: at full progress
// it is the rate exactly, so the last step always completes the picture.
[[nodiscard]] inline int32_t RateTimes(int32_t rate, uint32_t progress) {
  return static_cast<int32_t>((static_cast<uint32_t>(rate) * progress) >> 16);
}

class TransitionEffect {
 public:
  TransitionEffect(int32_t height, int32_t width) : height_(height), width_(width) {}
  virtual ~TransitionEffect() = default;
  TransitionEffect(const TransitionEffect&) = delete;
  TransitionEffect& operator=(const TransitionEffect&) = delete;

  // Copies what became due at this progress; nonzero to continue. The base
  // copies the whole picture.
  virtual int32_t Step(uint32_t progress, DrawingSurface* surface, DisplayBitmap& target);
  // A motion (a roll or a crawl on air) is paced by its material, not by a
  // duration: the runner hands it the frame counter itself, paused ticks
  // left out, and it answers its percent done, or kMotionEnded.
  [[nodiscard]] virtual bool IsMotion() const { return false; }
  virtual int32_t StepMotion(uint16_t /*frame*/, DrawingSurface* /*surface*/, DisplayBitmap& /*target*/) {
    return kMotionEnded;
  }
  static constexpr int32_t kMotionEnded = -1;
  // Whether the engine may go on drawing page rows while the effect runs.
  virtual int32_t AllowsPageDrawing(DisplayBitmap&) { return 1; }
  virtual void Finish(DisplayBitmap&) {}

 protected:
  int32_t height_;
  int32_t width_;
};

// Makes the effect of a page type number for a picture of the given size,
// or nothing for a number that plays as a cut (or when there is no memory).
using TransitionFactory = std::unique_ptr<TransitionEffect> (*)(int32_t number, int32_t height, int32_t width);

}  // namespace quillion
