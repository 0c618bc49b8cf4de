// The TIFF reader against files built here for the layouts and the damage
// no writer produces (fixture_test.cpp reads the reference-made fixtures).
#include <gtest/gtest.h>

#include <memory>

#include "images/lzw_tiff.h"
#include "images/picture_bytes.h"
#include "images/picture_test_support.h"
#include "images/tiff_reader.h"
#include "images_codecs/lzw_test_encoder.h"
#include "tiff_builder.h"

namespace quillion::testing {
namespace {

struct Read {
  PictureResult result;
  std::unique_ptr<BufferTarget> target;
};

// Reads the file into a 32-bit frame of the size given (the picture's own,
// where the pixels are looked at).
Read ReadBytes(const std::vector<uint8_t>& file, int32_t width = 8, int32_t height = 8) {
  auto target = std::make_unique<BufferTarget>(width, height);
  PictureBytes bytes(file);
  const PictureResult result = ReadTiff(bytes, *target, 0);
  return {result, std::move(target)};
}

// The red, green and blue samples of every pixel, rows top-down.
std::vector<uint8_t> RgbOf(const BufferTarget& t, int32_t width, int32_t height) {
  std::vector<uint8_t> v;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = t.At(x, y);
      v.insert(v.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    }
  }
  return v;
}

std::vector<uint8_t> Ramp(size_t count, uint8_t step = 9) {
  std::vector<uint8_t> v(count);
  for (size_t i = 0; i < count; ++i) v[i] = static_cast<uint8_t>(i * step);
  return v;
}

// The grey of each pixel of a grey picture, rows top-down.
std::vector<uint8_t> Greys(const BufferTarget& t, int32_t width, int32_t height) {
  std::vector<uint8_t> g;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) g.push_back(static_cast<uint8_t>(t.At(x, y)));
  }
  return g;
}

// Values that fit the 4-byte field are read from it, whatever the tag: two
// SHORT strip offsets, and count-1 BYTE and SHORT values, at the field's
// first bytes in either byte order.
TEST(TiffReader, TakesValuesThatFitFromTheFieldInEitherOrder) {
  for (const bool big : {false, true}) {
    const std::vector<uint8_t> samples = Ramp(5 * 4);
    TiffIfd ifd = GreyIfd(5, 4, {});
    ifd.strips = {{samples.begin(), samples.begin() + 10}, {samples.begin() + 10, samples.end()}};
    ifd.fields[278] = {kTiffShort, {2}};
    ifd.fields[258] = {kTiffByte, {8}};
    ifd.fields[256] = {kTiffLong, {5}};
    ifd.offsetType = kTiffShort;
    const Read r = ReadBytes(TiffWriter(big).Build({ifd}), 5, 4);
    ASSERT_EQ(r.result, PICTURE_OK) << (big ? "MM" : "II");
    EXPECT_EQ(Greys(*r.target, 5, 4), samples) << (big ? "MM" : "II");
  }
}

// The picture is the first directory whose NewSubfileType is 0; a chain of
// other directories that loops or runs on without end is damage.
TEST(TiffReader, WalksDirectoriesToThePictureAndStopsAtLoops) {
  TiffIfd reduced = GreyIfd(2, 2, Ramp(4, 50));
  reduced.fields[254] = {kTiffLong, {1}};
  TiffIfd page = GreyIfd(3, 1, {10, 20, 30});
  TiffIfd picture = GreyIfd(4, 2, Ramp(8));
  picture.fields[254] = {kTiffLong, {0}};
  TiffIfd oldReduced = GreyIfd(1, 1, {7});
  oldReduced.fields[255] = {kTiffShort, {2}};

  const Read found = ReadBytes(TiffWriter(false).Build({reduced, oldReduced, picture, page}), 4, 2);
  ASSERT_EQ(found.result, PICTURE_OK);
  EXPECT_EQ(Greys(*found.target, 4, 2), Ramp(8));

  EXPECT_EQ(ReadBytes(TiffWriter(true).Build({reduced, reduced}, 0)).result, PICTURE_UNREADABLE);
  EXPECT_EQ(ReadBytes(TiffWriter(false).Build({reduced, reduced, reduced}, 1)).result, PICTURE_UNREADABLE);
  EXPECT_EQ(ReadBytes(TiffWriter(false).Build(std::vector<TiffIfd>(200, reduced))).result, PICTURE_UNREADABLE);
}

