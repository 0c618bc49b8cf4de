// Arbitrary scripts through the exec statement parser. Every line must parse
// or be refused with a reason, and every text the tool prints quoted must
// read back as the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/exec_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  while (!script.empty()) {
    size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);

    std::optional<quillion::Statement> st;
    std::string error;
    if (!quillion::ParseStatement(line, st, error) && error.empty()) std::abort();

    // The quoted form of any text is a statement whose text is that text.
    std::optional<quillion::Statement> back;
    std::string quoted = "type " + quillion::QuoteText(line);
    if (!quillion::ParseStatement(quoted, back, error) || !back || back->text != line) std::abort();
  }
  return 0;
}
