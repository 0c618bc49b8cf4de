#include "images/export_commands.h"

namespace quillion {

// Not built yet: nothing is written.
int32_t ExportPage(const char*) { return 0; }
int32_t WriteThumbnail(const char*) { return 0; }

}  // namespace quillion
