// The row coder and the column exchange against plain column-by-column
// versions written straight from the rules, over random column sums,
// hostile ones included, and over rooms too short for the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "render/column_sums.h"
#include "render/coverage.h"
#include "render/render_state.h"
#include "render/row_code.h"

namespace quillion {
namespace {

void PlainRun(std::vector<uint8_t>& out, int8_t v, int32_t count) {
  if (count <= 0) return;
  const int kind = v == 0 ? 0 : v < 0 ? 2 : 1;  // transparent, last value, full
  const uint8_t base = std::array{kTransparentRun, kRepeatRun, kFullRun}[static_cast<size_t>(kind)];
  if (count < 32) {
    out.push_back(static_cast<uint8_t>(base + count));
  } else if (count < 256) {
    out.push_back(base);
    out.push_back(static_cast<uint8_t>(count));
  } else {
    out.push_back(std::array{kLongTransparent, kLongRepeat, kLongFull}[static_cast<size_t>(kind)]);
    out.push_back(static_cast<uint8_t>(count & 0xFF));
    out.push_back(static_cast<uint8_t>(count >> 8));
  }
}

// One column at a time: skip the zero sums, code the run before the next
// non-zero one, then literals while the sums stay non-zero and the value
// stays within 1..127.
std::vector<uint8_t> PlainRow(const std::vector<int16_t>& sums, int32_t first, int32_t last, int32_t shift, bool& ink) {
  std::vector<uint8_t> out;
  ink = false;
  int32_t total = 0, pos = 0, col = first;
  while (col <= last) {
    while (col <= last && sums[static_cast<size_t>(col)] == 0) ++col;
    if (col > last) break;
    const auto v = static_cast<int8_t>(total >> shift);
    if (v != 0 && col > pos) ink = true;
    PlainRun(out, v, col - pos);
    pos = col;
    while (col <= last && sums[static_cast<size_t>(col)] != 0) {
      total += sums[static_cast<size_t>(col)];
      const auto w = static_cast<int8_t>(total >> shift);
      if (w < 1) {
        ++col;
        break;
      }
      out.push_back(static_cast<uint8_t>(w));
      ink = true;
      pos = ++col;
    }
  }
  out.push_back(kRowEnd);
  return out;
}

// Column sums in the shapes the accumulator makes and worse: soft edges
// that climb to full coverage and fall back, lone spikes, long gaps, runs of
// 32..255 and beyond, and sums anywhere in the int16 range.
std::vector<int16_t> RandomSums(std::mt19937& rng, int32_t shift) {
  std::vector<int16_t> sums(ColumnMask::kColumns, 0);
  auto pick = [&](int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(hi - lo + 1));
  };
  int32_t col = pick(0, 300);
  const int32_t style = pick(0, 3);
  while (col < ColumnMask::kColumns) {
    const int32_t n = pick(1, 6);
    for (int32_t i = 0; i < n && col < ColumnMask::kColumns; ++i, ++col) {
      int32_t v;
      switch (style) {
        case 0: v = pick(-40, 40) << shift; break;                              // soft edges
        case 1: v = pick(0, 1) != 0 ? (128 << shift) : -(128 << shift); break;  // hard edges
        case 2: v = pick(-32768, 32767); break;                                 // anything
        default: v = pick(0, 4) == 0 ? pick(-32768, 32767) : pick(-3, 3); break;
      }
      sums[static_cast<size_t>(col)] = static_cast<int16_t>(v);
    }
    const int32_t gap = pick(0, 9) == 0 ? pick(200, 700) : pick(0, 9) < 3 ? pick(30, 260) : pick(0, 12);
    col += gap;
  }
  return sums;
}

TEST(RowCode, MatchesPlainCodingOverRandomSums) {
  std::mt19937 rng(7);
  for (int32_t i = 0; i < 3000; ++i) {
    const int32_t shift = static_cast<int32_t>(rng() % 8);
    const std::vector<int16_t> sums = RandomSums(rng, shift);
    const int32_t first = static_cast<int32_t>(rng() % 2048);
    const int32_t last = i % 3 == 0 ? 2047 : first + static_cast<int32_t>(rng() % static_cast<uint32_t>(2048 - first));
    bool plainInk = false;
    const std::vector<uint8_t> want = PlainRow(sums, first, last, shift, plainInk);
    std::vector<uint8_t> code(9000);
    RowWriter w{code.data(), code.data(), code.data() + code.size()};
    const bool ink = CodeRow(w, sums.data(), first, last, shift);
    ASSERT_FALSE(w.overflowed);
    ASSERT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + static_cast<long>(w.size())), want)
        << "case " << i << " shift " << shift << " columns " << first << ".." << last;
    ASSERT_EQ(ink, plainInk) << "case " << i;
  }
}

