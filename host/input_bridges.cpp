/*
 * Turns key presses and typed bytes into engine commands, which leave through a CommandSink so
 * that another receiver can take the engine's place. KeyboardBridge looks keys up with MapKey and
 * remembers Shift from KeyDown to KeyUp, so it must be told of both. CharacterBridge collects
 * UTF-8 bytes across calls until a character is complete and then sends it as KEY_CHAR.
 */
#include "host/input_bridges.h"

#include "engine/entry.h"
#include "page/cursor.h"

namespace quillion {
namespace {

struct KeyMapping {
  FunctionCode code;
  bool extendsSelection;  // with Shift held, only the cursor end moves
};

bool MapKey(HostKey key, bool altHeld, KeyMapping& out) {
  switch (key) {
    case HostKey::Backspace: out = {KEY_BACKSPACE, false}; return true;
    case HostKey::Tab: out = {KEY_TAB, false}; return true;
    // Alt+Enter does not extend a selection, so it splits the row in the same way with Shift held.
    case HostKey::Enter: out = altHeld ? KeyMapping{EDIT_SPLIT_ROW, false} : KeyMapping{KEY_ENTER, true}; return true;
    case HostKey::PageUp: out = {KEY_PAGE_UP, true}; return true;
    case HostKey::PageDown: out = {KEY_PAGE_DOWN, true}; return true;
    case HostKey::End: out = {KEY_END, true}; return true;
    case HostKey::Home: out = {KEY_HOME, true}; return true;
    case HostKey::Left: out = {KEY_LEFT, true}; return true;
    case HostKey::Up: out = {KEY_UP, true}; return true;
    case HostKey::Right: out = {KEY_RIGHT, true}; return true;
    case HostKey::Down: out = {KEY_DOWN, true}; return true;
    default: return false;
  }
}

}  // namespace

int32_t CommandSink::Command(FunctionCode code, int32_t value, void* data) { return UI_Command(code, value, data); }
int32_t CommandSink::InnerCommand(FunctionCode code, int32_t value, void* data) { return Dispatch(code, value, data); }
void CommandSink::SelectionEnded() { PutSelectionInReadingOrder(); }

namespace {
CommandSink g_entryPointSink;  // stateless: it only forwards to the entry point
}  // namespace

CommandSink& EngineCommands() { return g_entryPointSink; }

KeyResult KeyboardBridge::KeyDown(HostKey key, bool altHeld) {
  if (key == HostKey::Escape) return KeyResult::EscapeAction;
  if (key == HostKey::Shift) {
    if (shiftHeld_) return KeyResult::Ignored;  // auto-repeat
    shiftHeld_ = true;
    sink_.Command(SYS_IDLE, 0, nullptr);
    return KeyResult::Sent;
  }
  KeyMapping mapping;
  if (!MapKey(key, altHeld, mapping)) return KeyResult::Ignored;
  if (mapping.extendsSelection && shiftHeld_) {
    // The anchor is saved before the move and restored after it, so the selection runs from the
    // old anchor to the new cursor place. The order of the three commands matters.
    sink_.Command(KEY_SAVE_ANCHOR, 0, nullptr);
    sink_.InnerCommand(mapping.code, 0, nullptr);
    sink_.InnerCommand(KEY_RESTORE_ANCHOR, 0, nullptr);
  } else {
    sink_.Command(mapping.code, 0, nullptr);
  }
  return KeyResult::Sent;
}

void KeyboardBridge::KeyUp(HostKey key) {
  if (key != HostKey::Shift) return;
  shiftHeld_ = false;
  // Sent on each release of Shift, even when no key moved the cursor meanwhile.
  sink_.SelectionEnded();
}

bool CharacterBridge::FeedCharacter(char32_t character) {
  if (character < 32 || character > 255) return false;
  sink_.Command(KEY_CHAR, static_cast<int32_t>(character), nullptr);
  return true;
}

bool CharacterBridge::FeedByte(uint8_t byte) {
  if (needed_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      // Each continuation byte adds six bits: C3 leaves 3, then A9 gives 3 * 64 + 41 = 233, which
      // is sent.
      pending_ = (pending_ << 6) | (byte & 0x3F);
      ++length_;
      if (--needed_ > 0) return false;
      // Overlong forms and surrogates are not characters.
      const char32_t minimum = length_ == 2 ? 0x80 : length_ == 3 ? 0x800 : 0x10000;
      // The smallest value allowed depends on the length: C1 81 gives 0x41, which fits in one
      // byte, so it is dropped.
      if (pending_ < minimum || (pending_ >= 0xD800 && pending_ <= 0xDFFF) || pending_ > 0x10FFFF) return false;
      return FeedCharacter(pending_);
    }
    needed_ = 0;  // a broken sequence is dropped; this byte starts afresh
  }
  length_ = 1;
  if (byte < 0x80) return FeedCharacter(byte);
  // clang-format off
  if ((byte & 0xE0) == 0xC0) { pending_ = byte & 0x1F; needed_ = 1; return false; }
  // The lead byte's low bits start the value, and needed_ makes the following calls continue it.
  // E2 82 AC gives 0x20AC, which is above 255, so FeedCharacter refuses it.
  if ((byte & 0xF0) == 0xE0) { pending_ = byte & 0x0F; needed_ = 2; return false; }
  if ((byte & 0xF8) == 0xF0) { pending_ = byte & 0x07; needed_ = 3; return false; }
  // clang-format on
  return false;  // a stray continuation byte or an invalid lead byte
}

}  // namespace quillion
