// The words of the command line: a project settings file (".SET") and a
// page (".PAG"), either of which picks the project to start with.
#pragma once

#include <string>
#include <vector>

namespace quillion {

struct StartChoice {
  std::string applicationDirectory;  // in: the current directory
  std::string projectName;           // in: the last project
  bool projectNamed = false;
  std::string pageName;  // the page to open after start-up
  std::string pagePath;
};

// The desktop's own options, taken out of the program's arguments (without
// the program name); the other words are the command line of the start-up.
//   --settings FILE  the program settings file
//   --home           start in ~/Quillion
//   --no-resume      do not resume a sequence that was running when the
//                    program last ended (and forget it)
struct ShellOptions {
  std::string settingsPath;
  bool home = false;
  bool resume = true;
  std::vector<std::string> words;
};
[[nodiscard]] ShellOptions ParseShellOptions(const std::vector<std::string>& arguments);

// Words of one command-line string: split at characters below '!'; a word
// in double quotes may hold blanks.
std::vector<std::string> SplitCommandLine(const std::string& line);
// Applies the words in order. Relative paths are taken against the current
// directory (the application directory as it came in).
void ApplyCommandLine(const std::vector<std::string>& words, StartChoice& choice);

}  // namespace quillion
