// The BMP reader against files built byte by byte, with the expected pixels
// worked out here from what was written.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bmp_builder.h"
#include "images/bmp_reader.h"
#include "images/picture_bytes.h"
#include "images/picture_test_support.h"

namespace quillion::testing {
namespace {

using Palette = std::vector<std::array<uint8_t, 4>>;

// n palette entries as blue, green, red, 0: distinct colours.
Palette MakePalette(int n) {
  Palette p;
  for (int i = 0; i < n; ++i) {
    // The casts wrap blue and red beyond 255, but green, 255 - i, differs for each i up to 255, so
    // 256 entries stay distinct. Entry 100 is blue 301 - 256 = 45, green 155, red 700 - 512 = 188.
    p.push_back({static_cast<uint8_t>(i * 3 + 1), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7), 0});
  }
  return p;
}

// Scales red, green and blue by alpha / 255 and leaves alpha itself alone. The integer division
// rounds down: 200 under alpha 128 gives 25600 / 255 = 100. Alpha 0 gives 0 whatever the colour
// was.
uint32_t Premultiplied(uint32_t argb) {
  const uint32_t a = argb >> 24;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= ((argb >> shift & 0xFF) * a / 255) << shift;
  return out;
}

// What the frame holds at (x, y) for the pixel the builder wrote there.
uint32_t Expected(const BmpSpec& s, int32_t x, int32_t y, bool alpha) {
  const uint32_t v = s.pixel(x, y);
  if (s.bits <= 8) {
    // The index must lie inside the palette, as nothing checks it here; each indexed spec keeps
    // its pixel function below its palette size. Entries are stored blue first, hence the reversed
    // order in the call below.
    const auto& e = s.palette[v];
    return Opaque(e[2], e[1], e[0]);
  }
  // The builder writes three bytes for a 24-bit pixel, so whatever the pixel function put in the
  // top byte never reaches the file and the frame must be opaque.
  if (s.bits == 24 || !alpha) return 0xFF000000 | (v & 0xFFFFFF);
  return Premultiplied(v);
}

struct BmpCase {
  const char* name;
  BmpSpec layout;
  bool alpha;  // 32 bits: whether the fourth byte counts as alpha
};

// Gives a full palette of 2^bits entries and a pixel pattern reduced to that range. With 4 bits,
// (6, 3) is 39 % 16 = index 7. The lambda captures bits by value, so the spec can be returned and
// copied.
BmpSpec Indexed(int32_t bits, int32_t width, int32_t height, uint32_t infoSize = 40) {
  BmpSpec s;
  s.bits = bits;
  s.width = width;
  s.height = height;
  s.infoSize = infoSize;
  s.palette = MakePalette(1 << bits);
  s.pixel = [bits](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 5 + y * 3) % (1u << bits); };
  return s;
}

// With alphaOf 0 each fourth byte is 0; otherwise alpha varies by position, from 15 to 245 in a 4
// x 3 picture. Blue is not masked and green is y * 50, so sizes must stay small: from y = 6 on,
// green would carry into red.
BmpSpec Direct(int32_t bits, int32_t width, int32_t height, uint32_t alphaOf = 1) {
  BmpSpec s;
  s.bits = bits;
  s.width = width;
  s.height = height;
  s.pixel = [alphaOf](int32_t x, int32_t y) {
    const uint32_t alpha = alphaOf == 0 ? 0 : static_cast<uint32_t>(x * 60 + y * 25 + 15) & 0xFF;
    return alpha << 24 | static_cast<uint32_t>(x * 40 + 200) % 256 << 16 | static_cast<uint32_t>(y * 50) << 8 |
           static_cast<uint32_t>(x + y * 9 + 100);
  };
  return s;
}

// Takes the spec by value, so the change works on a copy and the result can be used inside the
// single expression that lists the test cases.
BmpSpec With(BmpSpec s, const std::function<void(BmpSpec&)>& change) {
  change(s);
  return s;
}

