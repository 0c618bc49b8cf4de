// A texture slot's block from outside (a ".TXR" file or a page's embedded
// picture): decoded into a texture and drawn tiled under a few characters'
// worth of coverage. A block that is not a whole PictureBlock must come back
// as no texture, never as a read outside it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "render/draw_block.h"
#include "render/frame_buffer.h"
#include "render/rendered_block.h"
#include "render/row_code.h"
#include "render/texture.h"
#include "typeface/typeface_memory.h"

namespace {

using namespace quillion;

// Four rows of coverage: a single pixel, a partial run and a full run.
std::vector<std::byte> CoverageBlock() {
  const uint8_t row[] = {64, kRepeatRun | 3, kFullRun, 40, kRowEnd};
  std::vector<std::byte> block(sizeof(RenderedBlockHead));
  for (int32_t r = 0; r < 4; ++r) {
    for (uint8_t b : row) block.push_back(static_cast<std::byte>(b));
  }
  block.push_back(static_cast<std::byte>(kBlockEnd));
  if (block.size() % 2 != 0) block.push_back(std::byte{0});
  reinterpret_cast<RenderedBlockHead*>(block.data())->lengthWords.set(static_cast<int32_t>(block.size() / 2));
  return block;
}

struct Frame {
  Frame() : memory(kFrameBufferBytes) {
    InitFrameBuffer(fb, memory.data());
    for (int32_t y = 0; y < 8; ++y) fb.map[static_cast<size_t>(1020 - 4 + y)] = AllocateLineBuffer(fb) | kLineShown;
  }
  std::vector<uint8_t> memory;
  FrameBuffer fb;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Frame frame;  // kept across inputs: 4 MiB per input would be slow
  static const std::vector<std::byte> coverage = CoverageBlock();
  // The block as a slot holds it: whole words, in its own allocation so that
  // any read past it is caught.
  const size_t words = size / 2;
  std::vector<std::byte> block(2 * words);
  if (!block.empty()) std::memcpy(block.data(), data, block.size());
  auto tm = std::make_unique<TypefaceMemory>();
  tm->slots[kFirstPictureSlot].data = block.empty() ? nullptr : block.data();
  tm->slots[kFirstPictureSlot].size = static_cast<int32_t>(words);
  StampSlot(*tm, kFirstPictureSlot);

  TextureCache cache;
  ColourRecord colour{255, 255, 255, 200, 180, 1};
  ColourRecord bottom = colour;
  bottom.keyLevel = 20;
  for (int32_t x : {-3, 0, 500, 1018}) {
    (void)DrawBlock(frame.fb, coverage.data(), 1016, x, colour, bottom, 0, 4, TextureSource{&cache, tm.get()});
  }
  return 0;
}
