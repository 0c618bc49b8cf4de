// DrawBlock reads the whole RowCode in one pass.
//
// Coverage codes (0x00..0x80 and the three kinds of run) blend the row's
// colour by the coverage scaled by the colour's opacity; picture codes
// (0x81..0x8F, 0x9B) carry literal pixels, premultiplied, with alpha in
// 4-byte mode; 0x95 and 0x96 set a picture colour that the coverage codes
// use from then on instead of the row colour. A stretch opened by 0x9F is
// replayed from its start at each matching 0x97 until its count is spent;
// stretches nest and may span rows. The block's own length bounds the
// reading, and a malformed code ends the block: nothing is read or written
// outside the block and the frame buffer.
#include "render/draw_block.h"

#include <algorithm>
#include <array>

#include "render/colour_source.h"
#include "render/rendered_block.h"

namespace quillion {
namespace {

constexpr int32_t kLastDrawnScanline = 1022;
constexpr int32_t kStretchDepth = 16;
// Replays of stretches per block beyond which a block counts as malformed.
constexpr int64_t kReplayLimit = int64_t{1} << 22;

struct Stretch {
  size_t start;
  int32_t left;  // replays still to come
};

struct PixelColour {
  uint8_t blue, green, red, key;
};

class BlockPainter {
 public:
  BlockPainter(FrameBuffer& fb, int32_t x) : fb_(fb), x0_(x) {}

  void StartRow(int32_t line, const RowColour& colour) {
    line_ = nullptr;
    x_ = x0_;
    colour_ = colour;
    if (line >= 0 && line <= kLastDrawnScanline) {
      const uint32_t e = fb_.map[static_cast<size_t>(line)];
      if ((e & kLineShown) && (e & kLineNumberMask) != 0) line_ = LineBuffer(fb_, e);
    }
  }

  void SetPictureColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    picture_ = true;
    pictureColour_ = {b, g, r, a};
  }

  // One coverage pixel v (0..128).
  void Coverage(int32_t v) {
    last_ = ScaleCoverage(v, colour_.opacity);
    Blend(1);
  }
  // n pixels at the last coverage, or transparent (v 0), or full (v 128).
  void Run(int32_t n, int32_t v) {
    if (v >= 0) last_ = ScaleCoverage(v, colour_.opacity);
    Blend(n);
  }

  void Literal(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (line_ != nullptr && x_ >= 0 && x_ < kLinePixels && a != 0) {
      uint8_t* p = line_ + static_cast<size_t>(x_) * kPixelBytes;
      if (a == 255) {
        p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
      } else {
        const int32_t keep = 256 - a;
        auto mix = [keep](uint8_t d, int32_t s) { return static_cast<uint8_t>(std::min(d * keep / 256 + s, 255)); };
        p[0] = mix(p[0], b), p[1] = mix(p[1], g), p[2] = mix(p[2], r), p[3] = mix(p[3], a);
      }
      Written(x_);
    }
    ++x_;
  }

  int32_t rightmost() const { return rightmost_; }

 private:
  void Written(int32_t x) { rightmost_ = std::max(rightmost_, x); }

  void Blend(int32_t n) {
    const int32_t c = last_;
    if (c == 0 || line_ == nullptr) {
      x_ += n;
      return;
    }
    const int32_t from = std::max(x_, 0);
    const int32_t to = std::min(x_ + n, kLinePixels);
    x_ += n;
    if (from >= to) return;
    const PixelColour k = picture_ ? pictureColour_ : PixelColour{colour_.blue, colour_.green, colour_.red, colour_.key};
    uint8_t* p = line_ + static_cast<size_t>(from) * kPixelBytes;
    if (c >= 128) {
      for (int32_t i = from; i < to; ++i, p += kPixelBytes) p[0] = k.blue, p[1] = k.green, p[2] = k.red, p[3] = k.key;
    } else {
      const int32_t keep = 128 - c;
      auto mix = [c, keep](uint8_t d, uint8_t s) { return static_cast<uint8_t>((d * keep + s * c) * 2 / 256); };
      for (int32_t i = from; i < to; ++i, p += kPixelBytes) {
        p[0] = mix(p[0], k.blue), p[1] = mix(p[1], k.green), p[2] = mix(p[2], k.red), p[3] = mix(p[3], k.key);
      }
    }
    Written(to - 1);
  }

