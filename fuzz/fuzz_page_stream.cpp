// A page file from outside: opened as a page, saved again and opened again,
// so that whatever the reader leaves in the page also goes through the
// writer and back.
#include "fuzz/fuzz_started_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillion;
  auto& engine = fuzzing::Engine();
  std::string input = engine.Write("INPUT.PAG", data, size);
  std::string output = engine.Path("OUTPUT.PAG");
  UI_Command(PAGE_OPEN, 0, input.data());
  UI_Command(PAGE_SAVE, 0, output.data());
  UI_Command(PAGE_OPEN, 0, output.data());
  return 0;
}
