// "quillion-cli exec": hosts the engine as the desktop shell does, driven by
// a script of statements, and prints one fact per line.
#pragma once

#include <iosfwd>
#include <string>

namespace quillion {

struct ExecOptions {
  std::string settingsPath;  // the program settings file; missing means empty settings
};

// Runs the script; the exit status: 0, or 2 after a statement that cannot be
// parsed or carried out (its "error <line>: <reason>" goes to err).
int RunExec(std::istream& script, std::ostream& out, std::ostream& err, const ExecOptions& options);

}  // namespace quillion
