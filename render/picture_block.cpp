#include "render/picture_block.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/callback.h"
#include "core/char_cell.h"
#include "platform/assert.h"
#include "render/resampler.h"
#include "render/row_code.h"
#include "typeface/glyph_lookup.h"
#include "typeface/render_cache.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kLargestRowPixels = INT16_MAX;  // a row's pixel count is an int16
constexpr uint8_t kOpaque = 255;
constexpr int32_t kBlockEndMarks = 2;

PictureBlockHead ReadHead(std::span<const uint8_t> block) {
  PictureBlockHead head;
  std::memcpy(&head, block.data(), sizeof head);
  return head;
}

// Room for a picture of rows x columns at the free pointer, with reserve
// bytes left after it: compaction and then dropping cached images make it,
// or the operator is told.
bool MakeRoom(TypefaceMemory& tm, int32_t rows, int32_t columns, int64_t reserve) {
  const int64_t need = static_cast<int64_t>(PictureBlockBound(columns, rows)) + reserve;
  while (tm.freePointer == nullptr || static_cast<int64_t>(tm.freeSize) < need) {
    if (tm.freePointer == nullptr || !FreeMemory(tm, true)) {
      ShowError(kPictureRoomMessage);
      return false;
    }
  }
  return true;
}

// A pixel of the row in red, green, blue, alpha order.
struct PixelOrder {
  int32_t red, green, blue, alpha;
};
constexpr PixelOrder kRgba{0, 1, 2, 3};
constexpr PixelOrder kBgra{2, 1, 0, 3};

// Codes one row of n pixels (4 bytes each, in the given order): the mode
// switch it needs, the literals and the row's end.
void CodePictureRow(RowWriter& out, const uint8_t* pixels, int32_t n, PixelOrder order, int32_t& pixelBytes) {
  bool opaque = true;
  for (int32_t i = 0; i < n && opaque; ++i) opaque = pixels[4 * i + order.alpha] == kOpaque;
  if (!opaque && pixelBytes == 3) {
    out.Byte(kFourBytePixelsToo);
    pixelBytes = 4;
  } else if (opaque && pixelBytes == 4) {
    out.Byte(kThreeBytePixels);
    pixelBytes = 3;
  }
  out.Byte(kLongLiterals);
  out.Byte(static_cast<uint8_t>(n & 0xFF));
  out.Byte(static_cast<uint8_t>(n >> 8));
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* p = pixels + 4 * i;
    out.Byte(p[order.red]);
    out.Byte(p[order.green]);
    out.Byte(p[order.blue]);
    if (pixelBytes == 4) out.Byte(p[order.alpha]);
  }
  out.Byte(kRowEnd);
}

// Closes the rows: the block's end marks and, for an odd count, a 0. The
// total length in bytes from start.
size_t CloseBlock(RowWriter& out) {
  for (int32_t i = 0; i < kBlockEndMarks; ++i) out.Byte(kBlockEnd);
  if (out.size() % 2 != 0) out.Byte(0);
  return out.size();
}

void FillCellHead(RenderedBlockHead& h, int32_t lengthWords, int32_t width, int32_t height) {
  std::memset(&h, 0, sizeof h);
  h.lengthWords.set(lengthWords);
  h.advanceX.set(static_cast<int16_t>(width));
  h.width.set(static_cast<int16_t>(width));
  h.rowsAbove.set(static_cast<int16_t>(height));
  h.ascent.set(static_cast<int16_t>(height));
}

// The slot's block of a picture cell, as bytes (empty when none).
std::span<const uint8_t> PictureSlotBlock(const TypefaceMemory& tm, const CharCell& cell) {
  if (!IsPictureCell(cell)) return {};
  return SlotBytes(tm.slots[static_cast<size_t>(cell.typeface - 1)]);
}

// Source rows for the resampler, decoded on demand. The resampler asks for
// rows in order, now and then for the one before again (an enlarged or a
// partly shared row), so the last two are kept.
class SourceRows {
 public:
  explicit SourceRows(std::span<const uint8_t> code) : code_(code), cursor_(code) {}

  const uint8_t* Row(int32_t r) {
    if (r < decoded_ - 1) Restart();
    while (decoded_ < r && cursor_.more()) {
      std::swap(current_, previous_);
      current_->fill(0);  // what a short or missing row leaves is transparent
      (void)DecodePictureRow(cursor_, current_->data());
      ++decoded_;
    }
    return (r == decoded_ - 1 && decoded_ > 0 ? previous_ : current_)->data();
  }

 private:
  void Restart() {
    cursor_ = PictureRowCursor(code_);
    decoded_ = -1;
    current_->fill(0);
    previous_->fill(0);
  }

