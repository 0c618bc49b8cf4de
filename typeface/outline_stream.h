// The OutlineStream of a GlyphRecord: a glyph's contours as byte-coded
// straight segments.
//
// A byte below 0xF0 starts a number; coordinates come in pairs, x then y.
// Bytes 0x00..0xDF are one-byte numbers (b - 112); 0xE0..0xEF start a
// two-byte number ((b - 232) × 256 + next byte, -2048..2047). Bytes 0xF0 and
// up are commands: OP_END, the two part markers, and the modes that say how
// the following pairs are read (absolute or relative moves and lines, and
// curve steps of two or three pairs of which only the last counts). A stream
// starts in OP_MOVE_REL at (0, 0) in part kind 0.
//
// The writer side (used by the converter) keeps every number within
// -2046..2046 by splitting long pairs in halves; the reader side (used by the
// rasteriser) turns a stream into move, line and part steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "typeface/face_file.h"

namespace quillion {

inline constexpr int32_t kOutlineLimit = 2046;   // largest magnitude the writer emits
inline constexpr int32_t kOneByteLimit = 111;    // largest magnitude of a one-byte number

// A byte buffer of fixed capacity; writing past it sets overflowed and keeps
// what fitted.
struct OutlineBuffer {
  uint8_t* data = nullptr;
  size_t capacity = 0;
  size_t size = 0;
  bool overflowed = false;

  void Put(uint8_t byte) {
    if (size >= capacity) {
      overflowed = true;
      return;
    }
    data[size++] = byte;
  }
};

// One number, in its one- or two-byte form; v must lie in -2048..2047.
void AppendOutlineNumber(OutlineBuffer& out, int32_t v);
// The pair (dx, dy), split into halves (a ÷ 2, b ÷ 2) then (a - a ÷ 2,
// b - b ÷ 2), truncating toward zero, until every value lies in -2046..2046.
void AppendOutlinePair(OutlineBuffer& out, int32_t dx, int32_t dy);

enum class OutlineStep : uint8_t {
  Move,       // a new contour starts at (x, y); the one in progress is closed
  Line,       // a straight edge from the current point to (x, y)
  Part,       // the contour in progress is closed; what follows is of kind()
  End,        // the glyph ends; the contour in progress is closed
  Malformed,  // the stream ran out or held a command where a number belongs
};

class OutlineReader {
 public:
  explicit OutlineReader(std::span<const uint8_t> stream) : stream_(stream) {}

  // The next step. After End or Malformed every call answers the same.
  // Inline: the rasteriser reads every point of every glyph through it.
  OutlineStep Next();
  int32_t x() const { return x_; }
  int32_t y() const { return y_; }
  int32_t kind() const { return kind_; }

 private:
  bool ReadNumber(int32_t& v);
  bool ReadPair(int32_t& dx, int32_t& dy);

  std::span<const uint8_t> stream_;
  size_t pos_ = 0;
  uint8_t mode_ = OP_MOVE_REL;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t kind_ = 0;
  OutlineStep finished_ = OutlineStep::Line;  // End or Malformed once done
  bool done_ = false;
};

inline bool OutlineReader::ReadNumber(int32_t& v) {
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

inline bool OutlineReader::ReadPair(int32_t& dx, int32_t& dy) { return ReadNumber(dx) && ReadNumber(dy); }

inline OutlineStep OutlineReader::Next() {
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
