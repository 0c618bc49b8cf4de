// Test-only LZW encoders for GIF and TIFF streams, and the byte sources the
// decoders read from.
//
// The encoder writes the codes a decoder expects: it follows the decoder's
// code width (one table entry behind its own) and either starts again with a
// clear code when the table would overflow or, as GIF allows, keeps coding
// with a full table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "images/lzw_decoder.h"

namespace quillion::testing {

struct LzwEncoding {
  int literal_bits = 8;
  LzwBitOrder order = LzwBitOrder::kMostSignificantFirst;
  LzwWidening widening = LzwWidening::kOneCodeEarly;
  // The encoder's next free code at which it clears the table; 0 never
  // clears (the table stays full).
  int clear_at = 4094;
};

inline LzwEncoding GifEncoding(int min_code_size) {
  return {min_code_size, LzwBitOrder::kLeastSignificantFirst, LzwWidening::kAtTableSize, 4096};
}
inline LzwEncoding TiffEncoding() { return {}; }

class LzwBitWriter {
 public:
  explicit LzwBitWriter(LzwBitOrder order) : order_(order) {}
  void Put(int code, int width) {
    for (int i = 0; i < width; ++i) {
      const int bit = order_ == LzwBitOrder::kLeastSignificantFirst ? (code >> i) & 1 : (code >> (width - 1 - i)) & 1;
      if (used_ == 0) bytes_.push_back(0);
      const int shift = order_ == LzwBitOrder::kLeastSignificantFirst ? used_ : 7 - used_;
      bytes_.back() = static_cast<uint8_t>(bytes_.back() | (bit << shift));
      used_ = (used_ + 1) % 8;
    }
  }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  LzwBitOrder order_;
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

// Codes written by hand, all of one width.
inline std::vector<uint8_t> HandCodes(LzwBitOrder order, int width, const std::vector<int>& codes) {
  LzwBitWriter out(order);
  for (int c : codes) out.Put(c, width);
  return out.bytes();
}

// The codes of values, from a clear code to the end code.
inline std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& values, const LzwEncoding& e) {
  const int clear = 1 << e.literal_bits;
  const int table_size = static_cast<int>(LzwDecoder::kTableSize);
  LzwBitWriter out(e.order);
  std::map<std::pair<int, int>, int> table;
  int next_code = clear + 2;
  // The decoder's state while it reads the code being written.
  int width = e.literal_bits + 1;
  int decoder_next_free = clear + 2;
  int codes_since_clear = 0;
  auto put = [&](int code) {
    out.Put(code, width);
    if (code == clear) {
      table.clear();
      next_code = clear + 2;
      width = e.literal_bits + 1;
      decoder_next_free = clear + 2;
      codes_since_clear = 0;
      return;
    }
    // The decoder makes an entry for every code but the first after a clear.
    if (++codes_since_clear >= 2 && decoder_next_free < table_size) {
      ++decoder_next_free;
      const int limit = (1 << width) - (e.widening == LzwWidening::kOneCodeEarly ? 1 : 0);
      if (decoder_next_free >= limit && width < LzwDecoder::kMaxCodeBits) ++width;
    }
  };
  put(clear);
  int w = -1;
  for (uint8_t v : values) {
    if (w < 0) {
      w = v;
      continue;
    }
    const auto found = table.find({w, v});
    if (found != table.end()) {
      w = found->second;
      continue;
    }
    put(w);
    if (next_code < table_size) table[{w, v}] = next_code++;
    if (e.clear_at != 0 && next_code >= e.clear_at) put(clear);
    w = v;
  }
  if (w >= 0) put(w);
  put(clear + 1);
  return out.bytes();
}

// GIF's table-based image data: the minimum code size, the codes in
// sub-blocks of block_size bytes, and the zero-length sub-block.
inline std::vector<uint8_t> GifImageData(int min_code_size, const std::vector<uint8_t>& codes,
                                         size_t block_size = 255) {
  std::vector<uint8_t> data{static_cast<uint8_t>(min_code_size)};
  for (size_t at = 0; at < codes.size(); at += block_size) {
    const size_t n = std::min(block_size, codes.size() - at);
    data.push_back(static_cast<uint8_t>(n));
    data.insert(data.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                codes.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  data.push_back(0);
  return data;
}

// A damaged stream, the values asked of it and the answer it must get.
struct DamagedStream {
  const char* name;
  std::vector<uint8_t> bytes;
  size_t count;
  LzwStatus status;
};

// A byte source over bytes that counts how many it has handed out.
struct CountingSource {
  explicit CountingSource(std::vector<uint8_t> b) : bytes(std::move(b)) {}
  std::function<int()> Function() {
    return [this] { return taken < bytes.size() ? int{bytes[taken++]} : -1; };
  }
  std::vector<uint8_t> bytes;
  size_t taken = 0;
};

// Pseudo-random values below limit, the same on every run.
inline std::vector<uint8_t> TestValues(size_t count, int limit, uint32_t seed) {
  std::vector<uint8_t> values(count);
  uint32_t x = seed;
  for (auto& v : values) {
    x = x * 1103515245u + 12345u;
    // Runs of repeated values, as pictures have, between random ones.
    v = (x >> 28) < 6 && &v != values.data() ? *(&v - 1) : static_cast<uint8_t>((x >> 16) % limit);
  }
  return values;
}

}  // namespace quillion::testing
