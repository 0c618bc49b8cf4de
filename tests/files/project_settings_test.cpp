// Project settings files, their paths and directories, project loading at
// start-up and the PROJECTS keys of the program's settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/file_io.h"
#include "files/files_test_support.h"
#include "files/project_settings.h"
#include "files/resolve_path.h"
#include "page/attributes.h"
#include "page/margins.h"
#include "platform/ini_file.h"
#include "typeface/face_file.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

using testing::FilesTest;

// A small block the typeface loader takes: a header whose length covers
// the whole file.
std::string TinyFace(const char* name) {
  // Value initialisation zeroes the whole header, so fields not set below reach the loader as
  // zeros.
  FaceHeader header{};
  std::strncpy(header.name, name, sizeof header.name);
  header.lengthWords.set(static_cast<int32_t>(sizeof header));  // the header and as many bytes again
  // The block comes to twice the header's size: one copy of the header, then as many zero bytes.
  // The length field holds that same total counted in two-byte words, which is why it is set to
  // sizeof header and not to double it.
  return std::string(reinterpret_cast<const char*>(&header), sizeof header) + std::string(sizeof header, '\0');
}

// Fixture for the settings tests. It fills the engine with values worked out from a seed, so a
// test can save one set, overwrite it with another and tell which of the two a later load brought
// back.
class ProjectTest : public FilesTest {
 protected:
  // Writes the engine's state directly, without going through commands. Two seeds should differ in
  // parity and modulo 4, or the switches and the edge type come out alike: 7 gives edge type 3 and
  // lower third on, 2 gives edge type 2 and lower third off. Values that leave the seed out, such
  // as the second tab stop, are the same for every seed.
  void FillSettings(int seed) {
    EngineState& s = g_engine.state;
    auto& presets = g_engine.attributes.presets;
    // Starts at 1, so preset slot 0 keeps whatever it held.
    for (int32_t i = 1; i < kPresetSlots; ++i) {
      CharCell& p = presets[static_cast<size_t>(i)];
      p.height = static_cast<int16_t>(20 + seed + i);
      p.width = static_cast<uint16_t>(50 + i + seed);
      // The remainder keeps the typeface number within 0 to 10. Preset 12 with seed 7 gets 19 % 11
      // = 8.
      p.typeface = static_cast<uint8_t>((i + seed) % 11);
      p.edge1Depth = static_cast<uint8_t>(i);
      // Negative for presets below 30, so the saved file has to carry the sign: preset 12 gets
      // -18.
      p.shadow2X = static_cast<int8_t>(i - 30);
      p.characterTop = {static_cast<uint8_t>(i + seed), 1, 2, 255, 255, 0};
      p.characterBottom = {static_cast<uint8_t>(i), static_cast<uint8_t>(seed), 2, 255, 255, 0};
    }
    SetStatus(ATTR_HEIGHT, 40 + seed);
    SetStatus(ATTR_EDGE1_TYPE, seed % 4);
    s.currentColours[0] = {static_cast<uint8_t>(seed), 9, 9, 255, 255, 0};
    s.topMargin = static_cast<int16_t>(10 + seed);
    s.bottomMargin = static_cast<int16_t>(400 + seed);
    s.leftMargin = static_cast<int16_t>(100 + seed);
    s.rightMargin = static_cast<int16_t>(1000 + seed);
    s.tabStops = {};
    s.tabStops[0] = 120 + seed;
    s.tabStops[1] = 500;
    SetStatus(ST_LOWER_THIRD, seed % 2);
    // Runs opposite to the two switches around it, so a save or load that mixes up neighbouring
    // flags shows in the checks.
    SetStatus(ST_MARGINS_SHOWN, 1 - seed % 2);
    SetStatus(ST_TABS_SHOWN, seed % 2);
    s.pageDuration = static_cast<int16_t>(20 + seed);
    SetStatus(ST_DWELL, 300 + seed);
    // Each directory text carries its own entry number, so a directory loaded into the wrong entry
    // is caught. With seed 7 entry 40 reads /projects/p7/d40.
    for (int32_t e = ST_PAGES_DIRECTORY; e <= ST_LAST_DIRECTORY; ++e) {
      SetStatusText(e, ("/projects/p" + std::to_string(seed) + "/d" + std::to_string(e)).c_str());
    }
    SetStatusText(ST_PAGE_LIST_NAME, ("LIST" + std::to_string(seed)).c_str());
    SetStatus(ST_BACKGROUND_OPTION, 2 + seed);
    SetStatusText(ST_BACKGROUND_FILE, ("BACK" + std::to_string(seed) + ".TGA").c_str());
    for (int32_t e = 0; e < kPaletteSize; ++e) {
      g_engine.attributes.palette[static_cast<size_t>(e)] = {
          static_cast<uint8_t>(e + seed), static_cast<uint8_t>(e), 3, 200, 100, 0};
    }
  }
};

