// Arbitrary OutlineStreams through the chain builder at arbitrary
// transforms: the points, chains, their order, the bounds and whether the
// glyph is refused must be the same as a plain one-byte-at-a-time reading
// gives (tests/render/chain_reference.h). The first 30 bytes choose the
// transform, the rest is the stream:
//
//   0 height  2 width  4 italic  5 rotation  7 cap height   (int16, italic int8)
//   9 flags: 1 the raw fields below instead of a cell's, 2 raw offsets
//   10 offset x  14 offset y  (int32)   18 a  20 b  22 c  24 d  (int16)   26 slant (int32)
#include <cstdint>
#include <cstring>
#include <memory>

#include "render/crossing_list.h"
#include "render/render_state.h"
#include "tests/render/chain_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillion;
  constexpr size_t kHead = 30;
  if (size < kHead) return 0;
  static const std::unique_ptr<RenderState> rs = [] {
    auto state = std::make_unique<RenderState>();
    InitRenderState(*state);
    return state;
  }();
  auto i16 = [&](size_t at) { return static_cast<int16_t>(data[at] | (data[at + 1] << 8)); };
  auto i32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, data + at, sizeof v);
    return static_cast<int32_t>(v);
  };
  const uint8_t flags = data[9];
  GlyphTransform t;
  if (flags & 1) {
    t.a = i16(18);
    t.b = i16(20);
    t.c = i16(22);
    t.d = i16(24);
    t.slant = i32(26);
  } else if (!SetUpTransformFor(rs->sine, i16(0), static_cast<uint16_t>(i16(2)) % 1000, static_cast<int8_t>(data[4]),
                                i16(5), i16(7), t)) {
    return 0;
  }
  t.offsetX = (flags & 2) ? i32(10) : i32(10) % 5000;
  t.offsetY = (flags & 2) ? i32(14) : i32(14) % 5000;
  const std::span<const uint8_t> stream(data + kHead, size - kHead);
  const test::Chains want = test::ReferenceChains(t, stream);
  const test::Chains got = test::BuiltChains(*rs, t, stream);
  if (!test::SameChains(got, want)) __builtin_trap();
  return 0;
}
