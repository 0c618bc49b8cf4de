// Reading bytes that came from outside.
//
// Every reader of a file or a stored block walks its bytes with a ByteCursor:
// a position inside a span, with little- and big-endian integer reads. A read
// that would pass the end returns 0, leaves the position where it was and
// marks the cursor failed; the mark stays until the cursor is replaced, so a
// reader can do a run of reads and look once. Sizes that come from the data
// (count × record size, offset + length) go through the overflow-checked
// helpers below before they are used to place a cursor.
//
// LeU16 / LeI16 / LeU32 / LeI32 are the field types of on-disk records kept
// in little-endian byte order: packed byte arrays with get and set, so that a
// record struct has exactly its file layout whatever the host's byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

namespace quillion {

// a + b and a × b, false (and out untouched) when the result does not fit.
[[nodiscard]] constexpr bool CheckedAdd(size_t a, size_t b, size_t& out) {
  if (a > std::numeric_limits<size_t>::max() - b) return false;
  out = a + b;
  return true;
}
[[nodiscard]] constexpr bool CheckedMul(size_t a, size_t b, size_t& out) {
  if (a != 0 && b > std::numeric_limits<size_t>::max() / a) return false;
  out = a * b;
  return true;
}
// True when [offset, offset + length) lies inside a buffer of size bytes.
[[nodiscard]] constexpr bool RangeFits(size_t offset, size_t length, size_t size) {
  return offset <= size && length <= size - offset;
}

class ByteCursor {
 public:
  ByteCursor() = default;
  ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  explicit ByteCursor(std::span<const uint8_t> bytes) : ByteCursor(bytes.data(), bytes.size()) {}

  size_t size() const { return size_; }
  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  const uint8_t* data() const { return data_; }
  // No read, seek or skip has failed.
  bool ok() const { return ok_; }

  // Moves to an absolute position; the end itself is a valid position.
  bool Seek(size_t position) {
    if (position > size_) return Fail();
    pos_ = position;
    return true;
  }
  bool Skip(size_t count) {
    if (count > remaining()) return Fail();
    pos_ += count;
    return true;
  }
  // A cursor over [offset, offset + length) of this one; an empty failed
  // cursor when the range does not lie inside.
  ByteCursor Sub(size_t offset, size_t length) const {
    if (!RangeFits(offset, length, size_)) {
      ByteCursor failed;
      failed.ok_ = false;
      return failed;
    }
    return ByteCursor(data_ + offset, length);
  }
  // The next count bytes (the position moves past them), or null.
  const uint8_t* Take(size_t count) {
    if (count > remaining()) {
      Fail();
      return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
  }
  bool Read(void* out, size_t count) {
    const uint8_t* p = Take(count);
    if (p == nullptr) return false;
    if (count != 0) std::memcpy(out, p, count);
    return true;
  }

  uint8_t U8() { return static_cast<uint8_t>(Get<1, false>()); }
  int8_t S8() { return static_cast<int8_t>(U8()); }
  uint16_t U16BE() { return static_cast<uint16_t>(Get<2, true>()); }
  int16_t S16BE() { return static_cast<int16_t>(U16BE()); }
  uint32_t U32BE() { return static_cast<uint32_t>(Get<4, true>()); }
  int32_t S32BE() { return static_cast<int32_t>(U32BE()); }
  uint16_t U16LE() { return static_cast<uint16_t>(Get<2, false>()); }
  int16_t S16LE() { return static_cast<int16_t>(U16LE()); }
  uint32_t U32LE() { return static_cast<uint32_t>(Get<4, false>()); }
  int32_t S32LE() { return static_cast<int32_t>(U32LE()); }

 private:
  bool Fail() {
    ok_ = false;
    return false;
  }
  template <size_t N, bool BigEndian>
  uint64_t Get() {
    const uint8_t* p = Take(N);
    if (p == nullptr) return 0;
    uint64_t v = 0;
    for (size_t i = 0; i < N; ++i) {
      const size_t shift = BigEndian ? 8 * (N - 1 - i) : 8 * i;
      v |= static_cast<uint64_t>(p[i]) << shift;
    }
    return v;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Little-endian record fields.
template <typename T>
struct LeField {
  static_assert(std::is_integral_v<T>);
  uint8_t bytes[sizeof(T)];

  constexpr T get() const {
    std::make_unsigned_t<T> v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
    return static_cast<T>(v);
  }
  constexpr void set(T value) {
    const auto v = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
  }
};
using LeU16 = LeField<uint16_t>;
using LeI16 = LeField<int16_t>;
using LeU32 = LeField<uint32_t>;
using LeI32 = LeField<int32_t>;
static_assert(sizeof(LeI32) == 4 && alignof(LeI32) == 1);

}  // namespace quillion
