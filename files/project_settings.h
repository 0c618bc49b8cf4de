// Project settings files (".SET"): presets, current attributes, margins, tab
// stops, flags, durations, directories, the page list's name, typefaces, the
// background picture and the palette, as one page stream.
#pragma once

#include <cstdint>
#include <string>

namespace quillion {

class IniFile;

// SET_SAVE_PROJECT: data is the settings file's path, or null for the first
// eight letters of the project name in the current directory.
int32_t SaveProject(const char* path);
// SET_LOAD_PROJECT: reads the settings file of the project name (entry 53):
// 0, -1 when the file cannot be opened, else the read's error code.
int32_t LoadProject();

// The settings file's path: ".SET" replaces the text from its first '.' on.
std::string SettingsFilePath(std::string name);

// SYS_START: loads the project named by entry 53; 0 when it loaded, 1 when
// there is none or it failed (the failure has been reported).
int32_t LoadProjectAtStart();

// The PROJECTS keys of the program's settings file, read by the shell at
// start-up and written at start-up and exit.
std::string LastProject(const IniFile& settings);  // "DEFAULT" when missing
std::string TemporaryDirectory(const IniFile& settings, const std::string& applicationDirectory);
std::string AutoSequencing(const IniFile& settings);  // empty when missing
void WriteApplicationDirectoryKey(IniFile& settings, const std::string& applicationDirectory);

struct ExitKeys {
  std::string temporaryDirectory;
  std::string projectName;  // entry 53
  std::string pageName;     // entry 39
  std::string pagePath;     // the shell's current page path
};
void WriteExitKeys(IniFile& settings, const ExitKeys& keys);

}  // namespace quillion
