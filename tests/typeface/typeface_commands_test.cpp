// The typeface commands of group 10 through the entry point of a started
// engine, and the two quillion-cli front ends: "load-typeface" in exec
// scripts and "convert-font".
#include "typeface/typeface_commands.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exec_runner.h"
#include "core/commands.h"
#include "engine/engine.h"
#include "engine/entry.h"
#include "host/host.h"
#include "page/text_buffer.h"
#include "platform/platform.h"
#include "tests/typeface/ttf_builder.h"
#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"
#include "typeface/truetype_converter.h"

namespace quillion {
namespace {

namespace fs = std::filesystem;

// One recorded callback. The defaulted comparison lets a test check a whole sequence of calls,
// order included, with a single EXPECT_EQ.
struct Call {
  int32_t code, value;
  std::string text;
  bool operator==(const Call&) const = default;
};

// Host that stores what the engine reports instead of showing it. Tests clear calls just before
// the command they examine, so that earlier callbacks do not count.
class RecordingHost final : public Host {
 public:
  std::vector<Call> calls;
  void ObserveCallback(int32_t code, int32_t value, const void* data) override {
    // For just these three codes is data read as a C string. Other codes, and a null pointer, are
    // recorded with empty text, which is why expectations for them end in "".
    const bool text = (code == CB_ERROR || code == CB_FILE_ERROR || code == CB_TYPEFACE_LOADED) && data;
    calls.push_back({code, value, text ? static_cast<const char*>(data) : ""});
  }
  void ShowMessage(const MessageBox&) override {}
  bool AskQuestion(const MessageBox&) override { return false; }
  // Nothing here expects the engine to end the process, so reaching this stops the test run at
  // once.
  void EndProcess() override { std::abort(); }
};

// The temporary stream is closed at the end of the statement, so the file can be read as soon as
// this returns.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A file whose FACE header gives its length as `words` words; it holds that
// many (or at least the header), the rest zero.
void WriteBlockFile(const fs::path& path, int32_t words) {
  // The lower bound keeps the header copy below inside the buffer when words is tiny: 10 words are
  // 20 bytes, yet a full header is still written.
  std::vector<uint8_t> bytes(std::max(2 * static_cast<size_t>(words), sizeof(FaceHeader)), 0);
  FaceHeader h{};
  std::memcpy(h.name, "BLOCK", 5);
  h.lengthWords.set(words);
  std::memcpy(bytes.data(), &h, sizeof h);
  WriteBytes(path, bytes);
}

// Gives each test a started engine with the smallest setup it needs: a directory holding
// SAMPLE.FAC, a one-unit typeface pool and a host that records callbacks.
class TypefaceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's directory.
    dir_ = fs::temp_directory_path() / ("quillion-typefaces-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    MemoryFaceSink sink;
    ASSERT_EQ(ConvertFont(test::BuildTtf(test::SampleFont()), sink, "Sample", BlankPreviewPicture()), nullptr);
    face_ = sink.bytes();
    WriteBytes(dir_ / "SAMPLE.FAC", face_);
    // Must be set before SYS_START below; the pool arithmetic in the tests relies on
    // TypefacePoolSize(1).
    settings_.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", 1);
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings_});
    ResetEngine();
    host_.Install();
    ASSERT_GE(SignedResult(UI_Command(SYS_START, 0, host_.StartupRecord(dir_.string()))), 0);
    // Drops the callbacks of the startup, so tests compare only those of their own commands.
    host_.calls.clear();
  }
  void TearDown() override {
    // Some tests shut the engine down themselves, hence the check.
    if (EngineStarted()) UI_Command(SYS_SHUTDOWN, 0, nullptr);
    ResetEngine();
    // The installed services point at settings_, which dies with the fixture, so they are replaced
    // before that happens.
    InstallPlatform(PlatformServices{});
    fs::remove_all(dir_);
  }

  TypefaceMemory& tm() { return g_engine.typefaceMemory; }
  int32_t Current() { return host_.tables().status[ST_TYPEFACE_SLOT].value; }
  // As the typeface dialog does: current number, the slot's path, the command.
  void Load(int32_t number, const std::string& path, FunctionCode code = SET_LOAD_TYPEFACE) {
    // Typeface numbers count from 1 and slots from 0, so number must be at least 1 here.
    host_.tables().status[ST_TYPEFACE_SLOT].value = static_cast<int16_t>(number);
    std::snprintf(tm().slots[number - 1].path, kSlotPathSize, "%s", path.c_str());
    // The command returns 0 even when the file is missing or too large. Whether it loaded shows
    // only in the slot, the current number and the callbacks.
    EXPECT_EQ(UI_Command(code, 0, nullptr), 0);
  }
  std::string Sample() const { return (dir_ / "SAMPLE.FAC").string(); }

  fs::path dir_;
  std::vector<uint8_t> face_;
  IniFile settings_;
  RecordingHost host_;
};

