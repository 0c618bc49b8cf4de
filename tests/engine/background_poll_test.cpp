#include <gtest/gtest.h>

#include "core/background_poll.h"
#include "support/test_host.h"

namespace quillion {
namespace {

int g_ticks = 0;
void CountTick() { ++g_ticks; }
void PollingTick() {
  ++g_ticks;
  for (int i = 0; i < 50; ++i) BackgroundPoll();  // long work inside a tick
}

class BackgroundPollTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_ticks = 0;
  }
  int TicksAfter(int calls) {
    g_ticks = 0;
    for (int i = 0; i < calls; ++i) BackgroundPoll();
    return g_ticks;
  }
};

TEST_F(BackgroundPollTest, DisabledPollNeverTicks) {
  EXPECT_EQ(TicksAfter(100), 0);
  EnableBackgroundPoll(CountTick);
  DisableBackgroundPoll();
  EXPECT_EQ(TicksAfter(100), 0);
}

TEST_F(BackgroundPollTest, EveryPeriodthCallTicks) {
  EnableBackgroundPoll(CountTick);
  EXPECT_EQ(TicksAfter(9), 0);
  EXPECT_EQ(TicksAfter(1), 1);
  EXPECT_EQ(TicksAfter(100), 10);
  // Composing a whole page: the longer period takes over from the next tick,
  // and a shorter one at once, so ticks resume promptly afterwards.
  SetBackgroundPollPeriod(10000);
  EXPECT_EQ(TicksAfter(10), 1);
  EXPECT_EQ(TicksAfter(9999), 0);
  EXPECT_EQ(TicksAfter(1), 1);
  EXPECT_EQ(TicksAfter(5000), 0);
  SetBackgroundPollPeriod(kDefaultPollPeriod);
  EXPECT_EQ(TicksAfter(30), 3);
}

TEST_F(BackgroundPollTest, ATickDoesNotTickAgainFromInside) {
  EnableBackgroundPoll(PollingTick);
  EXPECT_EQ(TicksAfter(10), 1);
}

}  // namespace
}  // namespace quillion
