/*
 * Checks the exec script parser line by line: the fields of accepted statements, lines that hold
 * no statement and lines that must be refused. ParseStatement answers in two parts that the tests
 * keep apart: its result says whether the line is well formed, and the optional whether it holds a
 * statement. A blank line therefore gives true with no value, a malformed one false with no value
 * and a reason. The last test sends QuoteText's output back through the parser.
 */
#include <gtest/gtest.h>

#include "cli/exec_parser.h"
#include "core/commands.h"

namespace quillion {
namespace {

// The expectations don't stop the test, so a failed parse yields a default Statement instead of
// reading an empty optional.
Statement Parse(const std::string& line) {
  std::optional<Statement> st;
  std::string error;
  EXPECT_TRUE(ParseStatement(line, st, error)) << line << ": " << error;
  EXPECT_TRUE(st.has_value()) << line;
  return st.value_or(Statement{});
}

TEST(ExecParser, CommandsTakeACodeAValueAndData) {
  Statement st = Parse("KEY_CHAR 'A'");
  EXPECT_EQ(st.kind, StatementKind::Command);
  EXPECT_EQ(st.code, KEY_CHAR);
  EXPECT_EQ(st.value, 'A');
  EXPECT_EQ(st.data, DataKind::None);

  // hasValue tells a value left out from a value of 0.
  st = Parse("  0xA1D   # a comment");
  EXPECT_EQ(st.code, 0xA1D);
  EXPECT_FALSE(st.hasValue);

  // Hexadecimal may fill all 32 bits, so 0xFFFFFFFF reads as -1. Decimal must fit the signed
  // range, which is why 2147483648 is among the refused lines below.
  st = Parse("dispatch 9 -7 [1 -2 0xFFFFFFFF -2147483648]");
  EXPECT_EQ(st.kind, StatementKind::Dispatch);
  EXPECT_EQ(st.code, 9);
  EXPECT_EQ(st.value, -7);
  EXPECT_EQ(st.integers, (std::vector<int32_t>{1, -2, -1, INT32_MIN}));

  // The script line itself holds doubled backslashes, which the parser halves. The # inside the
  // quotes starts no comment.
  st = Parse("PAGE_OPEN \"C:\\\\A B\\\\#1.PAG\"");
  EXPECT_EQ(st.data, DataKind::Text);
  EXPECT_EQ(st.text, "C:\\A B\\#1.PAG");
  EXPECT_FALSE(st.hasValue);

  // The escape and the UTF-8 pair must give the same single code: C3 A9 carries the bits 0x03 << 6
  // | 0x29, which is 0xE9.
  EXPECT_EQ(Parse("KEY_CHAR '\\xE9'").value, 0xE9);
  EXPECT_EQ(Parse("KEY_CHAR '\xC3\xA9'").value, 0xE9);  // UTF-8 é
  EXPECT_EQ(Parse("KEY_CHAR '\\''").value, '\'');
  EXPECT_EQ(Parse("-1").code, -1);
}

TEST(ExecParser, ToolStatements) {
  Statement st = Parse("start FONT_MEMORY_SIZE=8 DIR=\"/tmp/a b\" VERTICAL=576");
  EXPECT_EQ(st.kind, StatementKind::Start);
  ASSERT_EQ(st.preferences.size(), 3u);
  EXPECT_EQ(st.preferences[0].number, 8);
  EXPECT_EQ(st.preferences[1].text, "/tmp/a b");
  EXPECT_EQ(st.preferences[2].name, "VERTICAL");

  EXPECT_FALSE(Parse("idle").hasValue);
  EXPECT_EQ(Parse("idle 40").value, 40);
  EXPECT_EQ(Parse("status 66").value, 66);
  st = Parse("set-status 39 \"NEWS\"");
  EXPECT_EQ(st.data, DataKind::Text);
  // A number after the status index lands in integers, not in value.
  st = Parse("set-status 0 -3");
  EXPECT_EQ(st.integers, std::vector<int32_t>{-3});
  st = Parse("load-typeface 2 \"DEJAVU.FAC\"");
  EXPECT_EQ(st.value, 2);
  EXPECT_EQ(st.text, "DEJAVU.FAC");
  st = Parse("load-texture 3 \"marble.png\"");
  EXPECT_EQ(st.kind, StatementKind::LoadTexture);
  EXPECT_EQ(st.value, 3);
  EXPECT_EQ(st.text, "marble.png");
  // A snapshot path may stand without quotes, unlike the file of load-typeface, whose bare x is
  // refused below.
  EXPECT_EQ(Parse("snapshot out.png").text, "out.png");
  st = Parse("transition 117 250");
  EXPECT_EQ(st.kind, StatementKind::Transition);
  EXPECT_EQ(st.value, 117);
  EXPECT_EQ(st.duration, 250);
  EXPECT_FALSE(Parse("tick").hasValue);
  EXPECT_EQ(Parse("tick 30").value, 30);
  st = Parse("air-snapshot \"air.png\"");
  EXPECT_EQ(st.kind, StatementKind::AirSnapshot);
  EXPECT_EQ(st.text, "air.png");
  EXPECT_TRUE(Parse("answer yes").yes);
  EXPECT_FALSE(Parse("answer no").yes);
  EXPECT_EQ(Parse("type \"a\\tb\"").text, "a\tb");
  EXPECT_EQ(Parse("quit").kind, StatementKind::Quit);
  EXPECT_EQ(Parse("text").kind, StatementKind::Text);
}

TEST(ExecParser, BlankAndCommentLinesAreNoStatement) {
  // "\t\r" stands for a blank line from a file with CRLF line ends.
  for (const char* line : {"", "   ", "\t\r", "# start", "  # KEY_CHAR 'A'"}) {
    std::optional<Statement> st;
    std::string error;
    EXPECT_TRUE(ParseStatement(line, st, error)) << line;
    EXPECT_FALSE(st.has_value()) << line;
  }
}

TEST(ExecParser, MalformedStatementsGiveAReason) {
  const char* lines[] = {
      "NO_SUCH_CODE",
      "KEY_CHAR 'AB'",
      "KEY_CHAR 'A",
      "PAGE_OPEN \"x",
      "SYS_PICK_COLOR [1 2",
      "SYS_PICK_COLOR [1 x]",
      "KEY_CHAR 1 2",
      "KEY_CHAR \"a\" \"b\"",
      "0x1FFFFFFFF",
      "2147483648",
      "start FOO=1",
      "start HORIZONTAL=wide",
      "start DIR=",
      "start 640",
      "idle -1",
      "idle a",
      "idle 1 2",
      "status",
      "status x",
      "set-status 1",
      "load-typeface 1 x",
      "load-texture 1",
      "load-texture x \"a.png\"",
      "snapshot",
      "transition",
      "transition 6",
      "transition 6 x",
      "transition 6 30 1",
      "tick -1",
      "tick 1 2",
      "air-snapshot",
      "answer maybe",
      "quit now",
      "text more",
      "type abc",
      "PAGE_OPEN \"\\q\"",
      "PAGE_OPEN \"\\x4\"",
      "[1 2]",
      "\"text\"",
  };
  for (const char* line : lines) {
    std::optional<Statement> st;
    std::string error;
    EXPECT_FALSE(ParseStatement(line, st, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
    EXPECT_FALSE(st.has_value()) << line;
  }
}

TEST(ExecParser, QuotedTextsReadBackAsTheSameBytes) {
  std::string all;
  // Covers each byte value except 0.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  for (const std::string& text : {std::string(), std::string("plain"), std::string("a\"b\\c\n\td"), all}) {
    const std::string quoted = QuoteText(text);
    // A statement is one line, so a raw newline in the quoted text would cut it in two.
    EXPECT_EQ(quoted.find('\n'), std::string::npos);
    EXPECT_EQ(Parse("type " + quoted).text, text);
  }
  // Newline has a short escape, while a byte beyond ASCII is written in hexadecimal.
  EXPECT_EQ(QuoteText("Error\n\xE9"), "\"Error\\n\\xE9\"");
}

}  // namespace
}  // namespace quillion
