// Arbitrary commands through the entry point of a started engine.
//
// The input is a series of records: a 16-bit code, a 32-bit value, a length
// byte and that many bytes of data (copied into a zeroed 32 KiB buffer, or no
// data when the length is 0). Start-up and shutdown are left out: their data
// is a record of addresses, not bytes. Idle passes of the shell run between
// commands, as they do in the application, and at the end until the page is
// drawn completely. Commands that write files (a
// page or project saved under a fuzzed name) write them into a scratch
// directory of the process's own, emptied after every input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/entry.h"
#include "host/host.h"
#include "platform/platform.h"

namespace {

class QuietHost final : public quillion::Host {
 public:
  void ShowMessage(const quillion::MessageBox&) override {}
  bool AskQuestion(const quillion::MessageBox&) override { return false; }
  void EndProcess() override { std::abort(); }
};

struct Scratch {
  std::filesystem::path directory;
  Scratch() {
    char pattern[] = "/tmp/quillion-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
    directory = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
};

const std::filesystem::path& ScratchDirectory() {
  static const Scratch scratch;
  return scratch.directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillion;
  const std::filesystem::path& scratch = ScratchDirectory();
  static IniFile settings;
  settings.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", 1);
  InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings});
  ResetEngine();
  QuietHost host;
  host.Install();
  if (SignedResult(UI_Command(SYS_START, 0, host.StartupRecord(scratch.string()))) < 0) std::abort();

  std::vector<uint8_t> buffer(32768);  // the largest record a command reads fits
  size_t pos = 0;
  while (pos + 7 <= size) {
    int32_t code = data[pos] | (data[pos + 1] << 8);
    int32_t value;
    std::memcpy(&value, data + pos + 2, 4);
    size_t length = data[pos + 6];
    pos += 7;
    length = std::min(length, size - pos);
    if (code == SYS_START || code == SYS_SHUTDOWN) continue;
    std::fill(buffer.begin(), buffer.end(), 0);
    std::memcpy(buffer.data(), data + pos, length);
    pos += length;
    UI_Command(code, value, length ? buffer.data() : nullptr);
    ShellIdle(host);
  }
  // The page is then drawn to the end, as the idle handler would draw it.
  for (int32_t passes = 0; passes < 1000 && EngineHasIdleWork(); ++passes) ShellIdle(host);
  UI_Command(SYS_SHUTDOWN, 0, nullptr);
  ResetEngine();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(scratch, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  return 0;
}
