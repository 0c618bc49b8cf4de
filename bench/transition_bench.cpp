// Transition steps against the cost of copying the frame.
//
// Each benchmark plays a transition on a 1024 x 768 display picture into
// the on-air picture, 30 ticks long, and times one tick's step (the
// transition is started again, untimed, after its last tick), so a step
// copies about a thirtieth of the picture plus the family's own work:
// Sparkle (31) one scattered line per step, BlockRevealFine the Small grid
// of 76 x 57 blocks in scan order from the top (67) and in scatter order
// (124), and, for comparison, the wipe from top to bottom (6). FrameCopy,
// in the same binary: one memcpy of the 3 MiB frame (1024 x 768 x 4 bytes),
// what a cut costs.
//
//   build/bench/bench/transition_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "onair/transition_effects.h"
#include "platform/memory.h"
#include "render/display_bitmap.h"

namespace {

using namespace quillion;

constexpr int32_t kWidth = 1024, kHeight = 768;
constexpr int32_t kDuration = 30;

void TransitionStep(benchmark::State& state) {
  const auto number = static_cast<int32_t>(state.range(0));
  DisplayBitmap display;
  bool scaledFailed = false;
  if (!display.Create(SystemBlockAllocator(), kWidth, kHeight, scaledFailed)) {
    state.SkipWithError("no memory for the display picture");
    return;
  }
  display.SetTransitionFactory(MakeTransitionEffect);
  for (int32_t i = 0; i < kHeight; ++i) std::memset(display.StorageRow(i), i & 0xFF, kWidth * 4);
  int32_t frame = kDuration;
  for (auto _ : state) {
    if (frame == kDuration) {
      state.PauseTiming();
      display.StartTransition(number, kDuration, nullptr);
      frame = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(display.StepTransition(++frame, nullptr));
  }
  benchmark::DoNotOptimize(display.onAir().TopRow()[0]);
  display.Destroy(SystemBlockAllocator());
}
BENCHMARK(TransitionStep)->ArgName("number")->Arg(31)->Arg(67)->Arg(124)->Arg(6);

void FrameCopy(benchmark::State& state) {
  std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x80402010u), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FrameCopy);

}  // namespace

BENCHMARK_MAIN();
