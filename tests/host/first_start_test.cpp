/*
 * Checks the choice of a font file and the setting up of a new data directory. PrepareFirstStart
 * runs before the engine starts and returns a plan; SYS_START then runs on the same directory, and
 * CompleteFirstStart gets the plan once that start has succeeded. The tests judge the outcome by
 * the files on disk, the status entries and the global g_engine, and they use scratch directories
 * so that no earlier project is found.
 */
#include "host/first_start.h"
#include "engine/entry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "page/attributes.h"
#include "support/test_host.h"
#include "typeface/glyph_lookup.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;
using testing::EngineTest;
using testing::ScratchDirectory;

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FirstStartFont, PrefersDejaVuSansThenTheFirstByName) {
  ScratchDirectory dir;
  fs::create_directories(dir.path() / "a" / "deep");
  fs::create_directories(dir.path() / "b");
  dir.Write("a/deep/zeta.ttf", "x");
  dir.Write("b/Alpha.TTF", "x");
  dir.Write("b/notes.txt", "x");
  // The missing folder comes first, so the search has to carry on past a folder it can't open.
  const std::vector<std::string> folders = {(dir.path() / "missing").string(), dir.path().string()};
  // The file name decides, not the path: a/deep/zeta.ttf would come first by path, but Alpha sorts
  // before zeta. The upper-case extension counts as well.
  EXPECT_EQ(FindTrueTypeFont(folders), (dir.path() / "b" / "Alpha.TTF").string());
  fs::create_directories(dir.path() / "c");
  dir.Write("c/DejaVuSans.ttf", "x");
  // DejaVuSans sorts after Alpha, so only the preference for that name can make it win here.
  EXPECT_EQ(FindTrueTypeFont(folders), (dir.path() / "c" / "DejaVuSans.ttf").string());
  EXPECT_EQ(FindTrueTypeFont({(dir.path() / "missing").string()}), "");
}

class FirstStartTest : public EngineTest {
 protected:
  // A negative result means that the start failed, which is why callers assert at least 0.
  int16_t StartIn(const ScratchDirectory& dir) {
    return SignedResult(UI_Command(SYS_START, 0, host.StartupRecord(dir.path().string())));
  }
};

// A new directory gets the DEFAULT project with a typeface in slot 1, and
// the next start in it finds the project and loads the typeface again.
TEST_F(FirstStartTest, NewDirectoryGetsTheDefaultProjectWithATypeface) {
  ASSERT_TRUE(fs::exists(kFont)) << kFont << " is not installed (fonts-dejavu-core)";
  ScratchDirectory dir;
  const FirstStart plan = PrepareFirstStart(dir.path().string(), kFont);
  ASSERT_TRUE(plan.needed);
  EXPECT_EQ(plan.message, "");
  EXPECT_EQ(plan.faceFile, (dir.path() / "TYPEFACE" / "DejaVuSans.FAC").string());
  EXPECT_TRUE(fs::is_directory(dir.path() / "PROJECTS" / "DEFAULT"));
  ASSERT_GE(StartIn(dir), 0);
  CompleteFirstStart(dir.path().string(), plan);
  GlyphView glyph;
  EXPECT_TRUE(FindGlyph(g_engine.typefaceMemory, 1, 'A', glyph));
  EXPECT_EQ(StatusValue(ST_TYPEFACE), 1) << "typing uses the typeface";
  EXPECT_EQ(ReadEngineState().leftMargin, 64) << "the default margins of a 640-pixel raster";
  EXPECT_TRUE(fs::exists(dir.path() / "DEFAULT.SET"));
  EXPECT_EQ(std::string(StatusText(ST_PAGES_DIRECTORY)), (dir.path() / "PROJECTS" / "DEFAULT").string());
  EXPECT_TRUE(host.ErrorTexts().empty()) << host.ErrorTexts().front();
  // Every preset style draws its sample with the new typeface.
  const auto everyPresetUsesTheTypeface = [] {
    // Slot 0 is left out; the presets checked are 1 to kPresetSlots - 1.
    for (int32_t preset = 1; preset < kPresetSlots; ++preset) {
      if (ReadPresetTypeface(preset) != 1) return false;
    }
    return true;
  };
  EXPECT_TRUE(everyPresetUsesTheTypeface());

  UI_Command(SYS_SHUTDOWN, 0, nullptr);
  // The engine is global, so it is reset and the host installed again before the second start.
  // Otherwise the glyph found below could be a leftover of the first start rather than one loaded
  // through the project.
  ResetEngine();
  host.Install();
  const FirstStart again = PrepareFirstStart(dir.path().string(), kFont);
  EXPECT_FALSE(again.needed);
  // No CompleteFirstStart follows this start: the plan says nothing is needed, so the project
  // alone must bring back typeface, presets and margins.
  ASSERT_GE(StartIn(dir), 0);
  EXPECT_TRUE(FindGlyph(g_engine.typefaceMemory, 1, 'A', glyph)) << "the project names the typeface";
  EXPECT_EQ(StatusValue(ST_TYPEFACE), 1);
  EXPECT_TRUE(everyPresetUsesTheTypeface()) << "the project keeps the presets";
  EXPECT_EQ(ReadEngineState().leftMargin, 64);
}

TEST_F(FirstStartTest, WithoutAFontTheProjectIsStillMade) {
  ScratchDirectory dir;
  // An empty font path costs only the typeface: the plan carries a message and no face file, yet
  // starting and completing still write the project.
  const FirstStart plan = PrepareFirstStart(dir.path().string(), "");
  ASSERT_TRUE(plan.needed);
  EXPECT_EQ(plan.faceFile, "");
  EXPECT_NE(plan.message, "");
  ASSERT_GE(StartIn(dir), 0);
  CompleteFirstStart(dir.path().string(), plan);
  EXPECT_TRUE(fs::exists(dir.path() / "DEFAULT.SET"));

  dir.Write("broken.ttf", "not a font");
  // A second directory is needed because the first one already holds a project, and its plan would
  // no longer be a first start.
  ScratchDirectory other;
  const FirstStart bad = PrepareFirstStart(other.path().string(), (dir.path() / "broken.ttf").string());
  EXPECT_TRUE(bad.needed);
  EXPECT_EQ(bad.faceFile, "");
  EXPECT_NE(bad.message, "");
}

}  // namespace
}  // namespace quillion