class BmpVariantTest : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpVariantTest, ReadsEveryPixel) {
  const BmpCase& c = GetParam();
  const std::vector<uint8_t> file = BuildBmp(c.layout);
  // A negative height means rows stored top-down; the target needs the plain row count.
  const int32_t rows = std::abs(c.layout.height);
  BufferTarget target(c.layout.width, rows, 32, true);
  PictureBytes bytes(file);
  ASSERT_EQ(ReadBmp(bytes, target, 0), PICTURE_OK);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < c.layout.width; ++x) {
      // Both sides count y from the top. BuildBmp has already turned the row order according to
      // the sign of the height, so one loop serves bottom-up and top-down files.
      ASSERT_EQ(target.At(x, y), Expected(c.layout, x, y, c.alpha)) << x << "," << y;
    }
  }
  EXPECT_EQ(target.outcome.transparent, c.layout.bits == 32 && c.alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, BmpVariantTest,
    ::testing::Values(
        BmpCase{"OneBit", Indexed(1, 13, 5), false}, BmpCase{"FourBit", Indexed(4, 7, 4), false},
        BmpCase{"EightBit", Indexed(8, 5, 3), false}, BmpCase{"TwentyFourBit", Direct(24, 5, 3), false},
        BmpCase{"ThirtyTwoBitStraightAlpha", Direct(32, 4, 3), true},
        BmpCase{"ThirtyTwoBitAlphaAllZero", Direct(32, 4, 3, 0), false},
        BmpCase{"Os2EightBit", Indexed(8, 6, 2, 12), false}, BmpCase{"Os2OneBit", Indexed(1, 9, 3, 12), false},
        BmpCase{"Os2TwentyFourBit", With(Direct(24, 3, 3), [](BmpSpec& s) { s.infoSize = 12; }), false},
        BmpCase{"TopDown", Direct(24, 5, -4), false}, BmpCase{"TopDownFourBit", Indexed(4, 3, -3), false},
        BmpCase{"V4BitFields",
                With(Direct(32, 3, 2), [](BmpSpec& s) { s.infoSize = 108, s.compression = 3, s.masks = true; }), true},
        BmpCase{"V5EightBit", Indexed(8, 4, 4, 124), false},
        BmpCase{"V5BitFieldsWithoutAlpha",
                With(Direct(32, 3, 2),
                     [](BmpSpec& s) {
                       s.infoSize = 124, s.compression = 3, s.masks = true;
                       // Headers longer than 40 bytes carry all four masks, so this zero reaches
                       // the file. The pixels' fourth bytes still run from 15 to 160, which shows
                       // that the mask decides here and not the bytes.
                       s.mask[3] = 0;
                     }),
                false},
        BmpCase{"BitFieldsAfterHeader", With(Direct(32, 3, 3), [](BmpSpec& s) { s.compression = 3, s.masks = true; }),
                true},
        BmpCase{"ColoursUsedBeyond256", With(Indexed(8, 4, 2), [](BmpSpec& s) { s.coloursUsed = 100000; }), false},
        // 300 entries before the pixels: the first 256 are the palette.
        BmpCase{"ThreeHundredColours",
                With(Indexed(8, 4, 2),
                     [](BmpSpec& s) {
                       s.coloursUsed = 300;
                       // The 44 added entries move the pixels from offset 1078 to 14 + 40 + 300 *
                       // 4 = 1254. Their colour is not in the palette made by MakePalette, and the
                       // pixels use indexes up to 18.
                       s.palette.resize(300, {9, 9, 9, 0});
                     }),
                false},
        BmpCase{"FewColoursUsed",
                With(Indexed(4, 4, 2),
                     [](BmpSpec& s) {
                       s.palette.resize(5);
                       s.coloursUsed = 5;
                       // The pattern from Indexed reaches index 15, which would take Expected past
                       // the five entries left, so it is replaced along with the palette.
                       s.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x + y) % 5; };
                     }),
                false}),
    [](const auto& info) { return info.param.name; });

TEST(BmpReader, AlphaIsTakenWhenAnyPixelHasIt) {
  // One pixel of alpha 1 among zeros: every other pixel is transparent.
  BmpSpec s = Direct(32, 3, 2, 0);
  // The transparent pixels have a colour, so taking them as opaque would give 0xFF406080 instead
  // of 0. Row 1 is the bottom row and stored first, with two zero alphas ahead of the pixel that
  // counts. Its channels become 255 * 1 / 255 = 1.
  s.pixel = [](int32_t x, int32_t y) { return x == 2 && y == 1 ? 0x01FFFFFFu : 0x00406080u; };
  const std::vector<uint8_t> file = BuildBmp(s);
  BufferTarget target(3, 2);
  PictureBytes bytes(file);
  ASSERT_EQ(ReadBmp(bytes, target, 0), PICTURE_OK);
  EXPECT_EQ(target.At(0, 0), 0u);
  EXPECT_EQ(target.At(2, 1), 0x01010101u);
}

