// Pasting what another program may have put on the clipboard: plain text
// and, under Quillion's own cell type, a record that carries a valid owner
// tag and text hash but arbitrary cell bytes.
//
// The input is a 16-bit text length, that many bytes of text, then the
// cells. Paste, undo, copy and the shell's idle passes run over the result.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/engine.h"
#include "engine/entry.h"
#include "host/host.h"
#include "platform/clipboard.h"
#include "platform/platform.h"

namespace {

class QuietHost final : public quillion::Host {
 public:
  void ShowMessage(const quillion::MessageBox&) override {}
  bool AskQuestion(const quillion::MessageBox&) override { return false; }
  void EndProcess() override { std::abort(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillion;
  if (size < 2) return 0;
  const size_t textLength = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), textLength);
  const std::span<const std::byte> cells(reinterpret_cast<const std::byte*>(data + 2 + textLength),
                                         size - 2 - textLength);

  static IniFile settings;
  static MemoryClipboard clipboard;
  settings.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", 1);
  InstallPlatform(PlatformServices{&SystemBlockAllocator(), &settings, &clipboard});
  ResetEngine();
  QuietHost host;
  host.Install();
  if (SignedResult(UI_Command(SYS_START, 0, host.StartupRecord("/nonexistent"))) < 0) std::abort();

  clipboard.Place(text, MakeCellRecord(text, cells));
  UI_Command(CLIP_PASTE, 0, nullptr);
  for (int i = 0; i < 20; ++i) ShellIdle(host);
  UI_Command(KEY_HOME, 0, nullptr);
  UI_Command(CLIP_COPY, 0, nullptr);
  UI_Command(CLIP_PASTE, 0, nullptr);
  UI_Command(CLIP_UNDO, 0, nullptr);
  UI_Command(EDIT_WRAP_PAGE, 0, nullptr);
  for (int i = 0; i < 20; ++i) ShellIdle(host);
  UI_Command(SYS_SHUTDOWN, 0, nullptr);
  ResetEngine();
  InstallPlatform(PlatformServices{});
  return 0;
}