  using Buffer = std::array<uint8_t, 4 * kMaxDecodedPixels>;
  std::span<const uint8_t> code_;
  PictureRowCursor cursor_;
  Buffer a_{}, b_{};
  Buffer* current_ = &a_;
  Buffer* previous_ = &b_;
  int32_t decoded_ = -1;
};

// Builds the cell's image at the free pointer: the picture resampled to
// size. The image's length in bytes, or 0 when the picture cannot be read.
size_t BuildCellImage(TypefaceMemory& tm, Resampler& resampler, const CharCell& cell, PictureSize size) {
  const std::span<const uint8_t> block = PictureSlotBlock(tm, cell);
  const PictureSize picture = PictureBlockSize(block);
  const int32_t sourceWidth = std::min(picture.width, kMaxDecodedPixels);
  if (!resampler.Prepare(sourceWidth, picture.height, size.height, size.width, 4)) return 0;
  resampler.Begin(0, size.height - 1, 0, size.width - 1);
  SourceRows rows(block.subspan(sizeof(PictureBlockHead)));

  auto* out = reinterpret_cast<uint8_t*>(tm.freePointer);
  RowWriter writer{out, out + sizeof(RenderedBlockHead), out + tm.freeSize};
  int32_t pixelBytes = 3;
  for (;;) {
    const Resampler::StepResult step = resampler.Step();
    if (step == Resampler::kDone) break;
    if (step == Resampler::kWantRow) {
      resampler.Feed(rows.Row(resampler.WantedRow()));
    } else {
      CodePictureRow(writer, resampler.Take(), size.width, kRgba, pixelBytes);
    }
  }
  const size_t length = CloseBlock(writer);
  if (writer.overflowed) return 0;
  FillCellHead(*reinterpret_cast<RenderedBlockHead*>(out), static_cast<int32_t>(length / 2), size.width, size.height);
  return length;
}

}  // namespace

bool PictureBlockFits(std::span<const uint8_t> block) {
  if (block.size() < sizeof(PictureBlockHead) + kBlockEndMarks) return false;
  return int64_t{ReadHead(block).lengthWords.get()} * 2 == static_cast<int64_t>(block.size());
}

PictureSize PictureBlockSize(std::span<const uint8_t> block) {
  if (!PictureBlockFits(block)) return {};
  const PictureBlockHead head = ReadHead(block);
  const int32_t width = head.cell.width.get();
  const int32_t height = head.height.get();
  if (width < 1 || height < 1) return {};
  return {width, height};
}

PictureSize PictureCellSize(PictureSize picture, const CharCell& cell) {
  if (picture.width < 1 || picture.height < 1 || cell.height < 1) return {};
  const int64_t height = std::min<int64_t>(cell.height, picture.height);
  const int64_t width = std::min<int64_t>(
      int64_t{cell.height} * cell.width * picture.width / (int64_t{picture.height} * 100), picture.width);
  if (width < 1 || height < 1) return {};
  return {static_cast<int32_t>(std::min<int64_t>(width, kResampleMaxColumns)),
          static_cast<int32_t>(std::min<int64_t>(height, kResampleMaxRows))};
}

PictureSize PictureCellSize(const TypefaceMemory& tm, const CharCell& cell) {
  return PictureCellSize(PictureBlockSize(PictureSlotBlock(tm, cell)), cell);
}

size_t PictureBlockBound(int32_t width, int32_t height) {
  if (width < 1 || height < 1) return 0;
  return static_cast<size_t>(height) * (4 * static_cast<size_t>(width) + 5) + 78;
}

size_t WritePictureBlock(const DecodedPicture& picture, std::span<uint8_t> out) {
  const int32_t w = picture.width;
  const int32_t h = picture.height;
  if (w < 1 || h < 1 || w > kLargestRowPixels || h > INT16_MAX || picture.bottomRow == nullptr) return 0;
  if (out.size() < sizeof(PictureBlockHead)) return 0;

  RowWriter writer{out.data(), out.data() + sizeof(PictureBlockHead), out.data() + out.size()};
  int32_t pixelBytes = 3;
  for (int32_t r = 0; r < h; ++r) {
    const uint8_t* row = picture.bottomRow + static_cast<ptrdiff_t>(h - 1 - r) * picture.rowBytes;
    CodePictureRow(writer, row, w, kBgra, pixelBytes);
  }
  const size_t length = CloseBlock(writer);
  if (writer.overflowed) return 0;

  PictureBlockHead head{};
  head.lengthWords.set(static_cast<int32_t>(length / 2));
  head.height.set(static_cast<int16_t>(h));
  head.one = kPictureBlockOne;
  head.percent = kPictureBlockPercent;
  FillCellHead(head.cell, 0, w, h);
  std::memcpy(out.data(), &head, sizeof head);
  return length;
}

