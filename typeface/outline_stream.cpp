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
  out.Put(static_cast<uint8_t>(high + 232));
  out.Put(static_cast<uint8_t>(v - high * 256));
}

void AppendOutlinePair(OutlineBuffer& out, int32_t dx, int32_t dy) {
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

bool OutlineReader::ReadNumber(int32_t& v) {
  if (pos_ >= stream_.size()) return false;
  const uint8_t b = stream_[pos_];
  if (b >= kFirstCommandByte) return false;
  if (b < 0xE0) {
    v = static_cast<int8_t>(static_cast<uint8_t>(b - 112));
    ++pos_;
    return true;
  }
  if (pos_ + 1 >= stream_.size()) return false;
  v = static_cast<int16_t>(static_cast<uint16_t>(((b - 232) * 256 + stream_[pos_ + 1]) & 0xFFFF));
  pos_ += 2;
  return true;
}

bool OutlineReader::ReadPair(int32_t& dx, int32_t& dy) { return ReadNumber(dx) && ReadNumber(dy); }

OutlineStep OutlineReader::Next() {
  if (done_) return finished_;
  for (;;) {
    if (pos_ >= stream_.size()) break;
    const uint8_t b = stream_[pos_];
    if (b >= kFirstCommandByte) {
      ++pos_;
      if (b == OP_END) {
        done_ = true;
        finished_ = OutlineStep::End;
        return finished_;
      }
      if (b == OP_PART0 || b == OP_PART1) {
        kind_ = (b == OP_PART1) ? 1 : 0;
        return OutlineStep::Part;
      }
      mode_ = b;
      continue;
    }
    const int pairs = (mode_ >= OP_CURVE3) ? 3 : (mode_ >= OP_CURVE2) ? 2 : 1;
    int32_t dx = 0;
    int32_t dy = 0;
    bool ok = true;
    for (int i = 0; i < pairs && ok; ++i) ok = ReadPair(dx, dy);
    if (!ok) break;
    if (mode_ == OP_MOVE_ABS || mode_ == OP_LINE_ABS) {
      x_ = dx;
      y_ = dy;
    } else {
      x_ += dx;
      y_ += dy;
    }
    return (mode_ == OP_MOVE_ABS || mode_ == OP_MOVE_REL) ? OutlineStep::Move : OutlineStep::Line;
  }
  done_ = true;
  finished_ = OutlineStep::Malformed;
  return finished_;
}

}  // namespace quillion
