// The on-air sequence driven by a headless clock: every tick of the timer is
// one call, followed by one idle poll, so that the tick at which each page is
// taken on air can be counted exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/commands.h"
#include "core/status.h"
#include "engine/engine.h"
#include "onair/air_fixture.h"
#include "onair/sequencer.h"
#include "onair/transition_catalogue.h"
#include "page/text_buffer.h"
#include "support/test_host.h"

namespace quillion::testing {
namespace {

// Page types: a row reveal, the top-to-bottom wipe and the centre iris.
constexpr int32_t kRowReveal = 1;
constexpr int32_t kWipe = 6;
constexpr int32_t kIris = kFirstIris + 4;
constexpr int32_t kCut = kCutPage;

struct PageSpec {
  std::string name;
  int32_t type;
  int32_t duration;
  int32_t dwell;
};

struct Take {
  int32_t tick;
  std::string name;
  int32_t ended = -1;  // the tick its transition or motion ended at, -1 while it ran
};

class SequencerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_GE(SignedResult(UI_Command(SYS_START, 0, host.StartupRecord(scratch.path().string()))), 0);
    SetStatusText(ST_PAGES_DIRECTORY, scratch.path().string().c_str());
  }

  // A page written by the engine's own page writer, with one line of text.
  void WritePage(const PageSpec& page) {
    SetStatus(ST_DISPLAY_TYPE, page.type);
    (void)UI_Command(PAGE_TAKE_DISPLAY_TYPE, 0, nullptr);
    SetStatus(ST_DURATION, page.duration);
    (void)UI_Command(PAGE_TAKE_DURATION, 0, nullptr);
    SetStatus(ST_DWELL, page.dwell);
    for (char c : page.name) (void)UI_Command(KEY_CHAR, static_cast<uint8_t>(c), nullptr);
    std::string path = (scratch.path() / (page.name + ".PAG")).string();
    ASSERT_EQ(SignedResult(UI_Command(PAGE_SAVE_AS, 1, path.data())), 0);
    (void)UI_Command(PAGE_OPEN, 0, (scratch.path() / "NEW.PAG").string().data());
  }

  void WriteList(const std::vector<std::string>& names) {
    LoadSequenceList(host.tables(), names);
    host.callbacks.clear();
  }

  // Enters on air, cues the first page and runs the clock for ticks ticks,
  // noting every page taken and the tick it was taken at. The shell's idle
  // loop polls many times between two ticks; three polls show that a page
  // that cannot be read costs a poll, not a tick.
  std::vector<Take> Run(int32_t ticks) {
    std::vector<Take> takes;
    (void)UI_Command(AIR_ENTER, 0, nullptr);
    cueResult = SignedResult(UI_Command(AIR_TAKE_NEXT, 0, nullptr));
    for (int32_t tick = 0; tick <= ticks; ++tick) {
      if (tick > 0 && !TickOnAir().running && !takes.empty() && takes.back().ended < 0) takes.back().ended = tick;
      for (int32_t poll = 0; poll < 3; ++poll) {
        const uint32_t before = AirControl().takes;
        (void)UI_Command(AIR_POLL, 0, nullptr);
        if (AirControl().takes != before) takes.push_back({tick, StatusText(ST_PAGE_NAME)});
      }
    }
    (void)UI_Command(AIR_LEAVE, 0, nullptr);
    return takes;
  }

  int32_t Count(int32_t code) const {
    int32_t n = 0;
    for (const RecordedCallback& c : host.callbacks) n += c.code == code;
    return n;
  }

  ScratchDirectory scratch;
  int32_t cueResult = 0;
};

bool Moves(const PageSpec& page) { return page.type == kPageTypeRoll || page.type == kPageTypeCrawl; }

// How long a page holds the air before the next may be taken: its dwell, but
// never less than its transition, which takes at least 10 ticks (a cut, and
// the reveals that play as one, take 1). A roll or crawl holds it until its
// text has passed: its motion's length, which depends on the text and the
// speed (tests/onair/motion_test.cpp checks it frame by frame), is the one
// seen in the run.
int32_t Transition(const PageSpec& page) {
  const bool effect = page.type != kCut && page.type != kRowReveal;
  return effect ? std::max(10, page.duration) : 1;
}
int32_t Hold(const PageSpec& page, const Take& take) {
  return std::max(page.dwell, Moves(page) ? take.ended - take.tick : Transition(page));
}
int32_t Hold(const PageSpec& page) { return std::max(page.dwell, Transition(page)); }

