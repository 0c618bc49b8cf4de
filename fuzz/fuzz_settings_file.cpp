// A project settings file from outside: loaded as the current project and
// saved again.
#include "core/status.h"
#include "fuzz/fuzz_started_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillion;
  auto& engine = fuzzing::Engine();
  engine.Write("FUZZ.SET", data, size);
  SetStatusText(ST_PROJECT_NAME, "FUZZ");
  UI_Command(SET_LOAD_PROJECT, 0, nullptr);
  std::string output = engine.Path("OUTPUT.SET");
  UI_Command(SET_SAVE_PROJECT, 0, output.data());
  return 0;
}
