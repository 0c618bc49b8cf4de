// The engine's periodic yield.
//
// There are no threads: long loops inside the engine (rendering a row,
// compacting the typeface memory, composing a page for air) call
// BackgroundPoll once per unit of work. While the on-air window has polling
// enabled, every period-th call runs one on-air tick, so that transitions and
// dwell times keep their pace while pages are drawn.
#pragma once

#include <cstdint>

namespace quillion {

inline constexpr int32_t kDefaultPollPeriod = 10;

struct BackgroundPollState {
  bool enabled = false;
  bool inTick = false;  // a tick that itself polls does not tick again
  int32_t countdown = kDefaultPollPeriod;
  int32_t period = kDefaultPollPeriod;
  void (*tick)() = nullptr;
};

// The engine's one poll.
BackgroundPollState& PollState();

void BackgroundPoll();
void EnableBackgroundPoll(void (*tick)());
void DisableBackgroundPoll();
void SetBackgroundPollPeriod(int32_t period);

}  // namespace quillion
