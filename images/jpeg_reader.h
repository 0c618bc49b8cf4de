// The JPEG reader, through libjpeg-turbo.
#pragma once

#include <cstdint>

#include "images/picture_reader.h"

namespace quillion {

// Reads a JPEG picture (baseline or progressive, grey or colour) from bytes
// already open into the target. CMYK pictures answer 3.
[[nodiscard]] PictureResult ReadJpeg(PictureBytes& bytes, PictureTarget& target, int32_t mode);

}  // namespace quillion
