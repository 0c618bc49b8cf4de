// A started engine on a small raster with DejaVu Sans in typeface slot 1,
// pages written by the engine's own page writer, and a headless clock: each
// tick of the timer is one call, followed by idle polls, and the on-air
// picture is read after every tick. The host answers the key poll from a
// script, so the poll's keys (pause, speed) can be pressed at given ticks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/commands.h"
#include "core/status.h"
#include "engine/engine.h"
#include "engine/entry.h"
#include "host/host.h"
#include "onair/on_air_state.h"
#include "page/cursor.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "support/test_host.h"

namespace quillion::testing {

inline constexpr int32_t kAirWidth = 64;
inline constexpr int32_t kAirHeight = 48;

// Key codes as the shell hands them to the poll.
inline constexpr int32_t kBlankKey = 0x20;
inline constexpr int32_t kCursorUpKey = 72 << 8;
inline constexpr int32_t kCursorDownKey = 80 << 8;

struct AirPage {
  std::string name;
  int32_t type;
  int32_t duration;  // the speed of a roll or crawl
  int32_t dwell;
  std::vector<std::string> lines;
};

// One tick of a run: the on-air picture after the tick's polls (top row
// first), whether a transition still ran, and the page taken at it, if any.
struct AirFrame {
  std::vector<uint32_t> pixels;
  bool running = false;
  std::string taken;
  int32_t percent = 0;  // AIR_DISPLAY_STATE after the tick's polls
};

class ScriptedKeyHost final : public Host {
 public:
  std::map<int32_t, int32_t> keys;  // tick -> key answered at its first poll
  int32_t tick = 0;
  bool modifier = false;
  std::vector<std::string> messages;

  void ShowMessage(const MessageBox& box) override { messages.push_back(box.text); }
  bool AskQuestion(const MessageBox&) override { return false; }
  void EndProcess() override { ADD_FAILURE() << "the engine ended the process"; }

  static int32_t Handle(void* context, int32_t code, int32_t value, void* data) {
    auto* host = static_cast<ScriptedKeyHost*>(context);
    if (code == CB_KEY_POLL) {
      auto it = host->keys.find(host->tick);
      if (it == host->keys.end()) return 0;
      const int32_t key = it->second;
      host->keys.erase(it);
      return key;
    }
    if (code == CB_STEP_QUERY) return host->modifier ? 1 : 0;
    return host->HandleCallback(code, value, data);
  }
  void InstallScripted() { InstallCallback(&ScriptedKeyHost::Handle, this); }
};

// The system's allocator, counting the blocks and bytes it has out.
class CountingAllocator final : public BlockAllocator {
 public:
  void* Allocate(size_t size) override {
    void* block = SystemBlockAllocator().Allocate(size);
    if (block != nullptr) {
      sizes_[block] = size;
      bytes_ += size;
    }
    return block;
  }
  void Free(void* block) override {
    auto it = sizes_.find(block);
    if (it != sizes_.end()) {
      bytes_ -= it->second;
      sizes_.erase(it);
    }
    SystemBlockAllocator().Free(block);
  }
  [[nodiscard]] size_t blocks() const { return sizes_.size(); }
  [[nodiscard]] size_t bytes() const { return bytes_; }

