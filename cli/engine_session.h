// The engine hosted by a command-line run, started and given a project as
// the desktop would: the program settings file, the start-up command in the
// working directory, and the project's settings (its typefaces, presets and
// pages directory) loaded as the project dialog loads them.
#pragma once

#include <iosfwd>
#include <string>

#include "host/host.h"
#include "platform/ini_file.h"

namespace quillion {

class EngineSession {
 public:
  // Reads the settings file (missing means empty settings) and installs the
  // platform services and the host; the engine itself is not started yet.
  EngineSession(Host& host, const std::string& settingsPath);
  // Shuts a started engine down and uninstalls everything.
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // SYS_START with the working directory as the application directory.
  // False, with a line on err, when the engine could not start.
  [[nodiscard]] bool Start(std::ostream& err);
  // Loads the project's settings file; an empty path is no project. False,
  // with a line on err, when it cannot be read.
  [[nodiscard]] bool OpenProject(const std::string& projectPath, std::ostream& err);

 private:
  Host& host_;
  IniFile settings_;
};

// Whether a path fits a status text entry (and so the engine's path buffer).
[[nodiscard]] bool FitsStatusText(const std::string& text);

// Said once when a run has no project, so that pictures without text are not
// taken for a fault: the typefaces are the project's.
void SayNoTypefaces(std::ostream& err);

}  // namespace quillion
