/*
 * Counts calls down in one shared state and runs the installed tick on the caller's stack; calls
 * made while disabled or inside a tick leave the count alone.
 */
#include "core/background_poll.h"

namespace quillion {

void BackgroundPoll() {
  BackgroundPollState& p = PollState();
  if (!p.enabled || p.inTick) return;
  // Every period-th call ticks.
  if (--p.countdown > 0) return;
  p.countdown = p.period;
  if (p.tick == nullptr) return;
  p.inTick = true;
  p.tick();
  p.inTick = false;
}

void EnableBackgroundPoll(void (*tick)()) {
  PollState().tick = tick;
  PollState().enabled = true;
}

void DisableBackgroundPoll() { PollState().enabled = false; }

void SetBackgroundPollPeriod(int32_t period) {
  BackgroundPollState& p = PollState();
  p.period = period < 1 ? 1 : period;
  // With 9 calls left, a new period of 3 leaves 3.
  if (p.countdown > p.period) p.countdown = p.period;
}

}  // namespace quillion
