// The statements of "quillion-cli exec", one per line.
//
// A line is split into tokens: bare words, numbers (decimal or 0x hex),
// characters in single quotes, texts in double quotes and integer lists in
// square brackets. "#" outside quotes starts a comment. Quoted texts and
// characters take the escapes \\ \" \' \n \t and \xHH.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillion {

enum class StatementKind {
  Start,
  Command,
  Dispatch,
  Type,
  Idle,
  Status,
  SetStatus,
  LoadTypeface,
  LoadTexture,
  Text,
  Snapshot,
  Transition,
  Tick,
  AirSnapshot,
  Answer,
  Quit,
};

enum class DataKind { None, Text, Integers };

struct StartPreference {
  std::string name;  // FONT_MEMORY_SIZE, HORIZONTAL, VERTICAL or DIR
  std::string text;  // DIR's value
  int32_t number = 0;
};

struct Statement {
  StatementKind kind = StatementKind::Command;
  std::vector<StartPreference> preferences;  // start
  int32_t code = 0;                          // command, dispatch
  int32_t value = 0;                         // command value; status, set-status, idle, load-typeface, tick,
                                             // transition number
  bool hasValue = false;                     // idle, tick: N given; set-status: a number given
  int32_t duration = 0;                      // transition
  DataKind data = DataKind::None;
  std::string text;  // text data, type text, file names
  std::vector<int32_t> integers;
  bool yes = false;  // answer
};

// True with an empty result for a blank or comment line; false with a reason
// when the line is not a statement.
bool ParseStatement(std::string_view line, std::optional<Statement>& result, std::string& error);

// A text in double quotes, escaped as the parser reads it back: \\ \" \n \t,
// and \xHH for every other byte below 32 or above 126.
std::string QuoteText(std::string_view text);

}  // namespace quillion
