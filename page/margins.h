// The safe-title margins, the tab stops, lower-third mode and the markers
// that show margins and tab stops over the page picture.
//
// The margins always keep their order (left below right, top below bottom).
// Text follows the left and top margins: moving the left margin moves every
// row's Left, moving the top margin lays the rows out again below it. Lower
// third moves the top margin two thirds of the way down to the bottom margin
// and remembers where it was, so that switching it off puts it back.
#pragma once

#include <cstdint>

namespace quillion {

inline constexpr int32_t kMarginLimit = 2000;  // the left and right margins stay within 0..2000

// Each changes its margin by d within the rules and answers the new value.
int32_t ChangeLeftMargin(int32_t d);
int32_t ChangeRightMargin(int32_t d);
int32_t ChangeTopMargin(int32_t d);
int32_t ChangeBottomMargin(int32_t d);
void SetDefaultMargins();

void SetLowerThird(bool on);
// Brings the lower-third adjustment in line with status entry 55 (after a
// page or settings file set it, or a roll page cleared it).
void SyncLowerThird();
// The top margin without the lower-third adjustment.
int32_t PlainTopMargin();
// Settings files carry plain margins: a top margin read from one replaces
// any adjustment in force.
void ForgetLowerThirdMargin();

// The marker strip, as operations on the display's marker lists.
struct MarkerOp {
  enum Kind { Clear, Span, Assign } kind = Clear;
  int32_t a = 0, b = 0, c = 0, d = 0;  // Clear: list; Span: first x, last x, list; Assign: first, last, inner, end
};
inline constexpr int32_t kMaxMarkerOps = 64;
struct MarkerPlan {
  MarkerOp ops[kMaxMarkerOps];
  int32_t count = 0;
};
// What the markers are for the engine's margins and tab stops; highlight is
// the index of a tab stop drawn wider (-1: none).
[[nodiscard]] MarkerPlan PlanMarkers(int32_t highlight);
void RefreshMarkers(int32_t highlight);

// The margin, tab-stop, marker and lower-third codes of group 10; 0 for any
// other code.
int32_t MarginCommand(int32_t code, int32_t value, void* data);

}  // namespace quillion
