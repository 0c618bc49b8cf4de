// The 64-entry colour palette the Colors tab edits in place and page files
// name colours from.
#include "page/attributes.h"

namespace quillion {

ColourRecord* ColourPaletteTable() { return PageAttributes().palette.data(); }

void ResetPalette() {
  auto& palette = PageAttributes().palette;
  palette.fill(ColourRecord{0, 0, 0, 0, 255, 0});
  palette[6] = ColourRecord{255, 255, 255, 255, 255, 0};
  palette[7] = ColourRecord{255, 0, 0, 0, 255, 0};
}

}  // namespace quillion
