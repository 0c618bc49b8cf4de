// Writing pictures as RGBA: the display and on-air pictures as PNG files,
// and frames as bytes.
//
// The engine keeps a picture bottom-up as 0xKKRRGGBB pixels whose colour is
// premultiplied by the key (a pixel keyed at half level holds half its
// colour). Outside tools expect straight colour beside an alpha channel, so
// a frame can be converted: each colour byte becomes colour x 255 / key,
// rounded to nearest and limited to 255, the key becomes alpha, and a pixel
// with key 0 (video shows through) becomes 0, 0, 0, 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/display_picture.h"
#include "images/png_writer.h"

namespace quillion {

// The picture as 8-bit RGBA bytes, top row first, the key as alpha: with
// straight colour, or with the colour as the picture holds it.
enum class ColourForm { AsStored, Straight };
void PictureRgba(const DisplayPicture& picture, ColourForm form, std::vector<uint8_t>& bytes);

// Writes width x height RGBA bytes, top row first, as a PNG file. False with
// a reason when the file cannot be written (nothing is left behind).
[[nodiscard]] bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgba,
                                std::string& reason);

// Writes the picture as 8-bit RGBA, top row first, with straight colour and
// the key as alpha, as PNG's alpha is defined. False with a reason when the
// file cannot be written.
[[nodiscard]] bool WritePicturePng(const std::string& path, const DisplayPicture& picture, std::string& reason);

}  // namespace quillion
