// "quillion-cli play": runs a page list on air without a display and writes
// what the on-air picture shows after every tick.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace quillion {

struct PlayOptions {
  std::string listPath;      // the page list (".PGL")
  std::string projectPath;   // the project (".SET"); empty: the pages lie beside the list
  std::string settingsPath;  // the program settings file; missing means empty settings
  std::string outDirectory;  // numbered PNG files go here; empty: raw frames go to the frame stream
  int32_t ticks = 0;         // 0: one pass through the list
};

// Plays the list; frames (raw RGBA, only without an output directory) go to
// frames, progress and messages to err. The exit status: 0, or 1 when the
// list, the project, a page or a frame could not be read or written.
int RunPlay(const PlayOptions& options, std::ostream& frames, std::ostream& err);

}  // namespace quillion
