/*
 * Writes numbers and coordinate pairs in the one- or two-byte form that the stream readers decode.
 */
#include "typeface/outline_stream.h"

#include "typeface/face_file.h"

namespace quillion {

void AppendOutlineNumber(OutlineBuffer& out, int32_t v) {
  if (v >= -kOneByteLimit && v <= kOneByteLimit) {
    out.Put(static_cast<uint8_t>(v + 112));
    return;
  }
  // The high part (rounded down) biased by 232, then the low byte.
  const int32_t high = (v >= 0) ? v / 256 : -((-v + 255) / 256);
  // For -112, high is -1, giving bytes 231 and 144, which read back as -256 + 144.
  out.Put(static_cast<uint8_t>(high + 232));
  out.Put(static_cast<uint8_t>(v - high * 256));
}

void AppendOutlinePair(OutlineBuffer& out, int32_t dx, int32_t dy) {
  // Both coordinates are halved together, so the intermediate point stays near the line: (3001,
  // 10) becomes (1500, 5) and (1501, 5).
  if (dx < -kOutlineLimit || dx > kOutlineLimit || dy < -kOutlineLimit || dy > kOutlineLimit) {
    const int32_t hx = dx / 2;
    const int32_t hy = dy / 2;
    AppendOutlinePair(out, hx, hy);
    AppendOutlinePair(out, dx - hx, dy - hy);
    return;
  }
  AppendOutlineNumber(out, dx);
  AppendOutlineNumber(out, dy);
}

}  // namespace quillion