TEST(RowCode, ShortRoomKeepsWhatFitsAndStops) {
  // Rows coded one after another into one writer whose room ends somewhere
  // inside them: every byte that fits is the plain code's, nothing is
  // written past the end, and the writer stays overflowed for later rows.
  std::mt19937 rng(11);
  for (int32_t i = 0; i < 400; ++i) {
    std::vector<std::vector<int16_t>> rows;
    std::vector<int32_t> shifts;
    std::vector<uint8_t> want;
    std::vector<bool> inks;
    for (int32_t r = 0; r < 6; ++r) {
      shifts.push_back(static_cast<int32_t>(rng() % 8));
      rows.push_back(RandomSums(rng, shifts.back()));
      bool ink = false;
      const std::vector<uint8_t> row = PlainRow(rows.back(), 0, 2047, shifts.back(), ink);
      want.insert(want.end(), row.begin(), row.end());
      inks.push_back(ink);
    }
    const size_t room = rng() % (want.size() + 8);
    std::vector<uint8_t> code(room + 64, 0xEE);
    RowWriter w{code.data(), code.data(), code.data() + room};
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(CodeRow(w, rows[r].data(), 0, 2047, shifts[r]), inks[r]);
    }
    const size_t kept = std::min(room, want.size());
    ASSERT_EQ(w.overflowed, want.size() > room) << "case " << i;
    ASSERT_EQ(w.size(), kept);
    ASSERT_TRUE(std::equal(code.begin(), code.begin() + static_cast<long>(kept), want.begin())) << "case " << i;
    for (size_t k = room; k < code.size(); ++k) ASSERT_EQ(code[k], 0xEE) << "written past the end, case " << i;
  }
}

// The accumulator's state from row to row: the column sums and their mask.
struct Columns {
  std::vector<int16_t> sums = std::vector<int16_t>(ColumnMask::kColumns, 0);
  ColumnMask mask;

  // Starts from sums near both ends of the int16 range, so that exchanges
  // wrap, in a few stretches of columns.
  explicit Columns(uint32_t seed = 0) {
    std::mt19937 rng(seed);
    for (int32_t k = seed == 0 ? 0 : 4; k > 0; --k) {
      const auto at = static_cast<size_t>(rng() % (ColumnMask::kColumns - 64));
      for (size_t i = 0; i < 64; ++i)
        sums[at + i] = static_cast<int16_t>(rng() % 2 ? 32767 - rng() % 100 : -32768 + rng() % 100);
    }
    for (int32_t c = 0; c < ColumnMask::kColumns; ++c) {
      if (sums[static_cast<size_t>(c)] == 0) continue;
      mask.words[static_cast<size_t>(c >> 6)] |= uint64_t{1} << (c & 63);
      mask.used |= uint32_t{1} << (c >> 6);
    }
  }
};

// A ring row as spans leave it: a few patches of differences, all within
// the blocks [from, to).
std::vector<uint8_t> RandomRingRow(std::mt19937& rng, int32_t from, int32_t to) {
  std::vector<uint8_t> row(ColumnMask::kColumns, 0);
  const auto width = static_cast<uint32_t>((to - from) * kColumnBlock);
  for (int32_t p = static_cast<int32_t>(rng() % 6); p > 0 && width > 0; --p) {
    const uint32_t at = rng() % width;
    const uint32_t length = std::min<uint32_t>(rng() % 40, width - at);
    for (uint32_t k = 0; k < length; ++k) row[from * kColumnBlock + at + k] = static_cast<uint8_t>(rng());
  }
  return row;
}

