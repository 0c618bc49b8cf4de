/*
 * Decodes strips and restores differenced rows. Begin pulls two bytes ahead to recognise the bit
 * order, and NextByte replays them before going back to the source, so the code reader loses
 * nothing.
 */
#include "images/lzw_tiff.h"

#include <utility>

#include "platform/assert.h"
namespace quillion {
namespace {

constexpr int kTiffLiteralBits = 8;

// The clear code 256 as the old least-significant-bit-first writers put it
// at a strip's start: eight zero bits, then the code's top bit.
bool StartsInOldForm(int first, int second) { return first == 0 && second >= 0 && (second & 1) != 0; }

}  // namespace

TiffLzwDecoder::TiffLzwDecoder(std::function<int()> next_byte)
    : LzwDecoder(LzwBitOrder::kMostSignificantFirst, LzwWidening::kOneCodeEarly, std::move(next_byte)) {}

LzwStatus TiffLzwDecoder::Begin() {
  head_[0] = Pull();
  head_[1] = Pull();
  // In a strip shorter than two bytes, head_ holds the end value, and replaying it ends the
  // decoding.
  head_used_ = 0;
  if (StartsInOldForm(head_[0], head_[1])) return LzwStatus::kUnsupported;
  Start(kTiffLiteralBits);
  return LzwStatus::kOk;
}

int TiffLzwDecoder::NextByte() {
  if (head_used_ < 2) return head_[head_used_++];
  return Pull();
}

TiffLzwOutput DecodeTiffLzwStrip(std::span<const uint8_t> strip, std::span<uint8_t> out) {
  TiffLzwDecoder decoder(ByteSource::FromSpan(strip));
  const LzwStatus status = decoder.Read(out);
  return {status, decoder.delivered()};
}

void UndoHorizontalDifferencing(std::span<uint8_t> row, size_t samples_per_pixel) {
  QUILLION_ASSERT(samples_per_pixel >= 1);
  // Going left to right adds to an already restored sample: with one sample per pixel, 10, 5, 250
  // becomes 10, 15, 9.
  for (size_t i = samples_per_pixel; i < row.size(); ++i) {
    row[i] = static_cast<uint8_t>(row[i] + row[i - samples_per_pixel]);
  }
}

}  // namespace quillion
