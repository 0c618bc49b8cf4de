// A long sequence on a small raster: 100,000 ticks of a looping list of a
// wipe, a sparkle, a block reveal, a roll and a crawl. The engine's pools
// (LineBuffers, the typeface memory's render cache and free space, the
// blocks the allocator has out) do not grow from one cycle of the list to
// the next, and a second run from a fresh start shows the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "compose/compose_state.h"
#include "onair/air_fixture.h"
#include "onair/on_air_state.h"
#include "onair/transition_catalogue.h"
#include "page/text_buffer.h"
#include "render/frame_buffer.h"
#include "typeface/typeface_memory.h"

namespace quillion::testing {
namespace {

const int32_t kSoakTicks = std::getenv("QUILLION_SOAK_TICKS") ? std::atoi(std::getenv("QUILLION_SOAK_TICKS")) : 100000;

// What the engine holds at the start of a cycle of the list.
struct Pools {
  int32_t lineBuffers = 0;
  int32_t cacheEntries = 0;
  uint32_t typefaceFree = 0;
  size_t blocks = 0;
  size_t bytes = 0;
};

class SoakTest : public AirTest {
 protected:
  void WriteShow() {
    const std::vector<AirPage> pages = {
        {"WIPE", 6, 10, 150, {"WI"}},
        {"SPARKLE", kSparkle, 12, 150, {"SP", "AR"}},
        {"BLOCKS", kFirstBlockReveal, 10, 150, {"BL"}},
        {"ROLL", kPageTypeRoll, 10, 10, {"RO", "LL", "ED"}},
        {"CRAWL", kPageTypeCrawl, 10, 10, {"CRAWLING ON"}},
    };
    std::vector<std::string> names;
    for (const AirPage& page : pages) {
      WritePage(page);
      names.push_back(page.name);
    }
    WriteList(names);
  }

  Pools Measure() const {
    Pools p;
    const FrameBuffer& fb = g_engine.compose.frame;
    // Buffers held by scanlines; released ones wait to be cleared.
    for (size_t i = 0; i < fb.allocated.size(); ++i) {
      p.lineBuffers += std::popcount(static_cast<uint16_t>(fb.allocated[i] & ~fb.toClear[i]));
    }
    for (const std::byte* entry : g_engine.typefaceMemory.cache.entries) p.cacheEntries += entry != nullptr;
    p.typefaceFree = g_engine.typefaceMemory.freeSize;
    p.blocks = memory_.blocks();
    p.bytes = memory_.bytes();
    return p;
  }

  static uint64_t FrameHash() {
    const DisplayPictureView view = ReadOnAirPicture();
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < view.height; ++y) {
      const uint32_t* row = view.topRow + static_cast<ptrdiff_t>(y) * view.rowPixels;
      for (int32_t x = 0; x < view.width; ++x) h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
  }

  // The run: a hash per tick, and the pools at the start of every cycle.
  std::vector<uint64_t> Run(std::vector<Pools>& cycles) {
    std::vector<uint64_t> hashes;
    hashes.reserve(kSoakTicks + 1);
    (void)UI_Command(AIR_ENTER, 0, nullptr);
    (void)UI_Command(AIR_TAKE_NEXT, 0, nullptr);
    for (int32_t tick = 0; tick <= kSoakTicks; ++tick) {
      if (tick > 0) (void)TickOnAir();
      for (int32_t poll = 0; poll < 2; ++poll) {
        const uint32_t before = AirControl().takes;
        (void)UI_Command(AIR_POLL, 0, nullptr);
        if (AirControl().takes != before && StatusText(ST_PAGE_NAME) == std::string("WIPE"))
          cycles.push_back(Measure());
      }
      hashes.push_back(FrameHash());
    }
    (void)UI_Command(AIR_LEAVE, 0, nullptr);
    return hashes;
  }
};

TEST_F(SoakTest, AHundredThousandTicksKeepThePoolsSteadyAndTheFramesTheSame) {
  WriteShow();
  std::vector<Pools> cycles;
  const std::vector<uint64_t> first = Run(cycles);
  ASSERT_GT(cycles.size(), 100u) << "the list went round";
  EXPECT_TRUE(host_.messages.empty());
  // The first two cycles fill the caches; no later one holds more.
  Pools most;
  for (size_t i = 0; i < 2; ++i) {
    most.lineBuffers = std::max(most.lineBuffers, cycles[i].lineBuffers);
    most.cacheEntries = std::max(most.cacheEntries, cycles[i].cacheEntries);
    most.blocks = std::max(most.blocks, cycles[i].blocks);
    most.bytes = std::max(most.bytes, cycles[i].bytes);
  }
  const uint32_t leastFree = std::min(cycles[0].typefaceFree, cycles[1].typefaceFree);
  for (size_t i = 2; i < cycles.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "cycle " << i);
    EXPECT_LE(cycles[i].lineBuffers, most.lineBuffers);
    EXPECT_LE(cycles[i].cacheEntries, most.cacheEntries);
    EXPECT_GE(cycles[i].typefaceFree, leastFree);
    EXPECT_LE(cycles[i].blocks, most.blocks);
    EXPECT_LE(cycles[i].bytes, most.bytes);
    if (HasFailure()) break;
  }

  // The same show from a fresh start.
  TearDown();
  SetUp();
  WriteShow();
  std::vector<Pools> again;
  const std::vector<uint64_t> second = Run(again);
  ASSERT_EQ(first.size(), second.size());
  size_t differing = 0, firstDiffering = first.size();
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i] != second[i]) {
      ++differing;
      firstDiffering = std::min(firstDiffering, i);
    }
  }
  EXPECT_EQ(differing, 0u) << "from tick " << firstDiffering;
  // The frames are not all alike: the show did play.
  std::vector<uint64_t> distinct(first.begin(), first.end());
  std::sort(distinct.begin(), distinct.end());
  EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 20);
}

}  // namespace
}  // namespace quillion::testing
