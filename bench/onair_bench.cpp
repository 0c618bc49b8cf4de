// The heaviest on-air ticks against the cost of copying the frame.
//
// On a 1024 x 768 raster with 48-pixel DejaVu Sans (3-pixel outline), each
// benchmark times one engine tick of the on-air work: SparkleStep, one step
// of the sparkle over 30 ticks (one scattered line of the picture copied);
// RollStep, a roll of 40 rows moving up 4 lines (the rows and scanline map
// moved, the lines that came into view composed, the picture copied to the
// display and on air); CrawlStep, a crawl of 200 characters moving left 4
// pixels (its band composed again at the new offset and copied on air).
// When a motion or the sparkle ends it is started again, untimed, from the
// page composed afresh. FrameCopy, in the same binary: one memcpy of the
// 3 MiB frame (1024 x 768 x 4 bytes).
//
//   build/bench/bench/onair_bench [FONT.TTF]   (default: DejaVu Sans)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "bench/bench_font.h"
#include "engine/engine.h"
#include "engine/entry.h"
#include "onair/sequencer.h"
#include "onair/transition_catalogue.h"
#include "page/text_buffer.h"

namespace {

using namespace quillion;

constexpr int32_t kSpeed = 4;
constexpr int32_t kSparkleTicks = 30;

bench::BenchEngine& TheEngine() {
  static bench::BenchEngine engine;
  return engine;
}

// The page of the type in the editor, composed for air.
void MakePage(int32_t type, int32_t rows, const std::string& line) {
  bench::BenchEngine& engine = TheEngine();
  UI_Command(EDIT_NEW_PAGE, 0, nullptr);
  engine.Status(ST_DISPLAY_TYPE) = static_cast<int16_t>(type);
  UI_Command(PAGE_TAKE_DISPLAY_TYPE, 0, nullptr);
  engine.Status(ATTR_HEIGHT) = 48;
  engine.Status(ATTR_EDGE1_TYPE) = 4;
  engine.Status(ATTR_EDGE1_DEPTH) = 3;
  for (int32_t r = 0; r < rows; ++r) {
    if (r > 0) UI_Command(KEY_ENTER, 0, nullptr);
    for (char c : line) UI_Command(KEY_CHAR, static_cast<uint8_t>(c), nullptr);
  }
  UI_Command(KEY_HOME, 0, nullptr);
  engine.Idle();
}

// Times one tick of the page type's on-air work; the work restarts,
// untimed, from the page composed afresh whenever it ends.
void TimeOnAirTicks(benchmark::State& state, int32_t type, int32_t duration) {
  bool running = false;
  for (auto _ : state) {
    if (!running) {
      state.PauseTiming();
      ComposeForAir();
      StartOnAirTransition(type, duration);
      g_engine.air.speed = kSpeed;
      (void)TickOnAir();  // the first screen comes in whole
      state.ResumeTiming();
    }
    running = TickOnAir().running;
  }
}

void BM_SparkleStep(benchmark::State& state) {
  MakePage(0, 12, "Quillion titles 0123456");
  TimeOnAirTicks(state, kSparkle, kSparkleTicks);
}

void BM_RollStep(benchmark::State& state) {
  MakePage(kPageTypeRoll, 40, "Quillion titles 0123456");
  TimeOnAirTicks(state, kPageTypeRoll, 0);
}

void BM_CrawlStep(benchmark::State& state) {
  std::string line;
  while (line.size() < 200) line += "Quillion crawls on ";
  MakePage(kPageTypeCrawl, 1, line.substr(0, 200));
  TimeOnAirTicks(state, kPageTypeCrawl, 0);
}

BENCHMARK(BM_SparkleStep)->Name("SparkleStep")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RollStep)->Name("RollStep")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrawlStep)->Name("CrawlStep")->Unit(benchmark::kMicrosecond);
BENCHMARK(bench::FrameCopy)->Name("FrameCopy")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithFont(argc, argv, [] { (void)TheEngine(); });
}
