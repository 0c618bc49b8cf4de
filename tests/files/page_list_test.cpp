// Page lists on disk and in the sequence list.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/page_list.h"
#include "support/test_host.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

// Starts the engine with the scratch directory as its start directory, so relative list names
// resolve there without changing the process's current directory.
class PageListTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_GE(SignedResult(UI_Command(SYS_START, 0, host.StartupRecord(dir.string()))), 0);
    host.callbacks.clear();
  }
  // Entry i begins at kSequenceNameSize * i. The table is zeroed first so that entries past the
  // given names read as empty; strcpy checks no length, so each name must fit its entry with the
  // terminator.
  void SetNames(std::initializer_list<const char*> names) {
    host.tables().sequenceList.fill('\0');
    int32_t i = 0;
    for (const char* n : names) std::strcpy(host.tables().sequenceList.data() + kSequenceNameSize * i++, n);
  }
  std::string Name(int32_t i) { return SequenceName(host.tables(), i); }
  void WriteFile(const std::string& name, const std::string& bytes) { scratch.Write(name, bytes); }
  std::string ReadFile(const std::string& name) { return scratch.File(name); }
  // Returns the number of names loaded. A null path selects the default list path.
  int32_t Load(const char* path) {
    return SignedResult(UI_Command(SYS_LOAD_SEQUENCE_LIST, 0, const_cast<char*>(path)));
  }
  testing::ScratchDirectory scratch;
  const fs::path& dir = scratch.path();
};

TEST_F(PageListTest, WrittenListReadsBack) {
  SetNames({"A", "B", "C"});
  char name[] = "SHOW.PGL";
  EXPECT_EQ(UI_Command(SET_SAVE_PAGE_LIST, 0, name), 0);  // relative: from the start directory
  EXPECT_EQ(ReadFile("SHOW.PGL"), "A\r\nB\r\nC\r\n\x1A");
  // Five old names against three in the file: entries 3 and 4 must come back empty, not keep "W"
  // and "V".
  SetNames({"X", "Y", "Z", "W", "V"});
  EXPECT_EQ(Load("SHOW.PGL"), 3);
  EXPECT_EQ(Name(0), "A");
  EXPECT_EQ(Name(2), "C");
  EXPECT_EQ(Name(3), "");
  EXPECT_EQ(Name(4), "");
  EXPECT_TRUE(host.callbacks.empty());
}

TEST_F(PageListTest, TheEndMarkerEndsTheListAndIsNeverWritten) {
  // The leading space is part of the marker. In first place it leaves no names, so just the
  // closing 0x1A byte is written.
  SetNames({" --END--", "B"});
  SavePageList("EMPTY.PGL");
  EXPECT_EQ(ReadFile("EMPTY.PGL"), "\x1A");
  SetNames({"A", " --END--", "C"});
  SavePageList("ONE.PGL");
  EXPECT_EQ(ReadFile("ONE.PGL"), "A\r\n\x1A");
  // A name beginning with a control byte ends the list as the marker does, so "C" is not written
  // either.
  SetNames({"A", "\x01hidden", "C"});
  SavePageList("CTRL.PGL");
  EXPECT_EQ(ReadFile("CTRL.PGL"), "A\r\n\x1A");
}

struct ReadCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> names;
};

TEST_F(PageListTest, ReadingRules) {
  const std::string name99(99, 'n');
  const std::string name100(100, 'm');
  // A name counts only once its line end has been read, blank lines are skipped, and the marker
  // must match the whole line. An overlong line stops the reading, so the "B" after it is lost
  // while the "A" before it stays.
  const ReadCase cases[] = {
      {"LF only and blank lines", "A\nB\n\n\n\r\nC\r\n\x1A", {"A", "B", "C"}},
      {"no line end after the last name", "A\r\nB", {"A"}},
      {"99 characters fit", name99 + "\r\nB\r\n", {name99, "B"}},
      {"100 characters end the reading", "A\r\n" + name100 + "\r\nB\r\n", {"A"}},
      {"leading control bytes", "\x1A\r\n\tA\r\n", {"A"}},
      {"empty file", "", {}},
      {"a hand-made end marker ends the list", "A\r\n --END--\r\nC\r\n\x1A", {"A"}},
      {"a name that only begins like the marker", "A\r\n --END--X\r\n\x1A", {"A", " --END--X"}},
  };
  for (const ReadCase& c : cases) {
    WriteFile("LIST.PGL", c.bytes);
    // Four old names are set before each case, so an entry that the load fails to clear shows up
    // below.
    SetNames({"OLD1", "OLD2", "OLD3", "OLD4"});
    EXPECT_EQ(Load("LIST.PGL"), static_cast<int32_t>(c.names.size())) << c.label;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(Name(static_cast<int32_t>(i)), i < c.names.size() ? c.names[i] : "") << c.label << " entry " << i;
    }
  }
}

