// The LZW string-table decoder that GIF and TIFF pictures share.
//
// An LZW stream is a run of variable-width codes. Below the clear code each
// code stands for one literal value; the clear code (2^literal bits) empties
// the table, the code after it ends the data, and every code above names a
// string of the table. Each code after the first adds one entry: the
// previous code's string followed by the first value of the current one
// (when the current code is the entry about to be made, its string is the
// previous one plus its own first value). Codes start one bit wider than the
// literals and widen as the table grows, to at most 12 bits, so the table
// never holds more than 4096 entries.
//
// The two formats differ in three points, each a parameter here: how codes
// are packed into bytes (GIF least significant bit first, TIFF most
// significant first), when the width grows (GIF once the next free code
// needs the wider width, TIFF one code earlier), and how the codes sit in
// the source's bytes (in a GIF image's sub-blocks, or as a whole TIFF
// strip): a subclass takes them out of the source in NextByte and checks its
// format's preamble in Begin.
//
// Output is delivered in pieces of any size (a row of a picture at a time):
// a string that does not fit the piece asked for waits for the next one. A
// stream that is corrupt, or that ends before the output asked for, leaves
// its first fault as the answer of every later read. Memory is fixed: the
// table and one string of at most 4096 values live in the decoder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "images/byte_source.h"

namespace quillion {

enum class LzwStatus {
  kOk,           // every value asked for was delivered
  kEndedEarly,   // the end code, or the end of the bytes, came before the output was full
  kBadCode,      // a code above the next free one, or the next free one with no string before it
  kBadCodeSize,  // a GIF minimum code size outside 2..8
  kUnsupported,  // a TIFF strip in the old least-significant-bit-first form
};

// How codes are packed into bytes.
enum class LzwBitOrder { kLeastSignificantFirst, kMostSignificantFirst };
// When the code width grows: when the next free code no longer fits it
// (GIF), or already when it is the last code that fits it (TIFF).
enum class LzwWidening { kAtTableSize, kOneCodeEarly };

class LzwDecoder {
 public:
  static constexpr int kMaxCodeBits = 12;
  static constexpr size_t kTableSize = size_t{1} << kMaxCodeBits;
  // Returned by NextByte when the stream has no more bytes.
  static constexpr int kNoMoreBytes = ByteSource::kEnd;

  // next_byte answers the stream's bytes (0..255), then a negative value.
  LzwDecoder(LzwBitOrder order, LzwWidening widening, std::function<int()> next_byte);
  virtual ~LzwDecoder() = default;
  LzwDecoder(const LzwDecoder&) = delete;
  LzwDecoder& operator=(const LzwDecoder&) = delete;

  // Fills out with the next values of the stream, or answers the first fault.
  [[nodiscard]] LzwStatus Read(std::span<uint8_t> out);
  // Values delivered so far, by every read together.
  size_t delivered() const { return delivered_; }
  // The end code has been read.
  bool ended() const { return ended_; }

 protected:
  // Checks the stream's preamble and calls Start; called before the first code.
  [[nodiscard]] virtual LzwStatus Begin() = 0;
  // The next byte of the codes (0..255), or kNoMoreBytes.
  virtual int NextByte() = 0;
  // The next byte from the source, or kNoMoreBytes.
  int Pull() { return source_.Next(); }
  // Sets the literal width (1..8 bits) and empties the table.
  void Start(int literal_bits);

 private:
  // The next code, or -1 when the bytes run out first.
  int NextCode();
  void Clear();
  // Takes one code: sets the string to deliver, and adds its table entry.
  [[nodiscard]] LzwStatus Take(int code);
  void AddEntry(int prefix, uint8_t last);
  // Writes the string of code into pending_ and makes it the one to deliver.
  void Spell(int code);
  // Moves as much of the pending string as fits into out; answers the count.
  size_t Deliver(std::span<uint8_t> out);

  LzwBitOrder order_;
  LzwWidening widening_;
  ByteSource source_;
  bool begun_ = false;
  bool ended_ = false;
  LzwStatus fault_ = LzwStatus::kOk;
  size_t delivered_ = 0;

  int literal_bits_ = 8;
  int clear_code_ = 256;
  int width_ = 9;
  int next_free_ = 258;
  int previous_ = -1;  // the code before, -1 right after a clear code

  uint32_t bit_buffer_ = 0;
  int bit_count_ = 0;

  // Entry c: the string of prefix_[c] followed by last_[c]; first_[c] is the
  // string's first value and length_[c] its length.
  std::array<uint16_t, kTableSize> prefix_{};
  std::array<uint8_t, kTableSize> last_{};
  std::array<uint8_t, kTableSize> first_{};
  std::array<uint16_t, kTableSize> length_{};

  std::array<uint8_t, kTableSize> pending_{};
  size_t pending_begin_ = 0;
  size_t pending_end_ = 0;
};

}  // namespace quillion
