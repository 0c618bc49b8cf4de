// A started engine shared by the file-reader fuzz targets: started once per
// process in its own scratch directory, with a host that answers nothing.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/entry.h"
#include "host/host.h"
#include "platform/platform.h"

namespace quillion::fuzzing {

// EndProcess aborts, so an engine that asks to end the process shows up as a crash of the run.
class QuietHost final : public Host {
 public:
  void ShowMessage(const MessageBox&) override {}
  bool AskQuestion(const MessageBox&) override { return false; }
  void EndProcess() override { std::abort(); }
};

struct StartedEngine {
  IniFile settings;
  QuietHost host;
  std::string directory;

  StartedEngine() {
    char pattern[] = "/tmp/quillion-fuzz-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so pattern has to be a writable array.
    if (::mkdtemp(pattern) == nullptr) std::abort();
    directory = pattern;
    settings.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", 1);
    InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings});
    ResetEngine();
    host.Install();
    if (SignedResult(UI_Command(SYS_START, 0, host.StartupRecord(directory))) < 0) std::abort();
  }
  // Shutdown runs while settings and host are still alive: members are destroyed only after this
  // body, and the platform was given a pointer to settings.
  ~StartedEngine() {
    UI_Command(SYS_SHUTDOWN, 0, nullptr);
    ResetEngine();
    for (const char* name : {"INPUT.PAG", "OUTPUT.PAG", "FUZZ.SET", "OUTPUT.SET", "INPUT.PGL"}) {
      ::unlink((directory + "/" + name).c_str());
    }
    ::rmdir(directory.c_str());
  }
  std::string Path(const char* name) const { return directory + "/" + name; }
  std::string Write(const char* name, const uint8_t* data, size_t size) const {
    const std::string path = Path(name);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
  }
};

inline StartedEngine& Engine() {
  // Started on the first call and shut down at normal process exit; an abort skips the destructor.
  static StartedEngine engine;
  return engine;
}

}  // namespace quillion::fuzzing