struct LayoutCase {
  const char* name;
  std::map<uint16_t, TiffField> change;
  PictureResult result;
};

// Layouts outside the decoded ones answer 3; headers that cannot be used,
// including a grey ramp with no room between its ends, answer 2.
TEST(TiffReader, AnswersUnsupportedAndUnusableLayouts) {
  const LayoutCase cases[] = {
      {"3 bits", {{258, {kTiffShort, {3}}}}, PICTURE_UNSUPPORTED},
      {"16 bits", {{258, {kTiffShort, {16}}}}, PICTURE_UNSUPPORTED},
      {"mixed depths",
       {{258, {kTiffShort, {8, 8, 4}}}, {277, {kTiffShort, {3}}}, {262, {kTiffShort, {2}}}},
       PICTURE_UNSUPPORTED},
      {"four samples", {{277, {kTiffShort, {4}}}, {262, {kTiffShort, {2}}}}, PICTURE_UNSUPPORTED},
      {"separate planes", {{284, {kTiffShort, {2}}}}, PICTURE_UNSUPPORTED},
      {"JPEG", {{259, {kTiffShort, {7}}}}, PICTURE_UNSUPPORTED},
      {"fill order 3", {{266, {kTiffShort, {3}}}}, PICTURE_UNSUPPORTED},
      {"LZW, floating point predictor", {{259, {kTiffShort, {5}}}, {317, {kTiffShort, {3}}}}, PICTURE_UNSUPPORTED},
      {"LZW, predictor on 4 bits",
       {{259, {kTiffShort, {5}}}, {317, {kTiffShort, {2}}}, {258, {kTiffShort, {4}}}},
       PICTURE_UNSUPPORTED},
      {"a predictor without LZW does nothing", {{317, {kTiffShort, {3}}}}, PICTURE_OK},
      {"maximum equals minimum", {{280, {kTiffShort, {40}}}, {281, {kTiffShort, {40}}}}, PICTURE_UNREADABLE},
      {"maximum below minimum", {{280, {kTiffShort, {90}}}, {281, {kTiffShort, {40}}}}, PICTURE_UNREADABLE},
      {"maximum 0", {{281, {kTiffShort, {0}}}}, PICTURE_UNREADABLE},
      {"CMYK", {{262, {kTiffShort, {5}}}}, PICTURE_UNREADABLE},
      {"RGB of one sample", {{262, {kTiffShort, {2}}}}, PICTURE_UNREADABLE},
      {"palette without a map", {{262, {kTiffShort, {3}}}}, PICTURE_UNREADABLE},
      {"short colour map",
       {{262, {kTiffShort, {3}}}, {320, {kTiffShort, std::vector<uint32_t>(767, 1)}}},
       PICTURE_UNREADABLE},
      {"width of two values", {{256, {kTiffShort, {4, 4}}}}, PICTURE_UNREADABLE},
      {"width as a fraction", {{256, {kTiffRational, {4, 1}}}}, PICTURE_UNREADABLE},
      {"height 16385", {{257, {kTiffLong, {16385}}}}, PICTURE_UNREADABLE},
      {"no width", {{256, {kTiffShort, {}}}}, PICTURE_UNREADABLE},
      {"one strip for two", {{278, {kTiffShort, {1}}}}, PICTURE_UNREADABLE},
      {"rows per strip 0", {{278, {kTiffShort, {0}}}}, PICTURE_OK},
      {"rows per strip past the height", {{278, {kTiffLong, {0xFFFFFFFF}}}}, PICTURE_OK},
  };
  for (const LayoutCase& c : cases) {
    TiffIfd ifd = GreyIfd(4, 2, Ramp(8));
    for (const auto& [tag, field] : c.change) {
      if (field.values.empty()) {
        ifd.fields.erase(tag);
      } else {
        ifd.fields[tag] = field;
      }
    }
    EXPECT_EQ(ReadBytes(TiffWriter(false).Build({ifd})).result, c.result) << c.name;
  }
}

