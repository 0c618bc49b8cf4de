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
// -2046..2046 by splitting long pairs in halves. There are two readers of
// the same steps: OutlineReader hands out one step at a time, and
// ReadOutline pushes a whole stream into a sink in one loop (the
// rasteriser's chain builder, which reads every point of every glyph).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "typeface/face_file.h"

namespace quillion {

inline constexpr int32_t kOutlineLimit = 2046;  // largest magnitude the writer emits
inline constexpr int32_t kOneByteLimit = 111;   // largest magnitude of a one-byte number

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

// What a mode command says about the pairs that follow it. A command byte
// that names no mode of its own (0xF3) reads as a relative line.
[[nodiscard]] constexpr int32_t OutlinePairsPerStep(uint8_t mode) {
  return mode >= OP_CURVE3 ? 3 : mode >= OP_CURVE2 ? 2 : 1;
}
[[nodiscard]] constexpr bool OutlineModeIsAbsolute(uint8_t mode) { return mode == OP_MOVE_ABS || mode == OP_LINE_ABS; }
[[nodiscard]] constexpr bool OutlineModeMoves(uint8_t mode) { return mode == OP_MOVE_ABS || mode == OP_MOVE_REL; }
[[nodiscard]] constexpr bool OutlineModeIsRelativeLine(uint8_t mode) { return mode == OP_LINE_REL || mode == 0xF3; }
// Where a step's (last) pair takes the pen.
template <typename Coordinate>
constexpr void MoveOutlinePen(uint8_t mode, int32_t dx, int32_t dy, Coordinate& x, Coordinate& y) {
  if (OutlineModeIsAbsolute(mode)) {
    x = dx;
    y = dy;
  } else {
    x += dx;
    y += dy;
  }
}

// One number at p, checked: false when the stream ends before it does or a
// command stands where it starts.
[[nodiscard]] inline bool ReadOutlineNumber(const uint8_t*& p, const uint8_t* end, int32_t& v) {
  if (p >= end || *p >= kFirstCommandByte) return false;
  const int32_t b = *p;
  if (b < 0xE0) {
    v = b - 112;
    ++p;
    return true;
  }
  if (end - p < 2) return false;
  v = (b - 232) * 256 + p[1];
  p += 2;
  return true;
}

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
  const uint8_t* const begin = stream_.data();
  const uint8_t* p = begin + pos_;
  const bool read = ReadOutlineNumber(p, begin + stream_.size(), v);
  pos_ = static_cast<size_t>(p - begin);
  return read;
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
    const int32_t pairs = OutlinePairsPerStep(mode_);
    int32_t dx = 0;
    int32_t dy = 0;
    bool ok = true;
    for (int32_t i = 0; i < pairs && ok; ++i) ok = ReadPair(dx, dy);
    if (!ok) break;
    MoveOutlinePen(mode_, dx, dy, x_, y_);
    return OutlineModeMoves(mode_) ? OutlineStep::Move : OutlineStep::Line;
  }
  done_ = true;
  finished_ = OutlineStep::Malformed;
  return finished_;
}

enum class OutlineEnd : uint8_t {
  End,        // OP_END was reached
  Malformed,  // as OutlineStep::Malformed
  Stopped,    // the sink asked to stop
};

// Reads the whole stream into sink, step by step as OutlineReader would:
// sink.Move(x, y), sink.Line(x, y) and sink.Part(kind) answer true to go on.
// The reader's state stays in registers. Runs of relative lines, the bulk of
// every outline, have a loop of their own that takes numbers without testing
// the end while a pair's most (4 bytes) remains; other steps, and every step
// near the end, are read with ReadOutlineNumber.
template <typename Sink>
[[nodiscard]] inline OutlineEnd ReadOutline(std::span<const uint8_t> stream, Sink& sink) {
  const uint8_t* p = stream.data();
  const uint8_t* const end = p + stream.size();
  uint8_t mode = OP_MOVE_REL;
  int64_t x = 0, y = 0;  // 64 bits spare the sink a widening; no stream of a glyph nears 2^31
  // Relative lines are read while a pair's most (4 bytes) remains, each
  // number without testing the end; false at a command.
  const uint8_t* const roomy = stream.size() >= 4 ? end - 3 : p;
  auto number = [&p](int64_t& v) {
    const int64_t b = *p;
    if (b < 0xE0) [[likely]] {
      v = b - 112;
      ++p;
      return true;
    }
    if (b >= kFirstCommandByte) return false;
    v = (b - 232) * 256 + p[1];
    p += 2;
    return true;
  };
  for (;;) {
    if (OutlineModeIsRelativeLine(mode)) {
      int64_t dx, dy;
      while (p < roomy && number(dx)) {
        if (!number(dy)) return OutlineEnd::Malformed;
        x += dx;
        y += dy;
        if (!sink.Line(x, y)) return OutlineEnd::Stopped;
      }
    }
    if (p >= end) return OutlineEnd::Malformed;
    const uint8_t b = *p;
    if (b >= kFirstCommandByte) {
      ++p;
      if (b == OP_END) return OutlineEnd::End;
      if (b == OP_PART0 || b == OP_PART1) {
        if (!sink.Part(b == OP_PART1 ? 1 : 0)) return OutlineEnd::Stopped;
      } else {
        mode = b;
      }
      continue;
    }
    int32_t dx = 0, dy = 0;
    for (int32_t i = OutlinePairsPerStep(mode); i > 0; --i) {  // curve steps: only the last pair counts
      if (!ReadOutlineNumber(p, end, dx) || !ReadOutlineNumber(p, end, dy)) return OutlineEnd::Malformed;
    }
    MoveOutlinePen(mode, dx, dy, x, y);
    if (!(OutlineModeMoves(mode) ? sink.Move(x, y) : sink.Line(x, y))) return OutlineEnd::Stopped;
  }
}

}  // namespace quillion
