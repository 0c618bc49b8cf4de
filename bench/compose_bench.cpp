// Page composition against the cost of copying the frame.
//
// FullRedraw: a 1024 x 768 page of 12 rows of 48-pixel DejaVu Sans with a
// 3-pixel outline, every image already in the render cache, from SYS_REDRAW
// until the idle passes have nothing left (rows rendered from the cache,
// every scanline composed and copied to the display picture). FrameCopy, in
// the same binary: one memcpy of the 3 MiB frame (1024 x 768 x 4 bytes), the
// least any full redraw must cost. TypedCharacter: one 64-pixel character
// typed into a row of text, rasterised and drawn at once, until the idle
// passes have nothing left (its row composed again).
//
// The rows are typed through the engine, KEY_ENTER between them, so the
// page's own vertical layout places them; the set-up checks that all twelve
// lie on the raster.
//
//   build/bench/bench/compose_bench [FONT.TTF]   (default: DejaVu Sans)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "bench/bench_font.h"
#include "compose/compose.h"
#include "engine/engine.h"
#include "engine/entry.h"
#include "host/host.h"
#include "host/typeface_loading.h"
#include "page/text_buffer.h"
#include "platform/platform.h"
#include "render/edge_geometry.h"
#include "render/picture_block.h"
#include "typeface/typeface_memory.h"

namespace {

using namespace quillion;

constexpr int32_t kRows = 12;
const char* const kLine = "Quillion titles 0123456";

class Page {
 public:
  Page() {
    Status(ATTR_HEIGHT) = 48;
    Status(ATTR_EDGE1_TYPE) = 4;
    Status(ATTR_EDGE1_DEPTH) = 3;
    // Safe-title margins over the whole raster and rows 3 scanlines closer
    // than their default spacing, so that twelve rows fill it (the first
    // row's accent room reaches 2 scanlines above it).
    UI_Command(SET_BOTTOM_MARGIN, 768, nullptr);
    UI_Command(SET_TOP_MARGIN, 0, nullptr);
    for (int32_t r = 0; r < kRows; ++r) {
      if (r > 0) UI_Command(KEY_ENTER, 0, nullptr);
      for (int32_t c = 0; kLine[c] != 0; ++c) UI_Command(KEY_CHAR, static_cast<uint8_t>(kLine[c]), nullptr);
      Idle();
    }
    UI_Command(POS_SPACING_PAGE, -3, nullptr);
    Idle();
    CheckRows();
  }

  // Every cell gets edge 2 and the three shadows, or loses them again; the
  // images are rendered before this returns.
  void SetEffects(bool on) {
    for (int32_t r = 0; r < kRows; ++r) {
      for (int32_t c = 0; kLine[c] != 0; ++c) {
        CharCell* cell = AllocatedCell(r, c);
        if (cell == nullptr) continue;
        cell->edge2Type = on ? EDGE_OUTLINE : EDGE_NONE;
        cell->edge2Depth = 5;
        cell->edge2Top = cell->edge2Bottom = ColourRecord{200, 0, 0, 255, 255, 0};
        auto shadow = [on](uint8_t& shape, int8_t& x, int8_t& y, int32_t image, int8_t dx, int8_t dy) {
          shape = static_cast<uint8_t>(on ? image : SHADOW_NONE);
          x = dx;
          y = dy;
        };
        shadow(cell->shadow1Shape, cell->shadow1X, cell->shadow1Y, SHADOW_OF_FACE, 4, 4);
        shadow(cell->shadow2Shape, cell->shadow2X, cell->shadow2Y, SHADOW_OF_EDGE1, -3, 1);
        shadow(cell->shadow3Shape, cell->shadow3X, cell->shadow3Y, SHADOW_OF_EDGE2, 3, 0);
        cell->shadow1Top = cell->shadow1Bottom = ColourRecord{40, 40, 40, 255, 255, 0};
        cell->shadow2Top = cell->shadow2Bottom = ColourRecord{0, 0, 160, 255, 255, 0};
        cell->shadow3Top = cell->shadow3Bottom = ColourRecord{200, 200, 0, 255, 128, 0};
        cell->changedMask |= kAttributeMaskBits[ATTR_EDGE2_TYPE];
      }
      MarkRowChanged(r, 1);
    }
    Idle();
    CheckRows();
  }

  int32_t Idle() { return engine_.Idle(); }
  int16_t& Status(int32_t entry) { return engine_.Status(entry); }

