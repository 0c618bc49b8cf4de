// DrawBlock reads the whole RowCode (render/row_code.h) in one pass.
//
// Coverage codes (the coverage pixels and the three kinds of run) blend the
// row's colour by the coverage scaled by the colour's opacity; picture codes
// (kPixelLiterals + n, kLongLiterals) carry literal pixels, premultiplied,
// with alpha in 4-byte mode; kPictureColour and kPictureColourAlpha set a
// picture colour that the coverage codes use from then on instead of the
// row colour. A stretch opened by kStretchStart is replayed from its start
// at each matching kStretchEnd until its count is spent; stretches nest and
// may span rows. A textured colour (render/texture.h) takes each coverage
// pixel's colour from the texel under it, tiled from the raster's top-left
// corner. The block's own length bounds the reading, and a malformed
// code ends the block: nothing is read or written outside the block and the
// frame buffer.
#include "render/draw_block.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "render/colour_source.h"
#include "render/rendered_block.h"
#include "render/row_code.h"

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

// Pixels are handled as little-endian 32-bit values, 0xKKRRGGBB.
uint32_t Load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }
// Sets every pixel of [p, end) to v, eight at a time while it can.
void Fill(uint8_t* p, uint8_t* end, uint32_t v) {
  const std::array<uint32_t, 8> eight = {v, v, v, v, v, v, v, v};
  for (; end - p >= 32; p += 32) std::memcpy(p, eight.data(), 32);
  for (; p < end; p += kPixelBytes) Store(p, v);
}
constexpr uint32_t Pack(uint8_t blue, uint8_t green, uint8_t red, uint8_t key) {
  return uint32_t{blue} | uint32_t{green} << 8 | uint32_t{red} << 16 | uint32_t{key} << 24;
}

// (d x (128 - c) + s x c) x 2 / 256 on all four bytes at once: the bytes
// are spread into 16-bit lanes of a 64-bit value, where no lane's sum
// (below 128 x 256) carries into the next, and folded back.
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
uint64_t Spread(uint32_t v) { return (uint64_t{v} | uint64_t{v} << 24) & kLanes; }
uint32_t Fold(uint64_t w) { return static_cast<uint32_t>(w | w >> 24); }
// share is Spread(colour) x c.
uint32_t Mix(uint32_t d, uint64_t share, uint32_t c) { return Fold(((Spread(d) * (128 - c) + share) >> 7) & kLanes); }

// n pixels of a run from p on at coverage c (1..128).
void PaintRun(uint8_t* p, int32_t n, uint32_t colour, uint32_t c) {
  uint8_t* const end = p + static_cast<size_t>(n) * kPixelBytes;
  if (c >= 128) {
    Fill(p, end, colour);
    return;
  }
  // The colour's share is the same for the whole run.
  const uint64_t share = Spread(colour) * c;
  for (; p < end; p += kPixelBytes) Store(p, Mix(Load(p), share, c));
}

// Runs move the pen by at most 32767 each; beyond this nothing is drawn
// anyway, and the pen stays far from overflowing on a hostile block.
constexpr int32_t kPenStop = 1 << 20;

// A texel's channel under the row's key, as a plain colour's is.
constexpr uint32_t Keyed(uint32_t channel, uint32_t key) { return channel * key / 255; }

class BlockPainter {
 public:
  BlockPainter(FrameBuffer& fb, int32_t x, const TextureGrid* texture) : fb_(fb), x0_(x), texture_(texture) {}

  void StartRow(int32_t line, const RowColour& colour) {
    line_ = nullptr;
    x_ = x0_;
    opacity_ = colour.opacity;
    rowColour_ = Pack(colour.blue, colour.green, colour.red, colour.key);
    key_ = colour.key;
    if (texture_ != nullptr && line >= 0) {
      const size_t y = static_cast<size_t>(line % texture_->height);
      texels_ = texture_->texels.data() + y * static_cast<size_t>(texture_->width);
    }
    if (line >= 0 && line <= kLastDrawnScanline) {
      const uint32_t e = fb_.map[static_cast<size_t>(line)];
      if ((e & kLineShown) && (e & kLineNumberMask) != 0) {
        line_ = LineBuffer(fb_, e);
        if (fb_.fillPending[static_cast<size_t>(line)]) {
          FillBackground(line_, line);
          fb_.fillPending[static_cast<size_t>(line)] = false;
        }
      }
    }
  }
  bool drawing() const { return line_ != nullptr; }
  // Whether the coverage codes take their colours pixel by pixel.
  bool textured() const { return texture_ != nullptr && !picture_; }

