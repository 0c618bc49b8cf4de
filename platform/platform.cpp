/*
 * Keeps the one table of host services and works out where the settings files lie. Platform()
 * answers a reference to the table that InstallPlatform rewrites in place, so a reference taken
 * earlier sees a later install. The path functions only build strings, and EnsureParentDirectory
 * is what creates directories on the disk.
 */
#include "platform/platform.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace quillion {
namespace {

IniFile g_defaultSettings;
MemoryClipboard g_defaultClipboard;
PlatformServices g_services{&SystemBlockAllocator(), &g_defaultSettings, &g_defaultClipboard};
ClipReceiverNotifier g_clipNotifier = nullptr;

}  // namespace

const PlatformServices& Platform() { return g_services; }

// Only the pointers are kept, so the installed objects must live as long as the engine may use
// them.
void InstallPlatform(const PlatformServices& services) {
  g_services.memory = services.memory ? services.memory : &SystemBlockAllocator();
  g_services.programSettings = services.programSettings ? services.programSettings : &g_defaultSettings;
  g_services.clipboard = services.clipboard ? services.clipboard : &g_defaultClipboard;
}

std::string ProgramSettingsPath(const std::string& settingsOverride) {
  if (!settingsOverride.empty()) return settingsOverride;
  // A variable that is set but empty counts as unset, here and for the two below.
  if (const char* env = std::getenv("QUILLION_SETTINGS"); env && *env) return env;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = std::string(home) + "/.config";
  } else {
    config = ".config";
  }
  return config + "/quillion/QUILLION.INI";
}

bool EnsureParentDirectory(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return true;
  std::string dir = path.substr(0, slash);
  // For "/a/b/f" this makes "/a", then "/a/b". Starting at 1 skips the empty name before a leading
  // slash, and EEXIST lets the levels already there pass.
  for (size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos == dir.size() || dir[pos] == '/') {
      std::string part = dir.substr(0, pos);
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

void SetClipReceiverNotifier(ClipReceiverNotifier notifier) { g_clipNotifier = notifier; }

void NotifyClipReceiver() {
  if (g_clipNotifier) g_clipNotifier();
}

std::string ClipReceiverIniPath(const std::string& settingsPath) {
  const size_t slash = settingsPath.find_last_of('/');
  if (slash == std::string::npos) return "VM.INI";
  return settingsPath.substr(0, slash + 1) + "VM.INI";
}

namespace {
std::string& SettingsInUse() {
  // Built on first use, so the path can be set or read during static initialisation too.
  static std::string path;
  return path;
}
}  // namespace

void UseProgramSettings(const std::string& settingsPath) { SettingsInUse() = settingsPath; }

std::string ClipReceiverIni() {
  const std::string& used = SettingsInUse();
  return ClipReceiverIniPath(used.empty() ? ProgramSettingsPath() : used);
}

}  // namespace quillion
