#include "host/tick_pacer.h"

namespace quillion {

int32_t TickPacer::TicksDue(Clock::time_point now) {
  if (!last_ || now < *last_) {
    last_ = now;
    return 0;
  }
  const auto periods = (now - *last_) / kPeriod;
  if (periods > kMostAtOnce) {
    last_ = now;
    return kMostAtOnce;
  }
  // The part of a period already gone counts toward the next tick.
  *last_ += periods * kPeriod;
  return static_cast<int32_t>(periods);
}

}  // namespace quillion
