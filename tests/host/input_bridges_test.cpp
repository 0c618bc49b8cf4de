// The keyboard and character bridges, observed through a recording sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/input_bridges.h"

namespace quillion {
namespace {

// One recorded call. The defaulted comparison lets a test compare a whole list at once, so order,
// route, code and value must all match.
struct Sent {
  bool inner;  // through Dispatch rather than UI_Command
  FunctionCode code;
  int32_t value;
  friend bool operator==(const Sent&, const Sent&) = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print mismatches. The stream
// goes back to decimal before the value, since std::hex would otherwise stay in force.
void PrintTo(const Sent& s, std::ostream* out) {
  *out << (s.inner ? "Dispatch(" : "UI_Command(") << std::hex << s.code << std::dec << ", " << s.value << ")";
}

// Stands in for the engine: it notes the calls in order, drops the pointer argument and answers 0
// to both kinds of command.
class Recorder : public CommandSink {
 public:
  std::vector<Sent> sent;
  int selectionsEnded = 0;
  int32_t Command(FunctionCode code, int32_t value, void*) override {
    sent.push_back({false, code, value});
    return 0;
  }
  int32_t InnerCommand(FunctionCode code, int32_t value, void*) override {
    sent.push_back({true, code, value});
    return 0;
  }
  void SelectionEnded() override { ++selectionsEnded; }
};

// A key and the code it sends; extends is true where holding Shift makes the key stretch the
// selection instead of sending the plain code.
struct KeyCase {
  HostKey key;
  FunctionCode code;
  bool extends;
};

TEST(KeyboardBridge, EachKeySendsItsCode) {
  const KeyCase cases[] = {
      {HostKey::Backspace, KEY_BACKSPACE, false},
      {HostKey::Tab, KEY_TAB, false},
      {HostKey::Enter, KEY_ENTER, true},
      {HostKey::PageUp, KEY_PAGE_UP, true},
      {HostKey::PageDown, KEY_PAGE_DOWN, true},
      {HostKey::End, KEY_END, true},
      {HostKey::Home, KEY_HOME, true},
      {HostKey::Left, KEY_LEFT, true},
      {HostKey::Up, KEY_UP, true},
      {HostKey::Right, KEY_RIGHT, true},
      {HostKey::Down, KEY_DOWN, true},
  };
  // Each case gets new recorders and bridges, because a bridge remembers that Shift is held and
  // would carry it into the next key.
  for (const KeyCase& c : cases) {
    Recorder plain;
    KeyboardBridge bridge(plain);
    EXPECT_EQ(bridge.KeyDown(c.key), KeyResult::Sent);
    EXPECT_EQ(plain.sent, (std::vector<Sent>{{false, c.code, 0}}));

    Recorder shifted;
    KeyboardBridge withShift(shifted);
    withShift.KeyDown(HostKey::Shift);
    // Pressing Shift sends a command of its own, which is cleared so that only the key's commands
    // are compared.
    shifted.sent.clear();
    withShift.KeyDown(c.key);
    if (c.extends) {
      // Only the cursor end moves: the anchor is kept around an inner move.
      EXPECT_EQ(shifted.sent,
                (std::vector<Sent>{{false, KEY_SAVE_ANCHOR, 0}, {true, c.code, 0}, {true, KEY_RESTORE_ANCHOR, 0}}));
    } else {
      // Backspace and Tab ignore Shift: one ordinary command, with no anchor saved or restored.
      EXPECT_EQ(shifted.sent, (std::vector<Sent>{{false, c.code, 0}}));
    }
  }
}

TEST(KeyboardBridge, ShiftAltEscapeAndOtherKeys) {
  Recorder r;
  KeyboardBridge bridge(r);
  EXPECT_EQ(bridge.KeyDown(HostKey::Shift), KeyResult::Sent);
  EXPECT_EQ(bridge.KeyDown(HostKey::Shift), KeyResult::Ignored);  // auto-repeat
  EXPECT_TRUE(bridge.shiftHeld());
  // Two Shift presses leave one SYS_IDLE, so the repeated press sent nothing.
  EXPECT_EQ(r.sent, (std::vector<Sent>{{false, SYS_IDLE, 0}}));
  r.sent.clear();
  // Alt+Enter splits the row and never extends a selection.
  bridge.KeyDown(HostKey::Enter, true);
  EXPECT_EQ(r.sent, (std::vector<Sent>{{false, EDIT_SPLIT_ROW, 0}}));
  // Shift is still down here. Releasing another key must not end the selection; only the release
  // of Shift does.
  bridge.KeyUp(HostKey::Left);
  EXPECT_EQ(r.selectionsEnded, 0);
  bridge.KeyUp(HostKey::Shift);
  EXPECT_FALSE(bridge.shiftHeld());
  EXPECT_EQ(r.selectionsEnded, 1);
  r.sent.clear();
  // Escape sends no command itself; the result tells the caller to act on it.
  EXPECT_EQ(bridge.KeyDown(HostKey::Escape), KeyResult::EscapeAction);
  EXPECT_EQ(bridge.KeyDown(HostKey::Other), KeyResult::Ignored);
  EXPECT_TRUE(r.sent.empty());
}

// Feeds the bytes one at a time to a new bridge and returns the character codes that came out. It
// also checks that each one went as KEY_CHAR through Command, not InnerCommand.
std::vector<int32_t> Typed(const std::string& bytes) {
  Recorder r;
  CharacterBridge bridge(r);
  for (char c : bytes) bridge.FeedByte(static_cast<uint8_t>(c));
  std::vector<int32_t> codes;
  for (const Sent& s : r.sent) {
    EXPECT_EQ(s.code, KEY_CHAR);
    EXPECT_FALSE(s.inner);
    codes.push_back(s.value);
  }
  return codes;
}

TEST(CharacterBridge, CompleteCharactersFrom32To255AreSent) {
  // The space is 32, the lowest code let through; 0x1F below is the highest one refused.
  EXPECT_EQ(Typed("Az ~"), (std::vector<int32_t>{'A', 'z', ' ', '~'}));
  // clang-format off
  EXPECT_EQ(Typed("\xC3\xA9\xC3\xBF"), (std::vector<int32_t>{0xE9, 0xFF}));  // é ÿ
  EXPECT_EQ(Typed("\t\r\n\x1F"), std::vector<int32_t>{});                   // below 32
  // The literal is split because a hex escape takes in every hex digit after it, so "a" would
  // become part of \xAC. The three bytes decode to 0x20AC = 8364, and the "a" shows that the
  // bridge is ready again afterwards.
  EXPECT_EQ(Typed("\xE2\x82\xAC" "a"), std::vector<int32_t>{'a'});           // € is above 255
  EXPECT_EQ(Typed("\xF0\x9F\x98\x80"), std::vector<int32_t>{});              // so is an emoji
  // Broken sequences are dropped and the next byte starts afresh.
  EXPECT_EQ(Typed("\xC3" "A"), std::vector<int32_t>{'A'});
  // A continuation byte without a lead byte, then a byte that UTF-8 never uses.
  EXPECT_EQ(Typed("\xA9\xFF" "B"), std::vector<int32_t>{'B'});
  // These bytes would decode to (1 << 6) | 0x3F = 127, which lies within 32 to 255, so the range
  // limit alone would not drop them.
  EXPECT_EQ(Typed("\xC1\xBF"), std::vector<int32_t>{});       // overlong
  // Decodes to 0xD800, the first surrogate.
  EXPECT_EQ(Typed("\xED\xA0\x80"), std::vector<int32_t>{});   // a surrogate
  // clang-format on
  // A toolkit character goes straight through the same limits.
  Recorder r;
  CharacterBridge bridge(r);
  EXPECT_TRUE(bridge.FeedCharacter(U'\u00E9'));
  EXPECT_FALSE(bridge.FeedCharacter(U'\u20AC'));
  EXPECT_FALSE(bridge.FeedCharacter(U'\b'));
  // Only the é was sent: a refused character returns false and leaves no command behind.
  EXPECT_EQ(r.sent.size(), 1u);
}

}  // namespace
}  // namespace quillion
