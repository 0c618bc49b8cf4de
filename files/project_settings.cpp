/*
 * Saves and loads project settings files and reads and writes the PROJECTS keys of the program's
 * settings. SaveProject and LoadProject both get their path from SettingsFilePath, then hand the
 * content to the page stream routines. Loading fills the shared engine state and status entries,
 * so the work after the read depends on it: directories are made absolute, the page list is loaded
 * and the defaults are copied. The key functions at the end touch only the IniFile passed in.
 */
#include "files/project_settings.h"

#include <cstring>

#include "core/file_io.h"
#include "core/state.h"
#include "core/status.h"
#include "files/page_list.h"
#include "files/page_stream.h"
#include "files/resolve_path.h"
#include "page/page_links.h"
#include "page/text_buffer.h"
#include "platform/ini_file.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr size_t kSaveNameLimit = 8;
constexpr const char* kProjectsSection = "PROJECTS";

std::string ApplicationDirectory() {
  const char* start = StartupRecord().startDirectory;
  return start ? start : "";
}

// Gives 0 for a bare name. For "C:\A.B\SHOW.OLD" it gives 7, so the search for a dot starts at
// "SHOW" and the settings path becomes "C:\A.B\SHOW.SET".
size_t NameStart(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string SettingsFilePath(std::string name) {
  // Only the file's own name is cut: a '.' in a directory name stays.
  const size_t dot = name.find('.', NameStart(name));
  if (dot != std::string::npos) name.resize(dot);
  return name + ".SET";
}

int32_t SaveProject(const char* data) {
  // A path too long for the engine is refused by the file routines, not cut.
  std::string path = data ? std::string(data) : std::string(StatusText(ST_PROJECT_NAME)).substr(0, kSaveNameLimit);
  path = SettingsFilePath(path);
  EngineFile file;
  if (int32_t error = FileCreateReplacement(file, path.c_str())) {
    ReportFileError(error, file);
    return 0;
  }
  // A failed write abandons the replacement, so the commit below is reached only after the whole
  // stream was written.
  if (int32_t error = WritePageStream(file, kSettingsTemplate)) {
    FileAbandonReplacement(file);
    ReportFileError(error, file);
    return 0;
  }
  if (int32_t error = FileCommitReplacement(file)) ReportFileError(error, file);
  return 0;
}

int32_t LoadProject() {
  std::string name = StatusText(ST_PROJECT_NAME);
  // A name without a separator is looked for in the application directory; one with either kind of
  // separator is used as it stands.
  if (name.find('\\') == std::string::npos && name.find('/') == std::string::npos) {
    name = ApplicationDirectory() + "\\" + name;
  }
  const std::string path = SettingsFilePath(name);
  EngineFile file;
  if (int32_t error = FileOpen(file, path.c_str(), FILE_READ)) {
    ReportFileError(error, file);
    return -1;
  }
  TypefaceMemory& tm = Typefaces();
  // This comes after the open, so a settings file that cannot be opened leaves the loaded
  // typefaces and their paths as they were.
  ReleaseSlots(tm);
  for (TypefaceSlot& slot : tm.slots) std::memset(slot.path, 0, sizeof slot.path);
  SetStatusText(ST_FIRST_DIRECTORY + 1, "");  // the exported graphics directory

  // A read error does not stop the load: the steps below still run on whatever was read, and the
  // error is returned at the end. A close error is only reported.
  const int32_t error = ReadPageStream(file);
  if (error != 0) ReportFileError(error, file);
  if (int32_t closeError = FileClose(file.handle)) ReportFileError(closeError, file);

  const std::string base = ApplicationDirectory();
  for (int32_t entry = ST_PAGES_DIRECTORY; entry <= ST_LAST_DIRECTORY; ++entry) {
    SetStatusText(entry, ResolvePath(StatusText(entry), base).c_str());
  }
  MarkRowsChangedFrom(0);
  page_link::RefreshDisplay();
  const int32_t count = LoadSequenceList(nullptr);
  if (StartupRecord().sequenceCount != nullptr) *StartupRecord().sequenceCount = count;

  EngineState& s = Shared();
  // The defaults are taken after the read, so they hold the project's values and not the previous
  // ones.
  s.defaultPageType = s.pageType;
  s.defaultDuration = s.pageDuration;
  s.defaultDwell = static_cast<int16_t>(StatusValue(ST_DWELL));
  for (int32_t entry = 0; entry < kStatusEntryCount; ++entry) RefreshStatus(entry);
  return error;
}

int32_t LoadProjectAtStart() {
  // An empty name gives 1 without touching any file; -1 and read errors from LoadProject become 1
  // too.
  if (StatusText(ST_PROJECT_NAME)[0] == '\0') return 1;
  return LoadProject() == 0 ? 0 : 1;
}

std::string LastProject(const IniFile& settings) {
  return settings.GetText(kProjectsSection, "LAST_PROJECT", "DEFAULT");
}

std::string TemporaryDirectory(const IniFile& settings, const std::string& applicationDirectory) {
  // The application directory stands in when the key is missing.
  return settings.GetText(kProjectsSection, "TEMPORARY_DIRECTORY", applicationDirectory);
}

std::string AutoSequencing(const IniFile& settings) {
  return settings.GetText(kProjectsSection, "AUTO_SEQUENCING", "");
}

void WriteApplicationDirectoryKey(IniFile& settings, const std::string& applicationDirectory) {
  settings.Set(kProjectsSection, "APPLICATION_DIRECTORY", applicationDirectory);
}

void WriteExitKeys(IniFile& settings, const ExitKeys& keys) {
  settings.Set(kProjectsSection, "TEMPORARY_DIRECTORY", keys.temporaryDirectory);
  settings.Set(kProjectsSection, "LAST_PROJECT", keys.projectName);
  settings.Set(kProjectsSection, "LAST_PAGE", keys.pageName);
  settings.Set(kProjectsSection, "LAST_PAGE_PATH", keys.pagePath);
}

}  // namespace quillion
