/*
 * Brings the engine up for one command-line run and takes it down again. The constructor loads the
 * settings and installs the platform services and the host, Start issues the start command, and
 * OpenProject passes the project path through a status entry to the load command. The destructor
 * undoes this.
 */
#include "cli/engine_session.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "core/status.h"
#include "engine/entry.h"
#include "platform/platform.h"

namespace quillion {

EngineSession::EngineSession(Host& host, const std::string& settingsPath) : host_(host) {
  const std::string path = ProgramSettingsPath(settingsPath);
  UseProgramSettings(path);
  settings_.Load(path);
  InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings_});
  host_.Install();
}

// The shutdown command runs while the platform services are still installed. They are cleared
// last, but before settings_, whose address they were given, is destroyed.
EngineSession::~EngineSession() {
  if (EngineStarted()) (void)Dispatch(SYS_SHUTDOWN, 0, nullptr);
  ResetEngine();
  InstallPlatform(PlatformServices{});
}

bool EngineSession::Start(std::ostream& err) {
  char cwd[PATH_MAX];
  const std::string directory = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
  if (SignedResult(UI_Command(SYS_START, 0, host_.StartupRecord(directory))) < 0 || !EngineStarted()) {
    err << "quillion-cli: the engine could not start\n";
    return false;
  }
  return true;
}

// The project is opened as the desktop opens one: its name (here its path)
// in entry 53, then the load command, which also sets its pages directory.
bool EngineSession::OpenProject(const std::string& projectPath, std::ostream& err) {
  if (projectPath.empty()) return true;
  std::error_code ec;
  // With ec given, a failure is reported there instead of thrown; lexically_normal resolves "."
  // and ".." by text alone.
  const std::string path = std::filesystem::absolute(projectPath, ec).lexically_normal().string();
  if (!ec && FitsStatusText(path)) {
    SetStatusText(ST_PROJECT_NAME, path.c_str());
    if (SignedResult(UI_Command(SET_LOAD_PROJECT, 0, nullptr)) == 0) return true;
  }
  err << "quillion-cli: cannot read the project " << projectPath << '\n';
  return false;
}

// Strictly less, which leaves room for the terminating zero.
bool FitsStatusText(const std::string& text) { return text.size() < static_cast<size_t>(kStatusTextSize); }

void SayNoTypefaces(std::ostream& err) {
  err << "quillion-cli: no --project: no typefaces are loaded, the pages show no text\n";
}

}  // namespace quillion
