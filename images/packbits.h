// Decoding PackBits, the byte-oriented run-length code of TIFF pictures
// (Compression 32773).
//
// The data is a run of packets, each starting with a control byte n taken
// as signed: 0..127 copies the next n + 1 bytes as they are, -127..-1
// repeats the next byte 1 - n times, and -128 is a packet of its own that
// adds nothing. Writers pack each row on its own; a packet that runs over a
// row's end (which careless writers produce) carries on into the next row
// when the rows are read from one decoder, and pending() says so.
//
// PackBitsDecoder reads packets from a byte source (a function answering the
// next byte, or a negative value at the end) and fills pieces of any size;
// it never writes beyond the piece asked for and keeps its first fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "images/byte_source.h"

namespace quillion {

enum class PackBitsStatus {
  kOk,          // every byte asked for was delivered
  kEndedEarly,  // the bytes ended before the output was full
  kRunPastEnd,  // the output is full, but its last packet ran past it (the rest was dropped)
};

class PackBitsDecoder {
 public:
  explicit PackBitsDecoder(std::function<int()> next_byte);

  // Fills out with the next decoded bytes. kRunPastEnd is never answered
  // here: a packet that does not fit waits for the next read.
  [[nodiscard]] PackBitsStatus Read(std::span<uint8_t> out);
  // Bytes of the packet in progress that no read has taken yet.
  size_t pending() const { return left_; }
  // Bytes delivered so far, by every read together.
  size_t delivered() const { return delivered_; }

 private:
  enum class Packet { kLiteral, kRepeat };

  // Reads the next packet's header; false when the bytes end first.
  bool NextPacket();

  ByteSource source_;
  PackBitsStatus fault_ = PackBitsStatus::kOk;
  Packet packet_ = Packet::kLiteral;
  size_t left_ = 0;  // bytes of the current packet still to deliver
  uint8_t repeated_ = 0;
  size_t delivered_ = 0;
};

struct PackBitsOutput {
  PackBitsStatus status;
  size_t count;  // bytes written into the output
};

// Decodes packed bytes into out, which is the whole expected output: a
// packet that runs past its end answers kRunPastEnd, input that ends before
// it is full kEndedEarly with the count written; bytes after the packet that
// filled it are not read.
[[nodiscard]] PackBitsOutput DecodePackBits(std::span<const uint8_t> in, std::span<uint8_t> out);

}  // namespace quillion
