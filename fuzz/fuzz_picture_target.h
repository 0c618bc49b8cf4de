// The picture the picture reader fuzz targets read into: 64 x 64 pixels,
// as the engine's own targets hold them (32 bits, bottom-up) or in the
// 24-bit layout, so that both sinks and every placement path are reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "images/picture_bytes.h"
#include "images/picture_reader.h"

namespace quillion::fuzzing {

class FixedPicture final : public PictureTarget {
 public:
  explicit FixedPicture(int32_t bits) : bits_(bits), pixels_(64 * 64 * 4) {}
  PictureFrame Frame(int32_t, int32_t) override { return {64, 64, bits_, bits_ == 32 ? 64 : 0}; }
  uint8_t* Pixels() override { return pixels_.data(); }

 private:
  int32_t bits_;
  std::vector<uint8_t> pixels_;
};

inline void ReadIntoBothLayouts(const uint8_t* data, size_t size, PictureFormat format) {
  for (const int32_t bits : {32, 24}) {
    FixedPicture picture(bits);
    PictureBytes bytes(std::span<const uint8_t>(data, size));
    (void)ReadPictureFrom(bytes, format, picture, 0);
  }
}

}  // namespace quillion::fuzzing
