// The desktop's on-air clock: ticks from whole periods of a monotonic clock.
#include "host/tick_pacer.h"

#include <gtest/gtest.h>

namespace quillion {
namespace {

using Clock = TickPacer::Clock;
constexpr Clock::duration kPeriod = TickPacer::kPeriod;

TEST(TickPacer, RunsTheMissedPeriodsUpToTheCapAndDropsTheRest) {
  struct Case {
    const char* what;
    std::vector<Clock::duration> steps;  // clock advances, one timer event after each
    std::vector<int32_t> ticks;
  };
  const std::vector<Case> cases = {
      {"on time", {kPeriod, kPeriod, kPeriod}, {1, 1, 1}},
      {"three periods late", {3 * kPeriod}, {3}},
      {"early events wait", {kPeriod / 3, kPeriod / 3, kPeriod / 3 + std::chrono::milliseconds(1)}, {0, 0, 1}},
      // A part of a period counts toward the next tick: 1.5 + 1.5 periods.
      {"fractions carry", {kPeriod + kPeriod / 2, kPeriod + kPeriod / 2}, {1, 2}},
      {"exactly the cap", {4 * kPeriod}, {4}},
      // A long stall is not made up: its time is dropped, the next period
      // counts from the event that noticed it.
      {"a hundred periods late",
       {100 * kPeriod + kPeriod / 2, kPeriod - std::chrono::milliseconds(1), kPeriod},
       {TickPacer::kMostAtOnce, 0, 1}},
  };
  for (const Case& c : cases) {
    TickPacer pacer;
    Clock::time_point now{};
    EXPECT_EQ(pacer.TicksDue(now), 0) << c.what << ": the first event starts the count";
    for (size_t i = 0; i < c.steps.size(); ++i) {
      now += c.steps[i];
      EXPECT_EQ(pacer.TicksDue(now), c.ticks[i]) << c.what << ", event " << i;
    }
  }
}

TEST(TickPacer, AClockThatStepsBackStartsTheCountAgain) {
  TickPacer pacer;
  const Clock::time_point start = Clock::time_point{} + 10 * kPeriod;
  EXPECT_EQ(pacer.TicksDue(start), 0);
  EXPECT_EQ(pacer.TicksDue(start - kPeriod), 0);
  EXPECT_EQ(pacer.TicksDue(start), 1);
}

}  // namespace
}  // namespace quillion
