/*
 * Keeps the margins ordered, moves the text along with them and draws the marker strip. A command
 * enters at MarginCommand and passes through Step or SetMargin to a Change function, which limits
 * the move, stores it and shifts the text; RefreshMarkers then plays the list built by PlanMarkers
 * to the display. Lower-third mode rests on one saved top margin, which also tells whether the
 * adjustment is in force.
 */
#include "page/margins.h"

#include <algorithm>
#include <cstring>

#include "core/commands.h"
#include "core/state.h"
#include "core/status.h"
#include "page/page_links.h"
#include "page/positioning.h"
#include "page/text_buffer.h"

namespace quillion {
namespace {

// Holds -1 while no adjustment is in force, otherwise the plain top margin to return to.
int32_t& SavedTopMargin() { return Positioning().lowerThirdSavedMargin; }

// Margins are stored in 16 bits, so a larger value is held at the limit instead of wrapping: 40000
// becomes 32767.
int16_t Margin(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The scanlines every marker list assignment covers: the largest raster.
constexpr int32_t kMarkerLines = kMaxRasterHeight;
constexpr int32_t kUnusedMarkerList = 6;
constexpr int32_t kMarkerReach = 4096;

// A set value v >= 0 changes the margin by v - current; a negative one only
// reports it.
int32_t SetMargin(int32_t value, int32_t current, int32_t (*change)(int32_t)) {
  // The answer is the margin after limiting, which may differ from the value asked for.
  const int32_t result = value >= 0 ? change(value - current) : current;
  RefreshMarkers(-1);
  return result;
}

int32_t Step(int32_t (*change)(int32_t), int32_t d) {
  const int32_t result = change(d);
  RefreshMarkers(-1);
  return result;
}

void ShowFlag(int32_t entry, int32_t on) {
  SetStatus(entry, on);
  RefreshMarkers(-1);
}

void GetTabs(int32_t count, void* data) {
  count = std::min(count, kTabStopCount);
  if (count <= 0 || data == nullptr) return;
  std::memcpy(data, Shared().tabStops.data(), sizeof(int32_t) * static_cast<size_t>(count));
}

// Replaces the first count stops and leaves the rest alone; data must hold that many 32-bit
// integers.
void PutTabs(int32_t count, const void* data) {
  count = std::min(count, kTabStopCount);
  if (count <= 0 || data == nullptr) return;
  std::memcpy(Shared().tabStops.data(), data, sizeof(int32_t) * static_cast<size_t>(count));
  RefreshMarkers(-1);
  MarkAllRowsChanged();
}

class PlanWriter {
 public:
  explicit PlanWriter(MarkerPlan& plan) : plan_(plan) {}
  void Clear(int32_t list) { Add({MarkerOp::Clear, list, 0, 0, 0}); }
  void Span(int32_t first, int32_t last, int32_t list) { Add({MarkerOp::Span, first, last, list, 0}); }
  void Assign(int32_t first, int32_t last, int32_t inner, int32_t end) {
    Add({MarkerOp::Assign, first, last, inner, end});
  }

 private:
  void Add(const MarkerOp& op) {
    // Operations beyond the array are dropped. PlanMarkers adds at most 12 fixed operations plus
    // two for each tab stop, so 64 entries are enough for 26 stops; raise the limit along with a
    // larger tab table.
    if (plan_.count < kMaxMarkerOps) plan_.ops[plan_.count++] = op;
  }
  MarkerPlan& plan_;
};

}  // namespace

int32_t ChangeLeftMargin(int32_t d) {
  EngineState& s = Shared();
  const int32_t old = s.leftMargin;
  int32_t m = std::clamp(old + d, 0, kMarginLimit);
  // The left margin stops one short of the right: from 590 with the right at 600, a step of 20
  // gives 599.
  if (m >= s.rightMargin) m = s.rightMargin - 1;
  s.leftMargin = Margin(m);
  // Rows move by the change that took effect, 9 in that example and not 20, so the text keeps its
  // distance from the margin.
  const int32_t change = s.leftMargin - old;
  for (RowRecord& r : PageText().rows) r.left += change;
  MarkAllRowsChanged();
  return s.leftMargin;
}

// Moves no text, unlike the left margin: rows are placed from their Left.
int32_t ChangeRightMargin(int32_t d) {
  EngineState& s = Shared();
  int32_t m = std::clamp(s.rightMargin + d, 0, kMarginLimit);
  if (s.leftMargin >= m) m = s.leftMargin + 1;
  s.rightMargin = Margin(m);
  return s.rightMargin;
}

int32_t ChangeTopMargin(int32_t d) {
  EngineState& s = Shared();
  const int32_t old = s.topMargin;
  int32_t m = std::clamp(old + d, 0, s.rasterHeight);
  if (m >= s.bottomMargin) m = s.bottomMargin - 1;
  s.topMargin = Margin(m);
  LayoutRows(0, 0);
  // The picture's scanlines move by the limited change, matching the rows laid out just before.
  ScrollScanlinesFrom(0, s.topMargin - old);
  page_link::RefreshDisplay();
  MarkAllRowsChanged();
  return s.topMargin;
}

int32_t ChangeBottomMargin(int32_t d) {
  EngineState& s = Shared();
  int32_t m = std::clamp(s.bottomMargin + d, 0, s.rasterHeight);
  if (s.topMargin >= m) m = s.topMargin + 1;
  s.bottomMargin = Margin(m);
  return s.bottomMargin;
}

void SetDefaultMargins() {
  EngineState& s = Shared();
  const int32_t h = s.rasterHeight;
  const int32_t w = s.rasterWidth;
  // Bottom goes before top and right before left, because each Change function limits its margin
  // against the opposite one as it stands then. A 720 by 480 raster aims for left 72, right 648,
  // top 48 and bottom 432.
  ChangeBottomMargin(h - h / 10 - s.bottomMargin);
  ChangeTopMargin(h / 10 - s.topMargin);
  ChangeRightMargin(w - w / 10 - s.rightMargin);
  ChangeLeftMargin(w / 10 - s.leftMargin);
  RefreshMarkers(-1);
}

void SetLowerThird(bool on) {
  EngineState& s = Shared();
  SetStatus(ST_LOWER_THIRD, on ? 1 : 0);
  int32_t& saved = SavedTopMargin();
  if (on) {
    // Only from the plain margin: switching it on again moves nothing.
    if (saved == -1 || saved == s.topMargin) {
      saved = s.topMargin;
      // With margins 48 and 432 the distance is 384, so the top margin moves 256 down to 304.
      const int32_t d = (s.bottomMargin - s.topMargin) * 2 / 3;
      ScrollScanlinesFrom(0, d);
      s.topMargin = Margin(s.topMargin + d);
    }
  } else if (saved != -1) {
    // Uses the present distance from the saved margin, not the original shift, so later top-margin
    // steps are taken back too: from 310 to 48 the picture moves up 262.
    ScrollScanlinesFrom(0, -(s.topMargin - saved));
    s.topMargin = Margin(saved);
    saved = -1;
  }
  LayoutRows(0, -1);
  MarkAllRowsChanged();
  RefreshMarkers(-1);
  page_link::RefreshDisplay();
}

// The status entry says what is wanted and the saved margin what has been done. Acting on a
// difference alone makes repeated calls harmless.
void SyncLowerThird() {
  const bool on = StatusValue(ST_LOWER_THIRD) != 0;
  const bool applied = SavedTopMargin() != -1;
  if (on != applied) SetLowerThird(on);
}

int32_t PlainTopMargin() { return SavedTopMargin() != -1 ? SavedTopMargin() : Shared().topMargin; }

// The top margin itself stays put; the next switch to lower third starts from it.
void ForgetLowerThirdMargin() { SavedTopMargin() = -1; }

// Builds the list from the engine's state without touching the display. Order matters, since later
// assignments replace earlier ones on the scanlines they share.
MarkerPlan PlanMarkers(int32_t highlight) {
  const EngineState& s = Shared();
  MarkerPlan plan;
  PlanWriter out(plan);
  out.Clear(0);
  out.Clear(1);
  out.Clear(2);
  // Puts the whole raster on list 0, which gets no spans, so markers that were switched off
  // disappear.
  out.Assign(0, kMarkerLines, 0, 0);
  if (StatusValue(ST_TABS_SHOWN) != 0) {
    out.Clear(3);
    for (int32_t i = 0; i < kTabStopCount; ++i) {
      const int32_t stop = s.tabStops[static_cast<size_t>(i)];
      // A stop of 0 is an empty entry.
      if (stop == 0) continue;
      // Stops far outside the picture are drawn at its edge (the display
      // cuts spans there anyway).
      const int32_t t = std::clamp(stop, -kMarkerReach, kMarkerReach);
      // A stop at 300 spans 299 to 301, or 298 to 302 when highlighted.
      const int32_t w = i == highlight ? 2 : 1;
      out.Span(t - w, t + w, 3);
      // The stop goes into list 1 as well, because the scanlines between the margins are moved
      // from list 3 to list 1 below and would otherwise lose it.
      out.Span(t - w, t + w, 1);
    }
    out.Assign(0, kMarkerLines, 3, 3);
  }
  if (StatusValue(ST_MARGINS_SHOWN) != 0) {
    // List 1 holds the two side bars and list 2 the full-width bar. Margins 72 and 648 give 70 to
    // 72, 648 to 650, and 70 to 650.
    out.Span(s.leftMargin - 2, s.leftMargin, 1);
    out.Span(s.rightMargin, s.rightMargin + 2, 1);
    out.Span(s.leftMargin - 2, s.rightMargin + 2, 2);
    // Two nested ranges, the second one scanline further in, put the full-width bar on two
    // scanlines at the top and at the bottom. The wider range must come first, or it would
    // overwrite the inner one's ends.
    out.Assign(s.topMargin - 2, s.bottomMargin + 2, 1, 2);
    out.Assign(s.topMargin - 1, s.bottomMargin + 1, 1, 2);
  }
  out.Span(0, 1023, kUnusedMarkerList);
  return plan;
}

void RefreshMarkers(int32_t highlight) {
  const MarkerPlan plan = PlanMarkers(highlight);
  for (int32_t i = 0; i < plan.count; ++i) {
    const MarkerOp& op = plan.ops[i];
    switch (op.kind) {
      case MarkerOp::Clear: page_link::ClearMarkerList(op.a); break;
      case MarkerOp::Span: page_link::AddMarkerSpan(op.a, op.b, op.c); break;
      case MarkerOp::Assign: page_link::AssignMarkerLists(op.a, op.b, op.c, op.d, true); break;
    }
  }
}

// The step and set codes answer the resulting margin; the remaining codes answer 0.
int32_t MarginCommand(int32_t code, int32_t value, void* data) {
  const EngineState& s = Shared();
  switch (code) {
    case SET_SHOW_TABS: ShowFlag(ST_TABS_SHOWN, 1); return 0;
    case SET_HIDE_TABS: ShowFlag(ST_TABS_SHOWN, 0); return 0;
    case SET_SHOW_MARGINS: ShowFlag(ST_MARGINS_SHOWN, 1); return 0;
    case SET_HIDE_MARGINS: ShowFlag(ST_MARGINS_SHOWN, 0); return 0;
    case SET_GET_TABS: GetTabs(value, data); return 0;
    case SET_PUT_TABS: PutTabs(value, data); return 0;
    case SET_LOWER_THIRD_ON: SetLowerThird(true); return 0;
    case SET_LOWER_THIRD_OFF: SetLowerThird(false); return 0;
    case SET_TOP_MARGIN_UP: return Step(ChangeTopMargin, -1);
    case SET_TOP_MARGIN_DOWN: return Step(ChangeTopMargin, 1);
    case SET_BOTTOM_MARGIN_UP: return Step(ChangeBottomMargin, -1);
    case SET_BOTTOM_MARGIN_DOWN: return Step(ChangeBottomMargin, 1);
    case SET_LEFT_MARGIN_LEFT: return Step(ChangeLeftMargin, -1);
    case SET_LEFT_MARGIN_RIGHT: return Step(ChangeLeftMargin, 1);
    case SET_RIGHT_MARGIN_LEFT: return Step(ChangeRightMargin, -1);
    case SET_RIGHT_MARGIN_RIGHT: return Step(ChangeRightMargin, 1);
    case SET_TOP_MARGIN: return SetMargin(value, s.topMargin, ChangeTopMargin);
    case SET_BOTTOM_MARGIN: return SetMargin(value, s.bottomMargin, ChangeBottomMargin);
    case SET_LEFT_MARGIN: return SetMargin(value, s.leftMargin, ChangeLeftMargin);
    case SET_RIGHT_MARGIN: return SetMargin(value, s.rightMargin, ChangeRightMargin);
    case SET_DEFAULT_MARGINS: SetDefaultMargins(); return 0;
    default: return 0;
  }
}

}  // namespace quillion
