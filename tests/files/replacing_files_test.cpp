// The writers that replace a whole file: pages, project settings, page lists
// and the program's settings file. Each takes its path whole up to the
// engine's longest path and refuses a longer one; each refuses to replace a
// file that may not be written and keeps the mode of one it replaces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files_test_support.h"
#include "page/attributes.h"
#include "page/text_buffer.h"
#include "platform/ini_file.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

// One writer: its extension and the command that saves to a path. The
// engine's writers report failures with the file error box; the program
// settings file (no command) answers whether it was written.
struct Writer {
  const char* label;
  const char* extension;
  FunctionCode command;
};

constexpr FunctionCode kProgramSettings = 0;

constexpr Writer kWriters[] = {
    {"page", ".PAG", PAGE_SAVE},
    {"project settings", ".SET", SET_SAVE_PROJECT},
    {"page list", ".PGL", SET_SAVE_PAGE_LIST},
    {"program settings", ".INI", kProgramSettings},
};

class ReplacingFilesTest : public testing::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    CharCell* cell = CellForWrite(0, 0);
    ASSERT_NE(cell, nullptr);
    ApplyCurrentAttributes(*cell);
    cell->code = 'n';
    std::strcpy(host.tables().sequenceList.data(), "EVENING");
  }

  int32_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return static_cast<int32_t>(st.st_mode & 07777);
  }

  // True when the writer says the save went through (the engine's commands
  // answer 0 either way and report a failure with the file error box).
  bool Save(const Writer& writer, const std::string& path) {
    if (writer.command != kProgramSettings) return Command(writer.command, 0, path) == 0;
    IniFile ini;
    ini.Set("PROJECTS", "LAST_PROJECT", "EVENING");
    return ini.Save(path);
  }

  // The file error boxes shown since the last clear.
  std::vector<std::string> FileErrorTexts() const {
    std::vector<std::string> texts;
    for (const MessageBox& box : host.boxes) {
      if (box.title == "File Access Error") texts.push_back(box.text);
    }
    return texts;
  }
};

TEST_F(ReplacingFilesTest, PathsAreTakenWholeUpToTheLongestAndRefusedBeyond) {
  for (const Writer& writer : kWriters) {
    if (writer.command == kProgramSettings) continue;  // its path is the shell's own
    for (size_t length : {100u, 160u, 200u, 255u, 256u, 300u}) {
      SCOPED_TRACE(std::string(writer.label) + ", " + std::to_string(length) + " bytes");
      host.boxes.clear();
      host.callbacks.clear();
      const std::string path = PathOfLength(length, "election_night_results_lower_third", writer.extension);
      ASSERT_EQ(path.size(), length);
      const fs::path directory = fs::path(path).parent_path();
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.is_regular_file()) fs::remove(entry.path(), ignored);
      }
      EXPECT_TRUE(Save(writer, path));
      std::vector<std::string> files;
      for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.is_regular_file()) files.push_back(entry.path().string());
      }
      if (length <= kLongestPath) {
        EXPECT_TRUE(FileErrorTexts().empty());
        EXPECT_EQ(files, std::vector<std::string>{path});  // the name exact, its extension kept
      } else {
        EXPECT_TRUE(files.empty());
        ASSERT_EQ(FileErrorTexts().size(), 1u);
        EXPECT_EQ(FileErrorTexts()[0].rfind(std::string(std::strerror(ENAMETOOLONG)) + "\n", 0), 0u)
            << FileErrorTexts()[0];
        ASSERT_EQ(host.callbacks.size(), 1u);
        EXPECT_EQ(host.callbacks[0].value, ENAMETOOLONG);
      }
    }
  }
}

TEST_F(ReplacingFilesTest, AFileThatMayNotBeWrittenIsKeptAndAWritableOneKeepsItsMode) {
  const struct {
    int32_t mode;
    bool replaced;
  } cases[] = {{0444, false}, {0400, false}, {0555, false}, {0640, true}, {0600, true}, {0664, true}};
  for (const Writer& writer : kWriters) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(writer.label) + ", mode " + std::to_string(c.mode));
      host.boxes.clear();
      const std::string path = Path(std::string("TARGET") + writer.extension);
      fs::remove(path);
      scratch.Write(fs::path(path).filename().string(), "old bytes");
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.mode)), 0);

      const bool saved = Save(writer, path);
      EXPECT_EQ(Mode(path), c.mode);
      EXPECT_FALSE(fs::exists(path + ".new~"));
      EXPECT_FALSE(fs::exists(path + ".new"));
      if (c.replaced) {
        EXPECT_TRUE(saved);
        EXPECT_NE(scratch.File(fs::path(path).filename().string()), "old bytes");
        EXPECT_TRUE(FileErrorTexts().empty());
      } else {
        EXPECT_EQ(scratch.File(fs::path(path).filename().string()), "old bytes");
        if (writer.command != kProgramSettings) {
          EXPECT_EQ(FileErrorTexts(), std::vector<std::string>{std::string(std::strerror(EACCES)) + "\n" + path});
        } else {
          EXPECT_FALSE(saved);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillion
