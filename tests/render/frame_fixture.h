// A frame buffer of its own for the drawing tests, and hand-made blocks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/colour_record.h"
#include "render/frame_buffer.h"
#include "render/rendered_block.h"

namespace quillion::testing {

class FrameTest : public ::testing::Test {
 protected:
  FrameTest() : memory_(kFrameBufferBytes) { InitFrameBuffer(fb, memory_.data()); }

  // Gives scanlines first..last LineBuffers, shown, as composing does.
  void MapLines(int32_t first, int32_t last) {
    for (int32_t y = first; y <= last; ++y) {
      const uint32_t n = AllocateLineBuffer(fb);
      ASSERT_NE(n, 0u);
      fb.map[static_cast<size_t>(y)] = n | kLineShown;
    }
  }
  uint8_t* PixelBytes(int32_t x, int32_t y) {
    return LineBuffer(fb, fb.map[static_cast<size_t>(y)]) + static_cast<size_t>(x) * kPixelBytes;
  }
  std::array<uint8_t, 4> At(int32_t x, int32_t y) {
    const uint8_t* p = PixelBytes(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  void Fill(int32_t y, std::array<uint8_t, 4> bgrk) {
    for (int32_t x = 0; x < kLinePixels; ++x) std::copy(bgrk.begin(), bgrk.end(), PixelBytes(x, y));
  }

  std::vector<uint8_t> memory_;
  FrameBuffer fb;
};

// A block whose RowCode is the given bytes (the head's length covers them).
inline std::vector<std::byte> Block(std::initializer_list<int> code) {
  std::vector<std::byte> block(sizeof(RenderedBlockHead) + code.size() + (code.size() & 1));
  size_t i = sizeof(RenderedBlockHead);
  for (int b : code) block[i++] = static_cast<std::byte>(b);
  auto* head = reinterpret_cast<RenderedBlockHead*>(block.data());
  head->lengthWords.set(static_cast<int32_t>(block.size() / 2));
  return block;
}

inline ColourRecord Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t opacity = 255, uint8_t key = 255) {
  ColourRecord c{};
  c.red = r, c.green = g, c.blue = b, c.opacity = opacity, c.keyLevel = key, c.texture = 0;
  return c;
}

}  // namespace quillion::testing
