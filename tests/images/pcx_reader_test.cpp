// The PCX reader against files built byte by byte, with the expected pixels
// worked out here from what was written.
#include <gtest/gtest.h>

#include "images/pcx_reader.h"
#include "images/picture_bytes.h"
#include "images/picture_test_support.h"
#include "pcx_builder.h"

namespace quillion::testing {
namespace {

using Rgb = std::array<uint8_t, 3>;

// Each channel has its own formula, so swapped channels would show. Green wraps past 255: entry
// 100 is red 155, green 300 - 256 = 44 and blue 59.
std::vector<Rgb> TrailerPalette() {
  std::vector<Rgb> p;
  for (int i = 0; i < 256; ++i)
    p.push_back({static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i / 2 + 9)});
  return p;
}

std::array<uint8_t, 48> HeaderMap() {
  std::array<uint8_t, 48> m{};
  for (int i = 0; i < 48; ++i) m[i] = static_cast<uint8_t>(i * 5 + 3);
  return m;
}

PcxSpec Indexed(int32_t bits, int32_t planes, int32_t width, int32_t height) {
  PcxSpec s;
  s.bits = bits;
  s.planes = planes;
  s.width = width;
  s.height = height;
  // Bits and planes together make the index, so 1 bit in 4 planes gives 16 colours. The modulo
  // below keeps each index in range: x 4, y 2 gives 42 % 16 = 10. The count is captured by value
  // because the function outlives this call.
  const uint32_t colours = 1u << (bits * planes);
  // Long stretches of one index as well as changes, so that runs are written.
  s.pixel = [colours](int32_t x, int32_t y) { return static_cast<uint32_t>(x < 3 ? y * 7 : x * 5 + y * 11) % colours; };
  return s;
}

// One parameter of the variant test. layout.pixel gives the index written at a position and colour
// turns that index into the expected colour. In the suite, name becomes part of the test's name,
// so it must be letters and digits and differ between cases.
struct PcxCase {
  const char* name;
  PcxSpec layout;
  // The colour an index gives, as red, green, blue (unused for direct colour).
  std::function<Rgb(uint32_t index)> colour;
};

// Spreads the indexes evenly over 0 to 255, rounding down: of 8 entries, index 3 is 765 / 7 = 109
// and the last is 255. entries must be at least 2, or the division is by zero.
Rgb Grey(uint32_t index, uint32_t entries) {
  const auto g = static_cast<uint8_t>(index * 255 / (entries - 1));
  return {g, g, g};
}

PcxCase WithTrailer(const char* name, PcxSpec s, std::vector<uint8_t> between = {}) {
  s.trailer = true;
  s.palette = TrailerPalette();
  s.between = std::move(between);
  return {name, s, [](uint32_t i) { return TrailerPalette()[i]; }};
}
PcxCase WithHeaderMap(const char* name, PcxSpec s) {
  s.colourMap = HeaderMap();
  // Index i takes bytes 3i to 3i + 2 of the map, which ends at index 15, so this fits only layouts
  // of at most 4 bits of index.
  return {name, s, [](uint32_t i) { return Rgb{HeaderMap()[3 * i], HeaderMap()[3 * i + 1], HeaderMap()[3 * i + 2]}; }};
}
// HeaderMap's entries are not grey, so a colour taken from the header instead of the ramp would
// show: index 1 would be 18, 23, 28.
PcxCase WithGrey(const char* name, PcxSpec s, uint16_t paletteInfo = 0) {
  s.paletteInfo = paletteInfo;
  s.colourMap = HeaderMap();  // present but not to be used
  const uint32_t entries = 1u << (s.bits * s.planes);
  return {name, s, [entries](uint32_t i) { return Grey(i, entries); }};
}

PcxSpec Direct(int32_t width, int32_t height) {
  PcxSpec s;
  s.planes = 3;
  s.width = width;
  s.height = height;
  s.pixel = [](int32_t x, int32_t y) {
    // Red, green and blue are packed from the top down: x 4, y 2 gives 200, 180 and 6. 0xC7 has
    // both top bits set, which PCX uses to mark a run count, so as a value it has to follow a
    // count byte.
    return static_cast<uint32_t>((x * 50) << 16 | (y * 90) << 8 | (x < 2 ? 0xC7 : x + y));
  };
  return s;
}

class PcxVariantTest : public ::testing::TestWithParam<PcxCase> {};

TEST_P(PcxVariantTest, ReadsEveryPixel) {
  const PcxCase& c = GetParam();
  const std::vector<uint8_t> file = BuildPcx(c.layout);
  // The three-plane case has no colour function, and calling an empty std::function throws, so its
  // expected colour is taken from the pixel value itself.
  const bool direct = c.layout.bits == 8 && c.layout.planes == 3;
  for (const int32_t bits : {32, 24}) {
    BufferTarget target(c.layout.width, c.layout.height, bits, bits == 32);
    PictureBytes bytes(file);
    ASSERT_EQ(ReadPcx(bytes, target, 0), PICTURE_OK) << bits;
    for (int32_t y = 0; y < c.layout.height; ++y) {
      for (int32_t x = 0; x < c.layout.width; ++x) {
        const uint32_t v = c.layout.pixel(x, y);
        const Rgb rgb = direct ? Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)} : c.colour(v);
        ASSERT_EQ(target.At(x, y), Opaque(rgb[0], rgb[1], rgb[2])) << x << "," << y << " of " << bits;
      }
    }
    EXPECT_FALSE(target.outcome.transparent);
  }
}

