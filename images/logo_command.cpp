#include "images/picture_commands.h"

namespace quillion {

// Not built yet: no picture becomes a logo.
int32_t AddLogo(const char*) { return 0; }

}  // namespace quillion
