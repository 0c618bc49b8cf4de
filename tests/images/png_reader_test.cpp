// The PNG reader on damaged files and in frames smaller than the picture,
// beside the reference-made fixtures (tests/images/fixture_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "images/picture_bytes.h"
#include "images/picture_test_support.h"
#include "images/png_reader.h"

namespace quillion::testing {
namespace {

// The offset of a chunk's data in a PNG file.
size_t ChunkData(const std::vector<uint8_t>& file, std::string_view type) {
  const auto at = std::search(file.begin(), file.end(), type.begin(), type.end());
  EXPECT_NE(at, file.end()) << type;
  return static_cast<size_t>(at - file.begin()) + type.size();
}

TEST(PngReader, DamageThatLibpngRefusesIsUnreadable) {
  // A complete file whose pixel data no longer matches its checksum, or
  // whose compressed stream is broken: the byte reader sees no short file,
  // and the read must still fail.
  const std::vector<uint8_t> good = FixtureFile("png_rgba_7x5.png");
  std::vector<uint8_t> badSum = good;
  badSum[ChunkData(good, "IDAT") + 10] ^= 0x55;
  std::vector<uint8_t> badStream = good;
  badStream[ChunkData(good, "IDAT")] = 0x00;  // not a zlib header
  std::vector<uint8_t> badHeader = good;
  badHeader[ChunkData(good, "IHDR") + 9] = 5;  // colour type 5 does not exist
  for (const auto* file : {&badSum, &badStream, &badHeader}) {
    BufferTarget target(7, 5);
    PictureBytes bytes(*file);
    EXPECT_EQ(ReadPng(bytes, target, 0), PICTURE_UNREADABLE);
  }
}

TEST(PngReader, InterlacedPictureIsCroppedLikeAPlainOne) {
  // The plain and the interlaced reading of one picture land alike in a frame
  // smaller than the picture, which reads some rows without placing them.
  const std::vector<uint8_t> interlaced = FixtureFile("png_interlaced_17x19.PNG");
  BufferTarget small(9, 8);
  PictureBytes bytes(interlaced);
  ASSERT_EQ(ReadPng(bytes, small, 0), PICTURE_OK);
  BufferTarget whole(17, 19);
  PictureBytes again(interlaced);
  ASSERT_EQ(ReadPng(again, whole, 0), PICTURE_OK);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(small.At(x, y), whole.At(x + 4, y + 5)) << x << "," << y;
  }
}

}  // namespace
}  // namespace quillion::testing