TEST_F(SequencerTest, EachPageIsTakenWhenItsDwellAndTransitionHaveEnded) {
  const std::vector<std::vector<PageSpec>> lists = {
      // Dwell below, equal to and above the transition's length.
      {{"ONE", kWipe, 60, 30}, {"TWO", kWipe, 30, 30}, {"THREE", kWipe, 30, 300}, {"FOUR", kCut, 30, 45}},
      // The shortest dwells and durations the status entries allow.
      {{"CUTA", kCut, 30, 10}, {"CUTB", kCut, 60, 11}, {"FAST", kIris, 10, 10}, {"SHORT", kSparkle, 12, 11}},
      // A row reveal plays as a cut whatever its duration.
      {{"ROWS", kRowReveal, 60, 15}, {"AFTER", kWipe, 20, 25}},
      // A roll and a crawl, one moving for longer than its dwell.
      {{"ROLLS", kPageTypeRoll, 10, 10}, {"CRAWLS", kPageTypeCrawl, 10, 300}, {"LAST", kWipe, 20, 25}},
  };
  for (const std::vector<PageSpec>& list : lists) {
    std::vector<std::string> names;
    for (const PageSpec& page : list) {
      WritePage(page);
      names.push_back(page.name);
    }
    WriteList(names);
    int32_t total = 0;
    for (const PageSpec& page : list) total += Hold(page);
    const std::vector<Take> takes = Run(2 * total);

    // Twice round the list: the first page is taken at tick 0, each next
    // one when the page before has held the air for its time.
    std::vector<Take> expected;
    int32_t tick = 0;
    for (size_t i = 0; tick <= 2 * total && i < takes.size(); ++i) {
      const PageSpec& page = list[i % list.size()];
      expected.push_back({tick, page.name});
      const int32_t ended = takes[i].ended - takes[i].tick;
      if (takes[i].ended >= 0) {
        if (Moves(page)) {
          EXPECT_GT(ended, 1) << page.name << " moved";
        } else {
          EXPECT_EQ(ended, Transition(page)) << page.name;
        }
      }
      tick += Hold(page, takes[i]);
    }
    std::string seen;
    for (const Take& t : takes) seen += " " + t.name + "@" + std::to_string(t.tick);
    ASSERT_EQ(takes.size(), expected.size()) << seen;
    for (size_t i = 0; i < takes.size(); ++i) {
      EXPECT_EQ(takes[i].tick, expected[i].tick) << "take " << i << " of the list starting " << names[0];
      EXPECT_EQ(takes[i].name, expected[i].name) << "take " << i;
    }
    EXPECT_EQ(Count(CB_FILE_ERROR), 0);
  }
}

TEST_F(SequencerTest, AOnePageListWrapsAndShowsItsPageAgain) {
  WritePage({"ALONE", kWipe, 20, 40});
  WriteList({"ALONE"});
  const std::vector<Take> takes = Run(100);
  ASSERT_EQ(takes.size(), 3u);
  EXPECT_EQ(takes[0].tick, 0);
  EXPECT_EQ(takes[1].tick, 40);
  EXPECT_EQ(takes[2].tick, 80);
  EXPECT_EQ(StatusValue(ST_PAGE_LIST_NAME), -1);
}

TEST_F(SequencerTest, AMissingFirstPageIsReportedAndSkipped) {
  WritePage({"SECOND", kCut, 30, 20});
  WriteList({"GONE", "SECOND"});
  const std::vector<Take> takes = Run(45);
  EXPECT_NE(cueResult, 0);
  ASSERT_EQ(takes.size(), 3u);
  EXPECT_EQ(takes[0].tick, 0);
  EXPECT_EQ(takes[0].name, "SECOND");
  EXPECT_EQ(takes[1].tick, 20);
  EXPECT_EQ(takes[2].tick, 40);
  // Each cycle tries the missing page once more and reports it once: at the
  // cue, and when each take of SECOND has settled.
  EXPECT_EQ(Count(CB_FILE_ERROR), 1 + static_cast<int32_t>(takes.size()));
  EXPECT_EQ(Count(CB_ERROR), 0);
}

TEST_F(SequencerTest, AListOfOnlyMissingPagesStopsWithOneMessage) {
  WriteList({"GONE", "LOST", "NOWHERE"});
  const std::vector<Take> takes = Run(500);
  EXPECT_TRUE(takes.empty());
  EXPECT_EQ(Count(CB_FILE_ERROR), 3);
  EXPECT_EQ(host.ErrorTexts(), std::vector<std::string>{kNoReadablePage});
}

TEST_F(SequencerTest, OnAirHidesTheOverlaysUntilItIsLeft) {
  SetStatus(ST_MARGINS_SHOWN, -1);
  SetStatus(ST_TABS_SHOWN, -1);
  (void)UI_Command(AIR_ENTER, 0, nullptr);
  EXPECT_EQ(StatusValue(ST_MARGINS_SHOWN), 0);
  EXPECT_EQ(StatusValue(ST_TABS_SHOWN), 0);
  (void)UI_Command(AIR_LEAVE, 0, nullptr);
  EXPECT_EQ(StatusValue(ST_MARGINS_SHOWN), -1);
  EXPECT_EQ(StatusValue(ST_TABS_SHOWN), -1);
}

