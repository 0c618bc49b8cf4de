/*
 * Turns variable-width codes into literal values on demand. Read first hands out what is left of
 * the last string, then takes one code at a time; a code may add a table entry before its string
 * is spelled into pending_. Entries are linked through their prefixes, so adding one copies no
 * string.
 */
#include "images/lzw_decoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/assert.h"

namespace quillion {

LzwDecoder::LzwDecoder(LzwBitOrder order, LzwWidening widening, std::function<int()> next_byte)
    : order_(order), widening_(widening), source_(std::move(next_byte)) {}

LzwStatus LzwDecoder::Read(std::span<uint8_t> out) {
  if (!begun_) {
    begun_ = true;
    // Begin is virtual, so it waits for the first read: called from the constructor, it would not
    // reach the subclass.
    fault_ = Begin();
  }
  if (fault_ != LzwStatus::kOk) return fault_;
  size_t done = Deliver(out);
  while (done < out.size()) {
    if (ended_) {
      fault_ = LzwStatus::kEndedEarly;
      break;
    }
    const int code = NextCode();
    if (code < 0) {
      fault_ = LzwStatus::kEndedEarly;
      break;
    }
    // Room left in out means Deliver has emptied pending_, so Spell may overwrite it.
    fault_ = Take(code);
    if (fault_ != LzwStatus::kOk) break;
    done += Deliver(out.subspan(done));
  }
  delivered_ += done;
  return fault_;
}

void LzwDecoder::Start(int literal_bits) {
  QUILLION_ASSERT(literal_bits >= 1 && literal_bits <= 8);
  literal_bits_ = literal_bits;
  clear_code_ = 1 << literal_bits;
  for (int c = 0; c < clear_code_; ++c) {
    prefix_[c] = 0;
    last_[c] = static_cast<uint8_t>(c);
    first_[c] = static_cast<uint8_t>(c);
    length_[c] = 1;
  }
  Clear();
}

int LzwDecoder::NextCode() {
  while (bit_count_ < width_) {
    const int byte = NextByte();
    if (byte < 0) return -1;
    QUILLION_ASSERT(byte <= 0xFF);
    if (order_ == LzwBitOrder::kLeastSignificantFirst) {
      bit_buffer_ |= static_cast<uint32_t>(byte) << bit_count_;
    } else {
      // Used bits stay above bit_count_ and are masked off below; at most 11 + 8 = 19 bits are
      // live.
      bit_buffer_ = (bit_buffer_ << 8) | static_cast<uint32_t>(byte);
    }
    bit_count_ += 8;
  }
  const uint32_t mask = (uint32_t{1} << width_) - 1;
  uint32_t code;
  if (order_ == LzwBitOrder::kLeastSignificantFirst) {
    code = bit_buffer_ & mask;
    bit_buffer_ >>= width_;
  } else {
    code = (bit_buffer_ >> (bit_count_ - width_)) & mask;
  }
  bit_count_ -= width_;
  return static_cast<int>(code);
}

void LzwDecoder::Clear() {
  width_ = literal_bits_ + 1;
  // Old entries stay in the arrays; lowering next_free_ is what makes Take refuse their codes
  // until they are rebuilt.
  next_free_ = clear_code_ + 2;
  previous_ = -1;
}

LzwStatus LzwDecoder::Take(int code) {
  const int end_code = clear_code_ + 1;
  if (code == clear_code_) {
    Clear();
    return LzwStatus::kOk;
  }
  if (code == end_code) {
    ended_ = true;
    return LzwStatus::kOk;
  }
  const bool table_full = next_free_ >= static_cast<int>(kTableSize);
  if (previous_ < 0) {
    // Right after a clear code only literals have strings.
    if (code > end_code) return LzwStatus::kBadCode;
  } else if (code < next_free_) {
    if (!table_full) AddEntry(previous_, first_[code]);
  } else if (code == next_free_ && !table_full) {
    // The entry this very code makes: the previous string and its own first value.
    AddEntry(previous_, first_[previous_]);
  } else {
    return LzwStatus::kBadCode;
  }
  // This must follow AddEntry, since code may be the new entry: with 8 literal bits, 65 then 258
  // builds entry 258 as 65, 65 and spells it.
  Spell(code);
  previous_ = code;
  return LzwStatus::kOk;
}

void LzwDecoder::AddEntry(int prefix, uint8_t last) {
  const int c = next_free_;
  QUILLION_ASSERT(c < static_cast<int>(kTableSize) && prefix < c);
  prefix_[c] = static_cast<uint16_t>(prefix);
  last_[c] = last;
  first_[c] = first_[prefix];
  length_[c] = static_cast<uint16_t>(length_[prefix] + 1);
  ++next_free_;
  int limit = 1 << width_;
  // From 9 bits, entry 510 moves next_free_ to 511, which widens here; the other mode waits for
  // entry 511.
  if (widening_ == LzwWidening::kOneCodeEarly) --limit;
  if (next_free_ >= limit && width_ < kMaxCodeBits) ++width_;
}

void LzwDecoder::Spell(int code) {
  const size_t length = length_[code];
  QUILLION_ASSERT(length > 0 && length <= pending_.size());
  int c = code;
  // The chain yields the last value first, so the string is filled from its end; length_ stops the
  // walk at its literal.
  for (size_t i = length; i-- > 0;) {
    pending_[i] = last_[c];
    c = prefix_[c];
  }
  pending_begin_ = 0;
  pending_end_ = length;
}

size_t LzwDecoder::Deliver(std::span<uint8_t> out) {
  const size_t count = std::min(out.size(), pending_end_ - pending_begin_);
  if (count != 0) std::memcpy(out.data(), pending_.data() + pending_begin_, count);
  pending_begin_ += count;
  return count;
}

}  // namespace quillion
