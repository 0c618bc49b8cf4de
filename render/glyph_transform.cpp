/*
 * Turns a cell's height, width, italic and rotation into the fixed-point slant and matrix that
 * outline points are multiplied by. BuildSineTable must have filled the table first, as every
 * angle is looked up there. The set-up for a cell only finds the slot that supplies the cap
 * height, then hands over to SetUpTransformFor. The offsets are left at 0.
 */
#include "render/glyph_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/char_cell.h"
#include "typeface/glyph_lookup.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

// Saturates, because a plain cast of an oversized entry would wrap and could change its sign.
int16_t Clamp16(int64_t v) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

void BuildSineTable(SineTable& table) {
  // Built once at start-up; every later use is integer arithmetic.
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<int32_t>(std::lround(std::sin(static_cast<double>(i) * M_PI / 180.0) * 32768.0));
  }
}

int32_t Sine16384(const SineTable& table, int32_t degrees) {
  int32_t a = degrees % 360;
  if (a < 0) a += 360;
  int32_t v;
  if (a <= 90) v = table[static_cast<size_t>(a)];
  else if (a <= 180) v = table[static_cast<size_t>(180 - a)];
  else if (a <= 270) v = -table[static_cast<size_t>(a - 180)];
  else v = -table[static_cast<size_t>(360 - a)];
  // Truncates toward zero, so opposite angles stay exact negatives: 30 gives 8192, 330 gives
  // -8192.
  return v / 2;
}

bool SetUpTransformFor(const SineTable& sine, int32_t height, int32_t width, int32_t italic, int32_t rotation,
                       int32_t capHeight, GlyphTransform& t) {
  t = GlyphTransform{};
  if (capHeight <= 0) return false;
  if (italic != 0) {
    const int64_t si = Sine16384(sine, italic);
    const int64_t ci = Cosine16384(sine, italic);
    // The + 1 prevents a division by zero at 90 degrees, where ci is 0.
    t.slant = ClampRaster(si * 32768 / (ci + 1));
  }
  t.sin = Sine16384(sine, rotation);
  t.cos = Cosine16384(sine, rotation);
  const int64_t h = std::abs(height);
  // For height 40 and cap height 700, s is 468 and the unrotated c 117, so y = 700 lands at 319
  // units, just under 40 pixels.
  const int64_t s = h * 8192 / capHeight;
  const int64_t sx = s * width / 100;
  t.s = ClampRaster(s);
  t.sx = ClampRaster(sx);
  t.a = Clamp16((sx * t.cos) >> 16);
  t.b = Clamp16((s * t.sin) >> 16);
  if (height >= 0) {
    t.c = Clamp16((s * t.cos) >> 16);
    t.d = Clamp16((-(sx * t.sin)) >> 16);
  } else {
    // Mirrored vertically; d rounds the other way so the mirror is exact.
    t.c = Clamp16(-((s * t.cos) >> 16));
    t.d = Clamp16(-((-(sx * t.sin)) >> 16));
    t.flipped = true;
  }
  // Height 40 gives 5 below the baseline and 45 above, whatever the rotation; mirroring swaps the
  // two.
  const int32_t descent = static_cast<int32_t>((h + 2) / 8);
  const int32_t ascent = static_cast<int32_t>(h) + descent;
  t.descentEstimate = t.flipped ? ascent : descent;
  t.ascentEstimate = t.flipped ? descent : ascent;
  return true;
}

bool SetUpTransform(const SineTable& sine, const TypefaceMemory& tm, const CharCell& cell, GlyphTransform& t) {
  if (cell.typeface == 0 || cell.typeface > kTypefaceSlotCount) return false;
  const int32_t slot = TypefaceSlotFor(tm, cell.typeface);
  if (slot < 0) return false;
  return SetUpTransformFor(sine, cell.height, cell.width, cell.italic, cell.rotation,
                           tm.slots[static_cast<size_t>(slot)].capHeight, t);
}

}  // namespace quillion
