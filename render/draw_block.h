// Drawing one rendered image into the frame buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/colour_record.h"
#include "render/frame_buffer.h"
#include "render/texture.h"

namespace quillion {

// Draws the block (a RenderedBlock: 20-byte head, then RowCode) with its
// first row at scanline line and its first column at x, coloured from top
// to bottom over rows gradient rows from image row start. Only scanlines
// that have a LineBuffer and are shown (bit 31) receive pixels; the others
// are decoded and skipped. Colours that name a texture fill from textures.
// Answers the rightmost x written, or -1.
int32_t DrawBlock(FrameBuffer& fb, const std::byte* block, int32_t line, int32_t x, const ColourRecord& top,
                  const ColourRecord& bottom, int32_t start, int32_t rows, const TextureSource& textures = {});

}  // namespace quillion
