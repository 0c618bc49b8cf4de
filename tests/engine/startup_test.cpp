// Start-up: pool sizing from the memory preference, the low-memory paths and
// their messages, the state a started engine is in, and shutdown.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/engine.h"
#include "engine/entry.h"
#include "engine/startup.h"
#include "support/test_host.h"

namespace quillion {
namespace {

using testing::EngineTest;

// Refuses every block larger than a limit and keeps count of what is live.
class LimitedAllocator final : public BlockAllocator {
 public:
  size_t limit = SIZE_MAX;
  size_t refused = 0;        // a block of exactly this size is refused too
  int32_t grantedFirst = 0;  // ... after this many of them were granted
  std::vector<size_t> requests;
  std::set<void*> live;

  void* Allocate(size_t size) override {
    requests.push_back(size);
    if (size > limit || (size == refused && grantedFirst-- <= 0)) return nullptr;
    void* block = SystemBlockAllocator().Allocate(size);
    live.insert(block);
    return block;
  }
  void Free(void* block) override {
    EXPECT_EQ(live.erase(block), 1u) << "freed a block that was not live";
    SystemBlockAllocator().Free(block);
  }
};

class StartupTest : public EngineTest {
 protected:
  void UseAllocator() { InstallPlatform(PlatformServices{&allocator, &settings}); }
  LimitedAllocator allocator;
};

struct PoolCase {
  const char* preference;  // nullptr: key missing
  uint32_t size;
};
void PrintTo(const PoolCase& c, std::ostream* out) { *out << (c.preference ? c.preference : "missing"); }

class PoolSizeTest : public StartupTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(PoolSizeTest, PoolFollowsTheMemoryPreference) {
  if (GetParam().preference) settings.Set("PREFERENCES", "FONT_MEMORY_SIZE", GetParam().preference);
  ASSERT_GE(Start(), 0);
  EXPECT_EQ(g_engine.typefaceMemory.size, GetParam().size);
  EXPECT_EQ(g_engine.typefaceMemory.freeSize, GetParam().size);
  EXPECT_NE(g_engine.typefaceMemory.pool, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Preferences, PoolSizeTest,
                         ::testing::Values(PoolCase{"0", 3145472}, PoolCase{"65", 3145472}, PoolCase{"-5", 3145472},
                                           PoolCase{"64", 67108608}, PoolCase{"1", 1048320}, PoolCase{nullptr, 4194048},
                                           PoolCase{"junk", 4194048}));

TEST_F(StartupTest, PoolFallsBackToTwoMegabytesWithAMessage) {
  UseAllocator();
  settings.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", 8);
  allocator.limit = kCellStoreSize;  // the 8 MB pool is refused, the rest is not
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(g_engine.typefaceMemory.size, 2096896u);
  EXPECT_EQ(host.ErrorTexts(), std::vector<std::string>{kPoolRetryMessage});
  EXPECT_TRUE(EngineStarted());
}

TEST_F(StartupTest, NoPoolAtAllEndsStartUp) {
  UseAllocator();
  allocator.limit = 1000;
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(host.ErrorTexts(), (std::vector<std::string>{kPoolRetryMessage, kPoolFailedMessage}));
  EXPECT_EQ(g_engine.typefaceMemory.size, 0u);
  EXPECT_EQ(g_engine.typefaceMemory.freeSize, 0u);
  EXPECT_FALSE(EngineStarted());
  EXPECT_EQ(UI_Command(SYS_IDLE, 0, nullptr), 0);
  EXPECT_TRUE(allocator.live.empty());
}

TEST_F(StartupTest, NoCellStoreEndsStartUpAndReturnsThePool) {
  UseAllocator();
  settings.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", 1);
  allocator.limit = 2 * 1048576;  // the 1 MB pool fits, the 7.25 MB store does not
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(host.ErrorTexts(), std::vector<std::string>{kCellStoreFailedMessage});
  EXPECT_FALSE(EngineStarted());
  EXPECT_TRUE(allocator.live.empty());
}

TEST_F(StartupTest, WithoutTheFrameBufferTheDisplayOrTheBackgroundPictureStartUpFails) {
  const struct {
    size_t refused;
    const char* message;
    int32_t grantedFirst = 0;
  } cases[] = {
      {4194304, "FatalError\n\nUnable to allocate memory\nfor the Virtual Frame Buffer"},
      {640 * 480 * 4, "FatalError\n\nUnable to allocate memory\nfor the BitMap"},
      // The background picture: its 40-byte header and its rows in one block.
      {40 + 640 * 480 * 4, "FatalError\n\nUnable to allocate memory\nfor the Background Image"},
      // ... and the scratch picture beside it, of the same size.
      {40 + 640 * 480 * 4, "FatalError\n\nUnable to allocate memory\nfor the Background Image", 1},
  };
  for (const auto& c : cases) {
    ResetEngine();
    host.callbacks.clear();
    host.Install();
    UseAllocator();
    allocator.refused = c.refused;
    allocator.grantedFirst = c.grantedFirst;
    EXPECT_EQ(Start(), -1);
    EXPECT_EQ(host.ErrorTexts(), std::vector<std::string>{c.message});
    EXPECT_FALSE(EngineStarted());
    EXPECT_TRUE(allocator.live.empty());
  }
}

TEST_F(StartupTest, ShutdownFreesEveryBlock) {
  UseAllocator();
  ASSERT_GE(Start(), 0);
  // Typeface pool, cell store, undo block, frame buffer, display picture, the
  // on-air picture, the scaled twin, the background picture and its scratch.
  EXPECT_EQ(allocator.live.size(), 9u);
  UI_Command(SYS_SHUTDOWN, 0, nullptr);
  EXPECT_TRUE(allocator.live.empty());
}

TEST_F(StartupTest, WithoutAnUndoBlockStartUpGoesOnAndNothingIsRecorded) {
  UseAllocator();
  allocator.refused = kUndoStorageSize;
  ASSERT_GE(Start(), 0);
  EXPECT_EQ(host.ErrorTexts(), std::vector<std::string>{kUndoFailedMessage});
  EXPECT_TRUE(EngineStarted());
  UI_Command(KEY_CHAR, 'a', nullptr);
  EXPECT_FALSE(g_engine.undo.HasSteps());
  UI_Command(CLIP_UNDO, 0, nullptr);
  EXPECT_EQ(CellAt(0, 0)->code, 'a');
  UI_Command(SYS_SHUTDOWN, 0, nullptr);
  EXPECT_TRUE(allocator.live.empty());
}

TEST_F(StartupTest, StartedEngineHoldsTheBuiltInDefaults) {
  // No project settings are read yet, so start-up reports them not loaded.
  ASSERT_EQ(Start(), 1);
  const EngineState& s = ReadEngineState();
  EXPECT_EQ(s.pageType, 6);
  EXPECT_EQ(s.pageDuration, 30);
  EXPECT_EQ(s.currentBox, -1);
  EXPECT_EQ(s.rasterWidth, 640);
  EXPECT_EQ(s.rasterHeight, 480);
  EXPECT_EQ(s.topMargin, 48);
  EXPECT_EQ(s.rightMargin, 1450);
  EXPECT_EQ(s.currentColours[0], kOpaqueWhite);
  EXPECT_EQ(s.currentColours[1], kOpaqueWhite);
  for (size_t i = 2; i < s.currentColours.size(); ++i) EXPECT_EQ(s.currentColours[i], kOpaqueBlack) << i;
  uint32_t top;
  std::memcpy(&top, &s.currentColours[0], 4);
  EXPECT_EQ(top, 0xFFFFFFFFu);

  // The page settings reached the shell's table, each with a redraw request.
  EXPECT_EQ(host.StatusValueAt(ST_DURATION), 30);
  EXPECT_EQ(host.StatusValueAt(ST_DWELL), 600);
  EXPECT_EQ(host.StatusValueAt(ST_DISPLAY_TYPE), 6);
  EXPECT_NE(host.tables().status[ST_DISPLAY_TYPE].changed, 0);
  EXPECT_EQ(host.tables().cueName[0], '\0');
  // The record's pointers are kept, not copied.
  EXPECT_EQ(g_engine.params.statusTable, host.tables().status.data());
}

TEST_F(StartupTest, RasterFollowsTheResolutionPreferenceWithinTheFrameBuffer) {
  settings.SetInt("RESOLUTION", "HORIZONTAL", 2000);
  settings.SetInt("RESOLUTION", "VERTICAL", 576);
  ASSERT_GE(Start(), 0);
  EXPECT_EQ(ReadEngineState().rasterWidth, 1024);
  EXPECT_EQ(ReadEngineState().rasterHeight, 576);
}

TEST_F(StartupTest, StartWithoutTheSharedTablesFails) {
  EXPECT_EQ(SignedResult(UI_Command(SYS_START, 0, nullptr)), -1);
  StartupParams params = *host.StartupRecord("/tmp");
  params.statusTable = nullptr;
  EXPECT_EQ(SignedResult(UI_Command(SYS_START, 0, &params)), -1);
  EXPECT_FALSE(EngineStarted());
  EXPECT_EQ(g_engine.typefaceMemory.pool, nullptr);
}

}  // namespace
}  // namespace quillion