// The blocks a pass visits: the exchanged ones and those with non-zero sums.
void VisitedBlocks(const std::vector<int16_t>& sums, int32_t exchangeFrom, int32_t exchangeTo, int32_t& from,
                   int32_t& to) {
  from = exchangeFrom;
  to = exchangeTo;
  for (int32_t c = 0; c < ColumnMask::kColumns; ++c) {
    if (sums[static_cast<size_t>(c)] == 0) continue;
    from = std::min(from, c / kColumnBlock);
    to = std::max(to, c / kColumnBlock + 1);
  }
}

template <typename Policy>
void CheckPass(std::mt19937& rng, Columns& state, int32_t shift) {
  const auto exchangeFrom = static_cast<int32_t>(rng() % 128);
  const auto exchangeTo = exchangeFrom + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(128 - exchangeFrom));
  const std::vector<uint8_t> add = RandomRingRow(rng, exchangeFrom, exchangeTo);
  std::vector<uint8_t> sub = RandomRingRow(rng, exchangeFrom, exchangeTo);
  std::vector<int16_t> want = state.sums;
  for (size_t c = 0; c < want.size(); ++c) {
    want[c] = static_cast<int16_t>(want[c] + static_cast<int8_t>(add[c]) - static_cast<int8_t>(sub[c]));
  }
  int32_t from = 0, to = 0;
  VisitedBlocks(state.sums, exchangeFrom, exchangeTo, from, to);
  RowColumns row;
  row.buffer.fill(0xEE);
  ExchangeColumnsWith(Policy(shift), add.data(), sub.data(), state.sums.data(), state.mask, from, to, row);
  ASSERT_EQ(state.sums, want);
  ASSERT_TRUE(std::all_of(sub.begin(), sub.end(), [](uint8_t b) { return b == 0; }));
  for (int32_t w = 0; w < ColumnMask::kWords; ++w) {
    uint64_t bits = 0;
    for (int32_t i = 0; i < 64; ++i) bits |= uint64_t{want[static_cast<size_t>(w * 64 + i)] != 0} << i;
    ASSERT_EQ(state.mask.words[static_cast<size_t>(w)], bits) << "word " << w;
    ASSERT_EQ((state.mask.used >> w) & 1, uint32_t{bits != 0}) << "word " << w;
  }
  // Values from the block before the first to the block after the last.
  int32_t total = 0;
  for (int32_t c = (from - 1) * kColumnBlock; c < (to + 1) * kColumnBlock; ++c) {
    if (c >= 0 && c < ColumnMask::kColumns) total += want[static_cast<size_t>(c)];
    const auto value = static_cast<uint8_t>(total >> shift);
    ASSERT_EQ(row.values()[c], value) << "column " << c << " shift " << shift;
    if (c >= from * kColumnBlock && c < to * kColumnBlock) {
      const bool literal = want[static_cast<size_t>(c)] != 0 && static_cast<int8_t>(value) > 0;
      ASSERT_EQ((row.literal[static_cast<size_t>(c >> 6)] >> (c & 63)) & 1, uint64_t{literal}) << "column " << c;
    }
  }
}

// Random ring rows exchanged over random blocks, one row after another, must
// give the plain sums, the plain values and a mask naming exactly the
// non-zero sums, in the portable form (any shift) and the vector form.
TEST(ColumnSums, PassMatchesPlainSumsValuesAndMask) {
  std::mt19937 rng(3);
  Columns portable(17);
  [[maybe_unused]] Columns vector(17);
  for (int32_t i = 0; i < 600; ++i) {
    SCOPED_TRACE(i);
    const auto shift = static_cast<int32_t>(rng() % 8);
    [[maybe_unused]] std::mt19937 same = rng;
    CheckPass<ScalarColumns>(rng, portable, shift);
    if (HasFatalFailure()) return;
#if defined(__SSE2__)
    CheckPass<Sse2Columns>(same, vector, shift);
    if (HasFatalFailure()) return;
#endif
  }
  // The portable form keeps the whole total: shifts past 8 too.
  Columns wide(23);
  for (int32_t i = 0; i < 50; ++i) {
    CheckPass<ScalarColumns>(rng, wide, 9 + static_cast<int32_t>(rng() % 4));
    if (HasFatalFailure()) return;
  }
}