// Saves the seed 7 settings, overwrites them with seed 2, loads the file and checks the fields one
// at a time. A second save must then equal the first byte for byte, which also covers what no
// single check names.
TEST_F(ProjectTest, SettingsSurviveASaveAndALoadByteForByte) {
  scratch.Write("FACE2.FAC", TinyFace("TESTFACE"));
  TypefaceMemory& tm = g_engine.typefaceMemory;
  // LoadSlotFile is given only the slot number and extension, so the path has to be in the slot
  // before the call.
  std::strcpy(tm.slots[1].path, Path("FACE2.FAC").c_str());
  LoadSlotFile(tm, 1, ".FAC");
  ASSERT_NE(tm.slots[1].data, nullptr);
  FillSettings(7);
  // Taken by value, because the next FillSettings overwrites the preset array in place.
  const CharCell preset12 = g_engine.attributes.presets[12];
  ASSERT_EQ(Command(SET_SAVE_PROJECT, 0, Path("NEWS.SET")), 0);
  const std::string first = scratch.File("NEWS.SET");
  ASSERT_FALSE(first.empty());

  // From here to the load, the saved state is wiped out. Without this step the checks below would
  // pass even if the load did nothing.
  FillSettings(2);
  // The typeface is dropped and its path cleared as well, so a filled slot after the load means
  // that the path came from the settings and the file was read again.
  ReleaseSlots(tm);
  std::memset(tm.slots[1].path, 0, sizeof tm.slots[1].path);
  // The load is given no path and finds NEWS.SET through the project name.
  SetStatusText(ST_PROJECT_NAME, "NEWS");
  // Drops callbacks from the steps above, so the error list checked next holds only what the load
  // reported.
  host.callbacks.clear();
  ASSERT_EQ(Command(SET_LOAD_PROJECT), 0);
  // The settings name a background picture that is not there: it is
  // reported, and its name stays to be saved again.
  EXPECT_EQ(FileErrorTexts(), std::vector<std::string>{"Can not read background image\nBACK7.TGA"});

  EngineState& s = g_engine.state;
  const CharCell& p = g_engine.attributes.presets[12];
  EXPECT_EQ(p.height, preset12.height);
  EXPECT_EQ(p.width, preset12.width);
  EXPECT_EQ(p.typeface, preset12.typeface);
  EXPECT_EQ(p.edge1Depth, preset12.edge1Depth);
  EXPECT_EQ(p.shadow2X, preset12.shadow2X);
  EXPECT_EQ(p.characterTop, preset12.characterTop);
  EXPECT_EQ(p.characterBottom, preset12.characterBottom);
  EXPECT_EQ(StatusValue(ATTR_HEIGHT), 47);
  EXPECT_EQ(StatusValue(ATTR_EDGE1_TYPE), 3);
  EXPECT_EQ(s.currentColours[0], (ColourRecord{7, 9, 9, 255, 255, 0}));
  // Lower third is on in the file: the top margin read is the plain one and
  // the adjustment is applied to it.
  EXPECT_EQ(PlainTopMargin(), 17);
  // A third of the height between the margins is left for text: 407 - 17 = 390, two thirds of that
  // is 260, so the top margin lands on 277.
  EXPECT_EQ(s.topMargin, 17 + (407 - 17) * 2 / 3);
  EXPECT_EQ(s.bottomMargin, 407);
  EXPECT_EQ(s.leftMargin, 107);
  EXPECT_EQ(s.rightMargin, 1007);
  EXPECT_EQ(s.tabStops[0], 127);
  EXPECT_EQ(s.tabStops[1], 500);
  EXPECT_EQ(s.tabStops[2], 0);
  EXPECT_EQ(StatusValue(ST_LOWER_THIRD), 1);
  EXPECT_EQ(StatusValue(ST_MARGINS_SHOWN), 0);
  EXPECT_EQ(StatusValue(ST_TABS_SHOWN), 1);
  EXPECT_EQ(s.pageDuration, 27);
  // The loaded duration also becomes the default for later pages, as does the dwell below.
  EXPECT_EQ(s.defaultDuration, 27);
  EXPECT_EQ(StatusValue(ST_DWELL), 307);
  EXPECT_EQ(s.defaultDwell, 307);
  EXPECT_EQ(StatusText(ST_PAGES_DIRECTORY), std::string("/projects/p7/d40"));
  EXPECT_EQ(StatusText(ST_LAST_DIRECTORY), std::string("/projects/p7/d47"));
  EXPECT_EQ(StatusText(ST_FIRST_DIRECTORY + 1), std::string("/projects/p7/d42"));
  EXPECT_EQ(StatusText(ST_PAGE_LIST_NAME), std::string("LIST7"));
  EXPECT_EQ(StatusValue(ST_BACKGROUND_OPTION), 9);
  EXPECT_EQ(StatusText(ST_BACKGROUND_FILE), std::string("BACK7.TGA"));
  EXPECT_EQ(g_engine.attributes.palette[63], (ColourRecord{70, 63, 3, 200, 100, 0}));
  EXPECT_NE(tm.slots[1].data, nullptr);
  EXPECT_EQ(std::string(tm.slots[1].path), Path("FACE2.FAC"));
  EXPECT_EQ(std::string(tm.slots[1].name), "TESTFACE");

  ASSERT_EQ(Command(SET_SAVE_PROJECT, 0, Path("AGAIN.SET")), 0);
  // Equality also shows that the lower third adjustment is not saved into the top margin: a file
  // holding 277 in place of 17 would differ.
  EXPECT_EQ(scratch.File("AGAIN.SET"), first);
}

