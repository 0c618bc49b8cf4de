// The colour form of the exec protocol's pictures: a title keyed at half
// level is written by snapshot and air-snapshot with its own colour beside
// an alpha of half, as PNG defines alpha, not with the halved colour the
// frame holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "core/char_cell.h"
#include "core/colour_record.h"
#include "engine/engine.h"
#include "support/png_file.h"
#include "support/test_host.h"

namespace quillion::testing {
namespace {

constexpr ColourRecord kHalfKeyed{200, 100, 40, 255, 128, 0};

// The record as the exec protocol's integer data: six bytes in two
// little-endian 32-bit words.
std::string RecordIntegers(const ColourRecord& colour) {
  uint8_t bytes[8] = {};
  std::memcpy(bytes, &colour, sizeof colour);
  std::string text = "[";
  for (int word = 0; word < 2; ++word) {
    uint32_t value = 0;
    for (int b = 3; b >= 0; --b) value = value << 8 | bytes[word * 4 + b];
    text += std::to_string(static_cast<int32_t>(value)) + (word == 0 ? " " : "]");
  }
  return text;
}

TEST(SnapshotColour, HalfKeyedPixelsAreWrittenWithStraightColour) {
  ScratchDirectory dir;
  const std::string page = (dir.path() / "page.png").string();
  const std::string air = (dir.path() / "air.png").string();
  std::string text = "start\nload-typeface 1 \"" + std::string(QUILLION_TEST_TYPEFACE) + "\"\n";
  for (int32_t a = ATTR_CHARACTER_TOP; a < kAttributeCount; ++a) {
    text += "ATTR_SET_COLOUR " + std::to_string(a) + " " + RecordIntegers(kHalfKeyed) + "\n";
  }
  text += "SET_DEFAULT_MARGINS\nset-status 6 1\nset-status 0 60\ntype \"MWM\"\nPOS_CENTER_PAGE\n";
  text += "snapshot \"" + page + "\"\ntransition 0 1\ntick 2\nair-snapshot \"" + air + "\"\nquit\n";
  std::string printed, errors;
  ASSERT_EQ(RunExecText(text, dir, printed, errors), 0) << errors;

  for (const std::string& file : {page, air}) {
    SCOPED_TRACE(file);
    RgbaImage image;
    ASSERT_TRUE(ReadPng(file, image));
    // The glyphs' insides are keyed at half; their soft edges less. The
    // frame holds each colour premultiplied and rounded down to 8 bits, which
    // straight colour can undo only to within about 255 / key levels, so
    // pixels keyed at a quarter or more are held to 5 levels of the title's
    // colour (premultiplied, the insides would read half of it).
    int32_t half = 0, above = 0, keyed = 0, off = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
      const uint8_t* p = &image.rgba[i];
      above += p[3] > kHalfKeyed.keyLevel;
      if (p[3] < 64) continue;
      ++keyed;
      half += p[3] == kHalfKeyed.keyLevel;
      off += std::abs(p[0] - kHalfKeyed.red) > 5 || std::abs(p[1] - kHalfKeyed.green) > 5 ||
             std::abs(p[2] - kHalfKeyed.blue) > 5;
    }
    EXPECT_GT(half, 500) << "the title's insides are keyed at half";
    EXPECT_EQ(above, 0) << "no pixel is keyed above half";
    EXPECT_EQ(off, 0) << "of " << keyed << " keyed pixels";
  }
}

}  // namespace
}  // namespace quillion::testing
