// Where the cursor overlay is drawn in the editing view.
//
// The engine hands over the selection's outline in picture coordinates (a
// CursorOverlay). The view scales it to its display size, draws the outline
// as one-pixel lines clipped to the display, and, for a selection within one
// row, the six "cursor handles" at the corners and edge middles by which the
// text is scaled and moved. Rotated text (a baseline that rises between the
// start and the end) gets a slanted box from the ink heights above and below
// the baseline. Handles 0 and 4 (top-left and bottom-right) are never shown.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "page/cursor_overlay.h"

namespace quillion {

inline constexpr int32_t kHandleCount = 8;
inline constexpr int32_t kHandleSize = 7;
inline constexpr int32_t kAbsentHandle = -1000;

struct OverlayPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const OverlayPoint&, const OverlayPoint&) = default;
};
struct OverlayLine {
  OverlayPoint from;
  OverlayPoint to;
  friend bool operator==(const OverlayLine&, const OverlayLine&) = default;
};

struct OverlayDrawing {
  bool hidden = true;
  std::vector<OverlayLine> lines;  // clipped to the display, handles included
  // Top-left corners of the 7 x 7 handle boxes; x == kAbsentHandle when absent.
  std::array<OverlayPoint, kHandleCount> handles{};
  bool handlesHittable = false;  // handles shown and the selection in one row
};

// Sizes: the picture (W x H) and the display it is shown at.
OverlayDrawing LayOutOverlay(const CursorOverlay& overlay, int32_t pictureWidth, int32_t pictureHeight,
                             int32_t displayWidth, int32_t displayHeight);
// The first handle whose box holds the point, or -1.
int32_t HandleAt(const OverlayDrawing& drawing, int32_t x, int32_t y);
// The largest root whose square is not above n.
int64_t IntegerSquareRoot(int64_t n);
// Clips a line to 0..width-1 x 0..height-1; false when it lies wholly beyond an edge.
bool ClipLine(OverlayLine& line, int32_t width, int32_t height);

}  // namespace quillion
