// A started engine with DejaVu Sans in typeface slot 1, for composition
// tests driven as the shell drives the engine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compose/compose.h"
#include "engine/engine.h"
#include "engine/entry.h"
#include "host/display_picture.h"
#include "host/host.h"
#include "page/text_buffer.h"
#include "platform/platform.h"

namespace quillion::testing {

// Takes the shell's place without user interaction: messages are collected in errors for a test to
// inspect, questions get false at once, and an attempt to end the process is recorded as a test
// failure.
class QuietHost final : public Host {
 public:
  std::vector<std::string> errors;
  void ShowMessage(const MessageBox& box) override { errors.push_back(box.text); }
  bool AskQuestion(const MessageBox&) override { return false; }
  void EndProcess() override { ADD_FAILURE() << "the engine ended the process"; }
};

// DejaVu Sans as a FACE file, converted at build time.
inline std::string DejaVuFace() { return QUILLION_TEST_TYPEFACE; }

class ComposeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", 8);
    // The platform keeps a pointer to settings_, so the fixture must outlive its use; TearDown
    // replaces the services before the member is destroyed.
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings_});
    ResetEngine();
    host_.Install();
    ASSERT_GE(SignedResult(UI_Command(SYS_START, 0, host_.StartupRecord("/nonexistent"))), 0);
    TypefaceSlot& slot = g_engine.typefaceMemory.slots[0];
    std::strncpy(slot.path, DejaVuFace().c_str(), sizeof slot.path - 1);
    // Slots are numbered from 1 here but indexed from 0 above, so 1 means slots[0]. Path and
    // number must both be set before the load command, which takes no argument naming them.
    Status(ST_TYPEFACE_SLOT) = 1;
    ASSERT_EQ(SignedResult(UI_Command(SET_LOAD_TYPEFACE, 0, nullptr)), 0);
    Status(ATTR_TYPEFACE) = 1;
    Status(ATTR_HEIGHT) = 40;
    Status(ST_INSERT_MODE) = 1;
    // Finishes the work left by starting and loading, so a test begins with nothing pending.
    IdleUntilDone();
  }
  void TearDown() override {
    // Shutdown comes first, while the platform and host are still installed.
    UI_Command(SYS_SHUTDOWN, 0, nullptr);
    ResetEngine();
    InstallPlatform(PlatformServices{});
  }

  int16_t& Status(int32_t entry) { return host_.tables().status[static_cast<size_t>(entry)].value; }
  int16_t Key(FunctionCode code, int32_t value = 0) { return SignedResult(UI_Command(code, value, nullptr)); }
  void Type(const std::string& text) {
    // The unsigned type keeps bytes above 127 from turning negative. Each byte is sent as one key,
    // with no UTF-8 decoding.
    for (unsigned char c : text) Key(KEY_CHAR, c);
  }
  static void MoveTo(int32_t row, int32_t col) {
    EngineState& s = g_engine.state;
    // The anchor moves along with the cursor, so the two never span a range.
    s.cursorRow = s.anchorRow = row;
    s.cursorCol = s.anchorCol = col;
  }

  // Idle passes as the hosts run them until nothing is left; the count.
  int32_t IdleUntilDone() {
    int32_t passes = 0;
    // Runs at least one pass; the limit turns endless idle work into a failure instead of a hang.
    do {
      ShellIdle(host_);
      ++passes;
    } while (EngineHasIdleWork() && passes < 200000);
    EXPECT_FALSE(EngineHasIdleWork());
    return passes;
  }

  // The display picture, top row first.
  static std::vector<uint32_t> Picture() {
    DisplayPicture& p = EngineDisplayPicture();
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < p.Height(); ++y) {
      // The qualifier is needed because the static member of the same name hides the free function
      // inside this class.
      for (int32_t x = 0; x < p.Width(); ++x) pixels.push_back(quillion::PictureAt(p, x, y));
    }
    return pixels;
  }
  static uint32_t PictureAt(int32_t x, int32_t y) { return quillion::PictureAt(EngineDisplayPicture(), x, y); }

  IniFile settings_;
  QuietHost host_;
};

}  // namespace quillion::testing
namespace quillion::testing {
// Lists the scanlines that differ, for failure messages. With w = 640, a difference at pixel 1300
// gives "2 ". b must hold at least as many pixels as a.
inline std::string DiffLines(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t w) {
  std::string s;
  for (size_t y = 0; y * w < a.size(); ++y) {
    if (!std::equal(a.begin() + y * w, a.begin() + (y + 1) * w, b.begin() + y * w)) s += std::to_string(y) + " ";
  }
  return s;
}
}  // namespace quillion::testing