// Sets a 32-bit little-endian field of a built file.
void Patch32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  // The four bytes from at must already exist; the vector is not grown.
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(BmpReader, HostileAndDamagedFilesEndInTheirCodes) {
  // A whole file of 1090 bytes: 54 of headers, 1024 of palette and three rows of 4. The patches
  // below use its fixed offsets: 10 pixel offset, 14 header size, 18 width, 22 height, 28 bits, 30
  // compression, 46 colours used.
  const std::vector<uint8_t> good = BuildBmp(Indexed(8, 4, 3));
  // Each call starts from a fresh copy, so one case's damage does not carry into the next.
  const auto changed = [&](const std::function<void(std::vector<uint8_t>&)>& f) {
    std::vector<uint8_t> copy = good;
    f(copy);
    return copy;
  };
  // A patched width of 16385 also leaves the rows too short, so it cannot prove the size limit
  // alone; the whole files do that. The cut palette keeps 60 bytes, which is the headers and one
  // and a half entries.
  const DamagedFile cases[] = {
      {"empty", {}, PICTURE_UNREADABLE},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 10), PICTURE_UNREADABLE},
      {"signature", changed([](auto& f) { f[1] = 'A'; }), PICTURE_UNREADABLE},
      {"width 0", changed([](auto& f) { Patch32(f, 18, 0); }), PICTURE_UNREADABLE},
      {"width 16385", changed([](auto& f) { Patch32(f, 18, 16385); }), PICTURE_UNREADABLE},
      // Whole files, every row there, one pixel beyond the largest picture.
      {"whole file 16385 wide", BuildBmp(Indexed(1, 16385, 1)), PICTURE_UNREADABLE},
      {"whole file 16385 high", BuildBmp(Indexed(1, 1, -16385)), PICTURE_UNREADABLE},
      {"whole file 16384 high", BuildBmp(Indexed(1, 1, -16384)), PICTURE_OK},
      {"width negative", changed([](auto& f) { Patch32(f, 18, 0xFFFFFFFC); }), PICTURE_UNREADABLE},
      {"height 0", changed([](auto& f) { Patch32(f, 22, 0); }), PICTURE_UNREADABLE},
      {"height -16385", changed([](auto& f) { Patch32(f, 22, static_cast<uint32_t>(-16385)); }), PICTURE_UNREADABLE},
      {"height most negative", changed([](auto& f) { Patch32(f, 22, 0x80000000); }), PICTURE_UNREADABLE},
      {"header of 64 bytes", changed([](auto& f) { Patch32(f, 14, 64); }), PICTURE_UNREADABLE},
      {"header of 8 bytes", changed([](auto& f) { Patch32(f, 14, 8); }), PICTURE_UNREADABLE},
      {"sixteen bits", BuildBmp(Direct(16, 2, 2)), PICTURE_UNSUPPORTED},
      {"zero bits", changed([](auto& f) { f[28] = 0; }), PICTURE_UNSUPPORTED},
      {"run-length", changed([](auto& f) { Patch32(f, 30, 1); }), PICTURE_UNSUPPORTED},
      {"bit fields on 8 bits", changed([](auto& f) { Patch32(f, 30, 3); }), PICTURE_UNSUPPORTED},
      {"other masks",
       BuildBmp(With(Direct(32, 2, 2), [](BmpSpec& s) { s.compression = 3, s.masks = true, s.mask[0] = 0xFF; })),
       PICTURE_UNSUPPORTED},
      {"pixels far away", changed([](auto& f) { Patch32(f, 10, 0x7FFFFFF0); }), PICTURE_UNREADABLE},
      {"huge colours used", changed([](auto& f) { Patch32(f, 46, 0xFFFFFFFF); }), PICTURE_OK},
      {"palette cut", std::vector<uint8_t>(good.begin(), good.begin() + 60), PICTURE_UNREADABLE},
  };
  // The target stays 4 x 3 even for the 16384-row file, which must still read well. EXPECT lets
  // the loop go on, and the name tells which case failed.
  for (const auto& c : cases) {
    BufferTarget target(4, 3);
    PictureBytes bytes(c.file);
    EXPECT_EQ(ReadBmp(bytes, target, 0), c.result) << c.name;
  }
}

TEST(BmpReader, FileEndingInItsPixelsKeepsTheRowsRead) {
  // Rows are stored bottom first (12 bytes each): cut the file inside the
  // third row stored, the second from the top.
  const BmpSpec s = Direct(24, 3, 4);
  std::vector<uint8_t> file = BuildBmp(s);
  // The file has 54 + 4 * 12 = 102 bytes and keeps 85. Rows 3 and 2 end at 78, leaving 7 of the 12
  // bytes of row 1.
  file.resize(file.size() - 12 - 5);
  BufferTarget target(3, 4);
  PictureBytes bytes(file);
  EXPECT_EQ(ReadBmp(bytes, target, 0), PICTURE_UNREADABLE);
  for (int32_t x = 0; x < 3; ++x) {
    // Row 0 was never reached and row 1 was incomplete; neither may alter the target, not even for
    // the two whole pixels that row 1 still had.
    EXPECT_EQ(target.At(x, 0), kStoredFill);
    EXPECT_EQ(target.At(x, 1), kStoredFill);
    EXPECT_EQ(target.At(x, 2), Expected(s, x, 2, false));
    EXPECT_EQ(target.At(x, 3), Expected(s, x, 3, false));
  }
}

TEST(BmpReader, SecondReadOfStraightAlphaGivesTheSameBuffer) {
  const std::vector<uint8_t> file = BuildBmp(Direct(32, 5, 4));
  TempDirectory dir("bmp-twice");
  const std::string path = dir.Write("ALPHA.BMP", file);
  BufferTarget target(8, 6);
  ASSERT_EQ(ReadPicture(path.c_str(), target, 0), PICTURE_OK);
  // This copy is compared after a second read into the same target, with no reset between. Scaling
  // colour that was already premultiplied would show: red 200 under alpha 15 becomes 11, and a
  // second time 0.
  const std::vector<uint8_t> first = target.pixels;
  ASSERT_EQ(ReadPicture(path.c_str(), target, 0), PICTURE_OK);
  EXPECT_EQ(target.pixels, first);
}

}  // namespace
}  // namespace quillion::testing
