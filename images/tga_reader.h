// The TGA reader: Truevision Targa pictures, plain and run-length.
#pragma once

#include <cstdint>

#include "images/picture_reader.h"

namespace quillion {

// Reads a TGA picture from bytes already open into the target.
[[nodiscard]] PictureResult ReadTga(PictureBytes& bytes, PictureTarget& target, int32_t mode);

}  // namespace quillion
