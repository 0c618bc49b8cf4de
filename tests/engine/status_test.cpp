// The engine's side of the status table and the shell's answer to code 4.
#include <gtest/gtest.h>

#include "page/text_buffer.h"
#include "support/test_host.h"

namespace quillion {
namespace {

class StatusTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_GE(Start(), 0);
    host.callbacks.clear();
    for (StatusEntry& e : host.tables().status) e.changed = 0;
  }
};

TEST_F(StatusTest, WritesAreReportedAndKeptInRangeByTheShell) {
  SetStatus(ST_HEIGHT, 300);  // a number entry: the shell clamps it
  EXPECT_EQ(StatusValue(ST_HEIGHT), 250);
  SetStatus(ST_HEIGHT, 3);
  EXPECT_EQ(StatusValue(ST_HEIGHT), 10);
  SetStatus(ST_DISPLAY_TYPE, -5);  // a choice entry is left as written
  EXPECT_EQ(StatusValue(ST_DISPLAY_TYPE), -5);
  ASSERT_EQ(host.callbacks.size(), 3u);
  EXPECT_EQ(host.callbacks[0].code, CB_STATUS_CHANGED);
  EXPECT_EQ(host.callbacks[0].value, ST_HEIGHT);
  EXPECT_EQ(host.tables().status[ST_HEIGHT].changed, -1);
  EXPECT_EQ(host.tables().status[ST_DISPLAY_TYPE].changed, -1);
}

// Entry 36 is a roll or crawl page's speed (1..99) as well as a still
// page's transition duration: the shell's range holds both.
TEST_F(StatusTest, TheDurationEntryHoldsASpeedOfAMovingPage) {
  host.tables().status[ST_DISPLAY_TYPE].value = kPageTypeRoll;
  ASSERT_EQ(UI_Command(PAGE_TAKE_DISPLAY_TYPE, 0, nullptr), 0);
  ASSERT_EQ(ReadEngineState().pageType, kPageTypeRoll);
  const struct {
    int32_t written, kept;
  } cases[] = {{5, 5}, {1, 1}, {0, 1}, {-3, 1}, {99, 99}, {9999, 9999}, {12000, 9999}};
  for (const auto& c : cases) {
    SetStatus(ST_DURATION, c.written);
    EXPECT_EQ(StatusValue(ST_DURATION), c.kept) << c.written;
  }
}

TEST_F(StatusTest, BoundedWritesClampBeforeNarrowing) {
  SetStatusBounded(ST_HEIGHT, 65536 + 40);  // would wrap to 40 if narrowed first
  EXPECT_EQ(StatusValue(ST_HEIGHT), 250);
  SetStatusBounded(ST_DISPLAY_TYPE, -5);  // the entry's own minimum, 0
  EXPECT_EQ(StatusValue(ST_DISPLAY_TYPE), 0);
  RefreshStatus(ST_DWELL);
  EXPECT_EQ(host.callbacks.size(), 3u);
}

TEST_F(StatusTest, TextEntriesAndEntriesOutsideTheTable) {
  SetStatusText(ST_PAGE_NAME, "NEWS");
  EXPECT_STREQ(StatusText(ST_PAGE_NAME), "NEWS");
  const std::string longName(400, 'x');
  SetStatusText(ST_PAGE_NAME, longName.c_str());
  EXPECT_EQ(std::string(StatusText(ST_PAGE_NAME)), std::string(255, 'x'));
  SetStatusText(ST_HEIGHT, "not a text entry");
  EXPECT_STREQ(StatusText(ST_HEIGHT), "");

  const size_t before = host.callbacks.size();
  SetStatus(-1, 5);
  SetStatus(kStatusEntryCount, 5);
  RefreshStatus(1000);
  EXPECT_EQ(StatusValue(kStatusEntryCount), 0);
  EXPECT_EQ(host.callbacks.size(), before);
}

}  // namespace
}  // namespace quillion
