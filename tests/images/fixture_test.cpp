// The BMP, GIF and PCX readers against the committed fixtures: files written by
// Pillow, netpbm or by hand, each with the pixels an independent decoder
// reads from it (tests/data/images/README.md). Every file is read through
// ReadPicture into a picture of its own size, as quillion-cli decode does.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "images/picture_reader.h"

namespace quillion::testing {
namespace {

// Turns each manifest line of a wanted format into one parameterised test. Manifest parses the
// lines into Fixture values when GoogleTest expands the suites, and the test decodes the named
// file into an OwnSize target. It compares the result code first, then size and transparency, and
// last the pixels, because each step relies on the one before it.
const std::string kDirectory = std::string(QUILLION_TEST_DATA) + "/images/";

struct Fixture {
  std::string name, format;
  int result = 0;
  // Kept as text because a fixture that is expected to fail never has its size converted. pixels
  // names a file under kDirectory, or is "-" for a picture that is black throughout.
  std::string width, height, transparent, alpha, pixels;
};

std::vector<Fixture> Manifest(const std::vector<std::string>& formats) {
  std::ifstream in(kDirectory + "manifest.txt");
  std::vector<Fixture> fixtures;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Fixture f;
    // A line with fewer than eight fields, or whose result is not a number, is skipped, so blank
    // lines do no harm.
    if (!(fields >> f.name >> f.format >> f.result >> f.width >> f.height >> f.transparent >> f.alpha >> f.pixels)) {
      continue;
    }
    for (const std::string& format : formats) {
      if (f.format == format) fixtures.push_back(f);
    }
  }
  return fixtures;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  // Binary mode keeps line-ending bytes as they are. A file that cannot be opened gives an empty
  // vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 32-bit frame of the picture's own size, rows top-down.
class OwnSize final : public PictureTarget {
 public:
  PictureFrame Frame(int32_t width, int32_t height) override {
    // The filler makes a pixel the reader never wrote show up as 0xAB in all four bytes, where
    // zeros could pass for a transparent one.
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xAB);
    return {width, height, 32, 0};
  }
  uint8_t* Pixels() override { return pixels.data(); }
  std::vector<uint8_t> pixels;
};

class FixtureTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(FixtureTest, ReadsAsTheReferenceDoes) {
  const Fixture& f = GetParam();
  OwnSize target;
  ASSERT_EQ(ReadPicture((kDirectory + f.name).c_str(), target, 0), f.result);
  if (f.result != PICTURE_OK) return;
  ASSERT_EQ(target.outcome.pictureWidth, std::stoi(f.width));
  ASSERT_EQ(target.outcome.pictureHeight, std::stoi(f.height));
  EXPECT_EQ(target.outcome.transparent, f.transparent == "yes");
  const size_t count = target.pixels.size() / 4;
  std::vector<uint8_t> expected;
  if (f.pixels == "-") {
    for (size_t i = 0; i < count; ++i) expected.insert(expected.end(), {0, 0, 0, 255});  // black, opaque
  } else {
    expected = Bytes(kDirectory + f.pixels);
  }
  ASSERT_EQ(expected.size(), count * 4);
  // Expected: straight red, green, blue, alpha; the frame holds blue, green,
  // red, alpha premultiplied (colour x alpha / 255, rounded down).
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &expected[i * 4];
    const uint32_t a = e[3];
    const bool straight = f.alpha != "premultiplied";
    // Colour 200 with alpha 128 becomes 200 * 128 / 255 = 100; reference pixels already
    // premultiplied pass through unchanged.
    const auto kept = [&](uint8_t c) { return static_cast<uint8_t>(straight ? c * a / 255 : c); };
    const std::vector<uint8_t> want = {kept(e[2]), kept(e[1]), kept(e[0]), e[3]};
    const std::vector<uint8_t> got(target.pixels.begin() + static_cast<long>(i * 4),
                                   target.pixels.begin() + static_cast<long>(i * 4 + 4));
    ASSERT_EQ(got, want) << "pixel " << i % target.outcome.pictureWidth << "," << i / target.outcome.pictureWidth;
  }
}

// GoogleTest takes only letters, digits and underscores here, so "a-1.bmp" becomes "a_1_bmp".
// Names must stay unique within a suite, so two files must not differ in punctuation alone.
std::string FixtureName(const ::testing::TestParamInfo<Fixture>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(BmpAndPcx, FixtureTest, ::testing::ValuesIn(Manifest({"BMP", "PCX"})), FixtureName);
INSTANTIATE_TEST_SUITE_P(Gif, FixtureTest, ::testing::ValuesIn(Manifest({"GIF"})), FixtureName);
INSTANTIATE_TEST_SUITE_P(Tif, FixtureTest, ::testing::ValuesIn(Manifest({"TIF"})), FixtureName);
INSTANTIATE_TEST_SUITE_P(Tga, FixtureTest, ::testing::ValuesIn(Manifest({"TGA"})), FixtureName);
INSTANTIATE_TEST_SUITE_P(PngAndJpeg, FixtureTest, ::testing::ValuesIn(Manifest({"PNG", "JPG"})), FixtureName);

// An unreadable manifest yields no fixtures and so no pixel tests; these minimum counts make that
// a failure.
TEST(Fixtures, ManifestNamesTheBmpAndPcxFiles) { EXPECT_GE(Manifest({"BMP", "PCX"}).size(), 60u); }
TEST(Fixtures, ManifestNamesTheGifFiles) { EXPECT_GE(Manifest({"GIF"}).size(), 25u); }
TEST(Fixtures, ManifestNamesTheTifFiles) { EXPECT_GE(Manifest({"TIF"}).size(), 65u); }
TEST(Fixtures, ManifestNamesTheTgaPngAndJpegFiles) { EXPECT_GE(Manifest({"TGA", "PNG", "JPG"}).size(), 70u); }

}  // namespace
}  // namespace quillion::testing
