#include "images/vm_clip.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/assert.h"

namespace quillion {
namespace {

constexpr size_t kBytesPerPixel = 4;  // blue, green, red, key
constexpr uint8_t kTransparent[kBytesPerPixel] = {0, 0, 0, 0};
// A run this long ends a literal stretch; shorter repeats stay literals.
constexpr size_t kShortestRun = 5;

struct Straight {
  int32_t blue, green, red, alpha;
};

// A colour byte premultiplied by alpha, brought back to full strength.
// Opaque and fully transparent pixels are taken as they are.
int32_t Unpremultiplied(int32_t c, int32_t alpha) {
  if (alpha == 0 || alpha == 255) return c;
  return c < alpha + 1 ? (c * 256) / (alpha + 1) : 255;
}

Straight StraightPixel(const uint8_t* p) {
  const int32_t a = p[3];
  return {Unpremultiplied(p[0], a), Unpremultiplied(p[1], a), Unpremultiplied(p[2], a), a};
}

// Luma with weights 29 + 150 + 76 = 255, each product truncated on its own.
int32_t Luma(const Straight& p) { return (p.blue * 29 >> 8) + (p.green * 150 >> 8) + (p.red * 76 >> 8); }

// Luma squeezed into the video range 16..235.
int32_t VideoLuma(int32_t luma) { return (luma * 219 >> 8) + 16; }

// 128 + floor(difference × scale / 65536), modulo 256.
uint8_t Chroma(int32_t difference, int32_t scale) {
  const int64_t product = static_cast<int64_t>(difference) * scale;
  const int64_t floored = product >= 0 ? product / 65536 : -((-product + 65535) / 65536);
  return static_cast<uint8_t>((128 + floored) & 0xFF);
}

// A sample's top six bits beside two bits of alpha.
uint8_t Packed(int32_t sample, int32_t alphaBits) { return static_cast<uint8_t>((sample & 0xFC) | (alphaBits & 3)); }

void AppendRun(uint8_t value, size_t count, std::vector<uint8_t>& out) {
  while (count > kVmClipLongestCount) {
    out.push_back(static_cast<uint8_t>(kVmClipLongestBlock));
    out.push_back(value);
    count -= kVmClipLongestBlock;
  }
  if (count == 0) return;
  out.push_back(static_cast<uint8_t>(count));
  out.push_back(value);
}

// Literal blocks carry an even count, so a block of odd length sends its
// first byte as a run of one.
void AppendLiterals(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) {
  while (!bytes.empty()) {
    std::span<const uint8_t> block = bytes.first(std::min(bytes.size(), kVmClipLongestBlock));
    bytes = bytes.subspan(block.size());
    if (block.size() % 2 != 0) {
      AppendRun(block.front(), 1, out);
      block = block.subspan(1);
    }
    if (block.empty()) continue;
    out.push_back(kVmClipEscape);
    out.push_back(static_cast<uint8_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
  }
}

// The first run of at least kShortestRun equal bytes at or after from, as
// its start and length; {plane size, 0} when there is none.
std::pair<size_t, size_t> NextLongRun(std::span<const uint8_t> plane, size_t from) {
  size_t start = from;
  while (start < plane.size()) {
    size_t end = start + 1;
    while (end < plane.size() && plane[end] == plane[start]) ++end;
    if (end - start >= kShortestRun) return {start, end - start};
    start = end;
  }
  return {plane.size(), 0};
}

}  // namespace

std::array<uint8_t, sizeof(VmClipHeaderRecord)> VmClipHeader(VmClipKind kind, int32_t width, int32_t height,
                                                             uint64_t dataBytes) {
  QUILLION_ASSERT(width >= 0 && height >= 0);
  constexpr uint64_t kLargest = std::numeric_limits<uint32_t>::max();
  VmClipHeaderRecord header{};
  std::memcpy(header.signature, kVmClipSignature, sizeof header.signature);
  header.fileSize.set(static_cast<uint32_t>(std::min(dataBytes + sizeof header, kLargest)));
  header.dataOffset.set(sizeof header);
  header.infoSize.set(kVmClipInfoSize);
  header.width.set(static_cast<uint32_t>(width));
  header.height.set(static_cast<uint32_t>(height));
  header.planes.set(1);
  header.format.set(kVmClipFormat);
  header.coding.set(static_cast<uint32_t>(kind == VmClipKind::Crawl ? VmClipCoding::Columns : VmClipCoding::Rows));
  header.dataBytes.set(static_cast<uint32_t>(std::min(dataBytes, kLargest)));
  const VmClipLayout layout = kind == VmClipKind::Roll    ? VmClipLayout::Roll
                              : kind == VmClipKind::Crawl ? VmClipLayout::Crawl
                                                          : VmClipLayout::Still;
  header.layout.set(static_cast<uint32_t>(layout));
  std::array<uint8_t, sizeof(VmClipHeaderRecord)> bytes;
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

std::array<uint8_t, 4> VmClipPixelPair(const uint8_t* first, const uint8_t* second) {
  const Straight p0 = StraightPixel(first);
  const Straight p1 = StraightPixel(second);
  const int32_t luma0 = Luma(p0);
  const int32_t luma1 = Luma(p1);
  const int32_t u = luma0 + luma1;
  const uint8_t cb = Chroma(p0.blue + p1.blue - u, 16023);
  const uint8_t cr = Chroma(p0.red + p1.red - u, 20206);
  return {Packed(VideoLuma(luma0), p0.alpha >> 6), Packed(cb, p0.alpha >> 4), Packed(VideoLuma(luma1), p1.alpha >> 6),
          Packed(cr, p1.alpha >> 4)};
}

// The plane goes as stretches: the bytes up to the next run of five or more
// equal bytes, then that run. A long stretch goes as literal blocks, which
// borrow the run's first byte when that makes their count even; one or two
// bytes go as runs of one, which is no longer than a block's two-byte head.
void AppendRunLengthPlane(std::span<const uint8_t> plane, std::vector<uint8_t>& out) {
  size_t pos = 0;
  while (pos < plane.size()) {
    const auto [runStart, r] = NextLongRun(plane, pos);
    const size_t c = runStart - pos;
    size_t literals = 0;
    size_t run = r;
    if (c > 2) {
      const ptrdiff_t d = static_cast<ptrdiff_t>(r) - static_cast<ptrdiff_t>(c % 2);
      if (d > 3) {
        literals = c + c % 2;
        run = static_cast<size_t>(d);
      } else {
        literals = c + r;
        run = 0;
      }
      AppendLiterals(plane.subspan(pos, literals), out);
    } else {
      for (size_t i = 0; i < c; ++i) AppendRun(plane[pos + i], 1, out);
      literals = c;
    }
    if (run > 0) AppendRun(plane[runStart], run, out);
    pos += literals + run;
    QUILLION_ASSERT(pos == runStart + r);
  }
}

void AppendVmClipRow(const uint8_t* bgra, int32_t width, std::vector<uint8_t>& out) {
  QUILLION_ASSERT(width >= 0);
  const size_t pixels = static_cast<size_t>(width);
  const size_t pairs = (pixels + 1) / 2;
  // The luma plane has a byte per pixel of the row: the pad pixel of an odd
  // row lends its chroma share but sends no luma of its own.
  std::vector<uint8_t> planes(pixels + 2 * pairs);
  uint8_t* const luma = planes.data();
  uint8_t* const cb = luma + pixels;
  uint8_t* const cr = cb + pairs;
  for (size_t k = 0; k < pairs; ++k) {
    const uint8_t* first = bgra + 2 * k * kBytesPerPixel;
    const uint8_t* second = 2 * k + 1 < pixels ? first + kBytesPerPixel : kTransparent;
    const std::array<uint8_t, 4> pair = VmClipPixelPair(first, second);
    luma[2 * k] = pair[0];
    if (2 * k + 1 < pixels) luma[2 * k + 1] = pair[2];
    cb[k] = pair[1];
    cr[k] = pair[3];
  }
  AppendRunLengthPlane({luma, pixels}, out);
  AppendRunLengthPlane({cb, pairs}, out);
  AppendRunLengthPlane({cr, pairs}, out);
  out.insert(out.end(), std::begin(kVmClipRowEnd), std::end(kVmClipRowEnd));
}

void AppendVmClipColumnPair(const uint8_t* top, ptrdiff_t rowStride, int32_t rows, bool secondColumnPresent,
                            std::vector<uint8_t>& out) {
  QUILLION_ASSERT(rows >= 0);
  const size_t count = static_cast<size_t>(rows);
  // Four planes of a byte per row, in the order they are sent.
  std::vector<uint8_t> planes(4 * count);
  for (size_t y = 0; y < count; ++y) {
    const uint8_t* first = top + static_cast<ptrdiff_t>(y) * rowStride;
    const uint8_t* second = secondColumnPresent ? first + kBytesPerPixel : kTransparent;
    const std::array<uint8_t, 4> pair = VmClipPixelPair(first, second);
    for (size_t plane = 0; plane < 4; ++plane) planes[plane * count + y] = pair[plane];
  }
  for (size_t plane = 0; plane < 4; ++plane) {
    AppendRunLengthPlane(std::span<const uint8_t>(planes).subspan(plane * count, count), out);
    out.insert(out.end(), std::begin(kVmClipRowEnd), std::end(kVmClipRowEnd));
  }
}

}  // namespace quillion
