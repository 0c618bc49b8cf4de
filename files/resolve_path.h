// Making a stored directory text absolute against a base directory.
#pragma once

#include <string>
#include <string_view>

namespace quillion {

// "X:" and anything gives "X:\" and the rest; a text starting with "\" takes
// the base's drive (none on this system); a text starting with "/" is already
// absolute; any other text is the base, a separator (when the text is not
// empty) and the text.
std::string ResolvePath(std::string_view path, std::string_view base);

}  // namespace quillion
