// The application-wide values the shell keeps while it runs: directories,
// the project, the page last opened, the preferences, and the settings file.
#pragma once

#include <optional>
#include <string>

#include "host/input_bridges.h"
#include "platform/ini_file.h"
#include "shell/shell_host.h"

namespace quillion {

enum AutoPageSave : int32_t { kAlwaysSave = 0, kAskFirst = 1, kNeverSave = 2 };

struct Session {
  IniFile settings;
  std::string settingsPath;
  std::string applicationDirectory;
  std::string temporaryDirectory;
  std::string projectName = "DEFAULT";
  std::string autoSequencing;
  std::string lastPagePath;
  // The undo history's revision when the page was last saved; none while
  // it has not been saved since it was started or opened.
  std::optional<uint64_t> savedPageRevision;
  int32_t autoPageSave = kNeverSave;
  bool engineStarted = false;
  bool commandLineGiven = false;
  ShellHost host;
  // Where the shell's engine commands go: the engine, or a test's recorder.
  CommandSink* commands = &EngineCommands();

  int32_t Send(FunctionCode code, int32_t value = 0, void* data = nullptr) {
    return static_cast<int16_t>(commands->Command(code, value, data) & 0xFFFF);
  }
  // The engine takes paths of up to kLongestPath bytes. A longer one is
  // refused as the engine refuses it, with the "File Access Error" box for
  // ENAMETOOLONG, before the shell changes anything for it: true when refused.
  bool RefusePath(const std::string& path);
  // A command with a path, which goes whole; -1 and nothing sent when the
  // path is refused.
  int32_t SendPath(FunctionCode code, int32_t value, const std::string& path);
  std::string PageName() const { return host.StatusTextAt(ST_PAGE_NAME); }
  // The page holds changes that no save has taken: the engine counts it as
  // modified (saving does not change that) and its history has changed
  // since the last save.
  bool PageHasUnsavedChanges() const;
  void NotePageSaved();
  // The directory pages are opened from and saved to.
  std::string PageDirectory() const;
  bool SaveSettings() const;
};

}  // namespace quillion