TEST_F(TypefaceCommands, LoadingOneFileTwiceFillsTwoSlotsWithTwoCopies) {
  Load(1, Sample());
  // CB_TYPEFACE_LOADED comes first and carries the path; the status changes follow because the
  // load moves the current number on, and CB_STYLES_TYPEFACE names the number just loaded.
  EXPECT_EQ(host_.calls, (std::vector<Call>{{CB_TYPEFACE_LOADED, 0, Sample()},
                                            {CB_STATUS_CHANGED, ST_TYPEFACE, ""},
                                            {CB_STATUS_CHANGED, ST_TYPEFACE_SLOT, ""},
                                            {CB_STYLES_TYPEFACE, 1, ""}}));
  EXPECT_EQ(Current(), 2);
  Load(2, dir_.string() + "/SAMPLE.TTF");  // the extension is replaced
  EXPECT_EQ(Current(), 3);
  const TypefaceSlot& a = tm().slots[0];
  const TypefaceSlot& b = tm().slots[1];
  ASSERT_NE(a.data, nullptr);
  ASSERT_NE(b.data, nullptr);
  // Blocks are taken from the pool back to back, and the second load makes its own copy although
  // the file is the same.
  EXPECT_EQ(b.data, a.data + face_.size());
  EXPECT_EQ(std::memcmp(b.data, face_.data(), face_.size()), 0);
  EXPECT_STREQ(b.name, "Sample Sans");
  EXPECT_EQ(b.capHeight, 700);
  // A slot's size counts 16-bit words, while the file and freeSize count bytes.
  EXPECT_EQ(b.size * 2, static_cast<int32_t>(face_.size()));
  EXPECT_STREQ(b.path, Sample().c_str());
  EXPECT_EQ(tm().freeSize, TypefacePoolSize(1) - 2 * face_.size());
}

TEST_F(TypefaceCommands, LoadingIntoTheTenthSlotWrapsTheNumberToOne) {
  Load(10, Sample());
  EXPECT_NE(tm().slots[9].data, nullptr);
  EXPECT_EQ(Current(), 1);
  // A number outside 1..10 names no slot: nothing happens.
  host_.calls.clear();
  Load(1, Sample());
  // Load left the current number at 2; 0 is now forced in, and neither command may correct it or
  // fall back to another slot.
  host_.tables().status[ST_TYPEFACE_SLOT].value = 0;
  EXPECT_EQ(UI_Command(SET_LOAD_TYPEFACE, 0, nullptr), 0);
  EXPECT_EQ(UI_Command(SET_UNLOAD_TYPEFACE, 0, nullptr), 0);
  EXPECT_EQ(Current(), 0);
}

TEST_F(TypefaceCommands, AtLeast32KiBMustStayFree) {
  const uint32_t free = tm().freeSize;
  // Two bytes too many: loading this file would leave 32766 bytes free. FITS.FAC leaves exactly
  // 32768, the smallest remainder accepted.
  WriteBlockFile(dir_ / "TOOBIG.FAC", static_cast<int32_t>((free - 32766) / 2));
  WriteBlockFile(dir_ / "FITS.FAC", static_cast<int32_t>((free - 32768) / 2));
  Load(1, (dir_ / "TOOBIG.FAC").string());
  // A refused load clears the slot's path as well, and neither the current number nor the free
  // space changes.
  EXPECT_EQ(tm().slots[0].data, nullptr);
  EXPECT_EQ(tm().slots[0].path[0], '\0');
  EXPECT_EQ(host_.calls.back(), (Call{CB_ERROR, -1, "Typeface/Logo/Texture Memory Full"}));
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(tm().freeSize, free);
  Load(1, (dir_ / "FITS.FAC").string());
  EXPECT_NE(tm().slots[0].data, nullptr);
  EXPECT_EQ(tm().freeSize, 32768u);
  // A header claiming more than the file holds, or less than a header.
  WriteBlockFile(dir_ / "SHORT.FAC", 10);
  // The length field says 20 bytes, less than a header, although the file itself holds a complete
  // one; the claimed length alone must get it refused.
  Load(2, (dir_ / "SHORT.FAC").string());
  EXPECT_EQ(tm().slots[1].data, nullptr);
}

