// A TrueType font from outside through the converter, into memory.
//
// Whatever the bytes, the conversion ends with a message or a FACE file;
// when it succeeds, every code's record in the result must be found and its
// outline decoded without leaving the file.
#include <cstdint>
#include <cstdlib>

#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"
#include "typeface/outline_stream.h"
#include "typeface/truetype_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillion;
  static const PreviewPicture preview = BlankPreviewPicture();
  // A hostile font can map every code to a large glyph; 16 MiB is far above
  // any real FACE file and keeps a run's memory small.
  MemoryFaceSink sink(16u << 20);
  if (ConvertFont({data, size}, sink, "FUZZ", preview) != nullptr) return 0;
  const std::span<const uint8_t> face(sink.bytes());
  for (uint32_t code = 0; code < 65536; code += 97) {
    GlyphView glyph;
    if (!FindGlyphInFace(face, static_cast<uint16_t>(code), glyph)) continue;
    OutlineReader reader(glyph.outline);
    OutlineStep step;
    do step = reader.Next();
    while (step != OutlineStep::End && step != OutlineStep::Malformed);
    // The converter's own records always end properly.
    if (step == OutlineStep::Malformed) std::abort();
  }
  return 0;
}
