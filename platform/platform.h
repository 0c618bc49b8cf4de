// The services the engine takes from its host and the operating system.
//
// A host installs its own before SYS_START; until then the engine uses the
// system allocator, an empty in-memory settings file and an in-memory
// clipboard.
#pragma once

#include <string>

#include "platform/clipboard.h"
#include "platform/ini_file.h"
#include "platform/memory.h"

namespace quillion {

struct PlatformServices {
  BlockAllocator* memory = nullptr;
  IniFile* programSettings = nullptr;  // the program's QUILLION.INI, already read
  Clipboard* clipboard = nullptr;      // the system clipboard
};

const PlatformServices& Platform();
// Null members are replaced by the defaults.
void InstallPlatform(const PlatformServices& services);

// The program settings file: settingsOverride when not empty, else
// $QUILLION_SETTINGS, else $XDG_CONFIG_HOME/quillion/QUILLION.INI
// (~/.config/quillion/QUILLION.INI when XDG_CONFIG_HOME is unset).
std::string ProgramSettingsPath(const std::string& settingsOverride = {});
// The directory of the program settings file, created when missing.
bool EnsureParentDirectory(const std::string& path);

// The outside VM video system learns of a new clip through its own settings
// file, VM.INI, which lives beside the program settings file, and through a
// notice sent to its window. How a notice reaches a window depends on the
// desktop, so the host installs the sender; without one (quillion-cli, tests,
// a desktop with no such receiver) a notice does nothing.
using ClipReceiverNotifier = void (*)();
// Installs the sender of notices; null removes it.
void SetClipReceiverNotifier(ClipReceiverNotifier notifier);
// Sends one notice through the installed sender, if any.
void NotifyClipReceiver();
// "VM.INI" in the directory of the program settings file at settingsPath.
std::string ClipReceiverIniPath(const std::string& settingsPath);
// The host names the settings file it runs with (a --settings file, say), so
// that VM.INI lies beside it; until then it lies beside ProgramSettingsPath().
void UseProgramSettings(const std::string& settingsPath);
// VM.INI beside the settings file in use.
std::string ClipReceiverIni();

}  // namespace quillion
