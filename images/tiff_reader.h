// The TIFF reader: baseline grey, palette and RGB pictures in either byte order.
#pragma once

#include <cstdint>

#include "images/picture_reader.h"

namespace quillion {

// Reads a TIFF picture from bytes already open into the target.
[[nodiscard]] PictureResult ReadTiff(PictureBytes& bytes, PictureTarget& target, int32_t mode);

}  // namespace quillion
