// Which picture slots the page uses, and releasing the others.
//
// A picture slot (typeface numbers 11..14) is used by every cell that shows
// it as a logo and by every colour that names it as a texture (texture n is
// the picture of typeface 10 + n). Deleting a logo character leaves its slot
// alone, since another cell may show the same logo and undo may bring the
// character back; the slots nothing uses are released here instead, when a
// logo is added and when a page has been read.
#pragma once

#include <cstdint>

namespace quillion {

// The picture typeface numbers the page's rows use, as a set of TypefaceBit.
[[nodiscard]] uint32_t PicturesInUse();
// Empties every picture slot the page does not use and compacts the typeface
// memory.
void ReleaseUnusedPictureSlots();

}  // namespace quillion