// A grey picture of three one-row strips stored after the directory, or
// with the strip offsets given and the rows at the end.
std::vector<uint8_t> StripsAfterDirectory(std::vector<uint32_t> offsets = {}) {
  TiffIfd ifd = GreyIfd(4, 3, {});
  ifd.fields[278] = {kTiffShort, {1}};
  ifd.strips = {Ramp(4, 1), Ramp(4, 2), Ramp(4, 3)};
  if (offsets.empty()) return StripsAtEnd(false, ifd);
  ifd.strips.clear();
  ifd.fields[273] = {kTiffLong, offsets};
  std::vector<uint8_t> file = TiffWriter(false).Build({ifd});
  for (const uint8_t v : Ramp(12)) file.push_back(v);
  return file;
}

// Damage met while reading the strips ends the read with 2: no strips at
// all, a strip offset past the end, a file that ends at any byte.
TEST(TiffReader, DamagedStripsAreUnreadable) {
  const std::vector<uint8_t> good = StripsAfterDirectory();
  ASSERT_EQ(ReadBytes(good).result, PICTURE_OK);
  for (size_t cut = 0; cut < good.size(); ++cut) {
    const std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(ReadBytes(part).result, PICTURE_UNREADABLE) << "cut at " << cut;
  }
  EXPECT_EQ(ReadBytes(StripsAfterDirectory({8, 12, 0x7FFFFFF0})).result, PICTURE_UNREADABLE);
  EXPECT_EQ(ReadBytes(StripsAfterDirectory({8, 12, 0xFFFFFFFF})).result, PICTURE_UNREADABLE);
  TiffIfd noStrips = GreyIfd(4, 3, {});
  noStrips.strips.clear();
  EXPECT_EQ(ReadBytes(TiffWriter(false).Build({noStrips})).result, PICTURE_UNREADABLE);
}

