// Page tests that drive the editing, attribute and undo commands.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "page/editing.h"
#include "page/undo_buffer.h"
#include "page_fixture.h"

namespace quillion::testing {

class EditTest : public PageTest {
 protected:
  int16_t Cmd(FunctionCode code, int32_t value = 0, void* data = nullptr) {
    return SignedResult(UI_Command(code, value, data));
  }
  int16_t Cmd(FunctionCode code, int32_t value, std::vector<int32_t> words) {
    return SignedResult(UI_Command(code, value, words.data()));
  }
  static void Select(Position cursor, Position anchor) {
    State().cursorRow = cursor.row;
    State().cursorCol = cursor.col;
    State().anchorRow = anchor.row;
    State().anchorCol = anchor.col;
  }
  // Text rows as the cursor would have made them: in layer 0.
  static void PutRow(int32_t row, const std::string& text) {
    PutText(row, 0, text);
    for (int32_t r = 0; r <= row; ++r) {
      if (Row(r).layer < 0) Row(r).layer = 0;
    }
  }
  static UndoBuffer& Undo() { return g_engine.undo; }
  // With 32-pixel cells from Left 220, a row of this many cells still ends
  // left of the right margin (1450); one more and it passes it.
  static constexpr int32_t kCellsThatFit = 38;
};

}  // namespace quillion::testing
