// A background picture through quillion-cli exec, as a script drives it:
// IMG_LOAD_BACKGROUND names the picture in entry 48 without the host's help,
// and the snapshot and the on-air picture show it centred under the title,
// the margins around it transparent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "engine/engine.h"
#include "images/bmp_builder.h"
#include "support/png_file.h"
#include "support/test_host.h"

namespace quillion::testing {
namespace {

// A 200 x 100 picture, red at the left and blue at the right, so that a
// picture placed off centre or mirrored shows.
std::string HalvesBmp() {
  BmpSpec layout;
  layout.width = 200;
  layout.height = 100;
  layout.pixel = [](int32_t x, int32_t) { return x < 100 ? 0xC01010u : 0x1020C0u; };
  const std::vector<uint8_t> bytes = BuildBmp(layout);
  return std::string(bytes.begin(), bytes.end());
}

// The RGBA bytes at (x, y) as 0xRRGGBBAA.
uint32_t Rgba(const RgbaImage& image, int32_t x, int32_t y) {
  const size_t i = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
  return uint32_t{image.rgba[i]} << 24 | uint32_t{image.rgba[i + 1]} << 16 | uint32_t{image.rgba[i + 2]} << 8 |
         image.rgba[i + 3];
}

TEST(BackgroundSnapshot, TheSnapshotShowsThePictureCentredUnderTheTitle) {
  ScratchDirectory dir;
  dir.Write("HALVES.BMP", HalvesBmp());
  const std::string picture = (dir.path() / "HALVES.BMP").string();
  const std::string page = (dir.path() / "page.png").string();
  const std::string air = (dir.path() / "air.png").string();
  const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  const std::vector<std::string> lines = {
      "start",
      "load-typeface 1 " + quoted(QUILLION_TEST_TYPEFACE),
      "SET_DEFAULT_MARGINS",
      "set-status 6 1",
      "set-status 0 40",
      "type \"MID\"",
      "POS_CENTER_PAGE",
      "IMG_LOAD_BACKGROUND 3 " + quoted(picture),
      "status 48",
      "status 49",
      "snapshot " + quoted(page),
      "transition 0 1",
      "tick 2",
      "air-snapshot " + quoted(air),
      "quit",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::string printed, errors;
  ASSERT_EQ(RunExecText(text, dir, printed, errors), 0) << errors;
  EXPECT_NE(printed.find("status 48 0 \"" + picture + "\"\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("status 49 0\n"), std::string::npos) << printed;

  for (const std::string& file : {page, air}) {
    SCOPED_TRACE(file);
    RgbaImage image;
    ASSERT_TRUE(ReadPng(file, image));
    ASSERT_EQ(image.width, 640u);
    // The picture lies from (220, 190) to (419, 289); the title in white over
    // its middle; transparent margins around it.
    EXPECT_EQ(Rgba(image, 221, 191), 0xC01010FFu);
    EXPECT_EQ(Rgba(image, 418, 288), 0x1020C0FFu);
    EXPECT_EQ(Rgba(image, 219, 191) & 0xFF, 0u);
    EXPECT_EQ(Rgba(image, 221, 189) & 0xFF, 0u);
    EXPECT_EQ(Rgba(image, 420, 288) & 0xFF, 0u);
    EXPECT_EQ(Rgba(image, 418, 290) & 0xFF, 0u);
    int32_t white = 0;
    for (int32_t y = 190; y < 290; ++y) {
      for (int32_t x = 220; x < 420; ++x) white += Rgba(image, x, y) == 0xFFFFFFFFu;
    }
    EXPECT_GT(white, 300) << "the title covers the picture";
  }
}

}  // namespace
}  // namespace quillion::testing
