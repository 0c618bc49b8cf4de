// A preset style's sample: one character drawn by the page's own renderer
// into a small picture for the style gallery.
#pragma once

#include "page/page_links.h"

namespace quillion {

struct CharCell;

// Draws the cell centred into the picture (its pixels already cleared),
// through scratch scanlines at the bottom of the frame buffer, which no
// raster reaches. False when nothing could be drawn.
[[nodiscard]] bool DrawStyleSample(CharCell& cell, const page_link::SamplePicture& picture);

}  // namespace quillion
