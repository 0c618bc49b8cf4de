// The keyboard and character bridges: how key presses and typed characters
// become engine commands. The desktop shell's editing view calls them; the
// command-line tool uses the character bridge for its "type" statement.
#pragma once

#include <cstdint>

#include "engine/entry.h"

namespace quillion {

// Where the bridges send their commands: the engine's entry point, or a
// recorder in tests.
class CommandSink {
 public:
  virtual ~CommandSink() = default;
  virtual int32_t Command(FunctionCode code, int32_t value, void* data);       // UI_Command
  virtual int32_t InnerCommand(FunctionCode code, int32_t value, void* data);  // Dispatch
  // The end of a Shift selection: its ends go in reading order.
  virtual void SelectionEnded();
};
CommandSink& EngineCommands();

enum class HostKey {
  Backspace,
  Tab,
  Enter,
  Shift,
  Escape,
  PageUp,
  PageDown,
  End,
  Home,
  Left,
  Up,
  Right,
  Down,
  Other,
};

enum class KeyResult {
  Sent,         // one or more engine commands were sent
  Ignored,      // the key sends nothing
  EscapeAction  // the caller runs its escape action
};

class KeyboardBridge {
 public:
  explicit KeyboardBridge(CommandSink& sink = EngineCommands()) : sink_(sink) {}
  // altHeld: the key data carried the Alt flag (Alt+Enter splits the row).
  KeyResult KeyDown(HostKey key, bool altHeld = false);
  // Releasing Shift ends a selection: its ends are put in reading order.
  void KeyUp(HostKey key);
  bool shiftHeld() const { return shiftHeld_; }

 private:
  CommandSink& sink_;
  bool shiftHeld_ = false;
};

class CharacterBridge {
 public:
  explicit CharacterBridge(CommandSink& sink = EngineCommands()) : sink_(sink) {}
  // One byte of typed text (UTF-8). Sends KEY_CHAR once a character is
  // complete, unless it is below 32 or above 255. True when one was sent.
  bool FeedByte(uint8_t byte);
  // A whole character, as the desktop toolkit delivers it.
  bool FeedCharacter(char32_t character);

 private:
  CommandSink& sink_;
  char32_t pending_ = 0;
  int32_t needed_ = 0;  // continuation bytes still to come
  int32_t length_ = 0;  // bytes of the sequence so far
};

}  // namespace quillion
