/*
 * Small helpers over the shared engine state: finding a tab stop, setting the starting colours and
 * filling the path buffer.
 */
#include "core/state.h"

#include <cstring>

namespace quillion {

bool NextTabStop(int32_t x, int32_t& stop) {
  bool found = false;
  for (int32_t t : Shared().tabStops) {
    // The stops may stand in any order: for x = 100 and stops 300, 0, 200, the scan takes 300,
    // skips 0 and settles on 200.
    if (t == 0 || t >= kTabStopLimit || t <= x) continue;
    if (!found || t < stop) stop = t;
    found = true;
  }
  return found;
}

void ResetCurrentColours(EngineState& state) {
  state.currentColours.fill(kOpaqueBlack);
  state.currentColours[0] = kOpaqueWhite;  // character face, top
  state.currentColours[1] = kOpaqueWhite;  // character face, bottom
}

void KeepInPathBuffer(EngineState& state, std::string_view path) {
  const size_t kept = path.size() <= kLongestPath ? path.size() : 0;
  std::memcpy(state.pathBuffer.data(), path.data(), kept);
  state.pathBuffer[kept] = '\0';
}

}  // namespace quillion
