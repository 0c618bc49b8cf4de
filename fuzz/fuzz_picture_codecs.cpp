// The pictures' byte-stream decoders over bytes from outside. The first byte
// picks the decoder (its value modulo 3: GIF image data, a TIFF LZW strip,
// PackBits) and the length of the rows asked for (its value divided by 3,
// plus 1); the rest is the stream. Rows are read until the decoder answers a
// fault or 64 KiB have come out; TIFF rows then go through the horizontal
// predictor.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "images/lzw_gif.h"
#include "images/lzw_tiff.h"
#include "images/packbits.h"

namespace {

using namespace quillion;

constexpr size_t kMostOutput = 64 * 1024;

template <typename Decoder, typename Status>
void ReadRows(Decoder& decoder, size_t row_length, Status ok, const std::function<void(std::span<uint8_t>)>& after) {
  std::vector<uint8_t> row(row_length);
  for (size_t out = 0; out < kMostOutput; out += row_length) {
    if (decoder.Read(row) != ok) return;
    after(row);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int codec = data[0] % 3;
  const size_t row_length = data[0] / 3 + 1;
  const auto next = ByteSource::FromSpan(std::span(data + 1, size - 1));
  switch (codec) {
    case 0: {
      GifLzwDecoder decoder(next);
      ReadRows(decoder, row_length, LzwStatus::kOk, [](std::span<uint8_t>) {});
      (void)decoder.SkipRest();
      break;
    }
    case 1: {
      TiffLzwDecoder decoder(next);
      const size_t samples_per_pixel = row_length % 4 + 1;
      ReadRows(decoder, row_length, LzwStatus::kOk,
               [&](std::span<uint8_t> row) { UndoHorizontalDifferencing(row, samples_per_pixel); });
      break;
    }
    default: {
      PackBitsDecoder decoder(next);
      ReadRows(decoder, row_length, PackBitsStatus::kOk, [](std::span<uint8_t>) {});
      break;
    }
  }
  return 0;
}
