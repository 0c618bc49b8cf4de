// The sixty preset styles: whole attribute sets kept in cells of their own,
// stored from the character under the cursor and applied to the scope.
//
// A preset's sample picture is a device-independent picture the shell hands
// over: a head whose first 32-bit field is its own size (the pixels follow
// there), then width, height, planes and bits per pixel; rows are padded to
// two bytes and stored bottom row first. The character itself is drawn by
// the page renderer.
#include <cstring>

#include "core/commands.h"
#include "page/attributes.h"
#include "page/field_bindings.h"
#include "page/page_links.h"
#include "page/row_spacing.h"
#include "typeface/render_cache.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kFirstUserSlot = 1;
constexpr int32_t kLastUserSlot = 60;
constexpr int32_t kSampleCode = 65;  // "A"
// The largest sample record accepted: the gallery's 80 x 100 picture with a
// 40-byte head, at 32 bits per pixel. The command carries no size, so the
// hosts hand over data buffers at least this large.
constexpr size_t kMaxSampleBytes = 40 + 80 * 100 * 4;

bool UserSlot(int32_t slot) { return slot >= kFirstUserSlot && slot <= kLastUserSlot; }
CharCell& Preset(int32_t slot) { return PageAttributes().presets[static_cast<size_t>(slot)]; }

#pragma pack(push, 1)
struct SampleHead {
  uint32_t headSize;
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bitsPerPixel;
};
#pragma pack(pop)
static_assert(sizeof(SampleHead) == 16);

// Clears the picture's pixels; false when its head is not one a sample can
// be drawn into.
bool ClearSample(void* data, page_link::SamplePicture& picture) {
  if (data == nullptr) return false;
  SampleHead head;
  std::memcpy(&head, data, sizeof head);
  if (head.headSize < sizeof head || head.width <= 0 || head.height <= 0) return false;
  if (head.bitsPerPixel != 24 && head.bitsPerPixel != 32) return false;
  const uint64_t rowBytes = (static_cast<uint64_t>(head.width) * head.bitsPerPixel / 8 + 1) & ~uint64_t{1};
  if (head.headSize + rowBytes * static_cast<uint64_t>(head.height) > kMaxSampleBytes) return false;
  picture.width = head.width;
  picture.height = head.height;
  picture.bitsPerPixel = head.bitsPerPixel;
  picture.rowBytes = static_cast<int32_t>(rowBytes);
  picture.pixels = static_cast<std::byte*>(data) + head.headSize;
  std::memset(picture.pixels, 0, static_cast<size_t>(picture.rowBytes) * static_cast<size_t>(head.height));
  return true;
}

int32_t DrawSample(int32_t slot, void* data) {
  if (!UserSlot(slot)) return -1;
  CharCell& cell = Preset(slot);
  cell.code = kSampleCode;
  page_link::SamplePicture picture;
  if (!ClearSample(data, picture)) return 0;
  GlyphBox ink;
  // Nothing to draw: the typeface is not loaded, or the glyph has no ink.
  if (!CellInkBox(cell, ink) || ink.bottom < ink.top) return 0;
  const bool drawn = page_link::DrawCellSample(cell, picture);
  if (cell.cacheKey != 0) ReleaseCacheKey(Typefaces(), cell.cacheKey);
  cell.cacheKey = 0;
  cell.changedMask = 0;
  return drawn ? 1 : 0;
}

}  // namespace

void FillPresets() {
  for (CharCell& cell : PageAttributes().presets) {
    cell = CharCell{};
    (void)ApplyCurrent(kAllButCodeMask, kAllColoursMask, cell);
  }
}

int32_t PresetCommand(int32_t code, int32_t value, void* data) {
  switch (code) {
    case STYLE_STORE:
      if (!UserSlot(value)) break;
      GrabFromCursor(kAllButCodeMask, kAllColoursMask);
      (void)ApplyCurrent(kAllButCodeMask, kAllColoursMask, Preset(value));
      break;
    case STYLE_APPLY:
      if (!UserSlot(value)) break;
      GrabFromCell(kAllButCodeMask, kAllColoursMask, Preset(value));
      ApplyToScope(kAllButCodeMask, kAllColoursMask);
      break;
    case STYLE_DRAW_SAMPLE: return DrawSample(value, data);
    default: break;
  }
  return 0;
}

}  // namespace quillion