// Fill order 2 reverses the bits of every byte before the samples are taken.
TEST(TiffReader, FillOrderTwoReversesEveryByte) {
  TiffIfd msb = GreyIfd(8, 1, {0b1011'0001}, 1);
  TiffIfd lsb = GreyIfd(8, 1, {0b1000'1101}, 1);
  lsb.fields[266] = {kTiffShort, {2}};
  const Read a = ReadBytes(TiffWriter(false).Build({msb}), 8, 1);
  const Read b = ReadBytes(TiffWriter(false).Build({lsb}), 8, 1);
  ASSERT_EQ(a.result, PICTURE_OK);
  ASSERT_EQ(b.result, PICTURE_OK);
  EXPECT_EQ(Greys(*a.target, 8, 1), (std::vector<uint8_t>{255, 0, 255, 255, 0, 0, 0, 255}));
  EXPECT_EQ(Greys(*b.target, 8, 1), Greys(*a.target, 8, 1));
}

uint8_t Reversed(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | ((b >> i) & 1) << (7 - i));
  return r;
}

// The pixels of a 5 x 4 RGB picture, row by row.
std::vector<uint8_t> RgbSamples() {
  std::vector<uint8_t> v;
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 5; ++x) {
      for (const uint32_t c : {x * 50, y * 80 + 3, (x * y * 37) ^ 0xA5}) v.push_back(static_cast<uint8_t>(c));
    }
  }
  return v;
}

// Two-row strips of the RGB picture, each coded by code(rows of the strip).
TiffIfd RgbStrips(uint32_t compression, const std::function<std::vector<uint8_t>(std::vector<uint8_t>)>& code) {
  const std::vector<uint8_t> samples = RgbSamples();
  TiffIfd ifd;
  ifd.fields[256] = {kTiffShort, {5}};
  ifd.fields[257] = {kTiffShort, {4}};
  ifd.fields[258] = {kTiffShort, {8, 8, 8}};
  ifd.fields[259] = {kTiffShort, {compression}};
  ifd.fields[262] = {kTiffShort, {2}};
  ifd.fields[277] = {kTiffShort, {3}};
  ifd.fields[278] = {kTiffShort, {2}};
  for (size_t start = 0; start < samples.size(); start += 2 * 15) {
    ifd.strips.push_back(code({samples.begin() + static_cast<std::ptrdiff_t>(start),
                               samples.begin() + static_cast<std::ptrdiff_t>(start + 2 * 15)}));
  }
  return ifd;
}

// LZW strips with the horizontal predictor, and PackBits strips whose last
// packet of a row carries on into the next, in both byte orders and both
// fill orders (which reverse the bits of the compressed bytes).
TEST(TiffReader, DecodesCompressedStripsInEveryOrder) {
  const auto lzw = [](std::vector<uint8_t> rows) {
    // The predictor's differences, from the right so that each is taken from the sample as it was.
    for (size_t r = 0; r < rows.size(); r += 15) {
      for (size_t i = r + 14; i >= r + 3; --i) rows[i] = static_cast<uint8_t>(rows[i] - rows[i - 3]);
    }
    return LzwEncode(rows, TiffEncoding());
  };
  const auto packBits = [](std::vector<uint8_t> rows) {
    // A literal packet of all but the last byte of the strip, then a repeat of one.
    std::vector<uint8_t> coded;
    coded.push_back(static_cast<uint8_t>(rows.size() - 2));
    coded.insert(coded.end(), rows.begin(), rows.end() - 1);
    coded.push_back(0);  // a literal of one byte
    coded.push_back(rows.back());
    return coded;
  };
  for (const bool big : {false, true}) {
    for (const uint32_t fill : {1u, 2u}) {
      const auto reversing = [fill](std::vector<uint8_t> coded) {
        if (fill == 2) {
          for (uint8_t& b : coded) b = Reversed(b);
        }
        return coded;
      };
      TiffIfd withLzw = RgbStrips(5, [&](std::vector<uint8_t> rows) { return reversing(lzw(std::move(rows))); });
      withLzw.fields[317] = {kTiffShort, {2}};
      withLzw.fields[266] = {kTiffShort, {fill}};
      TiffIfd withPackBits =
          RgbStrips(32773, [&](std::vector<uint8_t> rows) { return reversing(packBits(std::move(rows))); });
      withPackBits.fields[266] = {kTiffShort, {fill}};
      for (const TiffIfd* ifd : {&withLzw, &withPackBits}) {
        const Read r = ReadBytes(TiffWriter(big).Build({*ifd}), 5, 4);
        ASSERT_EQ(r.result, PICTURE_OK) << big << fill;
        EXPECT_EQ(RgbOf(*r.target, 5, 4), RgbSamples()) << big << fill << (ifd == &withLzw ? " LZW" : " PackBits");
      }
    }
  }
}

// Compressed strips that cannot be decoded end the read with 2, or with 3
// for LZW in the old bit order no reader decodes.
TEST(TiffReader, DamagedCompressedStripsAreUnreadable) {
  struct Case {
    const char* name;
    uint32_t compression;
    std::vector<uint8_t> strip;
    PictureResult result;
  };
  const Case cases[] = {
      {"code above the next free one", 5, HandCodes(LzwBitOrder::kMostSignificantFirst, 9, {256, 65, 300, 257}),
       PICTURE_UNREADABLE},
      {"end code before the rows", 5, HandCodes(LzwBitOrder::kMostSignificantFirst, 9, {256, 65, 66, 257}),
       PICTURE_UNREADABLE},
      {"bytes end inside the codes", 5, {0x80}, PICTURE_UNREADABLE},
      {"old bit order", 5, {0x00, 0x01, 0x02, 0x03}, PICTURE_UNSUPPORTED},
      {"PackBits ends inside a packet", 32773, {0x7F, 1, 2, 3}, PICTURE_UNREADABLE},
      {"PackBits of no-op packets only", 32773, {0x80, 0x80, 0x80}, PICTURE_UNREADABLE},
  };
  for (const Case& c : cases) {
    TiffIfd ifd = GreyIfd(4, 2, c.strip);
    ifd.fields[259] = {kTiffShort, {c.compression}};
    EXPECT_EQ(ReadBytes(StripsAtEnd(false, ifd)).result, c.result) << c.name;
  }
}

}  // namespace
}  // namespace quillion::testing