TEST_F(SequencerTest, TakingAnUnreadablePageAnswersItsError) {
  std::strcpy(host.tables().cueName.data(), "GONE");
  EXPECT_NE(SignedResult(UI_Command(AIR_TAKE, 0, nullptr)), 0);
  EXPECT_EQ(AirControl().takes, 0u);
  EXPECT_NE(SignedResult(UI_Command(AIR_TAKE_NEXT, 0, nullptr)), 0);
}

TEST_F(SequencerTest, APageWithoutTimingsPlaysWithTheProjectDefaults) {
  WritePage({"SLOW", kWipe, 90, 900});
  // A page file that holds no records at all.
  scratch.Write("BARE.PAG", "");
  std::strcpy(host.tables().cueName.data(), "SLOW");
  ASSERT_EQ(SignedResult(UI_Command(AIR_TAKE_NAMED, 0, nullptr)), 0);
  EXPECT_EQ(StatusValue(ST_DWELL), 900);
  std::strcpy(host.tables().cueName.data(), "BARE");
  ASSERT_EQ(SignedResult(UI_Command(AIR_TAKE_NAMED, 1, nullptr)), 0);
  EXPECT_EQ(StatusValue(ST_DWELL), Shared().defaultDwell);
  EXPECT_EQ(StatusValue(ST_DURATION), Shared().defaultDuration);
}

TEST_F(SequencerTest, PauseHoldsTheTransitionButNotTheDwell) {
  WritePage({"HELD", kWipe, 30, 40});
  WriteList({"HELD"});
  (void)UI_Command(AIR_ENTER, 0, nullptr);
  ASSERT_EQ(SignedResult(UI_Command(AIR_TAKE_NEXT, 0, nullptr)), 0);
  (void)UI_Command(AIR_POLL, 0, nullptr);
  ASSERT_EQ(AirControl().takes, 1u);
  for (int32_t i = 0; i < 5; ++i) (void)TickOnAir();
  SetStatus(ST_AIR_PAUSE, -1);
  for (int32_t i = 0; i < 20; ++i) (void)TickOnAir();
  EXPECT_EQ(AirControl().transitionFrame, 5);
  EXPECT_EQ(AirControl().dwellCounter, 40 - 25);
  SetStatus(ST_AIR_PAUSE, 0);
  (void)TickOnAir();
  EXPECT_EQ(AirControl().transitionFrame, 6);
}

TEST_F(SequencerTest, AFadeReachesItsLevelAtTheFirstTickAndEndsAtTheNext) {
  (void)UI_Command(AIR_ENTER, 0, nullptr);
  (void)UI_Command(AIR_FADE_OUT, 1, nullptr);
  EXPECT_EQ(StatusValue(ST_FADED_IN), 0);
  EXPECT_EQ(SignedResult(UI_Command(AIR_GET_LEVEL, 0, nullptr)), 255);
  (void)TickOnAir();
  EXPECT_EQ(SignedResult(UI_Command(AIR_GET_LEVEL, 0, nullptr)), 0);
  EXPECT_NE(AirControl().fadeRate, 0);
  (void)TickOnAir();
  EXPECT_EQ(AirControl().fadeRate, 0);
  (void)UI_Command(AIR_FADE_IN, 0, nullptr);
  EXPECT_EQ(StatusValue(ST_FADED_IN), -1);
  EXPECT_EQ(SignedResult(UI_Command(AIR_GET_LEVEL, 0, nullptr)), 255);
  (void)UI_Command(AIR_SET_FADE_IN, 25, nullptr);
  EXPECT_EQ(SignedResult(UI_Command(AIR_GET_FADE_IN, 0, nullptr)), 25);
}

TEST(NameForAir, TakesTheNameFromTheLastComponent) {
  struct Case {
    const char* entry;
    const char* directory;
    const char* name;
    const char* path;
  } cases[] = {
      {"TITLE", "/show", "TITLE", "/show\\TITLE.PAG"},
      {"TITLE.PAG", "/show", "TITLE", "/show\\TITLE.PAG"},
      {"TITLE", "C:", "TITLE", "C:TITLE.PAG"},
      {"C:\\V1.2\\PAGES\\OPEN.PAG", "/show", "OPEN", "C:\\V1.2\\PAGES\\OPEN.PAG"},
      {"/data/v2.0/END", "/show", "END", "/data/v2.0/END.PAG"},
  };
  for (const Case& c : cases) {
    const PreparedName got = NameForAir(c.entry, c.directory);
    EXPECT_EQ(got.name, c.name) << c.entry;
    EXPECT_EQ(got.path, c.path) << c.entry;
  }
}

}  // namespace
}  // namespace quillion::testing
