#include "images/picture_commands.h"

namespace quillion {

// Not built yet: the page keeps no background picture.
int32_t LoadBackgroundCommand(int32_t, const char*) { return 0; }
int32_t RemoveBackgroundCommand() { return 0; }

}  // namespace quillion
