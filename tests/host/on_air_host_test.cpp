// The host's side of a running sequence: the output window's keys in the
// key poll, the errors that must not stand as boxes in front of the output,
// and a page list that goes away while it plays.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/callback.h"
#include "onair/sequencer.h"
#include "support/test_host.h"

namespace quillion::testing {
namespace {

class OnAirHost final : public TestHost {
 public:
  bool running = true;
  struct Shown {
    std::string text;
    bool stopped;
  };
  std::vector<Shown> onAir;
  bool AutoSequenceRunning() override { return running; }
  void ShowOnAirMessage(const MessageBox& box, bool stopped) override { onAir.push_back({box.text, stopped}); }
};

class OnAirHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings});
    host.Install();
    ASSERT_GE(SignedResult(UI_Command(SYS_START, 0, host.StartupRecord(scratch.path().string()))), 0);
  }
  void TearDown() override {
    ResetEngine();
    InstallPlatform(PlatformServices{});
  }
  int32_t Status(int32_t entry) const { return host.StatusValueAt(entry); }
  void SetText(int32_t entry, const std::string& text) {
    StatusEntry& e = host.tables().status[static_cast<size_t>(entry)];
    std::snprintf(e.text, kStatusTextSize, "%s", text.c_str());
  }

  IniFile settings;
  OnAirHost host;
  ScratchDirectory scratch;
};

// The codes the host hands over are the ones the engine's key step acts
// on: Space pauses, cursor up and down change the speed, by 10 with Shift.
TEST_F(OnAirHostTest, KeyPollHandsTheEngineOneOutputKeyPerPoll) {
  host.tables().status[ST_DURATION].value = 50;
  (void)UI_Command(AIR_ENTER, 0, nullptr);
  host.QueueAirKey(kAirKeyUp, true);
  host.QueueAirKey(kAirKeyDown, false);
  host.QueueAirKey(kAirKeySpace, false);
  (void)UI_Command(AIR_POLL, 0, nullptr);
  (void)UI_Command(AIR_POLL, 0, nullptr);
  EXPECT_EQ(Status(ST_AIR_PAUSE), 0);
  (void)UI_Command(AIR_POLL, 0, nullptr);
  EXPECT_NE(Status(ST_AIR_PAUSE), 0);
  // The speed reaches its status entry on the first poll without a key.
  EXPECT_EQ(Status(ST_DURATION), 50);
  (void)UI_Command(AIR_POLL, 0, nullptr);
  EXPECT_EQ(Status(ST_DURATION), 59);
  (void)UI_Command(AIR_LEAVE, 0, nullptr);
}

TEST_F(OnAirHostTest, KeysWaitOnlyWhileASequenceRuns) {
  host.QueueAirKey(kAirKeyUp, true);
  host.running = false;
  EXPECT_EQ(host.HandleCallback(CB_KEY_POLL, 0, nullptr), 0);
  EXPECT_EQ(host.HandleCallback(CB_STEP_QUERY, 0, nullptr), 0);
  host.running = true;
  EXPECT_EQ(host.HandleCallback(CB_KEY_POLL, 0, nullptr), kAirKeyUp);
  EXPECT_NE(host.HandleCallback(CB_STEP_QUERY, 0, nullptr), 0);
  host.QueueAirKey(kAirKeySpace, false);
  host.BeginSequence();  // a new sequence starts with no key waiting
  EXPECT_EQ(host.HandleCallback(CB_KEY_POLL, 0, nullptr), 0);
  EXPECT_EQ(host.HandleCallback(CB_STEP_QUERY, 0, nullptr), 0);
}

TEST_F(OnAirHostTest, ErrorsOfASequenceGoToStandardErrorOncePerCycleWithoutBoxes) {
  std::memcpy(host.tables().sequenceList.data(), "LOST", 5);
  host.tables().sequenceCount = 1;
  ::testing::internal::CaptureStderr();
  char name[] = "LOST.PAG";
  host.HandleCallback(CB_FILE_ERROR, ENOENT, name);
  host.HandleCallback(CB_FILE_ERROR, ENOENT, name);
  EXPECT_EQ(host.HandleCallback(CB_SEQUENCE_NEXT, 0, nullptr), -1);  // the list starts over
  host.HandleCallback(CB_FILE_ERROR, ENOENT, name);
  char stop[256];
  std::snprintf(stop, sizeof stop, "%s", kNoReadablePage);
  host.HandleCallback(CB_ERROR, -1, stop);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(host.boxes.empty());
  ASSERT_EQ(host.onAir.size(), 3u);
  EXPECT_EQ(host.onAir[0].text, std::string(std::strerror(ENOENT)) + "\nLOST.PAG");
  EXPECT_FALSE(host.onAir[0].stopped);
  EXPECT_EQ(host.onAir[1].text, host.onAir[0].text);
  EXPECT_TRUE(host.onAir[2].stopped);
  EXPECT_NE(err.find("LOST.PAG"), std::string::npos) << err;
  EXPECT_NE(err.find("No page of the page list could be read."), std::string::npos) << err;
  // Without a sequence the same error is a box.
  host.running = false;
  host.HandleCallback(CB_FILE_ERROR, ENOENT, name);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].title, "File Access Error");
}

TEST_F(OnAirHostTest, AListFileThatGoesAwayKeepsTheListAlreadyRead) {
  HostTables& t = host.tables();
  for (const auto& [i, name] : {std::pair{0, "FIRST"}, std::pair{1, "SECOND"}}) {
    std::memcpy(t.sequenceList.data() + i * kSequenceNameSize, name, std::strlen(name) + 1);
  }
  SetText(ST_PAGES_DIRECTORY, scratch.path().string());
  SetText(ST_PAGE_LIST_NAME, "SHOW");
  ASSERT_EQ(SignedResult(UI_Command(SET_SAVE_PAGE_LIST, 0, nullptr)), 0);
  t.sequenceCount = SignedResult(UI_Command(SYS_LOAD_SEQUENCE_LIST, 0, nullptr));
  ASSERT_EQ(t.sequenceCount, 2);
  ASSERT_TRUE(std::filesystem::remove(scratch.path() / "SHOW.PGL"));
  t.sequenceIndex = 1;
  EXPECT_EQ(host.HandleCallback(CB_SEQUENCE_NEXT, -1, nullptr), -1);
  EXPECT_EQ(t.sequenceCount, 2);
  EXPECT_EQ(SequenceName(t, 1), "SECOND");
  EXPECT_STREQ(t.cueName.data(), "FIRST");
  // A list that is there again is read again: its changes play.
  std::ofstream(scratch.path() / "SHOW.PGL") << "THIRD\r\n";
  t.sequenceIndex = 1;
  EXPECT_EQ(host.HandleCallback(CB_SEQUENCE_NEXT, -1, nullptr), -1);
  EXPECT_EQ(t.sequenceCount, 1);
  EXPECT_STREQ(t.cueName.data(), "THIRD");
}

}  // namespace
}  // namespace quillion::testing
