// The scatter order: complete from a fresh start for every cell count it
// serves, the same order at every new set-up, and what a starting state
// that misses a cell leaves to the sweep.
#include "onair/scatter_sequence.h"

#include <gtest/gtest.h>

#include <vector>

#include "onair/transition_fixture.h"

namespace quillion {
namespace {

using testing::RecordingSurface;
using testing::TransitionDisplay;

// Cells handed out until the sequence runs dry.
std::vector<int32_t> Drain(ScatterSequence& s) {
  std::vector<int32_t> cells;
  for (int32_t c = s.Next(); c >= 0; c = s.Next()) cells.push_back(c);
  return cells;
}

TEST(ScatterSequence, FromAFreshStartHandsOutEveryCellOnceForEveryCount) {
  ScatterSequence s;
  for (int32_t n = 1; n <= kScatterCells; ++n) {
    s.SetUp(n);
    std::vector<uint8_t> seen(static_cast<size_t>(n));
    int32_t count = 0;
    for (int32_t c = s.Next(); c >= 0 && count <= n; c = s.Next(), ++count) {
      ASSERT_LT(c, n);
      ASSERT_EQ(seen[static_cast<size_t>(c)]++, 0) << "cell " << c << " twice for " << n << " cells";
    }
    ASSERT_EQ(count, n) << n << " cells";
    ASSERT_EQ(s.TakeUnmarked(), -1);
  }
}

TEST(ScatterSequence, EveryNewSetUpStartsTheSameOrder) {
  ScatterSequence fresh, reused;
  fresh.SetUp(480);
  const std::vector<int32_t> order = Drain(fresh);
  reused.SetUp(300);
  for (int i = 0; i < 77; ++i) (void)reused.Next();  // leaves a position and an accumulator behind
  reused.SetUp(480);
  EXPECT_EQ(Drain(reused), order);
}

// With this leftover state the order never returns cell 0.
constexpr ScatterStart kMissingStart{106, 1851648427u};

TEST(ScatterSequence, AStartThatMissesACellLeavesItToTheSweep) {
  ScatterSequence s;
  s.SetUp(600, kMissingStart);
  const std::vector<int32_t> cells = Drain(s);
  EXPECT_EQ(std::count(cells.begin(), cells.end(), 0), 0);
  EXPECT_EQ(s.TakeUnmarked(), 0);
}

TEST(SparkleEffect, TheLastStepCopiesTheLinesTheOrderMissed) {
  TransitionDisplay air(64, 600);
  ASSERT_TRUE(air.created);
  SparkleEffect sparkle(600, 64, kMissingStart);
  RecordingSurface surface;
  std::vector<int32_t> copiesOfLine(600);
  for (uint32_t p : {0u, 20000u, 40000u, 65536u}) {
    EXPECT_NE(sparkle.Step(p, &surface, air.display), 0);
  }
  for (const auto& r : surface.copies) {
    ASSERT_EQ(r.lines, 1);
    ASSERT_EQ(r.pixels, 64);
    ++copiesOfLine[static_cast<size_t>(r.firstLine)];
  }
  EXPECT_EQ(std::count(copiesOfLine.begin(), copiesOfLine.end(), 1), 600);
}

}  // namespace
}  // namespace quillion
