// Rolls and crawls that move on air.
//
// A roll page (type 4) moves up and a crawl page (type 5) moves left, by the
// on-air speed (1..99) in whole pixels per tick. The motion runs as the
// page's transition, so that the runner's frame counter, pause, the running
// flag that holds the next page back and Esc apply to it as to any effect:
// its first step shows the first screen whole (it comes in as a cut), and
// every later step draws the picture moved by the sum of the speeds of the
// frames since then. The same frame therefore always shows the same
// picture. A roll ends once the bottom of its last text row has left the
// top, a crawl once the end of its line has left the left edge; the frame
// that ends it shows the picture with the text gone.
#pragma once

#include <array>
#include <cstdint>

#include "page/text_buffer.h"
#include "render/transition_effect.h"

namespace quillion {

class MotionEffect : public TransitionEffect {
 public:
  MotionEffect(int32_t height, int32_t width) : TransitionEffect(height, width) {}
  bool IsMotion() const override { return true; }
  // The motion composes its own lines; the page must not draw under it.
  int32_t AllowsPageDrawing(DisplayBitmap&) override { return 0; }
  int32_t StepMotion(uint16_t frame, DrawingSurface* surface, DisplayBitmap& target) override;
  // Pixels moved so far.
  [[nodiscard]] int64_t offset() const { return offset_; }

 protected:
  // The first frame: the first screen is on air.
  virtual void Begin() = 0;
  // Draws the picture at offset_ into the display picture and onto the
  // surface; the percent done, or kMotionEnded.
  virtual int32_t Move(DrawingSurface* surface, DisplayBitmap& target) = 0;

 private:
  bool started_ = false;
  uint16_t lastFrame_ = 0;
  int64_t offset_ = 0;
};

// Moves the page up: the rows and the scanline map move as the editor's
// roll scrolling moves them, and only the lines that came into view are
// composed, so a page taller than the frame buffer's 1024 lines rolls on to
// its end. Rows are rendered and measured a screen before they come into
// view.
class RollMotion final : public MotionEffect {
 public:
  RollMotion(int32_t height, int32_t width) : MotionEffect(height, width) {}

 private:
  void Begin() override;
  int32_t Move(DrawingSurface* surface, DisplayBitmap& target) override;
  // Renders the rows that have come within a screen of the picture; the
  // first line their height check may have marked.
  int32_t MeasureComingRows(int32_t first);

  int64_t scrolled_ = 0;
  std::array<bool, kRowCount> measured_{};
};

// Moves the crawl line left: the band of the line's lines is composed again
// at every step with the line's left edge moved by the offset; the lines
// outside the band keep the display picture.
class CrawlMotion final : public MotionEffect {
 public:
  CrawlMotion(int32_t height, int32_t width) : MotionEffect(height, width) {}

 private:
  void Begin() override;
  int32_t Move(DrawingSurface* surface, DisplayBitmap& target) override;

  int32_t left_ = 0;     // the line's left edge in place
  int32_t lineEnd_ = 0;  // the right end of its last visible character, in place
  int32_t bandTop_ = 0, bandBottom_ = 0;
};

}  // namespace quillion
