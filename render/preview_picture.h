// The preview picture of a FACE typeface: its full name drawn in itself,
// black on white, one bit per pixel, by the glyph rasteriser from the
// converted outlines — so every host writes the same bytes for the same font.
#pragma once

#include <cstdint>
#include <span>

#include "typeface/face_file.h"

namespace quillion {

struct RenderState;

// Height of the capitals in the preview, and where the baseline lies: the
// name's 18-pixel line starts one row above the picture.
inline constexpr int32_t kPreviewCapHeight = 11;
inline constexpr int32_t kPreviewBaseline = 13;

// Draws the name in the face (a whole FACE file in memory) into a picture.
[[nodiscard]] PreviewPicture DrawPreviewPicture(RenderState& rs, std::span<const uint8_t> face, const char* name);
// Draws the face's own full name and stores the picture in the file image.
// False when the image is too short to hold a preview.
[[nodiscard]] bool StorePreviewPicture(std::span<uint8_t> face);

}  // namespace quillion
