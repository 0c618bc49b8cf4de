/*
 * Expands run-length packets into output pieces of any size. NextPacket reads a header only when
 * left_ is zero, and Read takes as much of the packet as fits, so left_ carries a cut packet over
 * to the next read. Literal bytes stay in the source until they are copied, while a repeated value
 * is held in repeated_.
 */
#include "images/packbits.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/assert.h"

namespace quillion {
namespace {

// The control byte's three meanings, as a signed byte.
constexpr int kLongestLiteral = 127;  // 0..127: n + 1 bytes follow
constexpr int kNoOperation = -128;    // -128: nothing; -127..-1: a byte repeated 1 - n times

}  // namespace

PackBitsDecoder::PackBitsDecoder(std::function<int()> next_byte) : source_(std::move(next_byte)) {}

bool PackBitsDecoder::NextPacket() {
  while (left_ == 0) {
    const int byte = source_.Next();
    if (byte < 0) return false;
    // The sign picks the packet kind: 0xFE is 254 as a byte but -2 here, which gives 1 + 2 = 3
    // repeats.
    const int n = static_cast<int8_t>(static_cast<uint8_t>(byte));
    if (n == kNoOperation) continue;
    if (n >= 0) {
      QUILLION_ASSERT(n <= kLongestLiteral);
      packet_ = Packet::kLiteral;
      left_ = static_cast<size_t>(n) + 1;
    } else {
      const int value = source_.Next();
      if (value < 0) return false;
      packet_ = Packet::kRepeat;
      repeated_ = static_cast<uint8_t>(value);
      left_ = static_cast<size_t>(1 - n);
    }
  }
  return true;
}

PackBitsStatus PackBitsDecoder::Read(std::span<uint8_t> out) {
  if (fault_ != PackBitsStatus::kOk) return fault_;
  size_t done = 0;
  while (done < out.size()) {
    if (!NextPacket()) {
      fault_ = PackBitsStatus::kEndedEarly;
      break;
    }
    const size_t count = std::min(left_, out.size() - done);
    if (packet_ == Packet::kRepeat) {
      std::memset(out.data() + done, repeated_, count);
      done += count;
      left_ -= count;
      continue;
    }
    // left_ and done move with each byte, so a source that ends inside a packet still leaves an
    // exact count.
    for (size_t i = 0; i < count; ++i) {
      const int byte = source_.Next();
      if (byte < 0) {
        fault_ = PackBitsStatus::kEndedEarly;
        break;
      }
      out[done++] = static_cast<uint8_t>(byte);
      --left_;
    }
    if (fault_ != PackBitsStatus::kOk) break;
  }
  delivered_ += done;
  return fault_;
}

PackBitsOutput DecodePackBits(std::span<const uint8_t> in, std::span<uint8_t> out) {
  PackBitsDecoder decoder(ByteSource::FromSpan(in));
  PackBitsStatus status = decoder.Read(out);
  // Bytes 0xFB, 7 ask for six sevens; with room for four, left_ stays at 2 and the status changes.
  if (status == PackBitsStatus::kOk && decoder.pending() != 0) status = PackBitsStatus::kRunPastEnd;
  return {status, decoder.delivered()};
}

}  // namespace quillion
