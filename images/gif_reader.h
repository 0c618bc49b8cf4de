// The GIF reader: GIF87a and GIF89a pictures.
#pragma once

#include <cstdint>

#include "images/picture_reader.h"

namespace quillion {

// Reads a GIF picture from bytes already open into the target.
[[nodiscard]] PictureResult ReadGif(PictureBytes& bytes, PictureTarget& target, int32_t mode);

}  // namespace quillion