// Loads a fixture with the older form of the directory record. A relative directory is joined to
// the project's base, while one with a drive or a leading backslash stays as written, since this
// base has no drive to lend.
TEST_F(ProjectTest, OlderDirectoryRecordAndRelativeDirectories) {
  std::filesystem::copy_file(Fixture("old_directories.SET"), scratch.path() / "OLD.SET");
  SetStatusText(ST_PROJECT_NAME, "OLD");
  ASSERT_EQ(Command(SET_LOAD_PROJECT), 0);
  const std::string base = scratch.path().string();
  EXPECT_EQ(StatusText(ST_PAGES_DIRECTORY), base + "/PAGES");
  EXPECT_EQ(StatusText(ST_FIRST_DIRECTORY), std::string("C:\\FACES"));
  for (int32_t e : {43, 44, 45, 46, 47}) EXPECT_EQ(StatusText(e), std::string("\\PICTURES")) << e;
  EXPECT_EQ(StatusText(42), base);  // cleared by the load, then made absolute
  EXPECT_EQ(StatusText(ST_PAGE_LIST_NAME), std::string("SHOW"));
  EXPECT_EQ(*host.tables().params.sequenceCount, 0);  // the list file is missing: silent
  EXPECT_EQ(FileErrors(), 0);
}

TEST_F(ProjectTest, SaveWithoutPathUsesTheFirstEightLettersHere) {
  const std::filesystem::path before = std::filesystem::current_path();
  // The current directory belongs to the whole process, so it is put back straight after the
  // command. The check between uses EXPECT, not ASSERT, so a failure can't return early and skip
  // that.
  std::filesystem::current_path(scratch.path());
  // Fifteen letters, of which the file name keeps the first eight.
  SetStatusText(ST_PROJECT_NAME, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(Command(SET_SAVE_PROJECT), 0);
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "ABCDEFGH.SET"));
  // A data path keeps its directory; its name is cut at its first '.'.
  EXPECT_EQ(Command(SET_SAVE_PROJECT, 0, Path("SHOW.OLD.BAK")), 0);
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "SHOW.SET"));
  // The name starts after the last separator of either kind, so the '.' inside the directory a.b
  // does not cut the path.
  EXPECT_EQ(SettingsFilePath("/a.b/c\\NAME.X"), "/a.b/c\\NAME.SET");
}

TEST_F(ProjectTest, MissingSettingsFileChangesNothing) {
  std::strcpy(g_engine.typefaceMemory.slots[3].path, "KEEP.FAC");
  // A load that works would make this directory absolute. Finding it still relative afterwards
  // shows that a failed load stops before that step.
  SetStatusText(ST_PAGES_DIRECTORY, "relative");
  SetStatusText(ST_PROJECT_NAME, "NOSUCH");
  EXPECT_EQ(Command(SET_LOAD_PROJECT), -1);
  EXPECT_EQ(FileErrors(), 1);
  EXPECT_EQ(std::string(g_engine.typefaceMemory.slots[3].path), "KEEP.FAC");
  EXPECT_EQ(StatusText(ST_PAGES_DIRECTORY), std::string("relative"));
}

TEST_F(ProjectTest, FailedSaveLeavesThePreviousSettingsFile) {
  scratch.Write("KEPT.SET", "previous");
  // Lets the first 4000 bytes through and then fails with EIO, so the save breaks off partway
  // through its output and not at the open.
  SetWriteFailureAfter(4000, EIO);
  // The command answers 0 even though the write fails; the failure shows only as a file error
  // callback.
  EXPECT_EQ(Command(SET_SAVE_PROJECT, 0, Path("KEPT.SET")), 0);
  // Turns the forced failure off again, so it does not reach writes made after this test.
  SetWriteFailureAfter(-1, 0);
  EXPECT_EQ(scratch.File("KEPT.SET"), "previous");
  EXPECT_EQ(FileErrors(), 1);
}