 private:
  std::map<void*, size_t> sizes_;
  size_t bytes_ = 0;
};

// The list written by the engine's page-list writer and read back as the
// sequencing window reads it.
inline void LoadSequenceList(HostTables& t, const std::vector<std::string>& names) {
  t.sequenceList.fill('\0');
  for (size_t i = 0; i < names.size(); ++i) {
    std::memcpy(t.sequenceList.data() + i * kSequenceNameSize, names[i].data(), names[i].size());
  }
  SetStatusText(ST_PAGE_LIST_NAME, "SHOW");
  ASSERT_EQ(SignedResult(UI_Command(SET_SAVE_PAGE_LIST, 0, nullptr)), 0);
  t.sequenceCount = SignedResult(UI_Command(SYS_LOAD_SEQUENCE_LIST, 0, nullptr));
  ASSERT_EQ(t.sequenceCount, static_cast<int32_t>(names.size()));
  t.sequenceIndex = 0;
}

class AirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", 8);
    settings_.SetInt("RESOLUTION", "HORIZONTAL", kAirWidth);
    settings_.SetInt("RESOLUTION", "VERTICAL", kAirHeight);
    InstallPlatform(PlatformServices{&memory_, &settings_});
    ResetEngine();
    host_.InstallScripted();
    ASSERT_GE(SignedResult(UI_Command(SYS_START, 0, host_.StartupRecord(scratch_.path().string()))), 0);
    TypefaceSlot& slot = g_engine.typefaceMemory.slots[0];
    std::strncpy(slot.path, QUILLION_TEST_TYPEFACE, sizeof slot.path - 1);
    Status(ST_TYPEFACE_SLOT) = 1;
    ASSERT_EQ(SignedResult(UI_Command(SET_LOAD_TYPEFACE, 0, nullptr)), 0);
    Status(ATTR_TYPEFACE) = 1;
    Status(ATTR_HEIGHT) = 16;
    Status(ST_INSERT_MODE) = 1;
    SetStatusText(ST_PAGES_DIRECTORY, scratch_.path().string().c_str());
    // Safe-title margins for the small raster, so the text starts on it.
    EngineState& s = g_engine.state;
    s.topMargin = 2;
    s.leftMargin = 2;
    s.bottomMargin = kAirHeight - 2;
    s.rightMargin = kAirWidth - 2;
  }
  void TearDown() override {
    UI_Command(SYS_SHUTDOWN, 0, nullptr);
    ResetEngine();
    InstallPlatform(PlatformServices{});
  }

  int16_t& Status(int32_t entry) { return host_.tables().status[static_cast<size_t>(entry)].value; }

  // Makes the page in the editor: its type, timings and lines of text.
  void EditPage(const AirPage& page) {
    (void)UI_Command(EDIT_NEW_PAGE, 0, nullptr);
    SetStatus(ST_DISPLAY_TYPE, page.type);
    (void)UI_Command(PAGE_TAKE_DISPLAY_TYPE, 0, nullptr);
    SetStatus(ST_DURATION, page.duration);
    (void)UI_Command(PAGE_TAKE_DURATION, 0, nullptr);
    SetStatus(ST_DWELL, page.dwell);
    for (size_t i = 0; i < page.lines.size(); ++i) {
      if (i > 0) (void)UI_Command(KEY_ENTER, 0, nullptr);
      for (unsigned char c : page.lines[i]) (void)UI_Command(KEY_CHAR, c, nullptr);
    }
    // Typing scrolled a long crawl line left; Home brings its start back.
    if (page.type == kPageTypeCrawl) (void)UI_Command(KEY_HOME, 0, nullptr);
  }

  void WritePage(const AirPage& page) {
    EditPage(page);
    // Typing scrolled a tall roll; the file keeps it from its first row.
    UndoRollScrolling();
    std::string path = (scratch_.path() / (page.name + ".PAG")).string();
    ASSERT_EQ(SignedResult(UI_Command(PAGE_SAVE_AS, 1, path.data())), 0);
  }

  void WriteList(const std::vector<std::string>& names) { LoadSequenceList(host_.tables(), names); }

  static std::vector<uint32_t> OnAirPixels() {
    const DisplayPictureView view = ReadOnAirPicture();
    std::vector<uint32_t> pixels;
    if (view.topRow == nullptr) return pixels;
    for (int32_t y = 0; y < view.height; ++y) {
      const uint32_t* row = view.topRow + static_cast<ptrdiff_t>(y) * view.rowPixels;
      pixels.insert(pixels.end(), row, row + view.width);
    }
    return pixels;
  }

  // Enters on air, cues the first page and runs ticks ticks; frame t is the
  // picture after tick t (frame 0: after the cue's poll).
  std::vector<AirFrame> Play(int32_t ticks, bool keepFrames = true) {
    std::vector<AirFrame> frames;
    (void)UI_Command(AIR_ENTER, 0, nullptr);
    (void)UI_Command(AIR_TAKE_NEXT, 0, nullptr);
    for (int32_t tick = 0; tick <= ticks; ++tick) {
      host_.tick = tick;
      AirFrame frame;
      if (tick > 0) frame.running = TickOnAir().running;
      for (int32_t poll = 0; poll < 3; ++poll) {
        const uint32_t before = AirControl().takes;
        (void)UI_Command(AIR_POLL, 0, nullptr);
        if (AirControl().takes != before) frame.taken = StatusText(ST_PAGE_NAME);
      }
      if (keepFrames) frame.pixels = OnAirPixels();
      frame.percent = SignedResult(UI_Command(AIR_DISPLAY_STATE, 0, nullptr));
      frames.push_back(std::move(frame));
    }
    (void)UI_Command(AIR_LEAVE, 0, nullptr);
    return frames;
  }

  CountingAllocator memory_;
  IniFile settings_;
  ScratchDirectory scratch_;
  ScriptedKeyHost host_;
};

inline uint32_t PixelOf(const std::vector<uint32_t>& picture, int32_t x, int32_t y) {
  return picture[static_cast<size_t>(y) * kAirWidth + static_cast<size_t>(x)];
}

inline bool Blank(const std::vector<uint32_t>& picture) {
  for (uint32_t p : picture) {
    if (p != 0) return false;
  }
  return true;
}

}  // namespace quillion::testing
