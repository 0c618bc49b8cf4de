// Command group 8: the on-air display.
#include "core/commands.h"
#include "onair/on_air_state.h"

namespace quillion {

int32_t OnAirCommand(int32_t code, int32_t, void*) {
  switch (code) {
    case AIR_SET_LEVEL:
    case AIR_STEP:
    case AIR_IS_PREPARED:
    case AIR_DISPLAY_STATE:
    case AIR_ENTER:
    case AIR_LEAVE:
    case AIR_CUE:
    case AIR_TAKE:
    case AIR_TAKE_NAMED:
    case AIR_TAKE_NEXT:
    case AIR_POLL:
    case AIR_SET_FADE_IN:
    case AIR_SET_FADE_OUT:
    case AIR_GET_FADE_IN:
    case AIR_GET_FADE_OUT:
    case AIR_RESERVED_1:
    case AIR_RESERVED_2:
    case AIR_GET_LEVEL:
    case AIR_FADE_IN:
    case AIR_FADE_OUT:
      // The on-air display is not built into this engine yet.
      return 0;
    default:
      // Any other code of the group drops a prepared page.
      AirControl().onAirState = 0;
      return 0;
  }
}

}  // namespace quillion
