// Rasterising the glyphs 'A' to 'z' of DejaVu Sans at 32 and 128 pixels,
// beside FreeType's anti-aliasing rasteriser on the same outlines at the
// same scale.
//
// Ours runs the whole glyph pipeline from the FACE file's OutlineStream
// (decode, transform, chains, scan conversion, coverage with softness 2 and
// RowCode) into a buffer, without the cache. FreeType's outlines are loaded,
// scaled and placed beforehand (unhinted), so its side is FT_Outline_Render
// alone, into a cleared 8-bit bitmap of the glyph's box. The counter
// per_glyph is the time for one glyph.
//
//   build/bench/bench/rasterise_bench [FONT.TTF]   (default: DejaVu Sans)
//
// For the ratio of the two, run the repetitions of both interleaved, so
// that a stretch of a busy host slows both alike, and compare the minima:
//
//   rasterise_bench --benchmark_filter='^(Rasterise|FreeTypeRender)/'
//       --benchmark_repetitions=12 --benchmark_enable_random_interleaving=true
//       --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_font.h"
#include "render/rasteriser.h"
#include "render/render_state.h"
#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"
#include "typeface/truetype_converter.h"

namespace {

using bench::Font;
using bench::g_fontPath;

const std::vector<uint8_t>& Face() {
  static const std::vector<uint8_t> bytes = [] {
    quillion::MemoryFaceSink sink;
    if (quillion::ConvertFont(Font(), sink, "Bench", quillion::BlankPreviewPicture()) != nullptr)
      return std::vector<uint8_t>{};
    return sink.bytes();
  }();
  return bytes;
}

int32_t CapHeight() {
  quillion::FaceHeader h;
  std::memcpy(&h, Face().data(), sizeof h);
  return h.capHeight.get();
}

// The glyphs 'A'..'z' at a cell height, slant and rotation.
std::vector<quillion::GlyphJob> Jobs(const quillion::RenderState& rs, int32_t height, int32_t italic = 0,
                                     int32_t rotation = 0) {
  using namespace quillion;
  std::vector<GlyphJob> jobs;
  for (uint16_t code = 'A'; code <= 'z'; ++code) {
    GlyphJob job;
    if (!FindGlyphInFace(Face(), code, job.glyph)) continue;
    if (!SetUpTransformFor(rs.sine, height, 100, italic, rotation, CapHeight(), job.transform)) continue;
    job.blur = 2;
    jobs.push_back(job);
  }
  return jobs;
}

void PerGlyph(benchmark::State& state, size_t glyphs) {
  state.counters["per_glyph"] = benchmark::Counter(
      static_cast<double>(glyphs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Rasterise(benchmark::State& state) {
  using namespace quillion;
  auto rs = std::make_unique<RenderState>();
  InitRenderState(*rs);
  std::vector<GlyphJob> jobs = Jobs(*rs, static_cast<int32_t>(state.range(0)));
  std::vector<uint8_t> out(1 << 20);
  size_t bytes = 0;
  for (auto _ : state) {
    for (GlyphJob& job : jobs) {
      bool oom = false;
      if (!PrepareFace(*rs, job)) continue;
      bytes += AccumulateFace(*rs, job, out.data(), out.size(), oom);
      benchmark::DoNotOptimize(out.data());
    }
  }
  benchmark::DoNotOptimize(bytes);
  PerGlyph(state, jobs.size());
}

// The first step alone: decoding, transforming and chain building
// (PrepareFace), which Rasterise includes; upright, slanted and rotated.
void BM_PrepareFace(benchmark::State& state) {
  using namespace quillion;
  auto rs = std::make_unique<RenderState>();
  InitRenderState(*rs);
  std::vector<GlyphJob> jobs = Jobs(*rs, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
                                    static_cast<int32_t>(state.range(2)));
  int64_t points = 0;
  for (auto _ : state) {
    for (GlyphJob& job : jobs) {
      if (PrepareFace(*rs, job)) points += rs->pointCount;
    }
  }
  benchmark::DoNotOptimize(points);
  PerGlyph(state, jobs.size());
}

struct PlacedOutline {
  FT_Outline outline{};
  int width = 0, rows = 0;
};

void BM_FreeTypeRender(benchmark::State& state) {
  using namespace quillion;
  const int32_t height = static_cast<int32_t>(state.range(0));
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  if (FT_New_Memory_Face(library, Font().data(), static_cast<FT_Long>(Font().size()), 0, &face) != 0) {
    state.SkipWithError("FreeType cannot open the font");
    return;
  }
  SineTable sine;
  BuildSineTable(sine);
  GlyphTransform t;
  (void)SetUpTransformFor(sine, height, 100, 0, 0, CapHeight(), t);
  // Our scale exactly: a / 2048 and c / 2048 pixels per font unit.
  const FT_Matrix m{static_cast<FT_Fixed>(t.a) * 2048, 0, 0, static_cast<FT_Fixed>(t.c) * 2048};
  std::vector<PlacedOutline> outlines;
  for (FT_ULong code = 'A'; code <= 'z'; ++code) {
    if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
    PlacedOutline p;
    const FT_Outline& src = face->glyph->outline;
    FT_Outline_New(library, src.n_points, src.n_contours, &p.outline);
    FT_Outline_Copy(&src, &p.outline);
    FT_Outline_Transform(&p.outline, &m);
    FT_BBox box;
    FT_Outline_Get_CBox(&p.outline, &box);
    FT_Outline_Translate(&p.outline, -(box.xMin & ~63), -(box.yMin & ~63));
    p.width = static_cast<int>(((box.xMax + 63) & ~63) - (box.xMin & ~63)) / 64 + 1;
    p.rows = static_cast<int>(((box.yMax + 63) & ~63) - (box.yMin & ~63)) / 64 + 1;
    outlines.push_back(p);
  }
  std::vector<unsigned char> buffer(1 << 20);
  for (auto _ : state) {
    for (PlacedOutline& p : outlines) {
      const size_t size = static_cast<size_t>(p.width * p.rows);
      std::memset(buffer.data(), 0, size);
      FT_Bitmap bitmap{};
      bitmap.rows = static_cast<unsigned>(p.rows);
      bitmap.width = static_cast<unsigned>(p.width);
      bitmap.pitch = p.width;
      bitmap.buffer = buffer.data();
      bitmap.num_grays = 256;
      bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
      FT_Raster_Params params{};
      params.target = &bitmap;
      params.source = &p.outline;
      params.flags = FT_RASTER_FLAG_AA;
      FT_Outline_Render(library, &p.outline, &params);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  PerGlyph(state, outlines.size());
  for (PlacedOutline& p : outlines) FT_Outline_Done(library, &p.outline);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// With repetitions, the least time of each benchmark beside the mean and
// median: on a shared host a repetition only ever runs slow, never fast.
double Least(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_Rasterise)
    ->Name("Rasterise")
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_PrepareFace)
    ->Name("PrepareFace")
    ->Args({32, 0, 0})
    ->Args({32, 12, 0})
    ->Args({32, 0, 33})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_FreeTypeRender)
    ->Name("FreeTypeRender")
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) g_fontPath = argv[1];
  if (Font().empty() || Face().empty()) {
    std::fprintf(stderr, "cannot read %s\n", g_fontPath.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
