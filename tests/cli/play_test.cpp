// quillion-cli play, run as a program on pages the engine wrote itself.
//
// The show is three pages of DejaVu Sans in three colours, each filling the
// picture with rows of capitals: a cut in red, a top-to-bottom wipe in green
// and a sparkle in blue, with short dwells. A frame is told apart by the
// colours its keyed pixels show: a page's own colour, and no other, means
// that page is on air whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/png_writer.h"
#include "core/char_cell.h"
#include "core/colour_record.h"
#include "host/typeface_loading.h"
#include "support/png_file.h"
#include "support/test_host.h"

namespace quillion::testing {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 4;
// Page types: a cut, the top-to-bottom wipe and the sparkle.
constexpr int32_t kCut = 0;
constexpr int32_t kWipe = 6;
constexpr int32_t kSparkle = 31;

enum Colour { Red, Green, Blue, kColours };

struct ShowPage {
  const char* name;
  int32_t type;
  int32_t duration;
  int32_t dwell;
  Colour colour;
};

constexpr std::array<ShowPage, 3> kShow = {{
    {"RED", kCut, 30, 10, Red},
    {"GREEN", kWipe, 12, 14, Green},
    {"BLUE", kSparkle, 10, 12, Blue},
}};

// How long a page holds the air: its dwell, but never less than its
// transition, which takes at least 10 ticks (a cut takes 1).
int32_t Hold(const ShowPage& page) { return std::max(page.dwell, page.type == kCut ? 1 : std::max(10, page.duration)); }

// The tick each page of the show is taken at in the first pass.
std::array<int32_t, 3> TakeTicks() {
  std::array<int32_t, 3> ticks{};
  for (size_t i = 1; i < kShow.size(); ++i) ticks[i] = ticks[i - 1] + Hold(kShow[i - 1]);
  return ticks;
}

int32_t OnePass() { return TakeTicks().back() + Hold(kShow.back()); }

using Frame = RgbaImage;

// Keyed pixels of each colour within rows first..last: a pixel counts for
// the channel that is clearly its strongest (edges included, as their
// straight colour is the page's).
std::array<int32_t, kColours> Inked(const Frame& frame, uint32_t first, uint32_t last) {
  std::array<int32_t, kColours> count{};
  for (uint32_t y = first; y <= last && y < frame.height; ++y) {
    for (uint32_t x = 0; x < frame.width; ++x) {
      const uint8_t* p = &frame.rgba[(size_t{y} * frame.width + x) * 4];
      if (p[3] == 0) continue;
      const int strongest = static_cast<int>(std::max_element(p, p + 3) - p);
      if (p[strongest] >= 128 && std::count(p, p + 3, p[strongest]) == 1) ++count[static_cast<size_t>(strongest)];
    }
  }
  return count;
}

// The one colour a frame shows, or kColours when it shows none or several.
Colour Shows(const Frame& frame, uint32_t first = 0, uint32_t last = UINT32_MAX) {
  const std::array<int32_t, kColours> count = Inked(frame, first, last);
  int shown = kColours;
  for (int c = 0; c < kColours; ++c) {
    if (count[static_cast<size_t>(c)] == 0) continue;
    if (shown != kColours) return kColours;
    shown = c;
  }
  return static_cast<Colour>(shown);
}

// The show written by the engine: the pages in pages/, the project SHOW.SET
// that names them and the typeface, and the list lists/SHOW.PGL.
class PlayTest : public SmallRasterTest {
 protected:
  void SetUp() override {
    SmallRasterTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(pages());
    fs::create_directories(scratch.path() / "lists");
    SetStatusText(ST_PAGES_DIRECTORY, pages().c_str());
    (void)UI_Command(SET_DEFAULT_MARGINS, 0, nullptr);
    for (const ShowPage& page : kShow) WritePage(page);
    project = (scratch.path() / "SHOW").string();
    ASSERT_EQ(SignedResult(UI_Command(SET_SAVE_PROJECT, 0, project.data())), 0);
    project += ".SET";
    list = (scratch.path() / "lists" / "SHOW.PGL").string();
    WriteList(list, {"RED", "GREEN", "BLUE"});
    ASSERT_TRUE(host.boxes.empty()) << host.boxes.front().text;
    ResetEngine();
  }

  std::string pages() const { return (scratch.path() / "pages").string(); }

