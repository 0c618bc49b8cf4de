/*
 * Tests the INI store, the lookup of the program's settings path, and the two helpers that turn
 * stored paths into usable ones. The INI tests parse text, edit it in memory and compare the
 * serialised result, so spelling, order and blank lines all count. Tests that touch the disk work
 * in a fresh directory under /tmp and remove it as their last step. The settings test changes the
 * process environment, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ini_file.h"
#include "platform/path.h"
#include "platform/platform.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
  IniFile ini;
  // Line ends are mixed on purpose, and [Preferences] reopens the section that [PREFERENCES]
  // began.
  ini.Parse(
      "stray=before any section\r\n"
      "[PREFERENCES]\r\n"
      "FONT_MEMORY_SIZE = 8 \r\n"
      "; a comment\n"
      "AUTO_PAGE_SAVE=junk\n"
      "[projects]\n"
      "LAST_PROJECT=NEWS=NIGHT\n"
      "[Preferences]\n"
      "font_memory_size=16\n");
  EXPECT_EQ(ini.GetInt("preferences", "Font_Memory_Size", 4), 16);  // the later line wins
  EXPECT_EQ(ini.GetInt("PREFERENCES", "AUTO_PAGE_SAVE", 2), 2);     // no number: the default
  EXPECT_EQ(ini.GetInt("PREFERENCES", "MISSING", -3), -3);
  // Only the first equals sign separates key from value, so the second stays in the text.
  EXPECT_EQ(ini.GetText("PROJECTS", "LAST_PROJECT", "DEFAULT"), "NEWS=NIGHT");
  EXPECT_EQ(ini.GetText("PROJECTS", "TEMPORARY_DIRECTORY", "/tmp"), "/tmp");
  EXPECT_FALSE(ini.Get("", "stray"));
}

TEST(IniFile, RepeatedSectionsAndKeysMergeIntoTheFirstInPlace) {
  IniFile ini;
  ini.Parse(
      "[Window_Display]\nTOOLBAR=1\nStatusBar=1\n"
      "[PROJECTS]\nLAST_PROJECT=A\n"
      "[WINDOW_DISPLAY]\ntoolbar=0\nGRID=2\n");
  // The first spelling and position of a name are kept while the last value wins: toolbar=0 lands
  // in TOOLBAR, and GRID joins the end of the first section.
  EXPECT_EQ(ini.Serialize(), "[Window_Display]\nTOOLBAR=0\nStatusBar=1\nGRID=2\n\n[PROJECTS]\nLAST_PROJECT=A\n");

  // Removing StatusBar moves GRID up a place; the two removals after it match nothing and change
  // nothing.
  ini.Remove("window_display", "STATUSBAR");
  ini.Remove("window_display", "MISSING");
  ini.Remove("MISSING", "TOOLBAR");
  ini.Set("WINDOW_DISPLAY", "grid", "3");       // a key after the removed one is still found
  ini.Set("window_display", "StatusBar", "0");  // a removed key comes back at the end
  ini.Set("New", "K", "v");
  EXPECT_EQ(ini.Serialize(),
            "[Window_Display]\nTOOLBAR=0\nGRID=3\nStatusBar=0\n\n[PROJECTS]\nLAST_PROJECT=A\n\n[New]\nK=v\n");
  EXPECT_EQ(ini.GetText("new", "k", ""), "v");

  IniFile copy = ini;  // a copy finds its own sections and keys
  copy.Set("projects", "last_project", "B");
  EXPECT_EQ(copy.GetText("PROJECTS", "LAST_PROJECT", ""), "B");
  EXPECT_EQ(ini.GetText("PROJECTS", "LAST_PROJECT", ""), "A");

  ini.Parse("[PROJECTS]\n");  // reading again starts afresh
  EXPECT_FALSE(ini.Get("New", "K"));
  EXPECT_EQ(ini.Serialize(), "[PROJECTS]\n");
}

TEST(IniFile, SaveIsAtomicAndReadsBack) {
  // mkdtemp writes the generated name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/quillion-ini-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const std::string path = (dir / "QUILLION.INI").string();

  IniFile ini;
  ini.SetInt("RESOLUTION", "HORIZONTAL", 720);
  ini.Set("PROJECTS", "LAST_PROJECT", "NEWS");
  ASSERT_TRUE(ini.Save(path));
  IniFile back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.Serialize(), ini.Serialize());
  EXPECT_EQ(back.GetInt("resolution", "horizontal", 0), 720);
  EXPECT_FALSE(fs::exists(path + ".new"));

  // A save that cannot complete leaves the old file as it was.
  fs::create_directory(path + ".new");  // the temporary name is taken by a directory
  // Memory now says OTHER while the disk still says NEWS, so the reload below shows which one
  // survived.
  ini.Set("PROJECTS", "LAST_PROJECT", "OTHER");
  EXPECT_FALSE(ini.Save(path));
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.GetText("PROJECTS", "LAST_PROJECT", ""), "NEWS");

  EXPECT_FALSE(back.Load((dir / "missing.ini").string()));
  // The failed load also emptied the object, which still held NEWS.
  EXPECT_EQ(back.Serialize(), "");
  fs::remove_all(dir);
}

TEST(ProgramSettings, LocationFollowsOverrideThenEnvironment) {
  EXPECT_EQ(ProgramSettingsPath("/x/y.ini"), "/x/y.ini");
  ::setenv("QUILLION_SETTINGS", "/a/b.ini", 1);
  EXPECT_EQ(ProgramSettingsPath(), "/a/b.ini");
  ::unsetenv("QUILLION_SETTINGS");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // This variable names a directory, to which the program's folder and file name are added;
  // QUILLION_SETTINGS above gave the whole file path.
  EXPECT_EQ(ProgramSettingsPath(), "/cfg/quillion/QUILLION.INI");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/op", 1);
  EXPECT_EQ(ProgramSettingsPath(), "/home/op/.config/quillion/QUILLION.INI");
}

struct AdaptCase {
  const char* stored;
  const char* base;
  const char* adapted;
};

TEST(Path, StoredPathsAreAdapted) {
  // Once the drive is dropped, "c:NEWS.PAG" has no leading slash and is joined to the base,
  // whereas "C:\\TITLES\\NEWS.PAG" is already absolute.
  const AdaptCase cases[] = {
      {"C:\\TITLES\\NEWS.PAG", "", "/TITLES/NEWS.PAG"},
      {"c:NEWS.PAG", "/proj", "/proj/NEWS.PAG"},
      {"PAGES\\NEWS.PAG", "/proj", "/proj/PAGES/NEWS.PAG"},
      {"PAGES\\NEWS.PAG", "/proj/", "/proj/PAGES/NEWS.PAG"},
      {"/abs/NEWS.PAG", "/proj", "/abs/NEWS.PAG"},
      {"NEWS.PAG", "", "NEWS.PAG"},
      {"1:x", "", "1:x"},  // not a drive letter
      {"", "/proj", ""},
  };
  for (const AdaptCase& c : cases) EXPECT_EQ(AdaptStoredPath(c.stored, c.base), c.adapted) << c.stored;
}

TEST(Path, MissingNamesAreMatchedWithoutCase) {
  char pattern[] = "/tmp/quillion-path-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "Projects" / "News");
  // The temporary stream closes at the end of the statement, so the file exists before the
  // lookups.
  std::ofstream(dir / "Projects" / "News" / "Intro.pag") << "x";
  const std::string d = dir.string();
  EXPECT_EQ(MatchExistingCase(d + "/PROJECTS/NEWS/INTRO.PAG"), d + "/Projects/News/Intro.pag");
  // Exact names are taken as they are; a missing tail keeps its spelling.
  EXPECT_EQ(MatchExistingCase(d + "/Projects/News/Intro.pag"), d + "/Projects/News/Intro.pag");
  EXPECT_EQ(MatchExistingCase(d + "/projects/NEW.PAG"), d + "/Projects/NEW.PAG");
  // Matching stops at the first missing part, and everything after it is kept as given.
  EXPECT_EQ(MatchExistingCase(d + "/nothing/News/x"), d + "/nothing/News/x");
  EXPECT_EQ(MatchExistingCase(d + "//PROJECTS/"), d + "/Projects/");  // repeated separators fold
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quillion