// Rows closed one after another as the accumulator closes them code as the
// plain code of the sums they leave.
TEST(RowCode, ExchangedRowsCodeAsThePlainRow) {
  std::mt19937 rng(9);
  Columns state;
  std::vector<uint8_t> code(9000);
  for (int32_t i = 0; i < 1500; ++i) {
    const auto from = static_cast<int32_t>(rng() % 128);
    const auto to = i % 5 == 0 ? from : from + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(128 - from));
    const std::vector<uint8_t> add = RandomRingRow(rng, from, to);
    std::vector<uint8_t> sub = RandomRingRow(rng, from, to);
    const auto shift = static_cast<int32_t>(rng() % 8);
    RowWriter out{code.data(), code.data(), code.data() + code.size()};
    const bool ink = ExchangeAndCodeRow(out, add.data(), sub.data(), state.sums.data(), state.mask, from, to, shift);
    bool plainInk = false;
    const std::vector<uint8_t> want = PlainRow(state.sums, 0, ColumnMask::kColumns - 1, shift, plainInk);
    ASSERT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + static_cast<long>(out.size())), want) << "row " << i;
    ASSERT_EQ(ink, plainInk) << "row " << i;
  }
}

// An edge's crossings on the eight lines of a pixel row, each at the last
// one's x or one unit on, add their phase patterns as the row sum for their
// steps does, in every profile.
TEST(RowCode, RowSumsAreThePatternsOfTheirCrossings) {
  auto rs = std::make_unique<RenderState>();
  InitRenderState(*rs);
  for (const BlurProfile& profile : rs->profiles) {
    for (int32_t phase = 0; phase < 8; ++phase) {
      for (uint32_t steps = 0; steps < 128; ++steps) {
        std::array<uint8_t, kMaxPatternLength> want{};
        int32_t x = phase;
        for (uint32_t line = 0; line < 8; ++line) {
          const PhasePattern& p = profile.phases[static_cast<size_t>(x & 7)];
          for (int32_t j = 0; j < p.length; ++j) {
            uint8_t& at = want[static_cast<size_t>((x >> 3) + p.offset - profile.paddedOffset + j)];
            at = static_cast<uint8_t>(at + p.values[static_cast<size_t>(j)]);
          }
          x += static_cast<int32_t>((steps >> line) & 1);
        }
        ASSERT_EQ(profile.rowSums[static_cast<size_t>(phase)][steps], want)
            << "shift " << profile.shift << " phase " << phase << " steps " << steps;
      }
    }
  }
}