  void WritePage(const ShowPage& page) {
    const uint8_t red = page.colour == Red ? 255 : 0, green = page.colour == Green ? 255 : 0;
    ColourRecord colour{red, green, page.colour == Blue ? uint8_t{255} : uint8_t{0}, 255, 255, 0};
    for (int32_t a = ATTR_CHARACTER_TOP; a < kAttributeCount; ++a) (void)UI_Command(ATTR_SET_COLOUR, a, &colour);
    SetStatus(ST_TYPEFACE, 1);
    SetStatus(ST_HEIGHT, 40);
    SetStatus(ST_DISPLAY_TYPE, page.type);
    (void)UI_Command(PAGE_TAKE_DISPLAY_TYPE, 0, nullptr);
    SetStatus(ST_DURATION, page.duration);
    (void)UI_Command(PAGE_TAKE_DURATION, 0, nullptr);
    SetStatus(ST_DWELL, page.dwell);
    for (int row = 0; row < 6; ++row) {
      if (row > 0) (void)UI_Command(KEY_ENTER, 0, nullptr);
      for (char c : std::string("MMMMMMMMMMMM")) (void)UI_Command(KEY_CHAR, static_cast<uint8_t>(c), nullptr);
    }
    std::string path = pages() + "/" + page.name + ".PAG";
    ASSERT_EQ(SignedResult(UI_Command(PAGE_SAVE_AS, 1, path.data())), 0);
    std::string blank = pages() + "/NEW.PAG";
    (void)UI_Command(PAGE_OPEN, 0, blank.data());
  }

  // Written by the engine's page-list writer.
  void WriteList(std::string path, const std::vector<std::string>& names) {
    HostTables& t = host.tables();
    t.sequenceList.fill('\0');
    for (size_t i = 0; i < names.size(); ++i) {
      std::memcpy(t.sequenceList.data() + i * kSequenceNameSize, names[i].data(), names[i].size());
    }
    ASSERT_EQ(SignedResult(UI_Command(SET_SAVE_PAGE_LIST, 0, path.data())), 0);
  }

  CliRun Play(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"play", list, "--project", project, "--settings", settingsFile};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(scratch.path(), args);
  }

  std::vector<Frame> ReadFrames(const fs::path& directory, int32_t count) {
    std::vector<Frame> frames(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%06d.png", static_cast<int>(i + 1));
      EXPECT_TRUE(ReadPng((directory / name).string(), frames[static_cast<size_t>(i)])) << name;
    }
    return frames;
  }

  std::string project, list;
};

int32_t CountFiles(const fs::path& directory) {
  int32_t n = 0;
  for (const auto& entry : fs::directory_iterator(directory)) n += entry.is_regular_file();
  return n;
}

