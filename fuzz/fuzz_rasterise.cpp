// Arbitrary OutlineStreams rasterised at arbitrary cell attributes: the face
// and the edge image are built and every row of both must decode within the
// image, and the face must come out byte for byte the same whether it is
// swept straight into coverage or goes through the CrossingList. The first
// 14 bytes are the attributes, the rest the stream.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "render/edge_image.h"
#include "render/rasteriser.h"
#include "render/rendered_block.h"
#include "render/row_code.h"

namespace {

void CheckBlock(const uint8_t* block, size_t length) {
  int32_t words;
  std::memcpy(&words, block, sizeof words);
  if (static_cast<size_t>(words) * 2 > length || length < 23) __builtin_trap();
  const uint8_t* p = block + 20;
  size_t left = length - 20;
  std::vector<uint8_t> row(2048);
  while (*p != quillion::kBlockEnd) {
    const size_t used = quillion::DecodeCoverageRow(p, left, row.data(), 2048);
    if (used == 0) __builtin_trap();  // the rasteriser wrote a row that does not decode
    p += used;
    left -= used;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillion;
  if (size < 14) return 0;
  static const std::unique_ptr<RenderState> rs = [] {
    auto state = std::make_unique<RenderState>();
    InitRenderState(*state);
    return state;
  }();
  static std::vector<uint8_t> out(1 << 20);
  static std::vector<uint8_t> reference(1 << 20);
  auto i16 = [&](size_t at) { return static_cast<int16_t>(data[at] | (data[at + 1] << 8)); };
  GlyphJob job;
  const int32_t height = i16(0) % 600;  // cells stay below 600 scanlines; the rest is the same code
  const int32_t width = static_cast<uint16_t>(i16(2)) % 1000;
  const int32_t italic = static_cast<int8_t>(data[4]);
  const int32_t rotation = i16(5);
  const int32_t capHeight = i16(7);
  job.blur = data[9] % 14;
  job.edgeBlur = data[10] % 14;
  job.edge = ComputeEdgeGeometry(data[11] % 17, data[12] % 100, data[13] % 9);
  job.glyph.outline = std::span<const uint8_t>(data + 14, size - 14);
  job.glyph.advance = i16(2);
  job.glyph.leftBearing = static_cast<int16_t>(data[4]);
  job.glyph.yMax = static_cast<int16_t>(capHeight);
  job.glyph.yMin = static_cast<int16_t>(-capHeight / 4);
  GlyphTransform t;
  if (!SetUpTransformFor(rs->sine, height, width, italic, rotation, capHeight, t)) return 0;
  job.transform = t;
  bool oom = false;
  if (PrepareFace(*rs, job)) {
    const size_t n = AccumulateFace(*rs, job, out.data(), out.size(), oom);
    if (n > 0) CheckBlock(out.data(), n);
    bool listOom = false;
    const size_t m = AccumulateFaceByCrossingList(*rs, job, reference.data(), reference.size(), listOom);
    if (m != n || listOom != oom || std::memcmp(out.data(), reference.data(), n) != 0) __builtin_trap();
  }
  job.transform = t;
  oom = false;
  if (PrepareEdge(*rs, job)) {
    const size_t n = AccumulateEdge(*rs, job, out.data(), out.size(), oom);
    if (n > 0) CheckBlock(out.data(), n);
  }
  return 0;
}