// The 256-colour palette is found 769 bytes from the end, whatever lies
// between it and the rows; without one, or for fewer colours, the header's
// palette (2 to 4 bits of index) or a grey ramp is used.
INSTANTIATE_TEST_SUITE_P(
    Variants, PcxVariantTest,
    ::testing::Values(
        WithTrailer("EightBitPaletteAfterRows", Indexed(8, 1, 5, 3)),
        WithTrailer("EightBitPaletteAtEnd", Indexed(8, 1, 6, 4), {0xC3, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
        WithGrey("EightBitWithoutPalette", Indexed(8, 1, 7, 2), 1), PcxCase{"ThreePlanes", Direct(5, 4), nullptr},
        WithGrey("OneBitOnePlane", Indexed(1, 1, 19, 3), 1), WithHeaderMap("OneBitFourPlanes", Indexed(1, 4, 11, 3)),
        WithGrey("OneBitTwoPlanesNoPaletteInfo", Indexed(1, 2, 9, 2)),
        WithHeaderMap("OneBitTwoPlanes", Indexed(1, 2, 9, 2)), WithGrey("OneBitThreePlanes", Indexed(1, 3, 10, 2)),
        WithTrailer("OneBitEightPlanes", Indexed(1, 8, 12, 3)), WithHeaderMap("FourBit", Indexed(4, 1, 7, 3)),
        WithGrey("FourBitNoPaletteInfo", Indexed(4, 1, 7, 3)),
        WithTrailer("LiteralRuns",
                    [] {
                      PcxSpec s = Indexed(8, 1, 4, 2);
                      s.literalRuns = true;
                      return s;
                    }()),
        WithTrailer("WideLines",
                    [] {
                      PcxSpec s = Indexed(8, 1, 3, 3);
                      // 3 pixels in lines of 40 bytes leave 37 to pass over; a reader taking the
                      // width for the line length would start row 1 inside the first line's
                      // padding.
                      s.bytesPerLine = 40;
                      return s;
                    }())),
    [](const auto& info) { return info.param.name; });

TEST(PcxReader, PaletteMarginsStayTransparent) {
  PcxCase c = WithTrailer("", Indexed(8, 1, 3, 2));
  const std::vector<uint8_t> file = BuildPcx(c.layout);
  BufferTarget target(7, 6);
  PictureBytes bytes(file);
  ASSERT_EQ(ReadPcx(bytes, target, 0), PICTURE_OK);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 7; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 2 && y < 4;
      // Outside the picture the coordinates go negative, but the unsigned modulo still gives an
      // index below 256: -14 becomes 242. The colour is then not used.
      const Rgb rgb = c.colour(c.layout.pixel(x - 2, y - 2));
      EXPECT_EQ(target.At(x, y), inside ? Opaque(rgb[0], rgb[1], rgb[2]) : kStoredFill) << x << "," << y;
    }
  }
  EXPECT_TRUE(target.outcome.transparent);
}

TEST(PcxReader, RowWhoseRunPassesItsEndHoldsTheFill) {
  // Row 1 of 3 is one run of 63 bytes for a row of 6: it cannot be decoded,
  // and the rows after it are read as usual.
  PcxCase c = WithTrailer("", Indexed(8, 1, 6, 3));
  const std::vector<uint8_t> good = BuildPcx(c.layout);
  std::vector<uint8_t> file = PcxHeaderBytes(c.layout);
  PutPcxRuns(file, PcxRow(c.layout, 0), false);
  // 0xFF is a count byte: its top two bits mark a run and the low six give 63, the longest a run
  // can be; 9 is the index repeated.
  file.insert(file.end(), {0xFF, 9});
  PutPcxRuns(file, PcxRow(c.layout, 2), false);
  file.push_back(12);
  for (const Rgb& e : TrailerPalette()) file.insert(file.end(), e.begin(), e.end());

  for (const int32_t bits : {32, 24}) {
    BufferTarget target(6, 3, bits, bits == 32);
    PictureBytes earlier(good);  // an earlier picture in the same target
    // This leaves a whole picture in the target, so if the second read merely skipped row 1, the
    // earlier row would still be there and fail the check below.
    ASSERT_EQ(ReadPcx(earlier, target, 0), PICTURE_OK);
    PictureBytes bytes(file);
    ASSERT_EQ(ReadPcx(bytes, target, 0), PICTURE_OK);
    for (int32_t x = 0; x < 6; ++x) {
      for (const int32_t y : {0, 2}) {
        const Rgb rgb = c.colour(c.layout.pixel(x, y));
        EXPECT_EQ(target.At(x, y), Opaque(rgb[0], rgb[1], rgb[2])) << x << "," << y;
      }
      // At reports alpha 255 for 24-bit frames, so the same black fill reads as 0xFF000000 there.
      EXPECT_EQ(target.At(x, 1), bits == 32 ? kStoredFill : 0xFF000000u) << x;
    }
  }
}