TEST_F(TypefaceCommands, RemovedSlotsStepDownToTheNextLoadedOne) {
  for (int32_t n = 1; n <= 4; ++n) Load(n, Sample());
  host_.tables().status[ST_TYPEFACE_SLOT].value = 3;
  EXPECT_EQ(UI_Command(SET_UNLOAD_TYPEFACE, 0, nullptr), 0);
  // Unloading moves the current number on by one, just as loading does.
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(tm().slots[2].data, nullptr);
  EXPECT_EQ(tm().slots[2].path[0], '\0');  // the path is forgotten with the typeface
  // The pool was packed: slot 4's block moved down into the hole.
  EXPECT_EQ(tm().slots[3].data, tm().slots[1].data + face_.size());
  // Takes a number from 1 and returns an index from 0. Number 4 finds its own slot, index 3;
  // number 3 is empty and steps down to index 1; 11 is out of range and gives -1.
  EXPECT_EQ(TypefaceSlotFor(tm(), 4), 3);
  EXPECT_EQ(TypefaceSlotFor(tm(), 3), 1);
  EXPECT_EQ(TypefaceSlotFor(tm(), 11), -1);
  GlyphView g;
  // Drawn from the copy in slot 2, since slot 3 is empty.
  ASSERT_TRUE(FindGlyph(tm(), 3, 'A', g));
  EXPECT_EQ(g.advance, 660);
  ASSERT_TRUE(FindGlyph(tm(), 4, 0x414, g));
  // Slot 4's block has moved, so this also shows that lookups follow the slot's updated pointer.
  EXPECT_EQ(g.advance, 640);
  EXPECT_FALSE(FindGlyph(tm(), 0, 'A', g));
}

// A page names the typefaces its text uses by their slots' paths, and
// opening it loads every named slot that is empty. A page saved while the
// typeface was still loaded brings it back; one saved after it was unloaded
// names no file for the slot, which stays empty.
TEST_F(TypefaceCommands, AnUnloadedTypefaceStaysUnloadedWhenALaterPageIsOpened) {
  Load(1, Sample());
  Load(2, Sample());
  // Gives the typed character typeface 2, so that the saved page refers to slot 2.
  host_.tables().status[ST_TYPEFACE].value = 2;
  ASSERT_EQ(UI_Command(KEY_CHAR, 'A', nullptr), 0);
  auto page = [&](FunctionCode code, const char* name) {
    // The command takes a pointer to non-const data, so the path needs a writable string of its
    // own.
    std::string path = (dir_ / name).string();
    EXPECT_EQ(UI_Command(code, 0, path.data()), 0) << name;
  };
  page(PAGE_SAVE, "BEFORE.PAG");
  host_.tables().status[ST_TYPEFACE_SLOT].value = 2;
  ASSERT_EQ(UI_Command(SET_UNLOAD_TYPEFACE, 0, nullptr), 0);
  EXPECT_EQ(tm().slots[1].data, nullptr);
  EXPECT_EQ(tm().slots[1].path[0], '\0');
  page(PAGE_SAVE, "AFTER.PAG");

  struct Case {
    const char* page;
    bool loaded;
  };
  // AFTER.PAG goes first, while slot 2 is still empty from the unload; BEFORE.PAG would fill the
  // slot.
  for (const Case& c : {Case{"AFTER.PAG", false}, Case{"BEFORE.PAG", true}}) {
    page(PAGE_OPEN, c.page);
    EXPECT_EQ(tm().slots[1].data != nullptr, c.loaded) << c.page;
    EXPECT_STREQ(tm().slots[1].path, c.loaded ? Sample().c_str() : "") << c.page;
    // The cell keeps its typeface number whether or not the slot is loaded.
    EXPECT_EQ(CellAt(0, 0)->typeface, 2) << c.page;
  }
}

