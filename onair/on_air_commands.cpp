// Command group 8: the on-air display, its key level and its sequence.
#include "compose/compose.h"
#include "core/background_poll.h"
#include "core/callback.h"
#include "core/commands.h"
#include "core/status.h"
#include "onair/on_air_state.h"
#include "onair/sequencer.h"
#include "page/cursor.h"

namespace quillion {
namespace {

// On air the editing overlays would show over the picture.
void EnterOnAir(OnAirControl& air) {
  air.onAirState = kAirStarted;
  air.savedMargins = StatusValue(ST_MARGINS_SHOWN);
  air.savedTabs = StatusValue(ST_TABS_SHOWN);
  SetStatus(ST_MARGINS_SHOWN, 0);
  SetStatus(ST_TABS_SHOWN, 0);
  PlaceCursor(0, 0);
  SetCurrentLayer(0);
  air.abort = 0;
  air.settled = -1;
  air.failedInRow = 0;
  air.stopped = false;
  air.speed = static_cast<int16_t>(StatusValue(ST_DURATION));
  air.speedChanged = false;
  ComposeForAir();
  EnableBackgroundPoll(AirEngineTick);
}

void LeaveOnAir(OnAirControl& air) {
  PlaceCursor(0, 0);
  DisableBackgroundPoll();
  // Closing the output drops the running transition.
  air.transitionRunning = 0;
  air.transitionFrame = 0;
  air.tickPending = false;
  RedrawEverything();
  SetStatus(ST_MARGINS_SHOWN, air.savedMargins);
  SetStatus(ST_TABS_SHOWN, air.savedTabs);
}

// The first page of a sequence. One that cannot be read is skipped like any
// later one: the next poll tries the next name.
int32_t CueFirstPage(OnAirControl& air) {
  CallBack(CB_CUE_CURRENT, 0, nullptr);
  if (air.onAirState != kAirPrepared) {
    if (int32_t error = PreparePage(air, true)) {
      air.dwellCounter = 0;
      air.onAirState = kAirCurrent;
      return error;
    }
    air.onAirState = kAirPrepared;
  }
  StartFade(air, true, false);
  air.dwellCounter = 0;
  return 0;
}

int32_t Cue(OnAirControl& air) {
  StartFade(air, false, true);
  if (PrepareCurrentPage(true) != 0) return 1;
  air.onAirState = kAirStarted;
  return 0;
}

int32_t TakeNow(OnAirControl& air) {
  if (air.onAirState != kAirPrepared) {
    if (int32_t error = PrepareCurrentPage(true)) return error;
  }
  StartFade(air, true, true);
  TakeOnAir();
  air.onAirState = kAirCurrent;
  return 0;
}

int32_t TakeNamed(OnAirControl& air, int32_t quiet) {
  int32_t error = 0;
  if (air.onAirState != kAirPrepared || quiet != 0) {
    if (quiet != 0) air.onAirState = kAirCurrent;
    error = PrepareCurrentPage(quiet == 0);
  }
  air.onAirState = kAirPrepared;
  return error;
}

int32_t Step(OnAirControl& air) {
  (void)ProgressiveDrawingStep(air);
  if (air.abort == 0) KeyStep(air);
  return air.settled;
}

}  // namespace

int32_t OnAirCommand(int32_t code, int32_t value, void*) {
  OnAirControl& air = AirControl();
  switch (code) {
    case AIR_SET_LEVEL: air.keyLevel = (value & 0xFF) * 128; return 0;
    case AIR_STEP: return Step(air);
    case AIR_IS_PREPARED: return air.onAirState == kAirPrepared ? 1 : 0;
    case AIR_DISPLAY_STATE: return air.onAirState == kAirPrepared ? 0 : Composition().display.TransitionPercent();
    case AIR_ENTER: EnterOnAir(air); return 0;
    case AIR_LEAVE: LeaveOnAir(air); return 0;
    case AIR_CUE: return Cue(air);
    case AIR_TAKE: return TakeNow(air);
    case AIR_TAKE_NAMED: return TakeNamed(air, value);
    case AIR_TAKE_NEXT: return CueFirstPage(air);
    case AIR_POLL: SequencingStep(); return 0;
    case AIR_SET_FADE_IN: air.fadeInFrames = value; return 0;
    case AIR_SET_FADE_OUT: air.fadeOutFrames = value; return 0;
    case AIR_GET_FADE_IN: return air.fadeInFrames;
    case AIR_GET_FADE_OUT: return air.fadeOutFrames;
    case AIR_RESERVED_1:
    case AIR_RESERVED_2: return 0;  // display hooks with nothing to do here
    case AIR_GET_LEVEL: return air.keyLevel >> 7;
    case AIR_FADE_IN: StartFade(air, true, value != 0); return 0;
    case AIR_FADE_OUT: StartFade(air, false, value != 0); return 0;
    default:
      // Any other code of the group drops a prepared page.
      air.onAirState = kAirCurrent;
      return 0;
  }
}

}  // namespace quillion
