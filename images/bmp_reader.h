// The BMP reader: Windows and OS/2 bitmaps.
#pragma once

#include <cstdint>

#include "images/picture_reader.h"

namespace quillion {

// Reads a BMP picture from bytes already open into the target.
[[nodiscard]] PictureResult ReadBmp(PictureBytes& bytes, PictureTarget& target, int32_t mode);

}  // namespace quillion
