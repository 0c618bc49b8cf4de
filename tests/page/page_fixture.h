// A started engine for page-model tests, driven as the shell drives it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/entry.h"
#include "host/host.h"
#include "page/row_spacing.h"
#include "page/text_buffer.h"
#include "platform/platform.h"

namespace quillion::testing {

// Runs a started engine against settings and a host that belong to the test. Key and Type go
// through UI_Command, while MoveTo, SetPageType, SetStatusValue and PutText write the state,
// tables or cells directly and so skip command handling. The engine is one global object, which is
// why it is reset both before and after each test. The host keeps message texts for later checks,
// answers every question with no and turns a request to end the process into a test failure.
class RecordingHost final : public Host {
 public:
  std::vector<std::string> errors;
  void ShowMessage(const MessageBox& box) override { errors.push_back(box.text); }
  bool AskQuestion(const MessageBox&) override { return false; }
  void EndProcess() override { ADD_FAILURE() << "the engine ended the process"; }
};

class PageTest : public ::testing::Test {
 protected:
  // The typeface memory in megabytes.
  virtual int32_t FontMemoryMegabytes() const { return 1; }
  void SetUp() override {
    // The settings and the platform go in before SYS_START, so they are in place when the engine
    // starts.
    settings_.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", FontMemoryMegabytes());
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings_});
    ResetEngine();
    host_.Install();
    ASSERT_GE(SignedResult(UI_Command(SYS_START, 0, host_.StartupRecord("/nonexistent"))), 0);
  }
  void TearDown() override {
    // Shutdown runs while the allocator and settings are still installed. The empty services come
    // last and drop the pointer to settings_, which is destroyed with the fixture.
    UI_Command(SYS_SHUTDOWN, 0, nullptr);
    ResetEngine();
    InstallPlatform(PlatformServices{});
  }

  static EngineState& State() { return g_engine.state; }
  int16_t Key(FunctionCode code, int32_t value = 0) { return SignedResult(UI_Command(code, value, nullptr)); }
  void Type(const std::string& text) {
    // Reading the characters as unsigned keeps codes above 127 positive where char is signed.
    for (unsigned char c : text) Key(KEY_CHAR, c);
  }
  void SetInsertMode(bool on) { host_.tables().status[ST_INSERT_MODE].value = on ? 1 : 0; }
  void SetStatusValue(int32_t entry, int16_t value) { host_.tables().status[static_cast<size_t>(entry)].value = value; }
  static void SetPageType(int16_t type) { State().pageType = type; }
  static void MoveTo(int32_t row, int32_t col) {
    // The anchor goes along with the cursor, so no selection is left.
    State().cursorRow = State().anchorRow = row;
    State().cursorCol = State().anchorCol = col;
  }
  static void ExpectCursor(int32_t row, int32_t col) {
    EXPECT_EQ(State().cursorRow, row);
    EXPECT_EQ(State().cursorCol, col);
  }
  static void ExpectAnchor(int32_t row, int32_t col) {
    EXPECT_EQ(State().anchorRow, row);
    EXPECT_EQ(State().anchorCol, col);
  }
  static void ExpectSelection(Position cursor, Position anchor) {
    EXPECT_EQ((Position{State().cursorRow, State().cursorCol}), cursor) << "cursor";
    EXPECT_EQ((Position{State().anchorRow, State().anchorCol}), anchor) << "anchor";
  }
  // The row's characters up to its last one other than a space; an empty
  // cell inside the text reads as '_'.
  static std::string RowText(int32_t row) {
    std::string text;
    int32_t length = 0;
    // The first pass finds the length, the second builds the text: cells 'A', empty, 'B', space
    // give length 3 and "A_B".
    for (int32_t c = 0; c < kRowColumns; ++c) {
      const uint16_t code = CellAt(row, c)->code;
      if (code != 0 && code != kSpaceCode) length = c + 1;
    }
    for (int32_t c = 0; c < length; ++c) {
      const uint16_t code = CellAt(row, c)->code;
      text += code == 0 ? '_' : static_cast<char>(code);
    }
    return text;
  }
  // Writes text into a row directly, each cell with the current attributes.
  static void PutText(int32_t row, int32_t col, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      CharCell* cell = CellForWrite(row, col + static_cast<int32_t>(i));
      ASSERT_NE(cell, nullptr);
      ApplyCurrentAttributes(*cell);
      cell->code = static_cast<unsigned char>(text[i]);
    }
  }
  // Baselines as the vertical layout stacks rows from the top margin.
  static void StackRows() {
    // With margin 48, no roll offset, ascent 17, descent 6 and no extra spacing, row 0 gets 48 +
    // 17 + 1 = 66, y moves on to 72, and row 1 gets 90.
    int32_t y = State().topMargin - State().rollOffset;
    for (int32_t r = 0; r < kRowCount; ++r) {
      RowRecord& row = Row(r);
      y += row.spaceAbove + row.ascent + 1;
      row.baseline = y;
      y += row.spaceBelow + row.descent;
    }
  }

  IniFile settings_;
  RecordingHost host_;
};

}  // namespace quillion::testing
