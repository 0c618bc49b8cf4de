// The keyboard and character bridges: how key presses and typed characters
// become engine commands. The desktop shell's editing view calls them; the
// command-line tool uses the character bridge for its "type" statement.
#pragma once

#include <cstdint>

namespace quillion {

enum class HostKey {
  Backspace, Tab, Enter, Shift, Escape,
  PageUp, PageDown, End, Home, Left, Up, Right, Down,
  Other,
};

enum class KeyResult {
  Sent,        // one or more engine commands were sent
  Ignored,     // the key sends nothing
  EscapeAction // the caller runs its escape action
};

class KeyboardBridge {
 public:
  // altHeld: the key data carried the Alt flag (Alt+Enter splits the row).
  KeyResult KeyDown(HostKey key, bool altHeld = false);
  // Releasing Shift ends a selection: its ends are put in reading order.
  void KeyUp(HostKey key);
  bool shiftHeld() const { return shiftHeld_; }

 private:
  bool shiftHeld_ = false;
};

class CharacterBridge {
 public:
  // One byte of typed text (UTF-8). Sends KEY_CHAR once a character is
  // complete, unless it is below 32 or above 255. True when one was sent.
  bool FeedByte(uint8_t byte);
  // A whole character, as the desktop toolkit delivers it.
  bool FeedCharacter(char32_t character);

 private:
  char32_t pending_ = 0;
  int32_t needed_ = 0;  // continuation bytes still to come
  int32_t length_ = 0;  // bytes of the sequence so far
};

}  // namespace quillion
