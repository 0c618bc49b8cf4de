// The glyph transform: how a cell's height, width, slant and rotation map
// font units onto the raster.
//
// Everything is fixed point. The slant is tan(italic) × 32768, the rotation a
// 16-bit matrix whose entries carry sin and cos in units of 2^14 already
// multiplied by the scale and shifted right by 16. Raster positions come out
// in eighths of a pixel ("units"), y growing upward, shifted by an origin
// offset that each image chooses so that every point lands in positive space.
#pragma once

#include <array>
#include <cstdint>

namespace quillion {

struct CharCell;
struct TypefaceMemory;

// sin(i°) × 32768 for i = 0..90.
using SineTable = std::array<int32_t, 91>;
void BuildSineTable(SineTable& table);
// sin of any whole angle × 16384.
[[nodiscard]] int32_t Sine16384(const SineTable& table, int32_t degrees);
[[nodiscard]] inline int32_t Cosine16384(const SineTable& table, int32_t degrees) {
  return Sine16384(table, degrees + 90);
}

struct GlyphTransform {
  int32_t slant = 0;
  int32_t sin = 0, cos = 0;
  int32_t s = 0, sx = 0;
  int16_t a = 0, b = 0, c = 0, d = 0;
  int32_t offsetX = 0, offsetY = 0;
  int32_t descentEstimate = 0, ascentEstimate = 0;
  bool flipped = false;  // negative height: mirrored vertically
};

struct RasterPoint {
  int32_t x, y;
};

// Builds the transform for height, width, italic and rotation against a cap
// height in font units. False when the cap height is not positive.
[[nodiscard]] bool SetUpTransformFor(const SineTable& sine, int32_t height, int32_t width, int32_t italic,
                                     int32_t rotation, int32_t capHeight, GlyphTransform& t);
// The same for a cell: false for an empty or picture typeface, when no
// typeface is loaded at or below its number, or for a cap height of 0.
[[nodiscard]] bool SetUpTransform(const SineTable& sine, const TypefaceMemory& tm, const CharCell& cell,
                                  GlyphTransform& t);

// Raster values are kept within ±2^30 so that sums of two never overflow.
[[nodiscard]] constexpr int32_t ClampRaster(int64_t v) {
  constexpr int64_t kLimit = int64_t{1} << 30;
  return static_cast<int32_t>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

// A vector (no offsets), e.g. the advance. Inline: every outline point
// passes through it.
[[nodiscard]] inline RasterPoint TransformVector(const GlyphTransform& t, int32_t x, int32_t y) {
  const int64_t xs = x + ((int64_t{y} * t.slant + 16384) >> 15);
  const int64_t X = (xs * t.a + int64_t{y} * t.b) >> 8;
  const int64_t Y = (int64_t{y} * t.c + xs * t.d) >> 8;
  return {ClampRaster(X), ClampRaster(Y)};
}
// A font point in units, offsets included.
[[nodiscard]] inline RasterPoint TransformPoint(const GlyphTransform& t, int32_t x, int32_t y) {
  const RasterPoint v = TransformVector(t, x, y);
  return {ClampRaster(int64_t{v.x} + t.offsetX), ClampRaster(int64_t{v.y} + t.offsetY)};
}

// Raster points as the chain store keeps them: TransformPoint, clamped into
// 0..32767 so that a coordinate never reads as the contour separator.
inline constexpr int32_t kMaxStoredCoordinate = 32767;

// The same per font point in fewer steps, for the outline's every point: the
// offset is folded into the products ((v >> 8) + o is (v + 256 o) >> 8), and
// the three clamps of an axis (the vector's, the point's, the store's) into
// one range, which is exact because clamping to nested ranges in turn is
// clamping to their overlap, or to the store's nearer end when they do not
// overlap. Without rotation (b = d = 0) Y comes from y alone, and without
// slant as well X from x alone. For any offset short of 2^30 units the
// range is the whole store, and a point is tested once against it and
// clamped only when it falls outside.
enum class PlacerForm : uint8_t {
  Upright,  // no slant, no rotation
  Slanted,  // no rotation
  Rotated,  // any
};

struct PointPlacer {
  int64_t a, b, c, d, slant;
  int64_t offsetX, offsetY;  // × 256
  int64_t minX, maxX, minY, maxY;
  PlacerForm form;
  bool wholeStore;  // the range is 0..kMaxStoredCoordinate on both axes
};

[[nodiscard]] inline PointPlacer MakePointPlacer(const GlyphTransform& t) {
  constexpr int64_t kLimit = int64_t{1} << 30;  // ClampRaster's
  auto range = [](int64_t offset, int64_t& lo, int64_t& hi) {
    lo = offset - kLimit < 0 ? 0 : offset - kLimit > kMaxStoredCoordinate ? kMaxStoredCoordinate : offset - kLimit;
    hi = offset + kLimit < 0 ? 0 : offset + kLimit > kMaxStoredCoordinate ? kMaxStoredCoordinate : offset + kLimit;
  };
  const PlacerForm form = t.b != 0 || t.d != 0 ? PlacerForm::Rotated
                          : t.slant != 0       ? PlacerForm::Slanted
                                               : PlacerForm::Upright;
  PointPlacer p{
      t.a, t.b, t.c, t.d, t.slant, int64_t{t.offsetX} * 256, int64_t{t.offsetY} * 256, 0, 0, 0, 0, form, false,
  };
  range(t.offsetX, p.minX, p.maxX);
  range(t.offsetY, p.minY, p.maxY);
  p.wholeStore = p.minX == 0 && p.minY == 0 && p.maxX == kMaxStoredCoordinate && p.maxY == kMaxStoredCoordinate;
  return p;
}

// kForm for a placer of that form or a more general one, kWholeStore only
// for one whose wholeStore is set.
template <PlacerForm kForm, bool kWholeStore>
[[nodiscard]] inline RasterPoint PlacePoint(const PointPlacer& p, int64_t x, int64_t y) {
  int64_t X, Y;
  if constexpr (kForm == PlacerForm::Upright) {
    X = (x * p.a + p.offsetX) >> 8;
    Y = (y * p.c + p.offsetY) >> 8;
  } else if constexpr (kForm == PlacerForm::Slanted) {
    X = ((x + ((y * p.slant + 16384) >> 15)) * p.a + p.offsetX) >> 8;
    Y = (y * p.c + p.offsetY) >> 8;
  } else {
    const int64_t xs = x + ((y * p.slant + 16384) >> 15);
    X = (xs * p.a + y * p.b + p.offsetX) >> 8;
    Y = (y * p.c + xs * p.d + p.offsetY) >> 8;
  }
  auto clamp = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; };
  if constexpr (kWholeStore) {
    // Both within 0..32767 exactly when their bits together are.
    if (static_cast<uint64_t>(X | Y) > static_cast<uint64_t>(kMaxStoredCoordinate)) [[unlikely]] {
      X = clamp(X, 0, kMaxStoredCoordinate);
      Y = clamp(Y, 0, kMaxStoredCoordinate);
    }
  } else {
    X = clamp(X, p.minX, p.maxX);
    Y = clamp(Y, p.minY, p.maxY);
  }
  return {static_cast<int32_t>(X), static_cast<int32_t>(Y)};
}

// Floor division by 8 and the (v + 4) ÷ 8 rounding of pixel advances.
[[nodiscard]] constexpr int32_t FloorDiv8(int32_t v) { return v >> 3; }
[[nodiscard]] constexpr int32_t RoundUnitsToPixels(int32_t v) { return (v + 4) >> 3; }

}  // namespace quillion