 private:
  // Every row must lie on the raster, or the redraw would measure less
  // than the page it stands for.
  static void CheckRows() {
    for (int32_t r = 0; r < kRows; ++r) {
      const RowRecord& row = Row(r);
      if (row.blocks[0] == 0 || row.baseline - row.inkAbove >= 768 || row.baseline + row.inkBelow < 0) {
        std::fprintf(stderr, "row %d is not on the raster (baseline %d)\n", r, row.baseline);
        std::_Exit(1);
      }
    }
  }

  bench::BenchEngine engine_;
};

Page& ThePage() {
  static Page page;
  return page;
}

void Redraw(benchmark::State& state, Page& page) {
  int32_t passes = 0;
  const int64_t drawn = g_engine.compose.blocksDrawn;
  for (auto _ : state) {
    UI_Command(SYS_REDRAW, 0, nullptr);
    passes = page.Idle();
  }
  state.counters["idle_passes"] = passes;
  state.counters["blocks_drawn"] =
      static_cast<double>(g_engine.compose.blocksDrawn - drawn) / static_cast<double>(state.iterations());
}

void BM_FullRedraw(benchmark::State& state) { Redraw(state, ThePage()); }

void BM_EffectsRedraw(benchmark::State& state) {
  Page& page = ThePage();
  page.SetEffects(true);
  Redraw(state, page);
  page.SetEffects(false);
}

void BM_TypedCharacter(benchmark::State& state) {
  Page& page = ThePage();
  page.Status(ATTR_HEIGHT) = 64;
  for (auto _ : state) {
    EngineState& s = g_engine.state;
    s.cursorRow = s.anchorRow = 5;
    s.cursorCol = s.anchorCol = 3;
    UI_Command(KEY_CHAR, 'W', nullptr);
    page.Idle();
    state.PauseTiming();
    UI_Command(KEY_RIGHT, 0, nullptr);
    UI_Command(KEY_BACKSPACE, 0, nullptr);  // the next one is rasterised anew
    page.Idle();
    state.ResumeTiming();
  }
  page.Status(ATTR_HEIGHT) = 48;
}

BENCHMARK(BM_FullRedraw)->Name("FullRedraw")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectsRedraw)->Name("EffectsRedraw")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::FrameCopy)->Name("FrameCopy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedCharacter)->Name("TypedCharacter")->Unit(benchmark::kMillisecond);

// A 64 x 64 texture in the first picture slot (decoded once; each redraw
// tiles it under the glyphs), and every face filled from it while it lives.
class FacesTextured {
 public:
  FacesTextured() {
    TypefaceMemory& tm = g_engine.typefaceMemory;
    std::vector<uint8_t> bgra(64 * 64 * 4);
    for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 7);
    const int32_t words = MakePictureBlock(tm, DecodedPicture{64, 64, bgra.data(), 64 * 4});
    TypefaceSlot& slot = tm.slots[static_cast<size_t>(kFirstPictureSlot)];
    slot.data = tm.freePointer;
    slot.size = words;
    StampSlot(tm, kFirstPictureSlot);
    loaded_ = words != 0 && TakeFreeBytes(tm, 2 * static_cast<size_t>(words));
    if (loaded_) Texture(1);
  }
  ~FacesTextured() {
    if (loaded_) Texture(0);
    RemoveSlot(g_engine.typefaceMemory, kFirstPictureSlot);
  }
  FacesTextured(const FacesTextured&) = delete;
  FacesTextured& operator=(const FacesTextured&) = delete;
  [[nodiscard]] bool loaded() const { return loaded_; }

 private:
  static void Texture(uint8_t n) {
    for (int32_t r = 0; r < kRows; ++r) {
      for (int32_t c = 0; kLine[c] != 0; ++c) {
        if (CharCell* cell = AllocatedCell(r, c)) cell->characterTop.texture = cell->characterBottom.texture = n;
      }
    }
  }
  bool loaded_ = false;
};

// TexturedRedraw: FullRedraw with every face textured.
void BM_TexturedRedraw(benchmark::State& state) {
  Page& page = ThePage();
  const FacesTextured textured;
  if (!textured.loaded()) {
    state.SkipWithError("no room for the texture");
    return;
  }
  Redraw(state, page);
}

// AllEffectsRedraw: every effect a cell stores at once: both edges, the
// three shadows and textured faces.
void BM_AllEffectsRedraw(benchmark::State& state) {
  Page& page = ThePage();
  page.SetEffects(true);
  {
    const FacesTextured textured;
    if (textured.loaded()) {
      Redraw(state, page);
    } else {
      state.SkipWithError("no room for the texture");
    }
  }
  page.SetEffects(false);
}

BENCHMARK(BM_TexturedRedraw)->Name("TexturedRedraw")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllEffectsRedraw)->Name("AllEffectsRedraw")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithFont(argc, argv, [] { (void)ThePage(); });
}
