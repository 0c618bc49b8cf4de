// The bytes a picture decoder reads: a function answering the next byte
// (0..255), or a negative value at the end. The picture readers hand their
// byte reader in this form; the decoders also run over a buffer (FromSpan).
//
// Once the function has answered the end it is not asked again, so a source
// that would block or start over is never read past its end.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>

#include "core/byte_cursor.h"
#include "platform/assert.h"

namespace quillion {

class ByteSource {
 public:
  static constexpr int kEnd = -1;

  explicit ByteSource(std::function<int()> next_byte) : next_(std::move(next_byte)) {
    QUILLION_ASSERT(next_ != nullptr);
  }

  // The next byte, or kEnd.
  int Next() {
    if (ended_) return kEnd;
    const int byte = next_();
    if (byte < 0) {
      ended_ = true;
      return kEnd;
    }
    QUILLION_ASSERT(byte <= 0xFF);
    return byte;
  }

  // A function answering the bytes of a buffer that outlives it.
  static std::function<int()> FromSpan(std::span<const uint8_t> bytes) {
    return [cursor = ByteCursor(bytes)]() mutable { return cursor.remaining() != 0 ? int{cursor.U8()} : kEnd; };
  }

 private:
  std::function<int()> next_;
  bool ended_ = false;
};

}  // namespace quillion
