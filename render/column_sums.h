// The column sums of the coverage accumulator, sixteen columns a block.
//
// When a pixel row closes, the ring row just filled joins the column sums
// and the row that left the vertical window leaves them, cleared for its
// next turn. In the same pass every column gets its coverage value for the
// row code: the running total of the sums from the left, shifted by the
// profile's shift, its low byte (read as signed, 1..127 is a partial
// pixel). A mask of the non-zero sums is kept alongside, so that a pass
// covers only the blocks that either row touches or that hold non-zero
// sums, never the whole row. Both rows are zero outside their column
// ranges, so every block the pass covers is simply exchanged: a block of
// zeros exchanges to the same sums, without a branch on the data.
//
// Only bits shift..shift+7 of the total matter, so for shifts up to 8 the
// vector form keeps the totals modulo 2^16, eight columns to a register;
// the portable form keeps the whole total and serves any shift. Both give
// the same bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/assert.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillion {

// Which of a row's 2048 column sums are non-zero: a bit a column, and a bit
// a word in used for every word that has any set.
struct ColumnMask {
  static constexpr int32_t kColumns = 2048;
  static constexpr int32_t kWords = kColumns / 64;
  std::array<uint64_t, kWords> words{};
  uint32_t used = 0;
};
static_assert(ColumnMask::kWords == 32, "used holds one bit a word");

inline constexpr int32_t kColumnBlock = 16;
inline constexpr int32_t kBlocksPerWord = 64 / kColumnBlock;
inline constexpr int32_t kMaxVectorShift = 8;

// One block's work. Exchange: sums += add - sub (bytes read as signed, sums
// modulo 2^16), sub cleared, and the values of the new sums; returns the
// columns whose value is 1..127 and gives those whose sums are non-zero, a
// bit each. Flat: the values of a block of zero sums.
struct ScalarColumns {
  int32_t total = 0;
  int32_t shift = 0;

  explicit ScalarColumns(int32_t s) : shift(s) {}
  uint32_t Exchange(const uint8_t* add, uint8_t* sub, int16_t* sums, uint8_t* values, uint32_t& nonZero) {
    nonZero = 0;
    for (int32_t i = 0; i < kColumnBlock; ++i) {
      sums[i] = static_cast<int16_t>(sums[i] + static_cast<int8_t>(add[i]) - static_cast<int8_t>(sub[i]));
      sub[i] = 0;
      nonZero |= static_cast<uint32_t>(sums[i] != 0) << i;
    }
    return Values(sums, values);
  }
  uint32_t Values(const int16_t* sums, uint8_t* values) {
    uint32_t partial = 0;
    for (int32_t i = 0; i < kColumnBlock; ++i) {
      total += sums[i];
      values[i] = static_cast<uint8_t>(total >> shift);
      partial |= static_cast<uint32_t>(static_cast<int8_t>(values[i]) > 0) << i;
    }
    return partial;
  }
  void Flat(uint8_t* values) const { std::memset(values, static_cast<uint8_t>(total >> shift), kColumnBlock); }
};

#if defined(__SSE2__)
struct Sse2Columns {
  __m128i total = _mm_setzero_si128();  // in every lane
  __m128i shift;

  explicit Sse2Columns(int32_t s) : shift(_mm_cvtsi32_si128(s)) {}
  static __m128i LastLaneEverywhere(__m128i x) { return _mm_shuffle_epi32(_mm_shufflehi_epi16(x, 0xFF), 0xFF); }
  static __m128i PrefixSums(__m128i x) {
    x = _mm_add_epi16(x, _mm_slli_si128(x, 2));
    x = _mm_add_epi16(x, _mm_slli_si128(x, 4));
    return _mm_add_epi16(x, _mm_slli_si128(x, 8));
  }
  __m128i LowBytes(__m128i x) const { return _mm_and_si128(_mm_srl_epi16(x, shift), _mm_set1_epi16(0xFF)); }

