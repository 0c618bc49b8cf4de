// The PCX reader: ZSoft paintbrush pictures.
#pragma once

#include <cstdint>

#include "images/picture_reader.h"

namespace quillion {

// Reads a PCX picture from bytes already open into the target.
[[nodiscard]] PictureResult ReadPcx(PictureBytes& bytes, PictureTarget& target, int32_t mode);

}  // namespace quillion
