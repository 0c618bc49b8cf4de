/*
 * Feeds the shared decoder with code bytes only: NextByte strips the sub-block lengths, so a code
 * may span two blocks. Reading and skipping share the same block state, so SkipRest carries on
 * wherever decoding stopped.
 */
#include "images/lzw_gif.h"

#include <utility>

namespace quillion {

GifLzwDecoder::GifLzwDecoder(std::function<int()> next_byte)
    : LzwDecoder(LzwBitOrder::kLeastSignificantFirst, LzwWidening::kAtTableSize, std::move(next_byte)) {}

LzwStatus GifLzwDecoder::Begin() {
  if (code_size_read_) return LzwStatus::kEndedEarly;  // SkipRest has passed over the data
  code_size_read_ = true;
  const int size = Pull();
  if (size < 0) return LzwStatus::kEndedEarly;
  if (size < kGifMinCodeSizeLeast || size > kGifMinCodeSizeMost) return LzwStatus::kBadCodeSize;
  Start(size);
  return LzwStatus::kOk;
}

int GifLzwDecoder::NextByte() {
  if (blocks_ended_) return kNoMoreBytes;
  while (block_left_ == 0) {
    const int length = Pull();
    if (length < 0) return kNoMoreBytes;
    if (length == 0) {
      blocks_ended_ = true;
      return kNoMoreBytes;
    }
    block_left_ = length;
  }
  const int byte = Pull();
  if (byte >= 0) --block_left_;
  return byte;
}

bool GifLzwDecoder::SkipRest() {
  if (!code_size_read_) {
    code_size_read_ = true;
    (void)Pull();
  }
  // No code is decoded here, so this also works after a bad code or a refused code size.
  while (NextByte() >= 0) {
  }
  return blocks_ended_;
}

}  // namespace quillion
