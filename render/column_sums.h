// The column sums of the coverage accumulator, sixteen columns a block.
//
// When a pixel row closes, the ring row just filled joins the column sums
// and the row that left the vertical window leaves them, cleared for its
// next turn; both rows are zero outside their column ranges. In the same
// pass every column gets its coverage value for the row code: the running
// total of the sums from the left, shifted by the profile's shift, its low
// byte (read as signed, 1..127 is a partial pixel). A mask of the non-zero
// sums is kept up to date alongside, so that no pass looks at the columns
// beyond the ink: a block where both rows are zero keeps its sums and bits,
// and a block whose sums are all zero takes the value carried into it.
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
// modulo 2^16), sub cleared, and the values; Values: the values of sums
// unchanged; Flat: the values of a block of zero sums. Exchange and Values
// return the columns whose value is 1..127, a bit each; Exchange also gives
// the columns whose sums are now non-zero.
struct ScalarColumns {
  int32_t total = 0;
  int32_t shift = 0;

  explicit ScalarColumns(int32_t s) : shift(s) {}
  static bool Empty(const uint8_t* add, const uint8_t* sub) {
    uint64_t a[2], s[2];
    std::memcpy(a, add, sizeof a);
    std::memcpy(s, sub, sizeof s);
    return ((a[0] | a[1]) | (s[0] | s[1])) == 0;
  }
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
  static bool Empty(const uint8_t* add, const uint8_t* sub) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, s), _mm_setzero_si128())) == 0xFFFF;
  }
  // A byte unpacked beside itself and shifted right arithmetically by 8 is
  // that byte sign-extended to 16 bits.
  static __m128i Low(__m128i bytes) { return _mm_srai_epi16(_mm_unpacklo_epi8(bytes, bytes), 8); }
  static __m128i High(__m128i bytes) { return _mm_srai_epi16(_mm_unpackhi_epi8(bytes, bytes), 8); }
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
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub));
    __m128i* io = reinterpret_cast<__m128i*>(sums);
    const __m128i first = _mm_add_epi16(_mm_loadu_si128(io), _mm_sub_epi16(Low(a), Low(s)));
    const __m128i second = _mm_add_epi16(_mm_loadu_si128(io + 1), _mm_sub_epi16(High(a), High(s)));
    _mm_storeu_si128(io, first);
    _mm_storeu_si128(io + 1, second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sub), _mm_setzero_si128());
    const __m128i zero = _mm_setzero_si128();
    const __m128i isZero = _mm_packs_epi16(_mm_cmpeq_epi16(first, zero), _mm_cmpeq_epi16(second, zero));
    nonZero = static_cast<uint32_t>(~_mm_movemask_epi8(isZero)) & 0xFFFFu;
    return ValuesOf(first, second, values);
  }
  uint32_t Values(const int16_t* sums, uint8_t* values) {
    const __m128i* in = reinterpret_cast<const __m128i*>(sums);
    return ValuesOf(_mm_loadu_si128(in), _mm_loadu_si128(in + 1), values);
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

// The pass over blocks [from, to): the blocks [exchangeFrom, exchangeTo),
// which lie within them, are exchanged, and every block gets its values,
// every sum before from being zero. Every non-zero sum must lie within
// [from, to) once the exchange is done, and mask be right before it; it is
// right after it. The words of literal that the blocks reach are written,
// the others left alone; the values take one block more on either side, at
// the value next to it, so that 16 values read from any column of the
// blocks, or from the one before, are all the row's.
template <typename Columns>
void ExchangeColumnsWith(Columns columns, const uint8_t* __restrict add, uint8_t* __restrict sub,
                         int16_t* __restrict sums, ColumnMask& mask, int32_t exchangeFrom, int32_t exchangeTo,
                         int32_t from, int32_t to, RowColumns& row) {
  uint8_t* out = row.values();
  for (int32_t w = from / kBlocksPerWord; w * kBlocksPerWord < to; ++w) row.literal[static_cast<size_t>(w)] = 0;
  columns.Flat(out + (from - 1) * kColumnBlock);
  // Three stretches of blocks, so that no block's branch depends on its
  // data: before, within and after the exchanged blocks. A block of zero
  // rows exchanges to the same sums, and zero sums give the carried value.
  const int32_t exchangeStart = std::clamp(exchangeFrom, from, to);
  const int32_t exchangeEnd = std::clamp(exchangeTo, exchangeStart, to);
  auto values = [&](int32_t b) {
    const int32_t c = b * kColumnBlock;
    const uint64_t nonZero = (mask.words[static_cast<size_t>(c >> 6)] >> (c & 63)) & 0xFFFF;
    row.literal[static_cast<size_t>(c >> 6)] |= (columns.Values(sums + c, out + c) & nonZero) << (c & 63);
  };
  for (int32_t b = from; b < exchangeStart; ++b) values(b);
  for (int32_t b = exchangeStart; b < exchangeEnd; ++b) {
    const int32_t c = b * kColumnBlock;
    uint32_t nonZero;
    const uint64_t partial = columns.Exchange(add + c, sub + c, sums + c, out + c, nonZero);
    uint64_t& word = mask.words[static_cast<size_t>(c >> 6)];
    const int32_t at = c & 63;
    word = (word & ~(uint64_t{0xFFFF} << at)) | (uint64_t{nonZero} << at);
    row.literal[static_cast<size_t>(c >> 6)] |= (partial & nonZero) << at;
  }
  for (int32_t b = exchangeEnd; b < to; ++b) values(b);
  columns.Flat(out + to * kColumnBlock);
  for (int32_t w = from / kBlocksPerWord; w * kBlocksPerWord < to; ++w) {
    const uint32_t bit = uint32_t{1} << w;
    mask.used = mask.words[static_cast<size_t>(w)] != 0 ? mask.used | bit : mask.used & ~bit;
  }
}

inline void ExchangeColumns(const uint8_t* add, uint8_t* sub, int16_t* sums, ColumnMask& mask, int32_t exchangeFrom,
                            int32_t exchangeTo, int32_t from, int32_t to, int32_t shift, RowColumns& row) {
#if defined(__SSE2__)
  if (shift >= 0 && shift <= kMaxVectorShift) {
    ExchangeColumnsWith(Sse2Columns(shift), add, sub, sums, mask, exchangeFrom, exchangeTo, from, to, row);
    return;
  }
#endif
  ExchangeColumnsWith(ScalarColumns(shift), add, sub, sums, mask, exchangeFrom, exchangeTo, from, to, row);
}

}  // namespace quillion
