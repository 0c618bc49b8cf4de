// Helpers for the rasteriser tests: fonts built from squares, a typeface
// memory holding one converted FACE file, and decoded images.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/char_cell.h"
#include "render/render_state.h"
#include "render/rendered_block.h"
#include "typeface/outline_encoder.h"
#include "typeface/ttf_builder.h"
#include "typeface/typeface_memory.h"

namespace quillion::test {

// A decoded image: coverage 0..128 by pen-relative column and
// baseline-relative row (negative above the baseline).
struct Raster {
  RenderedBlockHead head{};
  int32_t firstRow = 0;
  int32_t left = 0;
  std::vector<std::vector<uint8_t>> rows;
  bool valid = false;

  int32_t At(int32_t x, int32_t row) const;
  double Ink() const;  // in fully covered pixels
  // Ink extents: first and last columns and rows holding coverage >= min.
  struct Extent {
    int32_t left = 0, right = -1, top = 0, bottom = -1;
  };
  Extent InkExtent(int32_t minimum = 1) const;
};
Raster Decode(const std::byte* block);

// A pool with one FACE file (converted from font) in slot 0 and the
// rasteriser's buffers.
struct RenderPool {
  std::vector<std::byte> bytes;
  std::unique_ptr<TypefaceMemory> tm = std::make_unique<TypefaceMemory>();
  std::unique_ptr<RenderState> rs = std::make_unique<RenderState>();
  explicit RenderPool(const std::vector<uint8_t>& face, size_t size = 4u << 20);
};

// The FACE file of a TrueType font.
std::vector<uint8_t> ConvertToFace(const TtfFont& font);

// A font of squares: "A" is (0,0)-(1024,1024) so the cap height is 1024, "I"
// a stroke 256 units wide (10 pixels at height 40), and others as given.
TtfFont SquareFont();

// A cell of typeface 1 with the usual attributes.
CharCell TestCell(uint16_t code, int16_t height = 40);

// An OutlineStream of contours in font units: kind-0 contours, then kind-1.
std::vector<uint8_t> Outline(const std::vector<std::vector<ContourPoint>>& kind0,
                             const std::vector<std::vector<ContourPoint>>& kind1 = {});
std::vector<ContourPoint> Rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1);  // clockwise, as TrueType

}  // namespace quillion::test
