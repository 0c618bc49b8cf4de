/*
 * Turns one line of an exec script into a Statement, and writes texts back in the same quoted
 * form. Tokenize first cuts the line into typed tokens with their escapes resolved; ParseStatement
 * then picks a form by the first word and checks the number and kind of the arguments. A first
 * word that is no keyword is taken as an engine command. Helpers return false with a reason in
 * error, and the caller's result is filled only when the whole line has parsed.
 */
#include "cli/exec_parser.h"

#include <charconv>
#include <cstdio>

#include "engine/entry.h"

namespace quillion {
namespace {

enum class TokenKind { Word, Text, Character, List };

struct Token {
  TokenKind kind;
  std::string text;                // word or text (escapes resolved)
  std::vector<std::string> items;  // list items, as words
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted run starting after the opening quote; pos ends after the closing quote.
bool ReadQuoted(std::string_view line, size_t& pos, char quote, std::string& out, std::string& error) {
  // Characters are appended to out, which is not cleared: the NAME="value" case in Tokenize relies
  // on this to keep the name already collected.
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == quote) return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash that ends the line has nothing to escape, so it falls through to the
    // unterminated error.
    if (pos >= line.size()) break;
    char e = line[pos++];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case '\'': out += '\''; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Exactly two digits are taken, each checked against the end of the line: \x41 gives 4 *
        // 16 + 1 = 65, and in \x414 the last 4 is an ordinary character.
        int hi = pos < line.size() ? HexDigit(line[pos]) : -1;
        int lo = pos + 1 < line.size() ? HexDigit(line[pos + 1]) : -1;
        if (hi < 0 || lo < 0) {
          error = "bad \\x escape";
          return false;
        }
        out += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default: error = std::string("unknown escape \\") + e; return false;
    }
  }
  error = std::string("unterminated ") + (quote == '"' ? "text" : "character");
  return false;
}

// Counting the carriage return as a blank lets lines with CRLF endings parse like the others.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
  size_t pos = 0;
  while (true) {
    while (pos < line.size() && IsSpace(line[pos])) ++pos;
    // "#" starts a comment only where a token could start; inside a word, as in a#b, it is an
    // ordinary character.
    if (pos >= line.size() || line[pos] == '#') return true;
    char c = line[pos];
    if (c == '"' || c == '\'') {
      ++pos;
      Token t{c == '"' ? TokenKind::Text : TokenKind::Character, {}, {}};
      if (!ReadQuoted(line, pos, c, t.text, error)) return false;
      tokens.push_back(std::move(t));
    } else if (c == '[') {
      // The list ends at the first closing bracket, since quotes have no meaning inside it. Items
      // stay words here and are converted in ParseCommand; [] gives a list without items.
      size_t close = line.find(']', pos);
      if (close == std::string_view::npos) {
        error = "unterminated integer list";
        return false;
      }
      Token t{TokenKind::List, {}, {}};
      std::string_view inner = line.substr(pos + 1, close - pos - 1);
      size_t i = 0;
      while (i < inner.size()) {
        while (i < inner.size() && IsSpace(inner[i])) ++i;
        size_t start = i;
        while (i < inner.size() && !IsSpace(inner[i])) ++i;
        if (i > start) t.items.emplace_back(inner.substr(start, i - start));
      }
      tokens.push_back(std::move(t));
      pos = close + 1;
    } else {
      Token t{TokenKind::Word, {}, {}};
      while (pos < line.size() && !IsSpace(line[pos])) {
        // A quote straight after "=" continues the word instead of starting a text, so DIR="a b"
        // becomes the single word DIR=a b, which ParseStart can split.
        if (line[pos] == '"' && !t.text.empty() && t.text.back() == '=') {
          // NAME="value with blanks"
          ++pos;
          if (!ReadQuoted(line, pos, '"', t.text, error)) return false;
          continue;
        }
        // The character is left for the outer loop, which starts a new token with it, so no blank
        // is needed before a quote or bracket. A word cannot start with one of these, so it takes
        // at least one character and the outer loop advances.
        if (line[pos] == '"' || line[pos] == '\'' || line[pos] == '[') break;
        t.text += line[pos++];
      }
      tokens.push_back(std::move(t));
    }
  }
}

// Decimal or 0x hex, optionally negative; hex may give any 32-bit pattern.
bool ParseNumber(std::string_view word, int32_t& out) {
  bool negative = false;
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  if (word.empty()) return false;
  int64_t magnitude = 0;
  int base = 10;
  // A bare 0x is too short for this branch; it is read as decimal and refused because the x is
  // left over.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  // Reading into 64 bits lets the 32-bit limits be tested below. Characters left over, as in 12ab,
  // make the word no number.
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
  if (ec != std::errc{} || ptr != word.data() + word.size()) return false;
  // Decimal must fit int32_t, so -2147483648 passes and 2147483648 does not, while hex may use all
  // 32 bits: 0xFFFFFFFF becomes -1.
  if (base == 16 ? magnitude > 0xFFFFFFFFll : magnitude > (negative ? 0x80000000ll : 0x7FFFFFFFll)) return false;
  // Negating as unsigned avoids signed overflow for -2147483648, whose magnitude has no positive
  // int32_t counterpart.
  const uint32_t bits = static_cast<uint32_t>(magnitude);
  out = static_cast<int32_t>(negative ? 0u - bits : bits);
  return true;
}

