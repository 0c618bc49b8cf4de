// quillion-cli decode: what it prints and the PNG it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "bmp_builder.h"
#include "cli/decode_runner.h"
#include "images/picture_test_support.h"
#include "pcx_builder.h"
#include "support/png_file.h"

namespace quillion::testing {
namespace {

// One run's return value with the text it sent to each of its two streams.
struct Decoded {
  int status;
  std::string out, err;
};

// Calls the command in-process on string streams, so the tests can compare its printed lines
// exactly.
Decoded Decode(const std::string& picture, const std::string& png = {}) {
  std::ostringstream out, err;
  const int status = RunDecode({picture, png}, out, err);
  return {status, out.str(), err.str()};
}

TEST(Decode, WritesStraightAlphaAtThePicturesOwnSize) {
  TempDirectory dir("decode-alpha");
  BmpSpec s;
  s.bits = 32;
  s.width = 3;
  s.height = 2;
  s.pixel = [](int32_t x, int32_t y) {
    // Column 0 is opaque, column 1 half transparent, and column 2 has alpha 0 in the top row and
    // 40 below, so the case without recoverable colour is covered too.
    const uint32_t alpha = x == 0 ? 255u : x == 1 ? 128u : static_cast<uint32_t>(y * 40);
    return alpha << 24 | 0xC8u << 16 | static_cast<uint32_t>(x * 60) << 8 | static_cast<uint32_t>(y * 90 + 30);
  };
  const std::string picture = dir.Write("ALPHA.BMP", BuildBmp(s));
  const std::string png = dir.path() + "/alpha.png";
  const Decoded d = Decode(picture, png);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.out, "result 0\nsize 3 2\ntransparency yes\n");
  RgbaImage image;
  // The loops below index the pixel bytes directly, so a failed read or another size has to end
  // the test here.
  ASSERT_TRUE(ReadPng(png, image));
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 2u);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      const uint32_t v = s.pixel(x, y);
      const uint32_t a = v >> 24;
      const uint8_t* p = image.rgba.data() + (y * 3 + x) * 4;
      EXPECT_EQ(p[3], a);
      // The reader keeps colour premultiplied (rounded down); the PNG gets it
      // back as colour x 255 / alpha, rounded to nearest.
      for (int c = 0; c < 3; ++c) {
        const uint32_t straight = (v >> (16 - 8 * c)) & 0xFF;
        const uint32_t kept = straight * a / 255;
        // The round trip can lose a little: 200 under alpha 128 is kept as 100 and comes back as
        // (25500 + 64) / 128 = 199. Alpha 0 is split off because it would divide by zero.
        const uint32_t back = a == 0 ? 0 : std::min(255u, (kept * 255 + a / 2) / a);
        EXPECT_EQ(p[c], back) << x << "," << y << " channel " << c;
      }
    }
  }
}

TEST(Decode, OpaquePcxIsWrittenAsItIs) {
  TempDirectory dir("decode-pcx");
  PcxSpec s;
  s.planes = 3;
  s.width = 4;
  s.height = 3;
  // The products reach 180 and 140 at most, so each stays within its own byte.
  s.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x * 60) << 16 | (y * 70) << 8 | 0xC5); };
  const std::string png = dir.path() + "/out.png";
  const Decoded d = Decode(dir.Write("RGB.pcx", BuildPcx(s)), png);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.out, "result 0\nsize 4 3\ntransparency no\n");
  RgbaImage image;
  ASSERT_TRUE(ReadPng(png, image));
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      const uint8_t* p = image.rgba.data() + (y * 4 + x) * 4;
      // Two pointers cannot convert to uint8_t, so the first braces choose the range constructor
      // and copy four bytes; the second braces list the four channel values.
      EXPECT_EQ((std::vector<uint8_t>{p, p + 4}), (std::vector<uint8_t>{uint8_t(x * 60), uint8_t(y * 70), 0xC5, 255}));
    }
  }
}

TEST(Decode, FailuresSayTheirCodeAndWriteNothingUnplaced) {
  TempDirectory dir("decode-fail");
  const std::string png = dir.path() + "/out.png";
  Decoded d = Decode(dir.path() + "/MISSING.BMP", png);
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.out, "result 1\n");
  EXPECT_FALSE(std::filesystem::exists(png));
  d = Decode(dir.Write("EMPTY.PCX", {}), png);
  EXPECT_EQ(d.out, "result 2\n");
  // This run names no PNG. The lambda is called on the spot to pass a changed spec as an argument.
  EXPECT_EQ(Decode(dir.Write("SIXTEEN.BMP", BuildBmp([] {
                               BmpSpec s;
                               s.bits = 16;
                               return s;
                             }())))
                .out,
            "result 3\n");
  // Holds for the missing and the empty picture, which both named this path; it also makes the
  // last check below prove that the cut file's run wrote it.
  EXPECT_FALSE(std::filesystem::exists(png));

  // A file that ends inside its rows still shows the rows it holds.
  std::vector<uint8_t> cut = BuildBmp(BmpSpec{});
  // Rows take 12 bytes and the top one is stored last, so it keeps 8 bytes while the two rows
  // below it are whole.
  cut.resize(cut.size() - 4);
  d = Decode(dir.Write("CUT.BMP", cut), png);
  EXPECT_EQ(d.status, 1);
  // Unlike the failures above, the size and transparency lines follow the code, although the
  // status is still 1.
  EXPECT_EQ(d.out, "result 2\nsize 4 3\ntransparency yes\n");
  EXPECT_TRUE(std::filesystem::exists(png));
}

}  // namespace
}  // namespace quillion::testing
