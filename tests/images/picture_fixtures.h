// The reference-made picture fixtures of tests/data/images: their manifest,
// and a reader's output checked against their expected pixels.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "images/picture_bytes.h"
#include "images/picture_reader.h"

namespace quillion::testing {

inline std::string FixturePath(const std::string& name) { return std::string(QUILLION_TEST_DATA) + "/images/" + name; }

inline std::vector<uint8_t> FixtureBytes(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One line of the manifest.
struct PictureFixture {
  std::string name, format;
  int32_t result = 0;
  int32_t width = 0, height = 0;
  std::string transparent, alpha, pixels;
};

inline std::ostream& operator<<(std::ostream& out, const PictureFixture& f) { return out << f.name; }

// A fixture's name as a test's name.
inline std::string FixtureTestName(const ::testing::TestParamInfo<PictureFixture>& info) {
  std::string name = info.param.name;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The manifest's fixtures of one format (BMP, TGA, PNG, JPG, ...).
inline std::vector<PictureFixture> FixturesOf(const std::string& format) {
  std::vector<PictureFixture> out;
  std::ifstream in(FixturePath("manifest.txt"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    PictureFixture f;
    std::string width, height;
    if (!(fields >> f.name >> f.format >> f.result >> width >> height >> f.transparent >> f.alpha >> f.pixels))
      continue;
    if (f.format != format) continue;
    f.width = width == "-" ? 0 : std::stoi(width);
    f.height = height == "-" ? 0 : std::stoi(height);
    out.push_back(f);
  }
  return out;
}

// A 32-bit top-down frame of the picture's own size, as quillion-cli decode reads into.
class OwnSizeTarget : public PictureTarget {
 public:
  PictureFrame Frame(int32_t width, int32_t height) override {
    frame_ = {width, height, 32, 0};
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xAB);
    return frame_;
  }
  uint8_t* Pixels() override { return pixels.empty() ? nullptr : pixels.data(); }
  std::vector<uint8_t> pixels;  // blue, green, red, alpha

 private:
  PictureFrame frame_;
};

// Reads the fixture with ReadPictureFrom and checks its result, size,
// transparency and, where it has them, every pixel: the frame holds the
// colour premultiplied (colour x alpha / 255, rounded down) unless the
// fixture's colour already is. tolerance is the largest difference allowed
// in a channel.
inline void CheckFixture(const PictureFixture& f, PictureFormat format, int tolerance = 0) {
  const std::vector<uint8_t> file = FixtureBytes(f.name);
  PictureBytes bytes(file);
  OwnSizeTarget target;
  ASSERT_EQ(ReadPictureFrom(bytes, format, target, 0), f.result) << f.name;
  if (f.result != 0) return;
  ASSERT_EQ(target.outcome.pictureWidth, f.width);
  ASSERT_EQ(target.outcome.pictureHeight, f.height);
  EXPECT_EQ(target.outcome.transparent, f.transparent == "yes");
  if (f.pixels == "-") return;
  const std::vector<uint8_t> expected = FixtureBytes(f.pixels);
  ASSERT_EQ(expected.size(), target.pixels.size()) << f.pixels;
  int mismatches = 0;
  for (size_t i = 0; i < expected.size() && mismatches < 10; i += 4) {
    const uint32_t a = expected[i + 3];
    for (size_t c = 0; c < 3; ++c) {
      const uint32_t colour = f.alpha == "premultiplied" ? expected[i + c] : expected[i + c] * a / 255;
      const int got = target.pixels[i + 2 - c];
      if (std::abs(got - static_cast<int>(colour)) > tolerance) {
        ADD_FAILURE() << f.name << " pixel " << i / 4 << " channel " << c << ": " << got << " for " << colour;
        ++mismatches;
      }
    }
    EXPECT_EQ(target.pixels[i + 3], a) << f.name << " pixel " << i / 4;
  }
}

}  // namespace quillion::testing
