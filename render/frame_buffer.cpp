#include "render/frame_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "render/background_picture.h"

namespace quillion {
namespace {

bool TestBit(const std::array<uint16_t, kBufferSetWords>& set, uint32_t n) { return (set[n >> 4] >> (n & 15)) & 1u; }
void SetBit(std::array<uint16_t, kBufferSetWords>& set, uint32_t n) {
  set[n >> 4] = static_cast<uint16_t>(set[n >> 4] | (1u << (n & 15)));
}
void ClearBit(std::array<uint16_t, kBufferSetWords>& set, uint32_t n) {
  set[n >> 4] = static_cast<uint16_t>(set[n >> 4] & ~(1u << (n & 15)));
}

// Zeroes the group's lowest marked buffer and frees it; its number.
int32_t ClearFirstOfGroup(FrameBuffer& fb, int32_t group) {
  const uint32_t word = fb.toClear[static_cast<size_t>(group)];
  const uint32_t n = static_cast<uint32_t>(group) * 16 + static_cast<uint32_t>(std::countr_zero(word));
  std::memset(LineBuffer(fb, n), 0, kLineBytes);
  ClearBit(fb.toClear, n);
  ClearBit(fb.allocated, n);
  return static_cast<int32_t>(n);
}

}  // namespace

void InitFrameBuffer(FrameBuffer& fb, uint8_t* block) {
  fb = FrameBuffer{};
  fb.pixels = block;
  if (block != nullptr) std::memset(block, 0, kFrameBufferBytes);
  SetBit(fb.allocated, 0);
}

void ResetFramePage(FrameBuffer& fb) {
  if (fb.pixels == nullptr) return;
  for (uint32_t& e : fb.map) {
    if ((e & kLineNumberMask) != 0) ReleaseLineBuffer(fb, e & kLineNumberMask);
    e = kLineLookAgain | kLineDrawn;  // shown again once looked at
  }
  fb.scanlineStep = 0;
  fb.rightmostX = 0;
}

void SetScanlineBits(FrameBuffer& fb, int32_t first, int32_t last, uint32_t bits) {
  first = std::max(first, 0);
  last = std::min(last, kScanlineCount - 1);
  for (int32_t y = first; y <= last; ++y) fb.map[static_cast<size_t>(y)] |= bits;
}

void MarkScanlinesChanged(FrameBuffer& fb, int32_t first, int32_t last) {
  SetScanlineBits(fb, first, last, kLineInvalid);
}

uint32_t AllocateLineBuffer(FrameBuffer& fb) {
  for (int32_t w = 0; w < kBufferSetWords; ++w) {
    const uint32_t word = fb.allocated[static_cast<size_t>(w)];
    if (word == 0xFFFF) continue;
    const uint32_t n = static_cast<uint32_t>(w) * 16 + static_cast<uint32_t>(std::countr_one(word));
    SetBit(fb.allocated, n);
    return n;
  }
  return 0;
}

void ReleaseLineBuffer(FrameBuffer& fb, uint32_t number) {
  number &= kLineNumberMask;
  if (number == 0 || !TestBit(fb.allocated, number)) return;
  SetBit(fb.toClear, number);
}

bool BuffersToClear(const FrameBuffer& fb) {
  return std::any_of(fb.toClear.begin(), fb.toClear.end(), [](uint16_t w) { return w != 0; });
}

// With count 0 (once per idle step) only the current group is looked at: its
// first marked buffer is cleared and the position stays, or, when it has
// none, the position moves on to the next group. With a count, groups are
// searched from the position to the end of the set and once more from the
// start until count buffers are cleared. The answer is the number of the
// last buffer cleared (0 when none needed clearing with count 0), or, when
// fewer than count could be cleared, minus the number left.
int32_t ClearPendingBuffers(FrameBuffer& fb, int32_t count) {
  if (fb.pixels == nullptr) return count > 0 ? -count : 0;
  if (count <= 0) {
    if (fb.toClear[static_cast<size_t>(fb.clearGroup)] != 0) return ClearFirstOfGroup(fb, fb.clearGroup);
    fb.clearGroup = (fb.clearGroup + 1) % kBufferSetWords;
    return 0;
  }
  int32_t last = 0;
  const int32_t groups = 2 * kBufferSetWords - fb.clearGroup;
  for (int32_t g = 0; g < groups; ++g) {
    while (fb.toClear[static_cast<size_t>(fb.clearGroup)] != 0) {
      last = ClearFirstOfGroup(fb, fb.clearGroup);
      if (--count == 0) return last;
    }
    if (g + 1 < groups) fb.clearGroup = (fb.clearGroup + 1) % kBufferSetWords;
  }
  return -count;
}

void MoveScanlines(FrameBuffer& fb, int32_t first, int32_t last, int32_t n) {
  first = std::max(first, 0);
  last = std::min(last, kScanlineCount - 1);
  if (n == 0 || first > last) return;
  const int32_t length = last - first + 1;
  const int32_t d = std::min(n < 0 ? -n : n, length);
  auto at = [&](int32_t y) -> uint32_t& { return fb.map[static_cast<size_t>(y)]; };
  // The entries that leave the range give up their buffers.
  const int32_t leaveFrom = n > 0 ? last - d + 1 : first;
  for (int32_t y = leaveFrom; y < leaveFrom + d; ++y) ReleaseLineBuffer(fb, at(y));
  if (n > 0) {
    for (int32_t y = last; y >= first + d; --y) at(y) = at(y - d) | kLineMoved;
    for (int32_t y = first; y < first + d; ++y) at(y) = kLineInvalid;
  } else {
    for (int32_t y = first; y <= last - d; ++y) at(y) = at(y + d) | kLineMoved;
    for (int32_t y = last - d + 1; y <= last; ++y) at(y) = kLineInvalid;
  }
}

void FillBackground(uint8_t* line, int32_t y) { FillBackgroundLine(Backgrounds().picture(), line, y); }

LineSpan LinePointer(FrameBuffer& fb, int32_t y, int32_t x, int32_t count) {
  LineSpan span;
  if (fb.pixels == nullptr || y < 0 || y >= kScanlineCount || x < 0 || x >= kLinePixels || count < 0) return span;
  const uint32_t number = fb.map[static_cast<size_t>(y)] & kLineNumberMask;
  uint8_t* line = LineBuffer(fb, number);
  if (number == 0) FillBackground(line, y);
  span.pixels = line + static_cast<size_t>(x) * kPixelBytes;
  span.count = std::min(count, kLinePixels - x);
  return span;
}

PickedPixel PixelAt(FrameBuffer& fb, int32_t x, int32_t y) {
  PickedPixel p;
  const LineSpan span = LinePointer(fb, y, x, 1);
  if (span.count < 1 || y < 0 || y >= kScanlineCount) return p;
  p.blue = span.pixels[0];
  p.green = span.pixels[1];
  p.red = span.pixels[2];
  p.key = span.pixels[3];
  return p;
}

}  // namespace quillion
