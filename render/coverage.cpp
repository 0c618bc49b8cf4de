#include "render/coverage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/assert.h"

namespace quillion {
namespace {

inline void AddPattern(RenderState& rs, int32_t ring, const PhasePattern& p, int32_t pixel, bool subtract) {
  uint8_t* row = rs.ring[static_cast<size_t>(ring)].data();
  int32_t first = pixel + p.offset;
  int32_t n = p.length;
  const uint8_t* v = p.values.data();
  if (first < 0) {  // only hostile geometry reaches the image's left end
    v -= first;
    n += first;
    first = 0;
  }
  if (first + n > kColumns) n = kColumns - first;
  if (n <= 0) return;
  if (subtract) {
    for (int32_t i = 0; i < n; ++i) row[first + i] = static_cast<uint8_t>(row[first + i] - v[i]);
  } else {
    for (int32_t i = 0; i < n; ++i) row[first + i] = static_cast<uint8_t>(row[first + i] + v[i]);
  }
  int16_t& lo = rs.ringFirst[static_cast<size_t>(ring)];
  int16_t& hi = rs.ringLast[static_cast<size_t>(ring)];
  lo = static_cast<int16_t>(std::min<int32_t>(lo, first));
  hi = static_cast<int16_t>(std::max<int32_t>(hi, first + n - 1));
}

void ClearRingRow(RenderState& rs, int32_t ring) {
  int16_t& lo = rs.ringFirst[static_cast<size_t>(ring)];
  int16_t& hi = rs.ringLast[static_cast<size_t>(ring)];
  if (lo <= hi) std::memset(rs.ring[static_cast<size_t>(ring)].data() + lo, 0, static_cast<size_t>(hi - lo + 1));
  lo = kColumns;
  hi = -1;
}

int32_t RingBack(int32_t ring, int32_t back) {
  QUILLION_ASSERT(ring >= 0 && ring < kRingRows && back >= 0 && back < kRingRows);
  return ring >= back ? ring - back : ring - back + kRingRows;
}

// Writes the last row's code once more, when it is at hand and fits.
bool CodeLastRowAgain(Accumulator& acc) {
  if (acc.lastRow == nullptr || static_cast<size_t>(acc.out.end - acc.out.pos) < acc.lastRowBytes) return false;
  std::memcpy(acc.out.pos, acc.lastRow, acc.lastRowBytes);
  acc.out.pos += acc.lastRowBytes;
  return true;
}

// The row coded from start on is done: its ink is noted, and it is the last
// row from now on (one cut short by the end of the room is not one to
// repeat).
void FinishRow(Accumulator& acc, const uint8_t* start, bool ink) {
  if (ink) {
    acc.lastInkRow = acc.rowIndex;
    acc.anyInk = true;
  }
  acc.lastRow = acc.out.overflowed ? nullptr : start;
  acc.lastRowBytes = static_cast<size_t>(acc.out.pos - start);
  acc.lastRowInk = ink;
  ++acc.rowIndex;
}

}  // namespace

static_assert(BlurWindowRows(255) < kRingRows, "the row leaving the window must not be the next one filled");

void CloseRow(Accumulator& acc) {
  RenderState& rs = *acc.rs;
  QUILLION_ASSERT(acc.fill >= 0 && acc.fill < kRingRows && acc.leaving >= 0 && acc.leaving < kRingRows &&
                  acc.fill != acc.leaving);
  const size_t fill = static_cast<size_t>(acc.fill);
  const size_t old = static_cast<size_t>(acc.leaving);
  // Every writer keeps a ring row's range inside the row (an empty row's
  // range is kColumns..-1).
  QUILLION_ASSERT(rs.ringFirst[fill] >= 0 && rs.ringFirst[old] >= 0 && rs.ringLast[fill] < kColumns &&
                  rs.ringLast[old] < kColumns);
  // The filled row joins the sums and the row that left the window leaves
  // them, over the columns either holds, and the row is coded.
  const int32_t lo = std::max<int32_t>(std::min(rs.ringFirst[fill], rs.ringFirst[old]), 0);
  const int32_t hi = std::min<int32_t>(std::max(rs.ringLast[fill], rs.ringLast[old]), kColumns - 1);
  const uint8_t* const start = acc.out.pos;
  bool ink;
  const bool same = lo > hi || (acc.mayRepeat && std::memcmp(rs.ring[fill].data() + lo, rs.ring[old].data() + lo,
                                                             static_cast<size_t>(hi - lo + 1)) == 0);
  acc.mayRepeat = true;
  if (same && CodeLastRowAgain(acc)) {
    // The row joining the window is the row leaving it (a stem that runs
    // on, or no ink at all): the sums stay as they are, and so the row codes
    // as the last one did.
    ClearRingRow(rs, static_cast<int32_t>(old));
    ink = acc.lastRowInk;
  } else {
    const int32_t from = lo <= hi ? lo / kColumnBlock : 0;
    const int32_t to = lo <= hi ? hi / kColumnBlock + 1 : 0;
    ink = ExchangeAndCodeRow(acc.out, rs.ring[fill].data(), rs.ring[old].data(), rs.columnSums.data(), rs.columnMask,
                             from, to, acc.profile->shift);
    rs.ringFirst[old] = kColumns;
    rs.ringLast[old] = -1;
  }
  FinishRow(acc, start, ink);
  // The oldest row leaves the sums when the next row joins them: the ring
  // has one row more than the largest window, so it is not filled before.
  acc.leaving = RingBack(acc.fill, acc.window - 1);
  acc.fill = acc.fill + 1 == kRingRows ? 0 : acc.fill + 1;
}

bool RepeatLastRow(Accumulator& acc) {
  const uint8_t* const start = acc.out.pos;
  if (!CodeLastRowAgain(acc)) return false;
  FinishRow(acc, start, acc.lastRowInk);
  return true;
}

void StartAccumulator(Accumulator& acc, RenderState& rs, int32_t blur, int32_t top, uint8_t* begin, uint8_t* end) {
  acc.rs = &rs;
  acc.profile = &rs.profiles[static_cast<size_t>(BlurProfileIndex(blur))];
  acc.window = BlurWindowRows(blur);
  acc.fill = 0;
  acc.leaving = kRingRows - 1;  // empty once cleared, so the first row joins the sums alone
  acc.counter = top;
  acc.rowIndex = -((top + 7) >> 3);
  acc.firstRow = acc.rowIndex;
  acc.lastInkRow = acc.rowIndex;
  acc.anyInk = false;
  acc.out = RowWriter{begin, begin, end, false};
  acc.lastRow = nullptr;
  acc.lastRowBytes = 0;
  acc.lastRowInk = false;
  acc.mayRepeat = true;
  // The last image's rows that never left the window are cleared here, and
  // its sums with them: only the words of the mask hold any.
  for (int32_t r = 0; r < kRingRows; ++r) ClearRingRow(rs, r);
  ColumnMask& mask = rs.columnMask;
  for (uint32_t used = mask.used; used != 0; used &= used - 1) {
    const int32_t w = __builtin_ctz(used);
    std::memset(rs.columnSums.data() + w * 64, 0, 64 * sizeof(int16_t));
    mask.words[static_cast<size_t>(w)] = 0;
  }
  mask.used = 0;
}

inline void AddSpanInline(Accumulator& acc, int32_t s, int32_t e) {
  const BlurProfile& p = *acc.profile;
  e = std::min(e, (kColumns - 16) * 8);
  const int32_t first = (s >> 3) + p.paddedOffset;
  const int32_t last = (e >> 3) + p.paddedOffset + p.paddedLength - 1;
  if (first < 0 || s < 0 || (e >> 3) + p.paddedOffset + kMaxPatternLength > kColumns) {
    // Only hostile geometry reaches the image's left end.
    AddPattern(*acc.rs, acc.fill, p.phases[static_cast<size_t>(s & 7)], s >> 3, false);
    AddPattern(*acc.rs, acc.fill, p.phases[static_cast<size_t>(e & 7)], e >> 3, true);
    return;
  }
  RenderState& rs = *acc.rs;
  const size_t ring = static_cast<size_t>(acc.fill);
  uint8_t* row = rs.ring[ring].data();
  // Patterns are zero-padded to 16 bytes and every row has room for them.
  AddPattern16(row + first, p.scaled[1][0][static_cast<size_t>(s & 7)].data());
  AddPattern16(row + (e >> 3) + p.paddedOffset, p.scaled[0][0][static_cast<size_t>(e & 7)].data());
  if (first < rs.ringFirst[ring]) rs.ringFirst[ring] = static_cast<int16_t>(first);
  if (last > rs.ringLast[ring]) rs.ringLast[ring] = static_cast<int16_t>(last);
}

void AddSpan(Accumulator& acc, int32_t s, int32_t e) { AddSpanInline(acc, s, e); }

void DrainAccumulator(Accumulator& acc) {
  while ((acc.counter & 7) != 0) EndSubScanline(acc);
  for (int32_t k = 1; k < acc.window; ++k) CloseRow(acc);
}

int32_t AddCrossingLine(Accumulator& acc, const int16_t* line) {
  // Sort by x (lines hold a handful of crossings: insertion sort), summing
  // the windings of crossings at the same x.
  if (line[0] != 0 && line[1] != 0 && line[2] == 0) {
    // The common line: one span, or two crossings that cancel.
    const int32_t a = line[0], b = line[1];
    if ((a > 0) != (b > 0)) {
      const int32_t s = a > 0 ? a : b, e = a > 0 ? -b : -a;
      if (s < e && s < kSpanStartLimit) AddSpanInline(acc, s, e);
      return 3;
    }
  }
  int16_t* xs = acc.rs->lineCrossings.data();
  int16_t ws[1024];
  int32_t n = 0;
  int32_t i = 0;
  for (; line[i] != 0; ++i) {
    const int16_t v = line[i];
    const int16_t x = static_cast<int16_t>(v < 0 ? -v : v);
    const int16_t w = v < 0 ? -1 : 1;
    int32_t j = n;
    while (j > 0 && xs[j - 1] > x) --j;
    if (j > 0 && xs[j - 1] == x) {
      ws[j - 1] = static_cast<int16_t>(ws[j - 1] + w);
      continue;
    }
    // A line holds a crossing for each active edge at most.
    QUILLION_ASSERT(n < kActiveEdgeLimit);
    if (n >= 1024) continue;
    for (int32_t k = n; k > j; --k) {
      xs[k] = xs[k - 1];
      ws[k] = ws[k - 1];
    }
    xs[j] = x;
    ws[j] = w;
    ++n;
  }
  int32_t winding = 0;
  int32_t start = 0;
  bool inside = false;
  for (int32_t k = 0; k < n; ++k) {
    winding += ws[k];
    if (!inside && winding > 0) {
      if (xs[k] >= kSpanStartLimit) break;  // this span and all after it lie beyond 512 pixels
      inside = true;
      start = xs[k];
    } else if (inside && winding <= 0) {
      inside = false;
      AddSpanInline(acc, start, xs[k]);
    }
  }
  return i + 1;
}

}  // namespace quillion