TEST(PcxReader, FileEndingInItsRowsKeepsTheRowsRead) {
  PcxSpec s = Indexed(8, 1, 4, 4);
  s.literalRuns = true;  // 8 bytes a row
  std::vector<uint8_t> file = BuildPcx(s);
  // 128 header bytes, two whole rows of 8 and 3 bytes of the third: the cut falls inside row 2,
  // which must not be shown in part.
  file.resize(128 + 8 * 2 + 3);
  BufferTarget target(4, 4);
  PictureBytes bytes(file);
  EXPECT_EQ(ReadPcx(bytes, target, 0), PICTURE_UNREADABLE);
  for (int32_t x = 0; x < 4; ++x) {
    for (int32_t y = 0; y < 4; ++y) {
      const Rgb rgb = Grey(s.pixel(x, y), 256);
      EXPECT_EQ(target.At(x, y), y < 2 ? Opaque(rgb[0], rgb[1], rgb[2]) : kStoredFill) << x << "," << y;
    }
  }
}

TEST(PcxReader, HostileAndDamagedFilesEndInTheirCodes) {
  const PcxSpec base = Indexed(8, 1, 6, 3);
  // with changes the layout before the file is built, so the rows follow the change too; patched
  // changes bytes of a finished file, so its header can contradict its rows.
  const auto with = [&](const std::function<void(PcxSpec&)>& f) {
    PcxSpec s = base;
    f(s);
    return BuildPcx(s);
  };
  // Overwrites in place without lengthening the file, so the bytes must fit. Offset 4 starts xmin,
  // ymin, xmax and ymax, 16 bits each, low byte first: 0x00, 0x40 as xmax is 16384, which from
  // xmin 0 makes a width of 16385.
  const auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = BuildPcx(base);
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(at));
    return f;
  };
  std::vector<uint8_t> shortPalette = BuildPcx(base);
  shortPalette.insert(shortPalette.end(), {12, 1, 2, 3});
  const DamagedFile cases[] = {
      {"empty", {}, PICTURE_UNREADABLE},
      {"short header", std::vector<uint8_t>(100, 10), PICTURE_UNREADABLE},
      {"manufacturer", patched(0, {11}), PICTURE_UNREADABLE},
      {"encoding", patched(2, {0}), PICTURE_UNREADABLE},
      {"bytes per line below the width", with([](PcxSpec& s) { s.bytesPerLine = 5; }), PICTURE_UNREADABLE},
      {"bytes per line 0", patched(66, {0, 0}), PICTURE_UNREADABLE},
      {"one-bit bytes per line below the width", with([](PcxSpec& s) { s = Indexed(1, 4, 17, 2), s.bytesPerLine = 2; }),
       PICTURE_UNREADABLE},
      {"two planes of 8 bits", patched(65, {2}), PICTURE_UNREADABLE},
      {"no planes", patched(65, {0}), PICTURE_UNREADABLE},
      {"nine planes of 1 bit", with([](PcxSpec& s) { s = Indexed(1, 8, 8, 2), s.planes = 9; }), PICTURE_UNREADABLE},
      {"two bits", patched(3, {2}), PICTURE_UNREADABLE},
      {"xmax below xmin", patched(8, {1, 0}), PICTURE_UNREADABLE},
      {"width 16385", patched(4, {0, 0, 0, 0, 0x00, 0x40, 0, 0}), PICTURE_UNREADABLE},
      {"width 16384 without rows", patched(4, {0, 0, 0, 0, 0xFF, 0x3F, 0, 0}), PICTURE_UNREADABLE},
      // Whole files, every row there, one pixel beyond the largest picture.
      {"whole file 16385 wide", BuildPcx(Indexed(1, 1, 16385, 1)), PICTURE_UNREADABLE},
      {"whole file 16385 high", BuildPcx(Indexed(1, 1, 1, 16385)), PICTURE_UNREADABLE},
      {"whole file 16384 wide", BuildPcx(Indexed(1, 1, 16384, 1)), PICTURE_OK},
      {"palette marker without its palette", shortPalette, PICTURE_UNREADABLE},
  };
  for (const auto& c : cases) {
    // Only the result is checked. The frame can stay at 8 by 8 even for the file 16384 wide, since
    // a larger picture is cropped to its middle.
    BufferTarget target(8, 8);
    PictureBytes bytes(c.file);
    EXPECT_EQ(ReadPcx(bytes, target, 0), c.result) << c.name;
  }
}

}  // namespace
}  // namespace quillion::testing
