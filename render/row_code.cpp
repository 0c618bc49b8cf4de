#include "render/row_code.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quillion {

namespace {

// Where a row's bytes go: straight to memory once the row is known to fit,
// else through the writer's bounds check.
struct UncheckedBytes {
  uint8_t* pos;
  void Byte(uint8_t b) { *pos++ = b; }
};
struct CheckedBytes {
  RowWriter& writer;
  void Byte(uint8_t b) { writer.Byte(b); }
};

template <typename Out>
void PutRun(Out& out, RunKind kind, int32_t count) {
  if (count <= 0) return;
  const uint8_t base = kind == RunKind::Transparent ? kTransparentRun : kind == RunKind::Repeat ? kRepeatRun : kFullRun;
  if (count < 32) {
    out.Byte(static_cast<uint8_t>(base + count));
  } else if (count < 256) {
    out.Byte(base);
    out.Byte(static_cast<uint8_t>(count));
  } else {
    out.Byte(static_cast<uint8_t>(kLongTransparent + static_cast<uint8_t>(kind)));
    out.Byte(static_cast<uint8_t>(count & 0xFF));
    out.Byte(static_cast<uint8_t>((count >> 8) & 0xFF));
  }
}

template <typename Out>
bool CodeRowTo(Out& out, const int16_t* sums, int32_t first, int32_t last, int32_t shift) {
  bool ink = false;
  // The running total of the sums is the coverage of a pixel, scaled; its
  // low byte read as signed is the coded value, so full coverage (128 or a
  // little more) reads negative and is coded as a full run.
  int32_t total = 0;
  int32_t pos = 0;  // the first pixel not yet coded
  int32_t col = first;
  while (col <= last) {
    // Inside and outside the ink the sums are zero: look at four at a time;
    // the lowest set bit of a word of four (little-endian) names the first
    // non-zero one.
    for (;;) {
      if (col + 3 <= last) {
        uint64_t four;
        std::memcpy(&four, sums + col, sizeof four);
        if (four == 0) {
          col += 4;
          continue;
        }
        if constexpr (std::endian::native == std::endian::little) {
          col += __builtin_ctzll(four) >> 4;
          break;
        }
      }
      while (col <= last && sums[col] == 0) ++col;
      break;
    }
    if (col > last) break;
    const int8_t v = static_cast<int8_t>(total >> shift);
    if (v != 0 && col > pos) ink = true;
    PutRun(out, v == 0 ? RunKind::Transparent : v < 0 ? RunKind::Full : RunKind::Repeat, col - pos);
    pos = col;
    // A stretch of literal pixels, while the sums are non-zero and the value
    // stays partial.
    while (col <= last && sums[col] != 0) {
      total += sums[col];
      const int8_t w = static_cast<int8_t>(total >> shift);
      if (w < 1) {
        ++col;
        break;
      }
      out.Byte(static_cast<uint8_t>(w));
      ink = true;
      pos = ++col;
    }
  }
  out.Byte(kRowEnd);
  return ink;
}

}  // namespace

void RowWriter::Run(RunKind kind, int32_t count) {
  CheckedBytes out{*this};
  PutRun(out, kind, count);
}

bool CodeRow(RowWriter& out, const int16_t* sums, int32_t first, int32_t last, int32_t shift) {
  // Every column codes as at most one literal and the run before it.
  const size_t worst = 4 * static_cast<size_t>(std::max(last - first + 1, 0)) + 4;
  if (!out.overflowed && static_cast<size_t>(out.end - out.pos) >= worst) {
    UncheckedBytes raw{out.pos};
    const bool ink = CodeRowTo(raw, sums, first, last, shift);
    out.pos = raw.pos;
    return ink;
  }
  CheckedBytes checked{out};
  return CodeRowTo(checked, sums, first, last, shift);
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
    if (b >= 0x01 && b <= 0x7F) {
      if (!fill(1, b)) return 0;
      last = b;
    } else if (b >= kLongTransparent && b <= kLongFull) {
      if (i + 2 > size) return 0;
      const int32_t n = code[i] | (code[i + 1] << 8);
      i += 2;
      const uint8_t value = b == kLongTransparent ? 0 : b == kLongRepeat ? last : 128;
      if (!fill(n, value)) return 0;
    } else if (b >= kTransparentRun) {
      const uint8_t kind = static_cast<uint8_t>(b & 0xE0);
      int32_t n = b & 0x1F;
      if (n == 0) {
        if (i >= size) return 0;
        n = code[i++];
      }
      const uint8_t value = kind == kTransparentRun ? 0 : kind == kRepeatRun ? last : 128;
      if (!fill(n, value)) return 0;
    } else {
      return 0;
    }
  }
  return 0;
}

}  // namespace quillion
