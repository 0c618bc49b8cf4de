// Page composition's state in the engine: the frame buffer, the row
// scheduler that renders changed rows in idle steps, and the display.
#pragma once

#include <array>
#include <cstdint>

#include "page/row_spacing.h"
#include "page/text_buffer.h"
#include "render/display_bitmap.h"
#include "render/frame_buffer.h"

namespace quillion {

// The row whose images are being prepared, kept between idle steps.
struct RowRenderer {
  int32_t row = -1;         // -1: none started
  uint16_t savedFlags = 0;  // the row's change flags when its rendering began
  RowWalker walker{0};
};

struct RowScheduler {
  int32_t counter = 0;       // the row the cyclic pass looks at next
  int32_t rendering = -1;    // the row being rendered, -1 when none
  bool changedSeen = false;  // this pass met a changed row
  bool quiet = false;        // a whole pass met none: the scanline pass runs
  int32_t interrupted = -1;  // a row set aside for the cursor row
  uint16_t interruptedFlags = 0;
  RowRenderer renderer;
};

// The crawl layout of the composition's crawl mode (compose/compose_step.h).
struct CrawlLayout {
  bool started = false;
  bool done = false;   // the line ended within the last strip drawn
  int32_t pitch = 0;   // the row's height plus one: the lines between strips
  int32_t ascent = 0;  // the row's ascent
  int32_t savedY = 0;  // the crawl row's baseline and left edge in place
  int32_t savedX = 0;
  int32_t firstTop = 0;  // the lines of strip 0, the line in place
  int32_t firstBottom = 0;
  int32_t prepared = 0;  // strips whose lines are cleared
  int32_t drawn = 0;     // strips drawn (kCrawlStripsDone once the line has ended)
};

struct ComposeState {
  FrameBuffer frame;
  RowScheduler scheduler;
  DisplayBitmap display;
  std::array<int16_t, kRowCount> rowsToDraw{};  // ComposeScanlines' rows, in order
  int64_t blocksDrawn = 0;                      // DrawBlock calls so far (for statistics)
  CrawlLayout crawl;
  int32_t imagesRow = -1;  // the row cell-images mode is rendering, -1 when none
};

// The engine's one composition state.
ComposeState& Composition();

}  // namespace quillion