TEST_F(PageListTest, MoreThan256LinesFillExactly256) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "P" + std::to_string(i) + "\r\n";
  WriteFile("BIG.PGL", bytes);
  EXPECT_EQ(Load("BIG.PGL"), 256);
  // Names are numbered from P0, so the last of the 256 entries holds P255 and the remaining 44
  // lines are dropped.
  EXPECT_EQ(Name(255), "P255");
}

TEST_F(PageListTest, MissingAndUnreadableFiles) {
  SetNames({"KEEP"});
  EXPECT_EQ(Load("MISSING.PGL"), 0);  // silent, and the list is emptied
  EXPECT_EQ(Name(0), "");
  EXPECT_TRUE(host.callbacks.empty());

  SetNames({"KEEP"});
  // A regular file used as a directory makes the open fail with ENOTDIR. Unlike a missing file,
  // which counts as an empty list, this is reported and leaves the list alone.
  WriteFile("plain", "x");
  EXPECT_EQ(Load("plain/LIST.PGL"), 0);  // cannot be opened: reported, list kept
  EXPECT_EQ(Name(0), "KEEP");
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_EQ(host.callbacks[0].code, CB_FILE_ERROR);
  EXPECT_EQ(host.callbacks[0].value, ENOTDIR);

  host.callbacks.clear();
  fs::create_directory(dir / "DIR.PGL");
  EXPECT_EQ(Load("DIR.PGL"), 0);  // opens, but reading fails
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_EQ(host.callbacks[0].value, EISDIR);
}

TEST_F(PageListTest, DefaultPathComesFromThePagesDirectoryAndListName) {
  fs::create_directory(dir / "Pages");
  const std::string pages = (dir / "Pages").string();
  std::strcpy(host.tables().status[ST_PAGES_DIRECTORY].text, pages.c_str());
  std::strcpy(host.tables().status[ST_PAGE_LIST_NAME].text, "NIGHT.OLD");
  // The extension of the list name is replaced, turning NIGHT.OLD into NIGHT.PGL, and the
  // directory is joined with a backslash. The same path is also left in the engine's pathBuffer.
  EXPECT_EQ(DefaultPageListPath(), pages + "\\NIGHT.PGL");
  EXPECT_STREQ(g_engine.state.pathBuffer.data(), (pages + "\\NIGHT.PGL").c_str());
  SetNames({"A", "B"});
  SavePageList(nullptr);
  // The backslash in the default path is adapted when the file is opened, so the list lands inside
  // Pages.
  EXPECT_EQ(ReadFile("Pages/NIGHT.PGL"), "A\r\nB\r\n\x1A");
  SetNames({});
  EXPECT_EQ(Load(nullptr), 2);
  // No name: nothing is read and the list is emptied.
  host.tables().status[ST_PAGE_LIST_NAME].text[0] = '\0';
  EXPECT_EQ(Load(nullptr), 0);
  EXPECT_EQ(Name(0), "");
}

TEST_F(PageListTest, AFailedSaveLeavesTheOldFile) {
  WriteFile("SHOW.PGL", "OLD\r\n\x1A");
  // The save builds its output under this temporary name, so a directory in its place stops it
  // with EISDIR before SHOW.PGL is touched.
  fs::create_directory(dir / "SHOW.PGL.new~");  // the new file cannot be made
  SetNames({"NEW"});
  SavePageList("SHOW.PGL");
  EXPECT_EQ(ReadFile("SHOW.PGL"), "OLD\r\n\x1A");
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_EQ(host.callbacks[0].code, CB_FILE_ERROR);
  EXPECT_EQ(host.callbacks[0].value, EISDIR);
}

}  // namespace
}  // namespace quillion