// Spans fed to the accumulator row after row: they run on unchanged for
// stretches of rows (a stem: the row joining the window is the one leaving
// it), move, vanish and come back. Every closed row codes as the plain row of
// the sums of its window, the ring rows summed here from the phase patterns;
// and with less room, the bytes written are the start of the same code,
// flagged as cut short exactly when the code does not fit. The same holds
// when a row whose window holds nothing but its own spans is closed as a
// repeat of the last row, as the sweep closes the rows of a stem.
TEST(RowCode, AccumulatedRowsCodeAsTheirWindowsSums) {
  auto rs = std::make_unique<RenderState>();
  InitRenderState(*rs);
  std::mt19937 rng(11);
  std::vector<uint8_t> code(1 << 16);
  for (const int32_t blur : {1, 2, 5, 12}) {
    SCOPED_TRACE(blur);
    const BlurProfile& profile = rs->profiles[static_cast<size_t>(BlurProfileIndex(blur))];
    const int32_t window = BlurWindowRows(blur);
    constexpr int32_t kRows = 60;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> rowSpans;
    std::vector<std::pair<int32_t, int32_t>> spans = {{800, 1000}, {1203, 1500}};
    for (int32_t r = 0; r < kRows; ++r) {
      if (rng() % 5 == 0) {
        spans.clear();
        int32_t x = 100 + static_cast<int32_t>(rng() % 200);
        for (int32_t k = static_cast<int32_t>(rng() % 4); k > 0; --k) {
          const int32_t s = x + static_cast<int32_t>(rng() % 300);
          const int32_t e = s + 1 + static_cast<int32_t>(rng() % 400);
          spans.push_back({s, e});
          x = e + 1;
        }
      }
      rowSpans.push_back(spans);
    }
    // The plain sums: each row's differences byte by byte, read as signed.
    std::vector<std::vector<uint8_t>> ring(kRows + static_cast<size_t>(window), std::vector<uint8_t>(kColumns, 0));
    for (int32_t r = 0; r < kRows; ++r) {
      for (const auto& [s, e] : rowSpans[static_cast<size_t>(r)]) {
        for (int32_t line = 0; line < 8; ++line) {
          for (const auto& [x, sign] : {std::pair{s, 1}, std::pair{e, -1}}) {
            const PhasePattern& p = profile.phases[static_cast<size_t>(x & 7)];
            for (int32_t j = 0; j < p.length; ++j) {
              uint8_t& at = ring[static_cast<size_t>(r)][static_cast<size_t>((x >> 3) + p.offset + j)];
              at = static_cast<uint8_t>(at + sign * p.values[static_cast<size_t>(j)]);
            }
          }
        }
      }
    }
    std::vector<uint8_t> want;
    for (int32_t r = 0; r < kRows + window - 1; ++r) {
      std::vector<int16_t> sums(kColumns, 0);
      for (int32_t k = std::max(0, r - window + 1); k <= r; ++k) {
        for (int32_t c = 0; c < kColumns; ++c) {
          sums[static_cast<size_t>(c)] = static_cast<int16_t>(
              sums[static_cast<size_t>(c)] + static_cast<int8_t>(ring[static_cast<size_t>(k)][static_cast<size_t>(c)]));
        }
      }
      bool ink = false;
      const std::vector<uint8_t> row = PlainRow(sums, 0, kColumns - 1, profile.shift, ink);
      want.insert(want.end(), row.begin(), row.end());
    }
    for (const bool repeat : {false, true}) {
      for (const size_t room : {code.size(), want.size(), want.size() - 1, want.size() / 2, size_t{40}, size_t{0}}) {
        SCOPED_TRACE(testing::Message() << "room " << room << (repeat ? ", repeating" : ""));
        std::fill(code.begin(), code.end(), uint8_t{0xEE});
        Accumulator acc;
        StartAccumulator(acc, *rs, blur, 8 * kRows, code.data(), code.data() + room);
        int32_t same = 0;  // rows before r with r's spans, back to the last change
        for (int32_t r = 0; r < kRows; ++r) {
          same = r > 0 && rowSpans[static_cast<size_t>(r)] == rowSpans[static_cast<size_t>(r - 1)] ? same + 1 : 0;
          if (repeat && same >= window && RepeatLastRow(acc)) {
            acc.counter -= 8;
            continue;
          }
          for (int32_t line = 0; line < 8; ++line) {
            for (const auto& [s, e] : rowSpans[static_cast<size_t>(r)]) AddSpan(acc, s, e);
            EndSubScanline(acc);
          }
        }
        DrainAccumulator(acc);
        ASSERT_EQ(acc.out.overflowed, room < want.size());
        ASSERT_LE(acc.out.size(), want.size());
        ASSERT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + static_cast<long>(acc.out.size())),
                  std::vector<uint8_t>(want.begin(), want.begin() + static_cast<long>(acc.out.size())));
        ASSERT_TRUE(
            std::all_of(code.begin() + static_cast<long>(room), code.end(), [](uint8_t b) { return b == 0xEE; }));
      }
    }
  }
}

}  // namespace
}  // namespace quillion
