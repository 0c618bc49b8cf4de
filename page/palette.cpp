// The 64-entry colour palette the Colors tab edits in place and page files
// name colours from.
#include "engine/engine.h"
#include "page/attributes.h"

namespace quillion {

ColourRecord* ColourPaletteTable() { return g_engine.attributes.palette.data(); }

void ResetPalette() {
  auto& palette = g_engine.attributes.palette;
  palette.fill(ColourRecord{0, 0, 0, 0, 255, 0});
  palette[6] = ColourRecord{255, 255, 255, 255, 255, 0};
  palette[7] = ColourRecord{255, 0, 0, 0, 255, 0};
}

}  // namespace quillion
