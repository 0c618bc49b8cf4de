// The six-byte colour record every coloured part of a character carries.
#pragma once

#include <cstdint>

namespace quillion {

struct ColourRecord {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t opacity = 0;   // 255 = opaque
  uint8_t keyLevel = 0;  // 255 = fully keyed over video
  uint8_t texture = 0;   // 0 = plain colour
  friend bool operator==(const ColourRecord&, const ColourRecord&) = default;
};
static_assert(sizeof(ColourRecord) == 6);

inline constexpr ColourRecord kOpaqueWhite{255, 255, 255, 255, 255, 0};
inline constexpr ColourRecord kOpaqueBlack{0, 0, 0, 255, 255, 0};

}  // namespace quillion
