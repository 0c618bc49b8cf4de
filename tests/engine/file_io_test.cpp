// The engine's file routines over a scratch directory: the round trip, the
// error numbers they keep, stored-path adaptation and the file error box.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/file_io.h"
#include "core/state.h"
#include "support/test_host.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

// Runs each test with the scratch directory as the current directory, so a bare name such as
// "PAGE.PAG" resolves there.
class FileIoTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The current directory belongs to the whole process, so it is saved here and TearDown puts it
    // back before the scratch member is destroyed.
    previous = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(previous);
    EngineTest::TearDown();
  }
  std::string Contents(const fs::path& p) { return scratch.File(fs::relative(p, dir).string()); }
  testing::ScratchDirectory scratch;
  // Initialised from scratch, so it must stay declared after it.
  const fs::path& dir = scratch.path();
  fs::path previous;
};

TEST_F(FileIoTest, CreateWriteSeekReadClose) {
  EngineFile f;
  ASSERT_EQ(FileCreate(f, "PAGE.PAG"), 0);
  EXPECT_NE(f.handle, 0);
  EXPECT_STREQ(f.name, "PAGE.PAG");
  ASSERT_EQ(FileWrite(f, "abcdef", 6), 0);
  // Offset 2 of "abcdef" leaves four bytes, so the 8-byte read returns 4, and the zeroed buffer
  // supplies the terminator that the string comparison needs.
  ASSERT_EQ(FileSeek(f.handle, 2), 0);
  char buffer[8] = {};
  EXPECT_EQ(FileRead(f, buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(FileRead(f, buffer, sizeof buffer), 0u);  // end of file is not an error
  EXPECT_EQ(f.error, 0);
  EXPECT_EQ(FileClose(f.handle), 0);

  // Opening for writing truncates the existing file.
  ASSERT_EQ(FileOpen(f, "PAGE.PAG", FILE_WRITE_TRUNCATE), 0);
  // Two bytes over the old six: without truncation the file would hold "xycdef".
  ASSERT_EQ(FileWrite(f, "xy", 2), 0);
  EXPECT_EQ(FileClose(f.handle), 0);
  EXPECT_EQ(Contents(dir / "PAGE.PAG"), "xy");

  // The file has two bytes and the buffer is given as one: the read stops at the capacity, returns
  // 0 and reports the bytes stored through count.
  size_t count = 0;
  char whole[16] = {};
  EXPECT_EQ(FileReadWhole("PAGE.PAG", whole, 1, count), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(FileDelete("PAGE.PAG"), 0);
  EXPECT_FALSE(fs::exists(dir / "PAGE.PAG"));
}

// The error number comes back as the result and also stays in the record, with handle 0 marking it
// as not open. The name is kept too, which lets ReportFileError show it later.
TEST_F(FileIoTest, FailuresKeepTheErrorNumber) {
  EngineFile f;
  EXPECT_EQ(FileOpen(f, "MISSING.PAG", FILE_READ), ENOENT);
  EXPECT_EQ(f.handle, 0);
  EXPECT_EQ(f.error, ENOENT);
  EXPECT_STREQ(f.name, "MISSING.PAG");
  // Opening for writing never creates.
  EXPECT_EQ(FileOpen(f, "MISSING.PAG", FILE_WRITE_TRUNCATE), ENOENT);
  EXPECT_FALSE(fs::exists(dir / "MISSING.PAG"));
  EXPECT_EQ(FileCreate(f, "no-such-dir/A.PAG"), ENOENT);
  EXPECT_EQ(FileDelete("MISSING.PAG"), ENOENT);
  // Starts at a non-zero value to prove that a failed read resets it.
  size_t count = 7;
  char buffer[4];
  EXPECT_EQ(FileReadWhole("MISSING.PAG", buffer, sizeof buffer, count), ENOENT);
  EXPECT_EQ(count, 0u);
  // A directory opens but cannot be read.
  ASSERT_EQ(FileOpen(f, ".", FILE_READ), 0);
  // FileRead returns a byte count, so 0 can mean end of file or failure; only the record's error
  // field tells them apart.
  EXPECT_EQ(FileRead(f, buffer, sizeof buffer), 0u);
  EXPECT_EQ(f.error, EISDIR);
  EXPECT_EQ(FileClose(f.handle), 0);
  // A closed record refuses everything.
  EngineFile closed;
  EXPECT_EQ(FileWrite(closed, "x", 1), EBADF);
  EXPECT_EQ(FileSeek(0, 0), EBADF);
  EXPECT_EQ(FileClose(0), EBADF);
}

TEST_F(FileIoTest, StoredNamesAreAdaptedAndMatchedWithoutCase) {
  // Each component differs in case from the stored name used below, so matching has to work on
  // directories as well as on the file name.
  fs::create_directories(dir / "Projects" / "News");
  std::ofstream(dir / "Projects" / "News" / "intro.pag") << "page";
  EngineFile f;
  // A stored relative path with "\" separators in another case.
  ASSERT_EQ(FileOpen(f, "PROJECTS\\NEWS\\INTRO.PAG", FILE_READ), 0);
  char buffer[8] = {};
  EXPECT_EQ(FileRead(f, buffer, sizeof buffer), 4u);
  EXPECT_EQ(FileClose(f.handle), 0);
  // Creating over a name that exists in another case replaces that file.
  ASSERT_EQ(FileCreate(f, "projects/news/INTRO.PAG"), 0);
  ASSERT_EQ(FileWrite(f, "new", 3), 0);
  EXPECT_EQ(FileClose(f.handle), 0);
  EXPECT_EQ(Contents(dir / "Projects" / "News" / "intro.pag"), "new");
  // On a case-sensitive file system a plain create would have left a second file beside intro.pag.
  EXPECT_FALSE(fs::exists(dir / "Projects" / "News" / "INTRO.PAG"));
  // A drive letter is dropped; the absolute rest is used as it stands.
  const std::string stored = "C:" + (dir / "Projects" / "NEWS" / "Intro.pag").string();
  ASSERT_EQ(FileOpen(f, stored.c_str(), FILE_READ), 0);
  EXPECT_EQ(FileClose(f.handle), 0);
}

TEST_F(FileIoTest, ReportFileErrorShowsTheNumberAndName) {
  EngineFile f;
  ASSERT_NE(FileOpen(f, "GONE.PAG", FILE_READ), 0);
  ReportFileError(0, f);  // the record's own error
  // A non-zero first argument takes precedence over the ENOENT that the record still holds.
  ReportFileError(EACCES, f);
  EngineFile clean;
  ReportFileError(0, clean);  // nothing to report
  // Three calls give two callbacks: zero in both the argument and the record reports nothing.
  ASSERT_EQ(host.callbacks.size(), 2u);
  EXPECT_EQ(host.callbacks[0].code, CB_FILE_ERROR);
  EXPECT_EQ(host.callbacks[0].value, ENOENT);
  EXPECT_EQ(host.callbacks[0].text, "GONE.PAG");
  EXPECT_EQ(host.callbacks[1].value, EACCES);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].title, "File Access Error");
  EXPECT_EQ(host.boxes[0].text, std::string(std::strerror(ENOENT)) + "\nGONE.PAG");
}

TEST_F(FileIoTest, NamesLongerThanTheEngineTakesAreRefusedNotCut) {
  // Two 99-letter directories supply 200 bytes of the path, separators included, which keeps the
  // components short while the whole path reaches the engine's limit.
  fs::create_directories(dir / std::string(99, 'd') / std::string(99, 'e'));
  const std::string directory = std::string(99, 'd') + "/" + std::string(99, 'e') + "/";
  for (size_t length : {kLongestPath, kLongestPath + 1}) {
    SCOPED_TRACE(length);
    // The filler makes up the exact length: 200 for the directories, length - 204 letters, and 4
    // for ".FAC".
    const std::string name = directory + std::string(length - directory.size() - 4, 'n') + ".FAC";
    ASSERT_EQ(name.size(), length);
    EngineFile f;
    const int32_t expected = length <= kLongestPath ? 0 : ENAMETOOLONG;
    EXPECT_EQ(FileCreate(f, name.c_str()), expected);
    if (f.handle != 0) {
      EXPECT_EQ(FileClose(f.handle), 0);
    }
    EXPECT_EQ(fs::exists(dir / name), expected == 0);
    // At the limit this opens the file just created; one byte over, both calls must refuse with
    // the same error.
    EXPECT_EQ(FileOpen(f, name.c_str(), FILE_READ), expected);
    if (f.handle != 0) {
      EXPECT_EQ(FileClose(f.handle), 0);
    }
  }
}

TEST_F(FileIoTest, LongNamesAreKeptToTheRecordSize) {
  const std::string name(300, 'a');
  EngineFile f;
  EXPECT_NE(FileOpen(f, name.c_str(), FILE_READ), 0);
  // The open fails, yet the record still gets the name, cut to kFileNameSize characters with the
  // terminator after them.
  EXPECT_EQ(std::strlen(f.name), static_cast<size_t>(kFileNameSize));
}

}  // namespace
}  // namespace quillion
