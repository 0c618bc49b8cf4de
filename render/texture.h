// Textures: colours that fill a character with a picture.
//
// A colour record whose texture number n is 1..4 fills with the picture in
// picture slot 9 + n (typeface number 10 + n). The picture is tiled from the
// raster's top-left corner: pixel (x, y) of the frame buffer takes texel
// (x mod width, y mod height), y counted from the top and the picture's top
// row first, so neighbouring characters show one continuous texture.
//
// Drawing from the slot's RowCode pixel by pixel would decode the picture
// once for every character; instead each texture is decoded once into a grid
// of texels kept with the render buffers, and decoded again only when the
// slot's block changes: a new stamp (loaded, replaced or emptied) or a new
// address (compaction moved it). A slot is outside input (a texture file or a
// page's embedded picture): its block is decoded within the slot's length,
// and one that is not a whole PictureBlock, every row as wide as the picture,
// is no texture at all, so the colour draws as a plain colour.
//
// Texels are kept as straight colour (the block's pixels are premultiplied),
// so that a texel is drawn exactly as a plain colour of its red, green and
// blue would be, its alpha scaling the coverage.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillion {

struct TypefaceMemory;

inline constexpr int32_t kTextureCount = 4;
// The frame buffer is 1024 pixels each way: columns and rows of a larger
// picture beyond these never reach it, whatever the tiling.
inline constexpr int32_t kTextureSide = 1024;

// One decoded texture. texels holds width x height values 0xAARRGGBB, the
// top row first; width and height are 0 when the slot holds no texture.
struct TextureGrid {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> texels;
  // What the grid was decoded from.
  bool decoded = false;
  const std::byte* data = nullptr;
  int32_t size = 0;
  uint32_t stamp = 0;
};

struct TextureCache {
  std::array<TextureGrid, kTextureCount> grids;
};

// Where DrawBlock finds the textures its colours name; with no cache or no
// typeface memory every colour draws plain.
struct TextureSource {
  TextureCache* cache = nullptr;
  const TypefaceMemory* memory = nullptr;
};

// Texture n (1..4) as its slot holds it now, decoded when the slot changed;
// null when n is not a texture number or the slot holds no usable picture.
[[nodiscard]] const TextureGrid* FindTexture(const TextureSource& source, int32_t n);

// Decodes a PictureBlock (head and rows, exactly its length field long) into
// the grid. False, with the grid left empty, when the bytes are not one.
[[nodiscard]] bool DecodeTexture(std::span<const uint8_t> block, TextureGrid& grid);

// Forgets every decoded texture (the typeface memory is starting again).
void ForgetTextures(TextureCache& cache);

}  // namespace quillion