TEST_F(PlayTest, OnePassWritesAFramePerTickShowingEachPageAsItIsTaken) {
  const fs::path out = scratch.path() / "frames";
  const CliRun run = Play({"-o", out.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.empty());
  const int32_t ticks = OnePass();
  ASSERT_EQ(CountFiles(out), ticks);
  const std::vector<Frame> frames = ReadFrames(out, ticks);
  auto at = [&](int32_t tick) -> const Frame& { return frames[static_cast<size_t>(tick - 1)]; };
  ASSERT_EQ(at(1).width, static_cast<uint32_t>(kWidth));
  ASSERT_EQ(at(1).height, static_cast<uint32_t>(kHeight));

  // The progress names each take and its tick.
  const std::array<int32_t, 3> takes = TakeTicks();
  for (size_t i = 0; i < kShow.size(); ++i) {
    const std::string line = "tick " + std::to_string(takes[i]) + ": " + kShow[i].name + "\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;
  }
  // The cut is whole at its first tick and held until the next take; the
  // frame of that take still shows it, as the wipe steps only at the next.
  for (int32_t tick = 1; tick <= takes[1]; ++tick) EXPECT_EQ(Shows(at(tick)), Red) << "tick " << tick;
  // Half-way through the wipe, the top is the new page and the bottom the old.
  const Frame& half = at(takes[1] + kShow[1].duration / 2);
  EXPECT_EQ(Shows(half, 0, kHeight / 4), Green);
  EXPECT_EQ(Shows(half, kHeight * 3 / 4, kHeight - 1), Red);
  EXPECT_EQ(Shows(at(takes[2]), 0, kHeight - 1), Green);
  // The sparkle is partly in after a few steps and whole at its end.
  const std::array<int32_t, kColours> mixed = Inked(at(takes[2] + kShow[2].duration / 2), 0, kHeight - 1);
  EXPECT_GT(mixed[Green], 0);
  EXPECT_GT(mixed[Blue], 0);
  EXPECT_EQ(Shows(at(ticks)), Blue);
  // Straight colour with the key as alpha: every keyed pixel of the red
  // page is pure red, the glyphs' soft edges at partial key included (held
  // premultiplied, an edge at half key reads half red).
  int32_t edges = 0, offColour = 0;
  for (size_t i = 0; i < at(1).rgba.size(); i += 4) {
    const uint8_t* p = &at(1).rgba[i];
    if (p[3] == 0) continue;
    edges += p[3] < 255;
    offColour += p[0] != 255 || p[1] != 0 || p[2] != 0;
  }
  EXPECT_GT(edges, 100);
  EXPECT_EQ(offColour, 0);

  // A second run writes the same bytes.
  const fs::path again = scratch.path() / "again";
  ASSERT_EQ(Play({"-o", again.string()}).status, 0);
  ASSERT_EQ(CountFiles(again), ticks);
  for (const auto& entry : fs::directory_iterator(out)) {
    EXPECT_EQ(scratch.File(fs::relative(entry.path(), scratch.path()).string()),
              scratch.File(fs::relative(again / entry.path().filename(), scratch.path()).string()))
        << entry.path().filename();
  }
}

TEST_F(PlayTest, RawFramesOnStandardOutputHoldThePngsPixels) {
  const fs::path out = scratch.path() / "frames";
  ASSERT_EQ(Play({"-o", out.string()}).status, 0);
  const int32_t ticks = OnePass();
  const std::vector<Frame> frames = ReadFrames(out, ticks);

  // One tick past the pass: the list has wrapped and the cut is back. The
  // list is read again at the wrap from its own file, which lies apart from
  // the project's pages directory.
  const CliRun run = Play({"--ticks", std::to_string(ticks + 1), "-o", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.out.size(), static_cast<size_t>(ticks + 1) * kFrameBytes);
  for (int32_t i = 0; i < ticks; ++i) {
    const auto* raw = reinterpret_cast<const uint8_t*>(run.out.data()) + static_cast<size_t>(i) * kFrameBytes;
    EXPECT_TRUE(std::equal(raw, raw + kFrameBytes, frames[static_cast<size_t>(i)].rgba.begin())) << "frame " << i + 1;
  }
  Frame last;
  last.width = kWidth;
  last.height = kHeight;
  last.rgba.assign(run.out.end() - static_cast<std::ptrdiff_t>(kFrameBytes), run.out.end());
  EXPECT_EQ(Shows(frames.back()), Blue);
  EXPECT_EQ(Shows(last), Red);
}

TEST_F(PlayTest, WithoutAProjectThePagesBesideTheListAreRead) {
  // No project, so no typeface: the pages come on air without their text.
  const std::string beside = pages() + "/SHOW.PGL";
  fs::copy_file(list, beside);
  const fs::path out = scratch.path() / "frames";
  const CliRun run = RunCli(scratch.path(), {"play", beside, "--settings", settingsFile, "-o", out.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(CountFiles(out), OnePass());
  EXPECT_NE(run.err.find(": BLUE\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no typefaces are loaded"), std::string::npos) << run.err;
}

TEST_F(PlayTest, UnreadableListsAndPagesEndWithStatusOneAndTheMessage) {
  struct Case {
    const char* list;  // the list file's bytes; null: no list file
    const char* project;
    const char* message;
    bool frames;  // whether the run goes on to write frames
  };
  const Case cases[] = {
      {nullptr, nullptr, "cannot read", false},
      {"\r\n\x1A", nullptr, "names no pages", false},
      {"RED\r\nGONE\r\nBLUE\r\n\x1A", nullptr, "GONE.PAG", true},
      {"LOST\r\nGONE\r\n\x1A", nullptr, "No page of the page list could be read.", false},
      {"RED\r\n\x1A", "NOWHERE.SET", "cannot read the project", false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string name = "pages/CASE" + std::to_string(i) + ".PGL";
    if (c.list != nullptr) scratch.Write(name, c.list);
    const std::string path = (scratch.path() / name).string();
    const fs::path out = scratch.path() / ("case" + std::to_string(i));
    std::vector<std::string> args = {"play", path, "--settings", settingsFile, "-o", out.string()};
    if (c.project != nullptr) args.insert(args.end(), {"--project", (scratch.path() / c.project).string()});
    const CliRun run = RunCli(scratch.path(), args);
    EXPECT_EQ(run.status, 1) << "case " << i;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "case " << i << ": " << run.err;
    EXPECT_EQ(fs::exists(out) && CountFiles(out) > 0, c.frames) << "case " << i;
  }
}

TEST(PlayArguments, BadArgumentsGiveTheUsageAndStatusTwo) {
  ScratchDirectory scratch;
  const std::vector<std::vector<std::string>> cases = {
      {"play"},
      {"play", "SHOW.PGL"},
      {"play", "SHOW.PGL", "-o"},
      {"play", "SHOW.PGL", "-o", ""},
      {"play", "SHOW.PGL", "--ticks", "0", "-o", "-"},
      {"play", "SHOW.PGL", "--ticks", "ten", "-o", "-"},
      {"play", "SHOW.PGL", "OTHER.PGL", "-o", "-"},
      {"play", "SHOW.PGL", "--loop", "-o", "-"},
  };
  for (const std::vector<std::string>& args : cases) {
    const CliRun run = RunCli(scratch.path(), args);
    EXPECT_EQ(run.status, 2) << args.size();
    EXPECT_NE(run.err.find("usage:"), std::string::npos);
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(StraightColour, UndoesThePremultiplicationByTheKey) {
  struct Case {
    uint8_t colour, key, straight;
  } cases[] = {
      {200, 255, 200},  // keyed whole: unchanged
      {0, 0, 0},        // video shows through: no colour
      {90, 0, 0},       //   whatever the byte holds
      {64, 128, 128},   // half key: doubled, a half rounded up
      {50, 200, 64},    // rounded to nearest (63.75)
      {128, 128, 255},  // as bright as the key allows
      {200, 100, 255},  // brighter than the key (a texture's own colour): limited
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StraightColour(c.colour, c.key), c.straight) << int{c.colour} << " at key " << int{c.key};
  }
}

}  // namespace
}  // namespace quillion::testing
