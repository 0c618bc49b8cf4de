// The PNG reader, through libpng.
#pragma once

#include <cstdint>

#include "images/picture_reader.h"

namespace quillion {

// Reads a PNG picture from bytes already open into the target. Its alpha
// becomes the key.
[[nodiscard]] PictureResult ReadPng(PictureBytes& bytes, PictureTarget& target, int32_t mode);

}  // namespace quillion
