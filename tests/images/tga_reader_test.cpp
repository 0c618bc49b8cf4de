// The TGA reader against files built here for what the reference-made
// fixtures (tests/images/fixture_test.cpp) do not hold.
#include <gtest/gtest.h>

#include <cstring>

#include "core/byte_cursor.h"
#include "images/picture_bytes.h"
#include "images/picture_test_support.h"
#include "images/tga_reader.h"

namespace quillion::testing {
namespace {

// An 18-byte header followed by the given bytes.
std::vector<uint8_t> Tga(uint8_t type, uint8_t bits, uint8_t descriptor, uint16_t width, uint16_t height,
                         const std::vector<uint8_t>& rest) {
  std::vector<uint8_t> file(18, 0);
  file[2] = type;
  file[12] = static_cast<uint8_t>(width);
  file[13] = static_cast<uint8_t>(width >> 8);
  file[14] = static_cast<uint8_t>(height);
  file[15] = static_cast<uint8_t>(height >> 8);
  file[16] = bits;
  file[17] = descriptor;
  file.insert(file.end(), rest.begin(), rest.end());
  return file;
}

// A 2.0 extension area whose attributes type is the given one, and the footer.
void AddExtension(std::vector<uint8_t>& file, uint8_t attributesType) {
  const auto offset = static_cast<uint32_t>(file.size());
  std::vector<uint8_t> area(495, 0);
  area[0] = 495 & 0xFF;
  area[1] = 495 >> 8;
  area[494] = attributesType;
  file.insert(file.end(), area.begin(), area.end());
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(offset >> (8 * i)));
  file.insert(file.end(), 4, 0);
  const char signature[] = "TRUEVISION-XFILE.";
  file.insert(file.end(), signature, signature + sizeof signature);
}

// Image types and descriptors the cases use.
constexpr uint8_t kTrueColour = 2, kRunLengthTrueColour = 10, kRunLengthGrey = 11;
constexpr uint8_t kTopDownEightAlphaBits = 0x20 | 8;

PictureResult Read(const std::vector<uint8_t>& file, BufferTarget& target) {
  PictureBytes bytes(file);
  return ReadTga(bytes, target, 0);
}

TEST(TgaReader, PremultipliedColourAboveItsAlphaIsHeldAtTheAlpha) {
  // Top-down, 3 x 1, blue, green, red, alpha: two good premultiplied pixels
  // and one whose red passes its alpha. The good pixels stay as stored.
  std::vector<uint8_t> file =
      Tga(kTrueColour, 32, kTopDownEightAlphaBits, 3, 1, {10, 20, 30, 40, 0, 0, 128, 128, 5, 6, 200, 100});
  AddExtension(file, 4);
  BufferTarget target(3, 1, 32, false);
  ASSERT_EQ(Read(file, target), PICTURE_OK);
  EXPECT_EQ(target.At(0, 0), 0x281E140Au);
  EXPECT_EQ(target.At(1, 0), 0x80800000u);
  EXPECT_EQ(target.At(2, 0), 0x64640605u);
  EXPECT_TRUE(target.outcome.transparent);
}

TEST(TgaReader, StraightAlphaWithoutTheExtensionAreaIsPremultiplied) {
  std::vector<uint8_t> file = Tga(kTrueColour, 32, kTopDownEightAlphaBits, 2, 1, {200, 100, 50, 128, 0, 0, 0, 255});
  AddExtension(file, 3);  // "useful alpha": straight
  BufferTarget target(2, 1, 32, false);
  ASSERT_EQ(Read(file, target), PICTURE_OK);
  EXPECT_EQ(target.At(0, 0), 0x80193264u);
  EXPECT_EQ(target.At(1, 0), 0xFF000000u);
}

TEST(TgaReader, RefusesWhatItCannotDecode) {
  std::vector<uint8_t> mapped = Tga(1, 8, 0, 2, 1, {0, 1});
  mapped[1] = 1;
  mapped[5] = 2;   // two entries
  mapped[7] = 24;  // of 24 bits, which the file does not hold
  ExpectResults(
      {
          {"no image data (type 0)", Tga(0, 24, 0, 2, 1, {}), PICTURE_UNSUPPORTED},
          {"type 32 (Huffman coded)", Tga(32, 8, 0, 2, 1, {}), PICTURE_UNSUPPORTED},
          {"run-length 1 bit", Tga(kRunLengthGrey, 1, 0, 8, 1, {0x80, 0xFF}), PICTURE_UNSUPPORTED},
          {"15 bits", Tga(kTrueColour, 15, 0, 1, 1, {0, 0}), PICTURE_UNSUPPORTED},
          {"header only", Tga(kTrueColour, 24, 0, 2, 2, {}), PICTURE_UNREADABLE},
          {"height 0", Tga(kTrueColour, 24, 0, 2, 0, {}), PICTURE_UNREADABLE},
          {"short header", std::vector<uint8_t>(17, 0), PICTURE_UNREADABLE},
          {"colour map cut short", mapped, PICTURE_UNREADABLE},
          {"run that ends the file early", Tga(kRunLengthTrueColour, 24, 0, 4, 1, {0x81, 1, 2, 3}), PICTURE_UNREADABLE},
      },
      ReadTga);
}

}  // namespace
}  // namespace quillion::testing
