// What every picture reader's fuzz target does: read the input as a file
// of one format into a small frame, 32 bits or 24 by the input's length, so
// that both sinks, cropping and the margins are reached without a frame as
// large as a hostile header asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "images/picture_bytes.h"
#include "images/picture_reader.h"

namespace quillion::fuzzing {

class SmallFrame : public PictureTarget {
 public:
  explicit SmallFrame(int32_t bits) : frame_{64, 48, bits, 48}, pixels_(64 * 48 * 4) {}
  PictureFrame Frame(int32_t, int32_t) override { return frame_; }
  uint8_t* Pixels() override { return pixels_.data(); }

 private:
  PictureFrame frame_;
  std::vector<uint8_t> pixels_;
};

inline void ReadPictureInput(const uint8_t* data, size_t size, PictureFormat format) {
  PictureBytes bytes(std::span<const uint8_t>(data, size));
  SmallFrame target(size % 2 == 0 ? 32 : 24);
  (void)ReadPictureFrom(bytes, format, target, 0);
}

}  // namespace quillion::fuzzing