// A character token: one byte, or one UTF-8 character up to U+00FF.
bool CharacterValue(const std::string& text, int32_t& out) {
  // The byte is read as unsigned, so '\xE9' gives 233 and not a negative number. The UTF-8 pair C3
  // A9 reaches the same value below: 3 * 64 + 41 = 233.
  if (text.size() == 1) {
    out = static_cast<unsigned char>(text[0]);
    return true;
  }
  if (text.size() == 2 && (static_cast<unsigned char>(text[0]) & 0xE0) == 0xC0 &&
      (static_cast<unsigned char>(text[1]) & 0xC0) == 0x80) {
    out = ((static_cast<unsigned char>(text[0]) & 0x1F) << 6) | (static_cast<unsigned char>(text[1]) & 0x3F);
    // A smaller value would be an overlong form of a character that fits in one byte.
    return out >= 0x80;
  }
  return false;
}

bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

// Reads a code, then an optional value, then an optional text or list, in that order. The code is
// at index 0 for a bare command and at 1 after "dispatch".
bool ParseCommand(std::vector<Token>& tokens, size_t first, Statement& st, std::string& error) {
  if (first >= tokens.size()) return Fail(error, "missing command code");
  const Token& codeToken = tokens[first];
  if (codeToken.kind != TokenKind::Word) return Fail(error, "bad command code");
  // A number is tried first, so names are looked up only for words that do not parse as one.
  if (!ParseNumber(codeToken.text, st.code)) {
    std::optional<FunctionCode> named = CommandByName(codeToken.text);
    if (!named) return Fail(error, "unknown command " + codeToken.text);
    st.code = *named;
  }
  size_t i = first + 1;
  // A text or list may follow the code directly; hasValue then stays false, which tells a missing
  // value from a given 0.
  if (i < tokens.size() && (tokens[i].kind == TokenKind::Word || tokens[i].kind == TokenKind::Character)) {
    const Token& v = tokens[i];
    bool ok = v.kind == TokenKind::Word ? ParseNumber(v.text, st.value) : CharacterValue(v.text, st.value);
    if (!ok) return Fail(error, "bad value " + v.text);
    st.hasValue = true;
    ++i;
  }
  if (i < tokens.size() && tokens[i].kind == TokenKind::Text) {
    st.data = DataKind::Text;
    st.text = tokens[i].text;
    ++i;
  } else if (i < tokens.size() && tokens[i].kind == TokenKind::List) {
    st.data = DataKind::Integers;
    for (const std::string& item : tokens[i].items) {
      int32_t n = 0;
      if (!ParseNumber(item, n)) return Fail(error, "bad integer " + item);
      st.integers.push_back(n);
    }
    ++i;
  }
  // Each part is taken at most once and in order, so a second value, or a value after the text,
  // ends up here.
  if (i != tokens.size()) return Fail(error, "unexpected text after the command");
  return true;
}

bool ParseStart(const std::vector<Token>& tokens, Statement& st, std::string& error) {
  for (size_t i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // The first "=" splits the word, so a value may contain more of them: DIR=/a=b gives /a=b.
    size_t eq = t.text.find('=');
    if (t.kind != TokenKind::Word || eq == std::string::npos || eq == 0) return Fail(error, "expected NAME=VALUE");
    StartPreference p;
    p.name = t.text.substr(0, eq);
    std::string value = t.text.substr(eq + 1);
    if (p.name == "DIR") {
      if (value.empty()) return Fail(error, "empty DIR");
      p.text = value;
    } else if (p.name == "FONT_MEMORY_SIZE" || p.name == "HORIZONTAL" || p.name == "VERTICAL") {
      if (!ParseNumber(value, p.number)) return Fail(error, "bad value for " + p.name);
    } else {
      return Fail(error, "unknown preference " + p.name);
    }
    st.preferences.push_back(std::move(p));
  }
  return true;
}

// The expected count includes the keyword itself, so 2 means one argument.
bool Count(const std::vector<Token>& tokens, size_t expected, std::string& error) {
  if (tokens.size() != expected) return Fail(error, "wrong number of arguments");
  return true;
}

// Unlike the value of a command, a character in single quotes is not accepted here.
bool NumberToken(const Token& t, int32_t& out, std::string& error) {
  if (t.kind != TokenKind::Word || !ParseNumber(t.text, out)) return Fail(error, "expected a number");
  return true;
}

