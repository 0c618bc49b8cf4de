// A page list from outside read into the sequence list, then written again.
#include "fuzz/fuzz_started_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillion;
  auto& engine = fuzzing::Engine();
  std::string input = engine.Write("INPUT.PGL", data, size);
  UI_Command(SYS_LOAD_SEQUENCE_LIST, 0, input.data());
  UI_Command(SET_SAVE_PAGE_LIST, 0, input.data());
  return 0;
}
