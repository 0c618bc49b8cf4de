// Decoding the pixel data of a GIF image.
//
// After an image's descriptor (and its local colour table) comes its
// table-based image data: one byte, the minimum code size (the bits of a
// colour index, 2 to 8), then the LZW codes packed least significant bit
// first into sub-blocks of 1 to 255 bytes, each preceded by its length, and
// a zero-length sub-block that ends them. Codes start one bit wider than the
// minimum code size and widen up to 12 bits as the table grows.
//
// GifLzwDecoder reads that data from a byte source (a function answering the
// next byte of the file, or a negative value at its end) and delivers colour
// indices in pieces of any size, so that a reader can ask for one row at a
// time. It never reads past the zero-length sub-block; SkipRest passes over
// what the picture did not need, so the file's next block follows.
#pragma once

#include <functional>

#include "images/lzw_decoder.h"

namespace quillion {

inline constexpr int kGifMinCodeSizeLeast = 2;
inline constexpr int kGifMinCodeSizeMost = 8;

class GifLzwDecoder final : public LzwDecoder {
 public:
  // next_byte answers the bytes from the minimum code size on.
  explicit GifLzwDecoder(std::function<int()> next_byte);

  // Reads and drops the rest of the image data, up to and including the
  // zero-length sub-block; false when the bytes end before it.
  [[nodiscard]] bool SkipRest();

 protected:
  [[nodiscard]] LzwStatus Begin() override;
  int NextByte() override;

 private:
  bool code_size_read_ = false;
  bool blocks_ended_ = false;  // the zero-length sub-block has been read
  int block_left_ = 0;         // bytes still to come in the current sub-block
};

}  // namespace quillion
