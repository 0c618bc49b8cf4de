#include "render/row_code.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quillion {

namespace {

// The first byte of a short run whose pixels all take coverage value v (the
// running total's low byte read as signed): 0 transparent, negative full,
// positive the last coverage value.
constexpr std::array<uint8_t, 256> kRunBase = [] {
  std::array<uint8_t, 256> t{};
  for (int32_t v = 0; v < 256; ++v) {
    t[static_cast<size_t>(v)] = v == 0 ? kTransparentRun : v >= kFullCoverage ? kFullRun : kRepeatRun;
  }
  return t;
}();

template <typename Out>
void PutRun(Out& out, uint8_t base, int32_t count) {
  if (count <= 0) return;
  if (count < kShortRunLimit) {
    out.Byte(static_cast<uint8_t>(base + count));
  } else if (count < 256) {
    out.Byte(base);
    out.Byte(static_cast<uint8_t>(count));
  } else {
    out.Byte(LongRunOf(base));
    out.Byte(static_cast<uint8_t>(count & 0xFF));
    out.Byte(static_cast<uint8_t>((count >> 8) & 0xFF));
  }
}

// Where a row's bytes go: straight to memory once the row is known to fit,
// else through the writer's bounds check. Straight to memory, a literal
// stretch is copied sixteen bytes at a time: up to 15 of the row's values
// may land past the bytes kept, always within the writer's room, where the
// next bytes overwrite them (after the last row, they stay in free space
// beyond the block). Through the check, the bytes are exactly those that
// fit, and nothing is written past the room's end.
struct UncheckedBytes {
  uint8_t* pos;
  void Byte(uint8_t b) { *pos++ = b; }
  void Run(uint8_t v, int32_t count) {
    if (count < kShortRunLimit) [[likely]] {
      *pos = static_cast<uint8_t>(kRunBase[v] + count);
      pos += count != 0;
    } else {
      PutRun(*this, kRunBase[v], count);
    }
  }
  void Literals(const uint8_t* values, int32_t n) {
    std::memcpy(pos, values, kColumnBlock);
    if (n > kColumnBlock) [[unlikely]] {
      for (int32_t i = kColumnBlock; i < n; ++i) pos[i] = values[i];
    }
    pos += n;
  }
};
struct CheckedBytes {
  RowWriter& writer;
  void Byte(uint8_t b) { writer.Byte(b); }
  void Run(uint8_t v, int32_t count) { PutRun(*this, kRunBase[v], count); }
  void Literals(const uint8_t* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) writer.Byte(values[i]);
  }
};

// How many columns from k on are literal when the stretch runs past the end
// of k's word: the rest of the word, and on into the next words up to last.
int32_t LongStretch(const uint64_t* literal, int32_t k, int32_t last) {
  int32_t n = 64 - (k & 63);
  for (int32_t w = (k >> 6) + 1; w <= last; ++w) {
    const uint64_t rest = ~literal[w];
    if (rest != 0) return n + __builtin_ctzll(rest);
    n += 64;
  }
  return n;
}

// A row from the values of its columns. The columns between the non-zero
// ones keep the value unchanged, and a run ends only at a non-zero column
// whose left neighbour is not a literal (a column with a non-zero sum and a
// value of 1..127): each such column closes the run of the pixels before it,
// at the value before it, and starts a stretch of literals, empty when its
// own value is 0 or negative (full coverage and a little more reads
// negative). The next run then starts right after the stretch: at the first
// column that is not a literal. Pixels after the last non-zero column are
// not coded.
template <typename Out>
bool CodeStretches(Out& out, const ColumnMask& mask, const uint8_t* values, const uint64_t* literal, int32_t firstWord,
                   int32_t lastWord) {
  int32_t pos = 0;      // the first pixel not yet coded
  uint64_t before = 0;  // whether the column before the word is a literal
  uint32_t ink = 0;     // the values of every run, or-ed, and whether any literal was seen
  for (int32_t w = firstWord; w <= lastWord; ++w) {
    const uint64_t lit = literal[w];
    ink |= static_cast<uint32_t>(lit != 0);
    uint64_t starts = mask.words[static_cast<size_t>(w)] & ~((lit << 1) | before);
    before = lit >> 63;
    while (starts != 0) {
      const int32_t at = __builtin_ctzll(starts);
      starts &= starts - 1;
      const int32_t k = w * 64 + at;
      const uint8_t v = values[k - 1];
      ink |= v;  // only column 0 has no pixels before it, and its value before is 0
      out.Run(v, k - pos);
      // The stretch: the literal bits from k on; past the word's end the
      // shifted-in zeros stop the count.
      const uint64_t rest = ~(lit >> at);
      int32_t n = rest != 0 ? __builtin_ctzll(rest) : 64;
      if (n == 64 - at) [[unlikely]]
        n = LongStretch(literal, k, lastWord);
      out.Literals(values + k, n);
      pos = k + n;
    }
  }
  out.Byte(kRowEnd);
  return ink != 0;
}

