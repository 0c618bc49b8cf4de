// The entry point: routing by group, codes outside the table, the cursor
// pre-step, and what happens before start-up and after shutdown.
#include <gtest/gtest.h>

#include <cstring>

#include "support/test_host.h"

namespace quillion {
namespace {

using testing::EngineTest;

class EntryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_GE(Start(), 0);
    host.callbacks.clear();
  }
  // Every engine value a stray command could disturb.
  static std::vector<char> Snapshot() {
    const EngineState& s = ReadEngineState();
    std::vector<char> bytes(sizeof s);
    std::memcpy(bytes.data(), &s, sizeof s);
    return bytes;
  }
};

TEST_F(EntryTest, CodesOutsideTheTableAnswerZeroAndChangeNothing) {
  const std::vector<char> before = Snapshot();
  for (int32_t code : {0x0B00, 0x0BFF, 0xFFFF, -1, -0x100, 0x7FFFFFFF, INT32_MIN}) {
    EXPECT_EQ(UI_Command(code, 123, nullptr), 0) << code;
    EXPECT_EQ(Dispatch(code, 123, nullptr), 0) << code;
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(host.callbacks.empty());
}

TEST_F(EntryTest, UndefinedLowBytesAnswerZero) {
  const std::vector<char> before = Snapshot();
  for (int32_t code : {0x00C, 0x0FF, 0x110, 0x1FF, 0x214, 0x309, 0x409, 0x51A, 0x704, 0x903, 0xA1F, 0xAFF}) {
    EXPECT_EQ(UI_Command(code, 1, nullptr), 0) << std::hex << code;
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(EntryTest, EveryTextEffectCodeAnswersZero) {
  const std::vector<char> before = Snapshot();
  int32_t data[4] = {1, 2, 3, 4};
  for (int32_t code = 0x600; code <= 0x6FF; ++code) {
    EXPECT_EQ(UI_Command(code, -1, data), 0);
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(data[0], 1);
}

TEST_F(EntryTest, UndefinedOnAirCodesDropThePreparedPage) {
  for (int32_t code : {0x814, 0x850, 0x8FF}) {
    g_engine.air.onAirState = 1;
    EXPECT_EQ(UI_Command(code, 0, nullptr), 0);
    EXPECT_EQ(g_engine.air.onAirState, 0) << std::hex << code;
  }
  // The defined codes, reserved ones included, keep it.
  for (int32_t code : {0x80F, 0x810, 0x813}) {
    g_engine.air.onAirState = 1;
    UI_Command(code, 0, nullptr);
    EXPECT_EQ(g_engine.air.onAirState, 1) << std::hex << code;
  }
}

TEST_F(EntryTest, ResultIsMaskedToSixteenBitsAndSignExtendedByTheCaller) {
  // SYS_START on a started engine fails with -1.
  const uint16_t raw = UI_Command(SYS_START, 0, host.StartupRecord("/tmp"));
  EXPECT_EQ(raw, 0xFFFF);
  EXPECT_EQ(SignedResult(raw), -1);
}

TEST_F(EntryTest, CommandAfterIdleFindsTheOverlayRemovedOnce) {
  ShellIdle(host);
  ASSERT_TRUE(CursorShown());
  ASSERT_TRUE(CursorOverlayDrawn());

  // The inner dispatch has no pre-step.
  Dispatch(SYS_IDLE, 0, nullptr);
  EXPECT_TRUE(CursorShown());
  EXPECT_TRUE(CursorOverlayDrawn());

  UI_Command(SYS_IDLE, 0, nullptr);
  EXPECT_FALSE(CursorShown());
  EXPECT_FALSE(CursorOverlayDrawn());

  // With the flag clear a second command does not remove anything again:
  // an overlay drawn behind the entry point's back stays.
  Dispatch(SYS_SHOW_CURSOR, 0, nullptr);
  UI_Command(SYS_IDLE, 0, nullptr);
  EXPECT_TRUE(CursorOverlayDrawn());
}

TEST_F(EntryTest, ShutdownEndsTheEngine) {
  EXPECT_EQ(UI_Command(SYS_SHUTDOWN, 0, nullptr), 0);
  EXPECT_FALSE(EngineStarted());
  EXPECT_EQ(g_engine.typefaceMemory.pool, nullptr);
  EXPECT_EQ(g_engine.cellStore, nullptr);
  // No command means anything afterwards, start-up included.
  EXPECT_EQ(UI_Command(SYS_IDLE, 0, nullptr), 0);
  EXPECT_EQ(SignedResult(UI_Command(SYS_START, 0, host.StartupRecord("/tmp"))), -1);
  EXPECT_FALSE(EngineStarted());
}

TEST_F(EngineTest, NothingButStartMeansAnythingBeforeStart) {
  const int32_t before = g_engine.state.cursorRow;
  EXPECT_EQ(UI_Command(SYS_IDLE, 0, nullptr), 0);
  EXPECT_EQ(UI_Command(KEY_CHAR, 'A', nullptr), 0);
  int32_t pick[3] = {1, 1, 0x12345678};
  EXPECT_EQ(UI_Command(SYS_PICK_COLOR, 0, pick), 0);
  EXPECT_EQ(pick[2], 0x12345678);  // not touched
  EXPECT_EQ(g_engine.state.cursorRow, before);
  EXPECT_FALSE(EngineStarted());
  EXPECT_TRUE(host.callbacks.empty());
}

struct PickCase {
  int32_t x, y;
};
void PrintTo(const PickCase& c, std::ostream* out) { *out << c.x << ',' << c.y; }

class PickColourTest : public EntryTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickColourTest, FillsFourBytesAndNothingMore) {
  int32_t data[4] = {GetParam().x, GetParam().y, -1, 0x55555555};
  EXPECT_EQ(UI_Command(SYS_PICK_COLOR, 0, data), 0);
  EXPECT_EQ(data[0], GetParam().x);
  EXPECT_EQ(data[1], GetParam().y);
  EXPECT_EQ(data[2], 0);  // a blank page, or outside the frame buffer
  EXPECT_EQ(data[3], 0x55555555);
}

INSTANTIATE_TEST_SUITE_P(Points, PickColourTest,
                         ::testing::Values(PickCase{0, 0}, PickCase{1023, 1023}, PickCase{1024, 0}, PickCase{0, 1024},
                                           PickCase{-1, 5}, PickCase{5, -1}));

}  // namespace
}  // namespace quillion