  void SetPictureColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    picture_ = true;
    pictureColour_ = Pack(b, g, r, a);
  }

  // One coverage pixel v (0..kFullCoverage).
  void Coverage(int32_t v) {
    last_ = ScaleCoverage(v, opacity_);
    if (last_ != 0 && line_ != nullptr && x_ >= 0 && x_ < kLinePixels) {
      if (textured()) {
        PaintTexels(x_, x_ + 1, static_cast<uint32_t>(last_));
      } else {
        uint8_t* p = line_ + static_cast<size_t>(x_) * kPixelBytes;
        const uint32_t k = colour();
        Store(p,
              last_ >= 128 ? k : Mix(Load(p), Spread(k) * static_cast<uint32_t>(last_), static_cast<uint32_t>(last_)));
      }
      rightmost_ = std::max(rightmost_, x_);
    }
    ++x_;
  }
  // n pixels at the last coverage (v -1), or transparent (v 0), or full
  // (v kFullCoverage).
  void Run(int32_t n, int32_t v) {
    if (v >= 0) last_ = ScaleCoverage(v, opacity_);
    const int32_t c = last_;
    const int32_t from = std::max(x_, 0);
    const int32_t to = std::min(x_ + n, kLinePixels);
    x_ = std::min(x_ + n, kPenStop);
    if (c == 0 || line_ == nullptr || from >= to) return;
    if (textured()) {
      PaintTexels(from, to, static_cast<uint32_t>(c));
    } else {
      PaintRun(line_ + static_cast<size_t>(from) * kPixelBytes, to - from, colour(), static_cast<uint32_t>(c));
    }
    rightmost_ = std::max(rightmost_, to - 1);
  }
  // Draws the coverage pixels and runs of a drawn row from i on, with the
  // painter's state held in locals; stops at the row's end and at every
  // other code (the caller decodes those), and where the block ends inside
  // a code. Answers the new position.
  size_t DrawCodes(const uint8_t* code, size_t i, size_t size) {
    uint8_t* const line = line_;
    const uint32_t k = colour();
    const uint64_t spreadColour = Spread(k);
    const int32_t opacity = opacity_;
    int32_t x = x_, last = last_, right = -1;
    while (i < size) {
      const uint32_t b = code[i];
      if (b <= kFullCoverage) {
        last = ScaleCoverage(static_cast<int32_t>(b), opacity);
        if (last != 0 && static_cast<uint32_t>(x) < static_cast<uint32_t>(kLinePixels)) {
          uint8_t* p = line + static_cast<size_t>(x) * kPixelBytes;
          Store(p, last >= 128 ? k
                               : Mix(Load(p), spreadColour * static_cast<uint32_t>(last), static_cast<uint32_t>(last)));
          right = x;
        }
        ++x;
        ++i;
        continue;
      }
      int32_t n = 0;
      uint32_t kind = 0;
      if (b >= kTransparentRun) {
        n = static_cast<int32_t>(b & kRunCountMask);
        kind = b & kRunKindMask;
        if (n == 0) {
          if (i + 2 > size) break;
          n = code[i + 1];
          i += 2;
        } else {
          i += 1;
        }
      } else if (b >= kLongTransparent && b <= kLongFull) {
        if (i + 3 > size) break;
        n = static_cast<int16_t>(code[i + 1] | (code[i + 2] << 8));
        if (n < 0) break;
        kind = b == kLongTransparent ? kTransparentRun : b == kLongRepeat ? kRepeatRun : kFullRun;
        i += 3;
      } else {
        break;
      }
      if (kind == kTransparentRun) last = 0;
      if (kind == kFullRun) last = ScaleCoverage(kFullCoverage, opacity);
      const int32_t from = std::max(x, 0);
      const int32_t to = std::min(x + n, kLinePixels);
      x = std::min(x + n, kPenStop);
      if (last == 0 || from >= to) continue;
      PaintRun(line + static_cast<size_t>(from) * kPixelBytes, to - from, k, static_cast<uint32_t>(last));
      right = to - 1;
    }
    x_ = x;
    last_ = last;
    rightmost_ = std::max(rightmost_, right);
    return i;
  }
  // The coverage a skipped row left behind, for runs at the last coverage
  // in the rows that follow.
  void SkippedCoverage(int32_t v) { last_ = ScaleCoverage(v, opacity_); }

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
      rightmost_ = std::max(rightmost_, x_);
    }
    x_ = std::min(x_ + 1, kPenStop);
  }

  int32_t rightmost() const { return rightmost_; }

 private:
  uint32_t colour() const { return picture_ ? pictureColour_ : rowColour_; }

  // Pixels from..to (inside the line) at coverage c, each in the colour of
  // its texel: keyed as a plain colour, the texel's alpha scaling c.
  void PaintTexels(int32_t from, int32_t to, uint32_t c) {
    const int32_t width = texture_->width;
    int32_t column = from % width;
    uint8_t* p = line_ + static_cast<size_t>(from) * kPixelBytes;
    for (int32_t x = from; x < to; ++x, p += kPixelBytes) {
      const uint32_t t = texels_[column];
      if (++column == width) column = 0;
      const uint32_t alpha = t >> 24;
      const uint32_t share = alpha == 255 ? c : c * alpha / 255;
      if (share == 0) continue;
      const uint32_t k = key_ == 255 ? (t & 0x00FFFFFFu) | 0xFF000000u
                                     : Pack(static_cast<uint8_t>(Keyed(t & 0xFF, key_)),
                                            static_cast<uint8_t>(Keyed((t >> 8) & 0xFF, key_)),
                                            static_cast<uint8_t>(Keyed((t >> 16) & 0xFF, key_)), key_);
      Store(p, share >= 128 ? k : Mix(Load(p), Spread(k) * share, share));
    }
  }

  FrameBuffer& fb_;
  int32_t x0_;
  int32_t x_ = 0;
  uint8_t* line_ = nullptr;
  int32_t opacity_ = 0;
  uint32_t rowColour_ = 0;
  int32_t last_ = 0;
  bool picture_ = false;
  uint32_t pictureColour_ = 0;
  int32_t rightmost_ = -1;
  const TextureGrid* texture_ = nullptr;
  const uint32_t* texels_ = nullptr;  // the texture's row for the current scanline
  uint8_t key_ = 0;
};

