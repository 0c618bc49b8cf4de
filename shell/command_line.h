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

// Words of one command-line string: split at characters below '!'; a word
// in double quotes may hold blanks.
std::vector<std::string> SplitCommandLine(const std::string& line);
// Applies the words in order. Relative paths are taken against the current
// directory (the application directory as it came in).
void ApplyCommandLine(const std::vector<std::string>& words, StartChoice& choice);

}  // namespace quillion