// A stretch codes as a run of at most three bytes and one literal a column;
// the unchecked copy of a stretch may write 16 bytes past it.
constexpr size_t kWorstRowBytes = 4 * ColumnMask::kColumns + 1 + kColumnBlock;

}  // namespace

bool ExchangeAndCodeRow(RowWriter& out, const uint8_t* add, uint8_t* sub, int16_t* sums, ColumnMask& mask,
                        int32_t exchangeFrom, int32_t exchangeTo, int32_t shift) {
  // The blocks to visit: those exchanged and those with non-zero sums.
  int32_t from = exchangeFrom, to = exchangeTo;
  if (from >= to) {
    from = ColumnMask::kColumns / kColumnBlock;
    to = 0;
  }
  if (mask.used != 0) {
    const int32_t firstWord = __builtin_ctz(mask.used);
    const int32_t lastWord = 31 - __builtin_clz(mask.used);
    const uint64_t first = mask.words[static_cast<size_t>(firstWord)];
    const uint64_t last = mask.words[static_cast<size_t>(lastWord)];
    from = std::min(from, firstWord * kBlocksPerWord + __builtin_ctzll(first) / kColumnBlock);
    to = std::max(to, lastWord * kBlocksPerWord + (63 - __builtin_clzll(last)) / kColumnBlock + 1);
  }
  if (from >= to) {
    out.Byte(kRowEnd);
    return false;
  }
  RowColumns row;
  ExchangeColumns(add, sub, sums, mask, from, to, shift, row);
  if (mask.used == 0) {
    out.Byte(kRowEnd);
    return false;
  }
  const int32_t firstWord = __builtin_ctz(mask.used);
  const int32_t lastWord = 31 - __builtin_clz(mask.used);
  const size_t room = static_cast<size_t>(out.end - out.pos);
  if (!out.overflowed &&
      (room >= kWorstRowBytes || room >= 4 * 64 * static_cast<size_t>(std::popcount(mask.used)) + 1 + kColumnBlock)) {
    UncheckedBytes raw{out.pos};
    const bool ink = CodeStretches(raw, mask, row.values(), row.literal.data(), firstWord, lastWord);
    out.pos = raw.pos;
    return ink;
  }
  CheckedBytes checked{out};
  return CodeStretches(checked, mask, row.values(), row.literal.data(), firstWord, lastWord);
}

bool CodeRow(RowWriter& out, const int16_t* sums, int32_t first, int32_t last, int32_t shift) {
  // The pass reads whole blocks of sums: the columns outside the range are
  // taken as zero.
  std::array<int16_t, ColumnMask::kColumns> kept{};
  ColumnMask mask;
  first = std::max(first, 0);
  last = std::min(last, ColumnMask::kColumns - 1);
  for (int32_t c = first; c <= last; ++c) {
    if (sums[c] == 0) continue;
    kept[static_cast<size_t>(c)] = sums[c];
    mask.words[static_cast<size_t>(c >> 6)] |= uint64_t{1} << (c & 63);
    mask.used |= uint32_t{1} << (c >> 6);
  }
  std::array<uint8_t, ColumnMask::kColumns> none{}, left{};
  return ExchangeAndCodeRow(out, none.data(), left.data(), kept.data(), mask, 0, 0, shift);
}

size_t DecodeCoverageRow(const uint8_t* code, size_t size, uint8_t* pixels, int32_t width) {
  size_t i = 0;
  int32_t x = 0;
  uint8_t last = 0;
  auto fill = [&](int32_t n, uint8_t value) {
    if (n < 0 || n > width - x) return false;
    std::memset(pixels + x, value, static_cast<size_t>(n));
    x += n;
    return true;
  };
  while (i < size) {
    const uint8_t b = code[i++];
    if (b == kRowEnd) return i;
    if (b > 0 && b < kFullCoverage) {
      if (!fill(1, b)) return 0;
      last = b;
    } else if (b >= kLongTransparent && b <= kLongFull) {
      if (i + 2 > size) return 0;
      const int32_t n = code[i] | (code[i + 1] << 8);
      i += 2;
      const uint8_t value = b == kLongTransparent ? 0 : b == kLongRepeat ? last : kFullCoverage;
      if (!fill(n, value)) return 0;
    } else if (b >= kTransparentRun) {
      const uint8_t kind = static_cast<uint8_t>(b & kRunKindMask);
      int32_t n = b & kRunCountMask;
      if (n == 0) {
        if (i >= size) return 0;
        n = code[i++];
      }
      const uint8_t value = kind == kTransparentRun ? 0 : kind == kRepeatRun ? last : kFullCoverage;
      if (!fill(n, value)) return 0;
    } else {
      return 0;
    }
  }
  return 0;
}

}  // namespace quillion
