// The Virtual Frame Buffer: the composed page, one scanline at a time.
//
// The frame buffer is one block of 1024 LineBuffers of 1024 pixels, each
// pixel four bytes: blue, green, red and the key (0 lets the video show
// through, 255 is opaque). A scanline owns a LineBuffer only while something
// is drawn on it; the ScanlineMap holds, per scanline, the number of its
// LineBuffer (0 = none; buffer 0 is never handed out) and the bits that say
// what is still to be done with it. Moving rows up or down moves numbers in
// the map, never pixels.
//
// A released LineBuffer is not reused at once: it goes into the clear set,
// and ClearPendingBuffers zeroes it and only then returns it to the
// allocation set, so every buffer a scanline takes is already zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillion {

inline constexpr int32_t kScanlineCount = 1024;
inline constexpr int32_t kLinePixels = 1024;
inline constexpr int32_t kPixelBytes = 4;
inline constexpr size_t kLineBytes = static_cast<size_t>(kLinePixels) * kPixelBytes;
inline constexpr size_t kFrameBufferBytes = static_cast<size_t>(kScanlineCount) * kLineBytes;
static_assert(kFrameBufferBytes == 4194304);

// ScanlineMap entry bits.
inline constexpr uint32_t kLineNumberMask = 0x3FF;    // the scanline's LineBuffer, 0 = none
inline constexpr uint32_t kLineLookAgain = 1u << 26;  // lies in a row whose extent changed
inline constexpr uint32_t kLineDrawn = 1u << 27;      // drawn, to be copied to the display
inline constexpr uint32_t kLineInvalid = 1u << 28;    // to be composed again
inline constexpr uint32_t kLineMoved = 1u << 29;      // content moved here from another scanline
inline constexpr uint32_t kLineNeedsBuffer = 1u << 30;
inline constexpr uint32_t kLineShown = 1u << 31;  // its LineBuffer is drawn into and shown

inline constexpr int32_t kBufferSetWords = kScanlineCount / 16;

struct FrameBuffer {
  uint8_t* pixels = nullptr;  // kFrameBufferBytes, LineBuffer n at n * kLineBytes
  std::array<uint32_t, kScanlineCount> map{};
  std::array<uint16_t, kBufferSetWords> allocated{};  // bit n % 16 of word n / 16: buffer n in use
  std::array<uint16_t, kBufferSetWords> toClear{};    // released, to be zeroed before reuse
  int32_t clearGroup = 0;                             // where ClearPendingBuffers looks next
  int32_t scanlineStep = 0;                           // where ScanlineStep looks next
  int32_t rightmostX = 0;                  // the rightmost pixel any DrawBlock wrote (roll and crawl read it)
  int32_t lastShown = kScanlineCount - 1;  // no shown scanline lies below it (DrawBlock stops there)
  // Scanlines whose LineBuffer is to receive its background before anything
  // is drawn into it: composing fills each one just before its first row of
  // pixels is drawn, while the buffer is still in the cache for the drawing.
  std::array<bool, kScanlineCount> fillPending{};
};

// Display set-up's half: takes the block (kFrameBufferBytes) and clears
// everything. Buffer 0 is marked in use so that it is never handed out.
void InitFrameBuffer(FrameBuffer& fb, uint8_t* block);
// A new page: every scanline loses its buffer (into the clear set) and is
// to be looked at again.
void ResetFramePage(FrameBuffer& fb);

inline uint8_t* LineBuffer(FrameBuffer& fb, uint32_t number) {
  return fb.pixels + static_cast<size_t>(number & kLineNumberMask) * kLineBytes;
}

// Sets bit 28 (compose again) on first..last, clipped to the map.
void MarkScanlinesChanged(FrameBuffer& fb, int32_t first, int32_t last);
// Sets bits on first..last, clipped to the map.
void SetScanlineBits(FrameBuffer& fb, int32_t first, int32_t last, uint32_t bits);

// The lowest free LineBuffer, now in use; 0 when none is free.
[[nodiscard]] uint32_t AllocateLineBuffer(FrameBuffer& fb);
// The buffer goes into the clear set (it stays in use until cleared).
void ReleaseLineBuffer(FrameBuffer& fb, uint32_t number);
// Zeroes released buffers and returns them for reuse (see the .cpp).
int32_t ClearPendingBuffers(FrameBuffer& fb, int32_t count);
[[nodiscard]] bool BuffersToClear(const FrameBuffer& fb);

// Moves the entries of first..last by n scanlines (positive: down) with
// their LineBuffers. Entries pushed out of the range release their buffers;
// vacated entries are left without a buffer, to be composed; moved entries
// are marked moved.
void MoveScanlines(FrameBuffer& fb, int32_t first, int32_t last, int32_t n);

// Fills one LineBuffer with the scanline's background: the engine's
// background picture where it is shown, else zero (render/background_picture.h).
void FillBackground(uint8_t* line, int32_t y);

// Composed pixels of scanline y from x on: at most count of them, cut at the
// line's end; none when x lies outside the line or count is negative. A
// scanline without a LineBuffer reads its background (through buffer 0).
struct LineSpan {
  const uint8_t* pixels = nullptr;
  int32_t count = 0;
  int32_t bytesPerPixel = kPixelBytes;
};
[[nodiscard]] LineSpan LinePointer(FrameBuffer& fb, int32_t y, int32_t x, int32_t count);

// The composed pixel at (x, y) as red, green, blue and key; all zero outside
// the frame buffer.
struct PickedPixel {
  uint8_t red = 0, green = 0, blue = 0, key = 0;
};
[[nodiscard]] PickedPixel PixelAt(FrameBuffer& fb, int32_t x, int32_t y);

}  // namespace quillion
