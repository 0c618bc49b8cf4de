// The TIFF reader: pixel for pixel against the reference-made fixtures of
// tests/data/images, and against files built here for the layouts and the
// damage no writer produces.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "images/picture_bytes.h"
#include "images/picture_test_support.h"
#include "images/tiff_reader.h"
#include "tiff_builder.h"

namespace quillion::testing {
namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 32-bit top-down frame of the picture's own size.
class OwnSize final : public PictureTarget {
 public:
  PictureFrame Frame(int32_t width, int32_t height) override {
    frame = {width, height, 32, 0};
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xAB);
    return frame;
  }
  uint8_t* Pixels() override { return pixels.empty() ? nullptr : pixels.data(); }
  // Red, green, blue, alpha of pixel (x, y), as stored (premultiplied).
  std::array<uint8_t, 4> Rgba(int32_t x, int32_t y) const {
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + x) * 4;
    return {p[2], p[1], p[0], p[3]};
  }

  PictureFrame frame;
  std::vector<uint8_t> pixels;
};

// One line of tests/data/images/manifest.txt.
struct Fixture {
  std::string name;
  int32_t result = 0;
  int32_t width = 0, height = 0;
  std::string pixels;  // the expected straight RGBA file, or "-"
};
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

std::vector<Fixture> TiffFixtures() {
  std::ifstream in(std::string(QUILLION_TEST_DATA) + "/images/manifest.txt");
  std::vector<Fixture> fixtures;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Fixture f;
    std::string format, width, height, transparent, alpha;
    if (!(fields >> f.name >> format >> f.result >> width >> height >> transparent >> alpha >> f.pixels)) continue;
    if (format != "TIF") continue;
    f.width = width == "-" ? 0 : std::stoi(width);
    f.height = height == "-" ? 0 : std::stoi(height);
    fixtures.push_back(f);
  }
  return fixtures;
}

class TiffFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(TiffFixture, ReadsAsTheReferenceDoes) {
  const Fixture& f = GetParam();
  const std::string path = std::string(QUILLION_TEST_DATA) + "/images/" + f.name;
  OwnSize target;
  ASSERT_EQ(ReadPicture(path.c_str(), target, 0), f.result);
  if (f.result != PICTURE_OK) return;
  ASSERT_EQ(target.frame.width, f.width);
  ASSERT_EQ(target.frame.height, f.height);
  EXPECT_FALSE(target.outcome.transparent);
  const std::vector<uint8_t> expected =
      f.pixels == "-" ? std::vector<uint8_t>() : FileBytes(std::string(QUILLION_TEST_DATA) + "/images/" + f.pixels);
  if (f.pixels != "-") {
    ASSERT_EQ(expected.size(), static_cast<size_t>(f.width) * f.height * 4);
  }
  int32_t wrong = 0;
  for (int32_t y = 0; y < f.height; ++y) {
    for (int32_t x = 0; x < f.width; ++x) {
      std::array<uint8_t, 4> want = {0, 0, 0, 255};  // the all-black files carry no pixel file
      if (!expected.empty()) {
        const uint8_t* e = expected.data() + (static_cast<size_t>(y) * f.width + x) * 4;
        for (int c = 0; c < 3; ++c) want[c] = static_cast<uint8_t>(e[c] * e[3] / 255);
        want[3] = e[3];
      }
      if (target.Rgba(x, y) != want && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Manifest, TiffFixture, ::testing::ValuesIn(TiffFixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                           std::string n = info.param.name;
                           for (char& c : n) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

TEST(TiffFixtures, CoverBothByteOrdersAndEveryCompression) {
  const std::vector<Fixture> all = TiffFixtures();
  const auto has = [&](const std::string& part) {
    return std::any_of(all.begin(), all.end(), [&](const Fixture& f) { return f.name.find(part) != std::string::npos; });
  };
  for (const char* part : {"_be_", "packbits", "lzw", "word_aligned", "fill2", "palette", "rgb"}) {
    EXPECT_TRUE(has(part)) << part;
  }
}

struct Read {
  PictureResult result;
  std::unique_ptr<OwnSize> target;
};

Read ReadBytes(const std::vector<uint8_t>& file) {
  auto target = std::make_unique<OwnSize>();
  PictureBytes bytes(file);
  const PictureResult result = ReadTiff(bytes, *target, 0);
  return {result, std::move(target)};
}

std::vector<uint8_t> Ramp(size_t count, uint8_t step = 9) {
  std::vector<uint8_t> v(count);
  for (size_t i = 0; i < count; ++i) v[i] = static_cast<uint8_t>(i * step);
  return v;
}

// The grey of each pixel of an 8-bit grey read, its rows top-down.
std::vector<uint8_t> Greys(const OwnSize& t) {
  std::vector<uint8_t> g;
  for (int32_t y = 0; y < t.frame.height; ++y) {
    for (int32_t x = 0; x < t.frame.width; ++x) g.push_back(t.Rgba(x, y)[0]);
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
    const Read r = ReadBytes(TiffWriter(big).Build({ifd}));
    ASSERT_EQ(r.result, PICTURE_OK) << (big ? "MM" : "II");
    EXPECT_EQ(Greys(*r.target), samples) << (big ? "MM" : "II");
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

  const Read found = ReadBytes(TiffWriter(false).Build({reduced, oldReduced, picture, page}));
  ASSERT_EQ(found.result, PICTURE_OK);
  EXPECT_EQ(Greys(*found.target), Ramp(8));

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
      {"mixed depths", {{258, {kTiffShort, {8, 8, 4}}}, {277, {kTiffShort, {3}}}, {262, {kTiffShort, {2}}}},
       PICTURE_UNSUPPORTED},
      {"four samples", {{277, {kTiffShort, {4}}}, {262, {kTiffShort, {2}}}}, PICTURE_UNSUPPORTED},
      {"separate planes", {{284, {kTiffShort, {2}}}}, PICTURE_UNSUPPORTED},
      {"JPEG", {{259, {kTiffShort, {7}}}}, PICTURE_UNSUPPORTED},
      {"fill order 3", {{266, {kTiffShort, {3}}}}, PICTURE_UNSUPPORTED},
      {"LZW, floating point predictor", {{259, {kTiffShort, {5}}}, {317, {kTiffShort, {3}}}}, PICTURE_UNSUPPORTED},
      {"LZW, predictor on 4 bits", {{259, {kTiffShort, {5}}}, {317, {kTiffShort, {2}}}, {258, {kTiffShort, {4}}}},
       PICTURE_UNSUPPORTED},
      {"a predictor without LZW does nothing", {{317, {kTiffShort, {3}}}}, PICTURE_OK},
      {"maximum equals minimum", {{280, {kTiffShort, {40}}}, {281, {kTiffShort, {40}}}}, PICTURE_UNREADABLE},
      {"maximum below minimum", {{280, {kTiffShort, {90}}}, {281, {kTiffShort, {40}}}}, PICTURE_UNREADABLE},
      {"maximum 0", {{281, {kTiffShort, {0}}}}, PICTURE_UNREADABLE},
      {"CMYK", {{262, {kTiffShort, {5}}}}, PICTURE_UNREADABLE},
      {"RGB of one sample", {{262, {kTiffShort, {2}}}}, PICTURE_UNREADABLE},
      {"palette without a map", {{262, {kTiffShort, {3}}}}, PICTURE_UNREADABLE},
      {"short colour map", {{262, {kTiffShort, {3}}}, {320, {kTiffShort, std::vector<uint32_t>(767, 1)}}},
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

// A grey picture of three one-row strips stored after the directory, at
// the offsets given (or right after it when none are).
std::vector<uint8_t> StripsAfterDirectory(std::vector<uint32_t> offsets = {}) {
  TiffIfd ifd = GreyIfd(4, 3, {});
  ifd.strips.clear();
  ifd.fields[278] = {kTiffShort, {1}};
  ifd.fields[273] = {kTiffLong, {0, 0, 0}};
  const auto size = static_cast<uint32_t>(TiffWriter(false).Build({ifd}).size());
  ifd.fields[273].values = offsets.empty() ? std::vector<uint32_t>{size, size + 4, size + 8} : offsets;
  std::vector<uint8_t> file = TiffWriter(false).Build({ifd});
  for (int i = 0; i < 3; ++i) {
    const std::vector<uint8_t> row = Ramp(4, static_cast<uint8_t>(i + 1));
    file.insert(file.end(), row.begin(), row.end());
  }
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
  const Read a = ReadBytes(TiffWriter(false).Build({msb}));
  const Read b = ReadBytes(TiffWriter(false).Build({lsb}));
  ASSERT_EQ(a.result, PICTURE_OK);
  ASSERT_EQ(b.result, PICTURE_OK);
  EXPECT_EQ(Greys(*a.target), (std::vector<uint8_t>{255, 0, 255, 255, 0, 0, 0, 255}));
  EXPECT_EQ(Greys(*b.target), Greys(*a.target));
}

}  // namespace
}  // namespace quillion::testing
