// Decoding TIFF strips compressed with LZW (Compression 5), and undoing the
// horizontal predictor that usually goes with it.
//
// A strip is one LZW stream over the strip's bytes, whatever the samples: 8
// literal bits, clear code 256, end code 257, codes of 9 to 12 bits packed
// most significant bit first. The code width grows one code earlier than in
// GIF: 10 bits once code 511 is the next free one, 11 at 1023, 12 at 2047.
//
// Very old writers packed the codes least significant bit first, as GIF
// does. Their strips begin with the clear code 256 in that order, bytes 0x00
// and then one whose low bit is set; such a strip answers kUnsupported
// rather than turning into noise. (In the standard order a strip starts with
// 0x80, the clear code's top bit.)
//
// With Predictor 2 each 8-bit sample of a row after the first pixel is
// stored as its difference (modulo 256) from the same sample of the pixel to
// its left; UndoHorizontalDifferencing restores a decoded row in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "images/lzw_decoder.h"

namespace quillion {

// TIFF's Predictor field (tag 317).
enum class TiffPredictor : uint16_t {
  kNone = 1,
  kHorizontalDifferencing = 2,
};

class TiffLzwDecoder final : public LzwDecoder {
 public:
  // next_byte answers the strip's bytes in order, then a negative value.
  explicit TiffLzwDecoder(std::function<int()> next_byte);

 protected:
  [[nodiscard]] LzwStatus Begin() override;
  int NextByte() override;

 private:
  // The strip's first two bytes, read to recognise the old form and then
  // decoded like the rest.
  int head_[2] = {kNoMoreBytes, kNoMoreBytes};
  int head_used_ = 2;
};

struct TiffLzwOutput {
  LzwStatus status;
  size_t count;  // bytes written into the output
};

// Decodes a whole strip into out. Bytes beyond out.size() are not decoded;
// a strip that ends sooner answers kEndedEarly with the count it wrote.
[[nodiscard]] TiffLzwOutput DecodeTiffLzwStrip(std::span<const uint8_t> strip, std::span<uint8_t> out);

// Undoes Predictor 2 over one row of 8-bit samples, samples_per_pixel (1 or
// more) samples to a pixel.
void UndoHorizontalDifferencing(std::span<uint8_t> row, size_t samples_per_pixel);

}  // namespace quillion