  uint32_t ValuesOf(__m128i first, __m128i second, uint8_t* values) {
    first = _mm_add_epi16(PrefixSums(first), total);
    second = _mm_add_epi16(PrefixSums(second), LastLaneEverywhere(first));
    total = LastLaneEverywhere(second);
    const __m128i bytes = _mm_packus_epi16(LowBytes(first), LowBytes(second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values), bytes);
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(bytes, _mm_setzero_si128())));
  }
  uint32_t Exchange(const uint8_t* add, uint8_t* sub, int16_t* sums, uint8_t* values, uint32_t& nonZero) {
    // Bytes read as signed differ as the same bytes with their top bit
    // flipped, read as unsigned: those widen by unpacking with zeros.
    const __m128i top = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(add)), top);
    const __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sub)), top);
    __m128i* io = reinterpret_cast<__m128i*>(sums);
    const __m128i first =
        _mm_add_epi16(_mm_loadu_si128(io), _mm_sub_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(s, zero)));
    const __m128i second =
        _mm_add_epi16(_mm_loadu_si128(io + 1), _mm_sub_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(s, zero)));
    _mm_storeu_si128(io, first);
    _mm_storeu_si128(io + 1, second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sub), zero);
    const __m128i isZero = _mm_packs_epi16(_mm_cmpeq_epi16(first, zero), _mm_cmpeq_epi16(second, zero));
    nonZero = static_cast<uint32_t>(~_mm_movemask_epi8(isZero)) & 0xFFFFu;
    return ValuesOf(first, second, values);
  }
  void Flat(uint8_t* values) const {
    const __m128i v = LowBytes(total);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values), _mm_packus_epi16(v, v));
  }
};
#endif

// Where a row's columns stand once the pass is done: their values, and the
// literal columns (a non-zero sum and a value of 1..127), a bit each.
struct RowColumns {
  std::array<uint8_t, kColumnBlock + ColumnMask::kColumns + kColumnBlock> buffer;  // a block to spare either side
  std::array<uint64_t, ColumnMask::kWords> literal;
  uint8_t* values() { return buffer.data() + kColumnBlock; }
  const uint8_t* values() const { return buffer.data() + kColumnBlock; }
};

// The pass over blocks [from, to), every sum before from being zero: every
// block is exchanged (both rows must be zero outside the blocks either
// touches) and gets its values. Every non-zero sum must lie within [from,
// to) once the exchange is done; the mask is right after it. The words of
// literal that the blocks reach are written, the others left alone; the
// values take one block more on either side, at the value next to it, so
// that 16 values read from any column of the blocks, or from the one
// before, are all the row's.
template <typename Columns>
void ExchangeColumnsWith(Columns columns, const uint8_t* __restrict add, uint8_t* __restrict sub,
                         int16_t* __restrict sums, ColumnMask& mask, int32_t from, int32_t to, RowColumns& row) {
  uint8_t* out = row.values();
  columns.Flat(out + (from - 1) * kColumnBlock);
  // A word of the mask at a time, its bits and the literal bits gathered in
  // registers: once the blocks are exchanged no sum outside them is
  // non-zero, so the words are made anew.
  for (int32_t w = from / kBlocksPerWord; w * kBlocksPerWord < to; ++w) {
    const int32_t end = std::min(to, (w + 1) * kBlocksPerWord);
    uint64_t word = 0;
    uint64_t literal = 0;
    for (int32_t b = std::max(from, w * kBlocksPerWord); b < end; ++b) {
      const int32_t c = b * kColumnBlock;
      uint32_t nonZero;
      const uint64_t partial = columns.Exchange(add + c, sub + c, sums + c, out + c, nonZero);
      word |= uint64_t{nonZero} << (c & 63);
      literal |= (partial & nonZero) << (c & 63);
    }
    mask.words[static_cast<size_t>(w)] = word;
    row.literal[static_cast<size_t>(w)] = literal;
    const uint32_t bit = uint32_t{1} << w;
    mask.used = word != 0 ? mask.used | bit : mask.used & ~bit;
  }
  columns.Flat(out + to * kColumnBlock);
}

inline void ExchangeColumns(const uint8_t* add, uint8_t* sub, int16_t* sums, ColumnMask& mask, int32_t from, int32_t to,
                            int32_t shift, RowColumns& row) {
  // The values take a block to spare on either side of the blocks.
  QUILLION_ASSERT(from >= 0 && from < to && to <= ColumnMask::kColumns / kColumnBlock);
#if defined(__SSE2__)
  if (shift >= 0 && shift <= kMaxVectorShift) {
    ExchangeColumnsWith(Sse2Columns(shift), add, sub, sums, mask, from, to, row);
    return;
  }
#endif
  ExchangeColumnsWith(ScalarColumns(shift), add, sub, sums, mask, from, to, row);
}

}  // namespace quillion