// Passes over the codes of a row that is not drawn without decoding them
// pixel by pixel: coverage pixels, runs and literal pixels only move the
// position. Stops at the row's end and at every other code (the caller
// decodes those), and where the block ends inside a code. Answers the new
// position; the last coverage the row set is passed to the painter.
size_t SkipCodes(const uint8_t* code, size_t i, size_t size, int32_t pixelBytes, BlockPainter& painter) {
  int32_t lastCoverage = -1;
  while (i < size) {
    const uint8_t b = code[i];
    if (b <= kFullCoverage) {
      lastCoverage = b;
      ++i;
    } else if (b >= kTransparentRun) {
      const size_t length = (b & kRunCountMask) == 0 ? 2 : 1;
      if (i + length > size) break;
      const uint8_t kind = b & kRunKindMask;
      if (kind == kTransparentRun) lastCoverage = 0;
      if (kind == kFullRun) lastCoverage = kFullCoverage;
      i += length;
    } else if (b >= kLongTransparent && b <= kLongLiterals) {
      if (i + 3 > size) break;
      const int32_t n = static_cast<int16_t>(code[i + 1] | (code[i + 2] << 8));
      if (n < 0) break;
      if (b == kLongLiterals) {
        const size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(pixelBytes);
        if (bytes > size - i - 3) break;
        i += bytes;
      }
      if (b == kLongTransparent) lastCoverage = 0;
      if (b == kLongFull) lastCoverage = kFullCoverage;
      i += 3;
    } else if (b > kPixelLiterals && b <= kLastPixelLiterals) {
      const size_t bytes = static_cast<size_t>(b - kPixelLiterals) * static_cast<size_t>(pixelBytes);
      if (bytes > size - i - 1) break;
      i += 1 + bytes;
    } else {
      break;
    }
  }
  if (lastCoverage >= 0) painter.SkippedCoverage(lastCoverage);
  return i;
}

}  // namespace

