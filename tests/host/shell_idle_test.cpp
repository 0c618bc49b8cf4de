// ShellIdle: the pass after a command draws the cursor and reports it; the
// passes after that redraw the marked status entries, five entries at a time.
#include <gtest/gtest.h>

#include "support/test_host.h"

namespace quillion {
namespace {

class ShellIdleTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_GE(Start(), 0);
    for (StatusEntry& e : host.tables().status) e.changed = 0;
  }
};

TEST_F(ShellIdleTest, FirstPassAfterACommandShowsTheCursorAndReportsIt) {
  g_engine.state.cursorRow = 3;
  g_engine.state.cursorCol = 7;
  host.tables().status[ST_INSERT_MODE].value = 1;
  ShellIdle(host);
  EXPECT_TRUE(CursorShown());
  EXPECT_TRUE(CursorOverlayDrawn());
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_EQ(host.reports[0].row, 3);
  EXPECT_EQ(host.reports[0].col, 7);
  EXPECT_TRUE(host.reports[0].insertMode);
  EXPECT_EQ(host.reports[0].box, -1);
  ShellIdle(host);  // no command in between: no new report
  EXPECT_EQ(host.reports.size(), 1u);
  UI_Command(SYS_IDLE, 0, nullptr);
  ShellIdle(host);
  EXPECT_EQ(host.reports.size(), 2u);
}

TEST_F(ShellIdleTest, MarkedEntriesAreRedrawnFiveEntriesPerPassInTurn) {
  ShellIdle(host);  // the cursor pass
  auto& t = host.tables().status;
  for (StatusEntry& e : t) e.changed = 0;  // showing the cursor may write entries of its own
  for (int32_t entry : {2, 4, 6, 66}) t[static_cast<size_t>(entry)].changed = -1;
  ShellIdle(host);  // entries 0..4
  EXPECT_EQ(host.redrawn, (std::vector<int32_t>{2, 4}));
  ShellIdle(host);  // 5..9
  EXPECT_EQ(host.redrawn, (std::vector<int32_t>{2, 4, 6}));
  for (int i = 0; i < 12; ++i) ShellIdle(host);  // 10..69: past the end and around to 0..2
  EXPECT_EQ(host.redrawn, (std::vector<int32_t>{2, 4, 6, 66}));
  for (const StatusEntry& e : t) EXPECT_EQ(e.changed, 0);
  EXPECT_EQ(host.reports.size(), 1u);
}

class SequencingHost : public testing::TestHost {
 public:
  int idles = 0;
  bool AutoSequenceRunning() override { return true; }
  void AutoSequenceIdle() override { ++idles; }
};

TEST_F(ShellIdleTest, WhileASequenceRunsOnlyTheSequenceIsServed) {
  SequencingHost sequencing;
  sequencing.Install();
  ShellIdle(sequencing);
  EXPECT_EQ(sequencing.idles, 1);
  EXPECT_FALSE(CursorShown());
  EXPECT_TRUE(sequencing.reports.empty());
}

}  // namespace
}  // namespace quillion