bool TextToken(const Token& t, std::string& out, std::string& error) {
  if (t.kind != TokenKind::Text) return Fail(error, "expected a text in double quotes");
  out = t.text;
  return true;
}

}  // namespace

bool ParseStatement(std::string_view line, std::optional<Statement>& result, std::string& error) {
  result.reset();
  std::vector<Token> tokens;
  if (!Tokenize(line, tokens, error)) return false;
  if (tokens.empty()) return true;
  Statement st;
  const Token& head = tokens[0];
  // A quoted or bracketed first token leaves word empty, matches no keyword and is refused by
  // ParseCommand as a bad command code.
  const std::string word = head.kind == TokenKind::Word ? head.text : std::string();
  bool ok = true;
  if (word == "start") {
    st.kind = StatementKind::Start;
    ok = ParseStart(tokens, st, error);
  } else if (word == "dispatch") {
    st.kind = StatementKind::Dispatch;
    ok = ParseCommand(tokens, 1, st, error);
  } else if (word == "type") {
    st.kind = StatementKind::Type;
    ok = Count(tokens, 2, error) && TextToken(tokens[1], st.text, error);
  } else if (word == "idle" || word == "tick") {
    st.kind = word == "idle" ? StatementKind::Idle : StatementKind::Tick;
    if (tokens.size() > 2) return Fail(error, "wrong number of arguments");
    if (tokens.size() == 2) {
      ok = NumberToken(tokens[1], st.value, error);
      if (ok && st.value < 0) return Fail(error, word == "idle" ? "negative pass count" : "negative tick count");
      st.hasValue = true;
    }
  } else if (word == "transition") {
    st.kind = StatementKind::Transition;
    // The chain stops at the first failure, so error keeps the reason for that one.
    ok = Count(tokens, 3, error) && NumberToken(tokens[1], st.value, error) &&
         NumberToken(tokens[2], st.duration, error);
  } else if (word == "status") {
    st.kind = StatementKind::Status;
    ok = Count(tokens, 2, error) && NumberToken(tokens[1], st.value, error);
  } else if (word == "set-status") {
    st.kind = StatementKind::SetStatus;
    if (!Count(tokens, 3, error) || !NumberToken(tokens[1], st.value, error)) return false;
    if (tokens[2].kind == TokenKind::Text) {
      st.data = DataKind::Text;
      st.text = tokens[2].text;
    } else {
      int32_t n = 0;
      if (!NumberToken(tokens[2], n, error)) return false;
      // The number goes into integers because value already holds the entry's index.
      st.data = DataKind::Integers;
      st.integers.push_back(n);
    }
  } else if (word == "load-typeface") {
    st.kind = StatementKind::LoadTypeface;
    ok = Count(tokens, 3, error) && NumberToken(tokens[1], st.value, error) && TextToken(tokens[2], st.text, error);
  } else if (word == "load-texture") {
    st.kind = StatementKind::LoadTexture;
    ok = Count(tokens, 3, error) && NumberToken(tokens[1], st.value, error) && TextToken(tokens[2], st.text, error);
  } else if (word == "text") {
    st.kind = StatementKind::Text;
    ok = Count(tokens, 1, error);
  } else if (word == "snapshot" || word == "air-snapshot") {
    st.kind = word == "snapshot" ? StatementKind::Snapshot : StatementKind::AirSnapshot;
    if (!Count(tokens, 2, error)) return false;
    // Quotes are needed only for names with blanks or other characters that would end a word.
    if (tokens[1].kind == TokenKind::Text) {
      st.text = tokens[1].text;
    } else if (tokens[1].kind == TokenKind::Word) {
      st.text = tokens[1].text;
    } else {
      return Fail(error, "expected a file name");
    }
  } else if (word == "answer") {
    st.kind = StatementKind::Answer;
    if (!Count(tokens, 2, error)) return false;
    if (tokens[1].kind == TokenKind::Word && tokens[1].text == "yes") {
      // "no" needs no assignment, as yes starts out false.
      st.yes = true;
    } else if (!(tokens[1].kind == TokenKind::Word && tokens[1].text == "no")) {
      return Fail(error, "expected yes or no");
    }
  } else if (word == "quit") {
    st.kind = StatementKind::Quit;
    ok = Count(tokens, 1, error);
  } else {
    // Misspelt keywords also land here and are reported as unknown commands.
    st.kind = StatementKind::Command;
    ok = ParseCommand(tokens, 0, st, error);
  }
  if (!ok) return false;
  result = std::move(st);
  return true;
}

std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // Where char is signed, a byte such as 0xC3 would be negative and print as FFFFFFC3; as
    // unsigned it gives \xC3.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 32 || c > 126) {
      // An escape takes four characters and a terminating zero, so it fits.
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace quillion
