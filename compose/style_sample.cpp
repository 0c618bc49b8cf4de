#include "compose/style_sample.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "compose/compose.h"
#include "compose/compose_state.h"
#include "render/frame_buffer.h"
#include "render/rasteriser.h"
#include "render/render_state.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kSampleX = 200;  // the pen's x in the scratch scanlines
constexpr int32_t kScratchBottom = kScanlineCount - 1;

// Gives scanlines first..1023 fresh LineBuffers, keeping what the map held
// there to put back afterwards. False when buffers cannot be had.
bool ReserveScratch(FrameBuffer& fb, int32_t first, std::array<uint32_t, kScanlineCount>& saved) {
  for (int32_t y = first; y <= kScratchBottom; ++y) {
    uint32_t n = AllocateLineBuffer(fb);
    if (n == 0) {
      // Released buffers become free once they are cleared.
      (void)ClearPendingBuffers(fb, kScratchBottom - y + 1);
      n = AllocateLineBuffer(fb);
    }
    if (n == 0) {
      for (int32_t k = first; k < y; ++k) {
        ReleaseLineBuffer(fb, fb.map[static_cast<size_t>(k)] & kLineNumberMask);
        fb.map[static_cast<size_t>(k)] = saved[static_cast<size_t>(k)];
      }
      return false;
    }
    saved[static_cast<size_t>(y)] = fb.map[static_cast<size_t>(y)];
    fb.map[static_cast<size_t>(y)] = n | kLineShown;
  }
  return true;
}

void ReleaseScratch(FrameBuffer& fb, int32_t first, const std::array<uint32_t, kScanlineCount>& saved) {
  for (int32_t y = first; y <= kScratchBottom; ++y) {
    ReleaseLineBuffer(fb, fb.map[static_cast<size_t>(y)] & kLineNumberMask);
    fb.map[static_cast<size_t>(y)] = saved[static_cast<size_t>(y)];
  }
}

}  // namespace

bool DrawStyleSample(CharCell& cell, const page_link::SamplePicture& picture) {
  FrameBuffer& fb = Composition().frame;
  if (fb.pixels == nullptr || picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) return false;
  const int32_t height = std::min(picture.height, kScanlineCount);
  const int32_t width = std::min(picture.width, kLinePixels);

  // The cell's reach above and below the baseline, edges and shadows
  // included, as the renderer draws it.
  RowExtents reach;
  CellExtents(Typefaces(), RenderBuffers(), cell, reach);
  const int32_t extent = reach.inkAbove + reach.inkBelow + 1;
  if (extent <= 1) return false;
  const int32_t baseline =
      height > extent ? kScratchBottom - reach.inkBelow - (height - extent) / 2 : kScratchBottom - height / 16;

  const int32_t first = kScanlineCount - height;
  std::array<uint32_t, kScanlineCount> saved{};
  if (!ReserveScratch(fb, first, saved)) return false;
  const int32_t advance = DrawCellAt(cell, kSampleX, baseline);

  // Stored rows run from the bottom: row 0 takes scanline 1023.
  const int32_t left = kSampleX + (advance - width) / 2;
  const int32_t bytes = picture.bitsPerPixel / 8;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* line = LineBuffer(fb, fb.map[static_cast<size_t>(kScratchBottom - r)]);
    uint8_t* out =
        reinterpret_cast<uint8_t*>(picture.pixels) + static_cast<size_t>(r) * static_cast<size_t>(picture.rowBytes);
    for (int32_t i = 0; i < width; ++i) {
      const int32_t x = left + i;
      if (x < 0 || x >= kLinePixels) continue;  // beyond the scratch line: stays cleared
      std::memcpy(out + static_cast<size_t>(i * bytes), line + static_cast<size_t>(x) * kPixelBytes,
                  static_cast<size_t>(bytes));
    }
  }
  ReleaseScratch(fb, first, saved);
  return true;
}

}  // namespace quillion