int32_t DrawBlock(FrameBuffer& fb, const std::byte* block, int32_t line, int32_t x, const ColourRecord& top,
                  const ColourRecord& bottom, int32_t start, int32_t rows, const TextureSource& textures) {
  if (fb.pixels == nullptr || block == nullptr) return -1;
  const int64_t length =
      int64_t{BlockHead(block).lengthWords.get()} * 2 - static_cast<int64_t>(sizeof(RenderedBlockHead));
  if (length <= 0) return -1;
  const uint8_t* code = BlockRows(block);
  const size_t size = static_cast<size_t>(length);

  const ColourSource source = PrepareColourSource(top, bottom, start, rows, FindTexture(textures, top.texture),
                                                  FindTexture(textures, bottom.texture));
  BlockPainter painter(fb, x, source.texture);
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
    // The common codes of a drawn row go through one tight loop; rows that
    // are not drawn are passed over without decoding their pixels (outside
    // stretches only, which may replay them).
    if (painter.drawing()) {
      // Textured rows take the codes one at a time below.
      if (!painter.textured()) i = painter.DrawCodes(code, i, size);
    } else if (depth == 0) {
      i = SkipCodes(code, i, size, pixelBytes, painter);
    }
    if (i >= size) break;
    const uint8_t b = code[i++];
    if (b <= kFullCoverage) {
      painter.Coverage(b);
    } else if (b <= kLastPixelLiterals) {
      if (!literals(b - kPixelLiterals)) break;
    } else if (b == kRowEnd) {
      ++row;
      if (line + row > kLastDrawnScanline || line + row > fb.lastShown) break;
      painter.StartRow(line + row, source.gradient ? ColourAtRow(source, row) : source.plain);
    } else if (b == kBlockEnd) {
      break;
    } else if (b == kThreeBytePixels) {
      pixelBytes = 3;
    } else if (b == kFourBytePixels || b == kFourBytePixelsToo) {
      pixelBytes = 4;
    } else if (b == kPictureColour) {
      if (!has(3)) break;
      painter.SetPictureColour(code[i], code[i + 1], code[i + 2], 255);
      i += 3;
    } else if (b == kPictureColourAlpha) {
      if (!has(4)) break;
      painter.SetPictureColour(code[i], code[i + 1], code[i + 2], code[i + 3]);
      i += 4;
    } else if (b == kStretchEnd) {
      if (depth == 0) break;  // no stretch to end
      Stretch& s = stretches[static_cast<size_t>(depth - 1)];
      if (s.left > 0) {
        if (++replays > kReplayLimit) break;
        --s.left;
        i = s.start;
      } else {
        --depth;
      }
    } else if (b >= kLongTransparent && b <= kLongLiterals) {
      if (!has(2)) break;
      const int32_t n = int16At(i);
      i += 2;
      if (n < 0) break;
      if (b == kLongTransparent) painter.Run(n, 0);
      if (b == kLongRepeat) painter.Run(n, -1);
      if (b == kLongFull) painter.Run(n, kFullCoverage);
      if (b == kLongLiterals && !literals(n)) break;
    } else if (b == kStretchStart) {
      if (!has(2) || depth == kStretchDepth) break;
      const int32_t n = int16At(i);
      i += 2;
      if (n < 0) break;
      stretches[static_cast<size_t>(depth++)] = Stretch{i, n};
    } else if (b >= kTransparentRun) {
      int32_t n = b & kRunCountMask;
      if (n == 0) {
        if (!has(1)) break;
        n = code[i++];
      }
      const uint8_t kind = b & kRunKindMask;
      painter.Run(n, kind == kTransparentRun ? 0 : kind == kRepeatRun ? -1 : kFullCoverage);
    } else {
      break;  // the codes between kLongLiterals and kStretchStart are not produced
    }
  }
  fb.rightmostX = std::max(fb.rightmostX, painter.rightmost());
  return painter.rightmost();
}

}  // namespace quillion
