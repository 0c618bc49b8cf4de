// Writing PNG pictures with libpng.
//
// PNG's alpha is straight by definition, while the display picture holds its
// colour premultiplied by the key. StraightRgba turns a row of the frame's
// pixels into straight RGBA bytes (each colour byte times 255 over the key,
// rounded to nearest and limited to 255; a pixel keyed out entirely becomes
// 0, 0, 0, 0), and WritePng writes rows of such bytes, top row first, as an
// 8-bit RGBA picture.
#pragma once

#include <cstdint>
#include <functional>

#include "core/file_io.h"

namespace quillion {

// One colour byte of a premultiplied pixel as straight colour.
[[nodiscard]] uint8_t StraightColour(uint8_t colour, uint8_t key);
// width pixels of blue, green, red and key into 4 x width bytes of red,
// green, blue and alpha.
void StraightRgba(const uint32_t* pixels, int32_t width, uint8_t* rgba);

// Fills the next row, top row first: 4 x width bytes of straight RGBA.
using PngRowSource = std::function<void(uint8_t* rgba)>;

// Writes a width x height picture into the open file, asking for each row in
// turn. 0, or the error number of the write that failed (EIO when libpng
// itself gave up).
[[nodiscard]] int32_t WritePng(EngineFile& file, int32_t width, int32_t height, const PngRowSource& nextRow);

}  // namespace quillion
