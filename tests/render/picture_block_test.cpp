// PictureBlocks as they are built, decoded and checked, on a typeface memory
// of their own.
#include "render/picture_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/char_cell.h"
#include "render/row_code.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

// A 32-bit picture with rows top-down in the test, stored bottom-up as the
// readers leave them.
struct TestPicture {
  int32_t width, height;
  std::vector<uint8_t> bgra;  // bottom row first

  TestPicture(int32_t w, int32_t h) : width(w), height(h), bgra(static_cast<size_t>(w) * h * 4) {}
  // (x, y) with y = 0 the top row; red, green, blue, alpha.
  void Set(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = &bgra[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    p[0] = b, p[1] = g, p[2] = r, p[3] = a;
  }
  DecodedPicture View() const { return {width, height, bgra.data(), ptrdiff_t{width} * 4}; }
};

class PictureBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_.assign(4 << 20, std::byte{0xAA});  // not zero: every byte of a block must be written
    InitTypefaceMemory(tm_, pool_.data(), static_cast<uint32_t>(pool_.size()));
  }
  std::span<const uint8_t> Make(const TestPicture& picture) {
    const int32_t words = MakePictureBlock(tm_, picture.View());
    EXPECT_GT(words, 0);
    return {reinterpret_cast<const uint8_t*>(tm_.freePointer), 2 * static_cast<size_t>(words)};
  }

  std::vector<std::byte> pool_;
  TypefaceMemory tm_;
};

TEST_F(PictureBlockTest, OpaqueRowsAreThreeBytePixelsAndATransparentRowSwitchesForItself) {
  TestPicture picture(2, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 2; ++x) picture.Set(x, y, 10 * y + x, 100 + y, 200 + x, 255);
  picture.Set(1, 1, 0, 0, 0, 0);  // one transparent pixel in the middle row
  const std::span<const uint8_t> block = Make(picture);

  const std::vector<uint8_t> rows = {
      kLongLiterals,
      2,
      0,
      0,
      100,
      200,
      1,
      100,
      201,
      kRowEnd,  // opaque: 3 bytes
      kFourBytePixelsToo,
      kLongLiterals,
      2,
      0,
      10,
      101,
      200,
      255,
      0,
      0,
      0,
      0,
      kRowEnd,  // 4 bytes
      kThreeBytePixels,
      kLongLiterals,
      2,
      0,
      20,
      102,
      200,
      21,
      102,
      201,
      kRowEnd,  // back
      kBlockEnd,
      kBlockEnd,  //
  };
  ASSERT_EQ(block.size(), sizeof(PictureBlockHead) + rows.size());
  EXPECT_TRUE(std::equal(rows.begin(), rows.end(), block.begin() + sizeof(PictureBlockHead)));
  PictureBlockHead head;
  std::memcpy(&head, block.data(), sizeof head);
  EXPECT_EQ(head.lengthWords.get() * 2, static_cast<int32_t>(block.size()));
  EXPECT_EQ(head.height.get(), 3);
  EXPECT_EQ(head.one, 1);
  EXPECT_EQ(head.percent, 100);
  EXPECT_EQ(head.cell.lengthWords.get(), 0);
  EXPECT_EQ(head.cell.advanceX.get(), 2);
  EXPECT_EQ(head.cell.width.get(), 2);
  EXPECT_EQ(head.cell.rowsAbove.get(), 3);
  EXPECT_EQ(head.cell.ascent.get(), 3);
  for (size_t i : {size_t{0}, size_t{22}}) EXPECT_EQ(block[i], 0) << i;

  // Decoding gives the pixels back in red, green, blue, alpha order.
  PictureRowCursor cursor(block.subspan(sizeof(PictureBlockHead)));
  std::vector<uint8_t> pixels(4 * kMaxDecodedPixels);
  ASSERT_EQ(DecodePictureRow(cursor, pixels.data()), 2);
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8),
            (std::vector<uint8_t>{0, 100, 200, 255, 1, 100, 201, 255}));
  ASSERT_EQ(DecodePictureRow(cursor, pixels.data()), 2);
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8),
            (std::vector<uint8_t>{10, 101, 200, 255, 0, 0, 0, 0}));
  ASSERT_EQ(DecodePictureRow(cursor, pixels.data()), 2);
  EXPECT_EQ(pixels[0], 20);
  EXPECT_EQ(DecodePictureRow(cursor, pixels.data()), -1);
}

TEST_F(PictureBlockTest, AnOddByteCountIsPaddedWithAWrittenZero) {
  TestPicture picture(1, 1);
  picture.Set(0, 0, 1, 2, 3, 255);
  const std::span<const uint8_t> block = Make(picture);
  // Head, one row of 7 bytes, two end marks: 77 bytes and the pad.
  ASSERT_EQ(block.size(), 78u);
  EXPECT_EQ(block[76], kBlockEnd);
  EXPECT_EQ(block[77], 0);
  EXPECT_TRUE(PictureBlockFits(block));
}

