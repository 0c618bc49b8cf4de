#include "render/texture.h"

#include <algorithm>

#include "render/picture_block.h"
#include "typeface/glyph_lookup.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr uint32_t kOpaque = 255;

// A premultiplied channel as straight colour under its alpha (1..254).
uint32_t Straight(uint32_t channel, uint32_t alpha) {
  return std::min<uint32_t>((channel * 255 + alpha / 2) / alpha, 255);
}

// A decoded pixel (red, green, blue, alpha, premultiplied) as a texel.
uint32_t Texel(const uint8_t* rgba) {
  uint32_t red = rgba[0], green = rgba[1], blue = rgba[2];
  const uint32_t alpha = rgba[3];
  if (alpha == 0) return 0;
  if (alpha != kOpaque) {
    red = Straight(red, alpha);
    green = Straight(green, alpha);
    blue = Straight(blue, alpha);
  }
  return alpha << 24 | red << 16 | green << 8 | blue;
}

void Empty(TextureGrid& grid) {
  grid.width = 0;
  grid.height = 0;
  grid.texels.clear();
}

}  // namespace

bool DecodeTexture(std::span<const uint8_t> block, TextureGrid& grid) {
  Empty(grid);
  const PictureSize size = PictureBlockSize(block);  // checks the length field against the bytes
  if (size.width < 1 || size.height < 1) return false;
  const int32_t width = std::min(size.width, kTextureSide);
  const int32_t height = std::min(size.height, kTextureSide);

  grid.texels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::array<uint8_t, 4 * kMaxDecodedPixels> row{};
  PictureRowCursor cursor(block.subspan(sizeof(PictureBlockHead)));
  for (int32_t y = 0; y < height; ++y) {
    // A row narrower than the picture, or a block that ends before its last
    // row, is not a picture that can be tiled.
    if (DecodePictureRow(cursor, row.data()) < width) {
      Empty(grid);
      return false;
    }
    uint32_t* out = grid.texels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) out[x] = Texel(row.data() + 4 * x);
  }
  grid.width = width;
  grid.height = height;
  return true;
}

const TextureGrid* FindTexture(const TextureSource& source, int32_t n) {
  if (source.cache == nullptr || source.memory == nullptr || n < 1 || n > kTextureCount) return nullptr;
  const TypefaceSlot& slot = source.memory->slots[static_cast<size_t>(kFirstPictureSlot - 1 + n)];
  TextureGrid& grid = source.cache->grids[static_cast<size_t>(n - 1)];
  if (!grid.decoded || grid.data != slot.data || grid.size != slot.size || grid.stamp != slot.stamp) {
    (void)DecodeTexture(SlotBytes(slot), grid);
    grid.decoded = true;
    grid.data = slot.data;
    grid.size = slot.size;
    grid.stamp = slot.stamp;
  }
  return grid.width > 0 ? &grid : nullptr;
}

void ForgetTextures(TextureCache& cache) {
  for (TextureGrid& grid : cache.grids) {
    Empty(grid);
    grid.decoded = false;
  }
}

}  // namespace quillion
