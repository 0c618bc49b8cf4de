/*
 * Counts calls down and runs the installed tick when the count runs out.
 */
#include "engine/background_poll.h"

#include "engine/engine.h"

namespace quillion {

void BackgroundPoll() {
  BackgroundPollState& p = g_engine.poll;
  if (!p.enabled || p.inTick) return;
  // Every period-th call ticks.
  if (--p.countdown > 0) return;
  p.countdown = p.period;
  if (p.tick == nullptr) return;
  // A tick that leads back into BackgroundPoll returns at the first test, without touching the
  // countdown.
  p.inTick = true;
  p.tick();
  p.inTick = false;
}

void EnableBackgroundPoll(void (*tick)()) {
  g_engine.poll.tick = tick;
  g_engine.poll.enabled = true;
}

void DisableBackgroundPoll() { g_engine.poll.enabled = false; }

void SetBackgroundPollPeriod(int32_t period) {
  BackgroundPollState& p = g_engine.poll;
  p.period = period < 1 ? 1 : period;
  // A shorter period takes effect at once: a countdown of 20 drops to 5 when the period becomes 5.
  if (p.countdown > p.period) p.countdown = p.period;
}

}  // namespace quillion