  FrameBuffer& fb_;
  int32_t x0_;
  int32_t x_ = 0;
  uint8_t* line_ = nullptr;
  RowColour colour_;
  int32_t last_ = 0;
  bool picture_ = false;
  PixelColour pictureColour_{};
  int32_t rightmost_ = -1;
};

}  // namespace

int32_t DrawBlock(FrameBuffer& fb, const std::byte* block, int32_t line, int32_t x, const ColourRecord& top,
                  const ColourRecord& bottom, int32_t start, int32_t rows) {
  if (fb.pixels == nullptr || block == nullptr) return -1;
  const int64_t length = int64_t{BlockHead(block).lengthWords.get()} * 2 - static_cast<int64_t>(sizeof(RenderedBlockHead));
  if (length <= 0) return -1;
  const uint8_t* code = BlockRows(block);
  const size_t size = static_cast<size_t>(length);

  const ColourSource source = PrepareColourSource(top, bottom, start, rows);
  BlockPainter painter(fb, x);
  int32_t row = 0;
  painter.StartRow(line, ColourAtRow(source, 0));

  std::array<Stretch, kStretchDepth> stretches{};
  int32_t depth = 0;
  int64_t replays = 0;
  int32_t pixelBytes = 3;
  size_t i = 0;
  auto has = [&](size_t n) { return i + n <= size; };
  auto int16At = [&](size_t at) { return static_cast<int16_t>(code[at] | (code[at + 1] << 8)); };
  // Literal picture pixels in the current mode; false when the block ends first.
  auto literals = [&](int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
      if (!has(static_cast<size_t>(pixelBytes))) return false;
      const uint8_t a = pixelBytes == 4 ? code[i + 3] : 255;
      painter.Literal(code[i], code[i + 1], code[i + 2], a);
      i += static_cast<size_t>(pixelBytes);
    }
    return true;
  };

  while (i < size) {
    const uint8_t b = code[i++];
    if (b <= 0x80) {
      painter.Coverage(b);
    } else if (b <= 0x8F) {
      if (!literals(b - 0x80)) break;
    } else if (b == 0x90) {
      ++row;
      if (line + row > kLastDrawnScanline || line + row > fb.lastShown) break;
      painter.StartRow(line + row, ColourAtRow(source, row));
    } else if (b == 0x91) {
      break;
    } else if (b == 0x92) {
      pixelBytes = 3;
    } else if (b == 0x93 || b == 0x94) {
      pixelBytes = 4;
    } else if (b == 0x95) {
      if (!has(3)) break;
      painter.SetPictureColour(code[i], code[i + 1], code[i + 2], 255);
      i += 3;
    } else if (b == 0x96) {
      if (!has(4)) break;
      painter.SetPictureColour(code[i], code[i + 1], code[i + 2], code[i + 3]);
      i += 4;
    } else if (b == 0x97) {
      if (depth == 0) break;  // no stretch to end
      Stretch& s = stretches[static_cast<size_t>(depth - 1)];
      if (s.left > 0) {
        if (++replays > kReplayLimit) break;
        --s.left;
        i = s.start;
      } else {
        --depth;
      }
    } else if (b >= 0x98 && b <= 0x9B) {
      if (!has(2)) break;
      const int32_t n = int16At(i);
      i += 2;
      if (n < 0) break;
      if (b == 0x98) painter.Run(n, 0);
      if (b == 0x99) painter.Run(n, -1);
      if (b == 0x9A) painter.Run(n, 128);
      if (b == 0x9B && !literals(n)) break;
    } else if (b == 0x9F) {
      if (!has(2) || depth == kStretchDepth) break;
      const int32_t n = int16At(i);
      i += 2;
      if (n < 0) break;
      stretches[static_cast<size_t>(depth++)] = Stretch{i, n};
    } else if (b >= 0xA0) {
      int32_t n = b & 0x1F;
      if (n == 0) {
        if (!has(1)) break;
        n = code[i++];
      }
      const uint8_t kind = b & 0xE0;
      painter.Run(n, kind == 0xA0 ? 0 : kind == 0xC0 ? -1 : 128);
    } else {
      break;  // 0x9C..0x9E are not produced
    }
  }
  fb.rightmostX = std::max(fb.rightmostX, painter.rightmost());
  return painter.rightmost();
}

}  // namespace quillion
