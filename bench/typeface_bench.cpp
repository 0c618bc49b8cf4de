// Converting a TrueType font into a FACE file, beside FreeType loading and
// decomposing every glyph outline of the same font: both read every glyph's
// outline once and walk its curves, which is the work the converter does
// before it writes anything.
//
//   build/bench/bench/typeface_bench [FONT.TTF]   (default: DejaVu Sans)
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_font.h"
#include "typeface/face_file.h"
#include "typeface/truetype_converter.h"

namespace {

using bench::Font;
using bench::g_fontPath;

// The font bytes and the preview are fetched before the loop, so a pass times the conversion and
// the life of its in-memory sink, which is new each time.
void BM_QuillionConvert(benchmark::State& state) {
  const std::vector<uint8_t>& font = Font();
  const quillion::PreviewPicture preview = quillion::BlankPreviewPicture();
  size_t bytes = 0;
  for (auto _ : state) {
    quillion::MemoryFaceSink sink;
    // A non-null return is the reason for the failure. The loop must be left right after
    // SkipWithError, which does not leave it by itself.
    if (const char* error = quillion::ConvertFont(font, sink, "Bench", preview)) {
      state.SkipWithError(error);
      break;
    }
    bytes = sink.bytes().size();
    benchmark::DoNotOptimize(sink.bytes().data());
  }
  state.counters["face_bytes"] = static_cast<double>(bytes);
}

struct Counts {
  long moves = 0, lines = 0, conics = 0;
};

void BM_FreeTypeLoadAndDecompose(benchmark::State& state) {
  const std::vector<uint8_t>& font = Font();
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Outline_Funcs funcs{};
  // Each callback counts, then yields 0 through the comma operator; a nonzero return would stop
  // FT_Outline_Decompose partway through the glyph.
  funcs.move_to = [](const FT_Vector*, void* c) { return ++static_cast<Counts*>(c)->moves, 0; };
  funcs.line_to = [](const FT_Vector*, void* c) { return ++static_cast<Counts*>(c)->lines, 0; };
  funcs.conic_to = [](const FT_Vector*, const FT_Vector*, void* c) { return ++static_cast<Counts*>(c)->conics, 0; };
  // Cubic segments are not counted, but the slot needs a function because the decomposer calls
  // through it when it meets one.
  funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 0; };
  long glyphs = 0;
  for (auto _ : state) {
    FT_Face face;
    // FreeType reads from the caller's bytes without copying them, so font must outlive the face.
    // Opening it inside the loop puts the table parsing in the measured time.
    if (FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()), 0, &face) != 0) {
      state.SkipWithError("FreeType cannot open the font");
      break;
    }
    Counts counts;
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      // FT_LOAD_NO_SCALE gives outlines in font units, so no size has to be set first.
      if (FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &counts);
    }
    // Taken before FT_Done_Face frees the face.
    glyphs = face->num_glyphs;
    benchmark::DoNotOptimize(counts);
    FT_Done_Face(face);
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
  FT_Done_FreeType(library);
}

BENCHMARK(BM_QuillionConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeLoadAndDecompose)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows from argv, so the first argument left is the
  // font path.
  if (argc > 1) g_fontPath = argv[1];
  if (Font().empty()) {
    std::fprintf(stderr, "cannot read %s\n", g_fontPath.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