int32_t MakePictureBlock(TypefaceMemory& tm, const DecodedPicture& picture) {
  const int32_t w = picture.width;
  const int32_t h = picture.height;
  if (w < 1 || h < 1 || w > kLargestRowPixels || h > INT16_MAX || picture.bottomRow == nullptr) return 0;
  if (!MakeRoom(tm, h, w, kLoadReserve)) return 0;
  const size_t length =
      WritePictureBlock(picture, {reinterpret_cast<uint8_t*>(tm.freePointer), static_cast<size_t>(tm.freeSize)});
  QUILLION_ASSERT(length != 0);  // the room check counted the worst case
  return static_cast<int32_t>(length / 2);
}

int32_t DecodePictureRow(PictureRowCursor& c, uint8_t* pixels) {
  if (c.ended_) return -1;
  const std::span<const uint8_t> code = c.code_;
  size_t& i = c.pos_;
  int32_t x = 0;
  auto has = [&](size_t n) { return i + n <= code.size(); };
  // Pixels beyond the first kMaxDecodedPixels are dropped.
  auto put = [&](const uint8_t* rgba) {
    if (x >= kMaxDecodedPixels) return;
    std::memcpy(pixels + 4 * x, rgba, 4);
    ++x;
  };
  auto run = [&](int32_t n, bool coloured) {
    static constexpr uint8_t kClear[4] = {0, 0, 0, 0};
    const int32_t drawn = std::min(n, kMaxDecodedPixels - x);
    for (int32_t k = 0; k < drawn; ++k) put(coloured ? c.colour_ : kClear);
  };
  // n literal pixels in the current mode; false when the code ends first.
  auto literals = [&](int32_t n) {
    const auto bytes = static_cast<size_t>(c.pixelBytes_);
    if (!has(static_cast<size_t>(n) * bytes)) return false;
    for (int32_t k = 0; k < n; ++k, i += bytes) {
      const uint8_t rgba[4] = {code[i], code[i + 1], code[i + 2], bytes == 4 ? code[i + 3] : kOpaque};
      put(rgba);
    }
    return true;
  };
  auto count16 = [&]() { return static_cast<int16_t>(code[i] | code[i + 1] << 8); };

  while (has(1)) {
    const uint8_t b = code[i++];
    if (b <= kFullCoverage) {
      put(c.colour_);
    } else if (b <= kLastPixelLiterals) {
      if (!literals(b - kPixelLiterals)) break;
    } else if (b == kRowEnd) {
      return x;
    } else if (b == kThreeBytePixels) {
      c.pixelBytes_ = 3;
    } else if (b == kFourBytePixels || b == kFourBytePixelsToo) {
      c.pixelBytes_ = 4;
    } else if (b == kPictureColour || b == kPictureColourAlpha) {
      const size_t n = b == kPictureColour ? 3 : 4;
      if (!has(n)) break;
      c.colour_[0] = code[i], c.colour_[1] = code[i + 1], c.colour_[2] = code[i + 2];
      c.colour_[3] = n == 4 ? code[i + 3] : kOpaque;
      i += n;
    } else if (b >= kLongTransparent && b <= kLongLiterals) {
      if (!has(2)) break;
      const int32_t n = count16();
      i += 2;
      if (n < 0) break;
      if (b == kLongLiterals) {
        if (!literals(n)) break;
      } else {
        run(n, b != kLongTransparent);
      }
    } else if (b >= kTransparentRun) {
      int32_t n = b & kRunCountMask;
      if (n == 0) {
        if (!has(1)) break;
        n = code[i++];
      }
      run(n, (b & kRunKindMask) != kTransparentRun);
    } else {
      break;  // the block's end, or a code no picture row holds
    }
  }
  // The block ended, well formed or not: what this row had is its last.
  c.ended_ = true;
  return x > 0 ? x : -1;
}

std::byte* PictureCellImage(TypefaceMemory& tm, Resampler& resampler, CharCell& cell) {
  if (std::byte* cached = CachedBlock(tm.cache, cell.cacheKey, 0)) return cached;
  const PictureSize size = PictureCellSize(tm, cell);
  if (size.width < 1 || size.height < 1) return nullptr;
  for (;;) {
    // The room check may move the picture's block: it is looked up after it.
    if (!MakeRoom(tm, size.height, size.width, 0)) return nullptr;
    if (BuildCellImage(tm, resampler, cell, size) == 0) return nullptr;
    if (CommitCacheBlock(tm, cell.cacheKey, 0)) return CachedBlock(tm.cache, cell.cacheKey, 0);
    if (!FreeMemory(tm, true)) return nullptr;
  }
}

}  // namespace quillion