TEST_F(TypefaceCommands, AMissingFileIsLookedForInTheTypefaceDirectory) {
  std::snprintf(host_.tables().status[ST_FIRST_DIRECTORY].text, kStatusTextSize, "%s", dir_.c_str());
  // The file name is found after the last backslash too, and the slot then stores the path where
  // the file was really found.
  Load(1, "C:\\OLD\\FONTS\\SAMPLE.FAC");
  EXPECT_NE(tm().slots[0].data, nullptr);
  EXPECT_STREQ(tm().slots[0].path, Sample().c_str());

  host_.calls.clear();
  Load(2, "/nowhere/GONE.FAC");
  EXPECT_EQ(tm().slots[1].data, nullptr);
  EXPECT_EQ(tm().slots[1].path[0], '\0');
  // CB_TYPEFACE_LOADED arrives with the requested path even though the load fails, so it is no
  // sign of success. The error names the last place tried, and no status change follows because
  // the number stays at 2.
  const std::vector<Call> expected = {{CB_TYPEFACE_LOADED, 0, "/nowhere/GONE.FAC"},
                                      {CB_FILE_ERROR, ENOENT, dir_.string() + "/GONE.FAC"},
                                      {CB_STYLES_TYPEFACE, 2, ""}};
  EXPECT_EQ(host_.calls, expected);
  EXPECT_EQ(Current(), 2);
}

TEST_F(TypefaceCommands, FntAndTextureCommandsUseTheirOwnExtensions) {
  WriteBytes(dir_ / "SAMPLE.FNT", face_);
  Load(5, (dir_ / "SAMPLE").string(), SET_LOAD_TYPEFACE_FNT);
  EXPECT_NE(tm().slots[4].data, nullptr);
  EXPECT_EQ(host_.calls.back(), (Call{CB_CUE_CURRENT, 0, ""}));

  WriteBlockFile(dir_ / "MARBLE.TXR", 100);
  // Textures sit behind the ten typeface slots: texture 2 uses index 9 + 2 = 11, which FindPicture
  // calls number 12.
  std::snprintf(tm().slots[11].path, kSlotPathSize, "%s", (dir_ / "MARBLE.BMP").c_str());
  host_.calls.clear();
  const int32_t before = Current();
  EXPECT_EQ(UI_Command(SET_LOAD_TEXTURE, 2, nullptr), 0);
  EXPECT_NE(tm().slots[11].data, nullptr);
  EXPECT_EQ(Current(), before);  // textures do not move the typeface number
  EXPECT_EQ(host_.calls.back(), (Call{CB_STATUS_CHANGED, ST_TYPEFACE_SLOT, ""}));
  std::span<const uint8_t> picture;
  EXPECT_TRUE(FindPicture(tm(), 12, picture));
  // 100 words are 200 bytes, and the picture is what follows the 48-byte header.
  EXPECT_EQ(picture.size(), 200u - 48);
  EXPECT_FALSE(FindPicture(tm(), 11, picture));
  host_.calls.clear();
  // Numbers that name no texture are ignored without any callback.
  EXPECT_EQ(UI_Command(SET_LOAD_TEXTURE, 5, nullptr), 0);
  EXPECT_EQ(UI_Command(SET_LOAD_TEXTURE, 0, nullptr), 0);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_EQ(UI_Command(0xA0B, 0, nullptr), 0);  // not a typeface command
}

TEST_F(TypefaceCommands, IdlePassesCloseHolesAndShutdownEmptiesTheSlots) {
  Load(1, Sample());
  uint16_t key = 0;
  const int32_t words = 500;
  // A cache block starts with its length in words, written at the free pointer before the commit
  // takes the space. 500 words make the 1000 bytes expected back below.
  std::memcpy(tm().freePointer, &words, sizeof words);
  ASSERT_TRUE(CommitCacheBlock(tm(), key, 0));
  Load(2, Sample());
  // The block lies between the two faces, so releasing it leaves a hole that freeSize does not
  // count yet.
  ReleaseCacheKey(tm(), key);
  const uint32_t free = tm().freeSize;
  // Each idle pass does only part of the compaction, so the loop runs until the free space
  // changes; the limit keeps a failure from hanging the test.
  for (int i = 0; i < 5000 && tm().freeSize == free; ++i) UI_Command(SYS_IDLE, 0, nullptr);
  EXPECT_EQ(tm().freeSize, free + 1000);
  EXPECT_EQ(tm().slots[1].data, tm().slots[0].data + face_.size());
  GlyphView g;
  EXPECT_TRUE(FindGlyph(tm(), 2, 'O', g));
  UI_Command(SYS_SHUTDOWN, 0, nullptr);
  for (const TypefaceSlot& s : tm().slots) EXPECT_EQ(s.data, nullptr);
}

