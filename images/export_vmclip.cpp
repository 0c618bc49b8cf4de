// The VmClip export: the page as a clip for the outside VM system.
#include "images/export_page.h"

namespace quillion {

// The clip's coding is not part of this engine yet: nothing is written.
int32_t ExportVmClip(const ExportSource&, const char*) { return 0; }

}  // namespace quillion
