// Writing the display picture as a PNG file.
#pragma once

#include <string>

#include "host/display_picture.h"

namespace quillion {

// Writes the picture as 8-bit RGBA, top row first, the key as alpha. False
// with a reason when the file cannot be written.
[[nodiscard]] bool WritePicturePng(const std::string& path, const DisplayPicture& picture, std::string& reason);

}  // namespace quillion