TEST_F(TypefaceCommands, ExecLoadTypefaceActsAsTheDialog) {
  const std::string script =
      "start FONT_MEMORY_SIZE=1\nload-typeface 3 \"" + Sample() + "\"\nstatus 59\nload-typeface 11 \"x\"\n";
  std::istringstream in(script);
  std::ostringstream out, err;
  // The runner hosts an engine of its own.
  UI_Command(SYS_SHUTDOWN, 0, nullptr);
  ResetEngine();
  // The last statement names slot 11, so the script ends with 2 although the load before it
  // succeeded. The 4 in the error text is the script line.
  EXPECT_EQ(RunExec(in, out, err, ExecOptions{}), 2);
  const std::string text = out.str();
  // The same order of callbacks as in a dialog load, here for slot 3.
  EXPECT_NE(text.find("callback 12 0 \"\"\ncallback 4 6 \"\"\ncallback 4 59 \"\"\ncallback 19 3 \"\"\n= 0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("status 59 4\n"), std::string::npos) << text;
  EXPECT_EQ(err.str(), "error 4: no typeface slot 11\n");
}

// The dialog's limits: slots 1..10 of a started engine, and a path of at most
// the 255 bytes a slot holds besides its terminator. A refused statement
// stops the script before the current typeface number changes.
TEST_F(TypefaceCommands, ExecLoadTypefaceTakesWhatASlotHoldsAndRefusesTheRest) {
  // 255 characters with the slash; the second case adds one more and is refused.
  const std::string longest = "/" + std::string(254, 'a');
  struct Case {
    std::string script;
    int exit;
    std::string error;
  };
  const Case cases[] = {
      {"start\nload-typeface 10 \"" + longest + "\"\nstatus 59\n", 0, ""},
      {"start\nload-typeface 10 \"" + longest + "a\"\nstatus 59\n", 2, "error 2: path longer than 255 characters\n"},
      {"start\nload-typeface 0 \"x\"\n", 2, "error 2: no typeface slot 0\n"},
      {"start\nload-typeface 11 \"x\"\n", 2, "error 2: no typeface slot 11\n"},
      {"load-typeface 1 \"x\"\n", 2, "error 1: the engine has not started\n"},
  };
  // The runner hosts an engine of its own.
  UI_Command(SYS_SHUTDOWN, 0, nullptr);
  ResetEngine();
  for (const Case& c : cases) {
    std::istringstream in(c.script);
    std::ostringstream out, err;
    // The longest path names no existing file, yet the script exits with 0: a failed load is not a
    // script error, and the number stays at 10 instead of wrapping to 1.
    EXPECT_EQ(RunExec(in, out, err, ExecOptions{}), c.exit) << c.script;
    // Only the end of the error output is compared, so other text may come before the message.
    EXPECT_TRUE(err.str().ends_with(c.error)) << err.str();
    EXPECT_EQ(out.str().find("status 59 10\n") != std::string::npos, c.exit == 0) << out.str();
  }
}

TEST_F(TypefaceCommands, ConvertFontWritesBesideTheFontOrFails) {
  const fs::path fonts = dir_ / "fonts";
  fs::create_directories(fonts);
  WriteBytes(fonts / "Sample.Regular.ttf", test::BuildTtf(test::SampleFont()));
  const std::string cli = QUILLION_CLI_PATH;
  const std::string quiet = " >/dev/null 2>&1";
  EXPECT_EQ(std::system((cli + " convert-font " + (fonts / "Sample.Regular.ttf").string() + quiet).c_str()), 0);
  // The output name is cut at the first dot: Sample.Regular.ttf becomes Sample.FAC, in the font's
  // own directory.
  std::ifstream written(fonts / "Sample.FAC", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), face_.size());
  // The 48 header bytes are left out; everything after them must equal the conversion done in
  // memory by SetUp.
  EXPECT_EQ(std::memcmp(bytes.data() + 48, face_.data() + 48, bytes.size() - 48), 0);

  const std::string message = (dir_ / "message.txt").string();
  const int status = std::system((cli + " convert-font " + (dir_ / "missing.ttf").string() + " 2>" + message).c_str());
  // std::system returns a wait status, from which the exit code has to be extracted.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(message);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[Truetype load Error] Can't Open Truetype file");
}

}  // namespace
}  // namespace quillion
