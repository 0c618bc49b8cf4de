// A FACE file from outside, loaded into a typeface slot: glyph lookup for a
// spread of codes (stepping down from an empty slot above it) and the
// decoding of every record found. Offsets that lead outside the block must
// come back as no glyph, never as a read outside it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "typeface/glyph_lookup.h"
#include "typeface/outline_stream.h"
#include "typeface/typeface_memory.h"

namespace {
volatile int64_t g_sink;  // keeps the decoded points alive
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillion;
  // The block as the loader leaves it: whole words, in its own allocation so
  // that any read past it is caught.
  const size_t words = size / 2;
  if (words == 0) return 0;
  std::vector<std::byte> block(2 * words);
  std::memcpy(block.data(), data, block.size());
  auto tm = std::make_unique<TypefaceMemory>();
  tm->slots[1].data = block.data();
  tm->slots[1].size = static_cast<int32_t>(words);

  int64_t sum = 0;
  for (uint32_t code = 0; code < 65536; code += (code < 512 ? 1 : 61)) {
    GlyphView glyph;
    if (!FindGlyph(*tm, 3, static_cast<uint16_t>(code), glyph)) continue;
    OutlineReader reader(glyph.outline);
    for (OutlineStep step = reader.Next(); step != OutlineStep::End && step != OutlineStep::Malformed;
         step = reader.Next()) {
      sum += reader.x() + reader.y();
    }
  }
  std::span<const uint8_t> picture;
  tm->slots[12].data = block.data();
  tm->slots[12].size = static_cast<int32_t>(words);
  if (FindPicture(*tm, 13, picture)) sum += picture.size();
  g_sink = sum;
  return 0;
}
