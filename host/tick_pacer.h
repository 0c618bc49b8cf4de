// The on-air clock of the desktop: the 33 ms timer of a busy machine fires
// late, or not at all for a while, and a sequence paced by timer events
// alone would play slow. The pacer counts the whole periods that have passed
// on a monotonic clock since the last tick instead, so one late event runs
// the ticks it missed. A long stall (the machine suspended, a debugger) is
// not made up: at most a few ticks run at once and the rest of the lost time
// is dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace quillion {

class TickPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kPeriod = std::chrono::milliseconds(33);
  static constexpr int32_t kMostAtOnce = 4;

  // The ticks due at now. The first call starts the count and answers 0.
  [[nodiscard]] int32_t TicksDue(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_;
};

}  // namespace quillion