TEST_F(PictureBlockTest, APictureWiderThanADecodedRowLosesItsLastColumns) {
  TestPicture picture(kMaxDecodedPixels + 1, 1);
  for (int32_t x = 0; x <= kMaxDecodedPixels; ++x) picture.Set(x, 0, x & 0xFF, x >> 8, 7, 255);
  const std::span<const uint8_t> block = Make(picture);
  PictureRowCursor cursor(block.subspan(sizeof(PictureBlockHead)));
  std::vector<uint8_t> pixels(4 * kMaxDecodedPixels + 4, 0xEE);
  ASSERT_EQ(DecodePictureRow(cursor, pixels.data()), kMaxDecodedPixels);
  EXPECT_EQ(pixels[4 * 1023], 1023 & 0xFF);
  EXPECT_EQ(pixels[4 * 1023 + 1], 1023 >> 8);
  EXPECT_EQ(pixels[4 * kMaxDecodedPixels], 0xEE) << "the 1025th pixel is dropped";
  EXPECT_EQ(DecodePictureRow(cursor, pixels.data()), -1);
}

// Rows from outside are decoded within their bytes, whatever they claim:
// each code sits in a buffer of exactly its size, so a read past it is
// caught by the address checks.
TEST(PictureRowDecodingTest, MalformedRowsStopAtTheEndOfTheirBytes) {
  const std::vector<std::vector<uint8_t>> cases = {
      {kLongLiterals, 0xFF, 0x7F, 1, 2, 3},  // a count far past the bytes
      {kLongLiterals, 0x00, 0x80},           // a negative count
      {kLongLiterals, 0x02},                 // the count itself cut off
      {kFourBytePixelsToo, kPixelLiterals + 2, 1, 2, 3, 4, 5},
      {kPictureColourAlpha, 1, 2},                     // a colour cut off
      {kRepeatRun},                                    // a run's count byte missing
      {kLongFull, 0xFF, 0x7F, kLongFull, 0xFF, 0x7F},  // runs far past a row
      {kStretchStart, 0, 0, kRowEnd},                  // codes no picture row holds
      {},
  };
  for (const std::vector<uint8_t>& code : cases) {
    SCOPED_TRACE(::testing::PrintToString(code));
    std::vector<uint8_t> bytes = code;  // exactly the code's size
    PictureRowCursor cursor({bytes.data(), bytes.size()});
    std::vector<uint8_t> pixels(4 * kMaxDecodedPixels);
    for (int32_t row = 0; row < 3 && cursor.more(); ++row) {
      EXPECT_LE(DecodePictureRow(cursor, pixels.data()), kMaxDecodedPixels);
    }
    EXPECT_FALSE(cursor.more());
  }
}

TEST_F(PictureBlockTest, ABlockIsTakenOnlyWhenItsLengthFieldMatchesItsBytes) {
  TestPicture picture(3, 2);
  std::span<const uint8_t> block = Make(picture);
  std::vector<uint8_t> bytes(block.begin(), block.end());
  EXPECT_TRUE(PictureBlockFits(bytes));
  EXPECT_EQ(PictureBlockSize(bytes).width, 3);
  EXPECT_EQ(PictureBlockSize(bytes).height, 2);
  EXPECT_FALSE(PictureBlockFits({bytes.data(), bytes.size() - 2}));
  bytes.push_back(0);
  bytes.push_back(0);
  EXPECT_FALSE(PictureBlockFits(bytes));
  EXPECT_FALSE(PictureBlockFits({bytes.data(), 40}));
  EXPECT_EQ(PictureBlockSize({bytes.data(), 40}).width, 0);
}

TEST(PictureCellSizeTest, HeightAndWidthScaleThePictureButNeverEnlargeIt) {
  const struct {
    int16_t height;
    uint16_t width;
    PictureSize picture;
    int32_t drawnWidth, drawnHeight;
  } cases[] = {
      {50, 100, {200, 100}, 100, 50},
      {50, 200, {200, 100}, 200, 50},
      {150, 100, {200, 100}, 200, 100},
      {1, 1, {200, 100}, 0, 0},
      {0, 100, {200, 100}, 0, 0},
      {-5, 100, {200, 100}, 0, 0},
      {50, 100, {0, 100}, 0, 0},
      {50, 100, {200, 0}, 0, 0},
      // Products beyond 32 bits, and sizes beyond the resampler's reach.
      {32767, 65535, {1024, 1}, 1024, 1},
      {32767, 100, {1024, 2000}, 1024, 768},
  };
  for (const auto& c : cases) {
    CharCell cell{};
    cell.height = c.height;
    cell.width = c.width;
    const PictureSize size = PictureCellSize(c.picture, cell);
    EXPECT_EQ(size.width, c.drawnWidth) << c.height << " " << c.width;
    EXPECT_EQ(size.height, c.drawnHeight) << c.height << " " << c.width;
  }
}

TEST_F(PictureBlockTest, ABlockThatWouldEatTheReserveIsNotBuilt) {
  // Room for the picture but not for the 32 KiB that must stay free.
  pool_.assign(kLoadReserve + 400, std::byte{0});
  InitTypefaceMemory(tm_, pool_.data(), static_cast<uint32_t>(pool_.size()));
  TestPicture picture(10, 10);
  EXPECT_EQ(MakePictureBlock(tm_, picture.View()), 0);
  EXPECT_EQ(tm_.freeSize, pool_.size());
}

}  // namespace
}  // namespace quillion