TEST(ResolvePathTest, Forms) {
  struct Case {
    const char* path;
    const char* base;
    const char* resolved;
  };
  // A drive without a root gains a backslash and ignores the base. A leading backslash borrows
  // only the base's drive, if it has one. A plain name is joined with the separator the base uses,
  // and an empty path gives the base itself.
  const Case cases[] = {
      {"C:PAGES", "/home/q", "C:\\PAGES"},                //
      {"D:\\PAGES\\NEWS", "/home/q", "D:\\PAGES\\NEWS"},  //
      {"\\PAGES", "E:\\QUILLION", "E:\\PAGES"},           //
      {"\\PAGES", "/home/q", "\\PAGES"},                  //
      {"/srv/pages", "/home/q", "/srv/pages"},            //
      {"PAGES", "/home/q", "/home/q/PAGES"},              //
      {"PAGES", "C:\\Q", "C:\\Q\\PAGES"},                 //
      {"", "/home/q", "/home/q"},                         //
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.path, c.base), c.resolved) << c.path << " on " << c.base;
}

TEST(ProjectKeysTest, DefaultsAndWrites) {
  IniFile ini;
  // Nothing has been set yet, so these three reads show the fallbacks: a fixed project name, the
  // directory passed in, and an empty text.
  EXPECT_EQ(LastProject(ini), "DEFAULT");
  EXPECT_EQ(TemporaryDirectory(ini, "/home/q"), "/home/q");
  EXPECT_EQ(AutoSequencing(ini), "");
  WriteApplicationDirectoryKey(ini, "/home/q");
  // The record's order is temporary directory, project, page name, page path; the reads below
  // check each one under its own key.
  WriteExitKeys(ini, {"/tmp/q", "NEWS", "INTRO", "/home/q/PROJECTS/NEWS/INTRO.PAG"});
  EXPECT_EQ(ini.GetText("PROJECTS", "APPLICATION_DIRECTORY", ""), "/home/q");
  EXPECT_EQ(LastProject(ini), "NEWS");
  EXPECT_EQ(TemporaryDirectory(ini, "/home/q"), "/tmp/q");
  EXPECT_EQ(ini.GetText("PROJECTS", "LAST_PAGE", ""), "INTRO");
  EXPECT_EQ(ini.GetText("PROJECTS", "LAST_PAGE_PATH", ""), "/home/q/PROJECTS/NEWS/INTRO.PAG");
}

// Built on the plain engine fixture because these tests perform the start themselves and check its
// result.
class StartupProjectTest : public testing::EngineTest {
 protected:
  int16_t StartIn(const char* project) {
    // The name has to be in the status table before SYS_START, which loads the project as part of
    // starting.
    std::strcpy(host.tables().status[ST_PROJECT_NAME].text, project);
    return SignedResult(UI_Command(SYS_START, 0, host.StartupRecord(scratch.path().string())));
  }
  testing::ScratchDirectory scratch;
};

TEST_F(StartupProjectTest, StartLoadsTheNamedProject) {
  // Numbers are two bytes, high byte first: 0x01 0x00 is a dwell of 256 and 0x00 0x2a a page
  // duration of 42. Swapped bytes would give 1 for the dwell.
  const std::string bytes = "\r" + testing::Escape(PageRecord::DwellDuration) + testing::Bytes({0x01, 0x00, '\n'}) +
                            testing::Escape(PageRecord::PageDuration) + testing::Bytes({0x00, 0x2a, kEndMark});
  scratch.Write("SHOW.SET", bytes);
  EXPECT_EQ(StartIn("SHOW"), 0);
  EXPECT_EQ(g_engine.state.defaultDwell, 256);
  EXPECT_EQ(StatusValue(ST_DWELL), 256);  // the empty page after start-up takes the defaults
  EXPECT_EQ(g_engine.state.pageDuration, 42);
}

TEST_F(StartupProjectTest, MissingProjectDoesNotStopTheStart) {
  // The missing file turns the result from 0 into 1, not into a negative value, and the engine
  // still counts as started.
  EXPECT_EQ(StartIn("NONE"), 1);
  int32_t fileErrors = 0;
  // The comparison adds 1 for each matching callback and 0 for the rest.
  for (const auto& c : host.callbacks) fileErrors += c.code == CB_FILE_ERROR;
  EXPECT_EQ(fileErrors, 1);
  EXPECT_TRUE(EngineStarted());
}

}  // namespace
}  // namespace quillion
